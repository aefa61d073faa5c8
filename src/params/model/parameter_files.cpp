/*
 * Stores and loads parameter blocks and comms settings in record files. Site ".HHH" files are
 * named from a zone id and a location id. Last-known pairs of ".rdo" and "HHH" files are named
 * from a logger id text. Settings are written as dial and call-out records built from the image
 * plus fixed stretches of it, and read back by laying each whole record over defaults. Last-known
 * blocks take their record id, size and layout from a per-type table and fall back to layout
 * defaults. Data-header files are scanned for block records, and the first listed id found fills
 * the image.
 */
#include "params/model/parameter_files.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

#include "common/logger_id_formatter.h"
#include "common/record_file.h"
#include "common/retry_stdio_file.h"
#include "params/model/block184_view.h"
#include "params/model/block384_view.h"
#include "params/model/block426_ext_view.h"
#include "params/model/block74_view.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "platform/text.h"
#include "store/call_out_table.h"
#include "store/location_folders.h"
#include "store/type_set.h"

namespace {

// The tag of parameter-block records, both in site files and in data-header files.
constexpr std::uint8_t kBlockTag = 1;
constexpr std::uint8_t kSettingsTag = 80;  // 'P'
constexpr std::uint8_t kCarriageReturn = 13;

void LogFailedWrite(const std::string& path) {
  LogFileError(path, 1, CRetryStdioFile::kCauseGeneric);
}

// --- the ".rdo" settings records --------------------------------------------------

enum SettingsRecord : std::uint8_t {
  kDialRecord = 1,
  kCallRecord = 2,
  kWindowRecord = 3,
  // The ids are not in write order. The dial and call records go first, then the order of
  // kStretches.
  kHeadRecord = 255,
  kWindowsRecord = 4,
  kHeadExtraRecord = 254,
  kEmailRecord = 5,
  kNetworkRecord = 6,
};

// The records that are plain stretches of the image, in the order written
// after the dial and call records.
struct ImageStretch {
  std::uint8_t id;
  std::size_t offset;
  std::size_t size;
};
// Each stretch is copied byte for byte. The asserts below check that the two window stretches end
// where the logger settings begin, and that the email and network stretches run end to end to the
// image's end.
constexpr ImageStretch kStretches[] = {
    {kWindowRecord, CommsSettingsImage::kCallWindows, 6},
    {kHeadRecord, CommsSettingsImage::kHead, 9},
    {kWindowsRecord, CommsSettingsImage::kCallWindows + 6, 576},
    {kHeadExtraRecord, CommsSettingsImage::kHeadExtra, 50},
    {kEmailRecord, CommsSettingsImage::kEmail1, 324},
    {kNetworkRecord, CommsSettingsImage::kEmailUser, 720},
};
static_assert(CommsSettingsImage::kCallWindows + 6 + 576 == CommsSettingsImage::kLoggerSettings);
static_assert(CommsSettingsImage::kEmail1 + 324 == CommsSettingsImage::kEmailUser);
static_assert(CommsSettingsImage::kEmailUser + 720 == CommsSettingsImage::kSize);

// --- the last-known block records ---------------------------------------------------

enum class Layout { Block74, Block184, Block384, Block426Ext };

// One per-type entry. written holds the types whose block is saved under recordId. read holds the
// types that load it, and each read set also holds the record id itself as a type. stamps holds
// the offsets of stamps checked after loading.
struct LastKnownRow {
  TypeSet written;
  TypeSet read;
  std::uint8_t recordId;
  std::uint16_t size;
  Layout layout;
  std::array<int, 3> stamps;  // -1: none
};
const LastKnownRow kLastKnown[] = {
    {{10, 62}, {10, 61, 62}, 61, 384, Layout::Block384, {8, 2, -1}},
    {{12, 13, 60, 65, {67, 69}, 72, 82, 84},
     {12, 13, 56, 60, 65, {67, 69}, 72, 82, 84},
     56,
     426,
     Layout::Block426Ext,
     {8, 2, 14}},
    {{63}, {63}, 63, 426, Layout::Block426Ext, {8, 2, -1}},
    {{50}, {3, 50}, 3, 184, Layout::Block184, {6, 0, -1}},
    {{51, 52}, {1, 51, 52}, 1, 74, Layout::Block74, {38, 52, -1}},
};

// Rows are searched in table order, and the first row whose set holds the type wins.
const LastKnownRow* WrittenRow(int type) {
  for (const LastKnownRow& r : kLastKnown)
    if (r.written.Has(type)) return &r;
  return nullptr;
}

const LastKnownRow* ReadRow(int type) {
  for (const LastKnownRow& r : kLastKnown)
    if (r.read.Has(type)) return &r;
  return nullptr;
}

constexpr std::size_t kStoredIdAt = 14;   // 184-byte block
constexpr std::size_t kNumberWordAt = 0;  // 74-byte block
constexpr std::uint16_t kCyclicBit = 0x8000;
constexpr std::size_t kIntervalAt384 = 14;

// The two names of a logger id's last-known files; false when the id cannot
// name a file.
bool LastKnownPaths(const char* idText, std::string& rdo, std::string& hhh) {
  // A null id, an id that IsSafePathId refuses, or an id with no location folder gives no paths.
  if (!idText || !IsSafePathId(idText)) return false;
  std::string folder;
  if (!GetLocationFolder(std::nullopt, {}, idText, folder)) return false;
  rdo = platform::files::JoinPath(folder, "R" + text::ToUpper(idText) + ".rdo");
  // The same name with the last three characters replaced.
  hhh = rdo.substr(0, rdo.size() - 3) + "HHH";
  return true;
}

// The id text split at the settings' first id-part length.
void SplitIdText(const char* idText, std::string& part1, std::string& part2) {
  const std::string_view id = idText ? idText : "";
  // For example, with a first-part length of 2, "AB1234" gives "AB" and "1234". An id no longer
  // than the length gives all of it as part1 and an empty part2.
  const auto length = static_cast<std::size_t>(CLoggerIdFormatter().Part1Length());
  part1 = std::string(id.substr(0, std::min(length, id.size())));
  part2 = id.size() > length ? std::string(id.substr(length)) : std::string();
}

// The parameter file of a stored site: its folder and the site's ids in
// "R%s%s.HHH"; false (and no path) when an id cannot name a file.
bool SiteParameterFile(const char* zoneId, const char* locationId, std::string& path) {
  // A null id, an unsafe id, or a site that FindLocationFolder does not find gives false, and path
  // is left untouched.
  if (!zoneId || !locationId || !IsSafePathId(zoneId) || !IsSafePathId(locationId)) return false;
  std::string folder;
  if (FindLocationFolder(zoneId, locationId, folder) != 0) return false;
  path = platform::files::JoinPath(folder, "R" + text::ToUpper(zoneId) + text::ToUpper(locationId) + ".HHH");
  return true;
}

// A stamp from a file whose year byte cannot be a year of the data: years
// since 1900 become two-digit years, and bytes that name no usable year give
// 1 January 1970 at the same time of day.
void CheckLastKnownStamp(std::uint8_t* stamp) {
  // For example, year byte 124 becomes 24. A year byte of 55 or 230 gives 1 January 1970. Bytes 0
  // to 49 and 70 to 99 are kept.
  std::uint8_t& year = stamp[5];
  if (year >= 100 && year <= 199) {
    year = static_cast<std::uint8_t>(year - 100);
  } else if ((year >= 50 && year <= 69) || year >= 200) {
    stamp[3] = 1;
    stamp[4] = 1;
    year = 70;
  }
}

void GiveLastKnownDefaults(const LastKnownRow& row, std::uint8_t* block, const std::string& part1,
                           const std::string& part2, int type) {
  // Only the 426-byte view is given the type.
  switch (row.layout) {
    case Layout::Block74:
      CBlock74View(block).SetLastKnownDefaults(part1.c_str(), part2.c_str());
      break;
    case Layout::Block184:
      CBlock184View(block).SetLastKnownDefaults(part1.c_str(), part2.c_str());
      break;
    case Layout::Block384:
      CBlock384View(block).SetLastKnownDefaults(part1.c_str(), part2.c_str());
      break;
    case Layout::Block426Ext:
      CBlock426ExtView(block).SetLastKnownDefaults(part1.c_str(), part2.c_str(), type);
      break;
  }
}

// The settings records read from an ".rdo" file: each kept only when it
// came whole.
struct SettingsRecords {
  std::array<std::uint8_t, call_out::kDialBytes> dial{};
  std::array<std::uint8_t, call_out::kEntryBytes> calls{};
  std::vector<std::uint8_t> stretches[std::size(kStretches)];
  bool haveDial = false;
  bool haveCalls = false;
  bool haveStretch[std::size(kStretches)] = {};

