// The upload wizard from the host program: the type page to the finished-tests
// page over a pseudo-terminal against loggersim; the logger keeps the block
// the wizard's pages left, the location is stored.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "common/connection_job.h"
#include "common/logger_type_table.h"
#include "entry/entry_test_support.h"
#include "params/model/block224_view71.h"
#include "params/model/block384_view.h"
#include "params/model/block426_ext_view.h"
#include "params/model/block426_view.h"
#include "params/model/block74_view.h"
#include "params/model/parameter_view_factory.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "store/location_record.h"
#include "store/location_table.h"
#include "store/store_environment.h"
#include "store/zone_record.h"
#include "store/zone_table.h"
#include "support/test_names.h"
#include "transfer/framed_block_upload_session_dlg.h"
#include "upload_road_support.h"
#include "upload_wizard_road_support.h"

namespace {

struct WizardRoadCase {
  const char* name;
  int type;
  std::string pages;                               // the script after the type and connection pages
  std::vector<int> shown;                          // the page templates the wizard showed, in order
  std::vector<char> writes;                        // the commands loggersim saved
  std::function<void(std::uint8_t* block)> check;  // the pages' values in the block the logger keeps
  int locationKind = 1;
  std::string afterClose;  // what the tests page asks before the wizard closes
};

void PrintTo(const WizardRoadCase& c, std::ostream* os) {
  *os << c.name;
}

// The job the host got back holds the connection step 4 linked with: the
// cable on the first port at the rate the link took, whatever kind the
// location was given at step 11.
void ExpectLinkConnection(const std::string& jobOut, int type) {
  std::vector<std::uint8_t> bytes;
  ASSERT_TRUE(platform::files::ReadWholeFile(jobOut, bytes));
  ASSERT_EQ(bytes.size(), sizeof(ConnectionJob));
  ConnectionJob job;
  std::memcpy(&job, bytes.data(), sizeof job);
  EXPECT_EQ(job.connectionKind, 1);
  EXPECT_EQ(job.loggerType, type);
  EXPECT_EQ(job.channelCount, TypeChannelCount(type));
  EXPECT_EQ(job.portIndex, 0u);
  // The job handed in had no rate: this is the link's.
  EXPECT_NE(job.baudRate, 0u);
  EXPECT_EQ(job.baudIndex, BaudRateToIndex(static_cast<long>(job.baudRate)));
  EXPECT_EQ(job.number[0], 0);
}

// Logger 1234's location is stored with the logger's type and the kind
// step 11 gave it, and its zone with it.
void ExpectLocationStored(const std::string& data, int type, int kind) {
  const StoreEnvironment& env = CurrentStoreEnvironment();
  CLocationTable table(env);
  table.Open(data, false);
  LocationRecord record;
  ASSERT_EQ(table.Read("__12_34", record), 0);
  EXPECT_EQ(LocationView(record).LoggerType(), type);
  EXPECT_EQ(LocationView(record).ConnectionKind(), kind);
  table.Close();
  CZoneTable zones(env);
  zones.Open(data, false);
  ZoneRecord zone{};
  EXPECT_EQ(zones.Read("__12", zone), 0);
}

class UploadWizardRoad : public e2e::UploadWizardRoadFixture<::testing::TestWithParam<WizardRoadCase>> {};

TEST_P(UploadWizardRoad, FromTheTypePageToTheTests) {
  const WizardRoadCase& c = GetParam();
  OfferEveryType();
  if (HasFatalFailure()) return;
  e2e::WizardRoadRun run;
  const std::string jobOut = tmp_.Path("job-out.bin");
  RunWizardRoad(c.type, e2e::WizardRoadScript(c.pages, c.afterClose), run, {}, " --job-out " + jobOut);
  if (HasFatalFailure()) return;
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.simStatus, 0) << run.simErrors;
  ExpectLinkConnection(jobOut, c.type);

  const std::string roadText = run.road.Text();
  EXPECT_EQ(run.road.shown, c.shown) << roadText;
  ASSERT_FALSE(run.road.steps.empty());
  EXPECT_EQ(run.road.steps.front(), "dialog 7055");
  EXPECT_EQ(run.road.steps.back(), "result 0");

