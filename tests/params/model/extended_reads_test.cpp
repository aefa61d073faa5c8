#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "comms/logger_comms.h"
#include "decoded_download.h"
#include "params/model/block426_ext_view.h"
#include "params/model/logger_session.h"
#include "platform/bytes.h"
#include "view_test_support.h"

// The replies of types 14 and 15 written as decoded downloads from their
// layouts, and the block area checked byte for byte against what the
// conversion into the four-channel layout should leave.

namespace dd = decoded_download;
using namespace view_test;

namespace {

constexpr int kTail = 542;
constexpr int kRecord = 2204;
constexpr int kStatus = 4252;
constexpr int kExtras = 4486;

class ExtendedReads : public ViewTest {
 protected:
  ExtendedReads() : comms_(60), path_(dd::TempPath("extended")) {}
  ~ExtendedReads() override { std::remove(path_.c_str()); }

  void Reply(const Bytes& payload) { dd::WriteFile(path_, dd::DataBlocks(payload)); }
  Bytes Area(int at, int n) const { return Bytes(session_.BlockArea() + at, session_.BlockArea() + at + n); }
  void PutSession(int at, const Bytes& v) { std::memcpy(session_.BlockArea() + at, v.data(), v.size()); }

  // Pair p of a record: float scale and offset, kind and channel code.
  static void Pair(Bytes& record, int p, float scale, float offset, std::uint8_t kind, std::uint8_t code) {
    const Bytes s = F32(scale), o = F32(offset);
    std::copy(s.begin(), s.end(), record.begin() + 18 + 8 * p);
    std::copy(o.begin(), o.end(), record.begin() + 22 + 8 * p);
    record[static_cast<std::size_t>(90 + 2 * p)] = kind;
    record[static_cast<std::size_t>(91 + 2 * p)] = code;
  }

  CLoggerComms comms_;
  CLoggerSession session_;
  std::string path_;
};

TEST_F(ExtendedReads, Tail_WholeOrNothing) {
  const Bytes tail = [] {
    Bytes b(1662);
    for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i * 3 + 1);
    return b;
  }();
  std::memset(session_.BlockArea(), 0x5A, kBlockAreaSize);
  Reply(Bytes(tail.begin(), tail.end() - 1));
  EXPECT_EQ(session_.ReadExtendedTail(&comms_, 14, path_.c_str()), 0);
  EXPECT_EQ(Area(kTail, 1662), Bytes(1662, 0x5A));
  EXPECT_EQ(session_.ReadExtendedTail(nullptr, 14, path_.c_str()), 0);
  Reply(tail);
  EXPECT_EQ(session_.ReadExtendedTail(&comms_, 14, path_.c_str()), 1);
  EXPECT_EQ(Area(kTail, 1662), tail);
  EXPECT_EQ(Area(kTail - 1, 1), Bytes({0x5A}));
  EXPECT_EQ(Area(kRecord, 1), Bytes({0x5A}));
}

TEST_F(ExtendedReads, ChannelMap_ThePartsExample) {
  Bytes record(2048, 0);
  Pair(record, 0, 1, 0, 1, 9);
  Pair(record, 1, 1, 0, 1, 10);
  Pair(record, 2, 1, 0, 2, 9);
  const Bytes list = {1, 2, 3, 4, 0, 0, 0, 0, 11};
  std::copy(list.begin(), list.end(), record.begin() + 224);
  session_.BuildChannelMap(record.data());
  EXPECT_EQ(Bytes(session_.channelMap, session_.channelMap + 8), Bytes({9, 10, 1, 2, 3, 4, 0, 0}));

  int index = -1;
  EXPECT_EQ(session_.FindChannelInMap(record.data(), 3, &index), 4);
  EXPECT_EQ(index, 2);  // code 3: index 2 in the code table
  EXPECT_EQ(session_.FindChannelInMap(record.data(), 9, &index), 0);
  EXPECT_EQ(index, 0);  // not in the code list
  EXPECT_EQ(session_.FindChannelInMap(record.data(), 12, &index), -1);
  EXPECT_EQ(index, 0);
  EXPECT_EQ(session_.FindChannelInMap(record.data(), 11, &index), -1);
  EXPECT_EQ(index, 2);  // listed among the 32 codes, though not mapped

  EXPECT_EQ(session_.FindChannelSlot(2, record.data()), 0);  // code 1
  EXPECT_EQ(session_.FindChannelSlot(5, record.data()), 3);  // code 4
  EXPECT_EQ(session_.FindChannelSlot(0, record.data()), -1);
}

