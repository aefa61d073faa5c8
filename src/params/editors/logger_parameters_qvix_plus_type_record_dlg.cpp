/*
 * Edits the record settings of a logger whose channels appear as rows of a two-column list view
 * rather than as per-channel controls. ShowValues writes the times, rate and memory mode and
 * rebuilds the list from the configured channels. A double click on a row opens
 * CLoggerParametersQvixPlusLogModeUpdateDlg for that channel, stores what is confirmed through
 * SetChannelEnabled and SetChannelLogMode at once, and rebuilds the list. UpdateParameters stores
 * only the times, rate and memory mode; the channel dialog returns its edits through GetEnabled
 * and GetLogMode after OK.
 */
#include "params/editors/logger_parameters_qvix_plus_type_record_dlg.h"

#include "common/control_utils.h"
#include "common/word_text.h"
#include "params/editors/editor_page_common.h"
#include "params/record_time_controls.h"
#include "platform/text.h"
#include "platform/ui/controls.h"
#include "platform/ui/list_view.h"
#include "resources/editors_templates.h"

namespace {
constexpr int kStartTime = 7033;
constexpr int kStartDate = 7034;
constexpr int kStopBox = 7037;
constexpr int kStopTime = 7035;
constexpr int kStopDate = 7036;
constexpr int kRate = 7057;
constexpr int kBlockMemory = 7055;
constexpr int kCyclicMemory = 7056;
constexpr int kChannels = 7020;

constexpr int kChannelText = 386;
constexpr int kLoggedModeText = 196;
constexpr int kOtherModeText = 303;

// The channel dialog.
constexpr int kChannelGroup = 7021;
constexpr int kEnabledBox = 7023;
constexpr int kModeList = 7024;

// Channels are numbered from one with two digits, so channel 0 shows as the channel word followed
// by "01".
std::string ChannelName(int channel) { return text::Format("%s %02d", WordText(kChannelText).c_str(), channel + 1); }
}  // namespace

CLoggerParametersQvixPlusTypeRecordDlg::CLoggerParametersQvixPlusTypeRecordDlg(ui::ImageList* images,
                                                                               std::uint8_t showStopTime,
                                                                               int showMemoryChoice, int channelCount,
                                                                               ui::Window* parent)
    : CLoggerParametersPage((resources::RegisterEditorsTemplates(), resources::kLogModeListRecordPageTemplate),
                            parent),
      showStopTime_(showStopTime),
      showMemoryChoice_(showMemoryChoice),
      channelCount_(channelCount),
      images_(images) {
  MapClicked(kStopBox, [this] { EnableStopPickers(); });
  // A double click on the channel list opens the channel dialog for the selected row.
  MapNotify(kChannels, ui::NM_DBLCLK, [this](const ui::Notify&, std::intptr_t&) { OnChannelDoubleClick(); });
}

ui::ListView* CLoggerParametersQvixPlusTypeRecordDlg::ChannelList() const { return Item<ui::ListView>(kChannels); }

bool CLoggerParametersQvixPlusTypeRecordDlg::OnInitDialog() {
  CLoggerParametersPage::OnInitDialog();
  editor_page::SetLabels(*this, {{7030, 163},
                                 {7031, 164},
                                 {kStopBox, 165},
                                 {7022, 172},
                                 {kBlockMemory, 168},
                                 {kCyclicMemory, 167},
                                 {7038, 320}});
  if (!showStopTime_) {
    editor_page::ShowControls(*this, {kStopBox}, false);
    // With the stop box hidden the pickers stay disabled, because EnableStopPickers does nothing
    // unless showStopTime_ is set.
    editor_page::EnableControls(*this, {kStopTime, kStopDate}, false);
  }
  if (!showMemoryChoice_) editor_page::ShowControls(*this, {kBlockMemory, kCyclicMemory}, false);
  if (ui::ListView* list = ChannelList()) {
    list->DeleteAllItems();
    list->SetExtendedStyle(list->GetExtendedStyle() | ui::LVS_EX_FULLROWSELECT);
    list->SetImageList(images_, ui::LVSIL_SMALL);
    // Columns take fractions of the client width: a 240-pixel list gets 80 for the name and 150
    // for the mode, which leaves a margin of 10.
    const int w = list->GetClientRect().Width();
    list->InsertColumn(0, WordText(651), ui::LVCFMT_LEFT, w * 4 / 12);
    list->InsertColumn(1, WordText(320), ui::LVCFMT_LEFT, w * 15 / 24);
  }
  ShowValues();
  return true;
}

void CLoggerParametersQvixPlusTypeRecordDlg::ShowValues() {
  editor_page::ShowTime(*this, kStartTime, kStartDate, GetStartTime());
  editor_page::ShowTime(*this, kStopTime, kStopDate, GetStopTime());
  CheckDlgButton(kStopBox, IsStopTimeEnabled() ? 1 : 0);
  editor_page::ShowRate(*this, kRate, GetRecordSampleRate());
  record_time::ShowMemoryMode(*this, IsCyclicMemory());
  // Follows CheckDlgButton, because the pickers take the box's current state.
  EnableStopPickers();
  FillChannelList();
}

