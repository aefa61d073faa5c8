/*
 * Adds one step that sends the channels' states when the choice's third action is set. The step
 * builds a framed block of 0x0B and four channel-mode records from the caller's image and sends it
 * with 'W' through the session engine.
 */
#include "transfer/parameter_write_session_dlg.h"

#include "common/word_text.h"
#include "comms/logger_protocol.h"
#include "transfer/command_records.h"

CParameterWriteSessionDlg::CParameterWriteSessionDlg(const ParameterWriteChoice* choice, std::int32_t hoursOffset,
                                                     const char* text, const ConnectionJob* job,
                                                     const ParameterImage* image, ui::Window* parent)
    : CUploadSessionDlg(choice ? choice->production : 0, hoursOffset, job, parent),
      choice_(choice),
      image_(image),
      text_(text ? text : "") {}

int CParameterWriteSessionDlg::AddProtocolSteps(int index) {
  // Written only when a choice exists and index lies inside the script; otherwise index comes back
  // unchanged.
  if (choice_ && choice_->actions[2] != 0 && index >= 0 && index < kScriptLength)
    script_[static_cast<std::size_t>(index++)] = kChannelStatesStep;
  return index;
}

int CParameterWriteSessionDlg::OnTransactionResult() {
  // Each transaction result goes to RetryFailedStep(false), and the handler returns 0.
  RetryFailedStep(false);
  return 0;
}

void CParameterWriteSessionDlg::RunFamilyStep(std::int32_t code) {
  if (code != kChannelStatesStep || !image_) return;
  command_records::FramedBlock block;
  AppendStatusText(WordText(kChannelStatesText));
  block.Append(command_records::Bare(0x0B));
  for (int channel = 0; channel < 4; ++channel)
    block.Append(command_records::ChannelMode(image_->blockArea, channel));
  const auto finished = block.Finish(false);
  // Nothing is sent when there is no engine.
  if (CLoggerProtocol* engine = SessionEngine())
    engine->SendBinaryCommand('W', finished.data(), static_cast<std::int32_t>(finished.size()), 0, 0, 0, nullptr, 50);
}
