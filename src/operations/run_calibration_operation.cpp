/*
 * Drives the calibration of one channel. Radio loggers go to the radio calibration. Types in a
 * fixed list are first linked to and identified so that a channel and method can be chosen, and
 * all other types go straight to a single-point calibration of channel 0 with channelGiven 0. The
 * link runs under the read-for-calibration action, and the action is set back to calibrate
 * whatever the link's result. A multi-point run writes its table afterwards only when it stopped
 * and its channel block index is 0 to 2; any other index brings a warning naming it. Empty
 * services fall back to the library dialogs.
 */
#include "operations/run_calibration_operation.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/connection_job.h"
#include "common/word_text.h"
#include "comms_dialogs/logger_link_dlg.h"
#include "operations/calibration_options_dlg.h"
#include "operations/channel_calibration_dlg.h"
#include "operations/multi_point_calibration_dlg.h"
#include "operations/radio_operations.h"
#include "operations/single_point_calibration_dlg.h"
#include "operations/zero_transducer_dlg.h"
#include "params/model/logger_session.h"
#include "platform/text.h"
#include "platform/ui/message_box.h"
#include "store/channel_series_writer.h"

namespace {
constexpr int kRadioType = 73;
constexpr std::uint32_t kActionCalibrate = 7;
constexpr std::uint32_t kActionReadForCalibration = 14;
// Byte of the first page that preselects the method: 0 preselects method 1, and any other value
// preselects 0.
constexpr std::size_t kMethodByte = 63;

bool IdentifiedFirst(int type) {
  // Logger types that must be linked and identified before the channel and method are chosen.
  static constexpr int kTypes[] = {12, 13, 14, 15, 56, 60, 65, 68};
  return std::find(std::begin(kTypes), std::end(kTypes), type) != std::end(kTypes);
}

void Warn(const std::string& text, int caption) {
  ui::MessageBox(static_cast<ui::Window*>(nullptr), text, WordText(caption), ui::MB_OK | ui::MB_ICONWARNING);
}

bool RunLink(ConnectionJob& job, CLoggerSession& session, const CalibrationRunServices& services) {
  // A set service replaces the link dialog, and its bool stands for OK.
  if (services.runLoggerLink) return services.runLoggerLink(job, session);
  CLoggerLinkDlg link(&job, &session, nullptr);
  return link.DoModal() == ui::IDOK;
}

// What the choices before the calibration settled.
struct Choice {
  int channel = 0;
  // Stays 0 unless Choose found an analogue channel.
  int channelGiven = 0;
  bool multiPoint = false;
  // Used only when multiPoint ends up true.
  int points = 2;
  // A copy of the first page, passed on to the multi-point dialog.
  CLoggerSession::Page firstPage{};
};

// Identifies the logger and lets the user choose; false ends the run.
bool Choose(ConnectionJob& job, CLoggerSession& session, const CalibrationRunServices& services, Choice& choice) {
  job.actionCode = kActionReadForCalibration;
  const bool linked = RunLink(job, session, services);
  // Reset before the result is checked, so even a failed link leaves the job on calibrate.
  job.actionCode = kActionCalibrate;
  if (!linked) return false;
  const int type = job.loggerType;
  const std::vector<int> classes = channel_calibration::InputClasses(type, session.BlockArea(), job.channelCount);
  int analogue = 0;
  int found = -1;
  for (int i = 0; i < static_cast<int>(classes.size()); ++i) {
    if (!IsAnalogueInputClass(classes[static_cast<std::size_t>(i)])) continue;
    ++analogue;
    found = i;
  }
  if (analogue == 0) {
    Warn(WordText(1124), 1146);
    return false;
  }
  choice.channelGiven = 1;
  const CLoggerSession::Page* first = session.GetPage(0);
  // With both pages 0 and 1 present, the method dialog picks the method and the channel. Otherwise
  // the channel dialog appears only for more than one analogue channel, and a single one is taken
  // without asking.
  if (first && session.GetPage(1)) {
    const std::uint8_t current = (*first)[kMethodByte] == 0 ? 1 : 0;
    CCalibrationMethodSelectDialog method(current, classes, job.channelCount, nullptr);
    if (method.DoModal() != ui::IDOK) return false;
    // Method 1 means multi-point; any other method falls through to single-point.
    choice.multiPoint = method.method() == 1;
    choice.points = method.pointCount();
    choice.channel = method.GetChannel();
    choice.firstPage = *first;
    return true;
  }
  if (analogue > 1) {
    CCalibrationChannelSelectDlg select(classes, job.channelCount, WordText(1140), WordText(1119), WordText(1141),
                                        nullptr);
    if (select.DoModal() != ui::IDOK) return false;
    choice.channel = select.GetChannel();
    return true;
  }
  // The one analogue channel is taken as it stands: analogue only at index 3 gives channel 3.
  choice.channel = found;
  return true;
}
}  // namespace

void RunCalibrationOperation(ConnectionJob& job, CLoggerSession& session, const CalibrationRunServices& services) {
  const int type = job.loggerType;
  if (type == kRadioType) {
    if (services.radioCalibration) services.radioCalibration(job, session);
    else RunRadioCalibration(job, session);
    return;
  }
  Choice choice;
  if (IdentifiedFirst(type)) {
    if (!Choose(job, session, services, choice)) return;
  } else {
    // Types that skip Choose still run under the calibrate action.
    job.actionCode = kActionCalibrate;
  }
  // Every path except a chosen multi-point method ends in the single-point dialog.
  if (!choice.multiPoint) {
    CSinglePointCalibrationDlg single(&job, &session, choice.channel, choice.channelGiven, nullptr);
    single.DoModal();
    return;
  }
  CMultiPointCalibrationDlg multi(&job, &session, choice.channel, choice.points, choice.firstPage.data(), nullptr);
  multi.DoModal();
  // A multi-point run that did not stop writes no table.
  if (!multi.stopped()) return;
  const CChannelSeriesWriter writer(0, "Min", "Max", "Avg", "SD");
  const ParameterImage& working = session.GetWorkingImage();
  // The block index comes from the logger type, the working image's block area and the chosen
  // channel.
  const int block = writer.GetChannelBlockIndex(type, BlockSpan(working.blockArea, sizeof working.blockArea),
                                                choice.channel);
  // The table has three channel blocks; any other index has nowhere to go.
  if (block >= 0 && block <= 2) {
    multi.WriteCalibrationTable(block);
    return;
  }
  // The warning shows block + 1, so an index of 3 is named as 4.
  Warn(text::FormatChecked(WordText(1440), block + 1) + "\n\n" + WordText(1441), 1150);
}

// Returns the dialog's stored() once it has closed.
int RunZeroTransducer(ConnectionJob& job, CLoggerSession& session, int channel) {
  CZeroTransducerDlg zero(&job, &session, channel, nullptr);
  zero.DoModal();
  return zero.stored();
}
