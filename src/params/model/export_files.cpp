/*
 * Builds export text files from a stored series. ExportNewestDataFiles derives the series base
 * path and ExportSeriesGroups finds which channel files exist. ReadExportChannel and
 * ScaleExportChannel fill one ExportChannelData per channel, and up to four agreeing channels form
 * a group. WriteGroup splits a group's records into one-line files by day and by value count. One
 * set of used names, shared by both groups of an export, stops a later file from taking an earlier
 * file's name.
 */
#include "params/model/export_files.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>

#include "common/record_file.h"
#include "common/stamp_conversions.h"
#include "params/model/channel_scaling.h"
#include "params/model/unit_files.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "platform/text.h"
#include "store/channel_record.h"
#include "store/export_file_names.h"
#include "store/export_targets.h"
#include "store/location_folders.h"
#include "store/store_environment.h"

namespace files = platform::files;

namespace {

constexpr char kVersionText[] = "V4.84.1";
constexpr char kProductWord[] = "FENNIC";
// Record id handed to ReadSeriesList when a channel's values are read from its data file.
constexpr std::uint8_t kValueRecordId = 4;
// Only these two formats from header item 'A' 64 let ReadExportChannel go on to read values.
constexpr std::uint8_t kFormatValues = 4;
constexpr std::uint8_t kFormatValues84 = 84;

// Header offsets.
constexpr std::size_t kHeadMark = 0;
constexpr std::size_t kHeadTime16 = 1;
constexpr std::size_t kHeadInterval = 7;
constexpr std::size_t kHeadTime1 = 10;
constexpr std::size_t kHeadStart = 16;
constexpr std::size_t kHeadPositions = 23;
constexpr std::size_t kHeadGroup = 25;
constexpr std::size_t kHeadScaledPositions = 26;
constexpr std::size_t kHeadPulse1 = 28;
constexpr std::size_t kHeadPulse2 = 30;
constexpr std::size_t kHeadScales = 32;
constexpr std::size_t kHeadOffsets = 40;
constexpr std::size_t kHeadWords = 48;
constexpr std::size_t kHeadByteCount = 64;
constexpr std::size_t kHeadFlags71 = 76;
constexpr std::size_t kHeadByte71 = 77;

// Pulse kinds put their pulse pair into the header and code '1', and all other kinds are scaled
// and get code '6'.
bool IsPulseKind(std::uint8_t kind) { return kind == 1 || kind >= 4; }

// 16 bits of a value truncated towards zero; NaN and values past the int32
// range count as 0 rather than being converted.
std::uint16_t Truncate16(double v) {
  // The bounds sit just outside the int32 range, so the int32 cast is defined. For example,
  // 70000.9 truncates to 70000, whose low 16 bits are 4464, and -1.5 gives 65535.
  if (!std::isfinite(v) || v >= 2147483648.0 || v <= -2147483649.0) return 0;
  return static_cast<std::uint16_t>(static_cast<std::uint32_t>(static_cast<std::int32_t>(v)) & 0xFFFF);
}

std::string Hex(const std::uint8_t* p, std::size_t n) {
  std::string out;
  out.reserve(n * 2);
  for (std::size_t i = 0; i < n; ++i) out += text::Format("%02X", p[i]);
  return out;
}

bool SameBytes(const std::uint8_t* a, const std::uint8_t* b, std::size_t n) { return std::memcmp(a, b, n) == 0; }

// Channels share one file only with the same value count, start, item 'A' 16 bytes and interval,
// and ExportSeriesGroups skips the whole group when one differs.
bool Agrees(const ExportChannelData& a, const ExportChannelData& b) {
  return a.Count() == b.Count() && a.start == b.start && SameBytes(a.time16, b.time16, 6) &&
         SameBytes(a.interval, b.interval, 3);
}

// A name not yet written by this export: the plain one, else the indexed form.
std::string UniqueName(const std::string& folder, const std::string& number, const TimeStamp& t, int last,
                       int index, std::set<std::string>* used) {
  const std::string clean = CleanFileNamePart(number);
  auto make = [&](int i) {
    if (i < 0)
      return text::Format("FTP2%s_%02d%02d%02d%02d%02d%02d.txt", clean.c_str(), t.year, t.month, t.day, t.hour,
                          t.minute, last);
    return text::Format("FTP2%s_%02d%02d%02d%02d%02d%02d_%d.txt", clean.c_str(), t.year, t.month, t.day, t.hour,
                        t.minute, last, i);
  };
  std::string name = make(index);
  // On a clash the index counts up from 1, or from index + 1, until the name is free; without a
  // set, the first name is taken unchecked.
  for (int i = index < 0 ? 1 : index + 1; used && used->count(name) != 0; ++i) name = make(i);
  if (used) used->insert(name);
  return files::JoinPath(folder, name);
}

int WriteGroup(const ExportSlots& slots, int group, const std::string* folder, const std::string& key,
               const std::string& number, const std::string& serial, int index, std::set<std::string>* used) {
  // The first filled slot supplies the times, interval, start and record count for every file, and
  // a group with no filled slot writes nothing.
  const ExportChannelData* ref = nullptr;
  for (const ExportChannelData* s : slots)
    if (s && !ref) ref = s;
  if (!ref) return 0;
  std::uint8_t head[kExportHeaderSize] = {};
  head[kHeadMark] = 0x0C;
  std::memcpy(head + kHeadTime16, ref->time16, 6);
  std::memcpy(head + kHeadInterval, ref->interval, 3);
  std::memcpy(head + kHeadTime1, ref->time1, 6);
  ref->start.ToBytes(head + kHeadStart);
  head[kHeadGroup] = group ? 2 : 0;
  // Both pulse words default to 1, and each pulse channel overwrites them in slot order, so the
  // last pulse slot's pair is the one written.
  bytes::PutU16(head + kHeadPulse1, 1);
  bytes::PutU16(head + kHeadPulse2, 1);
  head[kHeadFlags71] = static_cast<std::uint8_t>(0x60 | (ref->words71[0] & 0x0F));
  head[kHeadByte71] = static_cast<std::uint8_t>(ref->words71[1] & 0xFF);
  // A given folder is turned into a native path, otherwise the configured export folder is used,
  // and it is created before any file is opened.
  const std::string dir = folder ? files::NativePath(*folder) : GetExportFolder();
  files::CreateFolderPath(dir);
  // Each slot sets one character. The code written is only the text before the first '0', so an
  // empty slot hides the slots after it.
  char code[5] = "0000";
  std::int64_t running = StampConversions::StampToSeconds(ref->start);
  // Interval bytes are {seconds, minutes, hours}, so {30, 5, 0} steps 330 seconds per record.
  const std::int64_t step = (ref->interval[2] * 60 + ref->interval[1]) * 60 + ref->interval[0];
  int startDay = ref->start.day;
  std::string values;
  int waiting = 0;
  int written = 0;
  const std::string cleanSerial = serial.empty() ? std::string("0") : serial;
  // Records are walked up to the reference's count, and a slot holding fewer values writes 0 for
  // each missing one.
  for (std::int32_t k = 0; k < ref->Count(); ++k) {
    for (int j = 0; j < kExportGroupPositions; ++j) {
      const ExportChannelData* s = slots[static_cast<std::size_t>(j)];
      if (!s) continue;
      head[kHeadPositions] |= static_cast<std::uint8_t>(1u << j);
      if (IsPulseKind(s->kind)) {
        bytes::PutU16(head + kHeadPulse1, s->pulse[0]);
        bytes::PutU16(head + kHeadPulse2, s->pulse[1]);
        code[j] = '1';
      } else {
        head[kHeadScaledPositions] |= static_cast<std::uint8_t>(1u << j);
        code[j] = '6';
      }
      bytes::PutU16(head + kHeadScales + 2 * static_cast<std::size_t>(j), s->scale);
      bytes::PutU16(head + kHeadOffsets + 2 * static_cast<std::size_t>(j), s->offset);
      bytes::PutU32(head + kHeadWords + 4 * static_cast<std::size_t>(j), 0);
      // The byte count grows by 2 per value since the last file, so four channels over 48 records
      // reach 384.
      bytes::PutU16(head + kHeadByteCount, static_cast<std::uint16_t>(bytes::U16(head + kHeadByteCount) + 2));
      const std::uint16_t v = k < s->Count() ? s->values[static_cast<std::size_t>(k)] : 0;
      // Each value goes out low byte first as four hex digits.
      values += text::Format("%02X%02X", v & 0xFF, v >> 8);
      ++waiting;
    }
    running += step;
    TimeStamp next;
    StampConversions::SecondsToStamp(running, next);
    // A file closes when the next record falls on another day, after the last record, or once 192
    // values wait; with four channels that is every 48 records.
    if (next.day == startDay && k != ref->Count() - 1 && waiting < kExportValuesPerFile) continue;
    const TimeStamp first = TimeStamp::FromBytes(head + kHeadStart);
    // The name's last field is 1 when the file's first stamp is off a whole minute or the group is
    // 1, and 0 otherwise.
    const int last = (first.second != 0 || group) ? 1 : 0;
    const std::string path = UniqueName(dir, number, first, last, index, used);
    const std::string codeText(code, std::strcspn(code, "0"));
    const std::string line = text::Format("**DATA**%s**%s**%s**%s**%s**%02d**%02d**_%s", number.c_str(),
                                          cleanSerial.c_str(), kVersionText, kProductWord, codeText.c_str(), 0, 0,
                                          key.c_str()) +
                             Hex(head, sizeof head) + values;
    // A file that cannot be made is skipped; the export goes on.
    files::ReplacingFile file;
    if (file.Open(path, false) == files::OpenError::None && file.WriteString(line) && file.Commit()) ++written;
    // The next file starts at the stamp after the last record written, with its byte count and
    // value text starting from empty.
    next.ToBytes(head + kHeadStart);
    startDay = next.day;
    bytes::PutU16(head + kHeadByteCount, 0);
    values.clear();
    waiting = 0;
  }
  return written;
}

}  // namespace

