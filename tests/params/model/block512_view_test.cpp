/*
 * Checks CBlock512View against a byte area from the ViewTest fixture. Tests place known bytes at
 * fixed offsets and check what the getters return, what the setters write, how the 4-byte
 * switch-time entries are ordered and what SetDefaults fills in. ChannelHeaderTest fills the first
 * 512 bytes with a pattern and the later fields with chosen values. It then calls
 * WriteChannelHeaderFile into a temporary folder and reads the file back with
 * container_bytes::Records, checking each record's tag, id, order and payload.
 */
#include "params/model/block512_view.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/container_bytes.h"
#include "platform/files.h"
#include "store/channel_settings_set.h"
#include "support/temp_folder.h"
#include "view_test_support.h"

namespace {

using namespace view_test;

// Adds PlaceBlock to the shared fixture so the getter test reads one fully laid-out block.
class Block512Test : public ViewTest {
 protected:
  void PlaceBlock() {
    // The id is stored in lower case here, yet ExpectLoggerId below expects "ABC1" and "XYZ"; the
    // setter test writes it back in upper case.
    Put(2, Text("_abc1xyz"));
    // Exactly 16 characters with no terminator inside the field, since byte 26 follows directly;
    // GetName is still expected to give all 16.
    Put(10, Text("SIXTEEN CHARS NM"));
    // Seconds then minutes, so the flow sample rate reads as 2*60+5 = 125.
    Put(26, {5, 2});
    // Channel factors are words in tenths: 24 reads as 2.4 for channel 0, and the 10 at offset 30
    // as 1.0 for channel 1.
    Put(28, Le16(24));
    Put(30, Le16(10));
    // Channel offsets are signed 32-bit words: this one reads back as -100, the next as 70000.
    Put(40, Le32(static_cast<std::uint32_t>(-100)));
    Put(44, Le32(70000));
    Put(52, kNowStamp);
    // Only the low nibble is the time adjustment, so 0xF3 gives 3.
    Put(59, {0xF3});
    // Summer date day 31 month 3, then winter date day 27 month 10, each as a day byte and a month
    // byte.
    Put(60, {31, 3, 27, 10});
    // The upper limit is a signed word in hundredths: 0xFFF6 is -10, read as -0.1.
    Put(64, Le16(0xFFF6));
    // Lower limit 90, averaging 4, control byte 0x43 with bits 0, 1 and 6 set (time control, flow
    // control, fault), then fault timeout 15.
    Put(66, {90, 4, 0x43, 15});
    Put(76, {0x85, 30, 8, 0});   // entry 0: day 5 in use at 08:30
    Put(80, {0x0B, 0, 0, 0});    // entry 1: not in use
    Put(84, {0x8B, 0, 0, 0});    // entry 2: code 11
    Put(88, {0xC7, 15, 22, 0});  // entry 3: day 7, state set, 22:15
    Put(224, {0x01});
    Put(226, Text("a comment"));
    // Seconds, minutes, hours: {0, 15, 0} is 15*60 = 900 seconds.
    Put(544, {0, 15, 0});
    // In each second-channel log byte, bit 7 is the flag and the low bits the code: 0x90 gives
    // flag 128 and code 16, and 0x02 gives code 2.
    Put(548, {0x90, 0x02});
    // The enable bit 7 sits at 558 for second channel 0 and at 560 for channel 1, so only channel
    // 0 reads as enabled.
    Put(558, {0x80, 0, 0x00});
  }
};

TEST_F(Block512Test, Getters_ReadTheTablesBytes) {
  PlaceBlock();
  using V = CBlock512View;
  // Index 2 is past the two channels, index 32 and -1 are past the 32 switch entries, and entries
  // not in use or with a day code above 10 are all expected to read as 0.
  CheckGetters<V>({
      {"flow sample rate", [](V& v) { return v.GetFlowSampleRate(); }, 125},
      {"factor 0", [](V& v) { return v.GetChannelFactor(0); }, 2.4},
      {"factor 1", [](V& v) { return v.GetChannelFactor(1); }, 1.0},
      {"factor 2 is outside", [](V& v) { return v.GetChannelFactor(2); }, 0},
      {"offset 0", [](V& v) { return v.GetChannelOffset(0); }, -100},
      {"offset 1", [](V& v) { return v.GetChannelOffset(1); }, 70000},
      {"clock", [](V& v) { return v.GetClockTime(); }, kNow},
      {"time adjustment", [](V& v) { return v.GetTimeAdjustment(); }, 3},
      {"upper limit", [](V& v) { return v.GetFlowUpperLimit(); }, -0.1},
      {"lower limit", [](V& v) { return v.GetFlowLowerLimit(); }, 90},
      {"averaging", [](V& v) { return v.GetAveragingFactor(); }, 4},
      {"time control", [](V& v) { return v.IsTimeControlEnabled(); }, 1},
      {"flow control", [](V& v) { return v.IsFlowControlEnabled(); }, 1},
      {"fault", [](V& v) { return v.IsFaultCondition(); }, 1},
      {"fault timeout", [](V& v) { return v.GetFaultTimeout(); }, 15},
      {"day 0", [](V& v) { return v.GetSwitchDay(0); }, 5},
      {"day of an entry not in use", [](V& v) { return v.GetSwitchDay(1); }, 0},
      {"day code above 10", [](V& v) { return v.GetSwitchDay(2); }, 0},
      {"day 3", [](V& v) { return v.GetSwitchDay(3); }, 7},
      {"state 3", [](V& v) { return v.GetSwitchState(3); }, 1},
      {"state 0", [](V& v) { return v.GetSwitchState(0); }, 0},
      {"minute 0", [](V& v) { return v.GetSwitchMinute(0); }, 30},
      {"hour 0", [](V& v) { return v.GetSwitchHour(0); }, 8},
      {"hour 3", [](V& v) { return v.GetSwitchHour(3); }, 22},
      {"entry 32 is outside", [](V& v) { return v.GetSwitchHour(32) + v.GetSwitchDay(-1); }, 0},
      {"option bit", [](V& v) { return v.IsOptionBit224Set(); }, 1},
      {"second interval", [](V& v) { return v.GetSecondInterval(); }, 900},
      {"second flag 0", [](V& v) { return v.GetSecondChannelLogFlag(0); }, 128},
      {"second code 0", [](V& v) { return v.GetSecondChannelLogCode(0); }, 16},
      {"second code 1", [](V& v) { return v.GetSecondChannelLogCode(1); }, 2},
      {"second enabled 0", [](V& v) { return v.IsSecondChannelEnabled(0); }, 1},
      {"second enabled 1", [](V& v) { return v.IsSecondChannelEnabled(1); }, 0},
  });
  CBlock512View view(area());
  EXPECT_STREQ(view.GetName(), "SIXTEEN CHARS NM");
  EXPECT_EQ(view.GetComment(), "a comment");
  // Switch entries are 4 bytes from offset 76, so entry 3 starts at 76 + 4*3 = 88; entry 32 would
  // start past the table and gives null.
  EXPECT_EQ(view.GetSwitchEntry(3), area() + 88);
  EXPECT_EQ(view.GetSwitchEntry(32), nullptr);
  // Both dates come back through output pointers, day then month.
  std::uint8_t day = 0, month = 0;
  view.GetSummerDate(&day, &month);
  EXPECT_EQ((Bytes{day, month}), (Bytes{31, 3}));
  view.GetWinterDate(&day, &month);
  EXPECT_EQ((Bytes{day, month}), (Bytes{27, 10}));
  ExpectLoggerId(view, "ABC1", "XYZ");
}

// Factors round to tenths (2.36 gives 24), and upper limits round to hundredths with halves away
// from zero (0.125 is 12.5, stored as 13). SetFlowSampleRate(3725), one hour two minutes five
// seconds, keeps only {5, 2}, while SetSecondInterval also stores the hour byte.
TEST_F(Block512Test, Setters_WriteTheirBytes) {
  using V = CBlock512View;
  // A fifth value is the byte the area holds before the call, which shows what each setter keeps:
  // 0xFF before SetFlowControlEnabled(0) gives 0xFD, and SetTimeAdjustment(0x1C) over 0xF0 writes
  // only the low nibble. SetSecondChannelLogCode(0, 3) over 0xFF stores 0 in the low five bits
  // (0xE0), and SetSecondChannelLogFlag uses only bit 7 of its value.
  CheckSetters<V>({
      {"id", [](V& v) { v.SetLoggerId("ABC1", "XYZ"); }, 2, Text("_ABC1XYZ")},
      {"name keeps 15",
       [](V& v) { v.SetName("0123456789ABCDEFGH"); },
       10,
       {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 'A', 'B', 'C', 'D', 'E', 0},
       0xAA},
      {"comment cut at 127", [](V& v) { v.SetComment(std::string(200, 'c')); }, 226,
       [] {
         // The comment field is 128 bytes: 200 characters are cut to 127 followed by a terminator,
         // just as the 16-byte name keeps 15 of 18 characters plus a terminator.
         Bytes b(128, 'c');
         b[127] = 0;
         return b;
       }(),
       0xAA},
      {"factor", [](V& v) { v.SetChannelFactor(0, 2.36); }, 28, Le16(24)},
      {"offset", [](V& v) { v.SetChannelOffset(1, -2); }, 44, Le32(0xFFFFFFFE)},
      {"flow sample rate drops the hour", [](V& v) { v.SetFlowSampleRate(3725); }, 26, {5, 2}},
      {"upper limit", [](V& v) { v.SetFlowUpperLimit(-0.1); }, 64, Le16(0xFFF6)},
      {"upper limit half away from zero", [](V& v) { v.SetFlowUpperLimit(0.125); }, 64, Le16(13)},
      {"lower limit", [](V& v) { v.SetFlowLowerLimit(77); }, 66, {77}},
      {"averaging", [](V& v) { v.SetAveragingFactor(3); }, 67, {3}},
      {"time control", [](V& v) { v.SetTimeControlEnabled(1); }, 68, {0x01}},
      {"flow control off", [](V& v) { v.SetFlowControlEnabled(0); }, 68, {0xFD}, 0xFF},
      {"fault", [](V& v) { v.SetFaultCondition(1); }, 68, {0x40}},
      {"fault of 2 clears", [](V& v) { v.SetFaultCondition(2); }, 68, {0xBF}, 0xFF},
      {"fault timeout", [](V& v) { v.SetFaultTimeout(9); }, 69, {9}},
      {"time adjustment keeps bits 4-7", [](V& v) { v.SetTimeAdjustment(0x1C); }, 59, {0xFC}, 0xF0},
      {"summer", [](V& v) { v.SetSummerDate(31, 3); }, 60, {31, 3}},
      {"winter", [](V& v) { v.SetWinterDate(27, 10); }, 62, {27, 10}},
      {"second interval", [](V& v) { v.SetSecondInterval(3725); }, 544, {5, 2, 1}},
      {"second flag", [](V& v) { v.SetSecondChannelLogFlag(1, 0x80); }, 549, {0x80}},
      {"second flag from bit 7 alone", [](V& v) { v.SetSecondChannelLogFlag(0, 0x7F); }, 548, {0x7F}, 0xFF},
      {"second code 3 stores 0", [](V& v) { v.SetSecondChannelLogCode(0, 3); }, 548, {0xE0}, 0xFF},
      {"second code 4", [](V& v) { v.SetSecondChannelLogCode(1, 4); }, 549, {0x04}},
      {"second enabled", [](V& v) { v.SetSecondChannelEnabled(1, 1); }, 560, {0x80}},
      {"channel 2 writes nothing",
       [](V& v) {
         // Channel indices 2 and -1 lie outside the two channels, so none of these calls is
         // expected to change a byte.
         v.SetChannelFactor(2, 1);
         v.SetChannelOffset(-1, 1);
         v.SetSecondChannelLogCode(2, 1);
         v.SetSecondChannelEnabled(2, 1);
       },
       0,
       {}},
  });
}

TEST_F(Block512Test, TimeEntryHelpers) {
  struct Case {
    const char* name;
    std::uint8_t before;
    std::function<void(std::uint8_t*)> set;
    std::uint8_t after;
  };
  // In an entry's first byte, bit 7 marks it in use, bit 6 holds the state and the low nibble the
  // day code. A day above 10 stores code 0 and clears bit 7 while bits 4-6 stay, so 0xFF becomes
  // 0x70. A state of 0 or -1 clears bit 6.
  const Case cases[] = {
      {"day 5", 0x00, [](std::uint8_t* e) { SetTimeEntryDay(e, 5); }, 0x85},
      {"day 11 stores 0 and keeps bits 4-6", 0xFF, [](std::uint8_t* e) { SetTimeEntryDay(e, 11); }, 0x70},
      {"day 0 clears bit 7", 0x8A, [](std::uint8_t* e) { SetTimeEntryDay(e, 0); }, 0x00},
      {"state on", 0x00, [](std::uint8_t* e) { SetTimeEntryState(e, 1); }, 0x40},
      {"state of 0 off", 0xFF, [](std::uint8_t* e) { SetTimeEntryState(e, 0); }, 0xBF},
      {"state of -1 off", 0xFF, [](std::uint8_t* e) { SetTimeEntryState(e, -1); }, 0xBF},
  };
  // Bytes 1-3 hold filler, and entry[3] staying 3 shows that the setters touch only the first
  // byte.
  for (const Case& c : cases) {
    std::uint8_t entry[4] = {c.before, 1, 2, 3};
    c.set(entry);
    EXPECT_EQ(entry[0], c.after) << c.name;
    EXPECT_EQ(entry[3], 3) << c.name;
  }
  // Only 0x85 is in use with a code up to 10: 0x0B and 0x4A lack bit 7 and 0x8B has code 11, so
  // each of them reads as day 0.
  for (std::uint8_t b : {0x0B, 0x8B, 0x85, 0x4A}) {
    const std::uint8_t entry[1] = {b};
    const int expected = b == 0x85 ? 5 : 0;
    EXPECT_EQ(GetTimeEntryDay(entry), expected) << int(b);
  }
  const std::uint8_t stateEntry[1] = {0x40};
  EXPECT_EQ(IsTimeEntryStateSet(stateEntry), 1);
  // Null entries read as 0, and the two setters return without writing.
  EXPECT_EQ(GetTimeEntryDay(nullptr), 0);
  EXPECT_EQ(IsTimeEntryStateSet(nullptr), 0);
  SetTimeEntryDay(nullptr, 3);
  SetTimeEntryState(nullptr, 1);
}

// Entries of 4 bytes: {first byte, minute, hour, marker}.
std::vector<Bytes> Entries(const std::uint8_t* p, int count) {
  // Copies count consecutive 4-byte entries starting at p, so a whole table compares with one
  // EXPECT_EQ.
  std::vector<Bytes> out;
  for (int i = 0; i < count; ++i) out.emplace_back(p + 4 * i, p + 4 * i + 4);
  return out;
}

TEST_F(Block512Test, SortSwitchTimes) {
  struct Case {
    const char* name;
    std::vector<Bytes> before;
    std::vector<Bytes> after;
  };
  // The fourth byte of each entry is a marker showing where it moved. Day codes 8-15 come first
  // (15, 12, 8), then 1 to 7 rising, then 0, and within one code by hour then minute. The low
  // nibble counts even without bit 7. Equal keys such as 0x82 and 0xC2 at 09:00 come out swapped,
  // so their input order is not kept.
  const Case cases[] = {
      {"the example: 3, 0, 9, 3",
       {{0x83, 0, 12, 1}, {0x80, 0, 0, 2}, {0x89, 0, 6, 3}, {0x83, 30, 8, 4}},
       {{0x89, 0, 6, 3}, {0x83, 30, 8, 4}, {0x83, 0, 12, 1}, {0x80, 0, 0, 2}}},
      {"codes 15 to 8, then 1 to 7, then 0",
       {{0x80, 0, 0, 1},
        {0x85, 0, 0, 2},
        {0x8C, 0, 0, 3},
        {0x81, 0, 0, 4},
        {0x8F, 0, 0, 5},
        {0x88, 0, 0, 6},
        {0x87, 0, 0, 7},
        {0x83, 0, 0, 8}},
       {{0x8F, 0, 0, 5},
        {0x8C, 0, 0, 3},
        {0x88, 0, 0, 6},
        {0x81, 0, 0, 4},
        {0x83, 0, 0, 8},
        {0x85, 0, 0, 2},
        {0x87, 0, 0, 7},
        {0x80, 0, 0, 1}}},
      {"the raw code counts without bit 7",
       {{0x02, 0, 0, 1}, {0x0B, 0, 0, 2}},
       {{0x0B, 0, 0, 2}, {0x02, 0, 0, 1}}},
      {"the passes exchange equal keys",
       {{0x82, 0, 9, 1}, {0xC2, 0, 9, 2}, {0x85, 0, 9, 3}},
       {{0xC2, 0, 9, 2}, {0x82, 0, 9, 1}, {0x85, 0, 9, 3}}},
      {"minutes within an hour",
       {{0x84, 45, 7, 1}, {0x84, 5, 7, 2}, {0x84, 0, 6, 3}},
       {{0x84, 0, 6, 3}, {0x84, 5, 7, 2}, {0x84, 45, 7, 1}}},
  };
  for (const Case& c : cases) {
    Fill(0);
    for (std::size_t i = 0; i < c.before.size(); ++i) Put(76 + 4 * static_cast<int>(i), c.before[i]);
    CBlock512View view(area());
    // The sort works in place on exactly the case's entries from entry 0; the zeroed entries after
    // them lie outside the count.
    view.SortSwitchTimes(view.GetSwitchEntry(0), static_cast<int>(c.before.size()));
    EXPECT_EQ(Entries(area() + 76, static_cast<int>(c.after.size())), c.after) << c.name;
  }
}

TEST_F(Block512Test, SortSwitchTimes_NeverPastTheTable) {
  Fill(0);
  Put(196, {0x89, 0, 0, 0});  // entry 30
  Put(200, {0x8C, 0, 0, 0});  // entry 31
  Put(204, {0x8A, 0, 0, 0});  // the model code behind the table
  CBlock512View view(area());
  // From entry 30 only two table entries remain, so a count of 10 swaps 0x8C ahead of 0x89 and
  // leaves the entry at 204, just past the table's end (76 + 32*4), as it was.
  view.SortSwitchTimes(view.GetSwitchEntry(30), 10);
  EXPECT_EQ(Get(196, 12), (Bytes{0x8C, 0, 0, 0, 0x89, 0, 0, 0, 0x8A, 0, 0, 0}));
}

// A null first entry means the 32 stored entries, whatever the count.
TEST_F(Block512Test, SortSwitchTimes_NullFirstSortsAllThirtyTwo) {
  for (const int count : {0, 1000, -3, 2}) {
    Fill(0);
    Put(76, {0x89, 0, 0, 0});
    Put(200, {0x8C, 0, 0, 0});  // entry 31
    Put(204, {0x8F, 0, 0, 0});  // behind the table
    CBlock512View view(area());
    view.SortSwitchTimes(nullptr, count);
    // For each count, 0x8C from entry 31 moves first and 0x89 second, and the zero entries sort
    // last, so entry 31 ends up zero while 0x8F at 204 stays.
    EXPECT_EQ(Get(76, 8), (Bytes{0x8C, 0, 0, 0, 0x89, 0, 0, 0})) << count;
    EXPECT_EQ(Get(200, 8), (Bytes{0, 0, 0, 0, 0x8F, 0, 0, 0})) << count;
  }
}

TEST_F(Block512Test, SortSwitchTimes_AWeekOfTheCallersOwnIsOrderedWhole) {
  // 40 items of one a day each (days 7 down to 1, then 07:00 before 06:00):
  // more than the table's 32 entries, outside the block.
  Fill(0);
  std::vector<std::uint8_t> items;
  for (int k = 0; k < 40; ++k) {
    // Days run 7 down to 1 in each group of seven, and the hour drops from 23 by one per group, so
    // the input starts in falling order.
    const int day = 7 - k % 7;
    items.insert(items.end(), {static_cast<std::uint8_t>(0x80 | day), 0, static_cast<std::uint8_t>(23 - k / 7), 0});
  }
  CBlock512View view(area());
  view.SortSwitchTimes(items.data(), 40);
  // The key is day code in the high byte and hour in the low byte, and it must never fall between
  // neighbours.
  for (int k = 1; k < 40; ++k) {
    const std::uint8_t* a = &items[4 * (k - 1)];
    const std::uint8_t* b = &items[4 * k];
    EXPECT_LE(((a[0] & 0x0F) << 8) | a[2], ((b[0] & 0x0F) << 8) | b[2]) << k;
  }
  // The block's own table at 76-203 stays zero, so sorting a buffer of the caller's touches no
  // table byte.
  EXPECT_EQ(Get(76, 128), Bytes(128, 0));
}

TEST_F(Block512Test, Defaults_MatchTheTable) {
  for (bool withId : {true, false}) {
    // The 0xAA fill shows every byte SetDefaults writes: the 764 bytes must match g, and byte 764
    // keeps 0xAA.
    Fill(0xAA);
    CBlock512View(area()).SetDefaults(withId ? "ABC1" : nullptr, withId ? "XYZ" : nullptr);
    Golden g(764);
    g.Put(544, {0, 15, 0});
    // The placeholder id "_0000000" is written at 514 only when no id is given.
    g.Put(2, withId ? Text("_ABC1XYZ") : Text("_0000000"));
    if (!withId) g.Put(514, Text("_0000000"));
    g.Put(52, kNowStamp);
    g.Put(616, Text("        "));
    g.Put(204, Text("        "));
    // Sample rate 30 seconds; the factor words 10 at 28 and 30 read as 1.0, and the upper limit
    // word 10 at 64 as 0.1.
    g.Put(26, {30, 0});
    g.Put(67, {1});
    g.Put(64, Le16(10));
    g.Put(66, {90});
    g.Put(69, {15});
    g.Put(28, Le16(10));
    g.Put(30, Le16(10));
    ExpectBlock(0, g, withId ? "with id" : "without id");
    EXPECT_EQ(area()[764], 0xAA);
  }
}

// The channel header files of the 512-byte family.
class ChannelHeaderTest : public Block512Test {
 protected:
  ChannelHeaderTest() {
    // Byte i holds i*7 modulo 256, so the two block records in the file can be matched with ranges
    // of the area.
    for (int i = 0; i < 512; ++i) area()[i] = static_cast<std::uint8_t>(i * 7);
    // Stamps are second, minute, hour, day, month and two-digit year.
    Put(538, {0, 0, 0, 13, 12, 26});  // start 00:00:00
    Put(544, {0, 15, 0});             // 900 s
    Put(548, {0, 0});
    Put(550, {0, 7, 10, 13, 12, 26});  // end 10:07:00
    Put(558, {0x80, 0, 0x00});
    // Numerator 3 and denominator 2 give the channel factor 3/2 = 1.5.
    Put(562, Le16(3));
    Put(564, Le16(2));
    Put(574, Le32(0x11111111));
    Put(578, Le32(0x22222222));
    Put(582, Le32(0x33333333));
    Put(602, {0x5A});
    Put(616, Text("SECOND  "));
    // The memsets below write through records, typeEntries and transducers after this call; a set
    // that was never bound makes the write fail, as RefusedChannelsAndFailedWrites shows.
    channels_.BindPointers(nullptr, 0);
    for (int k = 0; k < 2; ++k) {
      std::memset(channels_.records[k], 0x10 + k, CChannelSettingsSet::kRecordSize);
      std::memset(channels_.typeEntries[k], 0x20 + k, CChannelSettingsSet::kTypeEntrySize);
      std::memset(channels_.transducers[k], 0x30 + k, CChannelSettingsSet::kTransducerSize);
    }
    // Ten letters 'a' to 'j' then zeros across 41 bytes, written unchanged as record 4/0.
    for (int i = 0; i < 41; ++i) series_[i] = static_cast<std::uint8_t>(i < 10 ? 'a' + i : 0);
    std::memcpy(key_, "ZONELOC", 7);
  }