void CLoggerParametersQvixPlusTypeRecordDlg::EnableStopPickers() {
  if (showStopTime_) editor_page::EnableControls(*this, {kStopTime, kStopDate}, IsDlgButtonChecked(kStopBox) != 0);
}

void CLoggerParametersQvixPlusTypeRecordDlg::FillChannelList() {
  ui::ListView* list = ChannelList();
  if (!list) return;
  list->DeleteAllItems();
  for (int ch = 0; ch < channelCount_; ++ch) {
    // Unconfigured channels get no row, so row and channel numbers can differ; the item data set
    // below keeps each row's channel.
    if (!IsChannelConfigured(ch)) continue;
    const int row = list->InsertItem(list->GetItemCount(), ChannelName(ch),
                                     IsChannelEnabled(ch) ? kEnabledIcon : kDisabledIcon);
    list->SetItemData(row, ch);
    list->SetItemText(row, 1, WordText(GetChannelLogMode(ch) ? kLoggedModeText : kOtherModeText));
  }
}

void CLoggerParametersQvixPlusTypeRecordDlg::OnChannelDoubleClick() {
  UpdateData(true);
  ui::ListView* list = ChannelList();
  // Nothing happens for an empty list, for no selection, or for a row whose data is negative.
  if (!list || list->GetItemCount() == 0) return;
  const int row = list->GetFirstSelected();
  if (row < 0) return;
  const std::intptr_t data = list->GetItemData(row);
  if (data < 0) return;
  const int channel = static_cast<int>(data);
  // The dialog starts from the stored values, not from the row's text.
  CLoggerParametersQvixPlusLogModeUpdateDlg dialog(channel, IsChannelEnabled(channel), GetChannelLogMode(channel),
                                                   this);
  // Cancel leaves the channel unchanged and the list as it was.
  if (dialog.DoModal() != ui::IDOK) return;
  SetChannelEnabled(channel, dialog.GetEnabled());
  SetChannelLogMode(channel, dialog.GetLogMode());
  // The rebuild redraws the row's icon and mode text from the getters, which now report the values
  // just set.
  FillChannelList();
  // Rows are only the configured channels: the channel's row is found by its data.
  const int shown = list->FindItemByData(channel);
  if (shown >= 0) list->EnsureVisible(shown);
}

// checkOnly is ignored, so the check pass also stores.
int CLoggerParametersQvixPlusTypeRecordDlg::UpdateParameters(int /*checkOnly*/) {
  SetStartTime(editor_page::ReadTime(*this, kStartTime, kStartDate));
  SetStopTime(editor_page::ReadTime(*this, kStopTime, kStopDate));
  SetStopTimeEnabled(IsDlgButtonChecked(kStopBox) ? 1 : 0);
  SetRecordSampleRate(editor_page::ReadRate(*this, kRate));
  SetCyclicMemory(record_time::CyclicMemory(*this));
  return 1;
}

CLoggerParametersQvixPlusLogModeUpdateDlg::CLoggerParametersQvixPlusLogModeUpdateDlg(int channel, int enabled,
                                                                                     int logMode,
                                                                                     ui::Window* parent)
    : ui::Dialog((resources::RegisterEditorsTemplates(), resources::kChannelLogModeDialogTemplate), parent),
      enabledCheck_(enabled),
      channel_(channel),
      enabled_(enabled),
      logMode_(logMode) {}

bool CLoggerParametersQvixPlusLogModeUpdateDlg::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  SetWindowText(WordText(352));
  SetDlgItemText(kChannelGroup, ChannelName(channel_));
  editor_page::SetLabels(*this, {{kEnabledBox, 318}, {7025, 188}, {ui::IDOK, 0}, {ui::IDCANCEL, 1}});
  CheckDlgButton(kEnabledBox, enabledCheck_ ? 1 : 0);
  // The list is sorted by text: the items are found by their data.
  const editor_page::Choice modes[] = {{WordText(kLoggedModeText), 0}, {WordText(kOtherModeText), 1}};
  // Item data is the inverse of the mode: a nonzero logMode_ selects data 0 and a zero one selects
  // data 1.
  editor_page::FillChoices({this, kModeList}, modes, logMode_ ? 0 : 1);
  return true;
}

void CLoggerParametersQvixPlusLogModeUpdateDlg::OnOK() {
  enabledCheck_ = IsDlgButtonChecked(kEnabledBox) ? 1 : 0;
  // enabled_ changes only on OK, so the getters return the passed-in values after Cancel.
  enabled_ = enabledCheck_;
  // Undoes the inversion: selected data 0 gives mode 1, and any other data gives mode 0.
  logMode_ = ComboRef(this, kModeList).GetSelectedData() == 0 ? 1 : 0;
  EndDialog(ui::IDOK);
}