std::string TrimExportNumber(const std::string& number) {
  std::size_t i = 0;
  while (i < number.size() && (std::isspace(static_cast<unsigned char>(number[i])) || number[i] == '+')) ++i;
  return number.substr(i);
}

void ScaleExportChannel(std::uint8_t* channelRecord, ExportChannelData& out) {
  float factor = 0, offset = 0;
  ChannelRecordSpan record(channelRecord, kChannelRecordSize);
  // The factor and offset are computed in the host's volume unit before being scaled to 16-bit
  // integers.
  ComputeTransducerScale(record, HostVolumeUnit(), factor, offset);
  double f = factor, o = offset;
  // Kinds 1 and 3 to 6 also set kind 0, so WriteGroup treats them as scaled and not as pulse. For
  // example, kind 2 with factor 0.25 gives scale 250.
  switch (channelRecord[channel_record::kTransducerKind]) {
    case 2:
      f *= 1000;
      o *= 1000;
      break;
    case 1:
    case 3:
    case 4:
    case 5:
    case 6:
      f *= 1000;
      o *= 1000;
      out.kind = 0;
      break;
    default:
      f *= 10;
      o *= 10;
      break;
  }
  out.scale = Truncate16(f);
  out.offset = Truncate16(o);
  // A factor too small to survive the scaling, such as 0.0004 times 1000, truncates to 0 and is
  // written as 100.
  if (out.scale == 0) out.scale = 100;
}

