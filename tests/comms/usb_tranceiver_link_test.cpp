/*
 * Tests the USB transceiver link. It checks the request frames the link writes and how the link
 * cuts received bytes into frames and parses them. Block replies are stored in a per-logger block
 * map, from which gaps are asked for again, and block requests drive a progress bar. RecordingLink
 * records every reply the link hands to its owner-side handlers. Expected frames come from the
 * transceiver simulator's own builder and reader, so both sides agree on the format. Feed passes
 * bytes straight into the link's receive handler, with no port involved. The last test runs the
 * link against the simulated transceiver behind the fake port.
 */
#include "comms/usb_tranceiver_link.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "comms/segmented_progress_ctrl.h"
#include "comms_dialogs/comms_dialog_test_support.h"
#include "loggersim/radio_frames.h"
#include "loggersim/transceiver_peer.h"

namespace {

using commstest::Bytes;
namespace radio = loggersim::radio;

constexpr std::uint32_t kRadio = 0x12D687;  // 1234567

// The link with what reaches its owner's side recorded.
class RecordingLink : public CUSBTranceiverLink {
 public:
  // Plain records of the block-data and write-ack arguments. The defaulted == lets whole vectors
  // of them be compared.
  struct BlockData {
    std::uint32_t address;
    std::int32_t offset;
    std::int32_t length;
    bool operator==(const BlockData&) const = default;
  };
  struct Ack {
    std::uint32_t address;
    std::uint8_t byte;
    bool operator==(const Ack&) const = default;
  };

  using CUSBTranceiverLink::CUSBTranceiverLink;

  // Every handler records its arguments and returns 0, except OnReply85.
  int OnStatusReport(const RadioStatusReport& r) override {
    reports.push_back(r);
    return 0;
  }
  int OnReply81(std::uint8_t byte, const Reply81Record& r) override {
    replies81.push_back({byte, r});
    return 0;
  }
  // Returns the first data byte. The link empties its receive buffer when this is non-zero, as the
  // Reply85 test shows.
  int OnReply85(const std::uint8_t data[2]) override {
    replies85.push_back({data[0], data[1]});
    return data[0];
  }
  int OnBlockData(std::uint32_t address, std::int32_t offset, std::int32_t length) override {
    blockData.push_back({address, offset, length});
    return 0;
  }
  int OnWriteAck(std::uint32_t address, std::uint8_t byte) override {
    acks.push_back({address, byte});
    return 0;
  }
  // Every reply the owner heard, one letter each: S 81 85 D A.
  std::size_t Heard() const {
    return reports.size() + replies81.size() + replies85.size() + blockData.size() + acks.size();
  }

  std::vector<RadioStatusReport> reports;
  std::vector<std::pair<std::uint8_t, Reply81Record>> replies81;
  std::vector<Bytes> replies85;
  std::vector<BlockData> blockData;
  std::vector<Ack> acks;
};

// Builds a frame with the simulator's builder; badCheck asks it for a frame with a wrong check.
Bytes Frame(std::uint32_t address, std::uint8_t command, const Bytes& data, bool badCheck = false) {
  return radio::BuildFrame(address, command, data, badCheck);
}

// Joins frames and noise so several can arrive in a single read.
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// A '1' reply: the kind, the offset, the count and the bytes.
Bytes BlockReply(std::uint32_t address, std::uint32_t offset, const Bytes& bytes, int countOverride = -1) {
  // The data starts with kind 3, then a 24-bit offset, a count byte and the bytes themselves.
  Bytes data{3};
  radio::Put24(data, offset);
  // countOverride lets the count byte claim more than the frame carries, for example 200 for 10
  // bytes.
  data.push_back(
      static_cast<std::uint8_t>(countOverride >= 0 ? countOverride : static_cast<int>(bytes.size())));
  data.insert(data.end(), bytes.begin(), bytes.end());
  return Frame(address, '1', data);
}

Bytes AckFrame(std::uint32_t address, std::uint8_t count) {
  // The last data byte is the count that reaches OnWriteAck as its byte: AckFrame(kRadio, 4) is
  // heard as {kRadio, 4}.
  return Frame(address, '2', {2, 0, 0, 7, count});
}

Bytes Pattern(std::size_t n, int seed = 0) {
  // Byte i is i * 7 + seed, truncated to 8 bits. A different seed, such as 3, lets a test tell
  // refilled bytes from the first copy.
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i)
    b[i] = static_cast<std::uint8_t>(i * 7 + static_cast<std::size_t>(seed));
  return b;
}

