/*
 * Builds the recording page for up to four channels and moves its values between the controls and
 * the virtual getters and setters that a derived page supplies. OnInitDialog labels the controls,
 * fills the log lists of the shown channels and hides the rest, then calls ShowValues. ShowValues
 * loads times, interval, memory mode, channel boxes and the SMS list from the getters, and ends by
 * running EnableChannelControls. Clicks on any channel box or the stop box rerun
 * EnableChannelControls, and UpdateParameters writes everything back through the setters. The free
 * helpers fill the shared log lists and turn three edits into seconds.
 */
#include "params/logger_parameters_record_channels_dlg.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "common/date_utils.h"
#include "common/word_text.h"
#include "params/record_time_controls.h"
#include "platform/text.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "resources/params_templates.h"

namespace {
constexpr int kLabels[] = {7045, 7046, 7047, 7048};
constexpr int kBoxes[] = {7039, 7052, 7053, 7054};
constexpr int kFlagLists[] = {7040, 7049, 7050, 7051};
constexpr int kCodeLists[] = {7041, 7042, 7043, 7044};
constexpr int kHours = 7149;
constexpr int kMinutes = 7150;
constexpr int kSeconds = 7151;
constexpr int kSmsLabel = 7256;
constexpr int kSmsList = 7142;

// Skips leading blanks and tabs and parses a decimal prefix. Blank text, text that does not start
// with a digit or minus, and values out of int range all give 0. Trailing characters are ignored,
// so "12ab" reads as 12.
int ReadNumber(const std::string& text) {
  const std::size_t i = text.find_first_not_of(" \t");
  if (i == std::string::npos) return 0;
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), value);
  return ec == std::errc() ? value : 0;
}
}  // namespace

// Two entries whose data are 0 and 128; the entry whose data equals selected becomes the
// selection.
void FillLogFlagList(ComboRef& list, int selected) {
  list.Reset();
  list.AddItem(WordText(196), 0, false);
  list.AddItem(WordText(203), 128, false);
  list.SelectByData(selected);
}

// Six entries: text numbers 204 to 209, paired in order with the data values in kCodes.
void FillLogCodeList(ComboRef& list, int selected) {
  static constexpr int kCodes[] = {0, 1, 2, 4, 8, 16};
  list.Reset();
  for (int i = 0; i < 6; ++i) list.AddItem(WordText(204 + i), kCodes[i], false);
  list.SelectByData(selected);
}

// A null dialog or a missing edit counts as 0. For example "01", "30" and "05" give 3600 + 1800 +
// 5 = 5405 seconds.
int ReadIntervalEdits(const ui::Window* dialog, int hoursId, int minutesId, int secondsId) {
  auto read = [dialog](int id) {
    const ui::Window* edit = dialog ? dialog->GetDlgItem(id) : nullptr;
    return edit ? ReadNumber(edit->GetWindowText()) : 0;
  };
  return read(hoursId) * 3600 + read(minutesId) * 60 + read(secondsId);
}

// The comma expression runs the template registration before the template id is passed to the
// base.
CLoggerParametersRecordChannelsDlg::CLoggerParametersRecordChannelsDlg(int stopTimeOption,
                                                                       int memoryModeOption, int channelCount,
                                                                       int smsOption, ui::Window* parent)
    : CLoggerParametersPage((resources::RegisterParamsTemplates(), resources::kRecordChannelsPageTemplate),
                            parent),
      stopTimeOption_(stopTimeOption),
      memoryModeOption_(memoryModeOption),
      channelCount_(channelCount),
      smsOption_(smsOption) {
  // Toggling a channel box or the stop box changes which lists and stop-time controls are enabled.
  for (int box : kBoxes) MapClicked(box, [this] { EnableChannelControls(); });
  MapClicked(7037, [this] { EnableChannelControls(); });
}

int CLoggerParametersRecordChannelsDlg::ShownChannels() const {
  // Limits the channel count to 0..kMaxChannels, so 6 gives 4 and -1 gives 0.
  return std::clamp(channelCount_, 0, kMaxChannels);
}

bool CLoggerParametersRecordChannelsDlg::OnInitDialog() {
  CLoggerParametersPage::OnInitDialog();
  record_time::SetTexts(*this);
  SetDlgItemText(7038, WordText(320));
  for (int ch = 0; ch < kMaxChannels; ++ch) {
    SetDlgItemText(kLabels[ch], text::FormatChecked(WordText(321), ch + 1));
    SetDlgItemText(kBoxes[ch], WordText(318));
  }
  for (int id : {kHours, kMinutes, kSeconds}) Item<ui::Edit>(id)->SetLimitText(2);
  if (auto* picker = Item<ui::DateTimePicker>(7057)) picker->SetFormat("HH:mm:ss");
  record_time::ApplyOptions(*this, stopTimeOption_, memoryModeOption_, true);
  // Only shown channels get filled lists, and the controls of the others are hidden. The later
  // loops stop at ShownChannels, so they never touch the hidden ones.
  for (int ch = 0; ch < kMaxChannels; ++ch) {
    if (ch < ShownChannels()) {
      FillLogFlagList(logFlags_[ch], GetChannelLogFlag(ch));
      FillLogCodeList(logCodes_[ch], GetChannelLogCode(ch));
    } else {
      for (int id : {kBoxes[ch], kLabels[ch], kFlagLists[ch], kCodeLists[ch]})
        GetDlgItem(id)->ShowWindow(ui::SW_HIDE);
    }
  }
  ShowValues();
  return true;
}