void ReadExportChannel(const std::string& headerPath, ExportChannelData& out) {
  // The reset comes first, so every early return leaves a channel with default fields and no
  // values.
  out = ExportChannelData{};
  std::uint8_t a31[3] = {}, a32[2] = {}, b0[6] = {}, a1[6] = {}, a199[1] = {}, a19[4] = {}, a16[6] = {};
  std::uint8_t c1[kChannelRecordSize] = {}, a64[1] = {kFormatValues}, a71[4] = {};
  // Each descriptor names an item letter and id, the buffer to fill and its size, and ReadItems
  // records in filled how many bytes it found.
  RecordDescriptor items[] = {
      {'A', 31, a31, 3, 1, 0, nullptr},  {'A', 32, a32, 2, 1, 0, nullptr},  {'B', 0, b0, 6, 1, 0, nullptr},
      {'A', 1, a1, 6, 1, 0, nullptr},    {'A', 199, a199, 1, 1, 0, nullptr}, {'A', 19, a19, 4, 1, 0, nullptr},
      {'A', 16, a16, 6, 1, 0, nullptr},  {'C', 1, c1, kChannelRecordSize, 1, 0, nullptr},
      {'A', 64, a64, 1, 1, 0, nullptr},  {'A', 71, a71, 4, 1, 0, nullptr}};
  constexpr std::size_t n = sizeof items / sizeof items[0];
  // The descriptors are chained through next so one ReadItems call fills them all, and the last
  // one keeps a null next.
  for (std::size_t i = 0; i + 1 < n; ++i) items[i].next = &items[i + 1];
  CRecordFile file;
  // The channel is dropped when the read fails, item 'A' 31 is missing, or item 'A' 32 is present.
  if (file.ReadItems(headerPath, items) != 0 || items[0].filled <= 0 || items[1].filled > 0) return;
  std::memcpy(out.time16, a16, 6);
  std::memcpy(out.interval, a31, 3);
  std::memcpy(out.time1, a1, 6);
  out.start = TimeStamp::FromBytes(b0);
  out.kind = a199[0];
  const std::uint16_t p1 = bytes::U16(a19), p2 = bytes::U16(a19 + 2);
  // The pulse pair is taken only when all four bytes were read and both words are non-zero;
  // otherwise it stays {1, 1}.
  if (items[5].filled >= 4 && p1 != 0 && p2 != 0) {
    out.pulse[0] = p1;
    out.pulse[1] = p2;
  }
  // Non-pulse kinds always get {10, 1}, whatever item 'A' 19 held.
  if (!IsPulseKind(out.kind)) {
    out.pulse[0] = 10;
    out.pulse[1] = 1;
  }
  if (items[9].filled >= 4) {
    out.words71[0] = bytes::U16(a71);
    out.words71[1] = bytes::U16(a71 + 2);
  }
  // A missing item 'A' 64 counts as format 4.
  const std::uint8_t format = items[8].filled > 0 ? a64[0] : kFormatValues;
  if (format != kFormatValues && format != kFormatValues84) return;
  // A short or missing channel record gets transducer defaults, with argument 0 for pulse kinds
  // and 2 otherwise, before it is scaled.
  if (items[7].filled < static_cast<std::int32_t>(kChannelRecordSize))
    SetTransducerDefaults(ChannelRecordSpan(c1, kChannelRecordSize), IsPulseKind(out.kind) ? 0 : 2);
  ScaleExportChannel(c1, out);
  std::string dataPath = headerPath;
  // The data file is the header path with its last character made 'D', so ".03H" pairs with
  // ".03D".
  if (!dataPath.empty()) dataPath.back() = 'D';
  std::vector<std::uint8_t> buffer;
  std::int32_t byteCount = 0;
  if (file.ReadSeriesList(dataPath, kValueRecordId, buffer, byteCount) == 0 || byteCount <= 0) return;
  // The count is capped by the bytes actually read, and an odd count drops its last byte:
  // byteCount 101 with 200 bytes read gives 50 values.
  const std::size_t count = std::min(buffer.size(), static_cast<std::size_t>(byteCount)) / 2;
  out.values.resize(count);
  for (std::size_t i = 0; i < count; ++i) out.values[i] = bytes::U16(buffer.data() + 2 * i);
}

