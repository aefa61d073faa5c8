/*
 * Builds, on first use, a table of channel codes from runs of consecutive codes. Each row packs
 * byte B above byte A in one word, with an index that either stays fixed or counts up along the
 * run. Lookups scan the rows and keep the last match. A fixed block of names gives bounds-checked
 * entries.
 */
#include "common/code_table.h"

#include <vector>

namespace {

// One run of consecutive codes: byte B, byte A and the index of its first code;
// stepIndex says whether the index counts up along the run.
struct Run {
  int first, last, byteB, byteA, firstIndex;
  bool stepIndex;
};

// For example, run {21, 27, 6, 0, 1, true} gives code 23 a kind word 0x600 and index 1 + (23 - 21)
// = 3. Codes 8, 28, 29, 48 and 49 lie in no run and have no row.
const Run kRuns[] = {
    {0, 0, 0, 0, 0, false},    {1, 4, 6, 0, 0, true},     {5, 5, 5, 2, 0, false},
    {6, 7, 6, 0, 0, true},     {9, 12, 1, 1, 0, true},    {13, 14, 1, 1, 0, false},
    {15, 16, 1, 1, 1, true},   {17, 20, 6, 0, 0, false},  {21, 27, 6, 0, 1, true},
    {30, 42, 6, 0, 0, false},  {43, 45, 6, 0, 1, true},   {46, 47, 6, 0, 0, false},
    {50, 65, 6, 0, 0, true},   {66, 67, 1, 1, 4, true},   {68, 68, 2, 0, 0, false},
    {69, 69, 6, 0, 0, false},  {70, 71, 5, 2, 1, true},   {72, 72, 6, 0, 0, false},
    {73, 73, 0, 0, 0, false},  {74, 81, 6, 0, 0, true},   {82, 82, 0, 0, 0, false},
    {83, 83, 5, 2, 3, false},  {84, 84, 2, 0, 1, false},  {85, 85, 6, 0, 1, false},
    {86, 86, 5, 2, 4, false},  {87, 87, 2, 0, 2, false},  {88, 88, 6, 0, 2, false},
};

const std::vector<CodeTableEntry>& Table() {
  // A function-local static, so the rows are built once, on the first call.
  static const std::vector<CodeTableEntry> table = [] {
    std::vector<CodeTableEntry> rows;
    for (const Run& r : kRuns)
      for (int code = r.first; code <= r.last; ++code)
        rows.push_back({code, r.byteA | (r.byteB << 8), r.firstIndex + (r.stepIndex ? code - r.first : 0)});
    return rows;
  }();
  return table;
}

}  // namespace

// Scans every row rather than stopping at the first, so a later row with the same code wins.
// Unlisted codes give null.
const CodeTableEntry* FindCodeTableEntry(int code) {
  const CodeTableEntry* found = nullptr;
  for (const CodeTableEntry& row : Table())
    if (row.code == code) found = &row;
  return found;
}

int CodeTableRowCount() { return static_cast<int>(Table().size()); }

// Index 0-99 only.
char* CFixedNameList::GetEntry(int index) {
  return (index >= 0 && index < kCount) ? names_[index] : nullptr;
}

const char* CFixedNameList::GetEntry(int index) const {
  return (index >= 0 && index < kCount) ? names_[index] : nullptr;
}
