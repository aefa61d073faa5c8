#pragma once

#include <cstdint>
#include <vector>

#include "transfer/type12_sms_upload_dlg.h"

// The PRV controllers (types 81, 82 and 84): the logger half's two messages,
// and in a command file also the controller's records. No controller record
// travels by text message.
class CType81SMSUploadDlg : public CType12SMSUploadDlg {
 public:
  CType81SMSUploadDlg(const UploadChoice81* choice, std::int32_t hours, std::uint8_t timeZoneCode,
                      const char* simVoiceNumber, ConnectionJob* job, ui::Window* parent, CLoggerSession& session);

  // Each builder tests its own flag and gives 1 when it appended. They read
  // the working image's controller block; the '^' builder clears the
  // override's end pressure there when the override's bit 2 is clear.
  int BuildPrvFirstList(CommandMessage& out) const;   // 0x5C
  int BuildPrvSecondList(CommandMessage& out) const;  // 0x5D
  int BuildPrvSettings(CommandMessage& out) const;    // message form
  int BuildPrvCaretRecord(CommandMessage& out);       // '^'
  int BuildPrvRecordA(CommandMessage& out) const;     // 'a'
  int BuildPrvRecordB(CommandMessage& out) const;     // 'b'

 protected:
  bool EncodeFileCommands(CommandMessage& out) override;
  // Only the first recording's row sends the logger's id text here; the
  // identity row alone sends nothing in the first message.
  bool IdentityInFirstMessage() const override { return false; }

 private:
  std::uint8_t* PrvBlock() const;

  UploadChoice81 prv_;
};
