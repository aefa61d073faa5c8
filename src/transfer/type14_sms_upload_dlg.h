#pragma once

#include <cstdint>
#include <string>

#include "transfer/sms_upload_dialog.h"
#include "transfer/upload_choice.h"

class CLoggerSession;

// The remote upload of types 14 and 15: the chosen settings go as
// memory-write records (0x93) of the stretches the upload session writes,
// in command messages that the logger fetches later. The working image is
// sent as it stands: neither preparation of the session runs here.
class CType14SMSUploadDlg : public CSMSUploadDialog {
 public:
  static constexpr std::uint8_t kMemoryWriteCode = 0x93;

  CType14SMSUploadDlg(const UploadChoice12* choice, std::int32_t hours, std::uint8_t timeZone,
                      const char* simNumber, ConnectionJob* job, ui::Window* parent, CLoggerSession& session);

  void SendCommands() override;

  // 1 when a record was appended, else 0.
  int BuildFirstMessage(CommandMessage& out);
  int BuildSecondMessage(CommandMessage& out);

  const std::string& simNumber() const { return sim_; }
  bool hasSimNumber() const { return hasSim_; }
  std::int32_t hours() const { return hours_; }

 protected:
  bool EncodeSmsMessage(int message, CommandMessage& out) override;
  bool EncodeFileCommands(CommandMessage& out) override;

 private:
  UploadChoice12 choice_;
  std::int32_t hours_;  // kept as the family's dialogs take it; no record uses it
  std::uint8_t timeZone_;
  bool hasSim_;
  std::string sim_;
  CLoggerSession& session_;
};
