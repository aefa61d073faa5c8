/*
 * Builds keyed stores byte by byte so tests can check the store's reader against a layout written
 * independently of its own writer. Write lays out an index file, a names file and numbered data
 * files. Each file starts with a 132-byte header, and Write links every record's index entry, name
 * entry and data head to one another by byte offsets. The little-endian get and put helpers go
 * through vector::at, so an offset past the end throws instead of writing silently. TempFolder and
 * ScopedCurrentFolder undo their change when they leave scope.
 */
#include "store/store_fixture.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

namespace store_fixture {

// Takes the four bytes highest first, so bytes 01 02 03 04 give 0x04030201; at() throws if fewer
// than four bytes remain.
std::int32_t I32At(const std::vector<std::uint8_t>& b, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | b.at(at + static_cast<std::size_t>(i));
  return static_cast<std::int32_t>(v);
}
std::int16_t I16At(const std::vector<std::uint8_t>& b, std::size_t at) {
  // The 16-bit result wraps into the signed range, so bytes FF FF read as -1.
  return static_cast<std::int16_t>(b.at(at) | (b.at(at + 1) << 8));
}
// Reinterprets the stored bits as a float; no numeric conversion takes place.
float F32At(const std::vector<std::uint8_t>& b, std::size_t at) {
  const std::uint32_t v = static_cast<std::uint32_t>(I32At(b, at));
  float f;
  std::memcpy(&f, &v, 4);
  return f;
}
void PutI32(std::vector<std::uint8_t>& b, std::size_t at, std::int32_t v) {
  for (std::size_t i = 0; i < 4; ++i)
    b.at(at + i) = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i));
}
void PutI16(std::vector<std::uint8_t>& b, std::size_t at, std::int16_t v) {
  b.at(at) = static_cast<std::uint8_t>(v);
  b.at(at + 1) = static_cast<std::uint8_t>(static_cast<std::uint16_t>(v) >> 8);
}
void PutF32(std::vector<std::uint8_t>& b, std::size_t at, float f) {
  std::uint32_t v;
  std::memcpy(&v, &f, 4);
  PutI32(b, at, static_cast<std::int32_t>(v));
}
// Low 32 bits first, then high, giving eight little-endian bytes.
void PutF64(std::vector<std::uint8_t>& b, std::size_t at, double d) {
  std::uint64_t v;
  std::memcpy(&v, &d, 8);
  PutI32(b, at, static_cast<std::int32_t>(static_cast<std::uint32_t>(v)));
  PutI32(b, at + 4, static_cast<std::int32_t>(static_cast<std::uint32_t>(v >> 32)));
}
// Appends a NUL after the text, so a field must hold s.size() + 1 bytes: a key in the 8-byte entry
// field fits seven characters at most.
void PutText(std::vector<std::uint8_t>& b, std::size_t at, const std::string& s) {
  for (std::size_t i = 0; i < s.size(); ++i) b.at(at + i) = static_cast<std::uint8_t>(s[i]);
  b.at(at + s.size()) = 0;
}

// Name from byte 0, id parts at 122 and 123, version at 124, used byte count at 128; a name of 122
// or more characters runs into the id bytes.
std::vector<std::uint8_t> Header(const std::string& name, float version, std::uint8_t part1,
                                 std::uint8_t part2, std::int32_t bytesUsed) {
  std::vector<std::uint8_t> h(132, 0);
  PutText(h, 0, name);
  h[122] = part1;
  h[123] = part2;
  PutF32(h, 124, version);
  PutI32(h, 128, bytesUsed);
  return h;
}

// Adds each byte as a signed char and keeps the low 16 bits, so {0x01, 0xFF} sums to 0 and {0xFF}
// alone gives 0xFFFF.
std::uint16_t Sum16(const std::vector<std::uint8_t>& data) {
  int sum = 0;
  for (std::uint8_t b : data) sum += b < 128 ? b : b - 256;
  return static_cast<std::uint16_t>(sum & 0xFFFF);
}

