#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "transfer/type12_sms_upload_dlg.h"
#include "transfer/type12_upload_session_dlg.h"
#include "transfer/upload_choice.h"
#include "transfer/upload_dlg.h"
#include "transfer/upload_rows.h"

// The upload of types 67, 69 and 72: two channels, one recording, GPRS
// reporting and dial-out settings.

class CType67UploadDlg : public CUploadDlg {
 public:
  // block: the working image's parameter block, from which the rows learn
  // the logger's comms capability (null: none).
  CType67UploadDlg(int typeCode, ConnectionJob* job, const char* zoneKey, const char* zoneText,
                   const char* locationKey, const char* locationText, std::uint8_t* block = nullptr);

  int GetOptionRow(int index, int& text, int& timeRow, int& simRow, int& locked) override;
  void GetChoice(UploadChoice67& choice) const;
  int GetCallOutRowText() const;

  static int CallOutRowText(int type, int capability);
  static std::vector<UploadRow> Rows(int connectionKind, int type, int capability);
  static UploadChoice67 ChoiceOf(int connectionKind, std::span<const std::int32_t> selection,
                                 std::int32_t production);

 private:
  int CommsCapability() const;
  std::uint8_t* block_;
};

class CType67UploadSessionDlg : public CRecordStepUploadSessionDlg {
 public:
  static constexpr int kRecordingStep = 36;
  static constexpr int kRestartStep = 37;
  static constexpr int kWideCallOutStep = 38;
  static constexpr int kCallTimesStep = 39;
  static constexpr int kSimStep = 41;
  static constexpr int kGprsStep = 42;

  CType67UploadSessionDlg(const UploadChoice67* choice, std::int32_t hours, const char* simVoiceNumber,
                          ConnectionJob* job, ui::Window* parent, CLoggerSession& session);

  static std::vector<std::int32_t> Steps(const UploadChoice67& choice, int jobType, int capability, bool hasSim);
  // The types whose first step carries the counters and offsets of both channels.
  static bool SendsMeterValues(int type);

  int AddProtocolSteps(int index) override;
  // Results 3, 13 and 16 run the step again, twice in all.
  int OnTransactionResult() override;
  std::vector<Group> StepGroups(std::int32_t code, std::int32_t previous, const std::uint8_t clock[6],
                                std::int64_t now) override;

 protected:
  virtual void AppendParameterRecords(std::vector<Group>& out, const std::uint8_t clock[6]);
  int RestartText(std::int32_t code) const override { return code == kRestartStep ? kRestartText : 0; }
  bool LongFill(std::int32_t code) const override { return code == kCallTimesStep; }

 private:
  UploadChoice67 choice_;
};

class CType67SMSUploadDlg : public CTwoMessageSmsUploadDlg {
 public:
  CType67SMSUploadDlg(const UploadChoice67* choice, std::int32_t hours, const char* simVoiceNumber,
                      ConnectionJob* job, ui::Window* parent, CLoggerSession& session);

  // The call-out record of the messages: call entries 0-7 and power
  // window 0 only; the site's last-known parameters are saved first.
  command_records::Record BuildCallOutRecordSms() const;
  std::vector<command_records::Record> FirstMessageRecords() const override;
  std::vector<command_records::Record> SecondMessageRecords() const override;

 private:
  UploadChoice67 choice_;
};
