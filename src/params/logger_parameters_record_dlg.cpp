/*
 * Builds the recording page that edits one channel at a time through a channel list, keeping every
 * channel's interval, offset, calibration, pulse power points and enable state in cache_.
 * FillCache copies all channels from the virtual getters, and control handlers then change the
 * cache entries. ShowChannel shows the selected channel from the getters rather than from the
 * cache. Switching channels writes the old channel's entry through the setters with StoreChannel,
 * and UpdateParameters does the same for every channel along with times and memory mode.
 * OnInitDialog runs FillCache before any handler can reach Current.
 */
#include "params/logger_parameters_record_dlg.h"

#include <algorithm>

#include "common/date_utils.h"
#include "common/word_text.h"
#include "params/record_time_controls.h"
#include "platform/text.h"
#include "platform/ui/controls.h"
#include "resources/params_templates.h"

namespace {
constexpr int kChannelList = 7081;
constexpr int kChannelInterval = 7082;
constexpr int kCommonInterval = 7057;
constexpr int kRateList = 7083;
constexpr int kToleranceList = 7009;
constexpr int kRecording = 7070;
constexpr int kStopBox = 7037;
}  // namespace

CLoggerParametersRecordDlg::CLoggerParametersRecordDlg(ui::ImageList* hostImages, std::uint8_t typeCode,
                                                       int stopTimeOption, int memoryModeOption,
                                                       int perChannelIntervalOption, int sampleRateListOption,
                                                       int dataToleranceOption, int channelCount,
                                                       ui::Window* parent)
    : CLoggerParametersPage((resources::RegisterParamsTemplates(), resources::kRecordPageTemplate), parent),
      stopTimeOption_(stopTimeOption),
      memoryModeOption_(memoryModeOption),
      perChannelIntervalOption_(perChannelIntervalOption),
      sampleRateListOption_(sampleRateListOption),
      dataToleranceOption_(dataToleranceOption),
      channelCount_(std::max(channelCount, 0)),
      hostImages_(hostImages),
      typeCode_(typeCode) {
  // The recording box updates only the current cache entry; the setter is called later, by
  // StoreChannel.
  MapClicked(kStopBox, [this] { OnStopClicked(); });
  MapClicked(kRecording, [this] {
    recording_ = IsDlgButtonChecked(kRecording) ? 1 : 0;
    if (ChannelEntry* e = Current()) e->enabled = recording_;
  });
  MapCommand(kChannelList, ui::CBN_SELCHANGE, [this] { OnChannelChanged(); });
  // When this time picker loses focus, its time of day, taken as seconds, goes into the current
  // channel's entry.
  MapNotify(kChannelInterval, ui::NM_KILLFOCUS, [this](const ui::Notify&, std::intptr_t&) {
    if (ChannelEntry* e = Current())
      e->interval = static_cast<int>(GetDlgItemTimeOfDay(this, kChannelInterval));
  });
  // The common picker and the rate list both set the same interval on every cached channel at
  // once.
  MapNotify(kCommonInterval, ui::NM_KILLFOCUS, [this](const ui::Notify&, std::intptr_t&) {
    SetEveryInterval(static_cast<int>(GetDlgItemTimeOfDay(this, kCommonInterval)));
  });
  MapCommand(kRateList, ui::CBN_SELCHANGE, [this] {
    if (const auto rate = ComboRef(this, kRateList).GetSelectedData(); rate != -1)
      SetEveryInterval(static_cast<int>(rate));
  });
  // Calibration values must lie in 1..9999 with zero refused, the offset in -9999..9999, and pulse
  // power points in 0..255. The last argument picks the ChannelEntry member handed to the check.
  MapCommand(7077, ui::EN_KILLFOCUS,
             [this] { CheckEdit(7077, 9999, 1, false, 174, &ChannelEntry::calibrationX); });
  MapCommand(7078, ui::EN_KILLFOCUS,
             [this] { CheckEdit(7078, 9999, 1, false, 174, &ChannelEntry::calibrationY); });
  MapCommand(7079, ui::EN_KILLFOCUS,
             [this] { CheckEdit(7079, 9999, -9999, true, 175, &ChannelEntry::offset); });
  MapCommand(7080, ui::EN_KILLFOCUS,
             [this] { CheckEdit(7080, 255, 0, true, 176, &ChannelEntry::pulsePowerPoints); });
}

