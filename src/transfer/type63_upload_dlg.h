/*
 * Declares type 63's option dialog, upload session and text-message upload. The dialog works from
 * the job's connection kind and logger type. The session and message classes each keep their own
 * copy of the UploadChoice63 they are given, with a default-built choice when the pointer is null.
 * The session derives step codes from that choice and builds record groups per step, and the
 * message class fills its two messages from the same flags.
 */
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "transfer/type12_sms_upload_dlg.h"
#include "transfer/type12_upload_session_dlg.h"
#include "transfer/upload_choice.h"
#include "transfer/upload_dlg.h"
#include "transfer/upload_rows.h"

// The upload of type 63: two channels, one recording, no time zone, no
// GPRS settings and no repeats of failed steps.

class CType63UploadDlg : public CUploadDlg {
 public:
  CType63UploadDlg(int typeCode, ConnectionJob* job, const char* zoneKey, const char* zoneText,
                   const char* locationKey, const char* locationText);

  int GetOptionRow(int index, int& text, int& timeRow, int& simRow, int& locked) override;
  void GetChoice(UploadChoice63& choice) const;

  static std::vector<UploadRow> Rows(int connectionKind, int type);
  static UploadChoice63 ChoiceOf(int connectionKind, std::span<const std::int32_t> selection,
                                 std::int32_t production);
};

class CType63UploadSessionDlg : public CRecordStepUploadSessionDlg {
 public:
  // Only these four step codes are used. Steps orders them by the choice, not by code value.
  static constexpr int kRecordingStep = 36;
  static constexpr int kRestartStep = 38;
  static constexpr int kCallOutStep = 40;
  static constexpr int kCallTimesStep = 41;

  // hours: the settings' daylight-saving offset in whole hours.
  CType63UploadSessionDlg(const UploadChoice63* choice, std::int32_t hours, const char* simVoiceNumber,
                          ConnectionJob* job, ui::Window* parent, CLoggerSession& session);

  static std::vector<std::int32_t> Steps(const UploadChoice63& choice, int jobType);
  int AddProtocolSteps(int index) override;
  std::vector<Group> StepGroups(std::int32_t code, std::int32_t previous, const std::uint8_t clock[6],
                                std::int64_t now) override;

 protected:
  // Called only while the recording step is built: after the recording header group and before the
  // recording records group.
  virtual void AppendParameterRecords(std::vector<Group>& out, const std::uint8_t clock[6]);
  // Only the restart step gets the restart text; every other step gets 0.
  int RestartText(std::int32_t code) const override { return code == kRestartStep ? kRestartText : 0; }
  // Returns true for the call-times step alone.
  bool LongFill(std::int32_t code) const override { return code == kCallTimesStep; }

 private:
  // A copy taken at construction, so changes to the caller's choice later have no effect.
  UploadChoice63 choice_;
};

class CType63SMSUploadDlg : public CTwoMessageSmsUploadDlg {
 public:
  CType63SMSUploadDlg(const UploadChoice63* choice, std::int32_t hours, const char* simVoiceNumber,
                      ConnectionJob* job, ui::Window* parent, CLoggerSession& session);

  std::vector<command_records::Record> FirstMessageRecords() const override;
  std::vector<command_records::Record> SecondMessageRecords() const override;

 private:
  // A copy taken at construction, defaulted when no choice is passed.
  UploadChoice63 choice_;
};
