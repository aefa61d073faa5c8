/*
 * Tests the extension pages over a hand-patterned byte area by calling page and view getters and
 * setters, then checking through Changed() exactly which offsets moved and to what. The fixture
 * owns both the area and a CBlock426ExtView over it, so every page built in a test reads and
 * writes the same bytes. Setup Puts must come before Snapshot(), and Snapshot() before the call
 * under test, or the setup bytes show up as changes. Cases cover record sets, logging mode, the
 * general, production, calibration and GPRS pages, and LeadingDecimal.
 */
#include "sheets/block426_ext_pages.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using sheets::CalibrationColumn;
using sheets::CallChannelRule;
using sheets::RecordPageBinding;

// The arrays run from offset 0 to the end of the extension, so the base block and the extension
// share one buffer.
constexpr std::size_t kArea = block426ext::kExtension + block426ext::kExtensionSize;
// Only a reference value: the tests compare it with offsets such as +60 or +5000 and never decode
// it.
constexpr std::int32_t kStart = 1'000'000'000;  // September 2001

// A hand-built block: every byte a pattern, so a write shows where it lands.
class Block426ExtPagesTest : public ::testing::Test {
 protected:
  Block426ExtPagesTest() {
    // Offset 30, for example, starts as 0x5A ^ 0x1E = 0x44. The cast wraps, so offsets 256 apart
    // hold the same byte. A write is seen only if it changes the byte.
    for (std::size_t i = 0; i < kArea; ++i) area_[i] = static_cast<std::uint8_t>(0x5A ^ i);
    // Starting the snapshot equal to the area keeps Changed() empty until something writes.
    before_ = area_;
  }
  std::uint8_t* Area() { return area_.data(); }
  void Snapshot() { before_ = area_; }
  // The offsets whose bytes differ from the snapshot.
  std::vector<int> Changed() const {
    std::vector<int> out;
    // The scan runs in ascending order, so expected results can be written as sorted vector
    // literals.
    for (std::size_t i = 0; i < kArea; ++i)
      if (area_[i] != before_[i]) out.push_back(static_cast<int>(i));
    return out;
  }
  std::uint8_t At(int offset) const { return area_[static_cast<std::size_t>(offset)]; }
  std::uint8_t Before(int offset) const { return before_[static_cast<std::size_t>(offset)]; }
  void Put(int offset, std::uint8_t value) { area_[static_cast<std::size_t>(offset)] = value; }

  std::array<std::uint8_t, kArea> area_{};
  std::array<std::uint8_t, kArea> before_{};
  // Declared after area_, so the view is built once the buffer exists. The constructor's fill goes
  // through the same bytes the view points at.
  CBlock426ExtView view_{area_.data()};
};

