#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "common/parameter_image.h"
#include "transfer/type12_upload_session_dlg.h"
#include "transfer/upload_choice.h"

// The upload session of the PRV controllers (types 81, 82 and 84): the
// logger half's steps as the four-channel loggers have them, then the
// controller's own steps, sent with the controller's sender from its
// 768-byte control block. One retry counter serves every step.
class CType81UploadSessionDlg : public CType12UploadSessionDlg {
 public:
  static constexpr int kPrvSettingsStep = 46;
  static constexpr int kPrvCommandStep = 47;
  static constexpr int kPrvCaretStep = 48;
  static constexpr int kPrvRecordAStep = 49;
  static constexpr int kPrvRecordBStep = 50;

  // simVoiceNumber may be null; it is copied.
  CType81UploadSessionDlg(const UploadChoice81* choice, std::int32_t hours, std::uint8_t timeZoneCode,
                          const char* simVoiceNumber, ConnectionJob* job, ui::Window* parent,
                          CLoggerSession& session);
  ~CType81UploadSessionDlg() override;

  // The logger steps (the four-channel loggers' rules, the call times with
  // the clock also for 82 and 84), then the controller's.
  static std::vector<std::int32_t> Steps(const UploadChoice81& choice, int jobType, int capability, bool hasSim);
  static std::vector<std::int32_t> PrvSteps(const UploadChoice81& choice);
  // The records of a controller step; block is the control block, whose
  // override word the '^' record may clear.
  static std::vector<command_records::Record> PrvStepRecords(std::int32_t code, const UploadChoice81& choice,
                                                             std::uint8_t* block, const std::uint8_t clock[6]);
  static std::uint8_t PrvSelector(std::int32_t code);
  // 1 for the controller types.
  static int ControllerFlag(int jobType);

  static void AppendPrvSettings(std::vector<command_records::Record>& out, const std::uint8_t* block);
  static void AppendPrvCaretRecord(std::vector<command_records::Record>& out, std::uint8_t* block);
  static void AppendPrvRecordA(std::vector<command_records::Record>& out, const std::uint8_t* block);
  static void AppendPrvRecordB(std::vector<command_records::Record>& out, const std::uint8_t* block);
  static void AppendPrvClockRecord(std::vector<command_records::Record>& out, const std::uint8_t clock[6]);

  int AddProtocolSteps(int index) override;
  // A controller step: its block (or 'Q') to the controller. Returns 0.
  virtual int BeforePrvStep();

 protected:
  void RunFamilyStep(std::int32_t code) override;
  void Send(char letter, const std::uint8_t* data, std::int32_t length) override;

 private:
  UploadChoice81 prvChoice_;
  // The parameter image as the logger sent it, which the controller's frames name.
  std::unique_ptr<ParameterImage> downloaded_;
  bool prvStep_ = false;
  std::uint8_t prvSelector_ = 0;
};
