#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "transfer/type14_memory.h"
#include "transfer/upload_choice.h"
#include "transfer/upload_session_dlg.h"

class CLoggerSession;

// The upload session of types 14 and 15: every step writes one stretch of
// the logger's 2048-byte settings memory with '#' or sends one '.' command
// of a few records. Before the first step the mirrored stretches of the
// working image are brought up to date from the channel settings and the
// communication settings.
class CType14UploadSessionDlg : public CUploadSessionDlg {
 public:
  static constexpr std::int32_t kIdentityStep = 36;
  static constexpr std::int32_t kNameStep = 37;
  static constexpr std::int32_t kFirstRecordingTimeStep = 38;
  static constexpr std::int32_t kStartStep = 39;
  static constexpr std::int32_t kClockStep = 40;
  static constexpr std::int32_t kCommandsStep = 41;
  static constexpr std::int32_t kChannelTableStep = 42;
  static constexpr std::int32_t kCalibrationStep = 43;
  static constexpr std::int32_t kMeterGroupsStep = 44;
  static constexpr std::int32_t kRestartStep = 45;
  static constexpr std::int32_t kFtpStep = 46;
  static constexpr std::int32_t kScheduleStep = 47;
  static constexpr std::int32_t kNetworkStep = 48;
  static constexpr std::int32_t kCommsFlagStep = 49;
  static constexpr std::int32_t kSimStep = 50;
  static constexpr std::int32_t kFlagByteStep = 51;
  static constexpr std::int32_t kSecondFlagByteStep = 52;
  static constexpr std::int32_t kLimitedTimeStep = 53;
  static constexpr std::int32_t kTimeZoneStep = 54;
  static constexpr std::int32_t kVersionStep = 55;
  static constexpr std::int32_t kMeterFlagStep = 56;

  static constexpr std::int32_t kFirstWaitMs = 1500;
  static constexpr std::int32_t kLaterWaitMs = 50;

  // One transfer of a step: '#' writes data at address, '.' sends data as a
  // command (size is the engine's count argument of that command).
  struct Transfer {
    char command = 0;
    std::uint32_t address = 0;
    std::int32_t size = 0;
    int text = 0;  // word text appended to the status line; 0 none
    std::vector<std::uint8_t> data;
  };

  CType14UploadSessionDlg(const UploadChoice12* choice, std::int32_t hours, std::uint8_t timeZone,
                          const char* simNumber, ConnectionJob* job, ui::Window* parent, CLoggerSession& session);

  // The step codes a choice gives, in order.
  static std::vector<std::int32_t> Steps(const UploadChoice12& choice);

  // The two preparations of the working image, in the order the run takes them.
  void PrepareChannelMemory();
  void PrepareSettingsMemory();
  // What a step sends, from the working image as it stands (step 56 sets
  // its byte first).
  Transfer BuildStep(std::int32_t code);

  // The logger clock value in seconds (now plus the time offset) and its
  // stamp with the year in years since 1900.
  std::int64_t MakeLoggerClockStamp(std::uint8_t out[6]) const;

  const std::string& simNumber() const { return sim_; }
  std::uint8_t timeZone() const { return timeZone_; }

  int AddProtocolSteps(int index) override;
  int OnTransactionResult() override;

 protected:
  void RunFamilyStep(std::int32_t code) override;

 private:
  UploadChoice12 choice_;
  std::uint8_t timeZone_;
  std::string sim_;
  CLoggerSession& session_;
};