  std::vector<char> commands;
  std::vector<std::uint8_t> block;
  for (const e2e::SavedWrite& w : run.writes) {
    commands.push_back(w.command);
    if (w.command == 'W' || w.command == 'B') block = w.bytes;
  }
  EXPECT_EQ(commands, c.writes) << roadText;
  // The block the logger keeps carries what the pages wrote.
  ASSERT_FALSE(block.empty());
  block.resize(8192, 0);
  if (c.check) c.check(block.data());

  ExpectLocationStored(data_, c.type, c.locationKind);
}

const char* const kIds = e2e::kWizardIds;

const WizardRoadCase kRoads[] = {
    {"Type51",
     51,
     std::string(kIds) + "press 1\npress 1\npress 1\npress 1\nanswer message box containing \"Channel 2\" "
                         "with yes\npress 1\npress 1\npress 1\npress 1\nanswer message box containing \"No "
                         "call times\" with ok\npress 1\npress 1\nwhen dialog 7055 is shown\n",
     {7053, 7065, 7056, 7063, 7065, 7058, 7064, 7058, 7053, 7061, 7059, 7059, 7059, 7056, 7378},
     {'Q', 't', 'W', 'Z', 'Z', 'Z'},
     [](std::uint8_t* b) {
       std::unique_ptr<CBlock74View> view = MakeBlock74View(51, b);
       std::string zone, location;
       view->GetLoggerId(zone, location);
       EXPECT_EQ(zone + location, "__12_34");
     },
     1,
     ""},
    {"Type1",
     1,
     std::string(kIds) + "press 1\npress 1\npress 1\ncheck 7308\npress 1\npress 1\ncheck 7308\npress "
                         "1\npress 1\npress 1\npress 1\npress 1\nwhen dialog 7055 is shown\n",
     {7053, 7065, 7056, 7063, 7065, 7057, 7060, 7058, 7064, 7058, 7064, 7053, 7061, 7056, 7378},
     {'Q', 't', 'W'},
     [](std::uint8_t* b) {
       std::unique_ptr<CBlock74View> view = MakeBlock74View(1, b);
       std::string zone, location;
       view->GetLoggerId(zone, location);
       EXPECT_EQ(zone + location, "__12_34");
       EXPECT_EQ(view->IsChannelEnabled(0), 1);
       EXPECT_EQ(view->IsChannelEnabled(1), 1);
     },
     0,
     ""},
    {"Type49",
     49,
     std::string(kIds) + "press 1\npress 1\npress 1\npress 1\npress 1\nwhen dialog 7055 is shown\n",
     {7053, 7065, 7056, 7063, 7065, 7058, 7058, 7053, 7056, 7378},
     {'W'},
     nullptr,
     1,
     ""},
    {"Type11",
     11,
     std::string(kIds) + "press 1\npress 1\npress 1\npress 1\npress 1\nanswer message box containing \"No "
                         "channel\" with yes\nwhen dialog 7055 is shown\n",
     {7053, 7065, 7056, 7063, 7065, 7053, 7086, 7061, 7056, 7378},
     {'W'},
     nullptr,
     1,
     "answer message box containing \"not done\" with ok\n"},
    {"Type4",
     4,
     "when dialog 7055 is shown\nset edit 7331 to \"12\"\nset edit 7337 to \"34\"\npress 1\npress 1\ncheck "
     "7308\npress 1\npress 1\npress 1\npress 1\npress 1\nwhen dialog 7055 is shown\n",
     {7053, 7065, 7056, 7063, 7065, 7058, 7064, 7053, 7061, 7056, 7378},
     {'Q', 't', 'W'},
     [](std::uint8_t* b) {
       std::unique_ptr<CBlock74View> view = MakeBlock74View(4, b);
       std::string zone, location;
       view->GetLoggerId(zone, location);
       EXPECT_EQ(zone + location, "__12_34");
       EXPECT_EQ(view->IsChannelEnabled(0), 1);
     },
     1,
     ""},
};

