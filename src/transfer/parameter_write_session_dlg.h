#pragma once

#include <cstdint>
#include <string>

#include "common/parameter_image.h"
#include "transfer/upload_session_dlg.h"

// The choice a parameter write session reads while it runs: eight action
// flags and the production flag. The third action sends the channels'
// calibration states.
struct ParameterWriteChoice {
  std::int32_t actions[8];
  std::int32_t production;
};
static_assert(sizeof(ParameterWriteChoice) == 36);

// Sends the per-channel calibration-state records of a logger with the
// 426-byte block (types 13, 67, 68, 69, 72) after its calibration bytes were
// written: 0x0B, then an 'A' record for channels 1 to 4, in one 'W' block.
class CParameterWriteSessionDlg : public CUploadSessionDlg {
 public:
  static constexpr int kChannelStatesStep = 43;
  static constexpr int kChannelStatesText = 1371;

  // The choice and the working image stay the caller's and must outlive the
  // run. The time offset and the text play no part in the channel states.
  CParameterWriteSessionDlg(const ParameterWriteChoice* choice, std::int32_t hoursOffset, const char* text,
                            const ConnectionJob* job, const ParameterImage* image, ui::Window* parent);

  int AddProtocolSteps(int index) override;
  int OnTransactionResult() override;

 protected:
  void RunFamilyStep(std::int32_t code) override;

 private:
  const ParameterWriteChoice* choice_;
  const ParameterImage* image_;
  std::string text_;
};
