/*
 * Drives CLoggerSession's settings readers with hand-built downloads. Each test lays out a source
 * block as a byte vector, writes it as block or Intel HEX records to a per-test temp file, calls
 * the reader for that layout, and checks the session's CommsSettingsImage at fixed offsets.
 * PlaceCommon and ExpectCommon cover the call schedule, dial numbers and call windows that the
 * 200-, 456- and 768-byte layouts share at different source offsets. ExtendedSettings fills a raw
 * block area instead and runs SetCommsSettingsFromExtended on it.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "comms/logger_comms.h"
#include "decoded_download.h"
#include "params/model/logger_session.h"
#include "platform/text.h"

// The settings blocks of the calling loggers, placed by hand at the source
// offsets of each layout and read from decoded downloads into the image.

namespace dd = decoded_download;
using Bytes = std::vector<std::uint8_t>;

namespace {

using S = CommsSettingsImage;

// Copies v into b starting at at. Nothing checks the bounds, so the caller must keep at + v.size()
// within b.
void Put(Bytes& b, std::size_t at, const Bytes& v) {
  std::copy(v.begin(), v.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
}
void PutText(Bytes& b, std::size_t at, const std::string& s) {
  std::copy(s.begin(), s.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
}

class SettingsReaders : public ::testing::Test {
 protected:
  // Each test gets its own file name from TempPath, and the destructor removes that file.
  SettingsReaders() : comms_(60), path_(dd::TempPath("settings_block")) {}
  ~SettingsReaders() override { std::remove(path_.c_str()); }

  // Text returns a field as FieldText reads it, so bytes past the field's end are left out. Image
  // returns the raw bytes.
  std::string Text(std::size_t at, std::size_t size) const {
    return std::string(text::FieldText(image().bytes + at, size));
  }
  Bytes Image(std::size_t at, std::size_t n) const {
    return Bytes(image().bytes + at, image().bytes + at + n);
  }
  const S& image() const { return session_.GetCommsSettings(); }
  // Writes block records followed by an end record; the 238 layout and its short case write HEX
  // records instead.
  void Blocks(const Bytes& b) { dd::WriteFile(path_, dd::BlockRecords(b, true)); }

  // The common part of the 200-, 456- and 768-byte layouts.
  static void PlaceCommon(Bytes& b, std::size_t calls, std::size_t dials, std::size_t windows) {
    // Each entry {code, 0, 10+k, k} lands in the image as {10+k, k, destination}. Codes 1..4 map
    // to destinations 0..3, and 0 or 5 map to 4.
    const std::uint16_t codes[8] = {1, 3, 0, 5, 4, 2, 0, 1};
    for (std::size_t k = 0; k < 8; ++k)
      Put(b, calls + 4 * k,
          {static_cast<std::uint8_t>(codes[k]), 0, static_cast<std::uint8_t>(10 + k),
           static_cast<std::uint8_t>(k)});
    // Dial numbers sit 32 bytes apart and the CR ends the first. Only three are placed, so the
    // fourth reads empty.
    PutText(b, dials, "12345\r678");
    PutText(b, dials + 32, "0123456789012345678901234567");  // 28 characters
    PutText(b, dials + 64, "+44 20");
    // Windows are {minute, hour, duration low, duration high}; 23:30 plus 90 minutes ends at
    // 01:00.
    Put(b, windows, {30, 23, 90, 0});          // 23:30 for 90 minutes
    Put(b, windows + 4, {0, 8, 0, 0});         // no duration: disabled
    Put(b, windows + 8, {15, 6, 0x2C, 0x01});  // 06:15 for 300 minutes
  }
  void ExpectCommon() const {
    // Image call entries are three bytes each from 175. Codes 1,3,0,5,4,2,0,1 give destinations
    // 0,2,4,4,3,1,4,0.
    EXPECT_EQ(Image(175, 24),
              Bytes({10, 0, 0, 11, 1, 2, 12, 2, 4, 13, 3, 4, 14, 4, 3, 15, 5, 1, 16, 6, 4, 17, 7, 0}));
    EXPECT_EQ(Image(199, 3), Bytes({0, 9, 4}));  // entry 8 keeps its default
    // The text stops at the CR, but the bytes after it still arrive: 678 sits at 65, one past the
    // cut end at 64.
    EXPECT_EQ(Text(59, 29), "12345");
    EXPECT_EQ(Image(59 + 6, 3), Bytes({'6', '7', '8'}));
    // 28 characters go in and 27 are kept in the 29-byte field.
    EXPECT_EQ(Text(88, 29), "012345678901234567890123456");  // 27 characters
    EXPECT_EQ(Text(117, 29), "+44 20");
    EXPECT_EQ(Text(146, 29), "");
    // Image windows are six bytes each from 247: {enabled, 0, start minute, start hour, end
    // minute, end hour}. 06:15 plus 300 minutes ends at 11:15. The zero-duration window is off,
    // with its end equal to its start. Window 4 was never placed.
    EXPECT_EQ(Image(247, 24),
              Bytes({1, 0, 30, 23, 0, 1, 0, 0, 0, 8, 0, 8, 1, 0, 15, 6, 15, 11, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Image(247 + 6 * 8, 6), Bytes({0, 0, 0, 0, 0, 1}));  // window 8: defaults
  }

  CLoggerComms comms_;
  CLoggerSession session_;
  std::string path_;
};

TEST_F(SettingsReaders, Block200) {
  Bytes b(200, 0);
  // Source bytes 4..6 land at image 829. In this layout the calls start at 8, the numbers at 43
  // and the windows at 168.
  Put(b, 4, {7, 8, 9});
  PlaceCommon(b, 8, 43, 168);
  Blocks(b);
  EXPECT_EQ(session_.ReadCommsSettings200(&comms_, path_.c_str()), 0);
  ExpectCommon();
  EXPECT_EQ(Image(829, 3), Bytes({7, 8, 9}));
  // Bytes 0, 1602 and 1604 read 1, 1 and 255 after this reader.
  EXPECT_EQ(image().bytes[0], 1);
  EXPECT_EQ(image().bytes[1602], 1);
  EXPECT_EQ(image().bytes[1604], 255);
}

TEST_F(SettingsReaders, Block238) {
  Bytes b(238, 0);
  Put(b, 4, {7, 8, 9});
  // 24 call entries with codes k % 6, so codes 0 and 5 both go to destination 4; for example, k =
  // 5 gives {5, 5, 4}.
  for (std::size_t k = 0; k < 24; ++k)
    Put(b, 8 + 4 * k,
        {static_cast<std::uint8_t>(k % 6), 0, static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(k)});
  PutText(b, 107, "999\r");
  // Four numbers sit 32 bytes apart, so 107 + 96 is the fourth, read at image 146.
  PutText(b, 107 + 96, "4");
  // This layout's single window is already in image form and is copied as is. The next image
  // window reads {0,0,0,0,0,1}.
  Put(b, 232, {1, 0, 5, 6, 7, 8});
  dd::WriteFile(path_, dd::HexRecords(b, true));
  EXPECT_EQ(session_.ReadCommsSettings238(&comms_, path_.c_str()), 0);
  for (std::size_t k = 0; k < 24; ++k) {
    const std::uint8_t code = static_cast<std::uint8_t>(k % 6);
    const std::uint8_t destination = code == 0 || code > 4 ? 4 : code - 1;
    EXPECT_EQ(Image(175 + 3 * k, 3),
              Bytes({static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(k), destination}))
        << k;
  }
  EXPECT_EQ(Text(59, 29), "999");
  EXPECT_EQ(Text(146, 29), "4");
  EXPECT_EQ(Image(247, 12), Bytes({1, 0, 5, 6, 7, 8, 0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(Image(829, 3), Bytes({7, 8, 9}));
}

TEST_F(SettingsReaders, ShortOrMissingBlocks_LeaveTheImage) {
  // The marker byte shows that a failed read neither resets the image nor fills it.
  session_.GetCommsSettings().bytes[100] = 0x77;
  const Bytes before = Image(0, S::kSize);
  struct Case {
    const char* name;
    std::size_t size;
    int (CLoggerSession::*read)(CLoggerComms*, const char*);
  };
  const Case cases[] = {
      {"200", 199, &CLoggerSession::ReadCommsSettings200},
      {"238", 237, &CLoggerSession::ReadCommsSettings238},
      {"456", 455, &CLoggerSession::ReadCommsSettings456},
      {"768", 767, &CLoggerSession::ReadCommsSettings768},
  };
  for (const Case& c : cases) {
    // Each size is one byte below its layout, filled with '1'.
    const Bytes b(c.size, 0x31);
    dd::WriteFile(path_, c.size == 237 ? dd::HexRecords(b, true) : dd::BlockRecords(b, true));
    EXPECT_EQ((session_.*c.read)(&comms_, path_.c_str()), 255) << c.name;
    std::remove(path_.c_str());
    // With the file now removed, a missing file also gives 255, and so does a null comms pointer.
    EXPECT_EQ((session_.*c.read)(&comms_, path_.c_str()), 255) << c.name;
    EXPECT_EQ((session_.*c.read)(nullptr, path_.c_str()), 255) << c.name;
    EXPECT_EQ(Image(0, S::kSize), before) << c.name;
  }
}

TEST_F(SettingsReaders, Block456_TheNetworkTexts) {
  struct Case {
    const char* name;
    std::uint8_t form;
    std::string list;
    std::vector<std::pair<std::size_t, std::string>> texts;
  };
  const std::string longText(70, 'L');
  // Each case gives the form byte and a '$'-separated list ended by CR. With the same six-item
  // list, form 1 reads six texts and form 2 only four.
  const Case cases[] = {
      {"three separators: user, password, APN, SMTP",
       3,
       "user$pass$apn$smtp\r",
       {{S::kGprsUser, "user"}, {S::kGprsPassword, "pass"}, {S::kApn, "apn"}, {S::kSmtpServer, "smtp"}}},
      {"form 1: six texts",
       1,
       "apn$smtp$u$p$eu$ep\r",
       {{S::kApn, "apn"},
        {S::kSmtpServer, "smtp"},
        {S::kGprsUser, "u"},
        {S::kGprsPassword, "p"},
        {S::kEmailUser, "eu"},
        {S::kEmailPassword, "ep"}}},
      {"form 2 reads only four texts",
       2,
       "apn$smtp$u$p$eu$ep\r",
       {{S::kApn, "apn"},
        {S::kSmtpServer, "smtp"},
        {S::kGprsUser, "u"},
        {S::kGprsPassword, "p"},
        {S::kEmailUser, ""},
        {S::kEmailPassword, ""}}},
      {"one separator: APN and SMTP",
       0,
       "apn$smtp\rignored$x$y$z",
       {{S::kApn, "apn"}, {S::kSmtpServer, "smtp"}, {S::kGprsUser, ""}}},
      {"a text is cut to its field",
       0,
       longText + "$s\r",
       {{S::kApn, std::string(59, 'L')}, {S::kSmtpServer, "s"}}},
      {"a text without an end is read within its slot",
       0,
       std::string(200, 'x'),
       {{S::kApn, std::string(59, 'x')}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes b(456, 0);
    b[0] = c.form;
    // '#' ends the first address, so junk is dropped.
    PutText(b, 1, "a@b.c#junk");
    PutText(b, 41, std::string(40, 'e'));  // no '#': all 40 kept
    Put(b, 81, {3, 4, 5, 6});
    // The list starts at 85. A text longer than its 60-byte field keeps 59 characters.
    PutText(b, 85, c.list);
    Put(b, 260, {7, 8, 9});
    // In this layout the common part starts at 264, 299 and 424.
    PlaceCommon(b, 264, 299, 424);
    Blocks(b);
    EXPECT_EQ(session_.ReadCommsSettings456(&comms_, path_.c_str()), 0);
    ExpectCommon();
    for (const auto& [at, t] : c.texts) EXPECT_EQ(Text(at, 60), t) << at;
    EXPECT_EQ(Text(S::kEmail1, 40), "a@b.c");
    EXPECT_EQ(Image(S::kEmail2, 40), Bytes(40, 'e'));
    EXPECT_EQ(Image(912, 4), Bytes({3, 4, 5, 6}));
    EXPECT_EQ(Image(829, 3), Bytes({7, 8, 9}));
    EXPECT_EQ(Image(1602, 4), Bytes({1, 1, 0, 0}));
  }
}

TEST_F(SettingsReaders, Block768_ServersAndDestinations) {
  Bytes b(768, 0);
  b[0] = 2;
  // Slots of 120 characters, each cut to its 60-byte field.
  PutText(b, 85, std::string(70, 'A') + "$smtp$u$p$eu$" + std::string(44, 'P') + "\r");
  // Bytes 213, 214 and 456 fill image bytes 1602..1604.
  Put(b, 213, {2, 3});
  // The serial text ends at the CR, and the image byte after it is 0.
  PutText(b, 240, "SN-0042\rtail");
  Put(b, 260, {7, 8, 9});
  PlaceCommon(b, 264, 299, 424);
  b[456] = 6;
  // On the quoted server 1 line, address:port is split. Port 2121 is stored little-endian as 0x49
  // 0x08, and the fourth item '0' sets passive 0.
  PutText(b, 512, "\"ftp.example.com:2121\",\"user\",\"pw\",\"0\"\r");
  PutText(b, 576, "/data/in\rx");
  // The unquoted server 2 line has no port or passive item, so port reads 0 and passive 1.
  PutText(b, 608, "host,u,p");
  // 40 characters into the 32-byte folder field keep 31.
  PutText(b, 672, std::string(40, 'F'));
  Blocks(b);
  EXPECT_EQ(session_.ReadCommsSettings768(&comms_, path_.c_str()), 0);
  ExpectCommon();
  EXPECT_EQ(Text(S::kApn, 60), std::string(59, 'A'));
  EXPECT_EQ(Text(S::kSmtpServer, 60), "smtp");
  EXPECT_EQ(Text(S::kEmailPassword, 60), std::string(44, 'P'));
  EXPECT_EQ(Image(1602, 3), Bytes({2, 3, 6}));
  EXPECT_EQ(Text(S::kSerialText, 20), "SN-0042");
  EXPECT_EQ(Image(S::kSerialTextEnd, 1), Bytes({0}));
  EXPECT_EQ(Text(S::kServer1Address, 64), "ftp.example.com");
  EXPECT_EQ(Image(S::kServer1Port, 2), Bytes({0x49, 0x08}));  // 2121
  EXPECT_EQ(Text(S::kServer1User, 32), "user");
  EXPECT_EQ(Text(S::kServer1Password, 32), "pw");
  EXPECT_EQ(image().bytes[S::kServer1Passive], 0);
  EXPECT_EQ(Text(S::kServer1Folder, 32), "/data/in");
  EXPECT_EQ(Text(S::kServer2Address, 64), "host");
  EXPECT_EQ(Image(S::kServer2Port, 2), Bytes({0, 0}));
  EXPECT_EQ(Text(S::kServer2Password, 32), "p");
  EXPECT_EQ(image().bytes[S::kServer2Passive], 1);  // no passive field
  EXPECT_EQ(Text(S::kServer2Folder, 32), std::string(31, 'F'));
}

class ExtendedSettings : public SettingsReaders {
 protected:
  // The area starts zeroed, so any field not placed reads as zero.
  ExtendedSettings() { std::memset(area_, 0, sizeof area_); }
  void PutArea(std::size_t at, const Bytes& v) { std::memcpy(area_ + at, v.data(), v.size()); }
  void PutAreaText(std::size_t at, const std::string& s) { std::memcpy(area_ + at, s.data(), s.size()); }
  std::uint8_t area_[kBlockAreaSize];
};

TEST_F(ExtendedSettings, FromTheRecordOfTypes14And15) {
  // A window start is minutes since midnight, little-endian: 0x0582 = 1410 = 23:30.
  PutArea(2652, {0x82, 0x05, 90, 0});       // 23:30 (1410 minutes) for 90
  PutArea(2656, {0x68, 0x01, 0, 0});        // 06:00, no duration
  // Starting at 00:00 for 1440 minutes wraps round to end at 00:00.
  PutArea(2660, {0x00, 0x00, 0xA0, 0x05});  // 00:00 for 1440: ends at 00:00
  // 40 A into the APN keep 31. The passwords likewise keep one fewer than placed, 16 p giving 15
  // and 30 w giving 29.
  PutAreaText(2332, std::string(40, 'A'));
  PutAreaText(2364, "gprsuser");
  PutAreaText(2380, std::string(16, 'p'));
  PutAreaText(2460, "server.one");
  PutArea(2492, {21, 0});
  PutAreaText(2494, "one");
  PutAreaText(2526, std::string(30, 'w'));
  PutAreaText(2556, "server.two");
  PutArea(2588, {0x50, 0});
  PutAreaText(2590, "two");
  // Bit 0 of byte 2669 is set, which selects the frequency form with minutes at 2700. High nibble
  // 2 of byte 2668 gives destinations 0.
  PutArea(2668, {0x21, 0x01, 0, 0, 0x00});  // daily calls to the first destination only
  PutArea(2700, {60});
  // 31 digits go in and 28 are kept at image 59.
  PutAreaText(2702, "0123456789012345678901234567890");
  PutAreaText(2396, "SERIAL 1\rX");
  EXPECT_EQ(session_.SetCommsSettingsFromExtended(area_), 0);

  // Window 0 copies window 1; times of day as minute and hour.
  EXPECT_EQ(Image(247, 24),
            Bytes({1, 0, 30, 23, 0, 1, 1, 0, 30, 23, 0, 1, 0, 0, 0, 6, 0, 6, 1, 0, 0, 0, 0, 0}));
  // The extended windows fill image windows 1 to 3, and window 5 still holds {0,0,0,0,0,1}.
  EXPECT_EQ(Image(247 + 6 * 5, 6), Bytes({0, 0, 0, 0, 0, 1}));
  EXPECT_EQ(Text(S::kApn, 60), std::string(31, 'A'));
  EXPECT_EQ(Text(S::kGprsUser, 60), "gprsuser");
  EXPECT_EQ(Text(S::kGprsPassword, 60), std::string(15, 'p'));
  EXPECT_EQ(Text(S::kServer1Address, 64), "server.one");
  EXPECT_EQ(Image(S::kServer1Port, 2), Bytes({21, 0}));
  EXPECT_EQ(Text(S::kServer1User, 32), "one");
  EXPECT_EQ(Text(S::kServer1Password, 32), std::string(29, 'w'));
  EXPECT_EQ(Text(S::kServer2Address, 64), "server.two");
  EXPECT_EQ(Image(S::kServer2Port, 2), Bytes({0x50, 0}));
  EXPECT_EQ(Image(1600, 5), Bytes({1, 1, 0, 0, 8}));  // passive; destinations 0 (high nibble 2); offered 8
  EXPECT_EQ(Image(175, 6), Bytes({0, 1, 0, 0, 2, 4}));
  // 60 minutes gives code 247 at 912, as in the frequency table of the next test.
  EXPECT_EQ(Image(912, 2), Bytes({247, 255}));
  EXPECT_EQ(Text(59, 29), "0123456789012345678901234567");
  EXPECT_EQ(Text(S::kSerialText, 20), "SERIAL 1");
  EXPECT_EQ(image().bytes[S::kSerialTextEnd], 0);
}

TEST_F(ExtendedSettings, ScheduleItemsAndFrequencies) {
  // Bit 0 of 2669 clear: eight schedule items {code, flags, minute, hour}.
  PutArea(2668, {0x31, 0x02, 15, 6, 0x02, 0x02, 30, 7, 0x03, 0x02, 45, 8, 0x01, 0x00, 5, 9});
  EXPECT_EQ(session_.SetCommsSettingsFromExtended(area_), 0);
  EXPECT_EQ(Image(175, 15), Bytes({15, 6, 0, 30, 7, 1, 45, 8, 4, 5, 9, 4, 0, 0, 4}));
  // With schedule items the frequency bytes stay 255.
  EXPECT_EQ(Image(912, 2), Bytes({255, 255}));
  EXPECT_EQ(Image(1602, 2), Bytes({5, 5}));  // high nibble 3: destinations 5

  // The minutes are one byte, so the table's 360 never comes.
  const std::pair<std::uint8_t, std::uint8_t> codes[] = {
      {5, 254}, {15, 253}, {30, 251}, {60, 247}, {120, 239}, {240, 223}, {104, 127}, {0, 127}, {7, 127}};
  for (const auto& [minutes, code] : codes) {
    // Setting bit 0 of 2669 switches each pass to the frequency form; the schedule bytes left from
    // above are not read.
    PutArea(2668, {0x01, 0x01});
    PutArea(2700, {minutes});
    session_.SetCommsSettingsFromExtended(area_);
    EXPECT_EQ(image().bytes[912], code) << static_cast<int>(minutes);
    EXPECT_EQ(image().bytes[913], 255);
  }
}

}  // namespace
