// More uploads from the host program's sheets over a pseudo-terminal: the
// other rows of the two-channel framed loggers (11, 66), the twenty-word
// loggers (3, 50) and the radio logger (73) through the USB transceiver.
// What the logger keeps equals, byte for byte, what the test builds itself
// from the block the sheet saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "comms_dialogs/comms_dialog_test_support.h"
#include "params/model/block184_view.h"
#include "params/model/block224_view71.h"
#include "params/model/block384_view.h"
#include "params/model/block426_view.h"
#include "platform/bytes.h"
#include "params/model/logger_session.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/ui/scripted_driver.h"
#include "production_records.h"
#include "road_support.h"
#include "support/test_names.h"
#include "transfer/command_word_upload_session_dlg.h"
#include "transfer/record_frame_upload_session_dlg.h"
#include "upload_road_support.h"

namespace {

namespace files = platform::files;
using e2e::Append;
using e2e::AppendStamp;
using e2e::Bytes;
using e2e::IsClockBetween;
using e2e::SavedWrite;
using e2e::UploadRun;
using UploadRoad = e2e::HostUploadRoad<>;

// Reduces the saved writes to their command letters in order, so a test can compare the whole
// sequence at once, for example {'Q', 'W'} for a restart followed by the block.
std::vector<char> Commands(const std::vector<SavedWrite>& writes) {
  std::vector<char> out;
  for (const SavedWrite& w : writes) out.push_back(w.command);
  return out;
}

// Where two byte strings differ.
std::vector<std::size_t> Differ(const Bytes& got, const Bytes& want) {
  // Only indices below the shorter length are compared; callers assert equal sizes first, so a
  // length mismatch fails there and an empty result here means the bytes agree.
  std::vector<std::size_t> out;
  for (std::size_t i = 0; i < std::min(got.size(), want.size()); ++i)
    if (got[i] != want[i]) out.push_back(i);
  return out;
}

// A linear search, enough for the short row lists such as {1, 2, 3, 4}.
bool Has(const std::vector<int>& rows, int row) {
  return std::find(rows.begin(), rows.end(), row) != rows.end();
}

// --- types 11 and 66: the records of one framed block --------------------------------------

struct FramedCase {
  const char* name;
  int type;
  std::vector<int> rows;  // 1 recording, 2 settings, 3 clock, 4 restart
  int firmware;           // three digits: 110 is 1.10
  bool production = false;  // the host in production mode, the box left ticked
};


// Googletest prints a parameter through PrintTo; printing only the name keeps failure messages to
// the case's name.
void PrintTo(const FramedCase& c, std::ostream* os) { *os << c.name; }

// The records of the 'W' from the block, in the family's order and with
// the block's one '_'; clockAt gets where the clock's six bytes go (or npos).
Bytes ExpectedBlock(const FramedCase& c, const Bytes& b, std::size_t& clockAt) {
  // Each flag adds a group of records, and the groups follow a fixed order: settings head, clock,
  // recording, settings tail, then '_'. The dialog's write must match that order byte for byte.
  const bool recording = Has(c.rows, 1), settings = Has(c.rows, 2), clock = Has(c.rows, 3);
  Bytes out;
  if (settings) {
    // Each Append gives a record code and a stretch of the block by offset and length: sixteen
    // bytes from 120 (the name), 128 from 298 (the text), eight from 38.
    Append(out, {0x09}, b, 120, 16);
    Append(out, {0x0D}, b, 298, 128);
    Append(out, {0x12}, b, 38, 8);
    if (c.production) {
      Append(out, {0x43}, b, 274, 8);
      // Five bytes from 290 to 294; the last is turned into the years-since-1900 form when below
      // 50, so 24 becomes 124 while 99 stays 99.
      out.insert(out.end(), {b[290], b[291], b[292], b[293], static_cast<std::uint8_t>(b[294] < 50 ? b[294] + 100 : b[294])});
    }
  }
  // npos tells the caller there is no clock to patch in.
  clockAt = std::string::npos;
  if (clock) {
    out.push_back(0x01);
    // The six clock bytes are left zero here; the test checks the real ones against the run's time
    // window and copies them over before comparing.
    clockAt = out.size();
    out.insert(out.end(), 6, 0);
  }
  if (recording) {
    // Only type 11 carries the 0x79 record, byte 75, which the image sets to 0x37.
    if (c.type == 11) out.insert(out.end(), {0x79, b[75]});
    for (int ch = 0; ch < 2; ++ch) {
      // Bit 5 set by bit 7 of the channel's first byte, else as stored.
      std::uint8_t v = b[static_cast<std::size_t>(30 + ch)];
      // With the image's bytes, channel 1 has b[30] = 0x05 and b[56] = 0x81, so it goes out as
      // 0x25; channel 2 has b[31] = 0x46 and b[58] = 0x01, so it stays 0x46.
      if (b[static_cast<std::size_t>(56 + 2 * ch)] & 0x80) v |= 0x20;
      out.insert(out.end(), {0x40, static_cast<std::uint8_t>(ch + 1), v});
    }
    AppendStamp(out, 0x10, b, 8);
    AppendStamp(out, 0x11, b, 2);
    Append(out, {0x1F}, b, 20, 3);
    // Firmware 110 and above adds the 0x23 record, bit 7 of byte 28 as 0 or 1; the firmware-109
    // case checks that the record is absent.
    if (c.firmware >= 110) out.insert(out.end(), {0x23, static_cast<std::uint8_t>((b[28] & 0x80) ? 1 : 0)});
    out.push_back(0x1C);
  }
  if (settings) {
    for (int ch = 0; ch < 2; ++ch) {
      // Per channel, four bytes from 394 + 4 * ch and two from 104 + 2 * ch, channel numbers 1 and
      // 2.
      Append(out, {0x49, static_cast<std::uint8_t>(ch + 1)}, b, 394 + 4 * ch, 4);
      Append(out, {0x4A, static_cast<std::uint8_t>(ch + 1), 0}, b, 104 + 2 * ch, 2);
    }
    Append(out, {0x6D}, b, 410, 2);
    for (int ch = 0; ch < 2; ++ch) Append(out, {0x6F, static_cast<std::uint8_t>(ch + 1), 0}, b, 112 + 2 * ch, 2);
    Append(out, {0x70, 0}, b, 194, 3);
    Append(out, {0x70, 1}, b, 197, 3);
  }
  // The single '_' closes the write whatever rows were chosen.
  out.push_back('_');
  return out;
}

// The two-channel loggers with the 426-byte block (11, 66, 73).
class Block426Road : public UploadRoad {
 protected:
  // Logger 1234 logging, with a name, a comment and channel, stamp, meter
  // and window bytes that differ from each other; firmware as three digits
  // (110 is 1.10).
  std::string WriteBlockImage(int firmware) {
    // Cleared first, so every byte not set below comes from SetDefaults alone.
    image_.Clear();
    std::uint8_t* b = image_.blockArea;
    // The id "__12", "_34" matches the location folder the fixture prepared, which is where
    // SavedBlock looks for R__12_34.HHH.
    CBlock426View(b).SetDefaults("__12", "_34");
    b[270] = 1;  // logging, so no warning box
    std::memcpy(b + 120, "WEIR NORTH", 10);
    // Ninety letters A to Z repeating, from 298 to 387, inside the 128-byte text that
    // ExpectedBlock takes from 298.
    for (int i = 0; i < 90; ++i) b[298 + i] = static_cast<std::uint8_t>('A' + i % 26);
    for (int i = 0; i < 2; ++i) b[30 + i] = static_cast<std::uint8_t>(0x05 + 0x41 * i);
    // Bit 7 is set only on channel 1's first byte, so the bit-5 rule applies to one channel and
    // leaves the other as stored.
    b[56] = 0x81;
    b[58] = 0x01;
    for (int i = 0; i < 8; ++i) b[394 + i] = static_cast<std::uint8_t>(0x31 + 7 * i);
    for (int i = 0; i < 12; ++i) b[104 + i] = static_cast<std::uint8_t>(0x11 + 5 * i);
    for (int i = 0; i < 6; ++i) b[194 + i] = static_cast<std::uint8_t>(0x21 + 3 * i);
    b[410] = 0x44;
    b[411] = 0x02;
    b[75] = 0x37;
    // One digit per byte behind a leading zero: 110 gives {0, 1, 1, 0}, 109 gives {0, 1, 0, 9}.
    const std::uint8_t digits[4] = {0, static_cast<std::uint8_t>(firmware / 100),
                                    static_cast<std::uint8_t>(firmware / 10 % 10),
                                    static_cast<std::uint8_t>(firmware % 10)};
    std::memcpy(b + 286, digits, 4);
    const std::string path = tmp_.Path("image.bin");
    EXPECT_TRUE(files::WriteFileAtomic(path, &image_, sizeof image_));
    return path;
  }
};

class FramedRowsRoad : public Block426Road, public ::testing::WithParamInterface<FramedCase> {};

TEST_P(FramedRowsRoad, TheLoggerTakesTheRecordsTheRowsAsk) {
  const FramedCase& c = GetParam();
  // Empty loggersim arguments make it play the logger of the type and save its writes; 7038 is the
  // session dialog the script waits for.
  const UploadRun run = RunUpload(c.type, WriteBlockImage(c.firmware), c.rows, {{}, 7038, c.production});
  EXPECT_EQ(run.road, c.production ? e2e::kProductionRoad : e2e::kUploadRoad);
  EXPECT_EQ(run.status, "Sending");
  // Checks against the image that the name and firmware digits came through the sheet's save
  // unchanged, so later mismatches lie in the write itself.
  const Bytes block = SavedBlock(block426::kSize);
  // The sheet kept what the image said.
  EXPECT_EQ(Bytes(block.begin() + 120, block.begin() + 130), Bytes(image_.blockArea + 120, image_.blockArea + 130));
  EXPECT_EQ(Bytes(block.begin() + 286, block.begin() + 290), Bytes(image_.blockArea + 286, image_.blockArea + 290));

  std::vector<char> want = {'W'};
  // The restart row puts a 'Q' before the 'W', and that 'Q' carries no bytes.
  if (Has(c.rows, 4)) want.insert(want.begin(), 'Q');
  ASSERT_EQ(Commands(run.writes), want);
  if (Has(c.rows, 4)) {
    EXPECT_TRUE(run.writes.front().bytes.empty());
  }
  const SavedWrite& w = run.writes.back();
  EXPECT_EQ(w.address, 0u);
  std::size_t clockAt = 0;
  // Built from the saved block, not the image, since Upload sends the block as the sheet saved it.
  Bytes expected = ExpectedBlock(c, block, clockAt);
  ASSERT_EQ(w.bytes.size(), expected.size());
  if (clockAt != std::string::npos) {
    // yearAdd 100 matches the years-since-1900 year byte that the records use.
    EXPECT_TRUE(IsClockBetween(&w.bytes[clockAt], run.before, run.after, 100));
    // Once the window check passes, the real clock replaces the zero placeholder, so Differ
    // reports only the bytes outside the clock.
    std::copy_n(w.bytes.begin() + static_cast<long>(clockAt), 6, expected.begin() + static_cast<long>(clockAt));
  }
  EXPECT_EQ(Differ(w.bytes, expected), std::vector<std::size_t>{}) << "bytes that differ from the records";
}

INSTANTIATE_TEST_SUITE_P(
    Host, FramedRowsRoad,
    ::testing::Values(FramedCase{"Type11RecordingOnly", 11, {1}, 110},
                      FramedCase{"Type11SettingsOnly", 11, {2}, 110},
                      FramedCase{"Type11EveryRow", 11, {1, 2, 3, 4}, 110},
                      FramedCase{"Type11RecordingFirmware109", 11, {1}, 109},
                      FramedCase{"Type66RecordingSettingsClock", 66, {1, 2, 3}, 120},
                      FramedCase{"Type11SettingsInProduction", 11, {2}, 110, true},
                      FramedCase{"Type66EveryRowInProduction", 66, {1, 2, 3, 4}, 110, true}),
    test_names::ByName());

// --- types 3 and 50: the twenty words -------------------------------------------------------

struct WordCase {
  const char* name;
  int type;
  std::vector<int> rows;  // 1 block, 2 clock, 3 dial-out (50 only), 4 command
  // The command letters the run must produce, in order.
  std::vector<char> writes;
};

void PrintTo(const WordCase& c, std::ostream* os) { *os << c.name; }

// Only the first 135 bytes of the block go out in the 'W'; the clock's six bytes start at 89.
constexpr std::size_t kTwentyWordBlock = 135;
constexpr std::size_t kTwentyWordClock = 89;

class TwentyWordRoad : public UploadRoad, public ::testing::WithParamInterface<WordCase> {
 protected:
  std::string WriteBlockImage() {
    image_.Clear();
    std::uint8_t* b = image_.blockArea;
    CBlock184View(b).SetDefaults("__12", "_34");
    // Bytes below 0x80 that differ, the id and the clock's seconds aside.
    for (std::size_t i = 40; i < kTwentyWordBlock; ++i)
      if (i < kTwentyWordClock || i >= kTwentyWordClock + 6) b[i] = static_cast<std::uint8_t>((i * 11 + 5) % 127);
    const std::string path = tmp_.Path("image.bin");
    EXPECT_TRUE(files::WriteFileAtomic(path, &image_, sizeof image_));
    return path;
  }
};

TEST_P(TwentyWordRoad, TheLoggerKeepsTheBlockAndTheClock) {
  const WordCase& c = GetParam();
  const UploadRun run = RunUpload(c.type, WriteBlockImage(), c.rows);
  EXPECT_EQ(run.road, e2e::kUploadRoad);
  EXPECT_EQ(run.status, "Sending");
  ASSERT_EQ(Commands(run.writes), c.writes);
  // Only the calling model stores its last-known settings, before its table.
  EXPECT_EQ(files::Exists(folder_ + "/R__12_34.rdo"), Has(c.rows, 3));
  std::vector<int> records;
  for (const SavedWrite& w : run.writes) {
    switch (w.command) {
      case 'Q':
      case 't':
        // The 'Q' and 't' commands carry no data.
        EXPECT_TRUE(w.bytes.empty());
        break;
      case 'W': {
        // The head of the block as HEX lines from 0, the clock patched in
        // (or bit 7 set: the logger keeps its own).
        EXPECT_EQ(w.address, 0u);
        Bytes expected = SavedBlock(kTwentyWordBlock);
        ASSERT_EQ(w.bytes.size(), expected.size());
        // Without the clock row, the only change from the saved block is bit 7 of byte 89, which
        // tells the logger to keep its own clock.
        if (Has(c.rows, 2)) {
          EXPECT_TRUE(IsClockBetween(&w.bytes[kTwentyWordClock], run.before, run.after));
          std::copy_n(w.bytes.begin() + kTwentyWordClock, 6, expected.begin() + kTwentyWordClock);
        } else {
          expected[kTwentyWordClock] |= 0x80;
        }
        EXPECT_EQ(Differ(w.bytes, expected), std::vector<std::size_t>{}) << "bytes that differ from the block";
        break;
      }
      case 'w':
        // The clock alone: six bytes at 0x5A, no trailing byte.
        EXPECT_EQ(w.address, 0x5Au);
        ASSERT_EQ(w.bytes.size(), 6u);
        EXPECT_TRUE(IsClockBetween(w.bytes.data(), run.before, run.after));
        break;
      case 'Z':
        // Each 'Z' starts with its record code and a zero byte; its length depends on the code:
        // 226 bytes for 0x09, 8 for 0x0B, 10 for any other.
        ASSERT_GE(w.bytes.size(), 2u);
        EXPECT_EQ(w.bytes[1], 0);
        records.push_back(w.bytes[0]);
        EXPECT_EQ(w.bytes.size(), w.bytes[0] == 0x09 ? 226u : w.bytes[0] == 0x0B ? 8u : 10u);
        break;
      default:
        ADD_FAILURE() << "write " << w.command;
    }
  }
  // The call-out table, the power window, the time of day.
  const std::vector<int> dialOut = {0x09, 0x0B, 0x0A};
  // The dial-out records appear only with row 3, and in this order.
  EXPECT_EQ(records, Has(c.rows, 3) ? dialOut : std::vector<int>());
}

INSTANTIATE_TEST_SUITE_P(
    Host, TwentyWordRoad,
    ::testing::Values(WordCase{"Type3BlockAndClock", 3, {1, 2}, {'Q', 't', 'W'}},
                      WordCase{"Type3ClockOnly", 3, {2}, {'w'}},
                      WordCase{"Type3CommandOnly", 3, {4}, {'Q', 't'}},
                      WordCase{"Type50BlockKeepsItsClockAndDialOut", 50, {1, 3}, {'Q', 't', 'W', 'Z', 'Z', 'Z'}},
                      WordCase{"Type50ClockAndDialOut", 50, {2, 3}, {'w', 'Z', 'Z', 'Z'}}),
    test_names::ByName());

// --- type 73: through the USB radio transceiver ------------------------------------------------

// One write the transceiver reported: "write 0000000 kind 2 offset 104: 5F 32 ...".
struct RadioWrite {
  int kind = 0;
  int offset = 0;
  Bytes bytes;
  // The defaulted comparison covers kind, offset and bytes, which is what EXPECT_EQ on a whole
  // RadioWrite checks.
  bool operator==(const RadioWrite&) const = default;
};

void PrintTo(const RadioWrite& w, std::ostream* os) {
  *os << "kind " << w.kind << " offset " << w.offset << ":";
  for (std::uint8_t b : w.bytes) *os << ' ' << static_cast<int>(b);
}

// Skips words until "write", then reads the address, the word "kind", the kind, the word "offset"
// and the offset, which stops at the ':'. The rest of that line is read as hex bytes, and every
// write must name the given radio address.
std::vector<RadioWrite> RadioWrites(const std::string& report, std::uint32_t radio) {
  std::vector<RadioWrite> out;
  std::istringstream lines(report);
  std::string word;
  while (lines >> word) {
    if (word != "write") continue;
    std::uint32_t address = 0;
    RadioWrite w;
    std::string kind, offset;
    lines >> address >> kind >> w.kind >> offset >> w.offset;
    lines.ignore(1);  // ':'
    std::string rest;
    std::getline(lines, rest);
    std::istringstream hex(rest);
    // The loop ends at the line's end or at the first word that is not hex.
    for (unsigned v = 0; hex >> std::hex >> v;) w.bytes.push_back(static_cast<std::uint8_t>(v));
    EXPECT_EQ(address, radio);
    out.push_back(std::move(w));
  }
  return out;
}

// Four bytes in the order bytes::PutU32 uses.
Bytes U32(std::uint32_t v) {
  Bytes b(4);
  bytes::PutU32(b.data(), v);
  return b;
}

// The low 32 bits go first, then the high 32 bits, each written by PutU32.
Bytes I64(std::int64_t v) {
  Bytes b(8);
  bytes::PutU32(b.data(), static_cast<std::uint32_t>(v));
  bytes::PutU32(b.data() + 4, static_cast<std::uint32_t>(static_cast<std::uint64_t>(v) >> 32));
  return b;
}

// A stored stamp as the loggers count their seconds: the wall-clock time
// taken as if it were UTC.
std::uint32_t StampSeconds(const Bytes& b, int at) {
  // The six bytes run seconds first; a year byte below 50 counts in the 2000s. Bit 7 of the
  // seconds byte is masked off, and timegm reads the fields as UTC: bytes {0, 0, 12, 1, 1, 24}
  // give 2024-01-01 12:00:00 counted as UTC.
  std::tm tm{};
  const int year = b[at + 5];
  tm.tm_year = year < 50 ? year + 100 : year;
  tm.tm_mon = b[at + 4] - 1;
  tm.tm_mday = b[at + 3];
  tm.tm_hour = b[at + 2];
  tm.tm_min = b[at + 1];
  tm.tm_sec = b[at] & 0x7F;
  return static_cast<std::uint32_t>(timegm(&tm));
}

struct RadioCase {
  const char* name;
  std::vector<int> rows;  // 1 recording, 2 settings (names and texts), 3 clock, 4 restart
};

void PrintTo(const RadioCase& c, std::ostream* os) { *os << c.name; }

// The writes the rows ask for, from the block, in the dialog's order; the
// clock's value is left 0 (the test finds it).
std::vector<RadioWrite> ExpectedRadioWrites(const RadioCase& c, const Bytes& b) {
  std::vector<RadioWrite> out;
  // The restart row alone yields one kind-6 write of {1} at offset 16, and no other write is
  // expected with it.
  if (Has(c.rows, 4)) return {{6, 16, {1}}};
  if (Has(c.rows, 2)) {
    // Eight bytes from 38 and sixteen from 120 go out together as one write at offset 104.
    Bytes names(b.begin() + 38, b.begin() + 46);
    names.insert(names.end(), b.begin() + 120, b.begin() + 136);
    out.push_back({2, 104, names});
    Bytes text(b.begin() + 298, b.begin() + 426);
    // The text's last byte is forced to 0, then the 128 bytes are split into four 32-byte writes
    // at offsets 128, 160, 192 and 224.
    text[127] = 0;
    for (int q = 0; q < 4; ++q) out.push_back({2, 128 + 32 * q, Bytes(text.begin() + 32 * q, text.begin() + 32 * q + 32)});
  }
  // A zero placeholder; the test replaces it with the clock it finds.
  if (Has(c.rows, 3)) out.push_back({1, 264, U32(0)});
  if (Has(c.rows, 1)) {
    const CBlock426View view(const_cast<std::uint8_t*>(b.data()));
    // Bytes 20, 21 and 22 are seconds, minutes and hours: {30, 1, 0} gives 90 seconds.
    const std::uint32_t interval = 3600u * b[22] + 60u * b[21] + b[20];
    // The record opens with 0 for cyclic memory and 1 otherwise. Four u32 values follow: the start
    // stamp, the end stamp (0 when bit 7 of byte 2 is set), the interval capped at 30, and the
    // interval.
    Bytes rec{static_cast<std::uint8_t>(view.IsCyclicMemory() ? 0 : 1)};
    for (std::uint32_t v : {StampSeconds(b, 8), (b[2] & 0x80) ? 0u : StampSeconds(b, 2), std::min(interval, 30u), interval}) {
      const Bytes four = U32(v);
      rec.insert(rec.end(), four.begin(), four.end());
    }
    out.push_back({2, 7, rec});
    const auto factor = [&](int k) {
      // A little-endian 16-bit value at 104 + 2k; zero counts as 10. It goes out as a float of
      // factor times 0.1, so 10 becomes 1.0.
      const int f = b[104 + 2 * k] | (b[105 + 2 * k] << 8);
      return f == 0 ? 10 : f;
    };
    for (int k = 0; k < 2; ++k) {
      std::uint8_t kind = 0;
      // Kind is 0 unless bit 7 of the channel's first byte is set; then it is 1 when byte 282 + k
      // is 6, else 2.
      if (b[56 + 2 * k] & 0x80) kind = b[282 + k] == 6 ? 1 : 2;
      int rate = 1;
      // Log codes 1, 2, 4, 8 and 16 map to rates 2, 4, 8, 10 and 100, any other code to 1; the
      // write carries rate minus 1.
      switch (view.GetChannelLogCode(k)) {
        case 1: rate = 2; break;
        case 2: rate = 4; break;
        case 4: rate = 8; break;
        case 8: rate = 10; break;
        case 16: rate = 100; break;
        default: break;
      }
      const std::uint8_t flag = view.GetStateBit() == 1 && view.GetChannelLogFlag(k) == 0x80 ? 1 : 0;
      out.push_back({2, 256 + 128 * k, {kind, static_cast<std::uint8_t>(rate - 1), flag}});
    }
    for (int k = 0; k < 2; ++k) {
      Bytes f(4);
      bytes::PutF32(f.data(), static_cast<float>(factor(k) * 0.1));
      out.push_back({2, 272 + 128 * k, f});
    }
    // The int32 at 394 + 4k, times 100. Channel 1's value divides by its factor with truncation,
    // channel 2's rounds, and each is written only when block byte 0 or 1 is 1.
    const auto reading = [&](int k) { return static_cast<std::int64_t>(bytes::I32(b.data() + 394 + 4 * k)) * 100; };
    if (b[0] == 1) out.push_back({1, 361, I64(reading(0) / factor(0))});
    if (b[1] == 1) out.push_back({1, 409, I64(std::llround(static_cast<double>(reading(1)) / factor(1)))});
    // Every recording upload ends with a kind-6 write of {1} at offset 0.
    out.push_back({6, 0, {1}});
  }
  return out;
}

class RadioUploadRoad : public Block426Road, public ::testing::WithParamInterface<RadioCase> {};

// The sheet was built without a connection record, so its own job names
// no radio logger: the writes go to address 0.
TEST_P(RadioUploadRoad, TheTransceiverPassesTheWritesTheRowsAsk) {
  const RadioCase& c = GetParam();
  // The transceiver is told radio address 0, and the session dialog is 7381 instead of 7038.
  const UploadRun run = RunUpload(73, WriteBlockImage(110), c.rows, {{"--transceiver", "--radio", "0"}, 7381});
  EXPECT_EQ(run.road, (std::vector<std::string>{"dialog 7007", "dialog 7037", "dialog_end 7037", "dialog 7381",
                                                "dialog_end 7381", "dialog_end 7007", "result 1"}));
  const Bytes block = SavedBlock(block426::kSize);
  EXPECT_EQ(Bytes(block.begin() + 120, block.begin() + 130), Bytes(image_.blockArea + 120, image_.blockArea + 130));
  std::vector<RadioWrite> got = RadioWrites(run.simOutput, 0);
  std::vector<RadioWrite> want = ExpectedRadioWrites(c, block);
  ASSERT_EQ(got.size(), want.size()) << run.simOutput;
  for (std::size_t i = 0; i < got.size(); ++i) {
    // The clock write is known by kind 1 at offset 264.
    if (want[i].kind == 1 && want[i].offset == 264) {
      // The clock: the PC's wall-clock seconds between the times read.
      ASSERT_EQ(got[i].bytes.size(), 4u);
      const std::uint32_t seconds = bytes::U32(got[i].bytes.data());
      bool between = false;
      // Each second in the window is turned into local wall-clock fields and read back as UTC, the
      // same way StampSeconds reads a stored stamp.
      for (std::time_t t = run.before; t <= run.after; ++t) {
        std::tm local{};
        localtime_r(&t, &local);
        between = between || seconds == static_cast<std::uint32_t>(timegm(&local));
      }
      EXPECT_TRUE(between) << seconds;
      // Copying the received clock bytes lets the comparison below check kind and offset as well.
      want[i].bytes = got[i].bytes;
    }
    EXPECT_EQ(got[i], want[i]) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Host, RadioUploadRoad,
                         ::testing::Values(RadioCase{"Type73NamesTextsAndClock", {2, 3}},
                                           RadioCase{"Type73Recording", {1}},
                                           RadioCase{"Type73RestartOnly", {4}}),
                         test_names::ByName());

// --- dialled through loggersim's modem -------------------------------------------------------

// A session that notes how long each transaction result kept it.
template <class Session>
class Timed : public Session {
 public:
  using Session::Session;
  // One pair per result: the code that finished and the milliseconds spent in the base handler.
  std::vector<std::pair<std::int32_t, std::int64_t>> heldMs;  // finished code, time in the result handler

  int OnTransactionResult() override {
    // Read before the base handler runs, so the pair names the transaction that just finished.
    const std::int32_t code = this->CurrentCode();
    const std::int64_t start = platform::clock::TickMs();
    const int r = Session::OnTransactionResult();
    heldMs.emplace_back(code, platform::clock::TickMs() - start);
    return r;
  }
};

struct DialCase {
  const char* name;
  int type;
  // True when the test expects a three- to eight-second pause after the dial's result.
  bool settles;
  char write;  // what the logger takes
};

void PrintTo(const DialCase& c, std::ostream* os) { *os << c.name; }

class DialledUploadRoad : public ::testing::TestWithParam<DialCase> {
 protected:
  // Installs the settings and word table for the dialogs, and sets the carrier wait in the
  // settings bytes to 20; the destructor removes both again in reverse order.
  DialledUploadRoad() {
    SetSystemSettings(&settings_);
    SetWordTable(&words_);
    bytes::PutI32(settings_.Bytes() + commstest::setting::kCarrierWait, 20);
  }
  ~DialledUploadRoad() override {
    SetWordTable(nullptr);
    SetSystemSettings(nullptr);
  }

  template <class Session, class Choice>
  std::vector<std::pair<std::int32_t, std::int64_t>> Run(const Choice& choice, ConnectionJob& job) {
    std::string error;
    // The script only waits for dialog 7038 and lets the session run by itself; any script failure
    // becomes a test failure.
    auto driver = ui::ScriptedDriver::FromText("when dialog 7038 is shown\n", error);
    EXPECT_TRUE(driver) << error;
    driver->SetFailureHandler([](const std::string& e) { ADD_FAILURE() << e; });
    ui::ScopedDriver scoped(std::move(driver));
    Timed<Session> dlg(&choice, 0, &job, nullptr, session_);
    EXPECT_EQ(dlg.DoModal(), ui::IDOK);
    return dlg.heldMs;
  }

  CurrentTempFolder folder_;
  CSystemSettings settings_;
  commstest::TestWords words_;
  CLoggerSession session_;
};

// The calling model of the twenty words (50) waits for the logger to settle
// after the carrier; its sibling (3) and the record-frame loggers do not.
TEST_P(DialledUploadRoad, SettlesAfterTheCarrierOnlyForTheCallingModel) {
  const DialCase& c = GetParam();
  // Index 11 is opened as COM12, which ScopedCom links to loggersim's pseudo-terminal.
  constexpr int kPortIndex = 11;  // COM12
  e2e::LoggersimProcess sim;
  const std::string saved = folder_.path() + "/saved";
  ASSERT_TRUE(sim.Start({"--modem", "--logger", std::to_string(c.type), "--save", saved, "--limit", "90000",
                         "--linger", "3000"}));
  e2e::ScopedCom com(kPortIndex + 1, sim.SlavePath());
  ConnectionJob job{};
  job.connectionKind = 0;
  job.loggerType = static_cast<std::uint8_t>(c.type);
  job.portIndex = kPortIndex;
  job.baudRate = 9600;
  job.lineFlag = 1;
  text::CopyText(job.number, "5551234");
  std::uint8_t* b = session_.GetWorkingImage().blockArea;
  // The first 224 bytes of the working image, all below 120, are what the session sends.
  for (std::size_t i = 0; i < 224; ++i) b[i] = static_cast<std::uint8_t>((i * 7 + 3) % 120);

  std::vector<std::pair<std::int32_t, std::int64_t>> held;
  // Type 49 uses its own session and choice; types 3 and 50 share the type-3 session with a choice
  // that leads to the clock write 'w'.
  if (c.type == 49) {
    const UploadChoice49 choice{1, 0, 0, 0, 0};
    held = Run<CType49UploadSessionDlg>(choice, job);
  } else {
    const UploadChoice1 choice{0, 1, 0, 0, 0, 0};
    held = Run<CType3UploadSessionDlg>(choice, job);
  }
  EXPECT_EQ(sim.Wait(), 0) << sim.Errors();
  std::int64_t afterDial = -1, elsewhere = 0;
  // Code 0 is the dial's result; if it never comes, afterDial stays -1 and fails the check marked
  // "dialled".
  for (const auto& [code, ms] : held) {
    if (code == 0) afterDial = ms;
    else elsewhere = std::max(elsewhere, ms);
  }
  if (c.settles) {
    // Four whole seconds of the clock: at least three, on a loaded machine more.
    EXPECT_GE(afterDial, 3000);
    EXPECT_LE(afterDial, 8000);
  } else {
    EXPECT_GE(afterDial, 0) << "dialled";
    EXPECT_LT(afterDial, 1000);
  }
  // Every other result must return within a second, so only the dial's result may hold the
  // session.
  EXPECT_LT(elsewhere, 1000);
  const auto writes = e2e::ReadSavedWrites(saved + ".writes");
  ASSERT_EQ(Commands(writes), std::vector<char>{c.write});
}

INSTANTIATE_TEST_SUITE_P(Modem, DialledUploadRoad,
                         ::testing::Values(DialCase{"Type50ClockWaits", 50, true, 'w'},
                                           DialCase{"Type3ClockGoesAtOnce", 3, false, 'w'},
                                           DialCase{"Type49FrameGoesAtOnce", 49, false, 'W'}),
                         test_names::ByName());

// --- types 71 and 10 in production mode --------------------------------------------------------

struct ProductionCase {
  const char* name;
  int type;
  // Rows as the sheet of each type lists them.
  std::vector<int> rows;  // 71: 2 settings; 10: 1 identity and recording
};

void PrintTo(const ProductionCase& c, std::ostream* os) { *os << c.name; }

class ProductionRoad : public UploadRoad, public ::testing::WithParamInterface<ProductionCase> {};

TEST_P(ProductionRoad, TheLoggerTakesTheProductionRecords) {
  const ProductionCase& c = GetParam();
  // The production flag makes the host run the production road, in which the sheet offers the
  // upload again and the user cancels it.
  const UploadRun run = RunUpload(c.type, WriteSheetImage(c.type), c.rows, {{}, 7038, true});
  EXPECT_EQ(run.road, e2e::kProductionRoad);
  ASSERT_EQ(Commands(run.writes), std::vector<char>{'W'});
  // Type 71 saves a 224-byte block; any other type here saves a 384-byte one.
  const Bytes block = SavedBlock(c.type == 71 ? block224_71::kSize : block384::kSize);
  const Bytes expected = e2e::ExpectedProductionBlock(c.type, block);
  ASSERT_EQ(run.writes[0].bytes.size(), expected.size());
  EXPECT_EQ(Differ(run.writes[0].bytes, expected), std::vector<std::size_t>{}) << "bytes that differ from the records";
}

INSTANTIATE_TEST_SUITE_P(Host, ProductionRoad,
                         ::testing::Values(ProductionCase{"Type71Settings", 71, {2}},
                                           ProductionCase{"Type61IdentityAndRecording", 61, {1}}),
                         test_names::ByName());

}  // namespace
