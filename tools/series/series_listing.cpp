/*
 * Lists stored series as text. ListSeries turns the path into header files: every first header in
 * a folder, sorted by path, or the header beside a single channel file. It then has ListChannel
 * print each channel, and stops at the first one that is not listed, keeping that channel's error.
 * ListChannel reads the header's basic fields and its text items, and ReadJoined joins the value
 * and status records of the sibling files. Each value is then printed with its time and marks.
 */
#include "series/series_listing.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "common/record_file.h"
#include "common/stamp_conversions.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "platform/text.h"
#include "store/channel_series_files.h"

namespace series_tool {

namespace {

namespace files = platform::files;
namespace h = series_files::header;

// The loggers keep two-digit years of this century.
std::string StampText(std::int64_t seconds) {
  TimeStamp s;
  StampConversions::SecondsToStamp(seconds, s);
  // For example, a stored year of 24 gives 2024.
  return text::Format("%04d-%02d-%02d %02d:%02d:%02d", 2000 + s.year, s.month, s.day, s.hour, s.minute, s.second);
}

// A stamp that names no day (a block that kept no start) dates nothing.
bool IsDate(const TimeStamp& s) {
  // Only the month and day are checked, so any day from 1 to 31 passes whatever the month.
  return s.month >= 1 && s.month <= 12 && s.day >= 1 && s.day <= 31;
}

std::string IntervalText(std::int64_t seconds) {
  // Picks the largest whole unit. For example, 7200 gives "2 h", 120 gives "2 min", 90 gives "90
  // s" and 0 gives "0 s".
  if (seconds > 0 && seconds % 3600 == 0) return text::Format("%lld h", static_cast<long long>(seconds / 3600));
  if (seconds > 0 && seconds % 60 == 0) return text::Format("%lld min", static_cast<long long>(seconds / 60));
  return text::Format("%lld s", static_cast<long long>(seconds));
}

// The channel of a series file name ("M0001001.01H" is channel 1); 0 when
// the name is none.
int ChannelOf(const std::string& path) {
  const std::string name = files::FileNameOf(path);
  // The name must end with a dot, two digits and one letter. For example, "M0001001.01H" has its
  // dot at the fourth character from the end and gives channel 1, while ".00H" gives 0, the same
  // as no channel.
  if (name.size() < 4 || name[name.size() - 4] != '.') return 0;
  const char tens = name[name.size() - 3], ones = name[name.size() - 2];
  if (!std::isdigit(static_cast<unsigned char>(tens)) || !std::isdigit(static_cast<unsigned char>(ones))) return 0;
  return (tens - '0') * 10 + (ones - '0');
}

enum class Joined { Missing, Values, Unreadable };

// Every series record of the channel file's parts, joined; none where the
// file is missing, and Unreadable where it is no sound container.
Joined ReadJoined(const std::string& path, std::uint8_t id, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  CRecordFile file;
  std::int64_t total = 0;
  const int counted = file.CountSeriesBytes(path, id, total);
  // A negative count means the file is not there.
  if (counted < 0) return Joined::Missing;
  if (counted == 0) {
    // No values: an empty series, or a file that is no container at all.
    MemoryFile whole;
    // With no series bytes, the file counts as an empty series only if it loads and verifies as a
    // record file.
    return CRecordFile::Load(path, whole) && CRecordFile::Verify(whole) == 0 ? Joined::Values : Joined::Unreadable;
  }
  std::int32_t byteCount = 0;
  if (file.ReadSeriesList(path, id, bytes, byteCount) != 1) return Joined::Unreadable;
  // Trims the joined bytes to the count the read reports.
  bytes.resize(std::min(bytes.size(), static_cast<std::size_t>(byteCount)));
  return Joined::Values;
}

std::string Sibling(const std::string& headerPath, char letter) {
  std::string path = headerPath;
  // Replaces the last letter of the name. For example, ".01H" becomes ".01D" for the values.
  path.back() = letter;
  return path;
}

std::string Quoted(std::string_view text) {
  return "\"" + std::string(text) + "\"";
}

Listing ListChannel(const std::string& headerPath, const ListingOptions& options, std::ostream& out,
                    std::string& error) {
  series_files::HeaderBasics basics;
  if (!files::IsFile(headerPath)) {
    error = "no header " + headerPath;
    return Listing::Missing;
  }
  if (!series_files::ReadHeaderBasics(headerPath, basics)) {
    error = headerPath + " is no series header (not a sound record file)";
    return Listing::Damaged;
  }
  char name[h::kTextSize] = {};
  char channelText[h::kTextSize] = {};
  // The two descriptors are chained, the name pointing at the channel text, so that a single
  // ReadItems call fills both buffers.
  RecordDescriptor textItem{h::kTextTag, h::kChannelTextId, channelText, 1, sizeof channelText, 0, nullptr};
  RecordDescriptor nameItem{h::kTextTag, h::kSeriesNameId, name, 1, sizeof name, 0, &textItem};
  // The result is not checked, so a text item the header lacks leaves its buffer empty and it is
  // left out of the heading.
  CRecordFile().ReadItems(headerPath, &nameItem);

  const std::string valuePath = Sibling(headerPath, series_files::kValueLetter);
  std::vector<std::uint8_t> values, status;
  switch (ReadJoined(valuePath, basics.dataKind, values)) {
    case Joined::Missing:
      error = "no value file " + valuePath;
      return Listing::Missing;
    case Joined::Unreadable:
      error = "cannot read the values of " + valuePath + " (not a sound record file)";
      return Listing::Damaged;
    case Joined::Values:
      break;
  }
  // Marks are optional: a series nothing was marked in has no status file.
  const std::string statusPath = Sibling(headerPath, series_files::kStatusLetter);
  // A missing status file is accepted and leaves every value unmarked. Only a file that cannot be
  // read fails.
  if (ReadJoined(statusPath, series_files::StatusRecordId(basics.dataKind), status) == Joined::Unreadable) {
    error = "cannot read the marks of " + statusPath + " (not a sound record file)";
    return Listing::Damaged;
  }

  const std::uint32_t width = series_files::ValueWidth(basics.dataKind);
  // A trailing partial value is not counted.
  const std::size_t count = values.size() / width;
  std::string heading = files::FileNameOf(headerPath) + ":";
  if (const int channel = ChannelOf(headerPath)) heading += " channel " + std::to_string(channel);
  if (const auto t = text::FieldText(channelText); !t.empty()) heading += " " + Quoted(t);
  if (const auto n = text::FieldText(name); !n.empty()) heading += ", series " + Quoted(n);
  heading += text::Format(", %zu values every %s", count, IntervalText(basics.intervalSeconds).c_str());
  // Without a real first date, values are numbered ("value 0", "value 1" and so on) instead of
  // timed.
  const bool timed = basics.hasFirstValue && IsDate(basics.firstValue);
  heading += timed ? " from " + StampText(basics.firstValueSeconds) : std::string(", no start time");
  heading += text::Format(" (data kind %d)", basics.dataKind);
  out << heading << "\n";

  // A negative count shows every value, and 0 shows only the heading and the "more" line.
  const std::size_t shown =
      options.count < 0 ? count : std::min(count, static_cast<std::size_t>(options.count));
  for (std::size_t i = 0; i < shown; ++i) {
    const std::uint8_t* p = values.data() + i * width;
    const std::uint32_t value = width == 2 ? bytes::U16(p) : bytes::U32(p);
    // Value i is timed first time + i × interval. For example, value 3 at 900 s comes 2700 s after
    // the first.
    const std::int64_t offset = static_cast<std::int64_t>(i) * basics.intervalSeconds;
    std::string line = "  " + (timed ? StampText(basics.firstValueSeconds + offset)
                                                     : "value " + std::to_string(i));
    line += "  " + std::to_string(value);
    // Each value has two status bytes. A status list shorter than the values leaves the later
    // values without marks.
    if (2 * i + 2 <= status.size()) {
      const std::uint16_t marks = bytes::U16(status.data() + 2 * i);
      if (marks & series_files::kStatusFiller) line += "  gap";
      if (marks & series_files::kStatusNotValid) line += "  not valid";
    }
    out << line << "\n";
  }
  if (shown < count) out << "  ... " << count - shown << " more\n";
  return Listing::Listed;
}

// The first header of each channel of every series in a folder, by name.
std::vector<std::string> FolderHeaders(const std::string& folder) {
  std::vector<std::string> headers;
  // Headers with either prefix are collected, then sorted together so the channels come out in
  // name order.
  for (char letter : {series_files::kLocationPrefix, series_files::kTemporaryPrefix}) {
    for (const files::FoundFile& f : files::Find(SeriesFirstHeadersPattern(folder, letter)))
      if (!f.isDirectory) headers.push_back(f.path);
  }
  std::sort(headers.begin(), headers.end());
  return headers;
}

}  // namespace

Listing ListSeries(const std::string& path, const ListingOptions& options, std::ostream& out,
                   std::string& error) {
  std::vector<std::string> headers;
  if (files::IsDirectory(path)) {
    headers = FolderHeaders(path);
    if (headers.empty()) {
      error = "no series in " + path;
      return Listing::Missing;
    }
  } else if (files::IsFile(path)) {
    const char kind = path.empty() ? '\0' : path.back();
    // A file counts as a series file only if its name has a channel number and ends in H, D or S.
    // Whichever of the three it is, its header is the one listed.
    if (!ChannelOf(path) || (kind != series_files::kHeaderLetter && kind != series_files::kValueLetter &&
                             kind != series_files::kStatusLetter)) {
      error = path + " is no series file (their names end in .NNH, .NND or .NNS)";
      return Listing::Missing;
    }
    headers.push_back(Sibling(path, series_files::kHeaderLetter));
  } else {
    error = "no file or folder " + path;
    return Listing::Missing;
  }
  // ListChannel fills error itself, so the first channel that fails decides both the status and
  // the message.
  for (const std::string& header : headers)
    if (const Listing listed = ListChannel(header, options, out, error); listed != Listing::Listed) return listed;
  return Listing::Listed;
}

}  // namespace series_tool
