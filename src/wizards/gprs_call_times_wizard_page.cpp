/*
 * A wizard page for choosing how a GPRS logger schedules its calls and for editing the rows of
 * that schedule in a comms-settings image. OnInitDialog sets the labels; InitState then decides
 * from the session which modes are offered and loads the current mode and the battery option;
 * FillModeCombo and BuildList draw from that state. Changing the mode rewrites this step's summary
 * and rebuilds the list. Double-clicking a row edits it through a dialog that writes the image
 * itself. CheckAndStore runs when the user moves on: it warns about the call count, writes the
 * battery byte, the mode and the dual-alarm flag, and holds the page while any destination in use
 * is empty.
 */
#include "wizards/gprs_call_times_wizard_page.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "common/word_text.h"
#include "params/model/block426_view.h"
#include "params/model/logger_session.h"
#include "platform/text.h"
#include "platform/ui/controls.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/list_view.h"
#include "platform/ui/message_box.h"
#include "resources/gprs_templates.h"
#include "params/gprs_call_list.h"
#include "wizards/wizard_frame_dlg.h"

namespace {

using Image = CommsSettingsImage;
namespace field = gprs::field;

constexpr int kModeLabelText = 1276;
constexpr int kBatteryOptionText = 1512;
constexpr int kBatteryNoteText = 1513;
constexpr int kSummaryLabelText = 1327;
constexpr int kModeTexts[] = {1287, 1288, 1289, 1428};
constexpr int kManyCallsText = 1323;
constexpr int kCallsCaptionText = 1322;
constexpr int kNoCallsText = 1386;
constexpr int kEmptyRecordText = 1423;
constexpr int kEmptyDestinationText = 1424;
constexpr int kFillInText = 1425;
constexpr int kEmptyCaptionText = 1422;

// Page 3's byte for the battery option of 7141.
constexpr std::size_t kBatteryOptionByte = 248;
// Firmware 3.20 brought the alarm frequency.
constexpr int kAlarmFirmwareMajor = 3;
constexpr int kAlarmFirmwareMinor = 20;

// Called from the constructor's base initializer, so the templates are registered before
// ui::Dialog is built from the returned id.
int RegisteredTemplate() {
  resources::RegisterGprsTemplates();
  return resources::kGprsCallTimesPageTemplate;
}

using gprs::IsFtpKind;

std::string Text(const Image& image, std::size_t offset, std::size_t size) {
  return gprs::GetText(image, offset, size);
}

// Destinations d of the records are 0 and 1, the image's slots 1 and 2.
std::size_t EmailOffset(int d) { return gprs::EmailOffset(d + 1); }
std::size_t AddressOffset(int d) { return gprs::ServerAddressOffset(d + 1); }
std::size_t FolderOffset(int d) { return gprs::ServerFolderOffset(d + 1); }

}  // namespace

CGPRSCallTimesWizardPage::CGPRSCallTimesWizardPage(CWizardFrameDlg* wizard, int step, CLoggerSession* session,
                                                   CommsSettingsImage* image, ui::ImageList* images)
    : ui::Dialog(RegisteredTemplate(), wizard), wizard_(wizard), step_(step), session_(session), image_(image),
      images_(images) {}

CGPRSCallTimesWizardPage::~CGPRSCallTimesWizardPage() = default;

void CGPRSCallTimesWizardPage::DoDataExchange(ui::DataExchange& dx) {
  dx.Control(kModeCombo, modeCombo_);
  dx.Control(kList, list_);
}

// InitState must run before FillModeCombo and BuildList, because both read the offered flags,
// twoDestinations_ and mode_ that it sets.
bool CGPRSCallTimesWizardPage::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  SetDlgItemText(kModeLabel, WordText(kModeLabelText));
  SetDlgItemText(kBatteryOption, WordText(kBatteryOptionText));
  SetDlgItemText(kBatteryNote, WordText(kBatteryNoteText));
  InitState();
  FillModeCombo();
  BuildList();
  MapCommand(kModeCombo, ui::CBN_SELCHANGE, [this] { OnModeChanged(); });
  MapNotify(kList, ui::NM_DBLCLK, [this](const ui::Notify&, std::intptr_t&) { OnListDblClk(); });
  return true;
}

