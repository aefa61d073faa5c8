/*
 * Keeps the suite's settings as one zero-filled byte block and moves it to and from the settings
 * file as numbered items. A table maps each item to a stretch of the block. ReadWriteFile turns
 * the read or write list into chained record descriptors for CRecordFile, and on reading fills
 * whatever the file lacked from older fields or system probes. Accessors read fields at fixed
 * positions, and the clock functions add a daylight offset taken from a dated table. Free
 * functions cover the current-call pointer, offered logger types and the last-port bytes.
 */
#include "common/system_settings.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "common/date_utils.h"
#include "common/host_context.h"
#include "common/record_file.h"
#include "common/stamp_conversions.h"
#include "common/word_table.h"
#include "platform/bytes.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/locale.h"
#include "platform/text.h"

namespace sp = settings_pos;

namespace {

// {item, block position, element size, element count, written}
constexpr SettingsItem kReadItems[] = {
    {0, 0, 150, 1, true},
    {1, 150, 2, 1, true},
    {2, 152, 2, 1, true},
    {11, 2726, 129, 1, false},
    {12, 3394, 129, 1, false},
    {13, 4062, 129, 1, false},
    {14, 4396, 129, 1, false},
    {15, 5064, 129, 1, false},
    {16, 4730, 129, 1, false},
    {18, 14750, 54, 1, true},
    {19, 14854, 1, 1, true},
    {20, 14856, 192, 1, true},
    {21, 15096, 1, 1, true},
    {22, 15097, 1, 20, true},
    {23, 15048, 48, 1, true},
    {24, 8738, 129, 1, false},
    {25, 9072, 129, 1, false},
    {26, 15118, 20, 1, true},
    {31, 15660, 11, 1, true},
    {32, 15672, 4, 1, true},
    {33, 15676, 1, 1, true},
    {34, 15678, 640, 1, true},
    {35, 15138, 522, 1, true},
    {36, 156, 96, 1, true},
    {37, 252, 96, 1, true},
    {38, 348, 1344, 1, true},
    {39, 16318, 130, 1, true},
    {40, 16448, 258, 1, true},
    {41, 5732, 129, 1, false},
    {42, 16706, 1280, 1, true},
    {43, 17986, 1280, 1, true},
    {44, 19266, 2000, 1, true},
    {45, 7068, 129, 1, false},
    {46, 154, 2, 1, true},
    {47, 1692, 52, 1, true},
    {48, 7402, 129, 1, false},
    {49, 21302, 230, 1, true},
    {50, 21266, 36, 1, true},
    {51, 21532, 2788, 1, true},
    {52, 1744, 2, 1, true},
    {53, 1746, 2, 1, true},
    {54, 1748, 2, 1, true},
    {55, 24320, 56, 1, true},
    {56, 1750, 2, 1, true},
    {57, 1752, 2, 1, true},
    {58, 1754, 960, 1, true},
    {59, 24376, 102, 1, true},
    {60, 8070, 129, 1, false},
    {61, 24478, 1, 1, true},
    {62, 24480, 2, 1, true},
    {63, 24482, 701, 1, true},
    {64, 25183, 24, 1, true},
    {65, 25207, 2, 1, true},
    {66, 2714, 2, 1, true},
    {67, 2716, 2, 1, true},
    {68, 25210, 4854, 1, true},
    {69, 2726, 334, 1, true},
    {70, 3394, 334, 1, true},
    {71, 4062, 334, 1, true},
    {72, 4396, 334, 1, true},
    {73, 5064, 334, 1, true},
    {74, 4730, 334, 1, true},
    {75, 8738, 334, 1, true},
    {76, 9072, 334, 1, true},
    {77, 5732, 334, 1, true},
    {78, 7068, 334, 1, true},
    {79, 7402, 334, 1, true},
    {80, 8070, 334, 1, true},
    {81, 30064, 16, 1, true},
    {82, 3060, 334, 1, true},
    {83, 3728, 334, 1, true},
    {84, 5398, 334, 1, true},
    {85, 6066, 334, 1, true},
    {86, 7736, 334, 1, true},
    {87, 8404, 334, 1, true},
    {88, 6400, 334, 1, true},
    {89, 6734, 334, 1, true},
    {90, 30080, 21, 1, true},
    {91, 30101, 992, 1, true},
    {92, 9406, 334, 1, true},
    {93, 31093, 51, 1, true},
    {94, 31144, 329, 1, true},
    {95, 31473, 329, 1, true},
    {96, 31802, 329, 1, true},
    {97, 32131, 1430, 1, true},
    {98, 33561, 21, 1, true},
    {99, 33582, 508, 1, true},
    {100, 9740, 334, 1, true},
    {101, 10074, 334, 1, true},
    {102, 34090, 624, 1, true},
    {103, 34714, 57, 1, true},
    {104, 34771, 62, 1, true},
    {105, 34834, 12032, 1, true},
    {106, 10408, 334, 1, true},
    {107, 2718, 2, 1, true},
    {108, 2720, 2, 1, true},
    {109, 46866, 72, 1, true},
    {110, 46938, 756, 1, true},
    {111, 47694, 476, 1, true},
    {112, 48170, 1280, 1, true},
    {113, 10742, 334, 1, true},
    {114, 49450, 16096, 1, true},
    {115, 11076, 334, 1, true},
    {116, 11410, 334, 1, true},
    {117, 11744, 334, 1, true},
    {118, 12078, 334, 1, true},
    {119, 65546, 3952, 1, true},
    {120, 12412, 334, 1, true},
    {121, 12746, 334, 1, true},
    {122, 13080, 334, 1, true},
    {123, 13414, 334, 1, true},
    {124, 69498, 14592, 1, true},
    {125, 13748, 334, 1, true},
    {126, 84090, 512, 1, true},
    {127, 14804, 50, 1, true},
    {128, 14082, 334, 1, true},
    {129, 2722, 2, 1, true},
    {130, 2724, 2, 1, true},
    {131, 14416, 334, 1, true},
    {132, 84602, 1, 1, true},
};
// Pins the table at the 120 items the header promises, so adding an item means changing this count
// too.
static_assert(std::size(kReadItems) == 120);

// Checked at compile time: every item must end inside the block. For example, item 132 at 84602
// with one byte ends exactly at the block size.
constexpr bool ItemsFitTheBlock() {
  for (const SettingsItem& item : kReadItems) {
    if (item.position + item.elementSize * item.count > sp::kBlockSize) return false;
  }
  return true;
}
static_assert(ItemsFitTheBlock());

// Holds the read items other than the twelve 129-byte ones marked not written. It follows item
// order except that 23 precedes 22 and 50 precedes 49.
constexpr std::uint8_t kWriteOrder[] = {
    0, 1, 2, 18, 19, 20, 21, 23, 22, 26, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 42, 43, 44, 46, 47, 50, 49, 51, 52, 53, 54, 55, 56, 57, 58, 59, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127, 128, 129, 130, 131, 132
};
static_assert(std::size(kWriteOrder) == 108);

// Built once on first use by looking up each id in the read table, so every id in the write order
// must appear there.
const std::array<SettingsItem, 108>& WriteItems() {
  static const std::array<SettingsItem, 108> items = [] {
    std::array<SettingsItem, 108> out{};
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = *FindSettingsItem(kWriteOrder[i]);
    return out;
  }();
  return items;
}

// The pointer GetSystemSettings hands out. SetSystemSettings sets it, and the destructor of the
// object it names clears it.
CSystemSettings* g_settings = nullptr;

// Index of each type's flag in the offered-types list.
constexpr std::pair<int, int> kOfferedTypeIndex[] = {
    {1, 8},    {2, 9},    {3, 13},   {4, 5},    {5, 6},    {6, 7},    {7, 3},    {8, 2},
    {9, 4},    {10, 50},  {11, 51},  {12, 52},  {13, 53},  {14, 65},  {15, 66},  {48, 10},
    {49, 0},   {50, 14},  {51, 11},  {52, 12},  {53, 1},   {55, 24},  {56, 25},  {57, 26},
    {58, 30},  {60, 35},  {61, 36},  {62, 37},  {63, 38},  {64, 40},  {65, 41},  {66, 42},
    {67, 44},  {68, 45},  {69, 46},  {70, 48},  {71, 47},  {72, 49},  {73, 64},  {75, 27},
    {77, 28},  {79, 29},  {81, 32},  {82, 39},  {83, 43},  {84, 54},  {96, 18},  {97, 19},
    {98, 20},  {99, 21},  {112, 22}, {113, 33}, {128, 23}, {144, 16}, {145, 17}, {146, 15},
    {147, 34}, {160, 55}, {161, 56}, {162, 57}, {163, 58}, {164, 59}, {165, 60}, {166, 61},
    {167, 62}, {168, 63},
};

// Every index must fall inside the 104-byte offered-types list, so IsLoggerTypeOffered reads no
// further than a list of that size.
constexpr bool IndicesFitTheList() {
  for (const auto& [type, index] : kOfferedTypeIndex) {
    if (index < 0 || static_cast<std::size_t>(index) >= sp::kOfferedTypesSize) return false;
  }
  return true;
}
static_assert(IndicesFitTheList());

}  // namespace