// A missing or unreadable file yields an empty vector, not an error.
std::vector<std::uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::vector<std::uint8_t>& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  // Checked after the write, so a file that failed to open also throws here.
  if (!out) throw std::runtime_error("cannot write " + path);
}

void Write(const Store& store) {
  const std::string base = store.folder + "/" + store.name;
  // The used-bytes field of the index and names headers stays 132 as entries are appended; only
  // data files have theirs updated.
  std::vector<std::uint8_t> index = Header(store.name, store.version, store.idPart1, store.idPart2, 132);
  std::vector<std::uint8_t> names = index;
  std::map<int, std::vector<std::uint8_t>> data;
  for (const Record& r : store.records) {
    // Data files are made on first use, and the map keeps them in number order for writing.
    auto& file = data[r.dataFile];
    if (file.empty()) file = Header(store.name, store.version, 0, 0, 132);
    const auto length = static_cast<std::int32_t>(r.bytes.size());
    // Offsets are taken before anything is appended, so each points at where this record's own
    // piece begins.
    const auto headAt = static_cast<std::int32_t>(file.size());
    const auto entryAt = static_cast<std::int32_t>(index.size());
    const auto nameAt = static_cast<std::int32_t>(names.size());

    // Entry layout: key at 0, length at 8, data file at 12, head offset at 14, length again at 18,
    // deleted flag at 22.
    std::vector<std::uint8_t> entry(24, 0);
    PutText(entry, 0, r.key);
    PutI32(entry, 8, length);
    PutI16(entry, 12, static_cast<std::int16_t>(r.dataFile));
    PutI32(entry, 14, headAt);
    PutI32(entry, 18, length);
    entry[22] = r.deleted ? 1 : 0;
    index.insert(index.end(), entry.begin(), entry.end());

    std::vector<std::uint8_t> name(68, 0);
    PutText(name, 0, r.description);
    PutI32(name, 52, length);
    // Bytes 12 to 23 of the entry go to 56 to 67 of the name entry, so both name the same file,
    // offset, length and flag.
    std::copy(entry.begin() + 12, entry.end(), name.begin() + 56);
    names.insert(names.end(), name.begin(), name.end());

    // A 20-byte head precedes the payload, pointing back to both entries and carrying the flag and
    // Sum16 at 18.
    std::vector<std::uint8_t> head(20, 0);
    PutI32(head, 0, length);
    PutI32(head, 4, length);
    PutI32(head, 8, entryAt);
    PutI32(head, 12, nameAt);
    head[16] = r.deleted ? 1 : 0;
    PutI16(head, 18, static_cast<std::int16_t>(Sum16(r.bytes)));
    file.insert(file.end(), head.begin(), head.end());
    file.insert(file.end(), r.bytes.begin(), r.bytes.end());
    // Rewritten after every record, so the header always gives the file's current length.
    PutI32(file, 128, static_cast<std::int32_t>(file.size()));
  }
  // A store without records still gets an empty data file numbered 0.
  if (data.empty()) data[0] = Header(store.name, store.version, 0, 0, 132);
  WriteFile(base + ".idx", index);
  WriteFile(base + ".nmx", names);
  for (const auto& [number, bytes] : data) {
    char suffix[8];
    // Three digits, zero-padded: data file 7 becomes ".007".
    std::snprintf(suffix, sizeof suffix, ".%03d", number);
    WriteFile(base + suffix, bytes);
  }
}

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "storetest.XXXXXX").string();
  // mkdtemp replaces the XXXXXX in the buffer itself, so path_ takes the name it created.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  std::error_code ec;
  // The error_code overload keeps the destructor from throwing when removal fails.
  std::filesystem::remove_all(path_, ec);
}

ScopedCurrentFolder::ScopedCurrentFolder(const std::string& folder)
    : previous_(std::filesystem::current_path().string()) {
  std::filesystem::current_path(folder);
}

ScopedCurrentFolder::~ScopedCurrentFolder() {
  std::error_code ec;
  std::filesystem::current_path(previous_, ec);
}

}  // namespace store_fixture