void CGPRSCallTimesWizardPage::InitState() {
  UpdateData(true);
  // These defaults stand when there is no valid session: dual frequency offered, two destinations,
  // no dual alarm frequency.
  dualAlarmOffered_ = 0;
  dualFrequencyOffered_ = 1;
  twoDestinations_ = 1;
  if (session_ && session_->IsValid()) {
    const int type = session_->GetTypeCode();
    static constexpr int kAlarmTypes[] = {12, 13, 56, 60, 65, 68};
    // For the listed type codes, the dual alarm mode is offered only from firmware 3.20 on;
    // firmware 3.19 gives 0.
    if (std::ranges::find(kAlarmTypes, type) != std::end(kAlarmTypes)) {
      dualAlarmOffered_ = gprs::FirmwareAtLeast(session_->BlockArea() + block426::kFirmwareDigits,
                                                kAlarmFirmwareMajor, kAlarmFirmwareMinor)
                              ? 1
                              : 0;
    } else if (type == 14 || type == 15) {
      // Types 14 and 15 keep the defaults for dual alarm but lose the dual frequency mode and the
      // second destination.
      dualFrequencyOffered_ = 0;
      twoDestinations_ = 0;
    }
  }
  // The alarm frequency is marked by page 1 or by the image's own flag.
  const CLoggerSession::Page* page1 = session_ ? session_->GetPage(0) : nullptr;
  mode_ = gprs::LoadCallMode(*image_, page1 ? page1->data() : nullptr);
  CheckDlgButton(kBatteryOption, ui::BST_UNCHECKED);
  const CLoggerSession::Page* page3 = session_ ? session_->GetPage(2) : nullptr;
  // Without page 3 the battery controls are hidden and the box stays unchecked. With page 3, only
  // a byte value of 1 checks it.
  if (!page3) {
    for (int id : {kBatteryNote, kBatteryOption})
      if (ui::Window* w = GetDlgItem(id)) w->ShowWindow(ui::SW_HIDE);
  } else if ((*page3)[kBatteryOptionByte] == 1) {
    CheckDlgButton(kBatteryOption, ui::BST_CHECKED);
  }
  UpdateData(false);
  WriteSummary();
}

void CGPRSCallTimesWizardPage::FillModeCombo() {
  if (!modeCombo_) return;
  modeCombo_->ResetContent();
  // The item data holds the mode, so combo positions can differ from mode numbers. With dual
  // frequency not offered, modes 0, 1 and 3 sit at positions 0, 1 and 2.
  for (int mode = kCallTimes; mode <= kDualAlarmFrequency; ++mode) {
    if (mode == kDualFrequency && !dualFrequencyOffered_) continue;
    if (mode == kDualAlarmFrequency && !dualAlarmOffered_) continue;
    modeCombo_->InsertItem(-1, WordText(kModeTexts[mode]), -1, -1, mode);
  }
  // The selection is cleared first, so no item is selected when mode_ is not among the offered
  // modes.
  modeCombo_->SetCurSel(-1);
  for (int i = 0; i < modeCombo_->GetCount(); ++i)
    if (modeCombo_->GetItemData(i) == mode_) modeCombo_->SetCurSel(i);
}

void CGPRSCallTimesWizardPage::WriteSummary() {
  if (!wizard_) return;
  // Trimming first replaces this step's earlier summary lines instead of adding to them.
  wizard_->TrimSummary(step_);
  wizard_->AddSummaryLine(step_, WordText(kSummaryLabelText), WordText(kModeTexts[mode_]), kEnabledImage);
}

void CGPRSCallTimesWizardPage::BuildList() {
  gprs::FillCallList(list_, *image_, mode_, twoDestinations_ != 0, images_, gprs::CallListPage::kWizard);
}

void CGPRSCallTimesWizardPage::OnModeChanged() {
  UpdateData(true);
  const int item = modeCombo_ ? modeCombo_->GetCurSel() : -1;
  // With nothing selected, mode_ and the list stay as they were.
  if (item < 0) return;
  mode_ = static_cast<int>(modeCombo_->GetItemData(item));
  WriteSummary();
  BuildList();
}

