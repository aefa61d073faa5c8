/*
 * Checks UpdFileHeader::ReadFromFile and LoadUpdImage against update files built by the updtest
 * writer, which forms headers, word sums and scrambled records by hand. The fixture writes bytes
 * into a temporary folder and loads them into a buffer pre-filled with 0x11, so every 0xFF seen
 * afterwards was written by the loader, which blanks the buffer before storing data. Two
 * parameterised suites spoil the first header and vary the records of a data area; the plain tests
 * cover addresses, buffer bounds, key rotation, chained sections and the alternative area.
 */
#include "common/upd_file_header.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "common/upd_file_writer.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "support/temp_folder.h"

namespace {

using updtest::Data;
using updtest::End;
using updtest::Extended;
using updtest::Record;
using updtest::Section;

class UpdFileTest : public ::testing::Test {
 protected:
  std::string Write(const std::vector<std::uint8_t>& bytes, const std::string& name = "f.upd") {
    // folder_ / name gives the file's path inside the temporary folder.
    const std::string path = folder_ / name;
    EXPECT_TRUE(platform::files::WriteFileAtomic(path, bytes.data(), bytes.size()));
    return path;
  }
  // Lays the sections out one after another, each pointing to the next.
  std::string Write(const std::vector<Section>& sections) { return Write(updtest::FileBytes(sections)); }