  // A descriptor chain is built with one entry per record. Each entry's filled count is then
  // compared with its size.
  void Read(const std::string& path) {
    std::vector<RecordDescriptor> list(2 + std::size(kStretches));
    list[0] = {kSettingsTag, kDialRecord, dial.data(), 1, static_cast<std::uint32_t>(dial.size()), 0,
               nullptr};
    list[1] = {kSettingsTag, kCallRecord, calls.data(), 1, static_cast<std::uint32_t>(calls.size()), 0,
               nullptr};
    for (std::size_t i = 0; i < std::size(kStretches); ++i) {
      stretches[i].assign(kStretches[i].size, 0);
      list[2 + i] = {kSettingsTag,
                     kStretches[i].id,
                     stretches[i].data(),
                     1,
                     static_cast<std::uint32_t>(kStretches[i].size),
                     0,
                     nullptr};
    }
    // The list is not resized after this, so the next pointers into it stay valid.
    for (std::size_t i = 0; i + 1 < list.size(); ++i) list[i].next = &list[i + 1];
    // When ReadItems fails, every have flag stays false and OverlaySettings leaves the defaults.
    if (CRecordFile().ReadItems(path, list.data()) != 0) return;
    // A record counts only when exactly its size was filled. A shorter one is dropped whole.
    haveDial = list[0].filled == static_cast<std::int32_t>(dial.size());
    haveCalls = list[1].filled == static_cast<std::int32_t>(calls.size());
    for (std::size_t i = 0; i < std::size(kStretches); ++i)
      haveStretch[i] = list[2 + i].filled == static_cast<std::int32_t>(kStretches[i].size);
  }
};

void OverlaySettings(CommsSettingsImage& image, const SettingsRecords& read) {
  std::uint8_t* m = image.bytes;
  if (read.haveDial) {
    for (std::size_t i = 0; i < call_out::kDialStrings; ++i) {
      const std::uint8_t* entry = read.dial.data() + call_out::kDialStringSize * i;
      // The number runs from after "ATD" to the last CR; none: no number.
      std::size_t end = 3;
      // For example, "ATD123" followed by a CR has its last CR at 6, giving "123". With no CR, end
      // stays 3 and the number is empty.
      for (std::size_t k = 3; k < call_out::kDialStringSize; ++k)
        if (entry[k] == kCarriageReturn) end = k;
      char* number = reinterpret_cast<char*>(m + CommsSettingsImage::kDialNumbers +
                                             CommsSettingsImage::kDialNumberSize * i);
      text::CopyText(number, CommsSettingsImage::kDialNumberSize,
                     std::string_view(reinterpret_cast<const char*>(entry + 3), end - 3));
    }
  }
  if (read.haveCalls) {
    for (std::size_t i = 0; i < call_out::kEntries; ++i) {
      const std::uint8_t* entry = read.calls.data() + call_out::kEntrySize * i;
      std::uint8_t* out = m + CommsSettingsImage::kCallTimes + 3 * i;
      // Stored as destination + 1; 0 and anything past 4 mean disabled.
      const auto code = static_cast<std::uint16_t>(bytes::U16(entry) - 1);
      out[0] = entry[2];
      out[1] = entry[3];
      out[2] = static_cast<std::uint8_t>(std::min<std::uint16_t>(code, 4));
    }
  }
  for (std::size_t i = 0; i < std::size(kStretches); ++i)
    if (read.haveStretch[i])
      std::memcpy(m + kStretches[i].offset, read.stretches[i].data(), kStretches[i].size);
}

bool WriteSettingsRecords(const std::string& path, const CommsSettingsImage& image, int type) {
  std::array<std::uint8_t, call_out::kEntryBytes> calls{};
  std::array<std::uint8_t, call_out::kDialBytes> dial{};
  BuildCallOutTable(&image, type, calls, dial);
  std::vector<RecordDescriptor> list;
  // The records go out in the order dial, call, then kStretches.
  list.push_back(
      {kSettingsTag, kDialRecord, dial.data(), 1, static_cast<std::uint32_t>(dial.size()), 0, nullptr});
  list.push_back(
      {kSettingsTag, kCallRecord, calls.data(), 1, static_cast<std::uint32_t>(calls.size()), 0, nullptr});
  for (const ImageStretch& s : kStretches)
    list.push_back({kSettingsTag, s.id, const_cast<std::uint8_t*>(image.bytes + s.offset), 1,
                    static_cast<std::uint32_t>(s.size), 0, nullptr});
  for (std::size_t i = 0; i + 1 < list.size(); ++i) list[i].next = &list[i + 1];
  // The settings hold the network passwords.
  CRecordFile::CreateOwnerOnly(path);
  return CRecordFile().WriteItems(path, list.data(), true);
}

// --- data-header files ---------------------------------------------------------------

struct HeaderBlock {
  // The main record fills the block area from 0. The companion record, when given, is copied at
  // companionOffset.
  std::uint8_t id;
  std::uint16_t size;      // at 0 of the block area
  std::uint8_t companion;  // 0: none
  std::uint16_t companionOffset;
  std::uint16_t companionSize;
};
constexpr HeaderBlock kHeaderBlocks[] = {
    {7, 224, 0, 0, 0},        {8, 224, 0, 0, 0},        {9, 224, 0, 0, 0},        {1, 74, 0, 0, 0},
    {48, 74, 0, 0, 0},        {3, 184, 0, 0, 0},        {49, 224, 0, 0, 0},       {53, 224, 0, 0, 0},
    {71, 224, 0, 0, 0},       {56, 426, 254, 426, 110}, {57, 74, 0, 0, 0},        {74, 512, 75, 512, 252},
    {76, 512, 77, 512, 252},  {78, 512, 0, 0, 0},       {58, 400, 0, 0, 0},       {59, 3201, 0, 0, 0},
    {61, 384, 0, 0, 0},       {63, 426, 0, 0, 0},       {66, 426, 0, 0, 0},       {68, 426, 254, 426, 110},
    {69, 426, 254, 426, 110}, {72, 426, 254, 426, 110}, {12, 426, 254, 426, 110}, {13, 426, 254, 426, 110},
    {11, 426, 0, 0, 0},
};
// Ids are tried in this order, and the first one with a found record decides the file's type. The
// assert checks only that the two tables have the same count.
constexpr std::uint8_t kHeaderPriority[] = {66, 63, 61, 59, 58, 78, 76, 74, 57, 56, 53, 49, 3,
                                            48, 1,  9,  8,  7,  68, 69, 72, 71, 12, 13, 11};
static_assert(std::size(kHeaderPriority) == std::size(kHeaderBlocks));

const HeaderBlock* FindHeaderBlock(std::uint8_t id) {
  for (const HeaderBlock& b : kHeaderBlocks)
    if (b.id == id) return &b;
  return nullptr;
}

// Where the first block record of each id lies in the file.
struct FoundRecord {
  // An at of -1 means no fitting record of that id was seen.
  std::int64_t at = -1;
  std::uint32_t length = 0;
};

}  // namespace