INSTANTIATE_TEST_SUITE_P(Types, UploadWizardRoad, ::testing::ValuesIn(kRoads), test_names::ByName());

// --- the session's writes byte for byte ----------------------------------------------------------

using e2e::Bytes;
using e2e::IsTimeOfDayBetween;

// The length of each record the wizard's sessions put into a block,
// code included.
std::size_t RecordLength(std::uint8_t code) {
  switch (code) {
    case 0x09: return 17;
    case 0x0D: return 129;
    case 0x12: return 9;
    case 0x01:
    case 0x10:
    case 0x11: return 7;
    case 0x1F: return 4;
    case 0x23: return 2;
    case 0x1C: return 1;
    case 0x40: return 3;
    case 0x41:
    case 0x4A: return 5;
    case 0x65: return 18;
    case 0x63: return 193;
    case 0x64: return 10;
    default: return 0;
  }
}

// The records of a block the logger took, and the '_' after them.
struct TakenBlock {
  std::vector<Bytes> records;
  std::size_t padding = 0;
  bool whole = true;  // every byte belonged to a record or the padding
};

TakenBlock SplitRecords(const Bytes& b) {
  TakenBlock t;
  std::size_t at = 0;
  while (at < b.size() && b[at] != '_') {
    const std::size_t n = RecordLength(b[at]);
    if (n == 0 || at + n > b.size()) {
      t.whole = false;
      return t;
    }
    t.records.emplace_back(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at + n));
    at += n;
  }
  while (at < b.size() && b[at] == '_') ++at, ++t.padding;
  t.whole = at == b.size();
  return t;
}

std::vector<std::uint8_t> Codes(const TakenBlock& t) {
  std::vector<std::uint8_t> codes;
  for (const Bytes& r : t.records) codes.push_back(r[0]);
  return codes;
}

// A record of the code and the block's bytes [from, from + n).
Bytes Copied(std::uint8_t code, const Bytes& b, std::size_t from, std::size_t n) {
  Bytes r{code};
  r.insert(r.end(), b.begin() + static_cast<long>(from), b.begin() + static_cast<long>(from + n));
  return r;
}

// A time stamp record: the year byte in the years-since-1900 form.
Bytes Stamped(std::uint8_t code, const Bytes& b, std::size_t at) {
  Bytes r = Copied(code, b, at, 6);
  if (r[6] < 50) r[6] = static_cast<std::uint8_t>(r[6] + 100);
  return r;
}

struct SessionRoadCase {
  const char* name;
  int type;
  std::string pages;  // after the ids page
  std::string afterClose;
  std::vector<int> shown;
  std::vector<char> writes;
  int locationKind;
  std::function<Bytes()> loggerBlock;  // what loggersim is given, or null for its own block
  // The logger's block as the pages left it in the working image.
  std::function<void(Bytes& block)> collect;
  // The records of the first block, with the clock record given.
  std::function<std::vector<Bytes>(Bytes block, const std::uint8_t clock[6])> records;
  std::vector<std::uint8_t> codes;  // every record of the first block, in order
  bool wideCallOut;  // the call-out record carries eight call times and windows
};

void PrintTo(const SessionRoadCase& c, std::ostream* os) {
  *os << c.name;
}

class UploadWizardSessionRoad
    : public e2e::UploadWizardRoadFixture<::testing::TestWithParam<SessionRoadCase>> {};

// loggersim's 200-byte settings block of a call-out logger.
Bytes SimSettings(int type) {
  Bytes b(200);
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i * 7 + 0x40 + static_cast<std::size_t>(type));
  return b;
}

