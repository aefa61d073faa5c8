/*
 * Checks the gprs helpers that decode and encode CommsSettingsImage fields: which destination
 * kinds a mask offers, the call-frequency codes, the fallback kind, call-record flags, the call
 * mode, and copying a server slot into and out of the image. The second part reads FTP site list
 * files built with the site_list_bytes helpers through CFtpSiteList. Those tests show how port 0,
 * full-width fields, short records, long records and junk files are handled.
 */
#include "params/gprs_settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/container_bytes.h"
#include "site_list_bytes.h"
#include "platform/text.h"
#include "support/temp_folder.h"

namespace {

using container_bytes::Bytes;
using site_list_bytes::SiteEntry;
using site_list_bytes::SiteRecord;
using site_list_bytes::WriteSiteFile;
using Image = CommsSettingsImage;

// A mask byte and the kinds it should offer, in ascending order.
struct KindCase {
  const char* name;
  std::uint8_t mask;
  std::vector<int> offered;
};

class OfferedKinds : public ::testing::TestWithParam<KindCase> {};

// Kinds 0 to 7 are each tested against the mask; kind 0 (SMS) is offered in every case.
TEST_P(OfferedKinds, MaskBitsOfferTheirKindsAndSmsAlways) {
  std::vector<int> got;
  for (int kind = 0; kind <= 7; ++kind)
    if (gprs::IsKindOffered(GetParam().mask, kind)) got.push_back(kind);
  EXPECT_EQ(got, GetParam().offered);
}

// From these cases, bit 0 offers kind 1, bit 1 offers kinds 2 and 3, and bit 3 offers kind 5.
// Kinds above 5 are never offered, and bits 4 to 7 add nothing.
INSTANTIATE_TEST_SUITE_P(Masks, OfferedKinds,
                         ::testing::Values(KindCase{"All", 255, {0, 1, 2, 3, 4, 5}},
                                           KindCase{"EmailAndUdp", 9, {0, 1, 5}},
                                           KindCase{"FtpOnly", 2, {0, 2, 3}},
                                           KindCase{"HighBitsOnly", 0xF0, {0}}),
                         [](const auto& p) { return std::string(p.param.name); });

// Codes go from the most calls to the fewest: 254 gives 288 calls a day and 127 gives 2; 247 (bit
// 3 cleared) gives 24.
TEST(GprsFields, FrequencyTableHoldsTheEightCodesInListOrder) {
  const std::uint8_t codes[] = {254, 253, 251, 247, 239, 223, 191, 127};
  const int calls[] = {288, 96, 48, 24, 12, 6, 4, 2};
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(gprs::kFrequencies[i].code, codes[i]);
    EXPECT_EQ(gprs::CallsPerDay(codes[i]), calls[i]);
    // Each code is 255 with exactly one bit cleared.
    EXPECT_EQ(__builtin_popcount(static_cast<unsigned>(~codes[i]) & 0xFFu), 1);
  }
  // A code not in the table has index -1 and counts as 2 calls a day, the same as 255.
  EXPECT_EQ(gprs::FrequencyIndex(100), -1);
  EXPECT_EQ(gprs::CallsPerDay(100), 2);
  EXPECT_EQ(gprs::CallsPerDay(255), 2);
}

// Kinds 6 and 200 fall back to e-mail, while 5 stays UDP. A call record's flag byte 0 or 1 means
// enabled; 2 and 4 mean disabled.
TEST(GprsFields, KindsOutsideTheTableCountAsEmailAndCallBytesOtherThanZeroOrOneAreDisabled) {
  EXPECT_EQ(gprs::EffectiveKind(6), gprs::kKindEmail);
  EXPECT_EQ(gprs::EffectiveKind(200), gprs::kKindEmail);
  EXPECT_EQ(gprs::EffectiveKind(5), gprs::kKindUdp);
  EXPECT_TRUE(gprs::IsCallEnabled(0));
  EXPECT_TRUE(gprs::IsCallEnabled(1));
  EXPECT_FALSE(gprs::IsCallEnabled(2));
  EXPECT_FALSE(gprs::IsCallEnabled(4));
}