TEST_F(Block426ExtPagesTest, SmsMessageType_ByByteOne) {
  struct Case {
    const char* name;
    std::uint8_t byte1;
    bool bit6;
    int shown;
    bool setTakes;
  };
  // Byte 1 picks the behaviour: 20 reads and writes bit 6 of byte 30, 22 reads it but ignores
  // writes, and 21 or 0 read -1 and write nothing.
  const Case cases[] = {
      {"20 set", 20, true, 1, true},     {"20 clear", 20, false, 0, true},
      {"22 shows only", 22, true, 1, false}, {"21 none", 21, true, -1, false},
      {"0 none", 0, false, -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Put(1, c.byte1);
    // 0x85 keeps other bits set, so only bit 6 may move: 0x85 | 0x40 = 0xC5.
    Put(30, static_cast<std::uint8_t>(c.bit6 ? 0x40 | 0x85 : 0x85));
    Snapshot();
    sheets::CBlock426ExtRecordPage page(&view_, {0, 1, true}, 1, 1, 4, 1);
    EXPECT_EQ(page.GetSmsMessageType(), c.shown);
    // Asks for the opposite of the current bit, so a write that is taken must change byte 30.
    page.SetSmsMessageType(c.bit6 ? 0 : 1);
    if (c.setTakes) {
      EXPECT_EQ(Changed(), std::vector<int>{30});
      // Clearing 0xC5 gives 0x85, and setting bit 6 on 0x85 gives 0xC5.
      EXPECT_EQ(At(30), c.bit6 ? 0x85 : 0xC5);
    } else {
      EXPECT_TRUE(Changed().empty());
    }
  }
}

// Even with byte 1 at 20 and bit 6 set, both of these pages read -1 and write nothing.
TEST_F(Block426ExtPagesTest, SmsMessageType_UnboundPagesKeepTheDefault) {
  Put(1, 20);
  Put(30, 0x40);
  Snapshot();
  // Other sheets, and record set 1 of every sheet, do not bind it.
  for (RecordPageBinding binding : {RecordPageBinding{0, 1, false}, RecordPageBinding{1, 1, true}}) {
    sheets::CBlock426ExtRecordPage page(&view_, binding, 0, 1, 4, 0);
    EXPECT_EQ(page.GetSmsMessageType(), -1);
    page.SetSmsMessageType(0);
    EXPECT_TRUE(Changed().empty());
  }
}

// Channel 2's word is bytes 60–61. In byte 61 the high nibble is the discard count and the low
// nibble the average count, so 0xA7 reads as 0xA and 7. Setting discard 5 gives 0x57, then average
// 9 gives 0x59.
TEST_F(Block426ExtPagesTest, DiscardAndAverageCounts_TouchOnlyTheirNibble) {
  Put(60, 0x3C);
  Put(61, 0xA7);
  Snapshot();
  sheets::CBlock426ExtLoggingModePage page(&view_, 1);
  EXPECT_EQ(page.GetChannelDiscardCount(2), 0xA);
  EXPECT_EQ(page.GetChannelAverageCount(2), 0x7);
  page.SetChannelDiscardCount(2, 5);
  EXPECT_EQ(Changed(), std::vector<int>{61});
  EXPECT_EQ(At(61), 0x57);
  EXPECT_EQ(At(60), 0x3C);
  page.SetChannelAverageCount(2, 9);
  EXPECT_EQ(At(61), 0x59);
  EXPECT_EQ(At(60), 0x3C);
  EXPECT_EQ(page.GetChannelDiscardCount(2), 5);
  EXPECT_EQ(page.GetChannelAverageCount(2), 9);
}

// The word at 56 + 2·channel is little-endian, with averages in bits 8–11 and discards in bits
// 12–15. Average 0x13 << 8 = 0x1300 puts 0x13 in byte 57. Discard 0x1F << 12 = 0x1F000 keeps
// 0xF000, so byte 57 = 0xF0 and byte 56 stays 0.
TEST_F(Block426ExtPagesTest, DiscardAndAverageCounts_AreNotMasked) {
  // The pages offer 0-15; a larger value spills as the logger's own program
  // would write it.
  Put(56, 0x00);
  Put(57, 0x00);
  view_.SetChannelAverageCount(0, 0x13);
  EXPECT_EQ(At(57), 0x13);
  Put(57, 0x00);
  view_.SetChannelDiscardCount(0, 0x1F);  // bit 16 falls off the word
  EXPECT_EQ(At(57), 0xF0);
  EXPECT_EQ(At(56), 0x00);
  Snapshot();
  // Channels outside 0–3 write nothing.
  view_.SetChannelDiscardCount(4, 1);
  view_.SetChannelAverageCount(-1, 1);
  EXPECT_TRUE(Changed().empty());
}

// On the logging-mode page, "enabled" is bit 5 of the channel's low byte and value mode 1 is bit
// 4. Sensor presence is byte 282 + channel.
TEST_F(Block426ExtPagesTest, LoggingMode_BindsAveragedAndDiscardedBits) {
  Put(56 + 2 * 1, 0x20);
  Put(56 + 2 * 3, 0x10);
  Put(282 + 1, 0x01);
  Put(282 + 3, 0x00);
  sheets::CBlock426ExtLoggingModePage page(&view_, 0);
  EXPECT_EQ(page.HasDiscardAndAverage(), 0);
  EXPECT_EQ(page.IsChannelEnabled(1), 1);
  EXPECT_EQ(page.GetChannelValueMode(1), 0);
  EXPECT_EQ(page.IsChannelEnabled(3), 0);
  EXPECT_EQ(page.GetChannelValueMode(3), 1);
  EXPECT_EQ(page.HasChannelSensor(1), 1);
  EXPECT_EQ(page.HasChannelSensor(3), 0);
  Snapshot();
  // Channel 3 goes from 0x10 to 0x30, then value mode 2 clears bit 4 and leaves 0x20. Channel 1
  // goes from 0x20 to 0x30 with mode 1.
  page.SetChannelEnabled(3, 1);
  page.SetChannelValueMode(1, 1);
  page.SetChannelValueMode(3, 2);  // only 1 sets it
  EXPECT_EQ(At(56 + 2 * 3), 0x20);
  EXPECT_EQ(At(56 + 2 * 1), 0x30);
  EXPECT_EQ(page.IsChannelEnabled(3), 1);
}

TEST_F(Block426ExtPagesTest, General_SiteInformationByType) {
  const std::string typed(110, 'x');
  struct Case {
    std::uint8_t type;
    std::size_t kept;
  };
  // Types 60, 56 and 63 keep 110 characters of site information, while 12, 67 and 72 keep 95. The
  // text starts at offset 298, and the byte just past the kept length is written as 0.
  for (const Case c : {Case{60, 110}, Case{56, 110}, Case{63, 110}, Case{12, 95}, Case{67, 95}, Case{72, 95}}) {
    SCOPED_TRACE(c.type);
    sheets::CBlock426ExtGeneralPage page(&view_, c.type, "A", "B", 0, 125, nullptr, nullptr);
    page.SetSiteInfo(typed.c_str());
    EXPECT_EQ(page.GetSiteInfo(), typed.substr(0, c.kept));
    EXPECT_EQ(At(298 + static_cast<int>(c.kept)), 0);
  }
}

TEST_F(Block426ExtPagesTest, General_NameAndIdentity) {
  sheets::CBlock426ExtGeneralPage page(&view_, 12, "A", "B", 0, 125, nullptr, nullptr);
  Snapshot();
  // The name fills the 16 bytes at 120–135 as given, trailing spaces included, and nothing outside
  // that range changes.
  page.SetName("PUMP STATION 7  ");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(Area() + 120), 16), "PUMP STATION 7  ");
  EXPECT_EQ(page.GetName(), "PUMP STATION 7  ");
  for (int offset : Changed()) EXPECT_TRUE(offset >= 120 && offset < 136) << offset;
  page.SetIdentity("__12", "_34");
  std::string zone;
  std::string location;
  view_.GetLoggerId(zone, location);
  // Zone and location are read back through the view, so the page's write and the view's read must
  // agree on layout.
  EXPECT_EQ(zone + location, "__12_34");
}