// The call-out record of what the session read from the settings block
// (the number, call-time and window pages keep what they show): call times
// {destination + 1, minute, hour}, "ATD" dial strings, windows {start,
// length in minutes}; the narrow form carries the first four of each.
Bytes CallOutRecord(const Bytes& settings, bool wide) {
  Bytes r(193, 0);
  r[0] = 0x63;
  const std::size_t count = wide ? 8 : 4;
  for (std::size_t j = 0; j < count; ++j) {
    const std::uint8_t* from = settings.data() + 8 + 4 * j;
    const unsigned code = from[0] | from[1] << 8;
    const unsigned destination = code == 0 || code > 4 ? 4 : code - 1;
    r[1 + 4 * j] = static_cast<std::uint8_t>(destination + 1);
    r[3 + 4 * j] = from[2];
    r[4 + 4 * j] = from[3];
  }
  for (std::size_t i = 0; i < 4; ++i) {
    std::uint8_t* dial = r.data() + 33 + 32 * i;
    std::size_t n = 0;
    dial[n++] = 'A', dial[n++] = 'T', dial[n++] = 'D';
    for (std::size_t k = 0; k < 27; ++k) {
      const std::uint8_t c = settings[43 + 32 * i + k];
      if (c == 0 || c == '\r') break;
      dial[n++] = c;
    }
    dial[n] = '\r';
  }
  for (std::size_t w = 0; w < count; ++w) {
    const std::uint8_t* from = settings.data() + 168 + 4 * w;
    const int minute = from[0], hour = from[1];
    const int duration = from[2] | from[3] << 8;
    const int end = hour * 60 + minute + duration;
    int length = 0;
    if (duration != 0) {
      length = (end / 60 % 24 - hour) * 60 + end % 60 - minute;
      if (length < 0) length += 1440;
    }
    std::uint8_t* to = r.data() + 161 + 4 * w;
    to[0] = from[0];
    to[1] = from[1];
    to[2] = static_cast<std::uint8_t>(length & 0xFF);
    to[3] = static_cast<std::uint8_t>((length >> 8) & 0xFF);
  }
  return r;
}

// loggersim's own blocks: byte i is i * 7 + the type; type 10's model
// bytes; twelve bytes of preamble before them.
Bytes SimBlock(int type, std::size_t size) {
  Bytes b(size);
  for (std::size_t i = 0; i < size; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + static_cast<std::size_t>(type));
  if (type == 10) {
    b[0] = 9;
    b[200] = '1';
  }
  return b;
}

