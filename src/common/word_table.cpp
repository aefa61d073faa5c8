/*
 * Holds every numbered text of the library, read from binary word files. Load sizes the table,
 * then tries each source in turn in the table's folder, the current folder and the host program's
 * folder, always through LoadFile. LoadFile reads the English file first. When "default.lan" names
 * a usable extension, it then reads the translation, whose texts overwrite the English ones slot
 * by slot. ReadWords checks the header's signed sum and each record's byte sums, and hands the
 * texts to StoreText. One table at a time is reachable through the process-wide pointer kept by
 * SetWordTable.
 */
#include "common/word_table.h"

#include <algorithm>
#include <cstring>

#include "common/retry_stdio_file.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "platform/text.h"

namespace files = platform::files;

namespace {

// The table returned by GetWordTable; null until SetWordTable is called and after that table is
// destroyed.
CWordTable* g_wordTable = nullptr;

// 16-bit sum of bytes taken as signed values, as the suite's word tools sum.
std::uint16_t SignedSum(std::span<const std::uint8_t> data) {
  // Each byte counts as a signed value, so {0x01, 0xFF} sums to 0. The total wraps to 16 bits.
  std::uint32_t sum = 0;
  for (std::uint8_t b : data) sum += static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int8_t>(b)));
  return static_cast<std::uint16_t>(sum);
}

std::uint8_t ByteSum(std::span<const std::uint8_t> data) {
  std::uint32_t sum = 0;
  for (std::uint8_t b : data) sum += b;
  return static_cast<std::uint8_t>(sum);
}

// Reads at most limit bytes. The vector is shrunk to what was actually read, so a short read gives
// a shorter buffer rather than zero padding. A negative length counts as failure.
bool ReadWhole(const std::string& path, std::vector<std::uint8_t>& out, std::size_t limit) {
  CRetryStdioFile f;
  if (!f.OpenWithRetry(path, files::File::kRead)) return false;
  const std::int64_t length = f.Length();
  if (length < 0) return false;
  out.resize(std::min(static_cast<std::size_t>(length), limit));
  out.resize(f.Read(out.data(), out.size()));
  return true;
}

// The translation's extension becomes part of a file name.
bool UsableExtension(const std::string& ext) {
  // Rejected names would let "base.ext" name another folder or hold control characters.
  if (ext.empty() || ext == "." || ext == "..") return false;
  return std::none_of(ext.begin(), ext.end(), [](char c) {
    return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
  });
}

}  // namespace

CWordTable::CWordTable(const char* folder) {
  if (folder) folder_ = folder;
}

CWordTable::~CWordTable() {
  // Only clears the global when it points at this table, so destroying some other table leaves the
  // current one reachable.
  if (g_wordTable == this) g_wordTable = nullptr;
}

CWordTable* GetWordTable() { return g_wordTable; }
void SetWordTable(CWordTable* table) { g_wordTable = table; }

std::string CWordTable::HostProgramFolder() const { return files::ProgramFolder(); }

void CWordTable::Load(std::span<const Source> sources) {
  // The new size is the larger of the current size and the highest first + count of any valid
  // source. Two sources {0, 100} and {100, 50} give 150 slots. assign then empties every slot, so
  // texts from an earlier Load are dropped.
  int size = count();
  for (const Source& s : sources)
    if (s.first >= 0 && s.count > 0) size = std::max(size, s.first + s.count);
  texts_.assign(static_cast<std::size_t>(size), std::nullopt);

  for (const Source& s : sources) {
    if (folder_ && LoadFile(folder_->c_str(), s.baseName, s.first, s.count) != kFailed) continue;
    if (LoadFile(nullptr, s.baseName, s.first, s.count) != kFailed) continue;
    // Reached only when neither the table folder nor the current folder gave the English file.
    std::string host = HostProgramFolder();
    while (host.size() > 1 && host.back() == '/') host.pop_back();
    // Trailing slashes are trimmed, but a lone "/" is kept as the root.
    if (host.empty()) continue;
    if (LoadFile(host.c_str(), s.baseName, s.first, s.count) != kFailed) {
      // From here on the texts, "default.lan" and every relative path of
      // the process are taken from beside the host program.
      files::SetCurrentFolder(host);
      // ReadLanguageFile looks for "default.lan" in the table folder or, without one, in the
      // current folder. After the folder change this repeat can find the translation beside the
      // host program, which the host-folder pass above could not.
      LoadFile(nullptr, s.baseName, s.first, s.count);
    }
  }
}

int CWordTable::LoadFile(const char* folder, const char* baseName, int first, int count) {
  if (!baseName) return kFailed;
  auto pathOf = [&](const std::string& name) { return folder ? files::JoinPath(folder, name) : name; };
  // The English pass always runs first, so the translation's records overwrite it and the slots it
  // leaves out keep their English text.
  const int english = LoadPass(pathOf(std::string(baseName) + ".eng"), first, count);
  std::string name, extension;
  // With no readable or valid language file, loaded English alone still counts as a partial
  // success (254).
  if (!ReadLanguageFile(name, extension)) return english == kLoaded ? kNoLanguage : kFailed;
  if (english != kLoaded) return kFailed;
  return LoadPass(pathOf(std::string(baseName) + "." + extension), first, count);
}

