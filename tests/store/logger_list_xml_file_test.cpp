/*
 * Checks that CLoggerListXmlFile turns one location record into a CRLF-terminated XML document,
 * compared line for line, and that xmllint accepts the result. A written file appears only after
 * Open, WriteLogger and Finish run in that order; an object dropped before Finish leaves the
 * earlier file as it was. The static helpers are tested on their own: Escape, TrimNumberLine,
 * Latin1ToUtf8 and LocationXmlPath. The clock and time zone are pinned so the date line is fixed.
 */
#include "store/logger_list_xml_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/bytes.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/xml.h"
#include "store/location_record.h"
#include "support/temp_folder.h"

namespace {

namespace lr = location_record;

// xmllint's own verdict on a written file.
bool XmlLintAccepts(const std::string& path) {
  // The path goes inside single quotes so the shell takes characters such as the ampersand in
  // "a&b.xml" literally. Discarding stderr leaves only the exit status, and system returns 0 only
  // when xmllint exits with 0.
  const std::string command = "xmllint --noout '" + path + "' 2>/dev/null";
  return std::system(command.c_str()) == 0;
}

std::string Read(const std::string& path) {
  std::string s;
  // EXPECT rather than ASSERT: a failed read records the failure and returns an empty string, so
  // the caller's comparison fails as well instead of the test stopping here.
  EXPECT_TRUE(platform::files::ReadWholeFile(path, s));
  return s;
}

// The name holds four of the five XML special characters, so one record exercises escaping. The
// four channels cover kinds 0, 2 and 1, which decide which numbers the channel writes.
struct Site {
  LocationRecord record;
  Site() {
    LocationView v(record);
    v.SetKey("0001002");
    v.SetName("North & <Main> \"St\"");
    v.SetDataNumber("0123");
    auto type = v.ChannelType(0);
    std::memcpy(type.data(), "Flow", 4);
    auto channel = v.Channel(0);
    // Kind 0 shows up in the expected output as both offset 0.10 (from 0.1f at byte 16) and
    // flowPulseFactor 1.0 (from 1.0f at byte 12); kind 2 gives only flowPulseFactor 2.50; kind 1
    // gives neither.
    channel[10] = 0;  // kind 0: offset and pulse factor
    bytes::PutF32(channel.data() + 12, 1.0f);
    bytes::PutF32(channel.data() + 16, 0.1f);
    v.Channel(1)[10] = 2;  // kind 2: pulse factor only
    bytes::PutF32(v.Channel(1).data() + 12, 2.5f);
    v.Channel(2)[10] = 1;
    v.Channel(3)[10] = 1;
    // These five bytes come out as channel 1's channelName; channels 2 to 4 have none.
    std::memcpy(record.bytes.data() + lr::kChannelTexts, "Inlet", 5);
  }
};

class XmlFile : public ::testing::Test {
 protected:
  // ManualClock and a fixed zone of offset 0 make dateUpdated deterministic: 3723 seconds is 1 h 2
  // min 3 s past the base, giving 01:02:03.
  XmlFile() : clock_(std::make_unique<platform::clock::ManualClock>(0)), zone_(platform::clock::TimeZone::Fixed(0)) {
    platform::clock::Manual()->SetUtc(1262304000 + 3723);  // 2010-01-01 01:02:03
  }
  TempFolder dir_;
  platform::clock::ScopedClock clock_;
  platform::clock::ScopedZone zone_;
};

TEST_F(XmlFile, WriteLogger_LineForLineWithCrLfAndTrimmedNumbers) {
  Site site;
  const std::string path = dir_ / "fennicdb0001002.xml";
  CLoggerListXmlFile xml;
  // The two numbers come out as "<dbformat>4:3</dbformat>".
  ASSERT_TRUE(xml.Open(path, 4, 3));
  xml.WriteLogger(site.record);
  EXPECT_EQ(xml.count(), 2);
  ASSERT_TRUE(xml.Finish());
  // Numbers are trimmed to one trailing zero (1.0, 2.50, 0.10). Unset latitude, longitude and type
  // are written as empty elements. mobileNumber shows the data number 0123 here because no mobile
  // number was set.
  const std::string expected =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\r\n"
      "<fennic>\r\n"
      "<dbformat>4:3</dbformat><loggers>\r\n"
      "<logger>\r\n"
      "<id>1</id>\r\n"
      "<dateUpdated>2010-01-01 01:02:03.0</dateUpdated>\r\n"
      "<mobileNumber>0123</mobileNumber>\r\n"
      "<gsmDataNumber>0123</gsmDataNumber>\r\n"
      "<type></type>\r\n"
      "<siteId>0001002</siteId>\r\n"
      "<siteName>North &amp; &lt;Main&gt; &quot;St&quot;</siteName>\r\n"
      "<quiet>false</quiet>\r\n"
      "<latitude></latitude>\r\n"
      "<longitude></longitude>\r\n"
      "<channel1Type>Flow</channel1Type>\r\n"
      "<flowPulseFactor1>1.0</flowPulseFactor1>\r\n"
      "<channel2Type></channel2Type>\r\n"
      "<flowPulseFactor2>2.50</flowPulseFactor2>\r\n"
      "<channel3Type></channel3Type>\r\n"
      "<channel4Type></channel4Type>\r\n"
      "<channels>\r\n"
      "<channel number=\"1\">\r\n"
      "<channelName>Inlet</channelName>\r\n"
      "<offset>0.10</offset>\r\n"
      "<flowPulseFactor>1.0</flowPulseFactor>\r\n"
      "<name>Flow</name>\r\n"
      "</channel>\r\n"
      "<channel number=\"2\">\r\n"
      "<flowPulseFactor>2.50</flowPulseFactor>\r\n"
      "<name></name>\r\n"
      "</channel>\r\n"
      "<channel number=\"3\">\r\n"
      "<name></name>\r\n"
      "</channel>\r\n"
      "<channel number=\"4\">\r\n"
      "<name></name>\r\n"
      "</channel>\r\n"
      "</channels>\r\n"
      "</logger>\r\n"
      "</loggers>\r\n"
      "</fennic>\r\n";
  EXPECT_EQ(Read(path), expected);
  EXPECT_TRUE(XmlLintAccepts(path));
}

TEST_F(XmlFile, PositionAndCodePageTexts_AreWrittenSoXmlLintReadsThem) {
  Site site;
  LocationView v(site.record);
  // The 0xE9 Latin-1 byte must become C3 A9. The controls 0x01 and 0x1F are dropped. Apostrophes
  // become &apos;, and the text "&amp;" is escaped again to "&amp;amp;".
  v.SetName(std::string("Caf\xE9 \x01\x1F<'quote'>&amp;"));
  v.SetMobileNumber("+44 7700");
  // The literal is split so that \x02 does not take the 9 as a further hex digit; the control byte
  // is dropped from the output, leaving SN9.
  std::memcpy(site.record.bytes.data() + lr::kSerialNumber, "SN\x02" "9", 4);
  // Positions are stored in seconds as doubles and written in degrees with six decimals,
  // untrimmed: 3600 × 51.5 gives 51.500000 and −3600 × 0.25 gives −0.250000.
  bytes::PutF64(site.record.bytes.data() + lr::kLatitude, 3600.0 * 51.5);
  bytes::PutF64(site.record.bytes.data() + lr::kLongitude, -3600.0 * 0.25);
  const std::string path = dir_ / "a&b.xml";
  CLoggerListXmlFile xml;
  ASSERT_TRUE(xml.Open(path, 4, 3));
  xml.WriteLogger(site.record);
  ASSERT_TRUE(xml.Finish());
  const std::string s = Read(path);
  EXPECT_NE(s.find("<siteName>Caf\xC3\xA9 &lt;&apos;quote&apos;&gt;&amp;amp;</siteName>"), std::string::npos)
      << s;
  EXPECT_NE(s.find("<mobileNumber>+44 7700</mobileNumber>"), std::string::npos);
  EXPECT_NE(s.find("<serialNumber>SN9</serialNumber>"), std::string::npos);
  EXPECT_NE(s.find("<latitude>51.500000</latitude>"), std::string::npos);
  EXPECT_NE(s.find("<longitude>-0.250000</longitude>"), std::string::npos);
  EXPECT_TRUE(XmlLintAccepts(path));
}

// The object is destroyed without Finish. The old content survives, and the folder still holds
// exactly one file, so nothing partial is left behind. Open fails when the target folder does not
// exist.
TEST_F(XmlFile, UnfinishedFile_LeavesNothingAndKeepsTheOldOne) {
  const std::string path = dir_ / "x.xml";
  ASSERT_TRUE(platform::files::WriteFileAtomic(path, std::string("old")));
  {
    CLoggerListXmlFile xml;
    ASSERT_TRUE(xml.Open(path, 4, 3));
    xml.WriteLogger(Site().record);
  }
  EXPECT_EQ(Read(path), "old");
  EXPECT_EQ(platform::files::ListFolder(dir_.path()).size(), 1u);
  CLoggerListXmlFile missing;
  EXPECT_FALSE(missing.Open(dir_ / "no/such/x.xml", 4, 3));
}

// The ampersand must go first; otherwise the & of an inserted &lt; would itself be escaped to
// &amp;lt;.
TEST(XmlText, Escape_ReplacesTheFiveCharactersAmpersandFirst) {
  EXPECT_EQ(CLoggerListXmlFile::Escape("a&b\"c'd<e>f&amp;"), "a&amp;b&quot;c&apos;d&lt;e&gt;f&amp;amp;");
}

// Trailing zeros are cut down to one after the last significant digit: 2.125000 keeps one zero
// (2.1250), and 1.000000 keeps one (1.0).
TEST(XmlText, TrimNumberLine_CutsTrailingZeroesToOne) {
  EXPECT_EQ(TrimNumberLine("<a>1.000000</a>"), "<a>1.0</a>");
  EXPECT_EQ(TrimNumberLine("<a>0.100000</a>"), "<a>0.10</a>");
  EXPECT_EQ(TrimNumberLine("<a>100.000000</a>"), "<a>100.0</a>");
  EXPECT_EQ(TrimNumberLine("<a>2.125000</a>"), "<a>2.1250</a>");
}

TEST(XmlText, Latin1ToUtf8_MapsHighBytesAndDropsControls) {
  // The literal is split so "b" is not read as a hex digit of \xFF. 0xE9 and 0xFF become two-byte
  // UTF-8 sequences, and DEL, tab, CR and LF are all dropped.
  EXPECT_EQ(platform::xml::Latin1ToUtf8("a\xE9\xFF\x7F\t\r\nb"), "a\xC3\xA9\xC3\xBF" "b");
}

TEST(XmlText, LocationXmlPath_RefusesAKeyThatIsNoFileName) {
  std::string path;
  // The path is folder + "/WebDocs/fennicdb" + key + ".xml"; a key with path separators or an
  // empty key yields false.
  EXPECT_TRUE(LocationXmlPath("/data", "0001002", path));
  EXPECT_EQ(path, "/data/WebDocs/fennicdb0001002.xml");
  EXPECT_FALSE(LocationXmlPath("/data", "../../x", path));
  EXPECT_FALSE(LocationXmlPath("/data", "", path));
}

}  // namespace
