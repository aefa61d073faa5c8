/*
 * Shows the live values of one radio logger's channels as its status reports arrive. The
 * constructor copies the setup and status blocks it is given. OnInitDialog fills the port and
 * serial lines, builds a time column plus one column per enabled channel, and starts a session
 * whose script relays, sets report mode and listens. Each report from the job's logger goes
 * through TakeValues, which adds a row and writes every present, enabled channel 0 or 1 averaged
 * over its window and converted to units. CountReport then decides when the script runs again.
 */
#include "operations/chirp_list_instant_values_dlg.h"

#include <algorithm>
#include <cstring>

#include "common/connection_job.h"
#include "common/logger_type_table.h"
#include "common/word_text.h"
#include "comms_dialogs/comms_dialog_parts.h"
#include "comms_dialogs/usb_tranceiver_comms_dialog.h"
#include "operations/operation_rows.h"
#include "params/model/logger_session.h"
#include "params/model/unit_record.h"
#include "platform/bytes.h"
#include "platform/clock.h"
#include "platform/text.h"
#include "platform/ui/list_view.h"
#include "resources/radio_templates.h"
#include "store/channel_record.h"
#include "store/channel_series_writer.h"
#include "store/channel_settings_set.h"

namespace {
constexpr int kCaption = 1109;
constexpr int kLeftIcon = 153;
constexpr int kRightIcon = 149;
constexpr int kHeadTime = 1073;
constexpr int kHeadChannel = 1156;
}  // namespace

CChirpListInstantValuesDlg::CChirpListInstantValuesDlg(const ConnectionJob* job, const std::uint8_t* setupBlock,
                                                       const std::uint8_t* statusBlock, CLoggerSession* session,
                                                       ui::Window* parent)
    : CChirpSessionDlg(resources::ChirpInstantValuesTemplate(), job, parent),
      setup_(CUSBTranceiverCommsDialog::kSetupSize, 0),
      status_(CUSBTranceiverCommsDialog::kStatusSize, 0),
      session_(session) {
  // A null block leaves that copy zeroed; a non-null one must hold at least the block's size.
  if (setupBlock) std::memcpy(setup_.data(), setupBlock, setup_.size());
  if (statusBlock) std::memcpy(status_.data(), statusBlock, status_.size());
}

bool CChirpListInstantValuesDlg::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  comms_dialog::StartTop(*this, kLeftIcon, kRightIcon, WordText(kCaption));
  // The port line counts from 1; for example, index 2 at 9600 baud shows "Comm 3 - 9600".
  SetDlgItemText(kPortLine, text::Format("Comm %d - %ld", portIndex_ + 1, static_cast<long>(baudRate_)));
  SetDlgItemText(kSerialLine, text::Format("%07u", RadioSerial()));
  CreateLink();
  SetUpColumns();
  SetTimer(kTimerId, kTimerMs);
  StartSession();
  return true;
}

void CChirpListInstantValuesDlg::SetUpColumns() {
  enabled_.fill(0);
  channelCount_ = 0;
  if (!session_ || !job_) return;
  const int type = job_->loggerType;
  // The count is kept within 0 to kChannels so enabled_ and windows_ are not indexed past their
  // end.
  channelCount_ = std::clamp(GetChannelCountForType(type), 0, kChannels);
  CChannelSeriesWriter writer;
  writer.GetEnabledChannels(type, BlockSpan(session_->Image().BlockArea(), sizeof session_->Image().bytes.blockArea),
                            enabled_.data(),
                            channelCount_, 0);
  auto* list = Item<ui::ListView>(kList);
  if (!list) return;
  const int w = list->GetClientRect().Width() / 12;
  list->InsertColumn(0, WordText(kHeadTime), ui::LVCFMT_LEFT, 3 * w);
  int column = 1;
  // Columns exist only for enabled channels, in channel order, after the time column.
  for (int i = 0; i < channelCount_; ++i) {
    if (!enabled_[static_cast<std::size_t>(i)]) continue;
    std::string head = text::FormatChecked(WordText(kHeadChannel), i + 1);
    // The unit name is read up to its first zero byte or the field's size, whichever comes first.
    if (const UnitRecord* unit = session_->GetUnitRecord(i))
      head += std::string(unit->name, strnlen(unit->name, sizeof unit->name));
    list->InsertColumn(column++, head, ui::LVCFMT_LEFT, 4 * w);
  }
}