// The image starts zeroed, so the alarm flag is off. Frequency 1 at 255 means call times; a code
// in frequency 1 alone means single; codes in both mean dual; setting the alarm flag turns dual
// into alarm.
TEST(GprsFields, CallModeFollowsTheFrequencyFieldsAndTheAlarmMark) {
  Image image{};
  image.bytes[Image::kFrequency1] = 255;
  EXPECT_EQ(gprs::GetCallMode(image), gprs::CallMode::kCallTimes);
  image.bytes[Image::kFrequency1] = 247;
  image.bytes[Image::kFrequency2] = 255;
  EXPECT_EQ(gprs::GetCallMode(image), gprs::CallMode::kSingleFrequency);
  image.bytes[Image::kFrequency2] = 127;
  EXPECT_EQ(gprs::GetCallMode(image), gprs::CallMode::kDualFrequency);
  image.bytes[Image::kDualAlarmInUse] = 1;
  EXPECT_EQ(gprs::GetCallMode(image), gprs::CallMode::kDualAlarmFrequency);
}

// Filling the image with 0xEE shows which bytes the copy into slot 2 writes and which it leaves
// alone.
TEST(GprsFields, RecordToSlotCutsTextsToTheImageFieldsAndSlotToRecordReadsThemBack) {
  Image image{};
  std::memset(image.bytes, 0xEE, sizeof image.bytes);
  GPRSDestination d;
  text::CopyText(d.address, std::string(200, 'a'));
  text::CopyText(d.remoteFolder, std::string(50, 'f'));
  text::CopyText(d.userName, "user");
  text::CopyText(d.password, std::string(50, 'p'));
  // Passive becomes 0 here, because only 1 counts as passive.
  d.passive = 7;  // only 1 counts as passive
  d.port = 65535;
  gprs::DestinationToSlot(d, image, 2);
  EXPECT_EQ(image.bytes[Image::kServer2Passive], 0);
  // A 200-character address is cut to 63 characters plus a terminator in the 64-byte field, and
  // the folder is cut to 31 in its 32-byte field.
  EXPECT_EQ(std::string(text::FieldText(image.bytes + Image::kServer2Address, 64)), std::string(63, 'a'));
  EXPECT_EQ(image.bytes[Image::kServer2Address + 63], 0);
  EXPECT_EQ(image.bytes[Image::kServer2Folder + 31], 0);
  EXPECT_EQ(image.bytes[Image::kServer2User + 4], 0);
  // The short user name is padded with zeros to the end of its field, so no 0xEE bytes remain.
  EXPECT_EQ(image.bytes[Image::kServer2User + 31], 0);  // padded, no stale bytes
  // Port 65535 is stored little-endian as FF FF.
  EXPECT_EQ(image.bytes[Image::kServer2Port], 0xFF);
  EXPECT_EQ(image.bytes[Image::kServer2Port + 1], 0xFF);
  EXPECT_EQ(image.bytes[Image::kServer1Address], 0xEE);  // slot 1 untouched

  // Sets the passive byte to 1 so reading the slot back can show a passive value.
  image.bytes[Image::kServer2Passive] = 1;
  const GPRSDestination back = gprs::SlotToDestination(image, 2);
  EXPECT_EQ(std::string(back.address), std::string(63, 'a'));
  EXPECT_EQ(std::string(back.remoteFolder), std::string(31, 'f'));
  EXPECT_EQ(std::string(back.password), std::string(31, 'p'));
  EXPECT_EQ(back.passive, 1);
  EXPECT_EQ(back.port, 65535);
}

// --- the FTP site list -----------------------------------------------------------------

void ExpectEmpty(const FtpSiteEntry& e) {
  // An entry counts as empty when all five texts are empty, passive is 0 and port is 21.
  EXPECT_STREQ(e.address, "");
  EXPECT_STREQ(e.remoteFolder, "");
  EXPECT_STREQ(e.userName, "");
  EXPECT_STREQ(e.password, "");
  EXPECT_STREQ(e.siteName, "");
  EXPECT_EQ(e.passive, 0);
  EXPECT_EQ(e.port, 21);
}

