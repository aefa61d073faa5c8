#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "common/record_file.h"

// One office: a short code and its name, both zero-terminated within their
// fields. Stored 100 at a time as one record.
struct OfficeNameEntry {
  char code[10];
  char name[50];
};
static_assert(sizeof(OfficeNameEntry) == 60);
static_assert(offsetof(OfficeNameEntry, name) == 10);

// The office names of the data folder ("officena.mes"), handed on to the
// location picker.
class COfficeNameTable : public CRecordFile {
 public:
  static constexpr int kEntryCount = 100;
  static constexpr std::uint8_t kRecordTag = 'A';
  static constexpr std::uint8_t kRecordId = 0;
  static constexpr char kFileName[] = "officena.mes";
  using Block = std::array<OfficeNameEntry, kEntryCount>;
  static_assert(sizeof(Block) == 6000);

  // Loads the table of the data folder.
  explicit COfficeNameTable(std::string dataFolder);

  // Empties every entry, then reads the record; a missing or invalid file
  // leaves them all empty.
  void Load();

  std::span<const OfficeNameEntry, kEntryCount> entries() const { return *block_; }
  const std::string& dataFolder() const { return dataFolder_; }

 private:
  std::unique_ptr<Block> block_;
  std::string dataFolder_;
};