TEST_P(UploadWizardSessionRoad, TheLoggerTakesWhatThePagesCollected) {
  const SessionRoadCase& c = GetParam();
  OfferEveryType();
  if (HasFatalFailure()) return;
  Bytes block;
  std::vector<std::string> simArgs;
  if (c.loggerBlock) {
    block = c.loggerBlock();
    Bytes header(12);
    for (std::size_t i = 0; i < header.size(); ++i) header[i] = static_cast<std::uint8_t>(0xA0 + i);
    header.insert(header.end(), block.begin(), block.end());
    ASSERT_TRUE(platform::files::WriteFileAtomic(tmp_.Path("params.bin"), header.data(), header.size()));
    simArgs = {"--params", tmp_.Path("params.bin")};
  } else {
    block = SimBlock(c.type, c.type == 10 ? 384 : 224);
  }
  e2e::WizardRoadRun run;
  const std::string jobOut = tmp_.Path("job-out.bin");
  RunWizardRoad(c.type, e2e::WizardRoadScript(std::string(e2e::kWizardIds) + c.pages, c.afterClose), run,
                simArgs, " --job-out " + jobOut);
  if (HasFatalFailure()) return;
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.simStatus, 0) << run.simErrors;
  const std::string roadText = run.road.Text();
  EXPECT_EQ(run.road.shown, c.shown) << roadText;
  ASSERT_FALSE(run.road.steps.empty());
  EXPECT_EQ(run.road.steps.front(), "dialog 7055");
  EXPECT_EQ(run.road.steps.back(), "result 0");
  ExpectLinkConnection(jobOut, c.type);

  std::vector<char> commands;
  for (const e2e::SavedWrite& w : run.writes) commands.push_back(w.command);
  ASSERT_EQ(commands, c.writes) << roadText;

  // The first block: the records of the block the pages left, its clock
  // record the PC clock during the run.
  const TakenBlock taken = SplitRecords(run.writes[0].bytes);
  EXPECT_TRUE(taken.whole);
  EXPECT_EQ(taken.padding, 1u);
  EXPECT_EQ(Codes(taken), c.codes);
  std::uint8_t clock[6] = {};
  for (const Bytes& r : taken.records)
    if (r[0] == 0x01) std::memcpy(clock, r.data() + 1, 6);
  EXPECT_TRUE(e2e::IsClockBetween(clock, run.before, run.after, 100));
  c.collect(block);
  const std::vector<Bytes> expected = c.records(block, clock);
  for (const Bytes& want : expected) {
    const Bytes* sent = nullptr;
    for (const Bytes& r : taken.records)
      if (r[0] == want[0] && (!sent || r == want)) sent = &r;
    ASSERT_NE(sent, nullptr) << "no record " << static_cast<int>(want[0]);
    EXPECT_EQ(*sent, want) << "record " << static_cast<int>(want[0]) << " is not what the pages left";
  }
  // Every later block: one record and its padding (ten '_' after the clock
  // time): the call-out settings as read from the logger, and the clock time.
  for (std::size_t i = 1; i < run.writes.size(); ++i) {
    const TakenBlock later = SplitRecords(run.writes[i].bytes);
    EXPECT_TRUE(later.whole);
    ASSERT_EQ(later.records.size(), 1u);
    const Bytes& sent = later.records[0];
    EXPECT_EQ(later.padding, sent[0] == 0x64 ? 10u : 1u);
    if (sent[0] == 0x63) {
      EXPECT_EQ(sent, CallOutRecord(SimSettings(c.type), c.wideCallOut));
    }
    if (sent[0] == 0x64) {
      EXPECT_TRUE(IsTimeOfDayBetween(sent.data() + 6, run.before, run.after));
      EXPECT_EQ(sent, (Bytes{0x64, 0, 0, 0, 0, 0, sent[6], sent[7], sent[8], 0}));
    }
  }
  if (c.writes.size() > 1) {
    ASSERT_EQ(run.writes.size(), 3u);
    EXPECT_EQ(run.writes[1].bytes[0], 0x63);
    EXPECT_EQ(run.writes[2].bytes[0], 0x64);
  }

  ExpectLocationStored(data_, c.type, c.locationKind);
}

// Type 71's block: a gauge named, a start in the past, no stop time,
// cyclic memory, 10 samples a second within 7.
Bytes Type71Block() {
  Bytes b(block224_71::kSize, 0);
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(0x21 + i % 90);
  b[0] = 0;
  const std::uint8_t start[6] = {5, 4, 3, 2, 1, 26};
  const std::uint8_t stop[6] = {0x80, 0, 12, 31, 12, 27};
  std::memcpy(b.data() + block224_71::kStartStamp, start, 6);
  std::memcpy(b.data() + block224_71::kStopStamp, stop, 6);
  b[40] = 10;
  b[41] = 7;
  b[42] = 0x80;
  std::memcpy(b.data() + block224_71::kName, "RIVER GAUGE\0\0\0\0\0", 16);
  return b;
}

// Type 63's block: loggersim's pattern under a model byte that names no
// type, so the logger stays a 63.
Bytes Type63Block() {
  Bytes b(426);
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i * 7 + 63);
  b[0] = 0;
  return b;
}

std::string Presses(int count) {
  std::string s;
  for (int i = 0; i < count; ++i) s += "press 1\n";
  return s;
}

// The record times page writes back what it showed.
template <class View>
void KeepRecordTimes(View& v) {
  const int cyclic = v.IsCyclicMemory();
  const int stopOn = v.IsStopTimeEnabled();
  const auto start = v.GetStartTime();
  const auto stop = v.GetStopTime();
  v.SetCyclicMemory(cyclic);
  v.SetStopTimeEnabled(stopOn);
  v.SetStartTime(start);
  v.SetStopTime(stop);
}