class UsbTranceiverLinkTest : public commstest::CommsDialogFixture {
 protected:
  UsbTranceiverLinkTest() {
    owner.CreateEx(ui::Kind::Window, nullptr, 0, "owner", ui::Rect{0, 0, 400, 100}, 0);
    bar.CreateEx(ui::Kind::Custom, &owner, 0, "", ui::Rect{0, 0, 300, 20},
                 ui::style::kChild | ui::style::kVisible);
  }
  // Opens port 2 at 115200, then clears the fake port's record of writes so later checks see only
  // what the test itself sent.
  void Open(RecordingLink& link) {
    ASSERT_TRUE(link.CreateHidden(&owner));
    ASSERT_EQ(link.OpenPort(2, 115200, 0), 0);
    fake.ClearWritten();
  }
  static void Feed(RecordingLink& link, const Bytes& bytes) {
    // Hands bytes to the receive handler directly. Several tests feed a link that was never
    // created or opened.
    link.OnBytesReceived(bytes.data(), static_cast<std::int32_t>(bytes.size()));
  }
  // What the link wrote, read by the transceiver's own parser.
  std::vector<radio::Frame> WrittenFrames() {
    // Parses all written bytes with the transceiver's reader. A rejected count of 0 means every
    // byte formed a valid frame.
    radio::FrameReader reader;
    const Bytes written = fake.Written();
    reader.Feed(written);
    std::vector<radio::Frame> frames;
    radio::Frame f;
    while (reader.Next(f)) frames.push_back(f);
    EXPECT_EQ(reader.rejected(), 0);
    return frames;
  }

  ui::Window owner;
  CSegmentedProgressCtrl bar;
};

// --- requests, read by the transceiver's parser -----------------------------------------------

TEST_F(UsbTranceiverLinkTest, CommandR_IsTheGoldenFrame) {
  RecordingLink link(2, nullptr, 0);
  Open(link);
  link.SendCommandR();
  // Pins the exact bytes of the R command.
  EXPECT_EQ(fake.Written(),
            (Bytes{0x02, 0x0A, 0x00, 0x00, 0x00, 0x52, 0x91, 0xD3, 0x00, 0x8B, 0x00, 0x6E, 0x03, 0x03}));
}