void CLoggerParametersRecordChannelsDlg::ShowValues() {
  record_time::ShowTimes(*this, GetStartTime(), GetStopTime());
  CheckDlgButton(7037, IsStopTimeEnabled() ? 1 : 0);
  // The interval in seconds is split into two-digit fields, so 5405 shows as 01, 30 and 05.
  const int s = GetInterval();
  SetDlgItemText(kHours, text::Format("%02d", s / 3600));
  SetDlgItemText(kMinutes, text::Format("%02d", (s % 3600) / 60));
  SetDlgItemText(kSeconds, text::Format("%02d", s % 60));
  record_time::ShowMemoryMode(*this, IsCyclicMemory());
  for (int ch = 0; ch < ShownChannels(); ++ch) {
    CheckDlgButton(kBoxes[ch], IsChannelEnabled(ch) ? 1 : 0);
    logFlags_[ch].SelectByData(GetChannelLogFlag(ch));
    logCodes_[ch].SelectByData(GetChannelLogCode(ch));
  }
  // Runs after the boxes are checked, since it reads their state.
  EnableChannelControls();

  ComboRef sms(this, kSmsList);
  sms.Reset();
  const int t = GetSmsMessageType();
  // The SMS list appears for type 1, or for type 0 when smsOption_ is set. Any other type, such as
  // the default -1, hides the label and list and leaves the list empty. Data 1 and 0 carry the
  // type, and the entry matching t is selected.
  if ((smsOption_ && t == 0) || t == 1) {
    SetDlgItemText(kSmsLabel, WordText(1319));
    sms.AddItem(WordText(1320), 1, t == 1);
    sms.AddItem(WordText(1321), 0, t == 0);
    GetDlgItem(kSmsLabel)->ShowWindow(ui::SW_SHOW);
    GetDlgItem(kSmsList)->ShowWindow(ui::SW_SHOW);
  } else {
    GetDlgItem(kSmsLabel)->ShowWindow(ui::SW_HIDE);
    GetDlgItem(kSmsList)->ShowWindow(ui::SW_HIDE);
  }
}

void CLoggerParametersRecordChannelsDlg::EnableChannelControls() {
  for (int ch = 0; ch < ShownChannels(); ++ch) {
    ui::ComboBox* flag = logFlags_[ch].Combo();
    ui::ComboBox* code = logCodes_[ch].Combo();
    bool on = false;
    // A channel without a sensor has its label and box disabled and both lists off. With a sensor,
    // the lists follow the box, and only while options are editable. This loop never re-enables a
    // label or box.
    if (HasChannelSensor(ch) == 0) {
      GetDlgItem(kLabels[ch])->EnableWindow(false);
      GetDlgItem(kBoxes[ch])->EnableWindow(false);
    } else {
      on = IsDlgButtonChecked(kBoxes[ch]) && AreChannelOptionsEditable() != 0;
    }
    if (flag) flag->EnableWindow(on);
    if (code) code->EnableWindow(on);
  }
  // The stop-time controls 7035 and 7036 follow the stop box only when the stop time option is
  // set.
  if (stopTimeOption_) {
    const bool stop = IsDlgButtonChecked(7037) != 0;
    GetDlgItem(7035)->EnableWindow(stop);
    GetDlgItem(7036)->EnableWindow(stop);
  }
}

// checkOnly is ignored; every call writes all values and returns 1.
int CLoggerParametersRecordChannelsDlg::UpdateParameters(int /*checkOnly*/) {
  SetStartTime(record_time::StartTime(*this));
  SetStopTime(record_time::StopTime(*this));
  SetStopTimeEnabled(IsDlgButtonChecked(7037) ? 1 : 0);
  // The stored interval is the seconds sum from the three edits, as traced in ReadIntervalEdits.
  SetInterval(ReadIntervalEdits(this, kHours, kMinutes, kSeconds));
  SetCyclicMemory(record_time::CyclicMemory(*this));
  for (int ch = 0; ch < ShownChannels(); ++ch) {
    SetChannelEnabled(ch, IsDlgButtonChecked(kBoxes[ch]) ? 1 : 0);
    // A list without a selection leaves its field as it was.
    if (const auto flag = logFlags_[ch].GetSelectedData(); flag != -1)
      SetChannelLogFlag(ch, static_cast<int>(flag));
    if (const auto code = logCodes_[ch].GetSelectedData(); code != -1)
      SetChannelLogCode(ch, static_cast<int>(code));
  }
  // A hidden list is empty: either way the stored type stays as it was.
  if (const auto type = ComboRef(this, kSmsList).GetSelectedData(); type != -1)
    SetSmsMessageType(static_cast<int>(type));
  return 1;
}