// A channel page of the 426-byte families passed with what it shows: the
// view's set-up, through the units and record-mode tables both ways.
void KeepChannelPage(CBlock426ExtView& v, int k) {
  // {stored code, units shown}; any other code shows 100, which goes back as 16.
  constexpr int kUnits[][2] = {{0, 1}, {1, 2}, {2, 4}, {4, 8}, {8, 10}};
  const int stored = v.GetChannelLogCode(0, k);
  int code = 16;
  for (const auto& row : kUnits)
    if (row[0] == stored) code = row[0];
  const int enabled = v.IsChannelEnabled(0, k);
  const int logged = v.GetChannelLogFlag(0, k) != 0;
  const int mode = v.GetChannelRecordMode(k);
  const int pageMode = mode == 0 ? 1 : mode == 2 ? 0 : 2;
  v.SetChannelEnabled(0, k, enabled);
  v.SetChannelLogFlag(0, k, logged ? 128 : 0);
  v.SetChannelLogCode(0, k, code);
  v.SetChannelRecordMode(k, pageMode == 0 ? 2 : pageMode == 1 ? 0 : 1);
}

const SessionRoadCase kSessionRoads[] = {
    {"Type71",
     71,
     // the connection, the channel, 25 samples a second within 42, block memory
     "press 1\npress 1\nselect combo 7343 by data 25\npress 1\nselect combo 7343 by data 42\npress 1\n"
     "check 7055\npress 1\npress 1\nwhen dialog 7055 is shown\n",
     "",
     {7053, 7065, 7056, 7063, 7065, 7058, 7086, 7086, 7061, 7056, 7378},
     {'W'},
     1,
     Type71Block,
     [](Bytes& b) {
       CBlock224View71(b.data()).SetLoggerId("__12", "_34");
       b[40] = 25;
       b[41] = 42;
       b[42] = 0;
     },
     [](Bytes b, const std::uint8_t clock[6]) {
       Bytes clockRecord{0x01};
       clockRecord.insert(clockRecord.end(), clock, clock + 6);
       return std::vector<Bytes>{Copied(0x09, b, 80, 16),
                                 Copied(0x0D, b, 96, 128),
                                 Copied(0x12, b, 2, 8),
                                 clockRecord,
                                 Stamped(0x10, b, 28),
                                 Stamped(0x11, b, 34),
                                 Bytes{0x1F, 25, 42, 0},
                                 Bytes{0x23, 0},
                                 Bytes{0x1C}};
     },
     {0x09, 0x0D, 0x12, 0x01, 0x10, 0x11, 0x1F, 0x23, 0x1C},
     false},
    {"Type10",
     10,
     // the modem location, no number, autocall, sixteen channels, the
     // interval, record times, numbers, call times (none), power windows
     Presses(3 + 16 + 4) + "answer message box containing \"No call times\" with ok\n" + Presses(2) +
         "when dialog 7055 is shown\n",
     "",
     {7053, 7065, 7056, 7063, 7065, 7057, 7060, 7058, 7058, 7058, 7058, 7058, 7058, 7058, 7058, 7058, 7058,
      7058, 7058, 7058, 7058, 7058, 7058, 7053, 7061, 7059, 7059, 7059, 7056, 7378},
     {'W', 'W', 'W'},
     0,
     nullptr,
     [](Bytes& b) {
       CBlock384View v(b.data());
       v.SetLoggerId("__12", "_34");
       // The interval page offers 15 minutes for an interval its list lacks.
       v.SetInterval(900);
       KeepRecordTimes(v);
     },
     [](Bytes b, const std::uint8_t clock[6]) {
       const UploadChoice10 choice{1, 0, 1, 1, 1, 1, 0};
       std::vector<Bytes> out;
       for (const auto& g : CType10UploadSessionDlg::ParameterGroups(choice, 0, b.data(), clock))
         for (const auto& r : g.records) out.push_back(r);
       return out;
     },
     {0x09, 0x0D, 0x12, 0x01, 0x10, 0x11, 0x1F, 0x23, 0x1C, 0x65, 0x65},
     true},
    {"Type63",
     63,
     // the mobile number, channel 1, record times, numbers, call times
     // (none), power windows
     "press 1\npress 1\npress 1\npress 1\npress 1\nanswer message box containing \"No call times\" with "
     "ok\npress 1\npress 1\nwhen dialog 7055 is shown\n",
     "answer message box containing \"not done\" with ok\n",
     {7053, 7065, 7056, 7063, 7057, 7379, 7061, 7059, 7059, 7059, 7056, 7378},
     {'W', 'W', 'W'},
     3,
     Type63Block,
     [](Bytes& b) {
       CBlock426ExtView ext(b.data());
       CBlock426View view(b.data());
       view.SetLoggerId("__12", "_34");
       KeepChannelPage(ext, 0);
       // As every channel page leaves it: 900 seconds.
       ext.SetInterval(900, 0);
       const int cyclic = ext.IsCyclicMemory(0);
       const int stopOn = view.IsStopTimeEnabled();
       const auto start = ext.GetStartTime(0);
       const auto stop = view.GetStopTime();
       ext.SetCyclicMemory(cyclic, 0);
       view.SetStopTimeEnabled(stopOn);
       ext.SetStartTime(0, start);
       view.SetStopTime(stop);
     },
     [](Bytes b, const std::uint8_t clock[6]) {
       Bytes clockRecord{0x01};
       clockRecord.insert(clockRecord.end(), clock, clock + 6);
       std::vector<Bytes> out{Copied(0x09, b, 120, 16), Copied(0x0D, b, 298, 128), Copied(0x12, b, 38, 8),
                              clockRecord,                Stamped(0x10, b, 8),      Stamped(0x11, b, 2),
                              Copied(0x1F, b, 20, 3),     Bytes{0x23, static_cast<std::uint8_t>(b[28] >> 7)},
                              Bytes{0x1C}};
       // Channels 1 and 2: the calibration word, the input bits, and the
       // recording byte with bit 5 set when the channel is logged.
       for (std::uint8_t n = 1; n <= 2; ++n) {
         const std::size_t i = n - 1u;
         out.push_back(Bytes{0x4A, n, 0, b[104 + 2 * i], b[105 + 2 * i]});
         out.push_back(Bytes{0x41, n, static_cast<std::uint8_t>(b[56 + 2 * i] & 0x03), 0, 0});
         const bool logged = (b[56 + 2 * i] & 0x80) != 0;
         out.push_back(Bytes{0x40, n, static_cast<std::uint8_t>(logged ? b[30 + i] | 0x20 : b[30 + i])});
       }
       return out;
     },
     {0x09, 0x0D, 0x12, 0x4A, 0x4A, 0x41, 0x41, 0x01, 0x40, 0x40, 0x10, 0x11, 0x1F, 0x23, 0x1C},
     false},
};