// Block request data is the kind, a 24-bit offset and a 24-bit length, high byte first. Data asks
// for kind 3 at 0x010203 for 300 = 0x00012C bytes. Setup asks for kind 2 at 0 for 512 bytes, and
// Status for kind 1 at 256 for 161 bytes. Write carries the kind, the offset 272 = 0x000110, the
// count 4 and then the bytes.
TEST_F(UsbTranceiverLinkTest, Requests_AreTheFramesTheTransceiverBuildsAndReads) {
  struct Case {
    const char* name;
    std::function<void(RecordingLink&)> send;
    std::uint32_t address;
    std::uint8_t command;
    Bytes data;
  } cases[] = {
      {"B", [](RecordingLink& l) { l.SendCommandB(); }, 0, 'B', {}},
      {"R", [](RecordingLink& l) { l.SendCommandR(); }, 0, 'R', {0x91, 0xD3, 0x00, 0x8B, 0x00}},
      {"Identity",
       [](RecordingLink& l) { l.RequestIdentityBlock(kRadio); },
       kRadio,
       '1',
       {6, 0, 0, 4, 0, 0, 12}},
      {"Setup", [](RecordingLink& l) { l.RequestSetupBlock(kRadio); }, kRadio, '1', {2, 0, 0, 0, 0, 2, 0}},
      {"Status",
       [](RecordingLink& l) { l.RequestStatusBlock(kRadio); },
       kRadio,
       '1',
       {1, 0, 1, 0, 0, 0, 161}},
      {"Data",
       [](RecordingLink& l) { l.RequestDataBlock(kRadio, 0x010203, 300); },
       kRadio,
       '1',
       {3, 1, 2, 3, 0, 1, 0x2C}},
      // 40000 bytes are asked for as 0x7FFF.
      {"LongBlock",
       [](RecordingLink& l) { l.RequestBlock(0xABCDEF, 3, 0, 40000, 0); },
       0xABCDEF,
       '1',
       {3, 0, 0, 0, 0, 0x7F, 0xFF}},
      {"Write",
       [](RecordingLink& l) {
         // The temporary vector lives until the end of the full expression, so its data pointer
         // stays valid for the whole call.
         l.WriteMemory(kRadio, 2, 272, Bytes{0xCD, 0xCC, 0xCC, 0x3D}.data(), 4);
       },
       kRadio,
       '2',
       {2, 0, 1, 0x10, 4, 0xCD, 0xCC, 0xCC, 0x3D}},
  };
  // Each case uses a fresh link. It checks that exactly one frame was written, with the expected
  // fields, and that the bytes equal what BuildFrame makes.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingLink link(2, nullptr, 0);
    Open(link);
    c.send(link);
    const auto frames = WrittenFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].address, c.address);
    EXPECT_EQ(frames[0].command, c.command);
    EXPECT_EQ(frames[0].data, c.data);
    EXPECT_EQ(fake.Written(), radio::BuildFrame(c.address, c.command, c.data));
  }
}

TEST_F(UsbTranceiverLinkTest, RequestBlock_TimeoutIsTenSecondsPer4096BytesAtLeastFive) {
  struct Case {
    std::int32_t length;
    std::int32_t timeout;
  } cases[] = {{40000, 97}, {12, 5}, {2048, 5}, {8192, 20}, {0x7FFF, 79}};
  for (const Case& c : cases) {
    RecordingLink link(2, nullptr, 0);
    Open(link);
    link.RequestBlock(kRadio, 3, 0, c.length, 0);
    EXPECT_EQ(link.blockTimeout(), c.timeout) << c.length;
    // The block timeout is kept separately; the link's general timeout stays 5.
    EXPECT_EQ(link.GetTimeout(), 5);
  }
}

// --- replies built by the transceiver, read by the link ---------------------------------------

TEST_F(UsbTranceiverLinkTest, Replies_ReachTheirHandlers) {
  RecordingLink link(2, nullptr, 0);
  Feed(link, AckFrame(kRadio, 4));
  Feed(link, Frame(kRadio, 0x81, {1, 2, 3, 4, 0x12, 0x34, 0x56, 0x78}));
  Feed(link, Frame(0, 0x85, {0, 7}));
  ASSERT_EQ(link.acks.size(), 1u);
  EXPECT_EQ(link.acks[0], (RecordingLink::Ack{kRadio, 4}));
  ASSERT_EQ(link.replies81.size(), 1u);
  // The first three data bytes become bytes, and bytes 4 and 5 form value 0x1234, high byte first.
  // 0x56 and 0x78 are byte6 and byte7, and byte6 is also passed as the handler's byte argument.
  EXPECT_EQ(link.replies81[0].first, 0x56);
  const Reply81Record& r = link.replies81[0].second;
  EXPECT_EQ(r.address, kRadio);
  EXPECT_EQ(r.command, 0x81);
  EXPECT_EQ(Bytes(r.bytes, r.bytes + 3), (Bytes{1, 2, 3}));
  EXPECT_EQ(r.value, 0x1234);
  EXPECT_EQ(r.byte6, 0x56);
  EXPECT_EQ(r.byte7, 0x78);
  EXPECT_EQ(link.replies85, (std::vector<Bytes>{{0, 7}}));
}

