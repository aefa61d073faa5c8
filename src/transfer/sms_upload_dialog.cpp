/*
 * Delivers a logger family's encoded command messages by one of two routes, chosen by the job's
 * connection kind. The SMS route encodes up to two messages. It queues each one that fits as a
 * request for the communications server, with their times spaced by the family's spacing. The file
 * route encodes a single message and names it after the job's SMS number and the current time. It
 * writes that file to the command folder when one is found; otherwise it writes a hex text file
 * and delivers it by HTTP post and then by FTP. Both routes rely on the family's encoders, and
 * both show progress and failure through word texts.
 */
#include "transfer/sms_upload_dialog.h"

#include <algorithm>
#include <cstring>

#include "common/connection_job.h"
#include "common/control_utils.h"
#include "common/file_system.h"
#include "common/system_settings.h"
#include "common/word_text.h"
#include "comms/command_files.h"
#include "comms/logger_comms.h"
#include "platform/files.h"
#include "platform/net.h"
#include "platform/text.h"
#include "resources/transfer_templates.h"
#include "transfer/command_folder.h"
#include "transfer/file_transfer_session.h"
#include "transfer/proxy_settings.h"
#include "transfer/remote_request_queue.h"
#include "transfer/web_post.h"

namespace files = platform::files;
namespace net = platform::net;

namespace {

// Word texts.
constexpr int kSmsCaption = 1020;
constexpr int kSmsText1 = 1021;
constexpr int kSmsText2 = 1022;
constexpr int kSmsText3 = 1023;
constexpr int kFileCaption = 1452;
constexpr int kFileText1 = 1453;
constexpr int kFileText2 = 1454;
constexpr int kFileText3 = 1455;
constexpr int kDeliveringCaption = 1333;
constexpr int kDelivering1 = 1334;
constexpr int kDelivering2 = 1335;
constexpr int kNotDelivered = 1431;
constexpr int kOkText = 0;

constexpr int kText1 = 7170;
constexpr int kText2 = 7171;
constexpr int kText3 = 7172;

constexpr std::uint8_t kGprsKind = 6;

// The fields of each entry are, in order: types, SMS buffer size, second-SMS spacing, file buffer
// size, failure text and upper-case names. Each type appears in one entry only.
const SmsFamily kFamilies[] = {
    {{63}, 2500, 0, 2500, 1458, true},
    {{12, 13, 56, 60, 65, 68}, 2500, 120, 5000, 1442, false},
    {{67, 69, 72}, 2500, 120, 5000, 1458, false},
    {{81, 82, 84}, 2500, 120, 5000, 1442, false},
    {{14, 15}, 2500, 120, 5000, 1442, false},
};

// When there are no system settings, the proxy is an empty span.
std::span<const std::uint8_t> GlobalProxy() {
  CSystemSettings* settings = GetSystemSettings();
  if (!settings) return {};
  return settings->GetProxySettings();
}

}  // namespace

std::span<const SmsFamily> SmsFamilies() {
  return kFamilies;
}

// Returns the entry that lists the type. For example, type 12 gives the second entry, and a type
// in no entry gives null.
const SmsFamily* FindSmsFamily(int loggerType) {
  for (const SmsFamily& f : kFamilies) {
    if (std::find(f.types.begin(), f.types.end(), loggerType) != f.types.end()) return &f;
  }
  return nullptr;
}

// --- the command message ----------------------------------------------------------

CommandMessage::CommandMessage(std::size_t capacity) : length_(BeginPlainBlock(buffer_, capacity)) {}

// The check is made against buffer_'s size. With a size of 2500 and 2490 bytes used, 9 more bytes
// would need 2501 bytes, so the call returns false and writes nothing.
bool CommandMessage::AppendBytes(std::span<const std::uint8_t> bytes) {
  // Room stays for the closing '_' and check byte.
  if (length_ + bytes.size() + 2 > buffer_.size()) return false;
  std::copy(bytes.begin(), bytes.end(), buffer_.begin() + static_cast<std::ptrdiff_t>(length_));
  length_ += bytes.size();
  return true;
}

bool CommandMessage::Append(std::uint8_t code, std::span<const std::uint8_t> payload) {
  // The check is made before the code byte is written, so a code is never left in the buffer
  // without its payload; AppendBytes then passes the same test.
  if (length_ + 1 + payload.size() + 2 > buffer_.size()) return false;
  buffer_[length_++] = code;
  return AppendBytes(payload);
}

void CommandMessage::Close() {
  // After Close, length() and bytes() include the closing bytes, so the message should not be
  // appended to again.
  length_ = AppendUnderscoreSum(buffer_, length_);
}

// --- names ------------------------------------------------------------------------

std::string UploadFileName(std::string_view number, int year, int month, int day, int hour, int minute,
                           int second) {
  // Separators and control characters are replaced, so the number cannot add a path part to the
  // name. For example, "+44/12" becomes "+44_12".
  std::string label(number);
  for (char& c : label) {
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '_';
  }
  return text::Format("Upload%s_%02d%02d%02d%02d%02d%02d.txt", label.c_str(), year, month, day, hour, minute,
                      second);
}

