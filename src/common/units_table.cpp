/*
 * Builds an in-memory unit list, first from a text units file and then from unit records in site
 * files, with a separate "Unknown" head that is returned when a lookup misses. Each Add fills the
 * spare entry at the end of the deque and appends a new one, so the list always ends in a blank
 * entry of kind -1. Lookups count only entries of one kind, so a unit's index is its position
 * among units of that kind. GetUnit returns null until Load has run.
 */
#include "common/units_table.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

#include "common/record_file.h"
#include "common/retry_stdio_file.h"
#include "common/system_settings.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "platform/text.h"

namespace files = platform::files;

namespace {

UnitEntry BlankEntry() {
  UnitEntry e{};
  std::memset(e.name, ' ', sizeof e.name);
  e.name[0] = '\0';
  e.kind = -1;
  return e;
}

void SetName(UnitEntry& e, std::string_view name) {
  std::memset(e.name, ' ', sizeof e.name);
  // Longer names are cut to 49 characters, which leaves room for the terminator.
  const std::size_t n = std::min(name.size(), sizeof e.name - 1);
  std::memcpy(e.name, name.data(), n);
  e.name[n] = '\0';
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// The leading number of a field, as the C conversions read it.
template <typename T>
bool LeadingNumber(std::string_view field, T& out) {
  // from_chars refuses a leading '+', so it is dropped first; from_chars stops at the first
  // character outside the number, so "2.5kg" reads as 2.5.
  if (!field.empty() && field[0] == '+') field.remove_prefix(1);
  const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), out);
  (void)end;
  return ec == std::errc();
}

// name factor kind [offset]; '_' in the name stands for a blank. Each field
// is taken by its own length and cut to the size of its slot.
bool ParseUnitLine(std::string_view line, UnitEntry& e) {
  const std::vector<std::string_view> f = UnitLineFields(line.substr(0, CUnitsTable::kMaxLine));
  if (f.size() < 3) return false;
  int kind = 0;
  // The 1-28 range keeps kindCounts_[kind - 1] in Load inside its 28 counters.
  if (!LeadingNumber(f[2], kind) || kind < 1 || kind > CUnitsTable::kKindCount) return false;
  // A factor that is no number would scale every value to nothing.
  double factor = 0;
  if (!LeadingNumber(f[1], factor) || !std::isfinite(factor)) return false;
  double offset = 0;
  // A missing or unreadable offset becomes 0 instead of making the line invalid.
  if (f.size() > 3 && (!LeadingNumber(f[3], offset) || !std::isfinite(offset))) offset = 0;
  SetName(e, f[0]);
  for (char& c : e.name) {
    if (c == '\0') break;
    // For example, "deg_C" becomes "deg C".
    if (c == '_') c = ' ';
  }
  e.factor = static_cast<float>(factor);
  e.offset = static_cast<float>(offset);
  e.kind = kind;
  e.fromFile = 1;
  return true;
}

}  // namespace

std::vector<std::string_view> UnitLineFields(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (out.size() < 4) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i == line.size()) break;
    const std::size_t start = i;
    while (i < line.size() && !IsBlank(line[i])) ++i;
    out.push_back(line.substr(start, i - start));
  }
  return out;
}

void CUnitsTable::Add(const UnitEntry& entry) {
  if (list_.empty()) list_.push_back(BlankEntry());
  list_.back() = entry;
  list_.push_back(BlankEntry());
}

void CUnitsTable::Load(const std::string& path) {
  Clear();
  head_ = std::make_unique<UnitEntry>(BlankEntry());
  SetName(*head_, "Unknown");
  head_->factor = 1.0f;
  head_->offset = 0.0f;
  head_->kind = 0;
  head_->fromFile = 1;
  list_.push_back(BlankEntry());

  CRetryStdioFile file;
  // If the file cannot be opened, the table holds only the head and one spare entry.
  if (!file.OpenWithRetry(path, files::File::kRead | CRetryStdioFile::kText)) return;
  std::string line;
  while (file.ReadString(line)) {
    UnitEntry e = BlankEntry();
    if (!ParseUnitLine(line, e)) continue;
    ++kindCounts_[static_cast<std::size_t>(e.kind - 1)];
    Add(e);
  }
  file.Close();
  int total = 0;
  for (int n : kindCounts_) total += n;
  if (total > 0) ScanSiteFiles();
}

void CUnitsTable::ScanSiteFiles() {
  const CSystemSettings* settings = GetSystemSettings();
  if (!settings) return;
  const std::string folder = settings->GetSiteFolder();
  if (folder.empty()) return;
  for (const files::FoundFile& f : files::Find(files::JoinPath(folder, "S????001.SOR"))) {
    // The number SeriesFileNumber gives becomes the kind of the file's units; directories and
    // files with a negative number are skipped.
    const int site = f.isDirectory ? -1 : SeriesFileNumber(f.path);
    if (site < 0) continue;
    MemoryFile file;
    if (!CRecordFile::Load(f.path, file) || CRecordFile::Verify(file) != 0) continue;
    RecordHead h;
    file.Seek(CRecordFile::kIdentOffset);
    while (CRecordFile::ReadHead(file, h)) {
      // Payload layout: a 30-byte name, then the factor at offset 30 and the offset value at
      // offset 34.
      if (h.tag == kSiteUnitTag && h.id == kSiteUnitId && h.PayloadLength() == kSiteUnitSize) {
        const std::uint8_t* p = file.bytes().data() + h.PayloadPosition();
        UnitEntry e = BlankEntry();
        SetName(e, text::FieldText(p, kSiteUnitNameSize));
        e.factor = bytes::F32(p + kSiteUnitFactorOffset);
        e.offset = bytes::F32(p + kSiteUnitOffsetOffset);
        e.kind = site;
        e.fromFile = 0;
        Add(e);
      }
      file.Seek(h.End());
    }
  }
}

UnitEntry* CUnitsTable::GetUnit(int index, int kind) {
  if (!head_) return nullptr;
  int seen = 0;
  // With kinds 3, 5, 3 in the list, GetUnit(1, 3) returns the third entry.
  for (UnitEntry& e : list_) {
    if (e.kind != kind) continue;
    if (seen == index) return &e;
    ++seen;
  }
  // There is only one head and it is retagged on each miss, so a pointer kept from an earlier miss
  // sees the kind of the latest miss.
  head_->kind = kind;
  return head_.get();
}

int CUnitsTable::FindUnit(std::string_view name, int kind) const {
  int position = 0;
  for (const UnitEntry& e : list_) {
    if (e.kind != kind) continue;
    // Only entries of the asked kind are counted, so positions match GetUnit's index.
    if (text::FieldText(e.name) == name) return position;
    ++position;
  }
  return kNotFound;
}

void CUnitsTable::Clear() {
  head_.reset();
  list_.clear();
  kindCounts_.fill(0);
}