std::span<const SettingsItem> SettingsReadItems() { return kReadItems; }
std::span<const SettingsItem> SettingsWriteItems() { return WriteItems(); }

const SettingsItem* FindSettingsItem(int id) {
  for (const SettingsItem& item : kReadItems) {
    if (item.id == id) return &item;
  }
  return nullptr;
}

CSystemSettings::CSystemSettings() : block_(std::make_unique<SystemSettingsBlock>()) {
  std::memset(block_->bytes, 0, sizeof block_->bytes);
}

// Clears the shared pointer only when it names this object, so a different current object stays
// set.
CSystemSettings::~CSystemSettings() {
  if (g_settings == this) g_settings = nullptr;
}

namespace {
// Null until a loader is installed, and until then GetDefaultLocation leaves the defaults all
// zero.
DefaultLocationLoader g_defaultLocationLoader = nullptr;
}  // namespace

void SetDefaultLocationLoader(DefaultLocationLoader loader) {
  g_defaultLocationLoader = loader;
}

// Both buffers are allocated on the first call and reused afterwards. Pointers from an earlier
// call therefore stay valid but show each later call's contents. Each call zeroes both buffers
// before the loader fills them.
void CSystemSettings::GetDefaultLocation(LocationRecord** record, std::uint8_t** commsImage) {
  if (!defaultLocation_) defaultLocation_ = std::make_unique<LocationRecord>();
  if (!defaultComms_) defaultComms_ = std::make_unique<std::uint8_t[]>(kCommsSettingsImageSize);
  std::memset(defaultComms_.get(), 0, kCommsSettingsImageSize);
  *defaultLocation_ = LocationRecord{};
  // The defaults of a new location come from this object, not from the
  // settings of whatever call is current.
  if (g_defaultLocationLoader) {
    g_defaultLocationLoader(*this, *defaultLocation_,
                            std::span<std::uint8_t, kCommsSettingsImageSize>(defaultComms_.get(),
                                                                             kCommsSettingsImageSize));
  }
  if (record) *record = defaultLocation_.get();
  if (commsImage) *commsImage = defaultComms_.get();
}