  struct Loaded {
    std::uint16_t code;
    std::vector<std::uint8_t> buffer;
    std::uint32_t base, lowest, highest;
  };
  // size is both the buffer length and the size the loader is told; section picks a section along
  // the chain and alt asks for the alternative data area.
  Loaded Load(const std::string& path, std::uint32_t size, int section = 0, bool alt = false) {
    Loaded l{};
    // 0x11 is a marker: bytes the loader does not touch would keep it, so the tests can tell its
    // 0xFF fill apart.
    l.buffer.assign(size, 0x11);
    l.code = LoadUpdImage(path, l.buffer.data(), size, section, alt, &l.base, &l.lowest, &l.highest);
    return l;
  }
  TempFolder folder_;
};

TEST_F(UpdFileTest, DefaultHeader_HasMagicLengthAndTodaysUtcDate) {
  // 2025-12-14 00:00 UTC.
  platform::clock::ScopedClock scoped(std::make_unique<platform::clock::ManualClock>(1765670400));
  UpdFileHeader h;
  const auto* b = reinterpret_cast<const std::uint8_t*>(&h);
  // The magic is fifteen characters followed by 0x1A, sixteen bytes in all.
  EXPECT_EQ(std::memcmp(b, "QOZ Update File\x1A", 16), 0);
  EXPECT_EQ(h.headerLength, 56u);
  EXPECT_EQ(h.formatVersion, 0);
  // Day, month and two-digit year sit at 0x19, 0x1A and 0x1B.
  EXPECT_EQ(b[0x19], 14);
  EXPECT_EQ(b[0x1A], 12);
  EXPECT_EQ(b[0x1B], 25);
  // Everything from the identification words at 0x1C to the end of the 56-byte header starts out
  // zero.
  for (std::size_t i = 0x1C; i < 56; ++i) EXPECT_EQ(b[i], 0) << i;
}

TEST_F(UpdFileTest, ReadFromFile_TakesHeaderFields) {
  Section s;
  s.major = 4;
  s.minor = 7;
  s.device = 15;
  s.variant = 2;
  s.records = {Data(0, {1, 2, 3})};
  UpdFileHeader h;
  // ReadFromFile gives 1 when the header passes its checks, 0 otherwise.
  ASSERT_EQ(h.ReadFromFile(Write({s})), 1);
  const auto* b = reinterpret_cast<const std::uint8_t*>(&h);
  // Minor and major sit at 0x22 and 0x23, device and variant at 0x2E and 0x2F, as the writer
  // places them.
  EXPECT_EQ(b[34], 7);
  EXPECT_EQ(b[35], 4);
  EXPECT_EQ(b[46], 15);
  EXPECT_EQ(b[47], 2);
  EXPECT_EQ(h.idWord1, 0x1234);
}

// readResult is what ReadFromFile returns, loadResult the loader's code for the same spoiled file.
struct HeaderCase {
  const char* name;
  std::function<void(std::vector<std::uint8_t>&)> spoil;
  int readResult;
  std::uint16_t loadResult;
};

// Each spoiled first header: what the header reader and the loader say.
std::vector<HeaderCase> HeaderCases() {
  // A wrong magic is reported ahead of the sum, even with its sum left broken. Cutting the file
  // inside the header or the length field gives a bad sum; cutting inside the magic or emptying
  // the file gives no magic.
  return {
      {"Valid", [](std::vector<std::uint8_t>&) {}, 1, kUpdLoadedMain},
      {"SixteenthMagicByteNot1A", [](std::vector<std::uint8_t>& b) {
         // FixSum keeps the word sum right, so the sixteenth magic byte is the only fault: the
         // header reader refuses it while the loader still loads.
         b[15] = 0x1B;
         updtest::FixSum(b);
       }, 0, kUpdLoadedMain},
      {"WrongMagic", [](std::vector<std::uint8_t>& b) { b[3] = 'X'; }, 0, kUpdNoMagic},
      {"WordSumNotZero", [](std::vector<std::uint8_t>& b) { b[0x21] ^= 0x40; }, 0, kUpdBadHeaderSum},
      {"VersionOneAccepted", [](std::vector<std::uint8_t>& b) {
         // Version 1 passes both; version 2 passes the header reader but not the loader.
         b[0x14] = 1;
         updtest::FixSum(b);
       }, 1, kUpdLoadedMain},
      {"VersionTwoRefusedByLoaderOnly", [](std::vector<std::uint8_t>& b) {
         b[0x14] = 2;
         updtest::FixSum(b);
       }, 1, kUpdBadVersion},
      {"CutInsideHeader", [](std::vector<std::uint8_t>& b) { b.resize(40); }, 0, kUpdBadHeaderSum},
      {"CutInsideLengthField", [](std::vector<std::uint8_t>& b) { b.resize(17); }, 0, kUpdBadHeaderSum},
      {"CutInsideMagic", [](std::vector<std::uint8_t>& b) { b.resize(10); }, 0, kUpdNoMagic},
      {"Empty", [](std::vector<std::uint8_t>& b) { b.clear(); }, 0, kUpdNoMagic},
  };
}

class UpdHeaderCases : public UpdFileTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(UpdHeaderCases, ReaderAndLoaderRefuseAsTheyShould) {
  Section s;
  s.records = {Data(0, {9, 8, 7})};
  std::vector<std::uint8_t> bytes = updtest::FileBytes({s});
  // The spoil runs on the finished bytes, after the writer has fixed the sum.
  GetParam().spoil(bytes);
  const std::string path = Write(bytes);
  UpdFileHeader h;
  EXPECT_EQ(h.ReadFromFile(path), GetParam().readResult);
  // A 16-byte buffer holds the three payload bytes at address 0.
  EXPECT_EQ(Load(path, 16).code, GetParam().loadResult);
}

// Test names come from each case's name, so those must be valid identifiers.
INSTANTIATE_TEST_SUITE_P(Headers, UpdHeaderCases, ::testing::ValuesIn(HeaderCases()),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(UpdFileTest, LongHeaders_SummedWhole_RefusedAbove112And256) {
  // The writer sums the whole stated header length. The header reader accepts up to 112 bytes; the
  // loader accepts up to 256 and reports longer headers as a bad sum.
  struct Case {
    std::uint16_t length;
    int read;
    std::uint16_t load;
  } cases[] = {{112, 1, kUpdLoadedMain}, {114, 0, kUpdLoadedMain}, {256, 0, kUpdLoadedMain},
               {258, 0, kUpdBadHeaderSum}};
  for (const Case& c : cases) {
    Section s;
    s.headerLength = c.length;
    s.records = {Data(0, {5})};
    const std::string path = Write({s});
    UpdFileHeader h;
    EXPECT_EQ(h.ReadFromFile(path), c.read) << c.length;
    const Loaded l = Load(path, 1);
    EXPECT_EQ(l.code, c.load) << c.length;
    // Only a loaded file has its byte at address 0 checked.
    if (c.load == kUpdLoadedMain) {
      EXPECT_EQ(l.buffer[0], 5) << c.length;
    }
  }
}

TEST_F(UpdFileTest, Missing_GivesZeroAndCode2) {
  UpdFileHeader h;
  EXPECT_EQ(h.ReadFromFile(folder_ / "none.upd"), 0);
  // A file that cannot be opened has its own code, apart from the header faults.
  EXPECT_EQ(Load(folder_ / "none.upd", 4).code, kUpdCannotOpen);
}

TEST_F(UpdFileTest, Load_DataBeforeAnyExtendedAddress_StoredAtItsOwnAddress) {
  Section s;
  s.records = {Data(0x0004, {0xA0, 0xA1, 0xA2}), End()};
  const Loaded l = Load(Write({s}), 16);
  EXPECT_EQ(l.code, kUpdLoadedMain);
  EXPECT_EQ(l.base, 0u);
  // lowest and highest are the first and last addresses written: 4 and 4 + 3 - 1 = 6.
  EXPECT_EQ(l.lowest, 4u);
  EXPECT_EQ(l.highest, 6u);
  const std::vector<std::uint8_t> want{0xFF, 0xFF, 0xFF, 0xFF, 0xA0, 0xA1, 0xA2, 0xFF,
                                       0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(l.buffer, want);
}

TEST_F(UpdFileTest, Load_ExtendedAddressesAreRelativeToTheFirst) {
  Section s;
  // The first extended record sets the base to 0x0800 << 16 = 0x08000000; the second, 0x0801, puts
  // its data 0x10000 above that base, so address 2 lands at buffer index 0x10002.
  s.records = {Extended(0x0800), Data(0x0010, {1, 2}), Extended(0x0801), Data(0x0002, {3}), End()};
  // The buffer must reach past index 0x10002 to hold that byte.
  const Loaded l = Load(Write({s}), 0x10010);
  EXPECT_EQ(l.code, kUpdLoadedMain);
  EXPECT_EQ(l.base, 0x08000000u);
  EXPECT_EQ(l.buffer[0x10], 1);
  EXPECT_EQ(l.buffer[0x11], 2);
  EXPECT_EQ(l.buffer[0x10002], 3);
  EXPECT_EQ(l.lowest, 0x10u);
  EXPECT_EQ(l.highest, 0x10002u);
}

TEST_F(UpdFileTest, Load_BytesBeyondBufferAreDropped) {
  Section s;
  s.records = {Data(0x0002, {1, 2, 3, 4, 5, 6})};
  // The record covers addresses 2 to 7 but the buffer has 4 bytes, so only 1 and 2 fit, at indexes
  // 2 and 3.
  const Loaded l = Load(Write({s}), 4);
  EXPECT_EQ(l.code, kUpdLoadedMain);
  EXPECT_EQ(l.buffer, (std::vector<std::uint8_t>{0xFF, 0xFF, 1, 2}));
  EXPECT_EQ(l.highest, 7u);  // the span the record covered
}

TEST_F(UpdFileTest, Load_OddPayloadUsesKeyAfterLastWord) {
  // Payloads of odd and even length, with a key whose rotation matters.
  Section s;
  // Every record is scrambled from the section key, rotated right by one bit after each two bytes:
  // 0x8001 becomes 0xC000, then 0x6000. Address and check byte are part of the scrambled bytes, so
  // the first record has 5 and its last byte is masked with 0x00, the low byte of 0x6000, not with
  // the 0x01 of the unrotated key.
  s.key = 0x8001;
  s.records = {Data(0, {0x10, 0x20}), Data(2, {0x30, 0x40, 0x50}), Data(5, {0x60, 0x70, 0x80, 0x90})};
  const Loaded l = Load(Write({s}), 9);
  EXPECT_EQ(l.code, kUpdLoadedMain);
  EXPECT_EQ(l.buffer, (std::vector<std::uint8_t>{0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80, 0x90}));
}

TEST_F(UpdFileTest, Load_NoDataRecord_LeavesEmptySpan) {
  Section s;
  s.records = {Extended(0x0001), End()};
  const Loaded l = Load(Write({s}), 8);
  EXPECT_EQ(l.code, kUpdLoadedMain);
  // With no data the span keeps its starting values, lowest 0xFFFFFFFF and highest 0, while the
  // extended record still sets the base to 0x00010000.
  EXPECT_EQ(l.lowest, 0xFFFFFFFFu);
  EXPECT_EQ(l.highest, 0u);
  EXPECT_EQ(l.base, 0x00010000u);
  EXPECT_EQ(l.buffer, std::vector<std::uint8_t>(8, 0xFF));
}

TEST_F(UpdFileTest, Load_SectionsFollowRelativeOffsets) {
  Section a, b;
  a.records = {Data(0, {0xAA})};
  a.major = 1;
  b.records = {Data(0, {0xBB})};
  b.major = 2;
  b.idWord1 = 0x4321;
  // Bytes after the last section's data areas must not disturb loading it.
  b.trailer = {0, 0, 0};
  const std::string path = Write({a, b});
  // Section 1 is reached through section 0's next-section offset.
  Loaded l = Load(path, 1, 1);
  EXPECT_EQ(l.code, kUpdLoadedMain);
  EXPECT_EQ(l.buffer[0], 0xBB);
  std::uint16_t id1 = 0, id2 = 0, major = 0, minor = 0;
  // After section 1 has been loaded, GetUpdImageVersion reports that section's identification and
  // major version.
  EXPECT_EQ(GetUpdImageVersion(&id1, &id2, &major, &minor), 1);
  EXPECT_EQ(id1, 0x4321);
  EXPECT_EQ(major, 2);
  EXPECT_EQ(Load(path, 1, 0).buffer[0], 0xAA);
  // A chain of two sections has no section 2.
  EXPECT_EQ(Load(path, 1, 2).code, kUpdNoSuchSection);
}

TEST_F(UpdFileTest, Load_NextSectionPastTheEnd_Gives3) {
  Section a, b;
  a.records = {Data(0, {1})};
  b.records = {Data(0, {2})};
  std::vector<std::uint8_t> bytes = updtest::FileBytes({a, b});
  // Point section 0 far beyond the file, with the word sum kept.
  bytes[0x15 + 3] = 0x70;
  updtest::FixSum(bytes);
  EXPECT_EQ(Load(Write(bytes), 1, 1).code, kUpdNoMagic);
}

TEST_F(UpdFileTest, Load_AlternativeArea) {
  Section s;
  s.records = {Data(0, {1})};
  s.altRecords = {Data(0, {2})};
  const std::string path = Write({s});
  // With alternative records present, alt selects that area and the code tells so.
  EXPECT_EQ(Load(path, 1, 0, true).code, kUpdLoadedAlternative);
  EXPECT_EQ(Load(path, 1, 0, true).buffer[0], 2);
  Section none;
  none.records = {Data(0, {1})};
  // Asking for the alternative area when the section has none falls back to the main area.
  const Loaded l = Load(Write({none}), 1, 0, true);
  EXPECT_EQ(l.code, kUpdLoadedMain);
  EXPECT_EQ(l.buffer[0], 1);
}

// lengthDelta is added to the data length stated in the header; buffer is the whole 4-byte result.
struct AreaCase {
  const char* name;
  std::vector<Record> records;
  int lengthDelta;
  std::uint16_t code;
  std::vector<std::uint8_t> buffer;  // first 4 bytes
};

std::vector<AreaCase> AreaCases() {
  // Data(1, {7}) written with a check byte that does not add up.
  Record bad = Data(1, {7});
  bad.badCheck = true;
  Record shortData;  // type 0 with only one payload byte: too short for an address
  shortData.type = 0;
  shortData.payload = {0x02};
  Record shortExt;  // type 4 with three payload bytes
  shortExt.type = 4;
  shortExt.payload = {0, 0, 0x01};
  Record other;
  other.type = 9;
  other.payload = {1, 2, 3};
  Record onlyCheck;  // length 3
  onlyCheck.type = 0;
  Record lengthTwo = Data(0, {5});
  // A length byte of 2 is less than the three bytes of type, length and check.
  lengthTwo.lengthOverride = 2;
  // A bad check, a check-only record or a length below three stops reading and leaves the stated
  // length unconsumed, hence a length mismatch; short data or extended records and unknown types
  // are skipped and reading goes on. With the stated length 2 short, the second record is still
  // stored before the mismatch is reported.
  return {
      {"RecordsFillTheArea", {Data(0, {1, 2})}, 0, kUpdLoadedMain, {1, 2, 0xFF, 0xFF}},
      {"AreaLongerThanRecords", {Data(0, {1, 2})}, 3, kUpdLengthMismatch, {1, 2, 0xFF, 0xFF}},
      {"AreaShorterThanRecords", {Data(0, {1}), Data(1, {2})}, -2, kUpdLengthMismatch, {1, 2, 0xFF, 0xFF}},
      {"BadCheckEndsReading", {Data(0, {1}), bad, Data(2, {3})}, 0, kUpdLengthMismatch, {1, 0xFF, 0xFF, 0xFF}},
      {"EndRecordStops", {Data(0, {1}), End()}, 0, kUpdLoadedMain, {1, 0xFF, 0xFF, 0xFF}},
      {"ShortDataRecordIsIgnored", {shortData, Data(1, {4})}, 0, kUpdLoadedMain, {0xFF, 4, 0xFF, 0xFF}},
      {"ShortExtendedRecordIsIgnored", {shortExt, Data(1, {4})}, 0, kUpdLoadedMain, {0xFF, 4, 0xFF, 0xFF}},
      {"OtherTypeIsIgnored", {other, Data(2, {4})}, 0, kUpdLoadedMain, {0xFF, 0xFF, 4, 0xFF}},
      {"CheckByteOnlyEndsReading", {Data(0, {1}), onlyCheck}, 0, kUpdLengthMismatch, {1, 0xFF, 0xFF, 0xFF}},
      {"LengthBelowThreeEndsReading", {lengthTwo}, 0, kUpdLengthMismatch, {0xFF, 0xFF, 0xFF, 0xFF}},
      // The area is done after its last record, used or not.
      {"LastRecordBeyondBuffer", {Data(0, {1}), Data(0x40, {2})}, 0, kUpdLoadedMain, {1, 0xFF, 0xFF, 0xFF}},
      {"AreaPastEndOfFile", {Data(0, {1})}, 40, kUpdLengthMismatch, {1, 0xFF, 0xFF, 0xFF}},
  };
}

class UpdAreaCases : public UpdFileTest, public ::testing::WithParamInterface<AreaCase> {};

TEST_P(UpdAreaCases, RecordsOfTheArea) {
  Section s;
  s.records = GetParam().records;
  s.dataLengthDelta = GetParam().lengthDelta;
  // A 4-byte buffer, so records at address 0x40 fall outside it.
  const Loaded l = Load(Write({s}), 4);
  EXPECT_EQ(l.code, GetParam().code);
  EXPECT_EQ(l.buffer, GetParam().buffer);
}

INSTANTIATE_TEST_SUITE_P(Areas, UpdAreaCases, ::testing::ValuesIn(AreaCases()),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