// A record of two primary pairs, one discarded secondary, a pair without a
// kind, and a fifth pair mapped beyond the four channels.
TEST_F(ExtendedReads, Record_ConvertedIntoTheFourChannelLayout) {
  Bytes record(2048, 0);
  record[0] = 0x34;
  record[1] = 0x12;
  std::memcpy(record.data() + 2, "0012034_", 8);  // "_0012034" with its first character last
  Pair(record, 0, 2.5f, -0.5f, 1, 9);
  Pair(record, 1, 1.5f, 0.25f, 1, 1);
  Pair(record, 2, 3.0f, 1.0f, 3, 9);
  Pair(record, 4, 7.0f, 7.0f, 1, 5);
  const Bytes interval = Le32(600);
  std::copy(interval.begin(), interval.end(), record.begin() + 106);
  const Bytes start = Le32(static_cast<std::uint32_t>(kDayStart));
  std::copy(start.begin(), start.end(), record.begin() + 110);
  const Bytes list = {1, 5, 2};
  std::copy(list.begin(), list.end(), record.begin() + 224);
  const std::string name = "EXTENDED LOGGER!";
  std::copy(name.begin(), name.end(), record.begin() + 592);
  const Bytes area0 = {0xFE, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};  // totaliser area of code 9
  std::copy(area0.begin(), area0.end(), record.begin() + 1296);

  std::memset(session_.BlockArea(), 0x5A, kBlockAreaSize);
  Reply(record);
  ASSERT_EQ(session_.ReadExtendedRecord(&comms_, 15, path_.c_str()), 1);

  // The defaults of the layout, then every field the conversion sets.
  ParameterImage want;
  std::memset(want.blockArea, 0x5A, kBlockAreaSize);
  CBlock426ExtView(want.blockArea).SetDefaults("0012", "034");
  std::uint8_t* w = want.blockArea;
  PutAt(w, 8, {0, 0, 0, 13, 12, 26});                  // start of set 0: 13 December 2026 00:00:00
  PutAt(w, 20, {0, 10, 0});                            // 600 s
  PutAt(w, 55, {0x12});                                // comms capability
  PutAt(w, 56, {0xB3, 0, 0x83, 0, 0x03, 0, 0x03, 0});  // enabled, discarded, averaged
  PutAt(w, 72, Le16(600));                             // a totaliser code's word is the interval
  PutAt(w, 104, Le16(30));                             // pair 2 (secondary of code 9) last: tenths
  PutAt(w, 106, Le16(1500));                           // code 1: thousandths
  PutAt(w, 112, Le16(0));
  PutAt(w, 114, Le16(0));
  PutAt(w, 120, Text(name));
  PutAt(w, 282, {0x01, 0x06, 0x06, 0x00});  // code 0's row: class 0, no sensor kind
  PutAt(w, 286, {0, 2, 2, 2});
  PutAt(w, 290, Le16(0x1234));
  PutAt(w, 426 + 1, {1, 2, 3, 4, 5, 6, 7, 8});  // totaliser entry 0
  PutAt(w, 426 + 17, {0xFE, 9, 10});
  PutAt(w, 426 + 77, F32(3.0f));
  PutAt(w, 426 + 81, F32(1.5f));
  PutAt(w, 426 + 93, F32(1.0f));
  PutAt(w, 426 + 97, F32(0.25f));
  std::memcpy(w + kRecord, record.data(), record.size());
  for (int i = 0; i < 536; ++i)
    if (session_.BlockArea()[i] != w[i])
      ADD_FAILURE() << "byte " << i << ": " << int(session_.BlockArea()[i]);
  EXPECT_EQ(Area(536, kBlockAreaSize - 536), Bytes(w + 536, w + kBlockAreaSize));

  EXPECT_EQ(session_.GetTypeCode(), 15);
  EXPECT_EQ(session_.IsValid(), 1);
  EXPECT_STREQ(session_.GetIdString(0), "0012");
  EXPECT_STREQ(session_.GetIdString(2), "034");
  // The input classes the series writer reads: pulse, then pressure.
  CBlock426ExtView view(session_.BlockArea());
  EXPECT_EQ(view.GetChannelInputClass(14, 0), 1);
  EXPECT_EQ(view.GetChannelInputClass(14, 1), 0);
}

