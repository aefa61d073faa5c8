#include "params/logger_parameters_record_channels_dlg.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "common/date_utils.h"
#include "common/word_text.h"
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

int ReadNumber(const std::string& text) {
  const std::size_t i = text.find_first_not_of(" \t");
  if (i == std::string::npos) return 0;
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), value);
  return ec == std::errc() ? value : 0;
}

std::uint32_t PickerSeconds(const ui::Window* dialog, int dateId, int timeId) {
  return static_cast<std::uint32_t>(GetDlgItemDayStart(dialog, dateId) + GetDlgItemTimeOfDay(dialog, timeId));
}
}  // namespace

void FillLogFlagList(ComboRef& list, int selected) {
  list.Reset();
  list.AddItem(WordText(196), 0, false);
  list.AddItem(WordText(203), 128, false);
  list.SelectByData(selected);
}

void FillLogCodeList(ComboRef& list, int selected) {
  static constexpr int kCodes[] = {0, 1, 2, 4, 8, 16};
  list.Reset();
  for (int i = 0; i < 6; ++i) list.AddItem(WordText(204 + i), kCodes[i], false);
  list.SelectByData(selected);
}

int ReadIntervalEdits(const ui::Window* dialog, int hoursId, int minutesId, int secondsId) {
  auto read = [dialog](int id) {
    const ui::Window* edit = dialog ? dialog->GetDlgItem(id) : nullptr;
    return edit ? ReadNumber(edit->GetWindowText()) : 0;
  };
  return read(hoursId) * 3600 + read(minutesId) * 60 + read(secondsId);
}

CLoggerParametersRecordChannelsDlg::CLoggerParametersRecordChannelsDlg(int stopTimeOption,
                                                                       int memoryModeOption, int channelCount,
                                                                       int smsOption, ui::Window* parent)
    : CLoggerParametersPage((resources::RegisterParamsTemplates(), resources::kRecordChannelsPageTemplate),
                            parent),
      stopTimeOption_(stopTimeOption),
      memoryModeOption_(memoryModeOption),
      channelCount_(channelCount),
      smsOption_(smsOption) {
  for (int box : kBoxes) MapClicked(box, [this] { EnableChannelControls(); });
  MapClicked(7037, [this] { EnableChannelControls(); });
}

int CLoggerParametersRecordChannelsDlg::ShownChannels() const {
  return std::clamp(channelCount_, 0, kMaxChannels);
}

bool CLoggerParametersRecordChannelsDlg::OnInitDialog() {
  CLoggerParametersPage::OnInitDialog();
  SetDlgItemText(7030, WordText(163));
  SetDlgItemText(7031, WordText(164));
  SetDlgItemText(7037, WordText(165));
  SetDlgItemText(7055, WordText(168));
  SetDlgItemText(7056, WordText(167));
  SetDlgItemText(7022, WordText(172));
  SetDlgItemText(7038, WordText(320));
  for (int ch = 0; ch < kMaxChannels; ++ch) {
    SetDlgItemText(kLabels[ch], text::FormatChecked(WordText(321), ch + 1));
    SetDlgItemText(kBoxes[ch], WordText(318));
  }
  for (int id : {kHours, kMinutes, kSeconds}) Item<ui::Edit>(id)->SetLimitText(2);
  if (auto* picker = Item<ui::DateTimePicker>(7057)) picker->SetFormat("HH:mm:ss");
  if (!stopTimeOption_) {
    for (int id : {7037, 7035, 7036}) GetDlgItem(id)->ShowWindow(ui::SW_HIDE);
    GetDlgItem(7035)->EnableWindow(false);
    GetDlgItem(7036)->EnableWindow(false);
  }
  if (!memoryModeOption_) {
    GetDlgItem(7055)->ShowWindow(ui::SW_HIDE);
    GetDlgItem(7056)->ShowWindow(ui::SW_HIDE);
  }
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
  SetDlgItemFromSeconds(GetStartTime(), this, 7033, true);
  SetDlgItemFromSeconds(GetStartTime(), this, 7034, false);
  SetDlgItemFromSeconds(GetStopTime(), this, 7035, true);
  SetDlgItemFromSeconds(GetStopTime(), this, 7036, false);
  CheckDlgButton(7037, IsStopTimeEnabled() ? 1 : 0);
  const int s = GetInterval();
  SetDlgItemText(kHours, text::Format("%02d", s / 3600));
  SetDlgItemText(kMinutes, text::Format("%02d", (s % 3600) / 60));
  SetDlgItemText(kSeconds, text::Format("%02d", s % 60));
  const bool cyclic = IsCyclicMemory() != 0;
  CheckDlgButton(7056, cyclic ? 1 : 0);
  CheckDlgButton(7055, cyclic ? 0 : 1);
  for (int ch = 0; ch < ShownChannels(); ++ch) {
    CheckDlgButton(kBoxes[ch], IsChannelEnabled(ch) ? 1 : 0);
    logFlags_[ch].SelectByData(GetChannelLogFlag(ch));
    logCodes_[ch].SelectByData(GetChannelLogCode(ch));
  }
  EnableChannelControls();

  ComboRef sms(this, kSmsList);
  sms.Reset();
  const int t = GetSmsMessageType();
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
    if (HasChannelSensor(ch) == 0) {
      GetDlgItem(kLabels[ch])->EnableWindow(false);
      GetDlgItem(kBoxes[ch])->EnableWindow(false);
    } else {
      on = IsDlgButtonChecked(kBoxes[ch]) && AreChannelOptionsEditable() != 0;
    }
    if (flag) flag->EnableWindow(on);
    if (code) code->EnableWindow(on);
  }
  if (stopTimeOption_) {
    const bool stop = IsDlgButtonChecked(7037) != 0;
    GetDlgItem(7035)->EnableWindow(stop);
    GetDlgItem(7036)->EnableWindow(stop);
  }
}

int CLoggerParametersRecordChannelsDlg::UpdateParameters(int /*checkOnly*/) {
  SetStartTime(PickerSeconds(this, 7034, 7033));
  SetStopTime(PickerSeconds(this, 7036, 7035));
  SetStopTimeEnabled(IsDlgButtonChecked(7037) ? 1 : 0);
  SetInterval(ReadIntervalEdits(this, kHours, kMinutes, kSeconds));
  SetCyclicMemory(IsDlgButtonChecked(7055) ? 0 : 1);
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