std::string CommandTextOfFile(std::string_view fileName) {
  // Skips the six characters of "Upload", then one '+', then drops the last four characters. For
  // example, "Upload+4412_010203040506.txt" gives "4412_010203040506".
  if (fileName.size() <= 7) return {};
  std::string_view s = fileName.substr(6);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  // This guards the final cut: after the '+' is removed, fewer than four characters left give
  // empty.
  if (s.size() < 4) return {};
  return std::string(s.substr(0, s.size() - 4));
}

// --- the dialog ---------------------------------------------------------------------

CSMSUploadDialog::CSMSUploadDialog(ui::Window* parent, ConnectionJob* job, const SmsFamily* family)
    : ui::Dialog((resources::RegisterTransferTemplates(), resources::SMSUploadTemplate()), parent),
      job_(job),
      family_(family) {}

bool CSMSUploadDialog::OnInitDialog() {
  // The base initialisation runs first, so the controls exist before their texts are set.
  ui::Dialog::OnInitDialog();
  ShowTexts(kSmsCaption, kSmsText1, kSmsText2, kSmsText3);
  // Item 1 is given word text 0 as its caption.
  SetDlgItemText(1, WordText(kOkText));
  // This runs during initialisation, so a family's delivery is finished, or has failed, before the
  // user sees OK.
  SendCommands();
  return true;
}

void CSMSUploadDialog::ShowTexts(int caption, int first, int second, int third) {
  SetWindowText(WordText(caption));
  SetDlgItemText(kText1, WordText(first));
  SetDlgItemText(kText2, WordText(second));
  // A negative third text clears the third line, as the delivery texts do.
  if (third >= 0) {
    SetDlgItemText(kText3, WordText(third));
  } else {
    SetDlgItemText(kText3, "");
  }
}

void CSMSUploadDialog::SendCommands() {}

bool CSMSUploadDialog::EncodeSmsMessage(int, CommandMessage&) {
  return false;
}

bool CSMSUploadDialog::EncodeFileCommands(CommandMessage&) {
  return false;
}

void CSMSUploadDialog::SendFamilyCommands() {
  // Without a job or a family, neither route runs and the dialog's texts stay as they were.
  if (!job_ || !family_) return;
  // Connection kind 6 takes the file route; every other kind takes the SMS route.
  if (job_->connectionKind == kGprsKind) {
    ShowTexts(kFileCaption, kFileText1, kFileText2, kFileText3);
    WriteUploadFile();
  } else {
    ShowTexts(kSmsCaption, kSmsText1, kSmsText2, kSmsText3);
    QueueCommandSms();
  }
}

void CSMSUploadDialog::QueueCommandSms() {
  if (!job_ || !family_) return;
  CSystemSettings* settings = GetSystemSettings();
  int queued = 0;
  // Each message gets its own buffer, so message 2 does not depend on what message 1 appended. A
  // message whose encoder appended nothing is skipped with no error.
  for (int message = 1; message <= 2; ++message) {
    CommandMessage m(family_->smsBufferSize);
    if (!EncodeSmsMessage(message, m)) continue;
    m.Close();
    // A longer message would reach the logger without its check byte.
    bool written = false;
    if (m.length() <= kRemoteRequestBodyMax && settings) {
      const std::int64_t now = settings->NowForLogger(nullptr);
      // queued counts only the messages written so far. With a spacing of 120, the first request
      // is set for now and the second for now plus 120 seconds. If the first one failed, the
      // second is also set for now.
      const auto when = static_cast<std::int32_t>(now + std::int64_t{family_->secondSmsSpacing} * queued);
      // Each request gets a new queue object, which opens and closes the file on its own.
      CRemoteRequestQueue queue(settings->GetDataFolder(), 0, 0);
      written =
          queue.AddRequest("Command SMS", 'S', when, 0, std::string(text::FieldText(job_->smsNumber)).c_str(),
                           nullptr, m.data(), static_cast<int>(m.length()), -1, -1, -1, 0) == 1;
    }
    // A failed message shows the family's failure text and does not stop the other message.
    if (!written) {
      ShowErrorBox(this, WordText(family_->commandFolderFailureText));
      continue;
    }
    ++queued;
  }
}