TEST_F(ExtendedReads, Record_Codes73And82AndFloatCalibrations) {
  Bytes record(2048, 0);
  Pair(record, 0, 2.0f, 0.5f, 1, 9);
  Pair(record, 1, 4.0f, -2.0f, 1, 70);  // a float-calibrated code
  Pair(record, 2, 5.0f, 5.0f, 1, 10);
  record[224] = 73;  // pair 0 is not enabled nor calibrated
  record[225] = 70;
  record[226] = 82;
  record[754] = 0x80;
  Reply(record);
  ASSERT_EQ(session_.ReadExtendedRecord(&comms_, 14, path_.c_str()), 1);
  CBlock426ExtView view(session_.BlockArea());
  EXPECT_EQ(view.IsChannelEnabled(0, 0), 0);
  EXPECT_EQ(view.IsChannelEnabled(0, 1), 1);
  EXPECT_EQ(view.IsChannelEnabled(0, 2), 0);
  float scale = 0, offset = 0;
  view.GetChannelFloatCalibration(1, &scale, &offset);
  EXPECT_EQ(scale, 4.0f);
  EXPECT_EQ(offset, -2.0f);
  view.GetChannelFloatCalibration(0, &scale, &offset);
  EXPECT_EQ(scale, 0.0f);             // untouched by pair 0
  EXPECT_EQ(Area(104, 2), Le16(10));  // the default word
  // A short record changes nothing and keeps the type.
  std::memset(session_.BlockArea(), 0x5A, kBlockAreaSize);
  Reply(Bytes(2047, 1));
  EXPECT_EQ(session_.ReadExtendedRecord(&comms_, 14, path_.c_str()), 0);
  EXPECT_EQ(Area(0, 4486), Bytes(4486, 0x5A));
}

class ExtendedStatus : public ExtendedReads {
 protected:
  // A record with k counted pairs, the map {9, 1, 10, 2}, and an interval
  // of 60 s from the day's start.
  void PlaceRecord(int k, std::uint32_t interval) {
    Bytes record(2048, 0);
    const std::uint8_t codes[4] = {9, 1, 10, 2};
    for (int p = 0; p < 4; ++p) Pair(record, p, 1, 0, p < k ? 1 : 0, codes[p]);
    const Bytes list = {9, 1, 10, 2};
    std::copy(list.begin(), list.end(), record.begin() + 224);
    PutAt(record.data(), 106, Le32(interval));
    PutAt(record.data(), 110, Le32(static_cast<std::uint32_t>(kDayStart)));
    std::memcpy(session_.BlockArea() + kRecord, record.data(), record.size());
    session_.BuildChannelMap(session_.BlockArea() + kRecord);
  }
  Bytes Status(std::uint32_t clockOffset, std::uint32_t b, std::uint32_t l, std::uint32_t d,
               std::uint8_t mode) {
    Bytes s(234, 0);
    PutAt(s.data(), 0, Le32(static_cast<std::uint32_t>(kDayStart) + clockOffset));
    PutAt(s.data(), 4, Le32(b));
    PutAt(s.data(), 8, Le32(l));
    PutAt(s.data(), 12, Le32(d));
    PutAt(s.data(), 16, Le32(static_cast<std::uint32_t>(kDayStart + 3723)));  // 01:02:03
    for (int n = 0; n < 4; ++n) PutAt(s.data(), 38 + 4 * n, Le16(static_cast<unsigned>(-100 - n)));
    s[68] = 30;
    PutAt(s.data(), 70, Le16(0x8000 | 45));
    s[76] = mode;
    for (int n = 0; n < 4; ++n) PutAt(s.data(), 192 + 8 * n, I64(-1000000000000LL - n));
    return s;
  }
};

