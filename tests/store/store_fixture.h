#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Builds keyed stores byte by byte from the file layout, without the
// store's own writer, so that a shared mistake cannot pass unseen.
namespace store_fixture {

struct Record {
  std::string key;
  std::string description;
  std::vector<std::uint8_t> bytes;
  bool deleted = false;
  int dataFile = 0;
};

struct Store {
  std::string folder;
  std::string name;
  float version = 3.1f;
  std::uint8_t idPart1 = 4;
  std::uint8_t idPart2 = 3;
  std::vector<Record> records;
};

// Writes name.idx, name.nmx and the data files that the records name.
void Write(const Store& store);

// The raw pieces, for tests that forge or damage a file.
std::vector<std::uint8_t> Header(const std::string& name, float version, std::uint8_t part1,
                                 std::uint8_t part2, std::int32_t bytesUsed);
std::uint16_t Sum16(const std::vector<std::uint8_t>& data);
std::vector<std::uint8_t> ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::vector<std::uint8_t>& data);

std::int32_t I32At(const std::vector<std::uint8_t>& b, std::size_t at);
std::int16_t I16At(const std::vector<std::uint8_t>& b, std::size_t at);
float F32At(const std::vector<std::uint8_t>& b, std::size_t at);
void PutI32(std::vector<std::uint8_t>& b, std::size_t at, std::int32_t v);
void PutI16(std::vector<std::uint8_t>& b, std::size_t at, std::int16_t v);
void PutF32(std::vector<std::uint8_t>& b, std::size_t at, float v);
void PutF64(std::vector<std::uint8_t>& b, std::size_t at, double v);
void PutText(std::vector<std::uint8_t>& b, std::size_t at, const std::string& s);

// A fresh folder under the system's temporary folder, removed afterwards.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Runs a test body in another current folder and goes back afterwards.
class ScopedCurrentFolder {
 public:
  explicit ScopedCurrentFolder(const std::string& folder);
  ~ScopedCurrentFolder();
  ScopedCurrentFolder(const ScopedCurrentFolder&) = delete;
  ScopedCurrentFolder& operator=(const ScopedCurrentFolder&) = delete;

 private:
  std::string previous_;
};

}  // namespace store_fixture