int WriteExportFiles(const ExportSlots& slots, int group, const std::string* folder, const std::string& key,
                     const std::string& number, const std::string& serial, int index) {
  // A fresh used-name set makes name clashes count only within this call.
  std::set<std::string> used;
  return WriteGroup(slots, group, folder, key, TrimExportNumber(number), serial, index, &used);
}

void ExportSeriesGroups(const std::string& key, const std::string& number, int channelCount,
                        const std::string& serial, const std::string& basePath, const std::string* folder) {
  const std::string logger = TrimExportNumber(number);
  bool present[17] = {};
  for (const files::FoundFile& f : files::Find(basePath + ".??H")) {
    if (f.isDirectory || f.name.size() < 3) continue;
    // The two characters before the last are the channel number, so "X.03H" yields channel 3;
    // names without two digits are skipped.
    const std::string digits = f.name.substr(f.name.size() - 3, 2);
    if (!std::isdigit(static_cast<unsigned char>(digits[0])) || !std::isdigit(static_cast<unsigned char>(digits[1])))
      continue;
    const int channel = (digits[0] - '0') * 10 + (digits[1] - '0');
    if (channel >= 1 && channel <= 16) present[channel] = true;
  }
  if (channelCount <= 0) return;
  std::set<std::string> used;
  for (int group = 0; group < 2; ++group) {
    std::vector<std::unique_ptr<ExportChannelData>> positions(static_cast<std::size_t>(channelCount));
    const ExportChannelData* ref = nullptr;
    for (int i = 0; i < channelCount; ++i) {
      // Group 0 takes channels 1 to channelCount and group 1 the next channelCount, so a count of
      // 4 gives 1-4 and 5-8; channels above 16 are skipped.
      const int channel = group * channelCount + i + 1;
      if (channel > 16 || !present[channel]) continue;
      const std::string header = basePath + text::Format(".%02dH", channel);
      std::string data = header;
      data.back() = 'D';
      if (!files::IsFile(data)) continue;
      auto c = std::make_unique<ExportChannelData>();
      ReadExportChannel(header, *c);
      if (!ref) ref = c.get();
      positions[static_cast<std::size_t>(i)] = std::move(c);
    }
    if (!ref) continue;
    ExportSlots slots{};
    bool agree = true;
    // Only the first four positions reach the slots, and one disagreeing channel skips the whole
    // group.
    for (int j = 0; j < kExportGroupPositions && j < channelCount; ++j) {
      slots[static_cast<std::size_t>(j)] = positions[static_cast<std::size_t>(j)].get();
      if (slots[static_cast<std::size_t>(j)] && !Agrees(*slots[static_cast<std::size_t>(j)], *ref)) agree = false;
    }
    // Both groups share one used-name set and use no index, so a name clash between them adds an
    // index.
    if (agree) WriteGroup(slots, group, folder, key, logger, serial, -1, &used);
  }
}

void ExportNewestDataFiles(const std::string& key, const std::string& number, int channelCount,
                           const std::string& serial, char letter, int seriesNumber, const std::string* folder) {
  const StoreEnvironment& env = CurrentStoreEnvironment();
  // A key that fails the path check exports nothing.
  if (!IsSafePathId(key)) return;
  std::string zone = key;
  // Key characters past the zone-id length become '_', so with length 2 the key "AB123" gives the
  // zone folder "RAB___".
  for (std::size_t i = static_cast<std::size_t>(std::max(env.idPart1Length, 0)); i < zone.size(); ++i) zone[i] = '_';
  const std::string base = files::JoinPath(
      files::JoinPath(files::JoinPath(env.dataFolder, "R" + zone), "R" + key), text::Format("%c%04d001", letter, seriesNumber));
  ExportSeriesGroups(key, number, channelCount, serial, base, folder);
}