TEST_F(ExtendedStatus, IntoTheFourChannelLayout) {
  std::memset(session_.BlockArea(), 0, kBlockAreaSize);
  PlaceRecord(4, 60);
  // (clock - start) / interval = 10, k = 4, L = 20: u = 40, v = 2, exact: 0x8001.
  Reply(Status(600, 1000, 20, 1010, 2));
  ASSERT_EQ(session_.ReadExtendedStatus(&comms_, 14, path_.c_str()), 1);
  EXPECT_EQ(Area(46, 6), Bytes({0, 10, 0, 13, 12, 26}));
  EXPECT_EQ(Area(156, 3), Bytes({3, 2, 1}));
  EXPECT_EQ(Area(23, 1), Bytes({45}));                     // the second value, above 40 and byte 23
  EXPECT_EQ(Area(2, 6), Bytes({0x83, 2, 1, 13, 12, 26}));  // stop time, disabled
  EXPECT_EQ(Area(136, 4), Le32(1000));
  EXPECT_EQ(Area(140, 4), Le32(1019));  // B + L - 1
  EXPECT_EQ(Area(144, 4), Le32(1010));
  EXPECT_EQ(Area(270, 1), Bytes({2}));
  EXPECT_EQ(Area(202, 2), Le16(0x8001));
  // Codes 9 and 10 (indexes 0 and 1) at map positions 0 and 2; codes 1 and 2
  // (indexes 0 and 1) at positions 1 and 3.
  EXPECT_EQ(Area(426 + 1 + 8, 8), I64(-1000000000000LL));
  EXPECT_EQ(Area(426 + 1 + 19 * 2 + 8, 8), I64(-1000000000001LL));
  EXPECT_EQ(Area(148, 8), Bytes({0, 0, 0x9C, 0xFF, 0, 0, 0x9B, 0xFF}));  // -100 and -101
  EXPECT_EQ(session_.GetStatusCodeValue(0), -100);
  EXPECT_EQ(session_.GetStatusCodeValue(3), -103);
  EXPECT_EQ(session_.GetStatusCodeValue(4), 0);
  EXPECT_EQ(session_.GetStatusCodeValue(-1), 0);
}

TEST_F(ExtendedStatus, Word202_Cases) {
  struct Case {
    const char* name;
    std::uint32_t interval;
    std::uint32_t clock;  // seconds after the start
    std::uint32_t length;
    std::uint8_t mode;
    unsigned word;
    std::uint8_t modeByte;
  };
  const Case cases[] = {
      {"the worked example", 60, 600, 20, 2, 0x8001, 2},
      {"not a multiple", 60, 660, 20, 2, 0x8002, 2},  // u = 44, v = 2
      {"less than one turn", 60, 240, 20, 2, 0, 2},
      {"block memory", 60, 600, 20, 1, 0, 1},
      {"mode 3 is stored as 1", 60, 600, 20, 3, 0, 1},
      {"a zero interval", 0, 600, 20, 2, 0, 2},
      {"a zero length", 60, 600, 0, 2, 0, 2},
      {"a clock before the start", 60, 0xFFFFFFFF - static_cast<std::uint32_t>(kDayStart), 20, 2, 0, 2},
  };
  for (const Case& c : cases) {
    std::memset(session_.BlockArea(), 0, kBlockAreaSize);
    PlaceRecord(4, c.interval);
    Bytes status = Status(c.clock, 1000, c.length, 1010, c.mode);
    if (c.clock > 0x7FFFFFFF) PutAt(status.data(), 0, Le32(100));
    Reply(status);
    ASSERT_EQ(session_.ReadExtendedStatus(&comms_, 14, path_.c_str()), 1) << c.name;
    EXPECT_EQ(Area(202, 2), Le16(c.word)) << c.name;
    EXPECT_EQ(Area(270, 1), Bytes({c.modeByte})) << c.name;
  }
  std::memset(session_.BlockArea(), 0x5A, kBlockAreaSize);
  Reply(Bytes(233, 0));
  EXPECT_EQ(session_.ReadExtendedStatus(&comms_, 14, path_.c_str()), 0);
  EXPECT_EQ(Area(0, kBlockAreaSize), Bytes(kBlockAreaSize, 0x5A));
}