void CSMSUploadDialog::WriteUploadFile() {
  if (!job_ || !family_) return;
  CommandMessage m(family_->fileBufferSize);
  // When no encoder appended anything, no file is written and nothing is delivered.
  if (!EncodeFileCommands(m)) return;
  m.Close();
  TimeStamp now;
  CSystemSettings::GetNowStamp(&now, 0);
  // The file name comes from the job's SMS number and the current time stamp fields.
  const std::string name = UploadFileName(std::string(text::FieldText(job_->smsNumber)), now.year, now.month,
                                          now.day, now.hour, now.minute, now.second);
  std::string commandFolder;
  // A command folder, when one is found, takes the file, and neither the post nor FTP is tried.
  if (FindCommandFolderPort(commandFolder) >= 0) {
    commandFolder = files::NativePath(commandFolder);
    if (!WriteCommandFile(commandFolder, name, m.data(), m.length())) {
      ShowErrorBox(this, WordText(family_->commandFolderFailureText));
    }
    return;
  }
  // The message is written as a hex text file, and its first line is what a post carries.
  WriteHexTextFile(name, m.data(), m.length());
  DeliverCommandFile(name, job_->webAddress, std::string(text::FieldText(job_->ftpHost)).c_str(),
                     std::string(text::FieldText(job_->ftpFolder)).c_str(),
                     std::string(text::FieldText(job_->ftpUser)).c_str(),
                     std::string(text::FieldText(job_->ftpPassword)).c_str(),
                     static_cast<std::int32_t>(job_->ftpPassive), static_cast<std::int32_t>(job_->ftpPort),
                     true, family_->upperCaseRemoteNames);
}

int CSMSUploadDialog::DeliverCommandFile(const std::string& file, char* webAddress, const char* host,
                                         const char* folder, const char* user, const char* password,
                                         std::int32_t passive, std::int32_t port, bool deleteAfter,
                                         bool upperCase) {
  // A successful post returns 1 at once; FTP is tried only after the post fails.
  if (PostCommandFile(file, webAddress, deleteAfter) != 0) return 1;
  const int sent =
      SendCommandFileFtp(file, host, folder, user, password, passive, port, deleteAfter, upperCase);
  // Only when FTP also fails are text 1431 shown and the dialog closed.
  if (sent == 0) {
    ShowErrorBox(this, WordText(kNotDelivered));
    PostMessage(ui::WM_CLOSE);
  }
  return sent;
}

int CSMSUploadDialog::PostCommandFile(const std::string& file, char* webAddress, bool deleteAfter) {
  // The delivery texts are shown before any check, so they appear even when the post gives up at
  // once.
  ShowTexts(kDeliveringCaption, kDelivering1, kDelivering2, -1);
  if (!webAddress) return 0;
  // The job's field: at most its size, whatever it holds.
  const std::size_t size = strnlen(webAddress, sizeof(ConnectionJob::webAddress));
  // An address shorter than two characters, or a missing file, returns 0 without a request being
  // sent.
  if (size < 2 || !files::Exists(file)) return 0;
  std::string hex;
  if (!ReadFirstLine(file, hex)) return 0;
  const std::string lower = text::ToLower(std::string_view(webAddress, size));
  std::memcpy(webAddress, lower.data(), size);
  // The receiver path is appended to the trimmed, lower-cased address.
  const std::string address =
      TrimWebAddress(std::string_view(webAddress, size)) + "/httpmessagereceiver.ashx";
  net::HttpRequest request;
  const net::HttpServer server = ServerOfAddress(address, request.path);
  request.headers = {{"User-Agent", "HTTPTool/1.0"}, {"Content-Type", "application/x-www-form-urlencoded"}};
  // The form field holds the command text of the file's name, a comma, and the first line of the
  // file.
  request.formFields = {{"command", CommandTextOfFile(files::FileNameOf(file)) + "," + hex}};
  net::HttpClient client;
  client.SetProxy(HttpProxyFromSettings(GlobalProxy()));
  net::HttpResponse response;
  // Success needs a sent request, a non-empty reply and a reply that ReplyIsOk accepts.
  const bool ok =
      client.Send(server, request, response) && !response.body.empty() && ReplyIsOk(response.body);
  // The file is deleted only after a successful post, and only when deleteAfter is set.
  if (ok && deleteAfter) DeleteFileIfPresent(file, false);
  return ok ? 1 : 0;
}

int CSMSUploadDialog::SendCommandFileFtp(const std::string& file, const char* host, const char* folder,
                                         const char* user, const char* password, std::int32_t passive,
                                         std::int32_t port, bool deleteAfter, bool upperCase) {
  ShowTexts(kDeliveringCaption, kDelivering1, kDelivering2, -1);
  // A null host, or one shorter than two characters, fails without a connection being made.
  if (!host || std::strlen(host) < 2) return 0;
  std::string remote = folder ? folder : "";
  // The remote folder always ends in "upload". For example, "data" and "data/" both give
  // "data/upload", and a null or empty folder gives "upload".
  if (!remote.empty() && remote.back() != '/') remote += '/';
  remote += "upload";
  if (!files::Exists(file)) return 0;
  CFileTransferSession session(host, user, password, remote.c_str(), passive, GlobalProxy(), port);
  // A failed connection returns 0 before any upload or disconnect.
  if (session.Connect() == 0) return 0;
  const int delivered = session.UploadFolder("", file, upperCase);
  session.Disconnect();
  // Only a file that reached the server counts; a connected session whose
  // put failed leaves the file for the next attempt and says so.
  if (delivered == 0) return 0;
  if (deleteAfter) DeleteFileIfPresent(file, false);
  return 1;
}