TEST_F(Block426ExtPagesTest, RecordPages_BindTheirRecordSet) {
  view_.SetStartTime(0, kStart);
  sheets::CBlock426ExtRecordPage set0(&view_, {0, 1, false}, 1, 1, 4, 0);
  sheets::CBlock426ExtRecordPage set1(&view_, {1, 1, false}, 0, 1, 4, 0);
  Snapshot();
  // Record set 0's interval sits at bytes 20–22 as seconds, minutes, hours. Here 3·3600 + 2·60 + 1
  // gives 1, 2, 3. Set 1 uses bytes 24–26, so 5·60 + 4 gives 4, 5, 0.
  set0.SetInterval(3 * 3600 + 2 * 60 + 1);
  EXPECT_EQ((std::vector<int>{At(20), At(21), At(22)}), (std::vector<int>{1, 2, 3}));
  set1.SetInterval(5 * 60 + 4);
  EXPECT_EQ((std::vector<int>{At(24), At(25), At(26)}), (std::vector<int>{4, 5, 0}));
  EXPECT_EQ(set0.GetInterval(), 3 * 3600 + 2 * 60 + 1);
  EXPECT_EQ(set1.GetInterval(), 5 * 60 + 4);

  Put(28, 0x00);
  Put(29, 0x00);
  // Set 1's cyclic flag is bit 7 of byte 29, and set 0 does not read it.
  set1.SetCyclicMemory(1);
  EXPECT_EQ(At(28), 0x00);
  EXPECT_EQ(At(29), 0x80);
  EXPECT_EQ(set0.IsCyclicMemory(), 0);
  EXPECT_EQ(set1.IsCyclicMemory(), 1);

  // On record pages channel 2's byte 60 carries bit 7 for set 0 and bit 6 for set 1. Clearing set
  // 0's bit leaves set 1's.
  Put(56 + 2 * 2, 0x00);
  set0.SetChannelEnabled(2, 1);
  EXPECT_EQ(At(60), 0x80);
  set1.SetChannelEnabled(2, 1);
  EXPECT_EQ(At(60), 0xC0);
  set0.SetChannelEnabled(2, 0);
  EXPECT_EQ(set0.IsChannelEnabled(2), 0);
  EXPECT_EQ(set1.IsChannelEnabled(2), 1);

  // Set 0's per-channel log bytes are at 30 + channel and set 1's at 34 + channel. Flag 0x80 plus
  // code 4 gives 0x84 in byte 35.
  Put(30 + 1, 0x00);
  Put(34 + 1, 0x00);
  set1.SetChannelLogFlag(1, 0x80);
  set1.SetChannelLogCode(1, 4);
  EXPECT_EQ(At(31), 0x00);
  EXPECT_EQ(At(35), 0x84);
  EXPECT_EQ(set1.GetChannelLogFlag(1), 0x80);
  EXPECT_EQ(set1.GetChannelLogCode(1), 4);
  EXPECT_EQ(set0.GetChannelLogFlag(1), 0);

  // Set 1 has its own start time, and byte 14 is among the bytes it writes.
  set1.SetStartTime(set0.GetStartTime() + 60);
  EXPECT_NE(At(14), Before(14));
  EXPECT_EQ(set1.GetStartTime(), set0.GetStartTime() + 60);
}