// Returns 1 only when the record was written. A path or location failure returns 0 without
// logging. Bad arguments or a failed write are logged. Record ids run from 0 to 254.
int SaveParameterBlock(const char* zoneId, const char* locationId, const std::uint8_t* block,
                       std::size_t size, int recordId) {
  std::string path;
  if (!SiteParameterFile(zoneId, locationId, path) || EnsureLocation(zoneId, locationId, nullptr, nullptr) != 0)
    return 0;
  if (block && size > 0 && size <= CRecordFile::kMaxPayload && recordId >= 0 && recordId < 255 &&
      CRecordFile().WriteRecord(path, kBlockTag, static_cast<std::uint8_t>(recordId), block, 1,
                                static_cast<std::uint32_t>(size), true))
    return 1;
  LogFailedWrite(path);
  return 0;
}

// Returns -2 when there is no path, -1 for bad arguments or a record shorter than shortest, and 0
// otherwise. Only the bytes read are copied, so the rest of the buffer keeps its contents. For
// example, with size 426 and shortest 316, a 316-byte record passes.
int LoadParameterBlock(const char* zoneId, const char* locationId, std::uint8_t* buffer, std::size_t size,
                       int recordId, std::size_t shortest) {
  std::string path;
  if (!SiteParameterFile(zoneId, locationId, path)) return -2;
  if (!buffer || size == 0 || size > CRecordFile::kMaxPayload || recordId < 0 || recordId >= 255) return -1;
  if (shortest == 0 || shortest > size) shortest = size;
  std::vector<std::uint8_t> read(size);
  const std::int32_t got = CRecordFile().ReadRecord(path, kBlockTag, static_cast<std::uint8_t>(recordId), read.data(),
                                                    1, static_cast<std::uint32_t>(size), true);
  if (got < static_cast<std::int32_t>(shortest)) return -1;
  std::memcpy(buffer, read.data(), static_cast<std::size_t>(got));
  return 0;
}

