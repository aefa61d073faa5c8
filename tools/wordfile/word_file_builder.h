#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Builds the suite's binary word files and "default.lan" from our own text
// lists. It shares no code with the library's reader, so that a fault in
// one cannot hide a fault in the other.
namespace wordfile {

struct Entry {
  int number = 0;
  std::string text;
};

// A text list: one "<number><TAB><text>" line per text; blank lines and lines
// starting with '#' are passed over. The text is taken as it stands (the
// loader's own markup '&', "<TAB>" and "<CR>" included). False with a message
// naming the line on anything else.
bool ParseList(std::string_view content, std::vector<Entry>& out, std::string& error);

// One record of a word file, as the writer will put it.
struct Record {
  std::string label;
  std::string text;
};

// Writes word-file bytes: the header (identification, header sum) and the
// records in order.
class WordFileWriter {
 public:
  void Add(std::string label, std::string text) { records_.push_back({std::move(label), std::move(text)}); }
  std::vector<std::uint8_t> Bytes() const;

 private:
  std::vector<Record> records_;
};

// The word file for texts first .. first+count-1; a number the list lacks
// gets an empty text. count < 0 means up to the highest number listed.
// False with a message when a number lies outside the range, is listed twice
// or a text or label is too long for the format.
bool BuildWordFile(const std::vector<Entry>& entries, int first, int count, std::vector<std::uint8_t>& out,
                   std::string& error);

// "default.lan": language name and the translation files' extension (1 to 3
// characters).
bool BuildLanguageFile(std::string_view name, std::string_view extension, std::vector<std::uint8_t>& out,
                       std::string& error);

// The 16-bit sum of bytes taken as signed values, modulo 65536.
std::uint16_t SignedSum16(const std::uint8_t* data, std::size_t size);

}  // namespace wordfile
