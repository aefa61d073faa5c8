/*
 * Tests the command_records builders, which turn a logger's settings image and the communication
 * settings into records (a code byte, then its payload), and the containers that frame them. An
 * image of distinct bytes lets each expected record be written as its code plus bytes from named
 * offsets, so a wrong offset shows. Later groups fill CommsSettingsImage by hand for the text
 * records, derive records from the call-out record, and check the GPRS set with its file side
 * effect. The last group checks FramedBlock's stuffing and count against a local Unstuff, and
 * PlainMessage's checksum.
 */
#include "transfer/command_records.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/system_settings.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "platform/text.h"
#include "support/temp_folder.h"
#include "support/test_names.h"

namespace {

namespace cr = command_records;
using Bytes = std::vector<std::uint8_t>;
using S = CommsSettingsImage;

// DistinctImage fills all 536 bytes; the highest offset any test reads is 535, in the
// meter-reading set.
constexpr std::size_t kImageSize = 536;  // the 426-byte block and its extension

// A byte that differs from its 255 neighbours on either side, so that a
// record copying the wrong offset shows.
std::uint8_t At(int i) { return static_cast<std::uint8_t>(i * 7 + 3); }

// image[i] is (i*7+3) mod 256. Because 7 is odd, values repeat only every 256 bytes: At(0)=3,
// At(1)=10, At(256)=3.
std::array<std::uint8_t, kImageSize> DistinctImage() {
  std::array<std::uint8_t, kImageSize> image{};
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = At(static_cast<int>(i));
  return image;
}

// The test's own bytes: a code, then pieces.
struct Build {
  // The expected record, grown one piece at a time by the chained calls.
  Bytes out;
  Build& B(std::uint8_t b) {
    out.push_back(b);
    return *this;
  }
  Build& Range(int from, int count) {
    for (int i = 0; i < count; ++i) out.push_back(At(from + i));
    return *this;
  }
  Build& Text(const std::string& s) {
    out.insert(out.end(), s.begin(), s.end());
    return *this;
  }
  Build& Zeros(std::size_t n) {
    out.insert(out.end(), n, 0);
    return *this;
  }
  // Five bytes are copied as stored, then the year gets the conversion under test at
  // StampYearBytes. For example, Stamp(2) reads its year from At(7)=52, which is sent as is.
  Build& Stamp(int from) {  // six bytes, the year in the logger's form
    Range(from, 5);
    const int year = At(from + 5);
    // year is an int, so year+100 cannot wrap before the cast; the largest result is 149.
    return B(static_cast<std::uint8_t>(year < 50 ? year + 100 : year));
  }
};
// Starts an expected record with its code byte.
Build Code(std::uint8_t code) { return Build{}.B(code); }

struct ImageCase {
  const char* name;
  // Receives the image; cases built from fixed values ignore it.
  std::function<cr::Record(const std::uint8_t*)> build;
  Bytes expected;
};

// Builds the expected third byte of ChannelRecording: the byte at from, with bit 5 (0x20) cleared
// for the clearing form, then set when the source byte has sourceBit. For example, At(32)=0xE3
// clears to 0xC3, and At(60)=0xA7 has 0x80, so the result is 0xE3.
std::uint8_t AtBit5(int source, std::uint8_t sourceBit, int from, bool clearing) {
  std::uint8_t v = At(from);
  if (clearing) v &= 0xDF;
  if (At(source) & sourceBit) v |= 0x20;
  return v;
}

// Channel arguments are 0-based, and the records carry them 1-based (index 2 sends 3, index 3
// sends 4). Totaliser indexes are sent unchanged from 0.
const ImageCase kImageCases[] = {
    {"clock carries the session value", [](const std::uint8_t*) {
       // The clock record copies the stamp as given, with no year conversion, so 126 stays 126.
       const std::uint8_t stamp[6] = {1, 2, 3, 4, 5, 126};
       return cr::Clock(stamp);
     }, Code(0x01).B(1).B(2).B(3).B(4).B(5).B(126).out},
    {"name", [](const std::uint8_t* b) { return cr::Name(b); }, Code(0x09).Range(120, 16).out},
    {"bare 0x1C", [](const std::uint8_t*) { return cr::Bare(0x1C); }, Code(0x1C).out},
    {"comment", [](const std::uint8_t* b) { return cr::Comment(b); }, Code(0x0D).Range(298, 128).out},
    {"first start stamp", [](const std::uint8_t* b) { return cr::StartStamp(b, 0); }, Code(0x10).Stamp(8).out},
    {"second start stamp", [](const std::uint8_t* b) { return cr::StartStamp(b, 1); }, Code(0x10).Stamp(14).out},
    {"stop stamp", [](const std::uint8_t* b) { return cr::StopStamp(b); }, Code(0x11).Stamp(2).out},
    {"id text", [](const std::uint8_t* b) { return cr::IdText(b); }, Code(0x12).Range(38, 8).out},
    {"first interval", [](const std::uint8_t* b) { return cr::Interval(b, 0); }, Code(0x1F).Range(20, 3).out},
    {"second interval", [](const std::uint8_t* b) { return cr::Interval(b, 1); }, Code(0x1F).Range(24, 3).out},
    {"first cyclic", [](const std::uint8_t* b) { return cr::Cyclic(b, 0); },
     Code(0x23).B((At(28) & 0x80) ? 1 : 0).out},
    {"second cyclic", [](const std::uint8_t* b) { return cr::Cyclic(b, 1); },
     Code(0x23).B((At(29) & 0x80) ? 1 : 0).out},
    {"channel 3 first recording clearing",
     [](const std::uint8_t* b) { return cr::ChannelRecording(b, 0, 2, cr::BitForm::Clearing); },
     Code(0x40).B(3).B(AtBit5(60, 0x80, 32, true)).out},
    {"channel 2 second recording setting",
     [](const std::uint8_t* b) { return cr::ChannelRecording(b, 1, 1, cr::BitForm::Setting); },
     Code(0x40).B(2).B(AtBit5(58, 0x40, 35, false)).out},
    {"mode of channel 4", [](const std::uint8_t* b) { return cr::ChannelMode(b, 3); },
     Code(0x41).B(4).B(At(62) & 0x03).B(0).B(0).out},
    {"index byte 1", [](const std::uint8_t* b) { return cr::IndexByte(b, 1); },
     Code(0x42).B(1).B(0).B(At(53)).out},
    {"sensor of channel 1", [](const std::uint8_t* b) { return cr::ChannelSensor(b, 0); },
     Code(0x44).B(1).B(At(56) & 0x30).B(At(57)).out},
    {"counter long of channel 4", [](const std::uint8_t* b) { return cr::CounterLong(b, 3); },
     Code(0x49).B(4).Range(406, 4).out},
    {"counter word of channel 2", [](const std::uint8_t* b) { return cr::CounterWord(b, 1); },
     Code(0x4A).B(2).B(0).Range(106, 2).out},
    {"offset word of channel 3", [](const std::uint8_t* b) { return cr::OffsetWord(b, 2); },
     Code(0x6F).B(3).B(0).Range(116, 2).out},
    {"memory byte", [](const std::uint8_t*) { return cr::MemoryByte(0x02E0, 0x5A); },
     Code(0x83).B(0x45).B(0xE0).B(0x02).B(0).B(0x5A).out},
    {"totaliser index counts from 0", [](const std::uint8_t* b) { return cr::Totaliser(b, 0); },
     Code(0x91).B(0).B(1).Range(503, 4).Range(519, 4).out},
    {"last totaliser", [](const std::uint8_t* b) { return cr::Totaliser(b, 3); },
     Code(0x91).B(3).B(1).Range(515, 4).Range(531, 4).out},
    {"clock time", [](const std::uint8_t*) {
       // ClockTime sends five zeros, the first three stamp bytes, then a zero; the last three
       // stamp bytes (31, 12, 126) are not carried.
       const std::uint8_t stamp[6] = {10, 20, 23, 31, 12, 126};
       return cr::ClockTime(stamp);
     }, Code(0x64).Zeros(5).B(10).B(20).B(23).B(0).out},
};

class ImageRecords : public ::testing::TestWithParam<ImageCase> {};

TEST_P(ImageRecords, CopyTheImageBytesTheCodeNames) {
  auto image = DistinctImage();
  const auto before = image;
  EXPECT_EQ(GetParam().build(image.data()), GetParam().expected);
  // The builders read the image without changing it; Production is the exception, checked below.
  EXPECT_EQ(image, before) << "only the production record writes into the image";
}

INSTANTIATE_TEST_SUITE_P(CommandRecords, ImageRecords, ::testing::ValuesIn(kImageCases),
                         [](const ::testing::TestParamInfo<ImageCase>& p) { return test_names::Join(p.param.name); });

// Offsets 7 and 13 are the sixth bytes of Stamp(2) and Stamp(8), the year positions. 49 becomes
// 149 and 0 becomes 100, while 50 and above pass unchanged.
TEST(CommandRecords, StampYearBytes_BelowFiftyGetAHundred) {
  struct Case {
    std::uint8_t stored, sent;
  } cases[] = {{49, 149}, {50, 50}, {99, 99}, {0, 100}, {26, 126}};
  for (const auto& c : cases) {
    auto image = DistinctImage();
    image[7] = c.stored;   // stop stamp year
    image[13] = c.stored;  // first start stamp year
    EXPECT_EQ(cr::StopStamp(image.data())[6], c.sent) << int(c.stored);
    EXPECT_EQ(cr::StartStamp(image.data(), 0)[6], c.sent) << int(c.stored);
    EXPECT_EQ(image[7], c.stored) << "stamps are converted in the record only";
  }
}

// Production converts the stored 24 to 124 and writes that back to image[294]. The second call
// then reads 124, which is not below 50, and sends the same record.
TEST(CommandRecords, ProductionYear_IsWrittenBack_SoASecondUploadSendsTheSame) {
  auto image = DistinctImage();
  image[294] = 24;
  const Bytes expected = Code(0x43).Range(274, 8).Range(290, 2).Range(292, 2).B(124).out;
  EXPECT_EQ(cr::Production(image.data()), expected);
  EXPECT_EQ(image[294], 124);
  EXPECT_EQ(cr::Production(image.data()), expected);
  EXPECT_EQ(image[294], 124);
}

// The clearing form drops the stored bit 5 before taking it from source bit 0x80; the setting form
// only adds it. So stored 0x2F with a clear source sends 0x0F in the clearing form and 0x2F in the
// setting form.
TEST(CommandRecords, ChannelRecording_ClearingAndSettingForms) {
  struct Case {
    const char* name;
    std::uint8_t stored, source;
    cr::BitForm form;
    std::uint8_t sent;
  } cases[] = {
      {"clearing, source clear", 0x2F, 0x00, cr::BitForm::Clearing, 0x0F},
      {"setting, source clear keeps bit 5", 0x2F, 0x00, cr::BitForm::Setting, 0x2F},
      {"clearing, source set", 0x0F, 0x80, cr::BitForm::Clearing, 0x2F},
      {"setting, source set", 0x0F, 0x80, cr::BitForm::Setting, 0x2F},
  };
  for (const auto& c : cases) {
    auto image = DistinctImage();
    // Channel index 1, first recording, reads offset 31, and its source is byte 58.
    image[31] = c.stored;  // channel 2, first recording
    image[58] = c.source;
    EXPECT_EQ(cr::ChannelRecording(image.data(), 0, 1, c.form), (Bytes{0x40, 2, c.sent})) << c.name;
  }
}

// The number is cut to 20 characters. When it is shorter, a CR follows it and zeros fill the rest
// of the 20 bytes: "+44 7" takes 5 + 1 + 14. Then 0x50 closes the record.
TEST(CommandRecords, SimVoiceNumber_CrOnlyWhenShort_CutAtTwenty) {
  struct Case {
    std::string number;
    Bytes expected;
  } cases[] = {
      {"01234567890123456789", Code(0x6A).Text("01234567890123456789").B(0x50).out},
      {"012345678901234567890", Code(0x6A).Text("01234567890123456789").B(0x50).out},
      {"0123456789012345678", Code(0x6A).Text("0123456789012345678").B(0x0D).B(0x50).out},
      {"+44 7", Code(0x6A).Text("+44 7").B(0x0D).Zeros(14).B(0x50).out},
      {"", Code(0x6A).B(0x0D).Zeros(19).B(0x50).out},
  };
  for (const auto& c : cases) EXPECT_EQ(cr::SimVoiceNumber(c.number), c.expected) << c.number;
}

TEST(CommandRecords, LoggerClock_OffsetHoursShiftTheStamp_AcrossMidnight) {
  // 2026-03-01 00:30:15 as the suite counts it.
  const std::int64_t seconds = 1772325015;
  std::uint8_t stamp[6];
  // An offset of -1 takes 00:30:15 back to 23:30:15, so the day and month roll back too.
  cr::LoggerClockFromSeconds(seconds, -1, stamp);
  EXPECT_EQ(Bytes(stamp, stamp + 6), (Bytes{15, 30, 23, 28, 2, 126}));
  cr::LoggerClockFromSeconds(seconds, 0, stamp);
  EXPECT_EQ(Bytes(stamp, stamp + 6), (Bytes{15, 30, 0, 1, 3, 126}));
}

// Each meter q sends 11 memory bytes to 688+11q. They are built from the image at 427+19q: four
// bytes, the totaliser t low byte first, byte 16, the fixed 0xFE, then byte 18. A memory byte at
// 252+q, a counter long from 394+4q and a counter word from 104+2q follow. For q=1 the base is 446
// and the addresses run 699 to 709.
TEST(CommandRecords, MeterReadingSet_WithTotalisers) {
  auto image = DistinctImage();
  image[54] = 0;
  const std::int64_t t = 0x11223344;
  const auto set = cr::MeterReadingSet(image.data(), true, t);
  std::vector<Bytes> expected;
  // Mirrors MemoryByte: 0x83, 0x45, address low and high, 0, value, as in the "memory byte" case,
  // where 0x02E0 is sent as E0 02.
  const auto memory = [](int address, std::uint8_t v) {
    return Bytes{0x83, 0x45, static_cast<std::uint8_t>(address), static_cast<std::uint8_t>(address >> 8), 0, v};
  };
  for (int q = 0; q < 4; ++q) {
    const int base = 427 + 19 * q;
    const std::uint8_t meter[11] = {At(base), At(base + 1), At(base + 2), At(base + 3), 0x44, 0x33, 0x22, 0x11,
                                    At(base + 16), 0xFE, At(base + 18)};
    for (int b = 0; b < 11; ++b) expected.push_back(memory(688 + 11 * q + b, meter[b]));
    expected.push_back(memory(252 + q, At(412 + q)));
    expected.push_back(Code(0x49).B(q + 1).Range(394 + 4 * q, 4).out);
    expected.push_back(Code(0x4A).B(q + 1).B(0).Range(104 + 2 * q, 2).out);
  }
  // Appear once after the four meter groups: the memory byte at 732, the four offset words and the
  // four totaliser records.
  expected.push_back(memory(732, At(535)));
  for (int q = 0; q < 4; ++q) expected.push_back(Code(0x6F).B(q + 1).B(0).Range(112 + 2 * q, 2).out);
  for (int j = 0; j < 4; ++j) expected.push_back(Code(0x91).B(j).B(1).Range(503 + 4 * j, 4).Range(519 + 4 * j, 4).out);
  ASSERT_EQ(set.size(), expected.size());
  for (std::size_t i = 0; i < set.size(); ++i) EXPECT_EQ(set[i], expected[i]) << "record " << i;
}

// Only the codes are compared. Without totalisers, flag 0x10 at image[54] decides whether each
// meter group starts with one 0x83 record.
TEST(CommandRecords, MeterReadingSet_WithoutTotalisers_UnitsOnlyWithBit4) {
  for (const std::uint8_t flags : {0x00, 0x10}) {
    auto image = DistinctImage();
    image[54] = flags;
    const auto set = cr::MeterReadingSet(image.data(), false, 0);
    std::vector<std::uint8_t> codes;
    for (const auto& r : set) codes.push_back(r[0]);
    std::vector<std::uint8_t> expected;
    for (int q = 0; q < 4; ++q) {
      if (flags) expected.push_back(0x83);
      expected.push_back(0x49);
      expected.push_back(0x4A);
    }
    for (int q = 0; q < 4; ++q) expected.push_back(0x6F);
    EXPECT_EQ(codes, expected) << int(flags);
  }
}

// --- Records of the communication settings.

CommsSettingsImage EmptySettings() {
  CommsSettingsImage s;
  // Zeroed, so every text field reads empty and every flag reads 0.
  std::memset(s.bytes, 0, sizeof s.bytes);
  return s;
}

void Put(CommsSettingsImage& s, std::size_t offset, std::size_t size, const std::string& text) {
  text::CopyText(reinterpret_cast<char*>(s.bytes + offset), size, text);
}

TEST(CommandRecords, Destination_HashAtMinOfLengthAnd37) {
  struct Case {
    std::string address;
    Bytes expected;
  } cases[] = {
      {std::string(37, 'a'), Code(0x73).B(0).Text(std::string(37, 'a')).Text("#").out},
      {std::string(39, 'b'), Code(0x73).B(0).Text(std::string(37, 'b')).Text("#").out},
      {"x@y.z", Code(0x73).B(0).Text("x@y.z#").Zeros(32).out},
      {"", Code(0x73).B(0).Text("#").Zeros(37).out},
  };
  for (const auto& c : cases) {
    auto s = EmptySettings();
    Put(s, S::kEmail1, 40, c.address);
    EXPECT_EQ(cr::Destination(s, 0), c.expected) << c.address;
  }
  auto s = EmptySettings();
  Put(s, S::kEmail2, 40, "second@site");
  // "second@site#" is 12 bytes, so 26 zeros pad it to 38.
  EXPECT_EQ(cr::Destination(s, 1), Code(0x73).B(1).Text("second@site#").Zeros(26).out);
  // A field with no terminator stops at its own 40 bytes.
  std::memset(s.bytes + S::kEmail1, 'q', 40 + 40);
  // The fill runs 40 bytes past the field, yet the record still carries 37 characters and '#'.
  EXPECT_EQ(cr::Destination(s, 0), Code(0x73).B(0).Text(std::string(37, 'q')).Text("#").out);
}

TEST(CommandRecords, Frequencies_AndDestinationKinds) {
  auto s = EmptySettings();
  s.bytes[912] = 1, s.bytes[913] = 2, s.bytes[914] = 7, s.bytes[915] = 19;
  // The four bytes from 912 to 915 are copied as stored.
  EXPECT_EQ(cr::Frequencies(s), (Bytes{0x74, 1, 2, 7, 19}));
  struct Case {
    std::uint8_t stored, sent;
  } kinds[] = {{44, 4}, {0, 0}, {3, 3}, {5, 5}};
  for (const auto& k : kinds) {
    s.bytes[S::kDataDestination] = k.stored;
    s.bytes[S::kAlarmDestination] = 2;
    // A stored 44 is sent as 4, while 0, 3 and 5 pass unchanged; the alarm kind 2 passes as is,
    // and a zero closes the record.
    EXPECT_EQ(cr::DestinationKinds(s), (Bytes{0x81, k.sent, 2, 0})) << int(k.stored);
  }
}

Bytes Field(const std::string& text, std::size_t size) {
  // The text sits in a zero-filled field of size bytes, cut at size with no terminator added.
  Bytes b(size, 0);
  std::memcpy(b.data(), text.data(), std::min(text.size(), size));
  return b;
}

Bytes WithCode(std::uint8_t code, const Bytes& payload) {
  Bytes b{code};
  b.insert(b.end(), payload.begin(), payload.end());
  return b;
}

// user$password$ leads only when both are given; apn$smtp and a CR follow, all in a 60-byte field.
TEST(CommandRecords, GprsShort_UserAndPasswordOnlyWhenBothGiven) {
  struct Case {
    const char* name;
    std::string user, password;
    std::string text;
  } cases[] = {
      {"both", "u", "p", "u$p$apn$smtp\r"},
      {"password empty", "u", "", "apn$smtp\r"},
      {"user empty", "", "p", "apn$smtp\r"},
  };
  for (const auto& c : cases) {
    auto s = EmptySettings();
    Put(s, S::kGprsUser, 60, c.user);
    Put(s, S::kGprsPassword, 60, c.password);
    Put(s, S::kApn, 60, "apn");
    Put(s, S::kSmtpServer, 60, "smtp");
    EXPECT_EQ(cr::GprsShort(s), WithCode(0x75, Field(c.text, 60))) << c.name;
  }
  auto s = EmptySettings();
  Put(s, S::kApn, 60, std::string(40, 'a'));
  Put(s, S::kSmtpServer, 60, std::string(30, 's'));
  // 40 + 1 + 30 = 71 characters do not fit, so the text is cut to 60 and its last byte becomes the
  // CR.
  Bytes cut = Field(std::string(40, 'a') + "$" + std::string(30, 's'), 60);
  cut[59] = 0x0D;
  EXPECT_EQ(cr::GprsShort(s), WithCode(0x75, cut));
  // Exactly 60 characters with the CR fit without a cut.
  Put(s, S::kSmtpServer, 60, std::string(18, 's'));
  EXPECT_EQ(cr::GprsShort(s), WithCode(0x75, Field(std::string(40, 'a') + "$" + std::string(18, 's') + "\r", 60)));
}

TEST(CommandRecords, GprsLong_EmptyFieldsKeepTheirDollars) {
  auto s = EmptySettings();
  // Each of the six fields is joined by '$' even when empty, so all-empty settings give "$$$$$"
  // and a CR.
  EXPECT_EQ(cr::GprsLong(s), WithCode(0x76, Field("$$$$$\r", 120)));
  Put(s, S::kApn, 60, "apn");
  Put(s, S::kSmtpServer, 60, "smtp");
  Put(s, S::kGprsUser, 60, "gu");
  Put(s, S::kGprsPassword, 60, "gp");
  Put(s, S::kEmailUser, 60, "mu");
  Put(s, S::kEmailPassword, 60, "mp");
  EXPECT_EQ(cr::GprsLong(s), WithCode(0x76, Field("apn$smtp$gu$gp$mu$mp\r", 120)));
  Put(s, S::kApn, 60, std::string(59, 'a'));
  Put(s, S::kSmtpServer, 60, std::string(59, 's'));
  // 59 + 1 + 59 + "$gu" makes 122 characters. The first 120 are kept, and byte 119, the '$',
  // becomes the CR.
  Bytes cut = Field(std::string(59, 'a') + "$" + std::string(59, 's') + "$gu", 120);
  cut[119] = 0x0D;
  EXPECT_EQ(cr::GprsLong(s), WithCode(0x76, cut));
}

// The record is 0x80, the index, a 64-byte server text ("address:port","user","password",passive
// with a CR), then a 32-byte folder. In the folder, backslashes become slashes, a trailing slash
// is added where one is missing, and a CR ends it.
TEST(CommandRecords, FtpServer_TextFolderAndIndex) {
  struct Case {
    const char* name;
    int index;
    std::string folder;
    std::string folderSent;
  } cases[] = {
      {"backslashes become slashes", 0, "data\\in", "data/in/\r"},
      {"31 characters ending in a slash fit", 0, std::string(30, 'f') + "/", std::string(30, 'f') + "/\r"},
      {"empty folder is a lone CR", 0, "", "\r"},
      {"index 1 takes the second server", 1, "two", "two/\r"},
  };
  for (const auto& c : cases) {
    auto s = EmptySettings();
    Put(s, S::kServer1Address, 64, "ftp.one");
    bytes::PutU16(s.bytes + S::kServer1Port, 21);
    Put(s, S::kServer1User, 32, "u1");
    Put(s, S::kServer1Password, 32, "p&1");
    s.bytes[S::kServer1Passive] = 1;
    Put(s, S::kServer2Address, 64, "ftp.two");
    bytes::PutU16(s.bytes + S::kServer2Port, 2121);
    Put(s, S::kServer2User, 32, "u2");
    Put(s, S::kServer2Password, 32, "p2");
    // A stored passive byte of 1 is sent as 1, and 0xFF as -1.
    s.bytes[S::kServer2Passive] = 0xFF;
    Put(s, c.index == 1 ? S::kServer2Folder : S::kServer1Folder, 32, c.folder);
    const std::string server =
        c.index == 1 ? "\"ftp.two:2121\",\"u2\",\"p2\",-1\r" : "\"ftp.one:21\",\"u1\",\"p&1\",1\r";
    Bytes expected{0x80, static_cast<std::uint8_t>(c.index)};
    const Bytes a = Field(server, 64), b = Field(c.folderSent, 32);
    expected.insert(expected.end(), a.begin(), a.end());
    expected.insert(expected.end(), b.begin(), b.end());
    EXPECT_EQ(cr::FtpServer(s, c.index), expected) << c.name;
  }
  // A folder of 31 characters without the slash is cut: its 32nd byte is the CR.
  auto s = EmptySettings();
  // Adding the slash would need 33 bytes, so the 31 characters are kept and the CR takes the 32nd
  // byte.
  Put(s, S::kServer1Folder, 32, std::string(31, 'g'));
  Bytes folder = Field(std::string(31, 'g') + "\r", 32);
  const auto withFolder = cr::FtpServer(s, 0);
  // The folder starts at 66: the code, the index and the 64-byte server text come before it.
  EXPECT_EQ(Bytes(withFolder.begin() + 66, withFolder.end()), folder);
  Put(s, S::kServer1Address, 64, std::string(63, 'h'));
  const auto record = cr::FtpServer(s, 0);
  // The quotes and fields around 63 characters overrun the 64 bytes, so the text is cut and its
  // 64th byte is the CR.
  EXPECT_EQ(record[2 + 63], 0x0D) << "an over-long server text ends in CR at its 64th byte";
}

// Settings with four numbers, call times and power windows.
CommsSettingsImage CallOutSettings() {
  // Four dial numbers of 29 bytes each; the second has 19 characters, which DialStrings cannot
  // fully keep.
  auto s = EmptySettings();
  const std::string numbers[4] = {"0123", "+44 20 7946 0000 99", "", "9"};
  for (int k = 0; k < 4; ++k) Put(s, S::kDialNumbers + 29 * k, 29, numbers[k]);
  // Call time j is minute j+10 and hour j, and it uses number j%4 (0-based).
  for (int j = 0; j < 24; ++j) {
    s.bytes[S::kCallTimes + 3 * j] = static_cast<std::uint8_t>(j + 10);  // minute
    s.bytes[S::kCallTimes + 3 * j + 1] = static_cast<std::uint8_t>(j);  // hour
    s.bytes[S::kCallTimes + 3 * j + 2] = static_cast<std::uint8_t>(j % 4);  // number index
  }
  // Bytes 2 to 5 of each window are the start minute and hour and the end minute and hour; byte 0
  // decides whether a length is sent. For example, 22:00 to 06:00 gives 480, 08:30 to 08:15 wraps
  // to 1425, and 23:45 to 00:15 gives 30. A first byte other than 1, or an equal start and end,
  // gives 0.
  const std::uint8_t windows[8][6] = {
      {1, 9, 0, 22, 0, 6}, {1, 9, 0, 6, 0, 22}, {0, 9, 0, 6, 0, 22}, {1, 9, 30, 8, 15, 8},
      {1, 9, 0, 1, 0, 2},  {2, 9, 0, 1, 0, 2},  {1, 9, 45, 23, 15, 0}, {1, 9, 0, 0, 0, 0},
  };
  for (int w = 0; w < 8; ++w) std::memcpy(s.bytes + S::kCallWindows + 6 * w, windows[w], 6);
  return s;
}

TEST(CommandRecords, CallOut_NarrowAndWideForms) {
  const auto s = CallOutSettings();
  const std::uint16_t lengths[8] = {480, 960, 0, 1425, 60, 0, 30, 0};
  for (const bool wide : {false, true}) {
    // The record is 193 bytes in both forms; the narrow form fills 4 call entries and 4 windows,
    // the wide form 8 of each, and the rest stays zero.
    const auto r = cr::CallOut(s, 12, wide);
    ASSERT_EQ(r.size(), 193u);
    Bytes expected(193, 0);
    expected[0] = 0x63;
    for (int e = 0; e < (wide ? 8 : 4); ++e) {
      // Each call entry is 4 bytes: the number (1-based), a zero, the minute and the hour. Only 4
      // or 8 of the 24 stored times are sent.
      expected[1 + 4 * e] = static_cast<std::uint8_t>(e % 4 + 1);
      expected[1 + 4 * e + 2] = static_cast<std::uint8_t>(e + 10);
      expected[1 + 4 * e + 3] = static_cast<std::uint8_t>(e);
    }
    const std::string dials[4] = {"ATD0123\r", "ATD+44 20 7946 0000 99\r", "ATD\r", "ATD9\r"};
    // Each number goes into a 32-byte field from offset 33 as "ATD", the number and a CR; an empty
    // number still gives "ATD" and a CR.
    for (int k = 0; k < 4; ++k) std::memcpy(expected.data() + 33 + 32 * k, dials[k].data(), dials[k].size());
    const std::uint8_t starts[8][2] = {{0, 22}, {0, 6}, {0, 6}, {30, 8}, {0, 1}, {0, 1}, {45, 23}, {0, 0}};
    for (int w = 0; w < (wide ? 8 : 4); ++w) {
      // Each window is sent from offset 161 as its start minute and hour, then the length low byte
      // first; 161 + 4*8 ends the record at 193.
      expected[161 + 4 * w] = starts[w][0];
      expected[162 + 4 * w] = starts[w][1];
      expected[163 + 4 * w] = static_cast<std::uint8_t>(lengths[w]);
      expected[164 + 4 * w] = static_cast<std::uint8_t>(lengths[w] >> 8);
    }
    EXPECT_EQ(r, expected) << (wide ? "wide" : "narrow");
  }
}

TEST(CommandRecords, DialStringsCallTimesAndWindows_FromTheCallOutRecord) {
  const auto callOut = cr::CallOut(CallOutSettings(), 12, false);
  const auto f = cr::DialStrings(callOut);
  // The record is the code and four 20-byte dial fields: 1 + 4*20 = 81.
  ASSERT_EQ(f.size(), 81u);
  EXPECT_EQ(f[0], 0x66);
  // 19 characters of "ATD" + a 19-digit number: the end of the number and the CR are lost.
  EXPECT_EQ(Bytes(f.begin() + 21, f.begin() + 41), Field("ATD+44 20 7946 0000", 20));
  EXPECT_EQ(Bytes(f.begin() + 1, f.begin() + 21), Field("ATD0123\r", 20));
  // Each of the four narrow entries becomes a pair: its number, then its hour; the minute is
  // dropped.
  EXPECT_EQ(cr::CallTimes(callOut), (Bytes{0x68, 1, 0, 2, 1, 3, 2, 4, 3}));
  const auto i = cr::PowerWindows(callOut);
  // Power windows copy the first four windows, the 16 bytes from 161.
  EXPECT_EQ(i, WithCode(0x69, Bytes(callOut.begin() + 161, callOut.begin() + 177)));
}

// Without page 1 the byte starts at 0xFF; with page 1 it starts at page1[101]. A dual alarm
// offered but not in use sets 0x01. Page 3 without a battery pack sets 0x04, and with one it
// clears 0x04, so 0xFF becomes 0xFB.
TEST(CommandRecords, OptionByte101_FromPagesAndAlarmFlags) {
  std::array<std::uint8_t, 256> page1{}, page3{};
  page1[101] = 0x40;
  struct Case {
    const char* name;
    bool withPage1, withPage3;
    std::uint8_t battery, offered, inUse;
    std::uint8_t sent;
  } cases[] = {
      {"no pages: every other bit is 1", false, false, 0, 0, 0, 0xFF},
      {"page 1 only", true, false, 0, 0, 0, 0x40},
      {"alarm offered", true, false, 0, 1, 0, 0x41},
      {"alarm offered and in use", true, false, 0, 1, 1, 0x40},
      {"third page, no battery pack", true, true, 0, 0, 0, 0x44},
      {"third page, battery pack", true, true, 1, 0, 0, 0x40},
      {"no first page, battery pack", false, true, 1, 0, 0, 0xFB},
  };
  for (const auto& c : cases) {
    auto s = EmptySettings();
    s.bytes[S::kDualAlarmOffered] = c.offered;
    s.bytes[S::kDualAlarmInUse] = c.inUse;
    page3[248] = c.battery;
    const cr::MemoryPages pages{c.withPage1 ? page1.data() : nullptr, c.withPage3 ? page3.data() : nullptr};
    EXPECT_EQ(cr::OptionByte101(s, pages), (Bytes{0x83, 0x45, 101, 0, 0, c.sent})) << c.name;
    if (c.withPage3) {
      // The battery-pack byte is page3[248] written to 0x02F8. Without page 3 the record is empty,
      // and the GPRS set then leaves it out.
      EXPECT_EQ(cr::BatteryPackByte(pages), (Bytes{0x83, 0x45, 0xF8, 0x02, 0, c.battery})) << c.name;
    } else {
      EXPECT_TRUE(cr::BatteryPackByte(pages).empty()) << c.name;
    }
  }
}

// The GPRS set writes the site's last-known file when it carries the call-out record.
class GprsSet : public ::testing::Test {
 protected:
  // The settings point their data folder at data_, and the site folder R0001___/R0001002 is made
  // inside it; the .rdo file is expected there. data_ is declared first, so it is made before the
  // settings use it.
  GprsSet() {
    SetSystemSettings(&settings_);
    text::CopyText(reinterpret_cast<char*>(settings_.Bytes() + settings_pos::kDataFolder),
                   settings_pos::kDataFolderSize, data_.path());
    site_ = data_.Path("R0001___/R0001002");
    EXPECT_TRUE(platform::files::CreateFolderPath(site_));
  }
  ~GprsSet() override { SetSystemSettings(nullptr); }

