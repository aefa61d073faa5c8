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

namespace {

namespace files = platform::files;
using Bytes = std::vector<std::uint8_t>;
using Records = std::vector<command_records::Record>;
using record_test::Codes;
using record_test::Join;
using record_test::Message;
using record_test::Repeat;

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
Bytes ChannelWord(std::uint8_t code, const std::uint8_t* b, int base, int ch) {
  return {code, static_cast<std::uint8_t>(ch + 1), 0, b[base + 2 * ch], b[base + 2 * ch + 1]};
}
Bytes SettingAt(const std::uint8_t* b, int ch) {
  const std::uint8_t v = b[30 + ch];
  return {'@', static_cast<std::uint8_t>(ch + 1), static_cast<std::uint8_t>((b[56 + 2 * ch] & 0x80) ? v | 0x20 : v)};
}
Bytes Sim(const std::string& number) {
  Bytes r(22, 0);
  r[0] = 'j';
  std::memcpy(r.data() + 1, number.data(), number.size());
  r[1 + number.size()] = 0x0D;
  r[21] = 0x50;
  return r;
}

class FamilySms : public page_test::PageTest {
 protected:
  void SetUp() override {
    text::CopyText(reinterpret_cast<char*>(settings_.Bytes() + settings_pos::kDataFolder),
                   settings_pos::kDataFolderSize, data_.path());
    SetSystemSettings(&settings_);
    ASSERT_TRUE(files::CreateFolder(data_.Path("allusers")));
    InitDefaultJob(job_, 0);
    text::CopyText(job_.smsNumber, "+123");
    std::uint8_t* b = Block();
    for (int i = 0; i < 536; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + 3);
    b[block426ext::kCommsBits] = 0;
  }
  void TearDown() override { SetSystemSettings(nullptr); }
  std::uint8_t* Block() { return session_.GetWorkingImage().blockArea; }
  Bytes Built(int (*build)(const CType12SMSUploadDlg&, CommandMessage&), const CType12SMSUploadDlg& dlg,
              int* result = nullptr) {
    CommandMessage m(5000);
    const int r = build(dlg, m);
    if (result) *result = r;
    m.Close();
    return Bytes(m.bytes().begin(), m.bytes().end());
  }

  TempFolder data_;
  TempFolder work_;
  ScopedCurrentFolder current_{work_.path()};
  CSystemSettings settings_;
  ConnectionJob job_{};
  CLoggerSession session_;
};

constexpr std::uint8_t kZone = 112;

// --- type 12 -----------------------------------------------------------------------------------

TEST_F(FamilySms, Type12EveryTextMessageRowFillsTheFirstMessage) {
  job_.loggerType = 12;
  job_.connectionKind = 3;
  const UploadChoice12 choice = Flags12({5, 7, 8, 9, 10});
  CType12SMSUploadDlg dlg(&choice, 0, kZone, "0555123456", &job_, nullptr, session_);
  const std::uint8_t* b = Block();
  std::vector<Bytes> want{Span(0x12, b, 38, 8)};
  for (int ch = 0; ch < 4; ++ch) want.push_back({'A', static_cast<std::uint8_t>(ch + 1), static_cast<std::uint8_t>(b[56 + 2 * ch] & 3), 0, 0});
  want.push_back({0x6C});
  for (int ch = 0; ch < 4; ++ch) want.push_back(ChannelWord('J', b, 104, ch));
  for (int ch = 0; ch < 4; ++ch) want.push_back(SettingAt(b, ch));
  want.push_back(Span(0x1F, b, 20, 3));
  want.push_back({0x0B});
  want.push_back(Sim("0555123456"));
  for (int ch = 0; ch < 4; ++ch) want.push_back(ChannelWord('o', b, 112, ch));
  want.push_back({0x83, 'E', 125, 0, 0, kZone});
  int result = 0;
  EXPECT_EQ(Built([](const CType12SMSUploadDlg& d, CommandMessage& m) { return d.BuildFirstMessage(m); }, dlg,
                  &result),
            Message(want));
  EXPECT_EQ(result, 1);
}

struct Type12Case {
  const char* name;
  UploadChoice12 choice;
  int kind;
  std::uint8_t commsBits;  // 0x02: capability 1
  const char* sim;
  std::vector<int> first, second, gprs;
};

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
  EXPECT_EQ(dlg.BuildFirstMessage(m), c.first.empty() ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, Type12Messages, ::testing::ValuesIn(kType12), test_names::ByName{});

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

TEST_F(FamilySms, Type12FileRouteJoinsTheThreeMessages) {
  job_.loggerType = 12;
  job_.connectionKind = 6;
  Block()[block426ext::kCommsBits] = 0x02;
  const UploadChoice12 choice = Flags12({5, 8});
  CType12SMSUploadDlg dlg(&choice, 0, kZone, nullptr, &job_, nullptr, session_);
  Records all = dlg.FirstMessageRecords();
  for (auto& r : dlg.SecondMessageRecords()) all.push_back(r);
  for (auto& r : dlg.GprsMessageRecords()) all.push_back(r);
  std::string hex;
  for (std::uint8_t x : Message(all)) hex += text::Format("%02X", x);
  // The command folder beside the port's path.
  TempFolder drive;
  files::MapPrefix("C:", drive.path());
  ASSERT_TRUE(files::CreateFolderPath(drive.Path("srv/in")));
  std::uint8_t* row = settings_.Bytes() + settings_pos::kPortTable + 2 * settings_pos::kPortRowSize;
  row[0] = 1;
  row[2] = 21;
  text::CopyText(reinterpret_cast<char*>(settings_.Bytes() + settings_pos::kUploadSettings + 2 * 456), 456,
                 "C:\\srv\\in");
  Play("when dialog 7050 is shown\npress 1\n");
  EXPECT_EQ(dlg.DoModal(), ui::IDOK);
  const auto found = files::Find(files::JoinPath(drive.Path("srv/cmd"), "Upload*.txt"));
  files::ClearPrefixMap();
  ASSERT_EQ(found.size(), 1u);
  std::string text;
  files::ReadWholeFile(drive.Path("srv/cmd/" + found[0].name), text);
  EXPECT_EQ(text, hex);
}

}  // namespace