void CGPRSCallTimesWizardPage::OnListDblClk() {
  UpdateData(true);
  const int item = list_ ? list_->GetFirstSelected() : -1;
  if (item < 0) return;
  const int d = static_cast<int>(list_->GetItemData(item));
  const int result = gprs::EditCallRow(*image_, mode_, d, this);
  // The edit dialog writes the image itself, so the list is redrawn only when it returns IDOK.
  if (result == ui::IDOK) BuildList();
}

bool CGPRSCallTimesWizardPage::RowEnabled(int r) const { return gprs::FrequencyRowOn(*image_, r); }

int CGPRSCallTimesWizardPage::CountCallsPerDay() const { return gprs::CountCallsPerDay(*image_, mode_); }

int CGPRSCallTimesWizardPage::FirstEmptyDestination() const {
  const int kind = image_->bytes[Image::kDataDestination];
  // FTP kinds join address and folder, so a destination counts as filled when either part has
  // text. UDP uses only the address; every other kind uses the email slot.
  const auto destinationText = [this, kind](int d) {
    if (IsFtpKind(kind))
      return Text(*image_, AddressOffset(d), field::kServerAddressSize) +
             Text(*image_, FolderOffset(d), field::kServerTextSize);
    if (kind == gprs::kKindUdp) return Text(*image_, AddressOffset(d), field::kServerAddressSize);
    return Text(*image_, EmailOffset(d), field::kEmailSize);
  };
  const auto empty = [](const std::string& s) { return text::Trim(s).empty(); };
  if (mode_ == kCallTimes) {
    // In call-times mode every enabled record is checked. An SMS kind tests the single SMS number
    // for each record. The result is 1-based: an empty destination on record k = 2 returns 3.
    for (int k = 0; k < gprs::kCallTimeRecords; ++k) {
      const int d = gprs::GetCallTime(*image_, k).destination;
      if (!gprs::IsCallEnabled(static_cast<std::uint8_t>(d))) continue;
      const std::string s = kind == gprs::kKindSms
                                ? Text(*image_, field::kSmsNumber, field::kSmsNumberSize)
                                : destinationText(d);
      if (empty(s)) return k + 1;
    }
    return 0;
  }
  // Frequency modes check only rows 0 and 1, each against its own destination.
  for (int r = 0; r < 2; ++r)
    if (RowEnabled(r) && empty(destinationText(r))) return r + 1;
  return 0;
}

int CGPRSCallTimesWizardPage::CheckAndStore(int skip) {
  UpdateData(true);
  if (skip) return 1;
  // Subclasses scale the count through GetCallCountFactor. For example, 13 calls with factor 1
  // shows the warning with 13 and 12. Neither this warning nor the one for zero calls stops the
  // page.
  const int n = CountCallsPerDay() * GetCallCountFactor();
  if (n > kCallsPerDayWarning)
    ui::MessageBox(this, text::FormatChecked(WordText(kManyCallsText), n, kCallsPerDayWarning),
                   WordText(kCallsCaptionText), ui::MB_OK);
  else if (n == 0)
    ui::MessageBox(this, WordText(kNoCallsText), WordText(kCallsCaptionText), ui::MB_OK | ui::MB_ICONWARNING);
  // The battery byte is written as 1 when checked and 255 when unchecked, and only when page 3
  // exists.
  if (CLoggerSession::Page* page3 = session_ ? session_->GetPage(2) : nullptr)
    (*page3)[kBatteryOptionByte] = IsDlgButtonChecked(kBatteryOption) == ui::BST_CHECKED ? 1 : 255;

  // The mode and the dual-alarm flag are written before the destination check, so they stay in the
  // image even when the page returns 0.
  gprs::StoreCallMode(*image_, mode_);
  std::uint8_t* b = image_->bytes;
  b[Image::kDualAlarmOffered] = dualAlarmOffered_ ? 1 : 0;

  if (const int empty = FirstEmptyDestination()) {
    const std::string message =
        text::FormatChecked(WordText(mode_ == kCallTimes ? kEmptyRecordText : kEmptyDestinationText), empty) +
        "\n\n" + WordText(kFillInText);
    ui::MessageBox(this, message, WordText(kEmptyCaptionText), ui::MB_OK | ui::MB_ICONWARNING);
    return 0;
  }
  return 1;
}