void CSystemSettings::SetIdPartLengths(int part1, int part2) {
  idPart1Length_ = static_cast<std::int16_t>(part1);
  idPart2Length_ = static_cast<std::int16_t>(part2);
}

void CSystemSettings::SetSettingsFolder(std::string_view folder) {
  settingsFolder_ = platform::files::NativePath(folder);
}

std::string CSystemSettings::GetDataFolder() const {
  return platform::files::NativePath(text::FieldText(Bytes() + sp::kDataFolder, sp::kDataFolderSize));
}

std::string CSystemSettings::GetMirrorFolder() const {
  return platform::files::NativePath(text::FieldText(Bytes() + sp::kMirrorFolder, sp::kMirrorFolderSize));
}

// An empty site field falls back to the settings folder, which SetSettingsFolder already stored in
// native form.
std::string CSystemSettings::GetSiteFolder() const {
  const std::string_view site = text::FieldText(Bytes() + sp::kSiteFolder, sp::kSiteFolderSize);
  if (site.empty()) return settingsFolder_;
  return platform::files::NativePath(site);
}

std::span<std::uint8_t> CSystemSettings::GetProxySettings(int /*index*/, int /*ignored*/) {
  return {Bytes() + sp::kProxySettings, sp::kProxySize};
}

// Without a host name for the index, the name is built from the index itself: index 2 gives COM3.
std::string CSystemSettings::GetPortName(int portIndex) const {
  if (portIndex >= 0 && static_cast<std::size_t>(portIndex) < portNames_.size()) {
    return portNames_[static_cast<std::size_t>(portIndex)];
  }
  return text::Format("COM%d", portIndex + 1);
}

