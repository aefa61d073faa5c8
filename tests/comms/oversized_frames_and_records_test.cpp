/*
 * Checks that oversized lengths and counts stay inside the fixed-size records of the decoded file.
 * An SOH frame longer than an SOH record must be dropped while the frame after it still decodes.
 * Records whose count field exceeds their room must not lend bytes from the next record to the
 * readers. The frame test runs a full transaction through CommsFixture's peer, while the
 * DamagedCounts tests write a crafted file into a temp folder and call the readers directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "comms/logger_comms.h"
#include "comms_test_support.h"
#include "platform/bytes.h"

namespace {

using namespace commstest;
namespace files = platform::files;

// An SOH frame whose length code says 256 bytes: 244 data bytes, more than
// the decoded file's SOH record holds. Its head CRC is good, so only its
// length gives it away.
Bytes OverLongSohFrame() {
  // The printable CRC is appended over the 8 head bytes. The data CRC is computed from offset 10,
  // where the data starts after the head and its CRC.
  Bytes f = {0x01, 0x41, 0x50, '!', 'A', 'A', 'A', 'A'};
  PrintableCrc(f, 0, 8, f);
  const Bytes data(244, 'x');
  f.insert(f.end(), data.begin(), data.end());
  PrintableCrc(f, 10, data.size(), f);
  f.push_back(0x0D);
  return f;
}

class OversizedSoh : public CommsFixture {};

TEST_F(OversizedSoh, FrameLongerThanItsRecord_IsDroppedAndTheNextFrameStillDecodes) {
  const std::string command = "READ";
  CommsStepSpec stepSpec;
  stepSpec.transactionType = 11;
  CommsTransaction t;
  t.data = reinterpret_cast<const std::uint8_t*>(command.data());
  t.length = static_cast<std::int32_t>(command.size());
  t.stepSpec = &stepSpec;
  t.stepTimeoutSeconds = 2;
  t.blockAckMode = 1;
  t.hexAckMode = 0;

  const Bytes good = {10, 20, 30, 40, 50, 60, 70};
  const Bytes frames = [&] {
    Bytes all = OverLongSohFrame();
    const Bytes last = LoggerSohFrame(good, true);
    all.insert(all.end(), last.begin(), last.end());
    return all;
  }();
  bool sent = false;
  // Both frames go out once, on the first write that holds a CR, which is the end of the command.
  peer.onBytes = [&](const Bytes& written, platform::serial::PeerOutput& out) {
    if (!sent && std::find(written.begin(), written.end(), 0x0D) != written.end()) {
      sent = true;
      FnPeer::Send(out, frames, 10);
    }
  };

  comms->StartTransaction(t);
  EXPECT_EQ(comms->Run(), 0);
  EXPECT_FALSE(comms->filesOpen());
  Bytes decoded;
  ASSERT_TRUE(files::ReadWholeFile(comms->decodedPath(), decoded));
  // The decoded file holds exactly one SOH record, so the overlong frame produced none. The good
  // frame's count and its bytes, from offset 2, are what was sent.
  ASSERT_EQ(decoded.size(), CLoggerComms::kSohRecordSize);
  EXPECT_EQ(decoded[CLoggerComms::SohRecord::kCount], good.size());
  EXPECT_EQ(Bytes(decoded.begin() + 2, decoded.begin() + 2 + static_cast<long>(good.size())), good);
}

// Decoded-file records whose count field claims more than the record holds
// (a damaged or foreign file): the readers stay inside each record and the
// records after it are read in their place.
class DamagedCounts : public ::testing::Test {
 protected:
  void Write(const Bytes& content) {
    ASSERT_TRUE(files::WriteFileAtomic(path, content.data(), content.size()));
  }
  TempFolder folder_;
  TestComms comms;
  const std::string path = "coma0004.tmp";
};

// The layout as written here is: type at 0, number at 1, count at 5, payload from 9. Unused room
// is filled with 0xEE.
Bytes ShortBlockRecord(std::uint8_t type, std::uint32_t number, std::uint32_t count, const Bytes& payload) {
  Bytes r(CLoggerComms::kShortBlockRecordSize, 0xEE);
  r[0] = type;
  bytes::PutU32(r.data() + 1, number);
  bytes::PutU32(r.data() + 5, count);
  std::copy(payload.begin(), payload.end(), r.begin() + 9);
  return r;
}

Bytes HexRecordWithCount(std::uint8_t count, std::uint16_t address, std::uint8_t type, const Bytes& data) {
  Bytes r(CLoggerComms::kHexRecordSize, 0xEE);
  r[0] = count;
  r[1] = 0;
  bytes::PutU16(r.data() + 2, address);
  r[4] = type;
  r[5] = 0;
  std::copy(data.begin(), data.end(), r.begin() + 6);
  return r;
}

TEST_F(DamagedCounts, BlockRecordCountBeyondItsRoom_TakesNoBytesOfTheNextRecord) {
  const Bytes next = {1, 2, 3, 4};
  // The counts run from just past a small value up to the largest 32-bit values.
  for (std::uint32_t count : {256u, 1000u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
    Bytes file = ShortBlockRecord(0, 0, count, {9, 9});
    const Bytes second = ShortBlockRecord(0, 255, 4, next);
    const Bytes end = ShortBlockRecord(1, 300, 0, {});
    file.insert(file.end(), second.begin(), second.end());
    file.insert(file.end(), end.begin(), end.end());
    Write(file);

    Bytes rest(16384, 0);
    std::size_t restCount = 0;
    comms.ReadDecodedBlocks(nullptr, 0, 0, path, 0, rest.data(), rest.size(), &restCount);
    ASSERT_GE(restCount, next.size()) << count;
    // The bound lets the first record contribute at most its own payload room, so any extra bytes
    // beyond next would have come from a neighbouring record.
    EXPECT_LE(restCount,
              (CLoggerComms::kShortBlockRecordSize - CLoggerComms::BlockRecord::kPayload) + next.size())
        << count;
    EXPECT_EQ(Bytes(rest.begin() + static_cast<long>(restCount - next.size()),
                    rest.begin() + static_cast<long>(restCount)),
              next)
        << count;
  }
}

TEST_F(DamagedCounts, HexRecordCountBeyondItsRoom_TakesNoBytesOfTheNextRecord) {
  const Bytes next = {0xA1, 0xA2, 0xA3};
  for (std::uint8_t count : {std::uint8_t{35}, std::uint8_t{36}, std::uint8_t{200}, std::uint8_t{255}}) {
    Bytes file = HexRecordWithCount(count, 0, 0, Bytes(36, 0x11));
    const Bytes second = HexRecordWithCount(3, 0x40, 0, next);
    const Bytes end = HexRecordWithCount(0, 0, 1, {});
    file.insert(file.end(), second.begin(), second.end());
    file.insert(file.end(), end.begin(), end.end());
    Write(file);

    Bytes dest(600, 0);
    // dest starts zeroed, so zeros after the second record's three bytes show that the end record
    // contributed nothing.
    comms.ReadDecodedRecords(dest.data(), dest.size(), 1, path);
    const auto at = std::search(dest.begin(), dest.end(), next.begin(), next.end());
    ASSERT_NE(at, dest.end()) << int(count);
    // The first record gave at most the bytes between its data field and its end.
    EXPECT_LE(at - dest.begin(),
              static_cast<long>(CLoggerComms::kHexRecordSize - CLoggerComms::HexRecord::kData))
        << int(count);
    // Nothing was taken from the end record.
    EXPECT_TRUE(std::all_of(at + 3, dest.end(), [](std::uint8_t b) { return b == 0; })) << int(count);
  }
}

}  // namespace