// A record-set-1 page reports the stop time as disabled but still reads the shared value. Its
// stop-time setters change nothing, while a set-0 page writes the view's stop time.
TEST_F(Block426ExtPagesTest, RecordSetOne_LeavesTheStopTimeAlone) {
  view_.SetStartTime(0, kStart);
  view_.SetStopTime(kStart + 5000);
  view_.SetStopTimeEnabled(1);
  Snapshot();
  sheets::CBlock426ExtRecordPage set1(&view_, {1, 1, false}, 0, 1, 4, 0);
  EXPECT_EQ(set1.IsStopTimeEnabled(), 0);
  EXPECT_EQ(set1.GetStopTime(), static_cast<std::uint32_t>(kStart + 5000));
  set1.SetStopTime(kStart + 9000);
  set1.SetStopTimeEnabled(0);
  EXPECT_TRUE(Changed().empty());
  sheets::CBlock426ExtRecordPage set0(&view_, {0, 1, false}, 1, 1, 4, 0);
  EXPECT_EQ(set0.IsStopTimeEnabled(), 1);
  set0.SetStopTime(kStart + 9000);
  EXPECT_EQ(view_.GetStopTime(), kStart + 9000);
}

TEST_F(Block426ExtPagesTest, RecordPages_ModeListFlag) {
  // Of these three constructions only the last reports editable channel options.
  EXPECT_EQ(sheets::CBlock426ExtRecordPage(&view_, {0, 0, true}, 0, 0, 4, 1).AreChannelOptionsEditable(), 0);
  EXPECT_EQ(sheets::CBlock426ExtRecordPage(&view_, {1, 0, false}, 0, 0, 4, 0).AreChannelOptionsEditable(), 0);
  EXPECT_EQ(sheets::CBlock426ExtRecordPage(&view_, {0, 1, false}, 1, 1, 4, 0).AreChannelOptionsEditable(), 1);
}

TEST_F(Block426ExtPagesTest, ChannelConfig_SensorKindsAndRecordModes) {
  // Byte 282 = 0x35 reads as sensor kind 5 for channel 0.
  Put(282, 0x35);
  Put(56 + 2 * 0, 0x81);
  Put(56 + 2 * 1, 0x02);
  Put(56 + 2 * 2, 0x00);
  sheets::CBlock426ExtChannelConfigPage page(&view_, 4);
  EXPECT_EQ(page.GetChannelSensorKind(0), 5);
  // 0x81 reads mode 0, 0x02 mode 1 and 0x00 mode 2. Writing mode 2 on 0x81 leaves 0x80, and mode 1
  // on 0x00 gives 0x03.
  EXPECT_EQ(page.GetChannelRecordMode(0), 0);
  EXPECT_EQ(page.GetChannelRecordMode(1), 1);
  EXPECT_EQ(page.GetChannelRecordMode(2), 2);
  page.SetChannelRecordMode(0, 2);
  page.SetChannelRecordMode(2, 1);
  EXPECT_EQ(At(56), 0x80);
  EXPECT_EQ(At(60), 0x03);
}

