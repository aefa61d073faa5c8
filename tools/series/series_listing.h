#pragma once

#include <cstdint>
#include <ostream>
#include <string>

// A stored series as people read it: for each channel, a line that names its
// header and tells its values (count, interval, the first one's time), then
// one line a value with its time. Read through the store's own readers.
namespace series_tool {

struct ListingOptions {
  std::int64_t count = -1;  // values a channel at most; -1: all
};

// How a listing ended: every channel listed; a path, or a file a channel
// needs, missing or holding no series; a file there but damaged.
enum class Listing { Listed, Missing, Damaged };

// path: a location's folder (every series in it), or any file of one channel
// of a series (its header, value or status file). Anything but Listed comes
// with what was wrong in error; the channels listed before that stay in out.
Listing ListSeries(const std::string& path, const ListingOptions& options, std::ostream& out, std::string& error);

}  // namespace series_tool
