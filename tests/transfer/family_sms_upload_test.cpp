// The text-message and upload-file dialogs of the framed-record families:
// the records of each message, byte for byte from a distinct-byte image,
// and the two routes.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/connection_job.h"
#include "common/page_test_support.h"
#include "common/system_settings.h"
#include "params/model/block426_ext_view.h"
#include "params/model/logger_session.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "platform/text.h"
#include "support/temp_folder.h"
#include "support/test_names.h"
#include "transfer/record_test_support.h"
#include "transfer/request_file_walker.h"
#include "transfer/type12_sms_upload_dlg.h"
#include "transfer/type81_sms_upload_dlg.h"

namespace {

namespace files = platform::files;
using Bytes = std::vector<std::uint8_t>;
using Records = std::vector<command_records::Record>;
using record_test::Codes;
using record_test::Join;
using record_test::Message;
using record_test::Repeat;

// Fills twelve 32-bit slots with 1 at each listed index and 0 elsewhere, then copies them byte for
// byte into the choice, so the choice's flags are read as consecutive int32 fields; Flags12({5,
// 8}) sets slots 5 and 8.
UploadChoice12 Flags12(std::initializer_list<int> set) {
  std::int32_t f[12] = {};
  for (int i : set) f[i] = 1;
  UploadChoice12 c;
  std::memcpy(&c, f, sizeof c);
  return c;
}

// Records as the image gives them, written out here from the layouts.
Bytes Span(std::uint8_t code, const std::uint8_t* b, int from, int count) {
  Bytes r{code};
  r.insert(r.end(), b + from, b + from + count);
  return r;
}
// Five bytes: the code, the channel numbered from 1, a zero, then the two image bytes at base + 2
// * ch; for base 104 and ch 2 those are b[108] and b[109].
Bytes ChannelWord(std::uint8_t code, const std::uint8_t* b, int base, int ch) {
  return {code, static_cast<std::uint8_t>(ch + 1), 0, b[base + 2 * ch], b[base + 2 * ch + 1]};
}
// The '@' record takes the byte at 30 + ch and sets 0x20 in it when bit 7 of the byte at 56 + 2 *
// ch is set. In the fixture's image b[56] is 0x8B and b[30] is 0xD5, so channel 1 gives '@', 1,
// 0xF5.
Bytes SettingAt(const std::uint8_t* b, int ch) {
  const std::uint8_t v = b[30 + ch];
  return {'@', static_cast<std::uint8_t>(ch + 1), static_cast<std::uint8_t>((b[56 + 2 * ch] & 0x80) ? v | 0x20 : v)};
}
// A 22-byte record: 'j', the number's characters, a 0x0D after them, zero padding, and 0x50 in the
// last byte. The number must be at most 19 characters, or the 0x0D reaches index 21; "0555123456"
// puts it at index 11.
Bytes Sim(const std::string& number) {
  Bytes r(22, 0);
  r[0] = 'j';
  std::memcpy(r.data() + 1, number.data(), number.size());
  r[1 + number.size()] = 0x0D;
  r[21] = 0x50;
  return r;
}

// Points the system settings' data folder at data_ and makes its "allusers" folder, which is where
// the text-message route's request file is found. It gives the job the number "+123" and fills the
// first 536 image bytes with i * 7 + 3 (mod 256), so that each expected record can name the
// offsets it comes from.
class FamilySms : public page_test::PageTest {
 protected:
  void SetUp() override {
    text::CopyText(reinterpret_cast<char*>(settings_.Bytes() + settings_pos::kDataFolder),
                   settings_pos::kDataFolderSize, data_.path());
    // The fixture's settings are installed for the whole test, and TearDown removes them again, so
    // no later test sees this fixture's object.
    SetSystemSettings(&settings_);
    ASSERT_TRUE(files::CreateFolder(data_.Path("allusers")));
    InitDefaultJob(job_, 0);
    text::CopyText(job_.smsNumber, "+123");
    std::uint8_t* b = Block();
    for (int i = 0; i < 536; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + 3);
    // The comms bits are cleared after the fill, so capability 1 (0x02) stays off unless a test
    // sets it; the type-12 table's cases rely on this.
    b[block426ext::kCommsBits] = 0;
  }
  void TearDown() override { SetSystemSettings(nullptr); }
  // Dialogs read the session's working image, so any writes made here must come before the dialog
  // is constructed.
  std::uint8_t* Block() { return session_.GetWorkingImage().blockArea; }
  // Runs one builder into a 5000-byte message, keeps its return value if asked, and returns the
  // bytes only after Close, so they compare against record_test::Message.
  Bytes Built(int (*build)(const CType12SMSUploadDlg&, CommandMessage&), const CType12SMSUploadDlg& dlg,
              int* result = nullptr) {
    CommandMessage m(5000);
    const int r = build(dlg, m);
    if (result) *result = r;
    m.Close();
    return Bytes(m.bytes().begin(), m.bytes().end());
  }