TEST_F(ExtendedStatus, LiveRangeAndValues) {
  std::memset(session_.BlockArea(), 0, kBlockAreaSize);
  PlaceRecord(3, 60);
  PutSession(kStatus + 4, Le32(5000));   // B
  PutSession(kStatus + 8, Le32(1000));   // L
  PutSession(kStatus + 12, Le32(5002));  // D
  std::uint32_t start = 0, count = 0;
  EXPECT_EQ(session_.GetLiveRange(&start, &count), 1);
  EXPECT_EQ(count, 6u);
  EXPECT_EQ(start, 5996u);  // wrapped into the ring
  // A tail byte counts too.
  PutSession(kTail + 1088 + 6, {1});
  session_.GetLiveRange(&start, &count);
  EXPECT_EQ(count, 8u);
  PutSession(kTail + 1088 + 6, {0});

  // Three primary pairs: three values to map positions 0, 1 and 2.
  PutSession(148, {9, 9, 9, 9, 9, 9, 9, 9});
  Reply({0x10, 0x00, 0xFF, 0xFF, 0x30, 0x00, 0x40, 0x00});
  EXPECT_EQ(session_.ReadLiveValues(&comms_, 14, path_.c_str()), 1);
  EXPECT_EQ(Area(148, 8), Bytes({0x10, 0, 0xFF, 0xFF, 0x30, 0, 0, 0}));
  // Only what came is used.
  Reply({0x11, 0x00, 0x22});
  EXPECT_EQ(session_.ReadLiveValues(&comms_, 14, path_.c_str()), 1);
  EXPECT_EQ(Area(148, 8), Bytes({0x11, 0, 0, 0, 0, 0, 0, 0}));
  // A secondary pair ends the values.
  PutSession(kRecord + 92, {3});
  Reply({1, 0, 2, 0, 3, 0});
  EXPECT_EQ(session_.ReadLiveValues(&comms_, 14, path_.c_str()), 1);
  EXPECT_EQ(Area(148, 8), Bytes({1, 0, 0, 0, 0, 0, 0, 0}));
  // Nothing came: failure.
  Reply({});
  EXPECT_EQ(session_.ReadLiveValues(&comms_, 14, path_.c_str()), 0);

  // No pair counts: nothing to read, words cleared.
  std::memset(session_.BlockArea() + kRecord + 90, 0, 16);
  PutSession(148, {9, 9});
  EXPECT_EQ(session_.GetLiveRange(&start, &count), 0);
  EXPECT_EQ(start, 5000u);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(session_.ReadLiveValues(nullptr, 14, path_.c_str()), 1);
  EXPECT_EQ(Area(148, 2), Bytes({0, 0}));
}

TEST_F(ExtendedStatus, LiveExtras_SumsByCode) {
  std::memset(session_.BlockArea(), 0, kBlockAreaSize);
  Bytes record(2048, 0);
  Pair(record, 0, 1, 0, 1, 13);
  Pair(record, 1, 1, 0, 1, 15);
  Pair(record, 2, 1, 0, 1, 16);
  Pair(record, 3, 1, 0, 1, 2);
  const Bytes list = {13, 15, 16, 2};
  std::copy(list.begin(), list.end(), record.begin() + 224);
  std::memcpy(session_.BlockArea() + kRecord, record.data(), record.size());
  session_.BuildChannelMap(session_.BlockArea() + kRecord);
  Bytes extras(80, 0);
  PutAt(extras.data(), 16, Le32(0x7FFFFFFF));
  PutAt(extras.data(), 32, Le32(0xFFFFFFFF));  // -1: the difference wraps, never overflows
  PutAt(extras.data(), 40, Le32(500));
  PutAt(extras.data(), 52, Le32(200));
  PutAt(extras.data(), 64, Le32(10));
  PutAt(extras.data(), 72, Le32(30));
  Reply(extras);
  ASSERT_EQ(session_.ReadLiveExtras(&comms_, 14, path_.c_str()), 1);
  EXPECT_EQ(Area(kExtras, 80), extras);
  EXPECT_EQ(Area(206, 4), Le32(0x80000000));
  EXPECT_EQ(Area(210, 4), Le32(300));
  EXPECT_EQ(Area(214, 4), Le32(static_cast<std::uint32_t>(-20)));
  EXPECT_EQ(Area(218, 4), Le32(0xFFFFFFFF));  // code 2: index 1, the value at 32
  Reply(Bytes(79, 0));
  EXPECT_EQ(session_.ReadLiveExtras(&comms_, 14, path_.c_str()), 0);
}

TEST_F(ExtendedReads, PageBlock_ByType) {
  Bytes page(256);
  for (std::size_t i = 0; i < page.size(); ++i) page[i] = static_cast<std::uint8_t>(i);
  dd::WriteFile(path_, dd::BlockRecords(page, true));
  const auto read = session_.ReadPageBlock(&comms_, 65, path_.c_str());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(Bytes(read->begin(), read->end()), page);
  const auto other = session_.ReadPageBlock(&comms_, 14, path_.c_str());
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(Bytes(other->begin(), other->end()), Bytes(256, 0xFF));
  dd::WriteFile(path_, dd::BlockRecords(Bytes(255, 1), true));
  EXPECT_EQ(session_.ReadPageBlock(&comms_, 84, path_.c_str()), nullptr);
  EXPECT_EQ(session_.ReadPageBlock(nullptr, 84, path_.c_str()), nullptr);
}

}  // namespace