void CSystemSettings::GetIdPartLengths(int& part1, int& part2) const {
  part1 = idPart1Length_;
  part2 = idPart2Length_;
}

// DateOrderFromText gives orders 1, 2, 4 and 5 when the month precedes the day. Orders 0 and 3,
// and any other byte, put the day first.
std::string CSystemSettings::GetDatePattern() const {
  switch (Bytes()[sp::kDateOrder]) {
    case 1:
    case 2:
    case 4:
    case 5: return "MM/dd";
    default: return "dd/MM";
  }
}

bool CSystemSettings::IsFreeFormId() const { return Bytes()[sp::kFreeFormId] == 0; }

// Read as a signed byte: option 1 or 2 gives 4, and every other value gives 100.
float CSystemSettings::GetUnitsScale() const {
  const auto option = static_cast<std::int8_t>(Bytes()[sp::kUnitsOption]);
  return (option == 1 || option == 2) ? 4.0f : 100.0f;
}

std::uint8_t CSystemSettings::GetTimeOption() const { return Bytes()[sp::kTimeOption]; }

// The offset in seconds is added to universal time before the local conversion. The seconds
// returned are those of the local stamp via StampToSeconds, with the year cut to two digits.
std::int64_t CSystemSettings::GetNowStamp(TimeStamp* stamp, std::int64_t offset) {
  const platform::clock::CivilTime t = platform::clock::ToLocal(platform::clock::NowUtc() + offset);
  TimeStamp s;
  s.second = static_cast<std::uint8_t>(t.second);
  s.minute = static_cast<std::uint8_t>(t.minute);
  s.hour = static_cast<std::uint8_t>(t.hour);
  s.day = static_cast<std::uint8_t>(t.day);
  s.month = static_cast<std::uint8_t>(t.month);
  s.year = static_cast<std::uint8_t>(t.year % 100);
  if (stamp) *stamp = s;
  return StampConversions::StampToSeconds(s);
}

// With the table off, the fixed 32-bit value is the offset. Otherwise each row holds 16-bit day,
// month and year at 0, 2 and 4, and minutes at 6. A row covers 01:00 of its date up to 01:00 of
// the next row's date, measured against local time without daylight. The last covering row wins, a
// stored 60 gives -3600 seconds, and no covering row gives 0.
std::int64_t CSystemSettings::GetDaylightOffset() const {
  const std::uint8_t* b = Bytes();
  if (b[sp::kDaylightTableInUse] == 0) return bytes::I32(b + sp::kFixedDaylightOffset);
  const std::int64_t now = GetNowStamp(nullptr, 0);
  const auto rowStart = [b](std::size_t r) {
    const std::uint8_t* row = b + sp::kDaylightTable + r * sp::kDaylightRowSize;
    return DayStart(bytes::I16(row + 4), bytes::I16(row + 2), bytes::I16(row));
  };
  std::int64_t result = 0;
  for (std::size_t r = 0; r < sp::kDaylightRows; ++r) {
    const std::int64_t start = rowStart(r);
    // For the last row this reads the row after the table, which the header's static_assert keeps
    // inside the block.
    const std::int64_t end = rowStart(r + 1);
    // Changes take effect at 01:00 of the row's date.
    if (start + 3600 <= now && now < end + 3600) {
      const std::uint8_t* row = b + sp::kDaylightTable + r * sp::kDaylightRowSize;
      result = -60 * static_cast<std::int64_t>(bytes::I16(row + 6));
    }
  }
  return result;
}

std::int64_t CSystemSettings::NowWithDaylight(TimeStamp* stamp) const {
  return GetNowStamp(stamp, GetDaylightOffset());
}

std::int64_t CSystemSettings::NowForLogger(TimeStamp* stamp) const {
  return GetNowStamp(stamp, Bytes()[sp::kNoDaylightForLogger] != 0 ? 0 : GetDaylightOffset());
}

int CSystemSettings::ProbeDateOrder() { return ProbeDateOrderOf(""); }