  // Points the command folder of the file route at a temporary drive and
  // gives the one upload file's text.
  std::string RunFileRoute(CSMSUploadDialog& dlg) {
    TempFolder drive;
    files::MapPrefix("C:", drive.path());
    EXPECT_TRUE(files::CreateFolderPath(drive.Path("srv/in")));
    std::uint8_t* row = settings_.Bytes() + settings_pos::kPortTable + 2 * settings_pos::kPortRowSize;
    row[0] = 1;
    row[2] = 21;
    text::CopyText(reinterpret_cast<char*>(settings_.Bytes() + settings_pos::kUploadSettings + 2 * 456), 456,
                   "C:\\srv\\in");
    Play("when dialog 7050 is shown\npress 1\n");
    EXPECT_EQ(dlg.DoModal(), ui::IDOK);
    const auto found = files::Find(files::JoinPath(drive.Path("srv/cmd"), "Upload*.txt"));
    std::string text;
    if (found.size() == 1) files::ReadWholeFile(drive.Path("srv/cmd/" + found[0].name), text);
    files::ClearPrefixMap();
    EXPECT_EQ(found.size(), 1u);
    return text;
  }
  // Two upper-case hex digits per byte with no separators; {0x0B, 0x6C} gives "0B6C". The upload
  // file holds the message in this form.
  static std::string Hex(const Bytes& bytes) {
    std::string hex;
    for (std::uint8_t x : bytes) hex += text::Format("%02X", x);
    return hex;
  }

