/*
 * Tests CPRVControlView, which reads and writes the 768-byte PRV control block at offset 536 of
 * the block area. PlaceBlock writes a known image through P, which adds kBase to block offsets,
 * and the getter and setter tables from view_test_support compare each field with those bytes.
 * Further tests cover fields whose rules depend on the value or on the firmware bytes at 556:
 * secondary flags, the restart-time limits, PRV state around firmware 350, override-pressure
 * rounding, sorting of the 32 time-pressure entries, and the default image.
 */
#include "params/model/prv_control_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "view_test_support.h"

namespace {

using namespace view_test;

// Start of the control block in the area. P and G take offsets relative to it.
constexpr int kBase = 536;

class PRVControlTest : public ViewTest {
 protected:
  // Places bytes at an offset of the control block.
  void P(int offset, const Bytes& v) { Put(kBase + offset, v); }
  Bytes G(int offset, int count) const { return Get(kBase + offset, count); }

  // The bytes written here are the values the getter table reads back.
  void PlaceBlock() {
    P(2, Text("_abc1xyz"));
    P(10, Text("SIXTEEN CHARS NM"));
    P(26, kNowStamp);
    P(33, {0xA4});
    P(34, {31, 3, 27, 10});
    // Read back as 125; SetFlowSampleRate(3725) writes these same two bytes.
    P(42, {5, 2});
    P(47, {6});
    P(52, {0x10, 20});
    P(54, Le16(45));
    P(57, {0x01, 0x86, 0x81});  // target offered; mode 2, target chosen, state bit 7; time control and option
    // Pressures are kept in tenths: 123 reads as 12.3 and 456 as 45.6.
    P(190, Le16(123));
    P(192, Le16(456));
    P(194, {0x1B, 3, 200, 0});  // flags 0, 1, 3, 4; value 3; day count 200
    P(198, Le16(90));
    P(200, {30, 75});
    P(202, {1, 2, 3, 4, 5, 6, 7, 8, 99});
    P(256, {0x85, 0, 0, 0, 0x2D, 0x01, 30, 6});  // entry 0: day 5, 30.1 at 06:30
    P(264, {0x0A, 0, 0, 0, 0, 0, 0, 0});         // entry 1: not in use
    // 0x06 at 512 reads as override enabled with override type 1.
    P(512, {0x06});
    P(514, Le16(30));
    P(516, Le16(600));
    P(520, Le16(7));
    P(522, Le16(8));
    P(556, {0, 3, 5, 0});
    P(568, Text("site text"));
    P(740, Le16(11));
    P(742, Le16(12));
  }
};

// The view's block pointer is area + 536, so block offset 2 of the id is area byte 538.
TEST_F(PRVControlTest, ReadsItsIdAt538OfTheArea) {
  Put(538, Text("_abc1xyz"));
  CPRVControlView view(area());
  EXPECT_EQ(view.Block(), area() + 536);
  ExpectLoggerId(view, "ABC1", "XYZ");
}

TEST_F(PRVControlTest, Getters_ReadTheTablesBytes) {
  PlaceBlock();
  using V = CPRVControlView;
  CheckGetters<V>({
      {"clock", [](V& v) { return v.GetClockTime(); }, kNow},
      {"time adjustment", [](V& v) { return v.GetTimeAdjustment(); }, 4},
      {"flow sample rate", [](V& v) { return v.GetFlowSampleRate(); }, 125},
      {"averaging", [](V& v) { return v.GetAveragingFactor(); }, 6},
      {"fault condition", [](V& v) { return v.IsFaultCondition(); }, 1},
      {"fault timeout", [](V& v) { return v.GetFaultTimeout(); }, 20},
      {"fault pressure", [](V& v) { return v.GetFaultPressure(); }, 45},
      {"control mode", [](V& v) { return v.GetControlMode(); }, 2},
      {"PRV state below 350", [](V& v) { return v.GetPRVState(); }, 1},
      {"time control", [](V& v) { return v.IsTimeControlEnabled(); }, 1},
      {"option bit", [](V& v) { return v.IsOptionBitSet(); }, 1},
      {"current pressure", [](V& v) { return v.GetCurrentPressure(); }, 12.3},
      {"target pressure", [](V& v) { return v.GetTargetPressure(); }, 45.6},
      {"secondary flag 0", [](V& v) { return v.IsSecondaryFlagSet(0); }, 1},
      {"secondary flag 1", [](V& v) { return v.IsSecondaryFlagSet(1); }, 1},
      {"secondary flag 2 is none", [](V& v) { return v.IsSecondaryFlagSet(2); }, 0},
      {"secondary flag 3", [](V& v) { return v.IsSecondaryFlagSet(3); }, 1},
      {"secondary flag 4", [](V& v) { return v.IsSecondaryFlagSet(4); }, 1},
      {"secondary value", [](V& v) { return v.GetSecondaryValue(); }, 3},
      {"day count as stored", [](V& v) { return v.GetRestartDayCount(); }, 200},
      {"secondary word", [](V& v) { return v.GetSecondaryWord(); }, 90},
      {"state 0", [](V& v) { return v.GetSecondaryState(0); }, 1},
      {"state 7", [](V& v) { return v.GetSecondaryState(7); }, 8},
      {"state 8 is outside", [](V& v) { return v.GetSecondaryState(8); }, 0},
      {"entry day 0", [](V& v) { return v.GetTimePressureDay(0); }, 5},
      {"entry day 1 not in use", [](V& v) { return v.GetTimePressureDay(1); }, 0},
      {"entry pressure", [](V& v) { return v.GetTimePressureValue(0); }, 30.1},
      {"entry minute", [](V& v) { return v.GetTimePressureMinute(0); }, 30},
      {"entry hour", [](V& v) { return v.GetTimePressureHour(0); }, 6},
      {"entry 32 is outside", [](V& v) { return v.GetTimePressureHour(32) + v.GetTimePressureValue(-1); }, 0},
      {"override enabled", [](V& v) { return v.IsOverrideEnabled(); }, 1},
      {"override type", [](V& v) { return v.GetOverrideType(); }, 1},
      {"override pressure", [](V& v) { return v.GetOverridePressure(); }, 3.0},
      {"override duration", [](V& v) { return v.GetOverrideDuration(); }, 600},
      {"dead band", [](V& v) { return v.GetDeadBand(); }, 7},
      {"gain", [](V& v) { return v.GetControlGain(); }, 8},
      {"differential", [](V& v) { return v.GetDifferentialControl(); }, 11},
      {"integral", [](V& v) { return v.GetIntegralControl(); }, 12},
  });
  // Time-pressure entries are 8 bytes each from block offset 256, so entry 1 is at 264. Index 32
  // is outside the table and gives null.
  CPRVControlView view(area());
  EXPECT_STREQ(view.GetName(), "SIXTEEN CHARS NM");
  EXPECT_EQ(view.GetComment(), "site text");
  EXPECT_EQ(view.GetTimePressureEntry(1), area() + kBase + 264);
  EXPECT_EQ(view.GetTimePressureEntry(32), nullptr);
  EXPECT_EQ(view.GetRestartStamp(), area() + kBase + 524);
  std::uint8_t day = 0, month = 0;
  view.GetSummerDate(&day, &month);
  EXPECT_EQ((Bytes{day, month}), (Bytes{31, 3}));
  view.GetWinterDate(&day, &month);
  EXPECT_EQ((Bytes{day, month}), (Bytes{27, 10}));
  int choice = 0;
  EXPECT_EQ(view.GetTargetSelection(&choice), 1);
  EXPECT_EQ(choice, 1);
  int minute = 0, hour = 0, days = 0;
  // The stored hour 30 and minute 75 are reported as 23:59, and the day count 200 as 64.
  view.GetRestartTime(&minute, &hour, &days);
  EXPECT_EQ(minute, 59);
  EXPECT_EQ(hour, 23);
  EXPECT_EQ(days, 64);
}

TEST_F(PRVControlTest, Setters_WriteTheirBytes) {
  using V = CPRVControlView;
  // Override pressure is rounded to tenths: 2.99 writes 30 and 2.25 writes 23. SetRestartTime
  // stores hour 30 and minute 75 without the limits the getter applies. For target selection only
  // the low byte of the value decides the bit.
  CheckSetters<V>({
      {"id", [](V& v) { v.SetLoggerId("ABC1", "XYZ"); }, kBase + 2, Text("_ABC1XYZ")},
      {"name keeps 15",
       [](V& v) { v.SetName("0123456789ABCDEFGH"); },
       kBase + 10,
       {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B', 'C', 'D', 'E', 0},
       0xAA},
      {"site text cut at 127", [](V& v) { v.SetComment(std::string(300, 's')); }, kBase + 568,
       [] {
         // The site text field keeps 127 characters followed by a terminator, in 128 bytes.
         Bytes b(128, 's');
         b[127] = 0;
         return b;
       }(),
       0xAA},
      {"summer", [](V& v) { v.SetSummerDate(31, 3); }, kBase + 34, {31, 3}},
      {"winter", [](V& v) { v.SetWinterDate(27, 10); }, kBase + 36, {27, 10}},
      {"time adjustment", [](V& v) { v.SetTimeAdjustment(0x15); }, kBase + 33, {0xA5}, 0xA0},
      {"time control", [](V& v) { v.SetTimeControlEnabled(1); }, kBase + 59, {0x01}},
      {"flow sample rate", [](V& v) { v.SetFlowSampleRate(3725); }, kBase + 42, {5, 2}},
      {"averaging", [](V& v) { v.SetAveragingFactor(4); }, kBase + 47, {4}},
      {"override on", [](V& v) { v.SetOverrideEnabled(1); }, kBase + 512, {0x04}},
      {"override type off", [](V& v) { v.SetOverrideType(0); }, kBase + 512, {0xFD}, 0xFF},
      {"override pressure", [](V& v) { v.SetOverridePressure(2.99); }, kBase + 514, Le16(30)},
      {"override pressure half", [](V& v) { v.SetOverridePressure(2.25); }, kBase + 514, Le16(23)},
      {"override duration", [](V& v) { v.SetOverrideDuration(600); }, kBase + 516, Le16(600)},
      {"restart time as given",
       [](V& v) { v.SetRestartTime(75, 30, 0); },
       kBase + 196,
       {0, 0xFF, 0xFF, 0xFF, 30, 75},
       0xFF},
      {"secondary word", [](V& v) { v.SetSecondaryWord(0x1234); }, kBase + 198, Le16(0x1234)},
      {"secondary state 7", [](V& v) { v.SetSecondaryState(7, 9); }, kBase + 209, {9}},
      {"control mode", [](V& v) { v.SetControlMode(7); }, kBase + 58, {0xFF}, 0xFC},
      {"control mode keeps the rest", [](V& v) { v.SetControlMode(1); }, kBase + 58, {0xFD}, 0xFF},
      {"dead band", [](V& v) { v.SetDeadBand(7); }, kBase + 520, Le16(7)},
      {"gain", [](V& v) { v.SetControlGain(8); }, kBase + 522, Le16(8)},
      {"differential", [](V& v) { v.SetDifferentialControl(11); }, kBase + 740, Le16(11)},
      {"integral", [](V& v) { v.SetIntegralControl(12); }, kBase + 742, Le16(12)},
      {"fault pressure", [](V& v) { v.SetFaultPressure(45); }, kBase + 54, Le16(45)},
      {"fault timeout", [](V& v) { v.SetFaultTimeout(20); }, kBase + 53, {20}},
      {"target on", [](V& v) { v.SetTargetSelection(0x100 | 2); }, kBase + 58, {0x04}},
      {"target of low byte 0 off", [](V& v) { v.SetTargetSelection(0x100); }, kBase + 58, {0xFB}, 0xFF},
      {"entries outside write nothing",
       [](V& v) {
         // Secondary states 8 and -1, secondary flags 2 and 5, and a null entry are all ignored,
         // so no byte of the area changes.
         v.SetSecondaryState(8, 1);
         v.SetSecondaryState(-1, 1);
         v.SetSecondaryFlag(2, 1);
         v.SetSecondaryFlag(5, 1);
         SetTimeEntryPressure(v.GetTimePressureEntry(32), 1.0);
       },
       0,
       {}},
  });
}

TEST_F(PRVControlTest, SecondaryFlags) {
  struct Case {
    int bit;
    int value;
    bool set;
  };
  const Case cases[] = {
      {1, 2, false}, {0, 2, true},      {1, 1, true},  {4, 1, true},  {4, 0x101, true},
      {4, 3, false}, {3, 0x100, false}, {3, -1, true}, {0, 0, false},
  };
  for (const Case& c : cases) {
    P(194, {static_cast<std::uint8_t>(c.set ? 0x00 : 0xFF)});
    CPRVControlView view(area());
    view.SetSecondaryFlag(c.bit, c.value);
    EXPECT_EQ(view.IsSecondaryFlagSet(c.bit), c.set ? 1 : 0) << c.bit << " " << c.value;
    // Whichever way the flag goes, the other bits of byte 194 keep their starting value.
    const std::uint8_t others = static_cast<std::uint8_t>(G(194, 1)[0] & ~(1 << c.bit));
    EXPECT_EQ(others, c.set ? 0x00 : static_cast<std::uint8_t>(0xFF & ~(1 << c.bit)))
        << c.bit << " " << c.value;
  }
}

TEST_F(PRVControlTest, RestartTime_ReportedWithinItsRange) {
  struct Case {
    Bytes bytes200;  // hour, minute
    std::uint8_t days;
    int minute, hour, dayCount;
  };
  // Hour and minute are reported at most as 23 and 59, and the day count within 1 to 64: 0 reads
  // as 1 and 65 as 64. The stored bytes stay unchanged.
  const Case cases[] = {
      {{30, 75}, 0, 59, 23, 1},
      {{5, 10}, 3, 10, 5, 3},
      {{23, 59}, 64, 59, 23, 64},
      {{24, 60}, 65, 59, 23, 64},
  };
  for (const Case& c : cases) {
    P(200, c.bytes200);
    P(196, {c.days});
    CPRVControlView view(area());
    int minute = -1, hour = -1, days = -1;
    view.GetRestartTime(&minute, &hour, &days);
    EXPECT_EQ(minute, c.minute);
    EXPECT_EQ(hour, c.hour);
    EXPECT_EQ(days, c.dayCount);
    EXPECT_EQ(G(200, 2), c.bytes200);  // the block is not changed
    EXPECT_EQ(G(196, 1), (Bytes{c.days}));
  }
}

TEST_F(PRVControlTest, PRVState_AroundFirmware350) {
  struct Case {
    const char* name;
    Bytes firmware;
    std::uint8_t before;
    int state;
    std::uint8_t after;
    int readBack;
  };
  // The four bytes at 556 act as the firmware version, {0, 3, 5, 0} being 0350. Each case gives
  // the byte 58 that SetPRVState leaves and the state GetPRVState then reports.
  const Case cases[] = {
      {"0349: 3 sets bit 7 only", {0, 3, 4, 9}, 0x60, 3, 0x80, 1},
      {"0349: 0 clears 7, 6, 5", {0, 3, 4, 9}, 0xFF, 0, 0x1F, 0},
      {"0350: 3 sets 6, 5, 4", {0, 3, 5, 0}, 0x00, 3, 0x70, 3},
      {"0350: 0", {0, 3, 5, 0}, 0xFF, 0, 0x1F, 0},
      {"0350: 1", {0, 3, 5, 0}, 0x7F, 1, 0x9F, 1},
      {"0350: 2 keeps bit 7", {0, 3, 5, 0}, 0xBF, 2, 0xDF, 2},
      {"0350: 4", {0, 3, 5, 0}, 0x1F, 4, 0x6F, 4},
      {"0350: 5 changes nothing", {0, 3, 5, 0}, 0x5A, 5, 0x5A, 2},
      {"9999: -1 changes nothing", {9, 9, 9, 9}, 0x33, -1, 0x33, 0},
  };
  for (const Case& c : cases) {
    P(556, c.firmware);
    P(58, {c.before});
    CPRVControlView view(area());
    view.SetPRVState(c.state);
    EXPECT_EQ(G(58, 1)[0], c.after) << c.name;
    EXPECT_EQ(view.GetPRVState(), c.readBack) << c.name;
  }
  // Firmware 350 and later reads bit 7 while bit 6 is clear.
  P(556, {0, 3, 5, 0});
  P(58, {0xA0});
  EXPECT_EQ(CPRVControlView(area()).GetPRVState(), 1);
}

TEST_F(PRVControlTest, OverridePressure_RoundsHalvesAwayFromZero) {
  struct Case {
    double value;
    unsigned word;
  };
  // Values are rounded to tenths: 2.99 gives 30, 2.94 gives 29, 0.05 gives 1. A negative value
  // writes 0, and a value beyond the word writes 0xFFFF.
  for (const Case& c :
       {Case{2.99, 30}, Case{2.94, 29}, Case{0.05, 1}, Case{0.04, 0}, Case{-1.0, 0}, Case{1e9, 0xFFFF}}) {
    CPRVControlView view(area());
    view.SetOverridePressure(c.value);
    EXPECT_EQ(Word(kBase + 514), c.word) << c.value;
  }
}

TEST_F(PRVControlTest, TimeEntryPressureHelpers) {
  std::uint8_t entry[8] = {};
  // 30.15 becomes 302 tenths and reads back as 30.2. A null entry reads as 0 and is ignored on
  // write.
  SetTimeEntryPressure(entry, 30.15);
  EXPECT_EQ(entry[4] | entry[5] << 8, 302);
  EXPECT_DOUBLE_EQ(GetTimeEntryPressure(entry), 30.2);
  EXPECT_EQ(GetTimeEntryPressure(nullptr), 0.0);
  SetTimeEntryPressure(nullptr, 1.0);
}

// Entries of 8 bytes: {first byte, 0, 0, 0, pressure word, minute, hour}.
Bytes Entry(std::uint8_t first, unsigned pressure, std::uint8_t minute, std::uint8_t hour) {
  return {first,  0,   0, 0, static_cast<std::uint8_t>(pressure), static_cast<std::uint8_t>(pressure >> 8),
          minute, hour};
}

TEST_F(PRVControlTest, SortTimePressureEntries) {
  struct Case {
    const char* name;
    std::vector<Bytes> before;
    std::vector<Bytes> after;
  };
  // Within one day, entries are ordered by hour and then minute: 8:00, 12:15, 12:30.
  const Case cases[] = {
      {"days 10, 9, 8, then 1 to 7, then 0 and unused",
       {Entry(0x83, 1, 0, 0), Entry(0x0A, 2, 0, 0), Entry(0x88, 3, 0, 0), Entry(0x81, 4, 0, 0),
        Entry(0x8A, 5, 0, 0), Entry(0x8B, 6, 0, 0), Entry(0x89, 7, 0, 0)},
       // The exchanges leave the two day-0 entries the other way round.
       {Entry(0x8A, 5, 0, 0), Entry(0x89, 7, 0, 0), Entry(0x88, 3, 0, 0), Entry(0x81, 4, 0, 0),
        Entry(0x83, 1, 0, 0), Entry(0x8B, 6, 0, 0), Entry(0x0A, 2, 0, 0)}},
      {"by time within a day",
       {Entry(0x82, 1, 30, 12), Entry(0x82, 2, 0, 8), Entry(0x82, 3, 15, 12)},
       {Entry(0x82, 2, 0, 8), Entry(0x82, 3, 15, 12), Entry(0x82, 1, 30, 12)}},
  };
  for (const Case& c : cases) {
    Fill(0);
    for (std::size_t i = 0; i < c.before.size(); ++i) P(256 + 8 * static_cast<int>(i), c.before[i]);
    CPRVControlView view(area());
    view.SortTimePressureEntries(view.GetTimePressureEntry(0), static_cast<int>(c.before.size()));
    for (std::size_t i = 0; i < c.after.size(); ++i) {
      EXPECT_EQ(G(256 + 8 * static_cast<int>(i), 8), c.after[i]) << c.name << " entry " << i;
    }
  }
}

// A null first entry means the 32 stored entries, whatever the count, and
// never past them: the override byte behind them stays.
TEST_F(PRVControlTest, SortTimePressureEntries_NullFirstSortsAllThirtyTwo) {
  // Counts 0, 40, -1 and 2 all sort the full 32 entries. The one in-use entry, placed last, moves
  // to the front, and the 0x8A at block 512 is never taken as an entry.
  for (const int count : {0, 40, -1, 2}) {
    Fill(0);
    P(256 + 8 * 31, Entry(0x81, 0, 0, 0));
    P(512, {0x8A});
    CPRVControlView view(area());
    view.SortTimePressureEntries(nullptr, count);
    EXPECT_EQ(G(256, 8), Entry(0x81, 0, 0, 0)) << count;
    EXPECT_EQ(G(512, 1), (Bytes{0x8A})) << count;
  }
}

TEST_F(PRVControlTest, Defaults_MatchTheTable) {
  for (bool withId : {true, false}) {
    // The whole area is filled with 0xAA, so the checks show SetDefaults writes exactly the 768
    // bytes from 536 and nothing before or after them. Without an id, _0000000 is written.
    Fill(0xAA);
    CPRVControlView(area()).SetDefaults(withId ? "ABC1" : nullptr, withId ? "XYZ" : nullptr);
    Golden g(768);
    g.Put(2, withId ? Text("_ABC1XYZ") : Text("_0000000"));
    g.Put(26, kNowStamp);
    g.Put(548, Text("        "));
    g.Put(60, {1});
    g.Put(42, {30, 0});
    g.Put(47, {1});
    g.Put(38, Le16(10));
    g.Put(40, Le16(10));
    g.Put(34, {1, 1, 1, 1});
    g.Put(44, Le16(10));
    g.Put(46, {90});
    g.Put(64, Le16(0x8000));
    g.Put(57, {1});
    g.Put(556, {9, 9, 9, 9});
    ExpectBlock(kBase, g, withId ? "with id" : "without id");
    EXPECT_EQ(Get(0, kBase), Bytes(kBase, 0xAA));
    EXPECT_EQ(area()[kBase + 768], 0xAA);
  }
  // Only the first flow-modulation level carries the end marker.
  int markers = 0;
  // Flow-modulation levels are 4 bytes apart from block offset 64, and bit 15 of each word is the
  // marker.
  for (int i = 0; i < 32; ++i) markers += (Word(kBase + 64 + 4 * i) & 0x8000) != 0;
  EXPECT_EQ(markers, 1);
  EXPECT_EQ(Word(kBase + 64), 0x8000);
}

}  // namespace