TEST_F(Block426ExtPagesTest, Production_BytesOfTheModelCode) {
  sheets::CBlock426ExtProductionPage page(&view_);
  Snapshot();
  page.SetCommsType('G');
  page.SetChannelCount('4');
  page.SetSensorType(3, 'P');
  page.SetModelSuffix('X');
  page.SetInternalModemBaud(3);
  page.SetExternalModemBaud(7);
  // Internal and external baud go to bytes 52 and 53. Comms type, channel count, sensor type 3 and
  // suffix go to 274, 275, 280 and 281.
  EXPECT_EQ(Changed(), (std::vector<int>{52, 53, 274, 275, 280, 281}));
  // Byte 276 is the model letter. This page reports model digit '6' without reading a byte for it.
  Put(276, 'M');
  EXPECT_EQ(page.GetModelDigit(), '6');
  EXPECT_EQ(page.GetCommsType(), 'G');
  EXPECT_EQ(page.GetChannelCount(), '4');
  EXPECT_EQ(page.GetModelLetter(), 'M');
  EXPECT_EQ(page.GetSensorType(3), 'P');
  EXPECT_EQ(page.GetModelSuffix(), 'X');
  EXPECT_EQ(page.GetInternalModemBaud(), 3);
  EXPECT_EQ(page.GetExternalModemBaud(), 7);
  // The manufacture date is returned as a pointer into the area, not a copy.
  EXPECT_EQ(page.GetManufactureDate(), Area() + 292);
}

TEST_F(Block426ExtPagesTest, Production_TwentyBitSerial) {
  struct Case {
    const char* text;
    std::uint16_t word;
    std::uint8_t monthByte;
    const char* shown;
  };
  const Case cases[] = {
      {"1048575", 0xFFFF, 0xF7, "1048575"},
      {"1048576", 0x0000, 0x07, "0"},
      {"65535", 0xFFFF, 0x07, "65535"},
      {"65536", 0x0000, 0x17, "65536"},
      {"  123abc", 123, 0x07, "123"},
      {"abc", 0, 0x07, "0"},
      {"99999999999", 0xFFFF, 0xF7, "1048575"},  // held at the 32-bit maximum
  };
  // Only the low nibble of the month byte is kept: 0x97 stores 7 under the serial's high nibble.
  const std::uint8_t date[3] = {14, 0x97, 126};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Presetting 0xA0 proves the old high nibble is overwritten, not ORed.
    Put(293, 0xA0);  // old serial bits are replaced
    Snapshot();
    sheets::CBlock426ExtProductionPage page(&view_);
    page.SetSerialAndDate(c.text, date);
    EXPECT_EQ(At(290) | (At(291) << 8), c.word);
    EXPECT_EQ(At(292), 14);
    EXPECT_EQ(At(293), c.monthByte);
    EXPECT_EQ(At(294), 126);
    EXPECT_EQ(page.GetSerialNumber(), c.shown);
    for (int offset : Changed()) EXPECT_TRUE(offset >= 290 && offset <= 294) << offset;
  }
}

TEST_F(Block426ExtPagesTest, LeadingDecimal_ReadsAsAtoiDoes) {
  // Parses as atoi does, but saturates at the int32 limits rather than overflowing.
  EXPECT_EQ(sheets::LeadingDecimal(""), 0);
  EXPECT_EQ(sheets::LeadingDecimal(" -42x"), -42);
  EXPECT_EQ(sheets::LeadingDecimal("+7"), 7);
  EXPECT_EQ(sheets::LeadingDecimal("2147483648"), 2147483647);
  EXPECT_EQ(sheets::LeadingDecimal("-2147483648"), -2147483647 - 1);
  EXPECT_EQ(sheets::LeadingDecimal("-99999999999"), -2147483647 - 1);
}

