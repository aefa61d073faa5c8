/*
 * Keeps the user's list of mobile networks as fixed 1020-byte records in the settings folder,
 * seeded once from the factory list, and reads networks from an APN text list.
 * CGPRSNetworkListFile matches records by network name through IsSameRecord. It makes sure the
 * file exists with owner-only access before each write, and rebuilds entries on reading so their
 * texts are zero-padded. CColumnTextFile writes rows of fixed-width columns. FindNetworkName looks
 * a network's name up by its connection texts.
 */
#include "params/gprs_network_list.h"

#include <algorithm>
#include <cstring>

#include "common/system_settings.h"
#include "platform/files.h"
#include "platform/text.h"

namespace files = platform::files;

namespace {

constexpr char kNetIdHeader[] = "netid";
constexpr std::size_t kApnFields = 5;

// Empty when GetSystemSettings gives no object.
std::string SettingsFolder() {
  const CSystemSettings* settings = GetSystemSettings();
  return settings ? settings->GetSettingsFolder() : std::string();
}

void CopyField(char (&dst)[GPRSNetworkEntry::kTextSize], std::string_view src) { text::CopyText(dst, src); }

}  // namespace

// Opening with kCreate and mode 0600 makes a missing file owner-only. WriteNetwork calls this
// before each write, so the file already exists with that mode when Write reaches it.
void CreateOwnerOnlyFile(const std::string& path) {
  files::File f;
  // No truncation, and an existing file's mode is left as it is.
  f.Open(path, files::File::kWrite | files::File::kCreate | files::File::kNoTruncate, 0600);
}

// The parameters come in a different order from the fields, with apn and smtp before the log-ins.
// The entry is zero-initialised first, so the reserved bytes and the space behind each text are
// zero.
GPRSNetworkEntry MakeNetworkEntry(std::string_view name, std::string_view apn, std::string_view smtp,
                                  std::string_view gprsUser, std::string_view gprsPassword,
                                  std::string_view emailUser, std::string_view emailPassword) {
  GPRSNetworkEntry e{};
  CopyField(e.networkName, name);
  CopyField(e.apn, apn);
  CopyField(e.smtpServer, smtp);
  CopyField(e.gprsUser, gprsUser);
  CopyField(e.gprsPassword, gprsPassword);
  CopyField(e.emailUser, emailUser);
  CopyField(e.emailPassword, emailPassword);
  return e;
}

CGPRSNetworkListFile::CGPRSNetworkListFile() : CGPRSNetworkListFile(SettingsFolder()) {}

CGPRSNetworkListFile::CGPRSNetworkListFile(const std::string& settingsFolder)
    : CRecordListFile(kFileName, settingsFolder) {
  // The list is looked for where it lives, so a user's networks are made
  // from the factory list once and never reset to it.
  if (!files::Exists(path())) CreateFromFactory(settingsFolder);
}

// Each factory record is five 60-byte texts in the order name, GPRS user, password, APN, SMTP
// server, which is not the entry's field order. The e-mail log-in and reserved bytes stay zero.
// Reading stops when ReadFirst or ReadNext returns a negative position.
void CGPRSNetworkListFile::CreateFromFactory(const std::string& settingsFolder) {
  CRecordListFile factory(kFactoryFileName, settingsFolder);
  std::uint8_t record[kFactoryNetworkSize];
  for (std::int64_t at = factory.ReadFirst(record, sizeof record); at >= 0;
       at = factory.ReadNext(record, sizeof record)) {
    const char* t = reinterpret_cast<const char*>(record);
    const auto field = [t](int i) {
      return text::FieldText(t + GPRSNetworkEntry::kTextSize * static_cast<std::size_t>(i),
                             GPRSNetworkEntry::kTextSize);
    };
    GPRSNetworkEntry e{};
    CopyField(e.networkName, field(0));
    CopyField(e.gprsUser, field(1));
    CopyField(e.gprsPassword, field(2));
    CopyField(e.apn, field(3));
    CopyField(e.smtpServer, field(4));
    WriteNetwork(e);
  }
}

// Only the names count, compared exactly as texts up to their terminators; the other fields may
// differ.
bool CGPRSNetworkListFile::IsSameNetwork(const GPRSNetworkEntry& a, const GPRSNetworkEntry& b) {
  return text::FieldText(a.networkName) == text::FieldText(b.networkName);
}

// A length other than one entry never matches. The untyped records are copied into typed entries
// before they are compared.
bool CGPRSNetworkListFile::IsSameRecord(void* record, const void* stored, std::uint32_t length) {
  if (length != kRecordSize) return false;
  GPRSNetworkEntry a;
  GPRSNetworkEntry b;
  std::memcpy(&a, record, sizeof a);
  std::memcpy(&b, stored, sizeof b);
  return IsSameNetwork(a, b);
}

int CGPRSNetworkListFile::WriteNetwork(GPRSNetworkEntry& entry) {
  CreateOwnerOnlyFile(path());
  return Write(&entry, kRecordSize, false);
}

int CGPRSNetworkListFile::RemoveNetwork(const GPRSNetworkEntry& entry) { return Delete(&entry, kRecordSize, -1); }

GPRSNetworkList CGPRSNetworkListFile::ReadAll() {
  GPRSNetworkList out;
  GPRSNetworkEntry e;
  for (std::int64_t at = ReadFirst(&e, kRecordSize); at >= 0; at = ReadNext(&e, kRecordSize)) {
    // Stored texts are bounded by their fields and leave no stray bytes.
    out.push_back(MakeNetworkEntry(text::FieldText(e.networkName), text::FieldText(e.apn),
                                   text::FieldText(e.smtpServer), text::FieldText(e.gprsUser),
                                   text::FieldText(e.gprsPassword), text::FieldText(e.emailUser),
                                   text::FieldText(e.emailPassword)));
    // reserved is not text, so it is copied byte for byte.
    std::memcpy(out.back().reserved, e.reserved, sizeof e.reserved);
  }
  // The file is closed once every record has been read.
  Close();
  return out;
}