TEST_F(UsbTranceiverLinkTest, StatusReport_Flags3D_CarriesEveryFieldAndSkipsOneByte) {
  RecordingLink link(2, nullptr, 0);
  // Firmware 2.5, a value, two channel values, a spare byte, the signal.
  Feed(link, Frame(kRadio, 0x8B, {0x3D, 2, 5, 0x01, 0x02, 0x03, 0x04, 0x10, 0x20, 0x30, 0x40, 0xEE, 0x7F}));
  ASSERT_EQ(link.reports.size(), 1u);
  const RadioStatusReport& r = link.reports[0];
  EXPECT_EQ(r.radioSerial, kRadio);
  EXPECT_EQ(r.command, 0x8B);
  EXPECT_TRUE(r.firmwarePresent);
  EXPECT_EQ(r.firmwareMajor, 2);
  EXPECT_EQ(r.firmwareMinor, 5);
  EXPECT_TRUE(r.valuePresent);
  // Multi-byte fields are high byte first: 0x01020304 and 0x1020. The spare 0xEE is skipped, and
  // the signal 0x7F gives 100.
  EXPECT_EQ(r.value, 0x01020304u);
  EXPECT_TRUE(r.channel1Present);
  EXPECT_EQ(r.channel1, 0x1020);
  EXPECT_TRUE(r.channel2Present);
  EXPECT_EQ(r.channel2, 0x3040);
  EXPECT_EQ(r.signalPercent, 100);
}

TEST_F(UsbTranceiverLinkTest, StatusReport_FieldsOnlyWhereTheirFlagIsSet) {
  RecordingLink link(2, nullptr, 0);
  // Flags 0x08 alone bring only channel 1, with two bytes; the signal byte 0x80 then gives 0.
  Feed(link, Frame(kRadio, 0x8B, {0x08, 0x01, 0x02, 0x80}));
  ASSERT_EQ(link.reports.size(), 1u);
  const RadioStatusReport& r = link.reports[0];
  EXPECT_FALSE(r.firmwarePresent);
  EXPECT_FALSE(r.valuePresent);
  EXPECT_TRUE(r.channel1Present);
  EXPECT_EQ(r.channel1, 0x0102);
  EXPECT_FALSE(r.channel2Present);
  EXPECT_EQ(r.signalPercent, 0);
}

TEST_F(UsbTranceiverLinkTest, SignalPercent_OfTheSignalByte) {
  struct Case {
    std::uint8_t signal;
    int percent;
  } cases[] = {{0x80, 0}, {0x7F, 100}, {0x00, 50}, {0xFF, 50}, {0x98, 9}, {0x40, 75}, {0x60, 88}};
  for (const Case& c : cases)
    EXPECT_EQ(CUSBTranceiverLink::SignalPercent(c.signal), c.percent) << int(c.signal);
}

// --- cutting the stream into frames -----------------------------------------------------------

TEST_F(UsbTranceiverLinkTest, TwoFramesInOneRead_BothAreParsed) {
  RecordingLink link(2, nullptr, 0);
  Feed(link, Cat({AckFrame(kRadio, 1), AckFrame(kRadio, 2)}));
  EXPECT_EQ(link.acks, (std::vector<RecordingLink::Ack>{{kRadio, 1}, {kRadio, 2}}));
  // Nothing is left in the buffer once both frames are taken.
  EXPECT_EQ(link.receivedCount(), 0u);
}

TEST_F(UsbTranceiverLinkTest, OneFrameSplitAtEveryPosition_IsParsedOnce) {
  const Bytes frame = BlockReply(kRadio, 0x20, Pattern(40));
  // For every cut from 1 to size - 1, the first part alone yields nothing and is kept. The second
  // part completes exactly one reply.
  for (std::size_t cut = 1; cut < frame.size(); ++cut) {
    RecordingLink link(2, nullptr, 0);
    // Registers entry 0x20, 40 bytes long, kind 3, so the reply has somewhere to be stored and
    // IsComplete can become true.
    link.AddBlock(kRadio, 0x20, 40, 3);
    Feed(link, Bytes(frame.begin(), frame.begin() + static_cast<long>(cut)));
    EXPECT_TRUE(link.blockData.empty()) << cut;
    Feed(link, Bytes(frame.begin() + static_cast<long>(cut), frame.end()));
    ASSERT_EQ(link.blockData.size(), 1u) << cut;
    EXPECT_TRUE(link.IsComplete(kRadio)) << cut;
  }
}

