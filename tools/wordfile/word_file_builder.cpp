/*
 * Turns text lists into word-file and default.lan bytes. ParseList reads the list into entries;
 * BuildWordFile checks their numbers, fills gaps with empty texts and gives WordFileWriter one
 * record per number, labelled with its decimal number. Bytes then lays out a fixed 302-byte header
 * and each record. Both outputs end their fixed part with a little-endian SignedSum16 of the bytes
 * before it.
 */
#include "wordfile/word_file_builder.h"

#include <algorithm>
#include <map>

#include "platform/text.h"

namespace wordfile {

namespace {

constexpr char kIdent[] = "Kestry Binary Word File";
constexpr std::size_t kHeaderBytes = 302;
constexpr std::size_t kHeaderSumAt = 300;
// Largest text BuildWordFile accepts; lengths are stored in 16 bits.
constexpr std::size_t kMaxField = 32767;
constexpr std::size_t kLanBytes = 206;

// Little-endian: 0x1234 written at at gives 0x34 then 0x12.
void Put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint16_t v) {
  out[at] = static_cast<std::uint8_t>(v & 0xff);
  out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

std::uint8_t Sum8(std::string_view s) {
  unsigned sum = 0;
  for (char c : s) sum += static_cast<unsigned char>(c);
  return static_cast<std::uint8_t>(sum & 0xff);
}

}  // namespace

// Bytes of 128 and above count negative: 0x01, 0xFF sum to 0, and 0xFF alone gives 0xFFFF.
std::uint16_t SignedSum16(const std::uint8_t* data, std::size_t size) {
  int sum = 0;
  for (std::size_t i = 0; i < size; ++i) {
    const int b = data[i];
    sum += b >= 128 ? b - 256 : b;
    sum &= 0xffff;
  }
  return static_cast<std::uint16_t>(sum);
}

bool ParseList(std::string_view content, std::vector<Entry>& out, std::string& error) {
  out.clear();
  int lineNo = 0;
  std::size_t pos = 0;
  while (pos < content.size()) {
    std::size_t end = content.find('\n', pos);
    if (end == std::string_view::npos) end = content.size();
    std::string_view line = content.substr(pos, end - pos);
    // Past the last newline pos exceeds the size and ends the loop; a trailing newline adds no
    // empty line.
    pos = end + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    const std::size_t tab = line.find('\t');
    long long number = 0;
    if (tab == std::string_view::npos || !text::ParseInt(line.substr(0, tab), number) || number < 0 ||
        number > 1000000) {
      error = text::Format("line %d: expected <number><TAB><text>", lineNo);
      return false;
    }
    // The text after the first tab is kept whole, further tabs included.
    out.push_back({static_cast<int>(number), std::string(line.substr(tab + 1))});
  }
  return true;
}

std::vector<std::uint8_t> WordFileWriter::Bytes() const {
  std::vector<std::uint8_t> out(kHeaderBytes, 0);
  // sizeof includes the terminator, so the identification is followed by a zero byte and then
  // zeros up to the sum at 300.
  std::copy(kIdent, kIdent + sizeof kIdent, out.begin());  // with its zero byte
  Put16(out, kHeaderSumAt, SignedSum16(out.data(), kHeaderSumAt));
  for (const Record& r : records_) {
    const std::size_t at = out.size();
    // Each record has an 8-byte prefix: label length, label byte sum, text length and text byte
    // sum, each sum followed by a zero byte. The label bytes and text bytes come after it.
    out.resize(at + 8, 0);
    Put16(out, at, static_cast<std::uint16_t>(r.label.size()));
    out[at + 2] = Sum8(r.label);
    Put16(out, at + 4, static_cast<std::uint16_t>(r.text.size()));
    out[at + 6] = Sum8(r.text);
    out.insert(out.end(), r.label.begin(), r.label.end());
    out.insert(out.end(), r.text.begin(), r.text.end());
  }
  return out;
}

bool BuildWordFile(const std::vector<Entry>& entries, int first, int count, std::vector<std::uint8_t>& out,
                   std::string& error) {
  if (first < 0) {
    error = "the first number must not be negative";
    return false;
  }
  std::map<int, std::string> texts;
  // Starts below first, so with no entries and no count last is first - 1 and the file has no
  // records.
  int highest = first - 1;
  for (const Entry& e : entries) {
    if (e.number < first || (count >= 0 && e.number >= first + count)) {
      error = text::Format("text %d lies outside %d..%d", e.number, first, count >= 0 ? first + count - 1 : first);
      return false;
    }
    if (!texts.emplace(e.number, e.text).second) {
      error = text::Format("text %d is listed twice", e.number);
      return false;
    }
    if (e.text.size() > kMaxField) {
      error = text::Format("text %d is longer than %d bytes", e.number, static_cast<int>(kMaxField));
      return false;
    }
    highest = std::max(highest, e.number);
  }
  // For example, first 788 with count 788 gives 788..1575; without a count, entries up to 800 give
  // 788..800.
  const int last = count >= 0 ? first + count - 1 : highest;
  WordFileWriter w;
  for (int n = first; n <= last; ++n) {
    const auto it = texts.find(n);
    w.Add(std::to_string(n), it == texts.end() ? std::string() : it->second);
  }
  out = w.Bytes();
  return true;
}

bool BuildLanguageFile(std::string_view name, std::string_view extension, std::vector<std::uint8_t>& out,
                       std::string& error) {
  if (extension.empty() || extension.size() > 3 ||
      extension.find_first_of("/\\.") != std::string_view::npos) {
    error = "the extension must be 1 to 3 characters without '.', '/' or '\\'";
    return false;
  }
  if (name.size() > 99) {
    error = "the language name must be at most 99 characters";
    return false;
  }
  out.assign(kLanBytes, 0);
  std::copy(name.begin(), name.end(), out.begin() + 100);
  std::copy(extension.begin(), extension.end(), out.begin() + 200);
  Put16(out, 204, SignedSum16(out.data(), 204));
  return true;
}

}  // namespace wordfile
