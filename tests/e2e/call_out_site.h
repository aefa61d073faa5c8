#pragma once

// A calling sixteen-channel logger's site as the system stores it: its block
// (R__12_34.HHH) and its last-known dial-out settings (R__12_34.rdo), which
// the sheet's Load reads.
#include <cstring>
#include <string>
#include <vector>

#include "common/container_bytes.h"
#include "params/model/block384_view.h"
#include "platform/files.h"
#include "upload_road_support.h"

namespace e2e::call_out {

namespace cb = container_bytes;

// One call time of the dial-out schedule: the number it dials (0-3; 4 for
// none) at hour:minute.
struct CallTime {
  int number;
  int minute;
  int hour;
};

// One power window: enabled, from hour:minute to hour:minute.
struct Window {
  int enabled;
  int startMinute, startHour, endMinute, endHour;
};

// The site's dial-out settings: four numbers, 24 call times, 97 windows.
struct DialOut {
  std::vector<std::string> numbers;
  std::vector<CallTime> calls;
  std::vector<Window> windows;
};

// Numbers of every length the record keeps, call times past the eighth
// (which the record leaves out), windows across midnight, disabled, and past
// the eighth.
inline DialOut SiteSettings() {
  DialOut d;
  d.numbers = {"0123456789", "555 0101", "", "+44 1632 960000"};
  d.calls.assign(24, CallTime{4, 0, 0});
  d.calls[0] = {0, 30, 6};
  d.calls[1] = {1, 0, 12};
  d.calls[5] = {3, 45, 23};
  d.calls[7] = {0, 15, 3};
  d.calls[9] = {1, 10, 10};
  d.windows.assign(97, Window{0, 0, 0, 0, 0});
  d.windows[0] = {1, 0, 22, 0, 6};    // past midnight: 480 minutes
  d.windows[1] = {1, 0, 6, 0, 22};    // 960
  d.windows[2] = {0, 30, 1, 0, 2};    // disabled: 0, its start kept
  d.windows[5] = {1, 15, 8, 45, 9};   // 90
  d.windows[7] = {1, 10, 20, 5, 20};  // ends before it starts: 1435
  d.windows[8] = {1, 0, 1, 0, 2};     // the ninth: not sent
  return d;
}

// The site's ".rdo" file as the system stores it: the dial strings, the
// call entries {number + 1, minute, hour}, the first window, the header,
// the other windows, the extra header, the e-mail and network texts.
inline Bytes RdoFile(const DialOut& d) {
  Bytes dial(128, 0);
  for (std::size_t i = 0; i < 4; ++i) {
    const std::string s = "ATD" + d.numbers[i] + "\r";
    std::memcpy(dial.data() + 32 * i, s.data(), s.size());
  }
  Bytes calls(96, 0);
  for (std::size_t j = 0; j < 24; ++j) {
    cb::PutLe16(calls, 4 * j, static_cast<unsigned>(d.calls[j].number + 1));
    calls[4 * j + 2] = static_cast<std::uint8_t>(d.calls[j].minute);
    calls[4 * j + 3] = static_cast<std::uint8_t>(d.calls[j].hour);
  }
  Bytes windows;
  for (const Window& w : d.windows)
    windows.insert(windows.end(), {static_cast<std::uint8_t>(w.enabled), 0, static_cast<std::uint8_t>(w.startMinute),
                                   static_cast<std::uint8_t>(w.startHour), static_cast<std::uint8_t>(w.endMinute),
                                   static_cast<std::uint8_t>(w.endHour)});
  const auto record = [](int id, const Bytes& payload) {
    return cb::RawRecord('P', id, static_cast<unsigned>(payload.size() + 4), payload);
  };
  Bytes records;
  for (const Bytes& r :
       {record(1, dial), record(2, calls), record(3, Bytes(windows.begin(), windows.begin() + 6)),
        record(255, Bytes(9, 0)), record(4, Bytes(windows.begin() + 6, windows.end())), record(254, Bytes(50, 0)),
        record(5, Bytes(324, 0)), record(6, Bytes(720, 0))})
    records.insert(records.end(), r.begin(), r.end());
  return cb::Container(records);
}


// A production upload the logger refuses with a version error: one box, the
// session cancelled, the upload offered again, which the user cancels.
inline const std::vector<std::string> kVersionRefusedRoad = {
    "dialog 7007", "dialog 7037", "dialog_end 7037", "dialog 7038", "box The logger replied with a version error.",
    "dialog_end 7038", "dialog 7037", "dialog_end 7037", "dialog_end 7007", "result 1"};

// The road's fixture: the site stored before the sheet runs.
template <typename Base>
class CallOutSiteRoad : public HostUploadRoad<Base> {
 protected:
  // The site's stored block (the image's) and dial-out settings.
  std::string StoreSite(int type, const DialOut& d) {
    const std::string image = this->WriteSheetImage(type);
    const Bytes block(this->image_.blockArea, this->image_.blockArea + block384::kSize);
    EXPECT_TRUE(platform::files::CreateFolderPath(this->folder_));
    cb::PutFile(this->folder_ + "/R__12_34.HHH", cb::Container(cb::RawRecord(1, 61, 4 + block384::kSize, block)));
    cb::PutFile(this->folder_ + "/R__12_34.rdo", RdoFile(d));
    return image;
  }
};

}  // namespace e2e::call_out