TEST_F(UsbTranceiverLinkTest, EndPairsInsideTheData_DoNotEndTheFrame) {
  Bytes bytes = Pattern(30);
  // Runs of 0x03, the value frames end with twice, are placed inside the data. The frame is still
  // read whole, and the bytes copy back unchanged.
  bytes[3] = bytes[4] = bytes[5] = 0x03;
  bytes[29] = bytes[28] = 0x03;  // right before the check
  RecordingLink link(2, nullptr, 0);
  link.AddBlock(kRadio, 0, 30, 3);
  Feed(link, BlockReply(kRadio, 0, bytes));
  ASSERT_TRUE(link.IsComplete(kRadio));
  Bytes back(30);
  ASSERT_TRUE(link.CopyBlock(kRadio, 0, back.data(), 30, 0));
  EXPECT_EQ(back, bytes);
}

TEST_F(UsbTranceiverLinkTest, NoiseBeforeAndBetweenFrames_IsPassedOver) {
  RecordingLink link(2, nullptr, 0);
  Feed(link,
       Cat({Bytes{0x55, 0x03, 0x03, 0xFF}, AckFrame(kRadio, 1), Bytes{0x00, 0x7E}, AckFrame(kRadio, 2)}));
  EXPECT_EQ(link.acks.size(), 2u);
}

// Frames that must change nothing; a good frame after each in the same read
// is still heard, so the scan found its way back.
TEST_F(UsbTranceiverLinkTest, BadFrames_AreDroppedAndTheNextFrameIsHeard) {
  // A hand-built frame whose length field is below five.
  Bytes shortFrame = {0x02, 0x03, 0x00, 0x00, 0x00, 0x03, 0x03};
  shortFrame[4] = static_cast<std::uint8_t>(0xFF ^ 0x03);
  Bytes wrongEnd = AckFrame(kRadio, 9);
  // The byte before the last is changed to 0x04, which breaks the end. A 0x03 pair is appended
  // after it.
  wrongEnd[wrongEnd.size() - 2] = 0x04;
  struct Case {
    const char* name;
    Bytes frame;
  } cases[] = {
      {"WrongCheck", Frame(kRadio, '2', {2, 0, 0, 7, 9}, true)},
      {"LengthBelowFive", shortFrame},
      {"BrokenEnd", Cat({wrongEnd, Bytes{0x03, 0x03}})},
      {"BlockReplyCountPastItsFrame", BlockReply(kRadio, 0, Pattern(10), 200)},
      {"BlockReplyWithoutItsHead", Frame(kRadio, '1', {3, 0, 0})},
      {"StatusFlagsClaimMoreThanItCarries", Frame(kRadio, 0x8B, {0x3D, 1, 2, 3, 4, 5})},
      {"StatusWithoutSignal", Frame(kRadio, 0x8B, {0x20, 1, 5})},
      {"AckOfWrongLength", Frame(kRadio, '2', {2, 0, 0, 7})},
      {"Reply81OfWrongLength", Frame(kRadio, 0x81, {1, 2, 3})},
      {"Reply85OfWrongLength", Frame(0, 0x85, {1})},
      {"UnknownCommand", Frame(kRadio, 0x99, {1, 2, 3})},
  };
  // Each bad frame is followed by ack 5 in the same read. Only that ack is heard, and entry 0 to 9
  // has no byte marked, so a dropped block reply stored nothing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingLink link(2, nullptr, 0);
    link.AddBlock(kRadio, 0, 10, 3);
    Feed(link, Cat({c.frame, AckFrame(kRadio, 5)}));
    EXPECT_TRUE(link.blockData.empty());
    EXPECT_TRUE(link.reports.empty());
    EXPECT_TRUE(link.replies81.empty());
    EXPECT_TRUE(link.replies85.empty());
    EXPECT_EQ(link.acks, (std::vector<RecordingLink::Ack>{{kRadio, 5}}));
    EXPECT_FALSE(link.IsComplete(kRadio)) << "no byte marked arrived";
  }
}