int CWordTable::LoadPass(const std::string& path, int first, int count) {
  std::vector<std::uint8_t> data;
  // Word files are read whole, with no size limit.
  if (!ReadWhole(path, data, SIZE_MAX)) return kFailed;
  return ReadWords(data, first, count);
}

int CWordTable::ReadWords(std::span<const std::uint8_t> data, int first, int count) {
  if (data.size() < kHeaderSize) return kFailed;
  if (std::memcmp(data.data(), kIdent, kIdentSize) != 0) return kFailed;
  // The stored sum covers the header's first 300 bytes and sits in the two bytes after them.
  if (bytes::U16(data.data() + kHeaderSumOffset) != SignedSum(data.first(kHeaderSumOffset))) return kFailed;

  int result = kLoaded;
  std::size_t pos = kHeaderSize;
  // Each record is an 8-byte head followed by label bytes, then text bytes. The head holds the
  // label length (bytes 0-1), the label sum (byte 2), the text length (bytes 4-5) and the text sum
  // (byte 6). Bytes 3 and 7 are not read.
  for (int k = 0; bytes::Fits(data.size(), pos, kRecordHeadSize); ++k) {
    const std::uint8_t* head = data.data() + pos;
    const std::int16_t labelLength = bytes::I16(head);
    const std::uint8_t labelCheck = head[2];
    const std::int16_t textLength = bytes::I16(head + 4);
    const std::uint8_t textCheck = head[6];
    pos += kRecordHeadSize;
    // Negative lengths and records that run past the end are outside the
    // format: the file counts as failed and nothing more is read from it.
    if (labelLength < 0 || textLength < 0) return kFailed;
    const std::size_t l = static_cast<std::size_t>(labelLength);
    const std::size_t t = static_cast<std::size_t>(textLength);
    if (!bytes::Fits(data.size(), pos, l + t)) return kFailed;
    const auto label = data.subspan(pos, l);
    const auto textBytes = data.subspan(pos + l, t);
    pos += l + t;
    // A sum mismatch marks the whole file as failed, but reading goes on and the record's text is
    // still stored.
    if (ByteSum(label) != labelCheck || ByteSum(textBytes) != textCheck) result = kFailed;
    // Records past count are still checked but not stored. Record k of a source with first 100
    // lands in slot 100 + k.
    if (count > 0 && k < count && first >= 0)
      StoreText(reinterpret_cast<const char*>(textBytes.data()), textBytes.size(), first + k);
  }
  return result;
}

bool CWordTable::ParseLanguageFile(std::span<const std::uint8_t> data, std::string& name, std::string& extension) {
  if (data.size() < kLanguageFileSize) return false;
  // The 16-bit signed sum of the first 204 bytes must equal the value stored at 204.
  if (bytes::U16(data.data() + kLanguageSumOffset) != SignedSum(data.first(kLanguageSumOffset))) return false;
  // Both texts end inside their fields; a field without its zero is no
  // language file.
  const auto terminated = [](std::span<const std::uint8_t> field) {
    return std::find(field.begin(), field.end(), 0) != field.end();
  };
  // Bytes 200-203 hold the extension and bytes 100-199 the language name. Bytes 0-99 are not read.
  const auto ext = data.subspan(kLanguageExtOffset, kLanguageExtSize);
  const auto nameField = data.subspan(kLanguageNameOffset, kLanguageNameSize);
  if (!terminated(ext) || !terminated(nameField)) return false;
  std::string e(text::FieldText(ext.data(), ext.size()));
  if (!UsableExtension(e)) return false;
  name = std::string(text::FieldText(nameField.data(), nameField.size()));
  extension = std::move(e);
  return true;
}

bool CWordTable::ReadLanguageFile(std::string& name, std::string& extension) {
  const std::string path = folder_ ? files::JoinPath(*folder_, kLanguageFile) : std::string(kLanguageFile);
  std::vector<std::uint8_t> data;
  // Only the first 206 bytes are read, since nothing after them is parsed.
  if (!ReadWhole(path, data, kLanguageFileSize)) return false;
  return ParseLanguageFile(data, name, extension);
}

void CWordTable::StoreText(const char* text, std::size_t length, int number) {
  // Numbers outside the sized table are dropped silently.
  if (number < 0 || number >= count()) return;
  std::string s(text, length);
  const std::size_t amp = s.find('&');
  // Only the first '&' is removed; any later ones stay in the text.
  if (amp != std::string::npos) s.erase(amp, 1);
  s = text::ReplaceAll(s, "<TAB>", "\t");
  s = text::ReplaceAll(s, "<CR>", "\r\n");
  texts_[static_cast<std::size_t>(number)] = std::move(s);
}

const char* CWordTable::GetText(int number) const {
  // Both an out-of-range number and a slot that no file filled give "*****", never null.
  if (number < 0 || number >= count() || !texts_[static_cast<std::size_t>(number)]) return kMissingText;
  return texts_[static_cast<std::size_t>(number)]->c_str();
}

// Turns the two characters backslash and 't' into a TAB, on top of StoreText's own replacements.
std::string CWordTable::GetString(int number) const { return text::ReplaceAll(GetText(number), "\\t", "\t"); }