bool SaveLastKnownParameters(const CommsSettingsImage* image, const char* idText, int type,
                             const std::uint8_t* block) {
  // Types that are not call-out types succeed without touching any file.
  if (!IsCallOutType(type)) return true;
  std::string rdo, hhh;
  // An id that cannot name a file is refused before the disk is touched.
  if (!LastKnownPaths(idText, rdo, hhh)) {
    // A refused id is logged as a failed write, under a name that keeps the
    // log's lines whole: separators and control characters become '_'.
    std::string name = idText ? idText : "";
    for (char& ch : name)
      if (ch == '/' || ch == '\\' || static_cast<unsigned char>(ch) < 0x20) ch = '_';
    LogFailedWrite("R" + name + ".rdo");
    return false;
  }
  // Both files are tried even when the first fails. The result is false if either write fails.
  bool ok = true;
  if (image && !WriteSettingsRecords(rdo, *image, type)) {
    LogFailedWrite(rdo);
    ok = false;
  }
  const LastKnownRow* row = WrittenRow(type);
  if (!block || !row) return ok;
  std::string part1, part2;
  SplitIdText(idText, part1, part2);
  // The caller's block stays as it is; the id goes into the copy.
  std::vector<std::uint8_t> copy(block, block + row->size);
  const CLoggerIdFormatter formatter;
  // Type 50 gets its 8-byte stored id at byte 14. Types 51 and 52 get the parsed number in word 0,
  // keeping bit 15. For example, an old word of 0x8005 with number 0x0123 gives 0x8123.
  if (type == 50) {
    char stored[8];
    formatter.JoinStored(stored, part1, part2);
    std::memcpy(copy.data() + kStoredIdAt, stored, sizeof stored);
  } else if (type == 51 || type == 52) {
    const std::uint16_t old = bytes::U16(copy.data() + kNumberWordAt);
    const auto number = static_cast<std::uint16_t>(formatter.ParseNumber(part1, part2) | (old & kCyclicBit));
    bytes::PutU16(copy.data() + kNumberWordAt, number);
  }
  if (!CRecordFile().WriteRecord(hhh, kBlockTag, row->recordId, copy.data(), 1, row->size, true)) {
    LogFailedWrite(hhh);
    ok = false;
  }
  return ok;
}