  // A nonzero useStart makes the start stamp the first-record stamp instead of the one computed
  // from the end stamp and count.
  bool Write(int type, int channel, int useStart) {
    return CBlock512View(area()).WriteChannelHeaderFile(type, base_, counts_, series_, key_, channel,
                                                        channels_, useStart);
  }
  // Channel 0 maps to .01H and any other channel to .02H.
  std::string HeaderPath(int channel) const { return base_ + (channel == 0 ? ".01H" : ".02H"); }
  // The payload of the one record tag/id of a header file.
  static Bytes Payload(const std::vector<container_bytes::Rec>& records, int tag, int id) {
    // Fails the check unless the tag/id occurs exactly once; with duplicates the last payload is
    // returned.
    int found = 0;
    Bytes payload;
    for (const auto& r : records) {
      if (r.tag == tag && r.id == id) {
        ++found;
        payload = r.payload;
      }
    }
    EXPECT_EQ(found, 1) << tag << "/" << id;
    return payload;
  }

  CurrentTempFolder folder_;
  std::string base_ = folder_.Path("S0001001");
  // Twenty values for channel 0 and none for channel 1, which is why channel 1 gets no file.
  std::int32_t counts_[16] = {20, 0};
  std::uint8_t series_[41] = {};
  std::uint8_t key_[7] = {};
  CChannelSettingsSet channels_;
};

TEST_F(ChannelHeaderTest, WritesTheRecordsInTheirOrder) {
  ASSERT_TRUE(Write(75, 0, 0));
  const auto records = container_bytes::Records(HeaderPath(0));
  std::vector<std::pair<int, int>> heads;
  for (const auto& r : records) heads.emplace_back(r.tag, r.id);
  // Twenty records: the series, the two block copies, the key, the first-record stamp, the
  // 65-tagged block fields and count, then the channel's record, type entry and transducer.
  const std::vector<std::pair<int, int>> order = {
      {4, 0},   {1, 75},   {1, 74},   {65, 18},  {66, 0},   {65, 30},  {65, 1}, {65, 31}, {65, 19}, {65, 20},
      {65, 16}, {65, 199}, {65, 192}, {65, 193}, {65, 194}, {65, 195}, {65, 0}, {67, 1},  {6, 128}, {67, 2},
  };
  EXPECT_EQ(heads, order);

  EXPECT_EQ(Payload(records, 4, 0), Bytes(series_, series_ + 41));
  // Record 1/75 holds area bytes 512 to 763, and record 1/74 the first 512 bytes.
  EXPECT_EQ(Payload(records, 1, 75), Get(512, 252));
  EXPECT_EQ(Payload(records, 1, 74), Get(0, 512));
  EXPECT_EQ(Payload(records, 65, 18), Text("ZONELOC"));
  // 10:07 less 20 intervals of 15 minutes is 05:07, down to the start's grid.
  EXPECT_EQ(Payload(records, 66, 0), (Bytes{0, 0, 5, 13, 12, 26}));
  // Record 65/30 holds byte 558, second channel 0's enable byte.
  EXPECT_EQ(Payload(records, 65, 30), (Bytes{0x80}));
  EXPECT_EQ(Payload(records, 65, 1), (Bytes{0, 7, 10, 13, 12, 26}));
  EXPECT_EQ(Payload(records, 65, 31), (Bytes{0, 15, 0}));
  // Numerator and denominator words from 562 and 564.
  EXPECT_EQ(Payload(records, 65, 19), (Bytes{3, 0, 2, 0}));
  EXPECT_EQ(Payload(records, 65, 20), (Bytes{0, 0}));
  EXPECT_EQ(Payload(records, 65, 16), (Bytes{0, 0, 0, 13, 12, 26}));
  EXPECT_EQ(Payload(records, 65, 199), (Bytes{1}));
  EXPECT_EQ(Payload(records, 65, 192), Le32(0x11111111));
  EXPECT_EQ(Payload(records, 65, 193), Le32(0x22222222));
  EXPECT_EQ(Payload(records, 65, 194), Le32(0x33333333));
  EXPECT_EQ(Payload(records, 65, 195), (Bytes{0x5A}));
  // Channel 0's count as a 32-bit word.
  EXPECT_EQ(Payload(records, 65, 0), Le32(20));
  // The 0x10 fill of record 0, with bytes 2-5 replaced by the float factor and bytes 6-9 zeroed.
  Bytes record(90, 0x10);
  const float factor = 1.5f;  // 3 / 2
  std::uint32_t bits;
  std::memcpy(&bits, &factor, 4);
  const Bytes f = Le32(bits);
  std::copy(f.begin(), f.end(), record.begin() + 2);
  std::fill(record.begin() + 6, record.begin() + 10, 0);
  EXPECT_EQ(Payload(records, 67, 1), record);
  // Channel 0's 32-byte type entry and 296-byte transducer, unchanged.
  EXPECT_EQ(Payload(records, 6, 128), Bytes(32, 0x20));
  EXPECT_EQ(Payload(records, 67, 2), Bytes(296, 0x30));
  // The session's own channel record keeps its calibration.
  EXPECT_EQ(channels_.records[0][2], 0x10);
}

TEST_F(ChannelHeaderTest, NoValues_WritesNothing) {
  // A count of 0 is not an error: the call succeeds and creates no .02H file.
  EXPECT_TRUE(Write(75, 1, 0));
  EXPECT_FALSE(platform::files::Exists(HeaderPath(1)));
}

TEST_F(ChannelHeaderTest, FirstRecordStampAndFactor) {
  struct Case {
    const char* name;
    Bytes interval;
    std::int32_t count;
    int useStart;
    unsigned numerator;
    unsigned denominator;
    Bytes firstStamp;
    float factor;
  };
  // A zero denominator counts as 1, so 3/1 gives 3.0, and a zero numerator gives 0. The interval's
  // hour byte is ignored, so {0, 0, 1} is a zero interval, which, like a nonzero useStart, yields
  // the start stamp.
  const Case cases[] = {
      {"use the start", {0, 15, 0}, 20, 1, 3, 2, {0, 0, 0, 13, 12, 26}, 1.5f},
      {"the hour byte takes no part", {0, 15, 1}, 20, 0, 3, 2, {0, 0, 5, 13, 12, 26}, 1.5f},
      {"zero interval gives the start", {0, 0, 0}, 20, 0, 3, 2, {0, 0, 0, 13, 12, 26}, 1.5f},
      {"an hour alone counts as zero", {0, 0, 1}, 20, 0, 3, 2, {0, 0, 0, 13, 12, 26}, 1.5f},
      {"zero denominator counts as 1", {0, 15, 0}, 20, 0, 3, 0, {0, 0, 5, 13, 12, 26}, 3.0f},
      {"zero numerator gives 0", {0, 15, 0}, 20, 0, 0, 0, {0, 0, 5, 13, 12, 26}, 0.0f},
      // 10:07 less 100 intervals lies 59.5 intervals before the start:
      // truncated toward zero, 59 intervals.
      {"negative quotient truncates toward zero", {0, 15, 0}, 100, 0, 1, 1, {0, 15, 9, 12, 12, 26}, 1.0f},
  };
  for (const Case& c : cases) {
    // In the last case, 10:07 less 100*15 minutes is 09:07 on day 12, 893 minutes before the 00:00
    // start. -893/15 is about -59.5, truncated to -59, and the start less 59*15 = 885 minutes is
    // 09:15 on day 12.
    Put(544, c.interval);
    Put(562, Le16(c.numerator));
    Put(564, Le16(c.denominator));
    counts_[0] = c.count;
    ASSERT_TRUE(Write(75, 0, c.useStart)) << c.name;
    const auto records = container_bytes::Records(HeaderPath(0));
    EXPECT_EQ(Payload(records, 66, 0), c.firstStamp) << c.name;
    const Bytes record = Payload(records, 67, 1);
    float factor = 0;
    std::memcpy(&factor, record.data() + 2, 4);
    EXPECT_EQ(factor, c.factor) << c.name;
    // Record 65/19 repeats the stored bytes as they are, even a zero denominator.
    EXPECT_EQ(Payload(records, 65, 19),
              (Bytes{static_cast<std::uint8_t>(c.numerator), 0, static_cast<std::uint8_t>(c.denominator), 0}))
        << c.name;
  }
}

TEST_F(ChannelHeaderTest, RecordIdsByType) {
  struct Case {
    int type;
    int second;  // 0: no second block
    int main;
  };
  // Types 75 and 77 add a second block record under their own id beside the main one, one id
  // lower. Types 79 and 83 write only main id 78, so their files hold 19 records instead of 20.
  for (const Case& c : {Case{75, 75, 74}, Case{77, 77, 76}, Case{79, 0, 78}, Case{83, 0, 78}}) {
    // Each type starts from no file.
    platform::files::DeleteFile(HeaderPath(0));
    ASSERT_TRUE(Write(c.type, 0, 0)) << c.type;
    const auto records = container_bytes::Records(HeaderPath(0));
    int seconds = 0, mains = 0;
    for (const auto& r : records) {
      if (r.tag != 1) continue;
      seconds += r.id == c.second;
      mains += r.id == c.main;
    }
    EXPECT_EQ(seconds, c.second ? 1 : 0) << c.type;
    EXPECT_EQ(mains, 1) << c.type;
    EXPECT_EQ(records.size(), c.second ? 20u : 19u) << c.type;
  }
}

TEST_F(ChannelHeaderTest, SecondWriteReplacesTheRecords) {
  ASSERT_TRUE(Write(75, 0, 0));
  counts_[0] = 21;
  // The second write replaces the records instead of adding to them: still 20, with the count now
  // 21.
  ASSERT_TRUE(Write(75, 0, 0));
  const auto records = container_bytes::Records(HeaderPath(0));
  EXPECT_EQ(records.size(), 20u);
  EXPECT_EQ(Payload(records, 65, 0), Le32(21));
}

TEST_F(ChannelHeaderTest, RefusedChannelsAndFailedWrites) {
  // Only channels 0 and 1 are accepted.
  EXPECT_FALSE(Write(75, 2, 0));
  EXPECT_FALSE(Write(75, -1, 0));
  CChannelSettingsSet empty;
  // A set that was never bound is refused, and no file is created.
  EXPECT_FALSE(CBlock512View(area()).WriteChannelHeaderFile(75, base_, counts_, series_, key_, 0, empty, 0));
  EXPECT_FALSE(platform::files::Exists(HeaderPath(0)));

  // A folder that does not exist: the failure is reported and logged.
  base_ = folder_.Path("missing/S0001001");
  EXPECT_FALSE(Write(75, 0, 0));
  std::string log;
  ASSERT_TRUE(platform::files::ReadWholeFile(folder_.Path("FileErrors.txt"), log));
  EXPECT_NE(log.find("missing/S0001001.01H"), std::string::npos) << log;
}

}  // namespace
