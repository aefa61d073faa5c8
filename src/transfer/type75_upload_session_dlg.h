#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/parameter_image.h"
#include "transfer/framed_block_upload_session_dlg.h"
#include "transfer/upload_choice.h"

// The upload session of the 512-byte flow-control loggers (types 75, 77, 79
// and 83): command records in framed blocks sent with 'W', the restart 'Q'.
// Types 79 and 83 have one channel (the second when the block as the logger
// sent it starts with 9) and acknowledge each frame.
class CType75UploadSessionDlg : public CFramedBlockUploadSessionDlg {
 public:
  static constexpr int kParametersStep = 36;
  static constexpr int kSecondBlockStep = 37;
  static constexpr int kClockStep = 38;
  static constexpr int kRestartStep = 39;
  static constexpr int kCallOutStep = 40;
  static constexpr int kClockTimeStep = 41;
  static constexpr int kSimStep = 42;
  // The block each step's records are read from.
  static constexpr int kCopySize = 512;

  // simVoiceNumber: the validated number of the upload dialog, or null.
  CType75UploadSessionDlg(const UploadChoice75* choice, std::int32_t hours, const char* simVoiceNumber,
                          ConnectionJob* job, ui::Window* parent, CLoggerSession& session);
  ~CType75UploadSessionDlg() override;

  // The step codes of a choice; optionBit: bit 0 of block byte 224 of the
  // working image.
  static std::vector<std::int32_t> Steps(const UploadChoice75& choice, bool optionBit, bool hasSimNumber);
  static int ChannelCount(int jobType);
  // downloadedFirst: the first byte of the block as the logger sent it.
  static int FirstChannel(int jobType, std::uint8_t downloadedFirst);
  // The records of a block step: copy is the step's copy of the first 512
  // bytes (whose production year the 'C' record converts), image the working
  // image's block area, read for the second block.
  struct StepInput {
    int production = 0;
    int firstChannel = 0;
    int channels = 2;
    const std::uint8_t* clock = nullptr;  // the logger clock value
    std::string simVoiceNumber;
  };
  static std::vector<command_records::Record> StepRecords(std::int32_t code, const UploadChoice75& choice,
                                                          const StepInput& input, std::uint8_t* copy,
                                                          const std::uint8_t* image);
  // The selector byte a step's frame carries.
  static std::uint8_t Selector(std::int32_t code);

  int AddProtocolSteps(int index) override;

 protected:
  void RunFamilyStep(std::int32_t code) override;
  void Send(char letter, const std::uint8_t* data, std::int32_t length) override;

 private:
  UploadChoice75 choice_;
  std::string simVoiceNumber_;
  int channels_;
  int firstChannel_;
  // The parameter image as the logger sent it, which the frames name.
  std::unique_ptr<ParameterImage> downloaded_;
  std::uint8_t selector_ = 0;
};