// For example, "262,internet,user,pass,MyNet" gives APN internet, user user, password pass and
// name MyNet; field 0 is used only for the header test. A line of four fields fails, and a sixth
// or later field is dropped.
bool ParseApnLine(std::string_view line, GPRSNetworkEntry& out) {
  std::string_view fields[kApnFields];
  std::size_t count = 0;
  std::size_t start = 0;
  // Every field ends at a comma; one is added behind the line's last field.
  while (count < kApnFields) {
    const std::size_t comma = line.find(',', start);
    if (comma == std::string_view::npos) {
      fields[count++] = line.substr(start);
      break;
    }
    fields[count++] = line.substr(start, comma - start);
    start = comma + 1;
  }
  if (count < kApnFields) return false;
  // The header test is exact and runs on the untrimmed first field.
  if (fields[0] == kNetIdHeader) return false;
  // The entry is cleared first, so its SMTP server and e-mail log-in stay empty.
  out = GPRSNetworkEntry{};
  CopyField(out.apn, text::Trim(fields[1]));
  CopyField(out.gprsUser, text::Trim(fields[2]));
  CopyField(out.gprsPassword, text::Trim(fields[3]));
  CopyField(out.networkName, text::Trim(fields[4]));
  return true;
}

GPRSNetworkList ReadApnList(const std::string& path) {
  GPRSNetworkList out;
  CRetryStdioFile file;
  // A file that cannot be opened gives an empty list; lines that do not parse are skipped.
  if (!file.OpenWithRetry(path, files::File::kRead | CRetryStdioFile::kText)) return out;
  std::string line;
  while (file.ReadString(line)) {
    GPRSNetworkEntry e;
    if (ParseApnLine(line, e)) out.push_back(e);
  }
  file.Close();
  return out;
}

// --- CColumnTextFile ----------------------------------------------------------------

CColumnTextFile::CColumnTextFile(int columns, const std::string& path)
    : columns_(columns > 0 ? columns : 0), texts_(static_cast<std::size_t>(columns_)),
      widths_(static_cast<std::size_t>(columns_), 10) {
  // open_ is 1 only when the file opened, and WriteRow and the destructor check it. A negative
  // column count was taken as 0, and every width starts at 10.
  open_ = OpenWithRetry(path, files::File::kReadWrite | files::File::kCreate | CRetryStdioFile::kText) ? 1 : 0;
}

CColumnTextFile::~CColumnTextFile() {
  if (open_) Close();
}

// An out-of-range column is returned unchanged and nothing is set; a negative width becomes 0.
int CColumnTextFile::SetColumnWidth(int column, int width) {
  if (column < 0 || column >= columns_) return column;
  widths_[static_cast<std::size_t>(column)] = width > 0 ? width : 0;
  lineLength_ = -1;
  return column;
}

// A null value leaves the column empty. Separator characters in the text become the replacement,
// using the separator set at this moment, so SetSeparator must come before the texts it should
// guard.
void CColumnTextFile::SetColumnText(int column, const char* value) {
  if (column < 0 || column >= columns_) return;
  auto& slot = texts_[static_cast<std::size_t>(column)];
  slot.reset();
  if (!value) return;
  slot = std::make_unique<std::string>(value);
  for (char& c : *slot)
    if (c == separator_) c = replacement_;
}

// Each column's text is cut to its width, and then the column's last character is overwritten by
// the separator, except in the last column and in zero-width ones. For widths {10,5} the line is
// 16 characters: column 0 starts at 0 with ',' at 9, column 1 spans 10 to 14, and 15 stays blank.
// A ten-character first text loses its last character to the separator.
std::string CColumnTextFile::BuildRow() const {
  std::size_t length = 0;
  for (std::int32_t w : widths_) length += static_cast<std::size_t>(w);
  // The columns and one blank behind the last.
  std::string line(length + 1, ' ');
  std::size_t start = 0;
  for (int i = 0; i < columns_; ++i) {
    const auto width = static_cast<std::size_t>(widths_[static_cast<std::size_t>(i)]);
    if (const auto& t = texts_[static_cast<std::size_t>(i)]) line.replace(start, std::min(width, t->size()), *t, 0, width);
    if (i + 1 < columns_ && width > 0) line[start + width - 1] = separator_;
    start += width;
  }
  return line;
}

void CColumnTextFile::WriteRow() {
  if (lineLength_ < 0) {
    std::int32_t sum = 0;
    for (std::int32_t w : widths_) sum += w;
    lineLength_ = sum + 5;
  }
  // Nothing is written when the file is not open, yet the texts are still cleared, so each row
  // starts from empty columns.
  if (open_) WriteLine(BuildRow() + "\r\n");
  for (auto& t : texts_) t.reset();
}

// A later match overwrites an earlier one, so the last stored network wins, and name is left
// untouched when none matches. Building the list file here can create it from the factory list.
bool FindNetworkName(const std::string& gprsUser, const std::string& gprsPassword, const std::string& apn,
                     const std::string& smtpServer, std::string& name) {
  bool found = false;
  CGPRSNetworkListFile file;
  for (const GPRSNetworkEntry& n : file.ReadAll())
    if (text::FieldText(n.gprsUser) == gprsUser && text::FieldText(n.gprsPassword) == gprsPassword &&
        text::FieldText(n.apn) == apn && text::FieldText(n.smtpServer) == smtpServer) {
      name = text::FieldText(n.networkName);
      found = true;
    }
  return found;
}