TEST_F(UsbTranceiverLinkTest, BlockReplyPartlyOutsideItsEntry_ChangesNothing) {
  RecordingLink link(2, nullptr, 0);
  // The entry covers bytes 100 to 149.
  link.AddBlock(kRadio, 100, 50, 3);
  Feed(link, BlockReply(kRadio, 140, Pattern(20)));      // 140-159 runs past 149
  Feed(link, BlockReply(kRadio, 90, Pattern(20)));       // 90-109 starts before 100
  Feed(link, BlockReply(kRadio + 1, 100, Pattern(50)));  // another logger
  EXPECT_FALSE(link.IsComplete(kRadio));
  // The buffer is prefilled with 0xEE; reading back zeros shows the entry starts zeroed and the
  // rejected replies wrote nothing into it.
  Bytes back(50, 0xEE);
  ASSERT_TRUE(link.CopyBlock(kRadio, 100, back.data(), 50, 0));
  EXPECT_EQ(back, Bytes(50, 0));
  EXPECT_EQ(link.blockData.size(), 3u) << "the owner hears of every reply";
  // Seed 3 shows that these bytes came from this reply.
  Feed(link, BlockReply(kRadio, 100, Pattern(50, 3)));
  EXPECT_TRUE(link.IsComplete(kRadio));
  ASSERT_TRUE(link.CopyBlock(kRadio, 100, back.data(), 50, 0));
  EXPECT_EQ(back, Pattern(50, 3));
}

TEST_F(UsbTranceiverLinkTest, AnOverfullBuffer_IsEmptiedAndLaterFramesStillCount) {
  RecordingLink link(2, nullptr, 0);
  // A frame start whose end never comes.
  Bytes stuck(29990, 0x11);
  stuck[0] = 0x02;
  stuck[1] = 0xF0;
  Feed(link, stuck);
  // All 29990 bytes are held while waiting for an end.
  EXPECT_EQ(link.receivedCount(), stuck.size());
  Feed(link, AckFrame(kRadio, 1));  // cannot be taken: the buffer is emptied first
  EXPECT_EQ(link.acks.size(), 1u);
  // After the emptying, the ack is still heard, and nothing is left behind.
  EXPECT_EQ(link.receivedCount(), 0u);
  // A read larger than the buffer is ignored whole.
  Feed(link, Bytes(30001, 0x02));
  EXPECT_EQ(link.receivedCount(), 0u);
}

TEST_F(UsbTranceiverLinkTest, Reply85_NonZeroAnswerEmptiesTheBuffer) {
  RecordingLink link(2, nullptr, 0);
  // First byte 1: OnReply85 returns it, the link empties its buffer and the ack behind it is lost.
  // First byte 0 keeps the ack.
  Feed(link, Cat({Frame(0, 0x85, {1, 0}), AckFrame(kRadio, 1)}));
  EXPECT_EQ(link.replies85.size(), 1u);
  EXPECT_TRUE(link.acks.empty()) << "what followed in the buffer went with it";
  Feed(link, Cat({Frame(0, 0x85, {0, 0}), AckFrame(kRadio, 2)}));
  EXPECT_EQ(link.acks, (std::vector<RecordingLink::Ack>{{kRadio, 2}}));
}

TEST_F(UsbTranceiverLinkTest, HeardWithin_CountsFromTheLastReception) {
  RecordingLink link(2, nullptr, 0);
  EXPECT_TRUE(link.HeardWithin(0)) << "creation counts as heard";
  // The argument counts seconds: after 6000 ms, 5 is false and 6 is true, so exactly 6 s still
  // counts as within.
  Clock().Advance(6000);
  EXPECT_FALSE(link.HeardWithin(5));
  EXPECT_TRUE(link.HeardWithin(6));
  Feed(link, Bytes{0x55});  // noise is a reception too
  EXPECT_TRUE(link.HeardWithin(0));
}