int CSystemSettings::ProbeDateOrderOf(std::string_view localeName) {
  std::string probe;
  // A locale that cannot be had reads as the C library's own "%m/%d/%y".
  if (!platform::locale::FormatShortDate(2011, 10, 30, localeName, probe) &&
      !platform::locale::FormatShortDate(2011, 10, 30, "C", probe)) {
    // This text yields order 1: the month is at 0, the day at 3 and the short year at 6, with no
    // four-digit year.
    probe = "10/30/11";
  }
  return DateOrderFromText(probe);
}

// Returns 0 to 5 from where 10, 30, 2011 and 11 sit in the text, and 11 also matches inside 2011.
// For 2011-10-30, month 5, day 8 and short year 2 give 5. For 10/30/2011, positions 0, 3 and 8
// give 4. For 30.10.2011, the day precedes the month, giving 3.
int CSystemSettings::DateOrderFromText(std::string_view probeText) {
  // A part not found counts as lying before every part found.
  const auto at = [probeText](std::string_view part) -> long {
    const auto pos = probeText.find(part);
    return pos == std::string_view::npos ? -1 : static_cast<long>(pos);
  };
  const long month = at("10");
  const long day = at("30");
  const long longYear = at("2011");
  long shortYear = at("11");
  // With no 11 at all, the long year's position stands in, which is -1 if that is absent too.
  if (shortYear < 0) shortYear = longYear;
  const bool hasLongYear = longYear >= 0;
  if (month < day) {
    if (day < shortYear) return hasLongYear ? 4 : 1;
    return hasLongYear ? 5 : 2;
  }
  return hasLongYear ? 3 : 0;
}

std::string CSystemSettings::SettingsFilePath(const char* folder) const {
  std::string dir;
  if (folder && *folder) {
    dir = platform::files::NativePath(folder);
  } else {
    dir = settingsFolder_;
  }
  // No folder from either source leaves a bare file name, resolved against the current folder.
  if (dir.empty()) return kSettingsFileName;
  return platform::files::JoinPath(dir, kSettingsFileName);
}

CSystemSettings* GetSystemSettings() { return g_settings; }
void SetSystemSettings(CSystemSettings* settings) { g_settings = settings; }

// Linear search in which the first pair with the type wins; -1 marks a type not listed.
int OfferedTypeIndex(int typeCode) {
  for (const auto& [type, index] : kOfferedTypeIndex) {
    if (type == typeCode) return index;
  }
  return -1;
}

// Checks run in order. An unknown type or null flags give 0. A meter-only host context then allows
// only the listed meter types, and a type-58-only context allows only 58. A type that passes
// returns its flag byte, so type 58 reads flags[30].
std::uint8_t IsLoggerTypeOffered(int typeCode, const std::uint8_t* flags) {
  const int index = OfferedTypeIndex(typeCode);
  if (index < 0 || !flags) return 0;
  const std::uint8_t* ctx = GetHostContext()->bytes;
  if (ctx[host_context::kOnlyMeterTypes] == 1) {
    constexpr int kMeters[] = {75, 77, 79, 81, 82, 83, 84};
    if (std::find(std::begin(kMeters), std::end(kMeters), typeCode) == std::end(kMeters)) return 0;
  }
  if (ctx[host_context::kOnlyType58] == 1 && typeCode != 58) return 0;
  return flags[index];
}

std::string MakeRemotePath(const std::uint8_t* ftpRecord) {
  if (!ftpRecord) return {};
  // Folder and sub-folder texts are joined with no separator added, and a null record gives an
  // empty path.
  std::string path(text::FieldText(ftpRecord + ftp_export_pos::kFolder, ftp_export_pos::kFolderSize));
  path += text::FieldText(ftpRecord + ftp_export_pos::kSubFolder, ftp_export_pos::kSubFolderSize);
  return path;
}

std::string GetAllUsersName() { return "allusers"; }
std::string GetLastDownloadFileName() { return "lastdnld.nam"; }