void LoadLastKnownParameters(CommsSettingsImage& image, const char* idText, std::uint8_t* block, int type) {
  std::string rdo, hhh;
  const bool named = LastKnownPaths(idText, rdo, hhh);
  SettingsRecords read;
  if (named) read.Read(rdo);
  // The image is always reset to defaults, even for an id that names no file. Then only whole
  // records are laid over it.
  image.SetDefaults();
  OverlaySettings(image, read);

  const LastKnownRow* row = ReadRow(type);
  if (!block || !row) return;
  std::string part1, part2;
  SplitIdText(idText, part1, part2);
  std::vector<std::uint8_t> stored(row->size);
  // The block comes from the file only when exactly the row's size was read. Otherwise the
  // layout's defaults with the id parts are used.
  if (named && CRecordFile().ReadRecord(hhh, kBlockTag, row->recordId, stored.data(), 1, row->size, true) ==
                   static_cast<std::int32_t>(row->size)) {
    std::memcpy(block, stored.data(), row->size);
  } else {
    GiveLastKnownDefaults(*row, block, part1, part2, type);
  }
  // Stamps are checked on file blocks and default blocks alike.
  for (int at : row->stamps)
    if (at >= 0) CheckLastKnownStamp(block + at);
  // An all-zero {second, minute, hour} interval at byte 14 becomes 15 minutes.
  if (row->layout == Layout::Block384 && block[kIntervalAt384] == 0 && block[kIntervalAt384 + 1] == 0 &&
      block[kIntervalAt384 + 2] == 0)
    block[kIntervalAt384 + 1] = 15;
}

// The number of last-known items per type. Unlisted types give 0.
int GetLastKnownItemCount(int type) {
  constexpr TypeSet kEight{10, 12, 60, 62, 65, 82, 83, 84};
  if (kEight.Has(type)) return 8;
  if (type == 63) return 4;
  if (type == 50 || type == 51 || type == 52) return 1;
  return 0;
}

