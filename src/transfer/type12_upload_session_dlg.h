#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "transfer/framed_block_upload_session_dlg.h"
#include "transfer/upload_choice.h"

// The upload session of the four-channel loggers of types 12, 13, 56, 60,
// 65 and 68: each step sends one framed block of command records with 'W'
// (selector 0, or 1 for the second recording) or the restart command 'Q'.
// Steps that fail on the line are run again, at most twice in one session.
// The PRV controller's session extends it with steps of its own.
class CType12UploadSessionDlg : public CFramedBlockUploadSessionDlg {
 public:
  static constexpr int kFirstRecordingStep = 36;
  static constexpr int kSecondRecordingStep = 37;
  static constexpr int kFirstRestartStep = 38;
  static constexpr int kSecondRestartStep = 39;
  static constexpr int kWideCallOutStep = 40;
  static constexpr int kCallTimesStep = 41;
  static constexpr int kSimStep = 43;
  static constexpr int kGprsStep = 44;
  static constexpr int kChannelModeStep = 45;

  static constexpr int kSecondRestartText = 1262;
  static constexpr int kSecondRecordingText = 1264;
  static constexpr int kSimText = 1265;
  static constexpr int kChannelsText = 1270;
  static constexpr int kGprsText = 1303;
  static constexpr int kChannelModeText = 1371;

  // The logger's memory address of its time-zone code.
  static constexpr std::uint16_t kTimeZoneAddress = 125;

  // simVoiceNumber may be null; it is copied.
  CType12UploadSessionDlg(const UploadChoice12* choice, std::int32_t hours, std::uint8_t timeZoneCode,
                          const char* simVoiceNumber, ConnectionJob* job, ui::Window* parent,
                          CLoggerSession& session);

  // The step codes a choice gives for a logger type and capability.
  static std::vector<std::int32_t> Steps(const UploadChoice12& choice, int jobType, int capability, bool hasSim);

  int AddProtocolSteps(int index) override;
  // Results 3, 13 and 16 run the step again, twice in all.
  int OnTransactionResult() override;

  // The groups a step sends, from the working image and the session's
  // settings; previous is the script code before it, clock the logger
  // clock value and now the logger's "now" in seconds.
  virtual std::vector<Group> StepGroups(std::int32_t code, std::int32_t previous, const std::uint8_t clock[6],
                                        std::int64_t now);
  // The selector byte a step sends with.
  virtual std::uint8_t StepSelector(std::int32_t code) const;

  const UploadChoice12& choice() const { return choice_; }
  std::uint8_t timeZoneCode() const { return timeZone_; }
  const std::string& simVoiceNumber() const { return sim_; }
  bool hasSimVoiceNumber() const { return !sim_.empty(); }
  int Capability();

 protected:
  // The identity, channel and clock groups the two recordings' steps share.
  virtual void AppendParameterRecords(std::vector<Group>& out, const std::uint8_t clock[6]);
  void RunFamilyStep(std::int32_t code) override;
  void Send(char letter, const std::uint8_t* data, std::int32_t length) override;
  // The script code before the current one (0 at the start).
  std::int32_t PreviousCode() const;

 private:
  UploadChoice12 choice_;
  std::uint8_t timeZone_;
  std::string sim_;
  std::uint8_t selector_ = 0;
};