  TempFolder data_;
  TempFolder work_;
  // Members are built in declaration order, so work_ exists before its path is taken here. Files
  // written to the current folder land in work_.
  ScopedCurrentFolder current_{work_.path()};
  CSystemSettings settings_;
  ConnectionJob job_{};
  CLoggerSession session_;
};

// The time-zone byte handed to every dialog; it comes back as the last byte of the 0x83 record.
constexpr std::uint8_t kZone = 112;

// --- type 12 -----------------------------------------------------------------------------------

TEST_F(FamilySms, Type12EveryTextMessageRowFillsTheFirstMessage) {
  job_.loggerType = 12;
  job_.connectionKind = 3;
  const UploadChoice12 choice = Flags12({5, 7, 8, 9, 10});
  CType12SMSUploadDlg dlg(&choice, 0, kZone, "0555123456", &job_, nullptr, session_);
  const std::uint8_t* b = Block();
  // Records come in the builder's own order, not the order of the flags. The recording row's
  // records (0x12, 'A', '@', 0x1F, 0x0B) are interleaved with those of the clock (0x6C, 0x83), the
  // SIM ('j') and the meters ('J', 'o'). Flag 8 adds nothing to this message.
  std::vector<Bytes> want{Span(0x12, b, 38, 8)};
  // Each 'A' record keeps only the low two bits of the channel's byte at 56 + 2 * ch, followed by
  // two zero bytes.
  for (int ch = 0; ch < 4; ++ch) want.push_back({'A', static_cast<std::uint8_t>(ch + 1), static_cast<std::uint8_t>(b[56 + 2 * ch] & 3), 0, 0});
  want.push_back({0x6C});
  for (int ch = 0; ch < 4; ++ch) want.push_back(ChannelWord('J', b, 104, ch));
  for (int ch = 0; ch < 4; ++ch) want.push_back(SettingAt(b, ch));
  want.push_back(Span(0x1F, b, 20, 3));
  want.push_back({0x0B});
  // The SIM record uses the number given to the dialog, not the job's smsNumber.
  want.push_back(Sim("0555123456"));
  for (int ch = 0; ch < 4; ++ch) want.push_back(ChannelWord('o', b, 112, ch));
  want.push_back({0x83, 'E', 125, 0, 0, kZone});
  int result = 0;
  EXPECT_EQ(Built([](const CType12SMSUploadDlg& d, CommandMessage& m) { return d.BuildFirstMessage(m); }, dlg,
                  &result),
            Message(want));
  // A built first message reports 1.
  EXPECT_EQ(result, 1);
}

// first, second and gprs are the record codes expected in each of the three messages. A null or
// empty sim adds no 'j' record.
struct Type12Case {
  const char* name;
  UploadChoice12 choice;
  int kind;
  std::uint8_t commsBits;  // 0x02: capability 1
  const char* sim;
  std::vector<int> first, second, gprs;
};

// With connectionKind 6 the identity row also adds 0x09 and 0x0D. Comms bit 0x02 together with
// kind 6 turns the second message's 'f' into destinations and 0x83, and adds a third message
// holding 'u'.
const Type12Case kType12[] = {
    {"IdentityOverGprsAddsNameAndComment", Flags12({0}), 6, 0, nullptr, {0x12, 0x09, 0x0D}, {}, {}},
    {"IdentityBySmsIdTextOnly", Flags12({0}), 3, 0, nullptr, {0x12}, {}, {}},
    {"ClockAloneTakesTheTimeZoneAlong", Flags12({7}), 3, 0, nullptr, {0x6C, 0x83}, {}, {}},
    {"SimFlagWithoutNumberAddsNothing", Flags12({9}), 3, 0, "", {}, {}, {}},
    {"NoCapabilityEndsWithDialStrings", Flags12({8}), 3, 0, nullptr, {}, {'h', 'i', 'f'}, {}},
    {"CapabilitySendsDestinationsAndTheShortGprsText", Flags12({8}), 6, 0x02, nullptr, {},
     {'h', 'i', 's', 's', 't', 0x83}, {'u'}},
    {"MetersAlone", Flags12({10}), 3, 0, nullptr, Join({Repeat('J', 4), Repeat('o', 4)}), {}, {}},
};

class Type12Messages : public FamilySms, public ::testing::WithParamInterface<Type12Case> {};

TEST_P(Type12Messages, HoldTheRecordsOfTheChoice) {
  const Type12Case& c = GetParam();
  job_.loggerType = 12;
  job_.connectionKind = static_cast<std::uint8_t>(c.kind);
  Block()[block426ext::kCommsBits] = c.commsBits;
  CType12SMSUploadDlg dlg(&c.choice, 0, kZone, c.sim, &job_, nullptr, session_);
  EXPECT_EQ(Codes(dlg.FirstMessageRecords()), c.first);
  EXPECT_EQ(Codes(dlg.SecondMessageRecords()), c.second);
  EXPECT_EQ(Codes(dlg.GprsMessageRecords()), c.gprs);
  CommandMessage m(2500);
  // BuildFirstMessage returns 0 when its record list is empty, so the flag-8 and empty-SIM cases
  // give 0.
  EXPECT_EQ(dlg.BuildFirstMessage(m), c.first.empty() ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, Type12Messages, ::testing::ValuesIn(kType12), test_names::ByName{});

// Confirming the dialog writes one slot per message into allusers/remoterequest.001. The 32-bit
// value at body offset 348 grows by 120 from the first slot to the second.
TEST_F(FamilySms, Type12SmsRouteQueuesTwoMessagesTwoMinutesApart) {
  job_.loggerType = 12;
  job_.connectionKind = 3;
  const UploadChoice12 choice = Flags12({5, 8});
  CType12SMSUploadDlg dlg(&choice, 0, kZone, nullptr, &job_, nullptr, session_);
  const Bytes first = Built([](const CType12SMSUploadDlg& d, CommandMessage& m) { return d.BuildFirstMessage(m); }, dlg);
  const Bytes second = Built([](const CType12SMSUploadDlg& d, CommandMessage& m) { return d.BuildSecondMessage(m); }, dlg);
  Play("when dialog 7050 is shown\npress 1\n");
  EXPECT_EQ(dlg.DoModal(), ui::IDOK);
  const auto slots = request_file::Walk(data_.Path("allusers/remoterequest.001"));
  ASSERT_EQ(slots.size(), 2u);
  EXPECT_EQ(request_file::Body(slots[0]), first);
  EXPECT_EQ(request_file::Body(slots[1]), second);
  EXPECT_EQ(bytes::I32(&slots[1].body[348]) - bytes::I32(&slots[0].body[348]), 120);
}

// Over the file route all three record lists are joined into a single message, and the file holds
// that message as hex.
TEST_F(FamilySms, Type12FileRouteJoinsTheThreeMessages) {
  job_.loggerType = 12;
  job_.connectionKind = 6;
  Block()[block426ext::kCommsBits] = 0x02;
  const UploadChoice12 choice = Flags12({5, 8});
  CType12SMSUploadDlg dlg(&choice, 0, kZone, nullptr, &job_, nullptr, session_);
  Records all = dlg.FirstMessageRecords();
  for (auto& r : dlg.SecondMessageRecords()) all.push_back(r);
  for (auto& r : dlg.GprsMessageRecords()) all.push_back(r);
  EXPECT_EQ(RunFileRoute(dlg), Hex(Message(all)));
}

// --- types 81, 82 and 84 -----------------------------------------------------------------------

constexpr int kPrv = 536;  // the controller block beside the logger half

// As Flags12, over seventeen 32-bit slots.
UploadChoice81 Flags81(std::initializer_list<int> set) {
  std::int32_t f[17] = {};
  for (int i : set) f[i] = 1;
  UploadChoice81 c;
  std::memcpy(&c, f, sizeof c);
  return c;
}

// The controller's records, written out from the control block's layout.
Bytes U16At(std::uint8_t code, const std::uint8_t* p, std::initializer_list<int> at) {
  Bytes r{code};
  for (int a : at) {
    r.push_back(p[a]);
    r.push_back(p[a + 1]);
  }
  return r;
}
Bytes FlowList(const std::uint8_t* p) { return Span(0x5C, p, 62, 128); }
// 0x5D, then 32 eight-byte entries read from offset 256 at a stride of 8. Each keeps its byte 0
// and bytes 4 to 7, with bytes 1 to 3 sent as zero; entry 1 is p[264], 0, 0, 0, p[268] to p[271],
// and the record is 257 bytes.
Bytes TimeList(const std::uint8_t* p) {
  Bytes r{0x5D};
  for (int i = 0; i < 32; ++i) {
    const int e = 256 + 8 * i;
    r.insert(r.end(), {p[e], 0, 0, 0, p[e + 4], p[e + 5], p[e + 6], p[e + 7]});
  }
  return r;
}
// Thirteen bytes: 'a', p[196], p[200], p[201], the low two bits of p[194], then p[202] through
// p[209].
Bytes RecordA(const std::uint8_t* p) {
  Bytes r{'a', p[196], p[200], p[201], static_cast<std::uint8_t>(p[194] & 0x03)};
  r.insert(r.end(), p + 202, p + 210);
  return r;
}
// Bits 3 and 4 of p[194] are masked but not shifted.
Bytes RecordB(const std::uint8_t* p) { return {'b', static_cast<std::uint8_t>(p[194] & 0x18), p[198], p[199]}; }
// Ten records in a fixed order. The 0x60 override holds p[520] and the byte pairs at 522, 740 and
// 742, which is 8 bytes, zero-padded to 17.
std::vector<Bytes> MessageSettings(const std::uint8_t* p) {
  Bytes override{0x60, p[520]};
  for (int a : {522, 740, 742}) override.insert(override.end(), {p[a], p[a + 1]});
  override.resize(17, 0);
  return {{0x97, 2},
          {0x1F, p[42], p[43], 0},
          {'G', p[44], p[45], p[46], p[47], p[59], p[53]},
          {'K', p[34], p[35], p[36], p[37], static_cast<std::uint8_t>(p[33] & 0x0F)},
          U16At('Z', p, {54}),
          {'[', p[58]},
          override,
          {0x0B},
          RecordA(p),
          RecordB(p)};
}

// Continues the same i * 7 + 3 fill over the 768 controller bytes that follow the logger half, and
// makes the job a type 81.
class PrvSms : public FamilySms {
 protected:
  void SetUp() override {
    FamilySms::SetUp();
    std::uint8_t* b = Block();
    for (int i = 536; i < kPrv + 768; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + 3);
    job_.loggerType = 81;
  }
  std::uint8_t* Prv() { return Block() + kPrv; }
  // The first message of the first recording's and the clock's rows.
  std::vector<Bytes> FirstRecordingAndClock() {
    const std::uint8_t* b = Block();
    std::vector<Bytes> want{Span(0x12, b, 38, 8)};
    for (int ch = 0; ch < 4; ++ch)
      want.push_back({'A', static_cast<std::uint8_t>(ch + 1), static_cast<std::uint8_t>(b[56 + 2 * ch] & 3), 0, 0});
    want.push_back({0x6C});
    for (int ch = 0; ch < 4; ++ch) want.push_back(SettingAt(b, ch));
    want.push_back(Span(0x1F, b, 20, 3));
    want.push_back({0x0B});
    want.push_back({0x83, 'E', 125, 0, 0, kZone});
    return want;
  }
};

// The identity row does not open the message; the first recording's row
// sends the id text and the four 'A' records, the clock row 'l'.
TEST_F(PrvSms, Type81FirstMessageOfTheFirstRecordingAndTheClock) {
  job_.connectionKind = 3;
  const UploadChoice81 choice = Flags81({0, 5, 7});
  CType81SMSUploadDlg dlg(&choice, 0, kZone, nullptr, &job_, nullptr, session_);
  int result = 0;
  EXPECT_EQ(Built([](const CType12SMSUploadDlg& d, CommandMessage& m) { return d.BuildFirstMessage(m); }, dlg,
                  &result),
            Message(FirstRecordingAndClock()));
  EXPECT_EQ(result, 1);
}

// The whole file: the logger's messages, then the two lists, the message
// form of the settings, '^', 'a' and 'b', with the override's end pressure
// cleared (bit 2 of its byte is clear in this image) in the record and in
// the image.
TEST_F(PrvSms, Type81FileRouteAppendsTheControllerRecordsInOrder) {
  job_.connectionKind = 6;
  const UploadChoice81 choice = Flags81({5, 7, 12, 13, 14, 15, 16});
  // Bit 2 of controller byte 512 being clear is what makes '^' end in two zeros and what clears
  // bytes 516 and 517.
  ASSERT_EQ(Prv()[512] & 0x04, 0);
  // The copy is taken before the route runs, because the route changes the controller block; the
  // expected records come from the bytes as they were.
  const Bytes image(Prv(), Prv() + 768);
  std::vector<Bytes> want = FirstRecordingAndClock();
  want.push_back(FlowList(image.data()));
  want.push_back(TimeList(image.data()));
  for (Bytes& r : MessageSettings(image.data())) want.push_back(std::move(r));
  want.push_back({'^', image[512], image[514], image[515], 0, 0});
  want.push_back(RecordA(image.data()));
  want.push_back(RecordB(image.data()));
  CType81SMSUploadDlg dlg(&choice, 0, kZone, nullptr, &job_, nullptr, session_);
  EXPECT_EQ(RunFileRoute(dlg), Hex(Message(want)));
  // The route also zeroes bytes 516 and 517 in the working image itself.
  EXPECT_EQ(Prv()[516], 0);
  EXPECT_EQ(Prv()[517], 0);
}

TEST_F(PrvSms, Type82CaretKeepsTheEndPressureWithTheOverridesBitTwo) {
  job_.loggerType = 82;
  job_.connectionKind = 6;
  // With bit 2 set, '^' carries p[516] and p[517], and the whole controller block is left
  // unchanged.
  Prv()[512] |= 0x04;
  const Bytes image(Prv(), Prv() + 768);
  const UploadChoice81 choice = Flags81({14});
  CType81SMSUploadDlg dlg(&choice, 0, kZone, nullptr, &job_, nullptr, session_);
  EXPECT_EQ(RunFileRoute(dlg), Hex(Message({{'^', image[512], image[514], image[515], image[516], image[517]}})));
  EXPECT_EQ(Bytes(Prv(), Prv() + 768), image);
}

// Which builder appends, by the choice: the controller's builders answer
// to their own flags only, the logger's messages to the type-12 rows.
struct PrvCase {
  const char* name;
  UploadChoice81 choice;
  std::vector<int> first, second;
  std::vector<int> prv;  // results of the lists, settings, '^', 'a', 'b'
};

const PrvCase kPrvCases[] = {
    {"NothingChosen", Flags81({}), {}, {}, {0, 0, 0, 0, 0, 0}},
    {"IdentityAloneSendsNoIdText", Flags81({0}), {}, {}, {0, 0, 0, 0, 0, 0}},
    {"FirstRecordingSendsIdTextAndChannels", Flags81({5}), Join({{0x12}, Repeat('A', 4), Repeat('@', 4), {0x1F, 0x0B}}),
     {}, {0, 0, 0, 0, 0, 0}},
    {"ClockAlone", Flags81({7}), {0x6C, 0x83}, {}, {0, 0, 0, 0, 0, 0}},
    {"CallOutIsTheSecondMessage", Flags81({8}), {}, {'h', 'i', 'f'}, {0, 0, 0, 0, 0, 0}},
    {"SettingsGiveBothListsAndTheSettings", Flags81({12}), {}, {}, {1, 1, 1, 0, 0, 0}},
    {"ControllerCommandHasNoRecord", Flags81({13}), {}, {}, {0, 0, 0, 0, 0, 0}},
    {"CaretAlone", Flags81({14}), {}, {}, {0, 0, 0, 1, 0, 0}},
    {"RecordAAlone", Flags81({15}), {}, {}, {0, 0, 0, 0, 1, 0}},
    {"RecordBAlone", Flags81({16}), {}, {}, {0, 0, 0, 0, 0, 1}},
    {"EveryControllerFlag", Flags81({12, 13, 14, 15, 16}), {}, {}, {1, 1, 1, 1, 1, 1}},
    {"LoggerAndControllerRows", Flags81({5, 7, 12}),
     Join({{0x12}, Repeat('A', 4), {0x6C}, Repeat('@', 4), {0x1F, 0x0B, 0x83}}), {}, {1, 1, 1, 0, 0, 0}},
};

class PrvMessages : public PrvSms, public ::testing::WithParamInterface<PrvCase> {};

TEST_P(PrvMessages, FollowTheChoice) {
  const PrvCase& c = GetParam();
  job_.connectionKind = 6;
  CType81SMSUploadDlg dlg(&c.choice, 0, kZone, nullptr, &job_, nullptr, session_);
  EXPECT_EQ(Codes(dlg.FirstMessageRecords()), c.first);
  EXPECT_EQ(Codes(dlg.SecondMessageRecords()), c.second);
  CommandMessage m(5000);
  const std::vector<int> prv{dlg.BuildPrvFirstList(m), dlg.BuildPrvSecondList(m), dlg.BuildPrvSettings(m),
                             dlg.BuildPrvCaretRecord(m), dlg.BuildPrvRecordA(m), dlg.BuildPrvRecordB(m)};
  EXPECT_EQ(prv, c.prv);
}

INSTANTIATE_TEST_SUITE_P(Cases, PrvMessages, ::testing::ValuesIn(kPrvCases), test_names::ByName{});

// By text message only the logger's two messages go, two minutes apart,
// whatever controller rows the choice holds.
TEST_F(PrvSms, Type84SmsRouteQueuesTheLoggerMessagesOnly) {
  // Type 84 sends only the first and second messages over text message, even though the choice
  // also sets every controller flag.
  job_.loggerType = 84;
  job_.connectionKind = 3;
  const UploadChoice81 choice = Flags81({5, 7, 8, 12, 13, 14, 15, 16});
  CType81SMSUploadDlg dlg(&choice, 0, kZone, nullptr, &job_, nullptr, session_);
  const Bytes first = Built([](const CType12SMSUploadDlg& d, CommandMessage& m) { return d.BuildFirstMessage(m); }, dlg);
  const Bytes second = Built([](const CType12SMSUploadDlg& d, CommandMessage& m) { return d.BuildSecondMessage(m); }, dlg);
  EXPECT_EQ(first, Message(FirstRecordingAndClock()));
  Play("when dialog 7050 is shown\npress 1\n");
  EXPECT_EQ(dlg.DoModal(), ui::IDOK);
  const auto slots = request_file::Walk(data_.Path("allusers/remoterequest.001"));
  ASSERT_EQ(slots.size(), 2u);
  EXPECT_EQ(request_file::Body(slots[0]), first);
  EXPECT_EQ(request_file::Body(slots[1]), second);
  EXPECT_EQ(bytes::I32(&slots[1].body[348]) - bytes::I32(&slots[0].body[348]), 120);
}


}  // namespace