TEST_F(Block426ExtPagesTest, DataCalibration_ColumnsOfTheSheets) {
  view_.SetDefaults("A", "B");
  view_.SetChannelTotaliser(1, 7, 10.5f, 3);
  view_.SetChannelFloatCalibration(1, 4.0f, -1.0f);
  Put(282 + 1, 0x00);  // no sensor on channel 1
  // The Full column follows byte 283's sensor flag, while MeterOnly reports a sensor regardless.
  sheets::CBlock426ExtDataCalibrationPage full(&view_, 12, CalibrationColumn::Full, 1, 0, 0);
  sheets::CBlock426ExtDataCalibrationPage meter(&view_, 67, CalibrationColumn::MeterOnly, 1, 0, 0);
  EXPECT_EQ(full.HasChannelSensor(1), 0);
  EXPECT_EQ(meter.HasChannelSensor(1), 1);

  std::uint8_t format = 0xEE;
  float value = -1.0f;
  std::uint8_t multiplier = 0xEE;
  EXPECT_EQ(full.GetChannelTotal(1, format, value, multiplier), 1);
  EXPECT_EQ(format, 7);
  EXPECT_FLOAT_EQ(value, 10.5f);
  EXPECT_EQ(multiplier, 3);
  format = 0xEE;
  // The meter column returns 0 and leaves every output untouched, shown by format staying 0xEE.
  EXPECT_EQ(meter.GetChannelTotal(1, format, value, multiplier), 0);
  EXPECT_EQ(format, 0xEE);

  float factor = 0.0f;
  float offset = 0.0f;
  full.GetChannelFloatCalibration(1, factor, offset);
  EXPECT_FLOAT_EQ(factor, 4.0f);
  EXPECT_FLOAT_EQ(offset, -1.0f);
  meter.GetChannelFloatCalibration(1, factor, offset);
  // The meter column reports a fixed 2000 and 0 rather than the stored 4 and -1.
  EXPECT_FLOAT_EQ(factor, 2000.0f);
  EXPECT_FLOAT_EQ(offset, 0.0f);

  Snapshot();
  // Totaliser and float-calibration setters do nothing on the meter column but write on the full
  // one.
  meter.SetChannelTotaliser(1, 1, 1.0f, 1);
  meter.SetChannelFloatCalibration(1, 1.0f, 1.0f);
  EXPECT_TRUE(Changed().empty());
  full.SetChannelTotaliser(1, 1, 1.0f, 1);
  full.SetChannelFloatCalibration(1, 1.0f, 1.0f);
  EXPECT_FALSE(Changed().empty());

  // The value operations pass the page's type code: type 67 keeps meters.
  meter.SetMeterReading(0, -5, 4);
  std::int32_t reading = 0;
  std::int32_t flag = 0;
  std::uint8_t unit = 0;
  meter.GetMeterReading(0, reading, flag, unit);
  EXPECT_EQ(reading, -5);
  std::uint8_t kind = 0;
  meter.SetChannelCalibration(0, 1, 2.5f, 0.5f);
  meter.GetChannelCalibration(0, kind, factor, offset);
  int viewKind = 0;
  double scale = 0.0;
  double shift = 0.0;
  // Passing 67 directly to the view yields the same kind, factor and offset, showing the page
  // forwards its type code.
  view_.GetChannelCalibration(67, 0, &viewKind, &scale, &shift);
  EXPECT_EQ(kind, viewKind);
  EXPECT_FLOAT_EQ(factor, static_cast<float>(scale));
  EXPECT_FLOAT_EQ(offset, static_cast<float>(shift));
  EXPECT_FLOAT_EQ(factor, 2.5f);
}

TEST_F(Block426ExtPagesTest, GprsCallChannelCount) {
  struct Case {
    const char* name;
    CallChannelRule rule;
    int capability;
    std::uint8_t channelBytes[4];
    int count;
  };
  // Bit 7 enabled in record set 0, bit 6 in set 1, bit 5 averaged.
  const Case cases[] = {
      {"four, capability 1", CallChannelRule::FourWithAverages, 1, {0x80, 0xA0, 0x20, 0x40}, 2},
      {"four, capability 2 adds averages", CallChannelRule::FourWithAverages, 2, {0x80, 0xA0, 0x20, 0x40}, 4},
      {"four, capability 3", CallChannelRule::FourWithAverages, 3, {0x80, 0xA0, 0x20, 0x40}, 2},
      {"two channels only", CallChannelRule::TwoChannels, 2, {0x80, 0xA0, 0x80, 0x80}, 2},
      {"none", CallChannelRule::TwoChannels, 1, {0x40, 0x20, 0x80, 0x80}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int i = 0; i < 4; ++i) Put(56 + 2 * i, c.channelBytes[i]);
    sheets::CBlock426ExtGprsPage page(&view_, c.rule, nullptr, nullptr, c.capability);
    EXPECT_EQ(page.GetCallChannelCount(), c.count);
  }
}

}  // namespace