  std::vector<std::uint8_t> Codes(int capability, cr::GprsRule rule, const cr::MemoryPages& pages) {
    std::vector<std::uint8_t> codes;
    // Only the code byte of each record is kept, so the tests check which records come and in what
    // order.
    for (const auto& r : cr::GprsSet(settings, capability, rule, pages, 12, "0001002")) codes.push_back(r[0]);
    return codes;
  }

  CurrentTempFolder data_;
  CSystemSettings settings_;
  CommsSettingsImage settings = CallOutSettings();
  std::string site_;
};

TEST_F(GprsSet, RecordOrderByCapabilityAndRule) {
  std::array<std::uint8_t, 256> page3{};
  const cr::MemoryPages none{}, third{nullptr, page3.data()};
  using R = cr::GprsRule;
  // 's', 't', 'u', 'v' and 'c' are the codes 0x73 Destination (one for each of the two addresses),
  // 0x74 Frequencies, 0x75 GprsShort, 0x76 GprsLong and 0x63 CallOut.
  EXPECT_EQ(Codes(0, R::Type67, none), (Bytes{'s', 's', 't', 'u'}));
  EXPECT_EQ(Codes(2, R::Type67, none), (Bytes{'s', 's', 't', 'v'}));
  EXPECT_EQ(Codes(4, R::Type67, none), (Bytes{'s', 's', 't', 'u'}));
  // Capability 3 adds, after the two destinations and 't', the group 'c', 't' again, two 0x80 FTP
  // records and 0x81, before the long GPRS text.
  EXPECT_EQ(Codes(3, R::Type67, none), (Bytes{'s', 's', 't', 'c', 't', 0x80, 0x80, 0x81, 'v'}));
  // Type12 appends the 0x83 option byte, and a second 0x83 for the battery pack when page 3 is
  // given.
  EXPECT_EQ(Codes(1, R::Type12, none), (Bytes{'s', 's', 't', 'u', 0x83}));
  EXPECT_EQ(Codes(2, R::Type12, third), (Bytes{'s', 's', 't', 'v', 0x83, 0x83}));
  settings.bytes[S::kDataDestination] = 0;
  // With data destination 0 and capability 5, the set ends after the call-out group and the option
  // byte, with no GPRS text record; with 2 and capability 4, 'v' follows the group.
  EXPECT_EQ(Codes(5, R::Type12, none), (Bytes{'s', 's', 't', 'c', 't', 0x80, 0x80, 0x81, 0x83}));
  settings.bytes[S::kDataDestination] = 2;
  EXPECT_EQ(Codes(4, R::Type12, third), (Bytes{'s', 's', 't', 'c', 't', 0x80, 0x80, 0x81, 'v', 0x83, 0x83}));
}

TEST_F(GprsSet, CallOutGroupSavesTheLastKnownParametersFirst) {
  const std::string rdo = site_ + "/R0001002.rdo";
  // Capability 2 gives no 'c' record, and capability 3 gives the group, so the file appears only
  // after the second call.
  Codes(2, cr::GprsRule::Type12, {});
  EXPECT_FALSE(platform::files::Exists(rdo)) << "no call-out record, no save";
  Codes(3, cr::GprsRule::Type12, {});
  EXPECT_TRUE(platform::files::Exists(rdo));
}

TEST(CommandRecords, CallOutIdText_SevenCharactersAfterTheFirst) {
  auto image = DistinctImage();
  // The text is 7 bytes copied from offsets 39 to 45, then a zero.
  const auto id = cr::CallOutIdText(image.data());
  for (int i = 0; i < 7; ++i) EXPECT_EQ(static_cast<std::uint8_t>(id[i]), At(39 + i));
  EXPECT_EQ(id[7], 0);
}

// --- Containers, checked against our own reading of the frame.

Bytes Unstuff(const Bytes& stuffed) {
  // Reverses the stuffing: 0x10 followed by b gives b-0x20. A final lone 0x10 is kept as it is.
  Bytes out;
  for (std::size_t i = 0; i < stuffed.size(); ++i) {
    if (stuffed[i] == 0x10 && i + 1 < stuffed.size()) {
      out.push_back(static_cast<std::uint8_t>(stuffed[++i] - 0x20));
    } else {
      out.push_back(stuffed[i]);
    }
  }
  return out;
}

TEST(CommandRecords, FramedBlock_StuffsControlBytes_PlainMessageDoesNot) {
  // 0x04, 0x0D, 0x10 and 0x16 are each stuffed as 0x10 followed by the byte plus 0x20 (0x24, 0x2D,
  // 0x30, 0x36), while 0x09 and 0x41 pass as they are; 6 raw bytes become 10.
  const cr::Record record{0x09, 0x04, 0x0D, 0x10, 0x16, 0x41};
  cr::FramedBlock framed;
  framed.Append(record);
  const auto frame = framed.Finish(false);
  const Bytes bytes(frame.begin(), frame.end());
  // SYN, 0x80, three zeros, the 3-byte count, the stuffed records, '_', check, sum, EOT, CR.
  ASSERT_GE(bytes.size(), 8u);
  EXPECT_EQ(bytes[0], 0x16);
  EXPECT_EQ(bytes[1], 0x80);
  EXPECT_EQ(bytes[8], 0x09);
  EXPECT_EQ(Bytes(bytes.begin() + 8, bytes.begin() + 8 + 10),
            (Bytes{0x09, 0x10, 0x24, 0x10, 0x2D, 0x10, 0x30, 0x10, 0x36, 0x41}));
  EXPECT_EQ(bytes[18], '_');
  // 6 record bytes and one '_' make 7. The count's first byte carries it, so the low byte comes
  // first.
  EXPECT_EQ(bytes[5], 7) << "the count is of raw bytes, padding included";
  EXPECT_EQ(bytes[bytes.size() - 2], 0x04);
  EXPECT_EQ(bytes.back(), 0x0D);
  // Unstuffed: header, count, the record, '_', check and sum.
  const Bytes body = Unstuff(Bytes(bytes.begin() + 1, bytes.end() - 2));
  // SYN, EOT and CR are cut off before unstuffing, leaving 4 + 3 + 6 + 1 + 2 = 16 bytes.
  EXPECT_EQ(body.size(), 4u + 3u + record.size() + 1u + 2u);

  cr::PlainMessage plain;
  EXPECT_EQ(plain.HasRecords(), 0);
  plain.Append(record);
  EXPECT_EQ(plain.HasRecords(), 1);
  const auto message = plain.Finish();
  Bytes expected{0x04};
  expected.insert(expected.end(), record.begin(), record.end());
  expected.push_back('_');
  std::uint8_t total = 0;
  for (const auto b : expected) total = static_cast<std::uint8_t>(total + b);
  // The last byte is the negated sum mod 256, so the whole message sums to zero.
  expected.push_back(static_cast<std::uint8_t>(-total));
  EXPECT_EQ(Bytes(message.begin(), message.end()), expected);
}

TEST(CommandRecords, FramedBlock_TenUnderscoresWithTheClockTimeRecord) {
  const std::uint8_t stamp[6] = {1, 2, 3, 4, 5, 126};
  cr::FramedBlock framed;
  framed.Append(cr::ClockTime(stamp));
  // Finish(true) pads with ten '_', so the count is the 10 record bytes plus 10.
  const auto frame = framed.Finish(true);
  const Bytes bytes(frame.begin(), frame.end());
  EXPECT_EQ(bytes[5], 20) << "ten record bytes and ten '_'";
  // The record's bytes (0x64, zeros, 1, 2, 3, 0) pass unstuffed at 8 to 17, so the '_' run starts
  // at 18.
  EXPECT_EQ(Bytes(bytes.begin() + 18, bytes.begin() + 28), Bytes(10, '_'));
}

}  // namespace