// Returns null when current_ is outside the cache, including an empty cache when channelCount_ is
// 0, so every caller checks the result.
CLoggerParametersRecordDlg::ChannelEntry* CLoggerParametersRecordDlg::Current() {
  if (current_ < 0 || current_ >= static_cast<int>(cache_.size())) return nullptr;
  return &cache_[static_cast<std::size_t>(current_)];
}

void CLoggerParametersRecordDlg::FillCache() {
  // Rebuilds the cache from the getters, dropping any edits not yet stored. channelCount_ was
  // clamped to at least 0, so the size cast cannot wrap.
  cache_.assign(static_cast<std::size_t>(channelCount_), ChannelEntry{});
  for (int ch = 0; ch < channelCount_; ++ch) {
    ChannelEntry& e = cache_[static_cast<std::size_t>(ch)];
    e.interval = GetChannelInterval(ch);
    e.offset = GetChannelOffset(ch);
    e.calibrationX = GetCalibrationX(ch);
    e.calibrationY = GetCalibrationY(ch);
    e.pulsePowerPoints = GetPulsePowerPoints(ch);
    e.enabled = IsChannelEnabled(ch);
    e.nonPulse = IsNonPulseChannel(ch);
  }
}

bool CLoggerParametersRecordDlg::OnInitDialog() {
  CLoggerParametersPage::OnInitDialog();
  FillCache();
  stopEnabled_ = IsStopTimeEnabled();
  record_time::SetTexts(*this);
  const std::pair<int, int> texts[] = {{7007, 169}, {7008, 170}, {7069, 172}, {kRecording, 173},
                                       {7071, 171}, {7072, 174}, {7075, 175}, {7076, 176}};
  for (const auto& [id, number] : texts) SetDlgItemText(id, WordText(number));
  record_time::ApplyOptions(*this, stopTimeOption_, memoryModeOption_, false);
  // With per-channel intervals, the common interval controls are hidden. Otherwise the per-channel
  // picker is hidden, and either the rate list or the common picker is kept, depending on
  // sampleRateListOption_.
  if (perChannelIntervalOption_) {
    for (int id : {7022, kCommonInterval, kRateList}) GetDlgItem(id)->ShowWindow(ui::SW_HIDE);
  } else {
    GetDlgItem(7069)->ShowWindow(ui::SW_HIDE);
    GetDlgItem(kChannelInterval)->ShowWindow(ui::SW_HIDE);
    if (sampleRateListOption_) {
      GetDlgItem(kCommonInterval)->ShowWindow(ui::SW_HIDE);
      FillSampleRateCombo(Item<ui::ComboBox>(kRateList));
    } else {
      GetDlgItem(kRateList)->ShowWindow(ui::SW_HIDE);
    }
  }
  ComboRef channels(this, kChannelList);
  if (ui::ComboBox* combo = channels.Combo()) combo->SetImageList(hostImages_);
  channels.FillChannels(current_, typeCode_, channelCount_, 0);
  CheckDlgButton(kStopBox, stopEnabled_ ? 1 : 0);
  ShowValues();
  return true;
}

void CLoggerParametersRecordDlg::ShowValues() {
  FillCache();
  record_time::ShowTimes(*this, GetStartTime(), GetStopTime());
  stopEnabled_ = IsStopTimeEnabled();
  CheckDlgButton(kStopBox, stopEnabled_ ? 1 : 0);
  // The stop-time controls are enabled only when both the stored flag and the stop time option are
  // set.
  const bool stop = stopEnabled_ != 0 && stopTimeOption_;
  GetDlgItem(7035)->EnableWindow(stop);
  GetDlgItem(7036)->EnableWindow(stop);
  if (auto* picker = Item<ui::DateTimePicker>(kCommonInterval)) picker->SetFormat("HH:mm:ss");
  // The common picker shows channel 0's interval.
  SetDlgItemFromSeconds(GetChannelInterval(0), this, kCommonInterval, true);
  record_time::ShowMemoryMode(*this, IsCyclicMemory());
  if (dataToleranceOption_) {
    FillDataToleranceCombo(Item<ui::ComboBox>(kToleranceList));
  } else {
    GetDlgItem(7085)->ShowWindow(ui::SW_HIDE);
    GetDlgItem(kToleranceList)->ShowWindow(ui::SW_HIDE);
  }
  ShowChannel();
}

