/*
 * Writes one channel's telemetry-import file. It emits header items for signal status, site,
 * device and, when a location record is given, the call windows and host-poll flag. Then come the
 * point details, units, start time and interval, and one line per sample value. Everything goes
 * into a ReplacingFile, and the result is 1 only if its final Commit succeeds.
 */
#include "params/model/channel_csv.h"

#include <array>

#include "common/comms_settings_image.h"
#include "params/model/parameter_files.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/text.h"
#include "store/location_record.h"

namespace {

// Types whose comms settings carry call windows; only these get a PowerWindow line and the window
// condition on host polling.
constexpr std::array<int, 8> kPowerWindowTypes = {10, 12, 50, 51, 60, 62, 65, 82};

bool HasPowerWindows(int type) {
  for (int t : kPowerWindowTypes)
    if (t == type) return true;
  return false;
}

// The set windows as "hh:mm-hh:mm", comma-separated; empty when none is set.
std::string PowerWindowText(const CommsSettingsImage& image) {
  std::string out;
  for (std::size_t k = 0; k < CommsSettingsImage::kCallWindowCount; ++k) {
    // Windows are fixed-size records from kCallWindows; a zero first byte marks an unset window.
    const std::uint8_t* w = image.bytes + CommsSettingsImage::kCallWindows + k * CommsSettingsImage::kCallWindowSize;
    if (w[0] == 0) continue;
    if (!out.empty()) out += ',';
    // Hour bytes come after minute bytes, so w[2]=30, w[3]=8, w[4]=0, w[5]=17 gives "08:30-17:00".
    out += text::Format("%02d:%02d-%02d:%02d", w[3], w[2], w[5], w[4]);
  }
  return out;
}

}  // namespace

std::string QuoteCsvText(std::string_view s) { return text::ReplaceAll(s, "\"", "\"\""); }

int WriteChannelCsv(const std::string& path, const ChannelCsvArgs& a) {
  platform::files::ReplacingFile file;
  // When the file cannot be opened, nothing is written and 0 is returned.
  if (file.Open(path, false) != platform::files::OpenError::None) return 0;
  auto line = [&](const std::string& s) { file.WriteString(s + "\r\n"); };
  auto item = [&](const char* head, std::string_view value) {
    line(text::Format("\"text\",\"%s%s\"", head, QuoteCsvText(value).c_str()));
  };
  line(text::Format("\"text\",\"SignalStatus:%c\"", a.signalStatus));
  line("\"text\",\"DeviceType:KY\"");
  item("SiteName:", a.siteName);
  item("DeviceNumber:", a.deviceNumber);
  if (a.location) {
    LocationRecord copy = *a.location;
    const LocationView view(copy);
    const int type = view.LoggerType();
    bool windows = false;
    if (HasPowerWindows(type)) {
      CommsSettingsImage image{};
      // The image starts zeroed, so a window appears only where the loaded parameters set its
      // first byte.
      LoadLastKnownParameters(image, a.deviceNumber.c_str(), nullptr, type);
      const std::string text = PowerWindowText(image);
      windows = !text.empty();
      if (windows) line("\"text\",\"PowerWindow:" + text + "\"");
    }
    const std::uint8_t kind = view.ConnectionKind();
    // Polled only for connection kinds 0, 2 and 5; a window type must also have at least one
    // window set, otherwise HostPoll is No.
    const bool polled = (kind == 0 || kind == 2 || kind == 5) && (!HasPowerWindows(type) || windows);
    line(polled ? "\"bool\",\"HostPoll:Yes\"" : "\"bool\",\"HostPoll:No\"");
  }
  line("\"text\",\"PointType:AI\"");
  line(text::Format("\"text\",\"PointNumber:%d\"", a.pointNumber));
  item("PointDescription:", a.description ? a.description : "");
  if (a.assetReference) item("SignalAssetReference:", a.assetReference);
  line(a.unitFlag == 1 ? "\"text\",\"Units:l/s\"" : "\"text\",\"Units:m\"");
  const platform::clock::CivilTime t = platform::clock::BreakDown(a.startTime);
  // The year is written with two digits via year % 100.
  const std::string date = text::Format("%02d/%02d/%02d", t.day, t.month, t.year % 100);
  const std::string time = text::Format("%02d:%02d.%02d", t.hour, t.minute, t.second);
  const std::int32_t s = a.interval;
  // The interval picks the largest fitting unit and truncates: 30 gives sec 30, 900 gives min 15,
  // 5400 gives hour 1.
  const char* unit = s >= 3600 ? "hour" : (s < 60 ? "sec" : "min");
  const long amount = s >= 3600 ? s / 3600 : (s < 60 ? s : s / 60);
  line(text::Format("\"time\",\"StartTime:%s,%s\",\"text\",\"IntervalType:%s\",\"int\",\"Interval:%ld\"",
                    date.c_str(), time.c_str(), unit, amount));
  // A null values pointer writes no value lines; indices run from firstIndex to
  // firstIndex+count-1.
  for (int k = a.firstIndex; a.values && k < a.firstIndex + a.count; ++k) {
    // With status checking on, a sample whose status has either of its low two bits set becomes an
    // empty line instead of a number.
    const bool blank = a.useStatus && a.statusWords && (a.statusWords[k] & 0x3) != 0;
    line(blank ? std::string() : text::Format("%.3f", static_cast<double>(a.values[k])));
  }
  return file.Commit() ? 1 : 0;
}