// Returns 1 when the type takes any form or the given parts equal the formatter's form of them.
// Otherwise it returns 0 and gives a pattern. Types in none of the sets return 0 with an empty
// pattern.
int CheckLoggerIdForm(int type, const char* part1, const char* part2, std::string& pattern) {
  constexpr TypeSet kNumberTypes{1, 2, 4, 5, 6, 49, 51, 52};
  constexpr TypeSet kStoredTypes{3, 50};
  constexpr TypeSet kAnyForm{{10, 15}, 53, 56, {60, 63}, {65, 69}, {71, 73}, 79, {81, 84}};
  pattern.clear();
  if (kAnyForm.Has(type)) return 1;
  if (!kNumberTypes.Has(type) && !kStoredTypes.Has(type)) return 0;
  const std::string given1 = part1 ? part1 : "";
  const CLoggerIdFormatter formatter;
  std::string form1, form2;
  // Only the location table is asked; nothing is made.
  const auto stored = [](const std::string& zone, const std::string& location) {
    std::string folder;
    return FindLocationFolder(zone, location, folder) == 0;
  };
  if (kNumberTypes.Has(type)) {
    // A number is parsed from the parts and split back into its canonical parts. A missing part2
    // is parsed as "0000000".
    formatter.SplitNumber(formatter.ParseNumber(given1, part2 ? part2 : "0000000"), form1, form2);
  } else {
    char id[8];
    formatter.JoinStored(id, given1, part2 ? part2 : "");
    formatter.MatchStoredId(id, form1, form2, stored);
  }
  // A null part2 compares part1 alone.
  if (form1 == given1 && (!part2 || form2 == part2)) return 1;
  // For stored types, the pattern comes from the forms that MatchStoredId gives an id of eight '0'
  // characters.
  if (kStoredTypes.Has(type)) {
    char zeros[8];
    std::memcpy(zeros, "00000000", sizeof zeros);
    formatter.MatchStoredId(zeros, form1, form2, nullptr);
  }
  pattern = form1 + form2;
  // For example, forms "_1" and "234" give "_nnnn".
  for (char& c : pattern)
    if (c != '_') c = 'n';
  return 0;
}

int ReadDataHeaderFile(const char* path, ParameterImage& image, int* typeCode, int* secondBlock) {
  // Both outputs are cleared first. A missing path, a load failure or a verify failure returns 0.
  if (typeCode) *typeCode = 0;
  if (secondBlock) *secondBlock = 0;
  MemoryFile file;
  if (!path || !CRecordFile::Load(path, file) || CRecordFile::Verify(file) != 0) return 0;

  // The first block record of every listed id that fits its place.
  std::array<FoundRecord, 256> found{};
  RecordHead h;
  file.Seek(CRecordFile::kIdentOffset);
  while (CRecordFile::ReadHead(file, h)) {
    // Only the first fitting record of each id is kept. A companion id's room is its companion
    // size, so 254 fits up to 110 bytes. A record too long leaves its id open for a later record
    // of that id.
    if (h.tag == kBlockTag && found[h.id].at < 0) {
      std::uint32_t room = 0;
      if (const HeaderBlock* b = FindHeaderBlock(h.id)) room = b->size;
      for (const HeaderBlock& b : kHeaderBlocks)
        if (b.companion == h.id) room = b.companionSize;
      if (room > 0 && h.PayloadLength() <= room) found[h.id] = {h.PayloadPosition(), h.PayloadLength()};
    }
    // Each head is followed by a seek to its end, so every record is visited once.
    file.Seek(h.End());
  }

  // The image is zeroed, so parts that no record fills read as 0.
  std::memset(&image, 0, sizeof image);
  const auto data = file.bytes();
  for (std::uint8_t id : kHeaderPriority) {
    const FoundRecord& main = found[id];
    if (main.at < 0) continue;
    // The type is reported before the length check, so a short record still names it.
    if (typeCode) *typeCode = id;
    const HeaderBlock& b = *FindHeaderBlock(id);
    // A short form names its type but holds no block.
    if (main.length != b.size) return 0;
    std::memcpy(image.blockArea, data.data() + main.at, b.size);
    if (b.companion) {
      const FoundRecord& extra = found[b.companion];
      const bool whole = extra.at >= 0 && extra.length == b.companionSize;
      if (whole) std::memcpy(image.blockArea + b.companionOffset, data.data() + extra.at, b.companionSize);
      // Only companions at offset 512 (ids 74 and 76) set secondBlock, to 1 when the companion
      // came whole.
      if (secondBlock && b.companionOffset == 512) *secondBlock = whole ? 1 : 0;
    }
    return 1;
  }
  // No listed id had a fitting record.
  return 0;
}
