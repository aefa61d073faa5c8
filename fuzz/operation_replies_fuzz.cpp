// The lines and replies the operations read, whatever a logger, a modem or a
// web service sends: a value or reading is always text of the line itself,
// a cleaned result line holds none of what the list leaves out, and the web
// service's "ok" is recognised only at the start.
//
// Input: a type byte, a position byte, then the line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "comms/usb_tranceiver_link.h"
#include "comms_dialogs/downloaded_signal_strength_dialog.h"
#include "operations/channel_calibration_dlg.h"
#include "operations/channel_value_query_dlg.h"
#include "operations/chirp_calibration_dlg.h"
#include "operations/readings_test_dlg.h"
#include "transfer/web_post.h"

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A bracketed value is the text after a '[' of the line, up to its ']'.
void CheckBracketed(const std::string& line, const std::string& value) {
  Check(value.find(']') == std::string::npos);
  Check(line.find("[" + value) != std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string line(reinterpret_cast<const char*>(data + 2), size - 2);

  std::string value = "unset";
  for (int type : {11, static_cast<int>(data[0])}) {
    if (CChannelValueQueryDlg::ParseValueReply(type, line, value)) CheckBracketed(line, value);
  }

  std::string reading;
  if (channel_calibration::BracketedReading(line, data[1], reading)) {
    CheckBracketed(line, reading);
    Check(line.find('[', data[1]) != std::string::npos);
  }
  (void)channel_calibration::ClassifyLine(line);

  const std::string clean = readings_test::CleanLine(line);
  Check(clean.size() <= line.size());
  Check(clean.find('#') == std::string::npos);
  Check(clean.empty() || !IsBlank(clean.front()));
  Check(clean.empty() || (clean.back() != '\r' && clean.back() != '\n'));
  for (char c : clean) Check((static_cast<unsigned char>(c) & 0x80u) == 0);
  for (const char* label : {"Min:", "Max:", "Ave:"}) {
    const int n = readings_test::NumberAfter(line, label);
    Check(n == 0 || line.find(label) != std::string::npos);
  }

  const bool ok = ReplyIsOk(line);
  if (ok) {
    const std::string_view head = std::string_view(line).substr(0, 20);
    const std::size_t at = head.find_first_not_of(" \t\r\n");
    Check(at != std::string_view::npos && at + 2 <= head.size());
  }

  int day = -1, number = -1;
  if (ReadDayEntry(line, day, number)) Check(line.compare(0, 3, "Day") == 0);

  // A status report read from the line's bytes: its readings are the
  // channels its flags carry.
  const auto report = CUSBTranceiverLink::ParseStatusReport(data[1] | (data[0] << 8),
                                                            data + 2, size - 2);
  if (report) {
    Check(report->signalPercent >= 0 && report->signalPercent <= 100);
    Check(CChirpCalibrationDlg::ReadingOf(*report, 0).has_value() == report->channel1Present);
    Check(CChirpCalibrationDlg::ReadingOf(*report, 1).has_value() == report->channel2Present);
  }
  return 0;
}