// A missing file gives empty entries. So does a file written with other record arguments, whose
// entry is not read.
TEST(FtpSiteList, MissingFileOrRecordGivesEmptyEntriesOnPort21) {
  CurrentTempFolder dir;
  {
    CFtpSiteList list(dir / "tnftplist.000");
    for (int i = 0; i < CFtpSiteList::kEntries; ++i) ExpectEmpty(list.Entry(i));
  }
  WriteSiteFile(dir / "tnftplist.000", SiteRecord({SiteEntry("host", "f", "u", "p", 1, 2121, "n")}), 84, 3);
  CFtpSiteList list(dir / "tnftplist.000");
  for (int i = 0; i < CFtpSiteList::kEntries; ++i) ExpectEmpty(list.Entry(i));
}

// A stored port of 0 reads as 21. Texts that fill their whole field lose their last character: the
// 201-byte address gives 200, the folder 50 and the site name 199. Entries that are not written
// stay empty.
TEST(FtpSiteList, EntriesReadWithPortZeroAsTwentyOneAndFullFieldsCutByOne) {
  CurrentTempFolder dir;
  const std::string fullAddress(201, 'A');
  WriteSiteFile(dir / "tnftplist.000",
                SiteRecord({SiteEntry("ftp.example.org", "in", "logger", "secret", 1, 0, "Works"),
                            SiteEntry(fullAddress, std::string(51, 'F'), "u", "p", 0, 990, std::string(200, 'N'))}));
  CFtpSiteList list(dir / "tnftplist.000");
  const FtpSiteEntry& a = list.Entry(0);
  EXPECT_STREQ(a.address, "ftp.example.org");
  EXPECT_STREQ(a.remoteFolder, "in");
  EXPECT_STREQ(a.userName, "logger");
  EXPECT_STREQ(a.password, "secret");
  EXPECT_STREQ(a.siteName, "Works");
  EXPECT_EQ(a.passive, 1);
  EXPECT_EQ(a.port, 21);
  const FtpSiteEntry& b = list.Entry(1);
  EXPECT_EQ(std::string(b.address), std::string(200, 'A'));
  EXPECT_EQ(std::string(b.remoteFolder), std::string(50, 'F'));
  EXPECT_EQ(std::string(b.siteName), std::string(199, 'N'));
  EXPECT_EQ(b.port, 990);
  ExpectEmpty(list.Entry(2));

  // An FtpSiteEntry converts to a GPRSDestination that keeps its address, port and passive flag.
  const GPRSDestination d = a;
  EXPECT_STREQ(d.address, "ftp.example.org");
  EXPECT_EQ(d.port, 21);
  EXPECT_EQ(d.passive, 1);
}

// A record only 100 bytes longer than one entry yields only that whole entry. A record one byte
// longer than kRecordSize is not read at all, and 5000 bytes of junk yield nothing.
TEST(FtpSiteList, ShortRecordGivesOnlyItsWholeEntriesAndJunkGivesNone) {
  CurrentTempFolder dir;
  const Bytes one = SiteEntry("one", "", "", "", 0, 2000, "");
  const Bytes two = SiteEntry("two", "", "", "", 0, 2001, "");
  WriteSiteFile(dir / "tnftplist.000", SiteRecord({one, two}, CFtpSiteList::kEntrySize + 100));
  {
    CFtpSiteList list(dir / "tnftplist.000");
    EXPECT_STREQ(list.Entry(0).address, "one");
    EXPECT_EQ(list.Entry(0).port, 2000);
    ExpectEmpty(list.Entry(1));
  }
  // A longer record is no site list.
  WriteSiteFile(dir / "tnftplist.000", SiteRecord({one}, CFtpSiteList::kRecordSize + 1));
  {
    CFtpSiteList list(dir / "tnftplist.000");
    ExpectEmpty(list.Entry(0));
  }
  container_bytes::PutFile(dir / "tnftplist.000", Bytes(5000, 0x5A));
  CFtpSiteList list(dir / "tnftplist.000");
  for (int i = 0; i < CFtpSiteList::kEntries; ++i) ExpectEmpty(list.Entry(i));
}

}  // namespace