INSTANTIATE_TEST_SUITE_P(Types, UploadWizardSessionRoad, ::testing::ValuesIn(kSessionRoads),
                         test_names::ByName());

// --- a location key: the wizard passes its first pages by itself ---------------------------------

class UploadWizardKeyRoad : public e2e::UploadWizardRoadFixture<> {};

// With the key of a stored location the wizard opens on the connect page:
// the type and connection pages pass with the location's values, and the
// link waits for the user's first Next. The run then goes on as without a
// key.
TEST_F(UploadWizardKeyRoad, AutoAdvanceStopsOnTheConnectPage) {
  OfferEveryType();
  if (HasFatalFailure()) return;
  {
    const StoreEnvironment& env = CurrentStoreEnvironment();
    CZoneTable zones(env);
    zones.Open(data_, false);
    ZoneRecord zone{};
    std::memcpy(zone.zoneId, "__12", 4);
    std::memcpy(zone.zoneName, "North", 5);
    ASSERT_EQ(zones.Write(zone, "__12", "North", 1), 0);
    zones.Close();
    CLocationTable table(env);
    table.Open(data_, false);
    LocationRecord record;
    ASSERT_EQ(table.Read("__12_34", record), 0);
    LocationView(record).SetLoggerType(4);
    LocationView(record).SetConnectionKind(1);
    LocationView(record).SetBaudIndex(1);
    ASSERT_EQ(table.Write(record, "__12_34", "site", 1), 0);
    table.Close();
  }
  // One Next (the link) before the ids page; the rest as the type-4 road.
  const std::string script =
      "when dialog 7055 is shown\npress 1\n" + std::string(e2e::kWizardIds) +
      "press 1\ncheck 7308\npress 1\npress 1\npress 1\npress 1\npress 1\nwhen dialog 7055 is shown\npress 2\n";
  e2e::WizardRoadRun run;
  const std::string jobOut = tmp_.Path("job-out.bin");
  RunWizardRoad(4, script, run, {}, " --key __12_34 --job-out " + jobOut);
  if (HasFatalFailure()) return;
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.simStatus, 0) << run.simErrors;
  EXPECT_EQ(run.road.shown,
            (std::vector<int>{7053, 7065, 7056, 7063, 7065, 7058, 7064, 7053, 7061, 7056, 7378}))
      << run.road.Text();
  ASSERT_FALSE(run.road.steps.empty());
  EXPECT_EQ(run.road.steps.back(), "result 0");
  std::vector<char> commands;
  for (const e2e::SavedWrite& w : run.writes) commands.push_back(w.command);
  EXPECT_EQ(commands, (std::vector<char>{'Q', 't', 'W'}));
  ExpectLinkConnection(jobOut, 4);
}