int CChirpListInstantValuesDlg::AddProtocolSteps(int index) {
  for (std::int32_t code : {kRelayStep, kReportModeStep, kListenStep})
    if (index >= 0 && index < kScriptLength) script_[static_cast<std::size_t>(index++)] = code;
  return index;
}

int CChirpListInstantValuesDlg::BeforeStep() {
  RunListeningStep(CurrentCode());
  return 0;
}

int CChirpListInstantValuesDlg::OnReport(const RadioStatusReport& report) {
  // Reports from other loggers are ignored and return 0; those from the job's logger return 1.
  if (report.radioSerial != RadioSerial()) return 0;
  // A report carrying neither channel value still counts, and it makes CountReport rerun the
  // script.
  const bool values = report.channel1Present || report.channel2Present;
  if (values) TakeValues(report);
  CountReport(values);
  return 1;
}

bool CChirpListInstantValuesDlg::IsCounter(int channel) const {
  if (!session_ || !job_) return false;
  CChannelSeriesWriter writer;
  // A channel whose input class is 1 is a counter, and its values show as a rate per second.
  return writer.GetChannelInputClass(job_->loggerType,
                                     BlockSpan(session_->Image().BlockArea(), sizeof session_->Image().bytes.blockArea),
                                     channel, 0, nullptr) == 1;
}

std::uint16_t CChirpListInstantValuesDlg::ConvertSample(int channel, std::uint16_t sample) const {
  return CUSBTranceiverCommsDialog::ConvertSample(setup_.data(), channel, sample);
}

bool CChirpListInstantValuesDlg::AddToWindow(int channel, float value, double& average) {
  return windows_[static_cast<std::size_t>(channel)].Add(value, true, average);
}

void CChirpListInstantValuesDlg::TakeValues(const RadioStatusReport& report) {
  const std::int64_t now = platform::clock::NowUtc();
  auto* list = Item<ui::ListView>(kList);
  bool rowAdded = false;
  for (int channel = 0; channel < 2; ++channel) {
    const bool present = channel == 0 ? report.channel1Present : report.channel2Present;
    const std::uint16_t value = channel == 0 ? report.channel1 : report.channel2;
    if (!present || channel >= channelCount_ || !enabled_[static_cast<std::size_t>(channel)]) continue;
    instant_values::AverageWindow& w = windows_[static_cast<std::size_t>(channel)];
    const bool counter = IsCounter(channel);
    // The first report only stores each channel's reading and time; values appear from the second
    // report on.
    if (!firstReport_) {
      const std::int64_t dt = now - w.lastTime;
      // A report in the same second as the channel's last one is skipped and keeps the earlier
      // reading and time, so the rate's divisor is never zero.
      if (dt <= 0) continue;
      // Each report makes one new row, created by the first channel that gives a value; its value
      // cells are filled from column 1.
      if (!rowAdded) {
        if (list) InsertTimeRow(*list);
        nextColumn_ = 1;
        rowAdded = true;
      }
      std::int64_t figure = 0;
      double average = 0;
      bool full = false;
      if (counter) {
        // For a counter, the window gets the rise per second since the last reading; 1500 then
        // 1530 over 3 s adds 10.
        figure = static_cast<std::int32_t>(value) - static_cast<std::int32_t>(w.lastReading);
        full = AddToWindow(channel, static_cast<float>(figure) / static_cast<float>(dt), average);
      } else {
        // For any other input, the window gets the raw sample passed through the channel's scale
        // curve.
        figure = ConvertSample(channel, value);
        full = AddToWindow(channel, static_cast<float>(figure), average);
      }
      double shown = average;
      if (session_) {
        // The channel record's calibration flag is cleared before the average is converted to
        // units.
        session_->GetChannelSettings().RecordStorage(channel)[channel_record::kCalibrationFlag] = 0;
        shown = session_->GetChannelValueInUnits(channel, average);
      }
      if (list)
        list->SetItemText(0, nextColumn_++,
                          text::Format(full ? "%f [%d]" : "*%f [%d]", shown, static_cast<int>(figure)));
    }
    // A counter's reading is kept unsigned and any other as signed 16-bit, so 0xFFFF is kept as
    // -1.
    w.lastReading = counter ? static_cast<std::int64_t>(value) : static_cast<std::int64_t>(static_cast<std::int16_t>(value));
    w.lastTime = now;
  }
  firstReport_ = false;
}