// --- the block map ------------------------------------------------------------------------------

TEST_F(UsbTranceiverLinkTest, BlockMap_FirstGapIsAskedForAgainUntilRefilled) {
  RecordingLink link(2, nullptr, 0);
  Open(link);
  EXPECT_TRUE(link.IsComplete(kRadio)) << "no entry";
  EXPECT_FALSE(link.RequestFirstGap(kRadio));
  // Entries are bytes 0 to 11 of kind 6 and bytes 256 to 767 of kind 2. The replies fill 0 to 11,
  // 256 to 500 and 746 to 767, leaving a gap from 501 to 745 of 245 bytes.
  link.AddBlock(kRadio, 0, 12, 6);
  link.AddBlock(kRadio, 256, 512, 2);
  Feed(link, BlockReply(kRadio, 0, Pattern(12)));
  Feed(link, BlockReply(kRadio, 256, Pattern(245)));
  Feed(link, BlockReply(kRadio, 256 + 490, Pattern(22)));
  EXPECT_FALSE(link.IsComplete(kRadio));
  EXPECT_FALSE(link.IsGapRefilled(kRadio)) << "no gap asked for yet";

  fake.ClearWritten();
  ASSERT_TRUE(link.RequestFirstGap(kRadio));
  auto frames = WrittenFrames();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].data, (Bytes{2, 0, 0x01, 0xF5, 0, 0, 245})) << "kind 2 from 501, 245 bytes";
  EXPECT_TRUE(link.gapPending());
  EXPECT_FALSE(link.IsGapRefilled(kRadio));
  EXPECT_FALSE(link.IsGapRefilled(kRadio + 1));
  // 100 bytes at 501 fill 501 to 600. The gap is no longer missing as it was asked, so it counts
  // as refilled and nothing is pending, although 601 to 745 is still missing.
  Feed(link, BlockReply(kRadio, 256 + 245, Pattern(100)));  // part of it came
  EXPECT_TRUE(link.IsGapRefilled(kRadio)) << "the run asked for is no longer missing as it was";
  EXPECT_FALSE(link.gapPending());

  fake.ClearWritten();
  ASSERT_TRUE(link.RequestFirstGap(kRadio));
  frames = WrittenFrames();
  ASSERT_EQ(frames.size(), 1u);
  // The next gap starts at 601 = 0x259 and is 145 bytes long.
  EXPECT_EQ(frames[0].data, (Bytes{2, 0, 0x02, 0x59, 0, 0, 145}));
  Feed(link, BlockReply(kRadio, 256 + 345, Pattern(145)));
  EXPECT_TRUE(link.IsComplete(kRadio));
  EXPECT_TRUE(link.IsGapRefilled(kRadio));
  EXPECT_FALSE(link.RequestFirstGap(kRadio));
}

TEST_F(UsbTranceiverLinkTest, CopyBlock_OnlyInsideItsEntry) {
  RecordingLink link(2, nullptr, 0);
  // The entry covers bytes 256 to 416, 161 bytes of kind 1.
  link.AddBlock(kRadio, 256, 161, 1);
  Feed(link, BlockReply(kRadio, 256, Pattern(161)));
  Bytes out(200, 0xEE);
  EXPECT_TRUE(link.CopyBlock(kRadio, 256, out.data(), 161, 0));
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 161), Pattern(161));
  // The offset is relative to the entry: 160 + 1 = 161 fits, while 160 + 2 runs one byte past the
  // end.
  EXPECT_TRUE(link.CopyBlock(kRadio, 256, out.data(), 1, 160));
  EXPECT_FALSE(link.CopyBlock(kRadio, 256, out.data(), 2, 160)) << "one byte past the entry";
  EXPECT_FALSE(link.CopyBlock(kRadio, 256, out.data(), 162, 0));
  EXPECT_FALSE(link.CopyBlock(kRadio, 256, out.data(), 1, -1));
  EXPECT_FALSE(link.CopyBlock(kRadio, 0, out.data(), 1, 0)) << "no entry at 0";
  EXPECT_FALSE(link.CopyBlock(kRadio + 1, 256, out.data(), 1, 0));
  // ClearBlocks removes every entry, so the entry at 256 is gone too.
  link.ClearBlocks();
  EXPECT_EQ(link.blockCount(), 0u);
  EXPECT_FALSE(link.CopyBlock(kRadio, 256, out.data(), 1, 0));
}