// --- a plain pass through the channel pages keeps the logger's calibration ----------------------

class UploadWizardWordsRoad : public e2e::UploadWizardRoadFixture<> {};

// A type-11 logger whose channel 0 counts pulses with the calibration words
// 1234 and -50: Next through every page sends those words back as they were.
TEST_F(UploadWizardWordsRoad, Type11_PlainPass_TheLoggerKeepsItsWords) {
  OfferEveryType();
  if (HasFatalFailure()) return;
  Bytes block(block426::kSize, 0);
  CBlock426View view(block.data());
  view.SetDefaults("__12", "_34");
  block[54] = static_cast<std::uint8_t>((block[54] & 0xF0) | 7);  // a type 11, not a 66
  view.SetChannelSensorKind(0, 1);
  view.SetChannelEnabled(0, 1);
  bytes::PutU16(block.data() + block426::kScaleWords, 1234);
  bytes::PutI16(block.data() + block426::kOffsetWords, -50);
  Bytes file(12, 0);
  file.insert(file.end(), block.begin(), block.end());
  ASSERT_TRUE(platform::files::WriteFileAtomic(tmp_.Path("params.bin"), file.data(), file.size()));
  e2e::WizardRoadRun run;
  RunWizardRoad(
      11,
      e2e::WizardRoadScript(std::string(e2e::kWizardIds) +
                                "press 1\npress 1\npress 1\npress 1\npress 1\npress 1\npress 1\nwhen dialog 7055 is shown\n",
                            "answer message box containing \"not done\" with ok\n"),
      run, {"--params", tmp_.Path("params.bin")});
  if (HasFatalFailure()) return;
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(run.simStatus, 0) << run.simErrors;
  ASSERT_FALSE(run.road.steps.empty()) << run.road.Text();
  EXPECT_EQ(run.road.steps.back(), "result 0") << run.road.Text();
  std::vector<char> commands;
  for (const e2e::SavedWrite& w : run.writes) commands.push_back(w.command);
  ASSERT_EQ(commands, std::vector<char>{'W'}) << run.road.Text();
  // The scale word of channel 1 in tenths, then its offset word.
  const Bytes& sent = run.writes[0].bytes;
  const Bytes scale{0x4A, 1, 0, 0xD2, 0x04};
  const Bytes offset{0x6F, 1, 0, 0xCE, 0xFF};
  EXPECT_NE(std::search(sent.begin(), sent.end(), scale.begin(), scale.end()), sent.end());
  EXPECT_NE(std::search(sent.begin(), sent.end(), offset.begin(), offset.end()), sent.end());
}

}  // namespace
