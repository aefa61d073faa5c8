#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One measurement unit. Held in memory only; callers copy whole entries.
struct UnitEntry {
  char name[50];  // zero-terminated, blanks behind the terminator
  float factor;
  float offset;
  std::int32_t kind;  // 1-28 from the units file, the site number from a site file, -1 spare
  std::uint8_t fromFile;
};

// The first four blank-separated fields of a units-file line, each as long
// as it is (the caller cuts it to its slot).
std::vector<std::string_view> UnitLineFields(std::string_view line);

// The units of the units file and of the site files. Lookups that find
// nothing answer with the head entry "Unknown".
class CUnitsTable {
 public:
  static constexpr int kKindCount = 28;
  static constexpr int kNotFound = 65535;
  static constexpr std::size_t kMaxLine = 254;
  // Unit records of the site files.
  static constexpr std::uint8_t kSiteUnitTag = 6;
  static constexpr std::uint8_t kSiteUnitId = 129;
  static constexpr std::size_t kSiteUnitSize = 38;
  static constexpr std::size_t kSiteUnitNameSize = 30;
  static constexpr std::size_t kSiteUnitFactorOffset = 30;
  static constexpr std::size_t kSiteUnitOffsetOffset = 34;

  CUnitsTable() = default;

  // Builds the table from the units file, then adds the site files' units
  // when the file gave at least one unit.
  void Load(const std::string& path);
  // Adds the unit records of every site file of the site folder.
  void ScanSiteFiles();
  // The index-th unit (from 0) of a kind; the head, with its kind set to the
  // asked kind, when there is none. Null before Load.
  UnitEntry* GetUnit(int index, int kind);
  // Position among the units of a kind of the one named exactly so;
  // kNotFound when none.
  int FindUnit(std::string_view name, int kind) const;
  void Clear();

 private:
  void Add(const UnitEntry& entry);

  std::unique_ptr<UnitEntry> head_;
  std::deque<UnitEntry> list_;  // ends with one spare entry; deque keeps handed-out pointers valid
  std::array<int, kKindCount> kindCounts_{};
};
