/*
 * Runs the operations on a radio logger in a fixed order. First the chirp list picks the logger,
 * then the USB transceiver dialog reads it under the read action code, and then a calibration,
 * instant-values or zeroing dialog serves it. PickAndReadRadioLogger is the shared first step.
 * Each caller then overwrites job.actionCode before opening its own dialog, so the final dialog
 * sees the operation's code and not the read's. After each successful read the session's working
 * image is set from its image. The last analogue channel is found from the session's block area.
 */
#include "operations/radio_operations.h"

#include "common/connection_job.h"
#include "common/word_text.h"
#include "comms_dialogs/usb_tranceiver_comms_dialog.h"
#include "operations/calibration_options_dlg.h"
#include "operations/channel_calibration_dlg.h"
#include "operations/chirp_calibration_dlg.h"
#include "operations/chirp_list_dlg.h"
#include "operations/chirp_list_instant_values_dlg.h"
#include "params/model/logger_session.h"
#include "platform/ui/message_box.h"

namespace {
// Values written into job.actionCode: the read code goes in before the transceiver dialog, and the
// other two just before their operation's dialog.
constexpr std::uint32_t kActionRead = 0;
constexpr std::uint32_t kActionInstantValues = 6;
constexpr std::uint32_t kActionCalibrate = 7;
constexpr int kCaptionCalibration = 1110;
constexpr int kTextNoAnalogue = 1124;
constexpr int kCaptionNoAnalogue = 1146;
}  // namespace

bool PickAndReadRadioLogger(ConnectionJob& job, CLoggerSession& session, std::vector<std::uint8_t>* setupBlock,
                            std::vector<std::uint8_t>* statusBlock) {
  std::uint32_t chosen = 0;
  // A cancelled chirp list returns here and leaves job.radioLogger as it was.
  if (!RunChirpListDialog(job, session, chosen)) return false;
  job.radioLogger = chosen;
  job.actionCode = kActionRead;
  CUSBTranceiverCommsDialog read(&job, &session, 1, nullptr);
  // Anything but OK leaves both blocks and the session's working image untouched.
  if (read.DoModal() != ui::IDOK) return false;
  // Copies the fixed sizes kSetupSize and kStatusSize out of the dialog's buffers; a null pointer
  // skips that block.
  if (setupBlock) setupBlock->assign(read.GetSetupBlock(), read.GetSetupBlock() + CUSBTranceiverCommsDialog::kSetupSize);
  if (statusBlock)
    statusBlock->assign(read.GetStatusBlock(), read.GetStatusBlock() + CUSBTranceiverCommsDialog::kStatusSize);
  // The working image is refreshed only after a read that ended with OK.
  session.SetWorkingImage(session.Image());
  return true;
}

int LastAnalogueChannel(const ConnectionJob& job, CLoggerSession& session) {
  const std::vector<int> classes = channel_calibration::InputClasses(job.loggerType, session.BlockArea(), job.channelCount);
  int found = -1;
  // found is overwritten on every match, so the highest analogue index wins: with analogue classes
  // at 0 and 2, the result is 2.
  for (int i = 0; i < static_cast<int>(classes.size()); ++i)
    if (IsAnalogueInputClass(classes[static_cast<std::size_t>(i)])) found = i;
  return found;
}

void RunRadioCalibration(ConnectionJob& job, CLoggerSession& session) {
  if (!PickAndReadRadioLogger(job, session)) return;
  const int channel = LastAnalogueChannel(job, session);
  // A logger with no analogue channel gets only the warning and no calibration dialog.
  if (channel < 0) {
    ui::MessageBox(static_cast<ui::Window*>(nullptr), WordText(kTextNoAnalogue), WordText(kCaptionNoAnalogue),
                   ui::MB_OK | ui::MB_ICONWARNING);
    return;
  }
  // Set only after the read, because the read itself ran under kActionRead.
  job.actionCode = kActionCalibrate;
  CChirpCalibrationDlg dialog(WordText(kCaptionCalibration), &job, channel, nullptr);
  dialog.DoModal();
}

void RunRadioInstantValues(ConnectionJob& job, CLoggerSession& session) {
  std::vector<std::uint8_t> setup;
  std::vector<std::uint8_t> status;
  if (!PickAndReadRadioLogger(job, session, &setup, &status)) return;
  job.actionCode = kActionInstantValues;
  // The dialog gets pointers into the local vectors, which outlive it because they are declared
  // before it and are filled by the successful read.
  CChirpListInstantValuesDlg dialog(&job, setup.data(), status.data(), &session, nullptr);
  dialog.DoModal();
}

// Unlike the other two operations, neither picks nor reads the logger and leaves job.actionCode as
// it is.
void RunChirpZeroTransducer(ConnectionJob& job, CLoggerSession& session, int channel) {
  CChirpZeroTransducerDlg dialog(&job, &session, channel, nullptr);
  dialog.DoModal();
}