namespace {

// A descriptor list over the block for a list of items.
std::vector<RecordDescriptor> Descriptors(std::uint8_t* block, std::span<const SettingsItem> items) {
  // Each descriptor's next points into this same vector. Returning it by value moves the buffer,
  // so the chain stays valid, but resizing the vector would break the links.
  std::vector<RecordDescriptor> list(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    list[i].tag = kSettingsItemTag;
    list[i].id = items[i].id;
    list[i].buffer = block + items[i].position;
    list[i].elementSize = items[i].elementSize;
    list[i].count = items[i].count;
    list[i].next = i + 1 < items.size() ? &list[i + 1] : nullptr;
  }
  return list;
}

bool Filled(const std::vector<RecordDescriptor>& list, int id) {
  for (const RecordDescriptor& d : list) {
    if (d.id == id) return d.filled != 0;
  }
  return false;
}

// Items 3-10 and 27-30 of the four-port layout: {item, block position, size}.
struct PortItem {
  std::uint8_t id;
  std::uint32_t position;
  std::uint32_t size;
};
// Items 3 to 6 are the first four rows of the port table (156 + 3 × p). Items 7 to 10 are the
// first four modem records (348 + 42 × p). Items 27 to 30 are the first four rows of the second
// port table (252 + 3 × p).
constexpr PortItem kPortItems[] = {
    {3, 156, 3},  {4, 159, 3},  {5, 162, 3},  {6, 165, 3},  {7, 348, 42}, {8, 390, 42},
    {9, 432, 42}, {10, 474, 42}, {27, 252, 3}, {28, 255, 3}, {29, 258, 3}, {30, 261, 3},
};

}  // namespace

// loaded_ starts at 1 and drops to 0 on a failed read or write. Writing calls CreateOwnerOnly on
// the path, then writes only the 108 write items. Reading takes all 120 items, then fills each
// item the file lacked from an older field or a default.
std::uint8_t CSystemSettings::ReadWriteFile(bool write, const char* folder) {
  const std::string path = SettingsFilePath(folder);
  std::uint8_t* b = Bytes();
  loaded_ = 1;
  CRecordFile file;
  if (write) {
    // The settings file holds the FTP, web-service and proxy passwords.
    CRecordFile::CreateOwnerOnly(path);
    std::vector<RecordDescriptor> list = Descriptors(b, SettingsWriteItems());
    // A write that did not happen is not reported as done.
    if (!file.WriteItems(path, list.data(), true)) loaded_ = 0;
    return loaded_;
  }

  std::vector<RecordDescriptor> list = Descriptors(b, SettingsReadItems());
  // A failed read clears every filled flag so that all the fallbacks below run, over a block that
  // may still hold earlier contents.
  if (file.ReadItems(path, list.data()) != 0) {
    loaded_ = 0;
    for (RecordDescriptor& d : list) d.filled = 0;
  }
  const auto missing = [&list](int id) { return !Filled(list, id); };
  const auto copyField = [b](std::size_t to, std::size_t from, std::size_t size) {
    std::memmove(b + to, b + from, size);
  };

  // The older four-port layout is read only when none of items 36 to 38 (port table, second port
  // table and modem records) came from the file.
  if (missing(36) && missing(37) && missing(38)) ReadWritePortItems(path);

  // Items 52 to 54 start as copies of the older last-port bytes at 150, 152 and 154.
  if (missing(52)) copyField(1744, sp::kLastPortOther, 2);
  if (missing(53)) copyField(1746, sp::kLastPortKind0, 2);
  if (missing(54)) copyField(1748, sp::kLastPortKind2, 2);

  // Newer text fields start as a copy of the older ones.
  const std::pair<int, std::size_t> newerFields[] = {
      {82, 2726}, {83, 3394}, {84, 4396}, {85, 5732}, {86, 3394}};
  for (const auto& [id, from] : newerFields) {
    // A missing item 82 at 3060 gets the 334 bytes at 2726, while items 83 and 86 both copy from
    // 3394.
    if (missing(id)) copyField(FindSettingsItem(id)->position, from, 334);
  }

  // Re-probed on every read, which overwrites the byte that item 0 loaded from the file.
  b[sp::kDateOrder] = static_cast<std::uint8_t>(ProbeDateOrder());

  if (missing(109)) {
    // Each old one-byte option widens to a 32-bit value, at 46866 and 46870.
    bytes::PutU32(b + sp::kItem109, b[sp::kOldOptionA]);
    bytes::PutU32(b + sp::kItem109 + 4, b[sp::kOldOptionB]);
  }
  if (missing(111)) {
    // Uses the data folder just read, so this step must follow the item load.
    const std::string maps = GetDataFolder() + "/Maps";
    text::CopyText(reinterpret_cast<char*>(b + sp::kMapsFolder), sp::kMapsFolderSize, maps);
    std::memset(b + sp::kMapsSecondText, 0, sp::kMapsSecondTextSize);
  }
  return loaded_;
}

