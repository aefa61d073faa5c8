#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/ui/dialog.h"

struct ConnectionJob;

// The constants in which the SMS-capable families' delivery differs.
struct SmsFamily {
  std::vector<int> types;
  std::size_t smsBufferSize;
  std::int32_t secondSmsSpacing;  // seconds between the two SMS requests of one run
  std::size_t fileBufferSize;
  int commandFolderFailureText;  // word text shown when the command file cannot be written
  bool upperCaseRemoteNames;
};

// The table of the SMS-capable families; null for a type of none.
const SmsFamily* FindSmsFamily(int loggerType);
std::span<const SmsFamily> SmsFamilies();

// One command message being built: 0x04, command records, then '_' and a
// check byte that brings the byte sum to zero.
class CommandMessage {
 public:
  explicit CommandMessage(std::size_t capacity);
  // Appends a record (code byte and payload); false when it does not fit.
  bool Append(std::uint8_t code, std::span<const std::uint8_t> payload);
  bool AppendBytes(std::span<const std::uint8_t> bytes);
  void Close();
  std::size_t length() const { return length_; }
  const std::uint8_t* data() const { return buffer_.data(); }
  std::span<const std::uint8_t> bytes() const { return {buffer_.data(), length_}; }

 private:
  std::vector<std::uint8_t> buffer_;
  std::size_t length_;
};

// "Upload%s_%02d%02d%02d%02d%02d%02d.txt" of a number and a local time
// (year modulo 100 first); separators and control characters of the number
// become '_' in the name.
std::string UploadFileName(std::string_view number, int year, int month, int day, int hour, int minute,
                           int second);
// The command text of a post: the name without "Upload", a leading '+' and
// ".txt"; empty for a name of 7 characters or fewer.
std::string CommandTextOfFile(std::string_view fileName);

// Delivers a logger family's parameter commands to a logger that is not
// connected: as SMS requests for the communications server, or as an upload
// file that goes to the command folder, is posted to the logger's web
// address or is put on its FTP server. The work runs while the dialog
// initialises; the user closes it with OK.
class CSMSUploadDialog : public ui::Dialog {
 public:
  // The job is the caller's and outlives the dialog; family null gives a
  // dialog that sends nothing.
  explicit CSMSUploadDialog(ui::Window* parent, ConnectionJob* job = nullptr,
                            const SmsFamily* family = nullptr);

  // The base does nothing; a family's subclass delivers its commands.
  virtual void SendCommands();

  // Posts the file, else puts it by FTP; when both fail, text 1431 and the
  // dialog closes. Non-zero when delivered.
  int DeliverCommandFile(const std::string& file, char* webAddress, const char* host, const char* folder,
                         const char* user, const char* password, std::int32_t passive, std::int32_t port,
                         bool deleteAfter, bool upperCase);
  // 1 when the server said "ok" (the web address is lower-cased in place).
  int PostCommandFile(const std::string& file, char* webAddress, bool deleteAfter);
  // 1 when the file was put into the FTP folder's "upload" sub-folder.
  int SendCommandFileFtp(const std::string& file, const char* host, const char* folder, const char* user,
                         const char* password, std::int32_t passive, std::int32_t port, bool deleteAfter,
                         bool upperCase);

 protected:
  bool OnInitDialog() override;

  // What every family's SendCommands does: the file route for connection
  // kind 6, else the SMS route, each with its texts.
  void SendFamilyCommands();
  // The SMS route: two messages, each queued when its encoder appended.
  void QueueCommandSms();
  // The file route: one message of every file encoder, delivered as an upload file.
  void WriteUploadFile();

  // The family's encoders. Message 1 or 2 of the SMS route; whether
  // anything was appended.
  virtual bool EncodeSmsMessage(int message, CommandMessage& out);
  // Every encoder of the file route, in the family's order, each called
  // whatever the others appended; whether any appended.
  virtual bool EncodeFileCommands(CommandMessage& out);

  ConnectionJob* job() const { return job_; }
  const SmsFamily* family() const { return family_; }

 private:
  void ShowTexts(int caption, int first, int second, int third);

  ConnectionJob* job_;
  const SmsFamily* family_;
};