void CLoggerParametersRecordDlg::ShowChannel() {
  // Values come from the getters for current_, not from the cache. An edit therefore reappears on
  // screen only after StoreChannel has passed it through the setters.
  recording_ = IsChannelEnabled(current_);
  SetDlgItemText(7077, text::Format("%d", GetCalibrationX(current_)));
  SetDlgItemText(7078, text::Format("%d", GetCalibrationY(current_)));
  SetDlgItemText(7079, text::Format("%d", GetChannelOffset(current_)));
  SetDlgItemText(7080, text::Format("%d", GetPulsePowerPoints(current_)));
  // A channel reported as non-pulse (exactly 1) gets text 178 and a disabled pulse power edit and
  // label. Any other value gets text 177 with both enabled.
  const bool nonPulse = IsNonPulseChannel(current_) == 1;
  SetDlgItemText(7084, WordText(nonPulse ? 178 : 177));
  GetDlgItem(7080)->EnableWindow(!nonPulse);
  GetDlgItem(7076)->EnableWindow(!nonPulse);
  if (auto* picker = Item<ui::DateTimePicker>(kChannelInterval)) picker->SetFormat("HH:mm:ss");
  SetDlgItemFromSeconds(GetChannelInterval(current_), this, kChannelInterval, true);
  CheckDlgButton(kRecording, recording_ ? 1 : 0);
}

void CLoggerParametersRecordDlg::StoreChannel(int channel) {
  // An index outside the cache, such as -1, writes nothing. The nonPulse field is never written
  // back.
  if (channel < 0 || channel >= static_cast<int>(cache_.size())) return;
  const ChannelEntry& e = cache_[static_cast<std::size_t>(channel)];
  SetChannelInterval(channel, e.interval);
  SetChannelOffset(channel, e.offset);
  SetCalibrationX(channel, e.calibrationX);
  SetCalibrationY(channel, e.calibrationY);
  SetPulsePowerPoints(channel, e.pulsePowerPoints);
  SetChannelEnabled(channel, e.enabled);
}

void CLoggerParametersRecordDlg::OnChannelChanged() {
  const auto next = ComboRef(this, kChannelList).GetSelectedData();
  // -1 means no selection, so the current channel stays as it is.
  if (next == -1) return;
  // The old channel is stored before current_ changes, so its cached edits survive when
  // ShowChannel reads the getters for the new one.
  StoreChannel(current_);
  current_ = static_cast<int>(next);
  ShowChannel();
}

void CLoggerParametersRecordDlg::OnStopClicked() {
  stopEnabled_ = IsDlgButtonChecked(kStopBox) ? 1 : 0;
  // Unlike the other controls, the stop box writes its setter at once rather than waiting for
  // UpdateParameters.
  SetStopTimeEnabled(stopEnabled_);
  GetDlgItem(7035)->EnableWindow(stopEnabled_ != 0);
  GetDlgItem(7036)->EnableWindow(stopEnabled_ != 0);
}

void CLoggerParametersRecordDlg::SetEveryInterval(int seconds) {
  // For example, a rate of 60 sets every entry's interval to 60; the values reach the setters only
  // at StoreChannel.
  for (ChannelEntry& e : cache_) e.interval = seconds;
}

void CLoggerParametersRecordDlg::CheckEdit(int editId, int maximum, int minimum, bool zeroAllowed,
                                           int labelText, int ChannelEntry::*field) {
  ChannelEntry* e = Current();
  if (!e) return;
  const std::string message = WordText(547);
  const std::string label = WordText(labelText);
  // The message and label strings are kept in locals so their c_str pointers stay valid for the
  // whole call.
  ValidateIntegerEdit(Item<ui::Edit>(editId), maximum, minimum, zeroAllowed, true, e->*field, message.c_str(),
                      label.c_str());
}

int CLoggerParametersRecordDlg::UpdateParameters(int /*checkOnly*/) {
  SetStartTime(record_time::StartTime(*this));
  SetStopTime(record_time::StopTime(*this));
  stopEnabled_ = IsDlgButtonChecked(kStopBox) ? 1 : 0;
  SetStopTimeEnabled(stopEnabled_);
  SetCyclicMemory(record_time::CyclicMemory(*this));
  // Every channel's cache entry is written, not only the current one.
  for (int ch = 0; ch < channelCount_; ++ch) StoreChannel(ch);
  // stopEnabled_ is read again from the getter after storing, so it matches what the derived page
  // kept.
  stopEnabled_ = IsStopTimeEnabled();
  if (dataToleranceOption_) {
    // A list without a selection leaves its field as it was.
    if (const auto v = ComboRef(this, kToleranceList).GetSelectedData(); v != -1)
      SetDataTolerance(static_cast<int>(v));
  }
  return 1;
}
