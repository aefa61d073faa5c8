#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "transfer/command_records.h"
#include "transfer/sms_upload_dialog.h"
#include "transfer/upload_choice.h"

class CLoggerSession;

// What the text-message dialogs of the framed-record families share: the
// job, the SIM voice number, the hours and the session whose working image
// and settings the records come from.
class CRecordSmsUploadDlg : public CSMSUploadDialog {
 public:
  // The connection kind picks the file route (6) or the text-message route.
  void SendCommands() override { SendFamilyCommands(); }

  const std::string& simVoiceNumber() const { return sim_; }
  std::int32_t hours() const { return hours_; }

  // Appends the records to a message; 1 when at least one went in.
  static int AppendRecords(CommandMessage& out, const std::vector<command_records::Record>& records);

 protected:
  CRecordSmsUploadDlg(std::int32_t hours, const char* simVoiceNumber, ConnectionJob* job, ui::Window* parent,
                      CLoggerSession& session);
  CLoggerSession& session() const { return session_; }
  std::uint8_t* Block() const;
  int LoggerType() const;
  int Capability() const;
  int ConnectionKind() const;
  // The narrow or wide call-out record; the site's last-known parameters
  // are saved first.
  command_records::Record NarrowCallOut() const { return SavedCallOut(false); }
  command_records::Record WideCallOut() const { return SavedCallOut(true); }
  command_records::Record SavedCallOut(bool wide) const;

 private:
  std::int32_t hours_;
  std::string sim_;
  CLoggerSession& session_;
};

// The families whose settings go as two text messages, or one after the
// other in a command file: each gives the records of its two messages.
class CTwoMessageSmsUploadDlg : public CRecordSmsUploadDlg {
 public:
  virtual std::vector<command_records::Record> FirstMessageRecords() const = 0;
  virtual std::vector<command_records::Record> SecondMessageRecords() const = 0;
  // Each builder gives 1 when it appended.
  int BuildFirstMessage(CommandMessage& out) const { return AppendRecords(out, FirstMessageRecords()); }
  int BuildSecondMessage(CommandMessage& out) const { return AppendRecords(out, SecondMessageRecords()); }

 protected:
  using CRecordSmsUploadDlg::CRecordSmsUploadDlg;
  bool EncodeSmsMessage(int message, CommandMessage& out) override;
  bool EncodeFileCommands(CommandMessage& out) override;
};

// The four-channel loggers of types 12, 13, 56, 60, 65 and 68.
class CType12SMSUploadDlg : public CTwoMessageSmsUploadDlg {
 public:
  CType12SMSUploadDlg(const UploadChoice12* choice, std::int32_t hours, std::uint8_t timeZoneCode,
                      const char* simVoiceNumber, ConnectionJob* job, ui::Window* parent, CLoggerSession& session);

  std::vector<command_records::Record> FirstMessageRecords() const override;
  std::vector<command_records::Record> SecondMessageRecords() const override;
  // The GPRS settings, in a command file only.
  std::vector<command_records::Record> GprsMessageRecords() const;
  int BuildGprsMessage(CommandMessage& out) const { return AppendRecords(out, GprsMessageRecords()); }

 protected:
  bool EncodeFileCommands(CommandMessage& out) override;
  // Whether the identity row opens the first message with the id text (and,
  // for command files, the name and comment).
  virtual bool IdentityInFirstMessage() const { return true; }

 private:
  UploadChoice12 choice_;
  std::uint8_t timeZone_;
};
