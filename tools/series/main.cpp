// brelvinor-series: prints what a download stored, a line a value with its
// time, so that a stored series can be looked at without writing code.
#include <sysexits.h>

#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "platform/text.h"
#include "series/series_listing.h"

namespace {

// Exit statuses, after sysexits, as brelvinor-host gives them.
constexpr int kExitListed = EX_OK;
// A bad or missing option, a missing PATH or more than one PATH.
constexpr int kExitUsage = EX_USAGE;
// ListSeries reported a damaged file.
constexpr int kExitDamaged = EX_DATAERR;
// Every other failure of ListSeries, a missing path or file included.
constexpr int kExitNoInput = EX_NOINPUT;

// Goes to stdout for --help and to stderr after a usage error.
void Usage(std::FILE* to) {
  std::fprintf(to,
               "usage: brelvinor-series [--count N] PATH\n"
               "       brelvinor-series --help\n"
               "Prints stored series: for each channel a line naming its header file with\n"
               "its channel, comment, number of values, interval, the first value's time and\n"
               "data kind, then one line a value: its time and the value as stored (\"gap\"\n"
               "or \"not valid\" after it where the series marks it).\n"
               "  PATH        a location's folder (R<zone>/R<location> in the data folder:\n"
               "              every series in it) or a file of one channel of a series\n"
               "              (M0001001.01H, .01D or .01S)\n"
               "  --count N   at most N values a channel (default: all)\n"
               "exit status:\n"
               "  0   listed\n"
               "  64  usage error\n"
               "  65  a file of the series is damaged (not a sound record file)\n"
               "  66  the path, or a file a channel needs, is missing or holds no series\n");
}

// A usage error: what was wrong, then the usage.
int UsageError(const std::string& what) {
  std::fprintf(stderr, "brelvinor-series: %s\n", what.c_str());
  Usage(stderr);
  return kExitUsage;
}

}  // namespace

// --help or -h anywhere ends the run at once with the usage and status 0, even after other
// arguments.
int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  series_tool::ListingOptions options;
  std::vector<std::string> paths;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      Usage(stdout);
      return kExitListed;
    }
    if (arg == "--count") {
      long long n = 0;
      // The next argument is always taken as the count, even if it looks like an option.
      if (i + 1 >= args.size()) return UsageError("--count needs a number");
      if (!text::ParseInt(args[i + 1], n) || n < 0)
        return UsageError("--count wants a number from 0 up, not \"" + args[i + 1] + "\"");
      options.count = n;
      ++i;
    } else if (arg.rfind("-", 0) == 0 && arg.size() > 1) {
      return UsageError("unknown option " + arg);
    } else {
      paths.push_back(arg);
    }
  }
  // Exactly one PATH is needed. For example, two paths give "one PATH only, not 2".
  if (paths.size() != 1)
    return UsageError(paths.empty() ? "no PATH given" : "one PATH only, not " + std::to_string(paths.size()));
  std::string error;
  const series_tool::Listing listed = series_tool::ListSeries(paths.front(), options, std::cout, error);
  // Flushed so the listing appears before any error line on stderr.
  std::cout.flush();
  if (listed == series_tool::Listing::Listed) return kExitListed;
  std::fprintf(stderr, "brelvinor-series: %s\n", error.c_str());
  return listed == series_tool::Listing::Damaged ? kExitDamaged : kExitNoInput;
}