TEST_F(UsbTranceiverLinkTest, BlockRequestsDriveTheProgressBar) {
  RecordingLink link(2, &bar, 1);
  Open(link);
  link.RequestSetupBlock(kRadio);
  // The setup request sets the bar's count to the requested length, 512.
  EXPECT_EQ(bar.GetCount(), 512);
  // The request's own write is counted: one segment in colour 1.
  EXPECT_EQ(bar.GetPosition(), 1);
  EXPECT_EQ(bar.SegmentColourIndex(0), 1);
  Feed(link, BlockReply(kRadio, 0, Pattern(245)));
  EXPECT_EQ(link.progressPosition(), 245);
  // The position follows the bytes received, 245. Segments 1 to 244 take colour 4 and 245 stays
  // grey, while segment 0 keeps the request's colour 1.
  EXPECT_EQ(bar.GetPosition(), 245);
  EXPECT_EQ(bar.SegmentColourIndex(1), 4);
  EXPECT_EQ(bar.SegmentColourIndex(244), 4);
  EXPECT_EQ(bar.SegmentColourIndex(245), CSegmentedProgressCtrl::kGrey);
  // A gap asked for again is not a new range: the bar goes on.
  link.RequestFirstGap(kRadio);
  EXPECT_EQ(bar.GetCount(), 512);
  // The gap request adds one step, to 246. The next 245 bytes set the position from bytes
  // received, 490, not 246 + 245.
  EXPECT_EQ(bar.GetPosition(), 246);
  Feed(link, BlockReply(kRadio, 245, Pattern(245)));
  EXPECT_EQ(bar.GetPosition(), 490);
}

// --- the transceiver simulator behind the fake port ------------------------------------------

TEST_F(UsbTranceiverLinkTest, AgainstTheSimulatedTransceiver_ABlockReadComesWhole) {
  // The simulator holds one default radio. Written frames reach it through the fake port, and its
  // replies come back as the link's ticks run.
  loggersim::TransceiverPeer::Options options;
  options.radios.push_back(loggersim::TransceiverPeer::DefaultRadio(kRadio));
  loggersim::TransceiverPeer transceiver(options);
  fake.SetPeer(&transceiver);
  RecordingLink link(2, nullptr, 0);
  Open(link);
  link.StartTimer(100);
  link.SendCommandR();
  link.RequestSetupBlock(kRadio);
  link.ReceiveRaw(-1);
  // Up to 50 ticks, with the clock advanced 100 ms before each, give at most 5 s for the block to
  // complete.
  for (int i = 0; i < 50 && !link.IsComplete(kRadio); ++i) {
    Clock().Advance(100);
    link.OnTick();
  }
  ASSERT_TRUE(link.IsComplete(kRadio));
  Bytes setup(512);
  ASSERT_TRUE(link.CopyBlock(kRadio, 0, setup.data(), 512, 0));
  EXPECT_EQ(setup, *transceiver.Memory(kRadio, 2));
  ASSERT_EQ(link.reports.size(), 1u) << "'R' makes each logger report";
  EXPECT_EQ(link.reports[0].radioSerial, kRadio);
  EXPECT_EQ(link.blockData.size(), 3u) << "245 + 245 + 22 bytes";
  EXPECT_EQ(transceiver.rejectedFrames(), 0);
}

}  // namespace