// Reads the twelve older port items, then normalises the first four modem records whether or not
// the read worked. The reserved byte becomes 0, an outside-line flag other than 1 becomes 0, and
// any nonzero escape flag becomes 1 (7 becomes 1).
void CSystemSettings::ReadWritePortItems(const std::string& path) {
  std::uint8_t* b = Bytes();
  std::vector<RecordDescriptor> list(std::size(kPortItems));
  for (std::size_t i = 0; i < list.size(); ++i) {
    list[i].tag = kSettingsItemTag;
    list[i].id = kPortItems[i].id;
    list[i].buffer = b + kPortItems[i].position;
    list[i].elementSize = kPortItems[i].size;
    list[i].count = 1;
    list[i].next = i + 1 < list.size() ? &list[i + 1] : nullptr;
  }
  CRecordFile file;
  if (file.ReadItems(path, list.data()) != 0) loaded_ = 0;
  for (std::size_t p = 0; p < 4; ++p) {
    std::uint8_t* modem = b + sp::kPortModem + p * sp::kPortModemSize;
    modem[sp::kModemReserved] = 0;
    if (modem[sp::kModemOutsideLine] != 1) modem[sp::kModemOutsideLine] = 0;
    if (modem[sp::kModemEscapeFlag] != 0) modem[sp::kModemEscapeFlag] = 1;
  }
}

// The data folder is swapped for the save-copy folder only for the write, and restored afterwards
// whatever the result. The proxy-mode reset and the proxy copies to records 1 to 31 stay in the
// block.
std::uint8_t CSystemSettings::SaveCopy(const char* folder) {
  std::uint8_t* b = Bytes();
  std::uint8_t kept[sp::kDataFolderSize];
  std::memcpy(kept, b + sp::kDataFolder, sizeof kept);
  text::CopyText(reinterpret_cast<char*>(b + sp::kDataFolder), sp::kDataFolderSize,
                 text::FieldText(b + sp::kSaveCopyDataFolder, sp::kSaveCopyDataFolderSize));
  const auto mode = static_cast<std::int8_t>(b[sp::kProxySettings]);
  // A mode byte that reads as signed outside 0 to 2 is reset to 0 before it is copied to the other
  // records.
  if (mode < 0 || mode > 2) b[sp::kProxySettings] = 0;
  for (std::size_t r = 1; r < sp::kPortCount; ++r) {
    std::memcpy(b + sp::kWebServiceRecords + r * sp::kWebServiceRecordSize + sp::kProxyInRecord,
                b + sp::kProxySettings, sp::kProxySize);
  }
  const std::uint8_t result = ReadWriteFile(true, folder);
  std::memcpy(b + sp::kDataFolder, kept, sizeof kept);
  return result;
}

namespace {
// Kinds 0, 2, 4, 5 and 7 each have their own byte. Every other kind, including negative kinds and
// those above 7, reads byte 150.
std::size_t LastPortReadByte(int kind) {
  switch (kind) {
    case 0:
      return 152;
    case 2:
      return 154;
    case 4:
      return 2714;
    case 5:
      return 2718;
    case 7:
      return 2722;
    default:
      return 150;
  }
}
}  // namespace

std::uint8_t GetLastPortForConnectionKind(std::span<const std::uint8_t> settingsBlock, int connectionKind) {
  const std::size_t at = LastPortReadByte(connectionKind);
  // A block too short to hold the byte reads as port 0.
  return at < settingsBlock.size() ? settingsBlock[at] : 0;
}

void SetLastPortForConnectionKind(std::span<std::uint8_t> settingsBlock, int connectionKind,
                                  std::uint8_t port) {
  // Kinds 3 and 6, and kinds outside 0 to 7, are ignored here, although the getter reads byte 150
  // for them. Kind 1 writes byte 150.
  if (connectionKind == 3 || connectionKind == 6 || connectionKind < 0 || connectionKind > 7) return;
  const std::size_t at = connectionKind == 1 ? 150 : LastPortReadByte(connectionKind);
  if (at < settingsBlock.size()) settingsBlock[at] = port;
}
