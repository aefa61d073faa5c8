/*
 * Tests the dialog that uploads a working image to a radio logger through a USB transceiver, run
 * against a simulated transceiver peer. MakeImage sets by hand every field the upload reads.
 * ExpectedWrites derives, from those same bytes, the (kind, offset, bytes) write each step code
 * should produce, so a test can compare the peer's recorded writes with that map, code by code and
 * in order. LosingPeer drops one answer and WatchedUpload captures the step and detail texts,
 * which lets the resend and give-up paths be checked. The fixture pins the time zone to a fixed
 * zero offset for its whole life and routes the fake serial line to the transceiver.
 */
#include "transfer/usb_tranceiver_upload_dlg.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/parameter_image.h"
#include "comms_dialogs/comms_dialog_test_support.h"
#include "loggersim/radio_frames.h"
#include "loggersim/transceiver_peer.h"
#include "platform/bytes.h"
#include "platform/clock.h"
#include "transfer/upload_choice.h"

namespace {

using commstest::Bytes;
using loggersim::TransceiverPeer;
using platform::serial::PeerOutput;

// Address of the one simulated radio: the job names it, and Applied requires every recorded write
// to carry it.
constexpr std::uint32_t kRadio = 7654321;

// One memory write as the peer recorded it, compared member by member through the defaulted
// equality.
struct Written {
  int kind;
  std::uint32_t offset;
  Bytes bytes;
  bool operator==(const Written&) const = default;
};

// Lets gtest print a mismatching Written, with its bytes in hex.
std::ostream& operator<<(std::ostream& os, const Written& w) {
  return os << "{kind " << w.kind << " at " << w.offset << ": "
            << bytes::ToHex(bytes::Span(w.bytes.data(), w.bytes.size())) << "}";
}

// Appends b to a copy of a; used to join two expected frames into one byte stream.
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Little-endian encoding, lowest byte first, of the low width bytes of v; higher bytes are
// dropped. For example, Le(0x0102, 4) gives {02, 01, 00, 00}.
Bytes Le(std::uint64_t v, int width) {
  Bytes b;
  for (int k = 0; k < width; ++k) b.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
  return b;
}

// The four bytes of f as bytes::PutF32 lays them out, matching how the dialog encodes the scale
// writes.
Bytes FloatBytes(float f) {
  Bytes b(4);
  bytes::PutF32(b.data(), f);
  return b;
}

// A working image with every field the upload reads set by hand.
ParameterImage MakeImage() {
  // Value-initialised, so every byte not set below is zero.
  ParameterImage image{};
  std::uint8_t* p = image.blockArea;
  p[0] = 1;                                          // state bit, and channel 1's reading is written
  p[1] = 1;                                          // channel 2's reading is written
  const std::uint8_t stop[6] = {7, 6, 5, 4, 3, 26};  // 2026-03-04 05:06:07
  const std::uint8_t start[6] = {0, 0, 0, 1, 1, 26};
  std::memcpy(p + 2, stop, 6);
  std::memcpy(p + 8, start, 6);
  // Seconds, minutes, hours in that order: the 3723 in the recording write is 1 x 3600 + 2 x 60 +
  // 3.
  p[20] = 3;  // 1 h 2 min 3 s
  p[21] = 2;
  p[22] = 1;
  p[28] = 0x80;  // cyclic
  // The top bit, together with bit 0 of p[0], decides the third byte of code 55's write.
  p[30] = 0x80 | 2;
  p[31] = 16;
  std::memcpy(p + 38, "_7654321", 8);
  p[56] = 0x80;
  p[58] = 0x80;
  // Both channel factors are 15: they become the 1.5 scale floats and the divisors of the
  // readings.
  bytes::PutU16(p + 104, 15);
  bytes::PutU16(p + 106, 15);
  // The 16-byte name, padded with zero bytes, is the second half of code 59's write.
  std::memcpy(p + 120, "Hill reservoir\0\0", 16);
  p[282] = 1;
  p[283] = 6;
  // 128 letters cycling a to z, split into the four 32-byte text writes of codes 49 to 52.
  for (int k = 0; k < 128; ++k) p[298 + k] = static_cast<std::uint8_t>('a' + k % 26);
  // Both readings are 1009, so both channels divide 100900 by 15 and differ only in truncating or
  // rounding.
  bytes::PutI32(p + 394, 1009);
  bytes::PutI32(p + 398, 1009);
  return image;
}

// The write each code makes, from the image's bytes.
std::map<int, Written> ExpectedWrites(const ParameterImage& image) {
  const std::uint8_t* p = image.blockArea;
  std::map<int, Written> w;
  // Code 59 writes 24 bytes at offset 104: the eight bytes from offset 38, followed by the sixteen
  // name bytes.
  w[59] = {2, 104, Bytes(p + 38, p + 46)};
  w[59].bytes.insert(w[59].bytes.end(), p + 120, p + 136);
  // Text block q goes to offset 128 + 32q under code 49 + q; the last block's final byte is forced
  // to zero, so code 52 writes at offset 224 with byte 31 cleared.
  for (int q = 0; q < 4; ++q) {
    Bytes text(p + 298 + 32 * q, p + 298 + 32 * q + 32);
    if (q == 3) text[31] = 0;
    w[49 + q] = {2, static_cast<std::uint32_t>(128 + 32 * q), text};
  }
  // Code 54 writes 17 bytes at offset 7: one mode byte, then four 4-byte little-endian values.
  Bytes recording{0};  // cyclic
  for (std::uint32_t v : {1767225600u, 1772600767u, 30u, 3723u}) {
    const Bytes b = Le(v, 4);
    recording.insert(recording.end(), b.begin(), b.end());
  }
  w[54] = {2, 7, recording};
  // The third byte is 1 only when both image bits are set; MakeImage sets both, and the cases that
  // clear p[0] change it.
  w[55] = {2, 256, {2, 3, static_cast<std::uint8_t>((p[0] & 1) && (p[30] & 0x80) ? 1 : 0)}};
  // The same three bytes whatever the image holds.
  w[56] = {2, 384, {1, 99, 0}};
  // A factor of zero counts as 10, which the SettingsFactorZeroCountsAsTen case relies on.
  const auto factor = [p](int k) {
    const int f = bytes::U16(p + 104 + 2 * k);
    return f == 0 ? 10 : f;
  };
  // Computed in double and then narrowed to float, so 15 x 0.1 becomes the float nearest 1.5.
  w[57] = {2, 272, FloatBytes(static_cast<float>(factor(0) * 0.1))};
  w[58] = {2, 400, FloatBytes(static_cast<float>(factor(1) * 0.1))};
  // Multiplied by 100 in 64 bits so that large readings cannot overflow before the division.
  const std::int64_t v1 = bytes::I32(p + 394) * std::int64_t{100};
  const std::int64_t v2 = bytes::I32(p + 398) * std::int64_t{100};
  // Channel 1 uses integer division, which cuts toward zero: 100900 / 15 gives 6726.
  w[60] = {1, 361, Le(static_cast<std::uint64_t>(v1 / factor(0)), 8)};
  const double q = static_cast<double>(v2) / factor(1);
  // Channel 2 rounds half away from zero: 6726.67 becomes 6727, and -100900 / 15 = -6726.67
  // becomes -6727, sent as eight two's-complement bytes.
  w[61] = {1, 409, Le(static_cast<std::uint64_t>(static_cast<std::int64_t>(q < 0 ? q - 0.5 : q + 0.5)), 8)};
  // Codes 48 and 72 each write the single byte 1 with kind 6, at offsets 0 and 16.
  w[48] = {6, 0, {1}};
  w[72] = {6, 16, {1}};
  return w;
}

// Drops one of the answers the peer behind it sends.
class LosingPeer : public platform::serial::FakePeer {
 public:
  // dropSend is the zero-based index, counted across every OnBytes call, of the one answer to
  // swallow.
  LosingPeer(platform::serial::FakePeer& inner, int dropSend) : inner_(inner), drop_(dropSend) {}
  void OnBytes(std::span<const std::uint8_t> written, PeerOutput& out) override {
    // Wraps out so that each Send the inner peer makes passes through the shared counter.
    Filter filter(*this, out);
    inner_.OnBytes(written, filter);
  }

 private:
  class Filter : public PeerOutput {
   public:
    Filter(LosingPeer& owner, PeerOutput& out) : owner_(owner), out_(out) {}
    void Send(std::span<const std::uint8_t> bytes, std::int64_t delayMs) override {
      // The counter advances on every send, including the dropped one, so exactly the send
      // numbered drop_ is lost and all later ones pass.
      if (owner_.sends_++ != owner_.drop_) out_.Send(bytes, delayMs);
    }

   private:
    LosingPeer& owner_;
    PeerOutput& out_;
  };
  platform::serial::FakePeer& inner_;
  int drop_;
  int sends_ = 0;
};

// The dialog with what the detail line showed when each acknowledgement came.
class WatchedUpload : public CUSBTranceiverUploadDlg {
 public:
  using CUSBTranceiverUploadDlg::CUSBTranceiverUploadDlg;
  // Reads the detail line before the base class handles the acknowledgement, so it records what
  // was shown while the write waited.
  int OnWriteAck(std::uint32_t address, std::uint8_t byte) override {
    details.push_back(GetDlgItemText(kDetail1));
    return CUSBTranceiverUploadDlg::OnWriteAck(address, byte);
  }
  int Finish() override {
    // Captured on both the finishing and the cancelling path, so a test can read the final texts
    // either way.
    Note();
    return CUSBTranceiverUploadDlg::Finish();
  }
  void OnCancel() override {
    Note();
    CUSBTranceiverUploadDlg::OnCancel();
  }
  void Note() {
    step = GetDlgItemText(kStepText);
    detail = GetDlgItemText(kDetail1);
  }
  std::vector<std::string> details;
  std::string step;
  std::string detail;
};

class UsbTranceiverUploadDlgTest : public commstest::CommsDialogFixture {
 protected:
  // The fixed zero-offset zone stays in force for as long as the fixture lives.
  UsbTranceiverUploadDlgTest() : zone_(platform::clock::TimeZone::Fixed(0)) {
    TransceiverPeer::Options options;
    options.radios.push_back(TransceiverPeer::DefaultRadio(kRadio));
    transceiver = std::make_unique<TransceiverPeer>(options);
    fake.SetPeer(transceiver.get());
    job = Job(1, 0, 73);
    // Routes the job's writes to the simulated radio.
    job.radioLogger = kRadio;
  }
  // Builds the choice in UploadChoice11's field order; the settings flag fills both the third and
  // fourth fields, and the last field is zero.
  static UploadChoice11 Choice(int texts, int restart, int settings, int clock) {
    return UploadChoice11{texts, restart, settings, settings, clock, 0};
  }
  // The peer's writes in the order it took them, each of which must be addressed to kRadio.
  std::vector<Written> Applied() const {
    std::vector<Written> out;
    for (const auto& w : transceiver->Writes()) {
      EXPECT_EQ(w.address, kRadio);
      out.push_back({w.kind, w.offset, w.bytes});
    }
    return out;
  }
  // The default script only waits for the dialog to appear; callers pass a longer script when a
  // box has to be answered, or an empty one when the dialog must not show at all.
  int Run(CUSBTranceiverUploadDlg& dlg, const std::string& script = "when dialog 7381 is shown\n") {
    Script(script);
    const int code = dlg.DoModal();
    EXPECT_TRUE(script_->Finished()) << "steps left in the script";
    return code;
  }

  platform::clock::ScopedZone zone_;
  std::unique_ptr<TransceiverPeer> transceiver;
  ConnectionJob job{};
  ParameterImage image = MakeImage();
};

TEST_F(UsbTranceiverUploadDlgTest, EachChoiceSet_WritesExactlyItsBytesInOrder) {
  struct Case {
    const char* name;
    UploadChoice11 choice;
    std::function<void(ParameterImage&)> change;
    std::vector<int> codes;  // the writes, in order
  } cases[] = {
      {"Everything", Choice(1, 0, 1, 1), nullptr, {59, 49, 50, 51, 52, 47, 54, 55, 56, 57, 58, 60, 61, 48}},
      {"TextsOnly", Choice(1, 0, 0, 0), nullptr, {59, 49, 50, 51, 52}},
      {"ClockOnly", Choice(0, 0, 0, 1), nullptr, {47}},
      {"SettingsWithoutReadings",
       Choice(0, 0, 1, 0),
       [](ParameterImage& i) { i.blockArea[0] = i.blockArea[1] = 0; },
       {54, 55, 56, 57, 58, 48}},
      {"SettingsFactorZeroCountsAsTen",
       Choice(0, 0, 1, 0),
       [](ParameterImage& i) {
         bytes::PutU16(i.blockArea + 104, 0);
         bytes::PutU16(i.blockArea + 106, 0);
         i.blockArea[0] = 1;
       },
       {54, 55, 56, 57, 58, 60, 61, 48}},
      {"NegativeReadingRoundsAwayFromZero",
       Choice(0, 0, 1, 0),
       [](ParameterImage& i) { bytes::PutI32(i.blockArea + 398, -1009); },
       {54, 55, 56, 57, 58, 60, 61, 48}},
      {"RestartOnlyWinsOverTheRest", Choice(1, 1, 1, 1), nullptr, {72}},
      {"Nothing", Choice(0, 0, 0, 0), nullptr, {}},
  };
  // Each case rebuilds the image and the transceiver, so no writes or changes carry over from the
  // previous case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    image = MakeImage();
    if (c.change) c.change(image);
    TransceiverPeer::Options options;
    options.radios.push_back(TransceiverPeer::DefaultRadio(kRadio));
    transceiver = std::make_unique<TransceiverPeer>(options);
    fake.SetPeer(transceiver.get());
    // Passed as the dialog's second argument, the offset moves the clock write two hours past now.
    const int hours = 2;
    CUSBTranceiverUploadDlg dlg(&c.choice, hours, &job, nullptr, image);
    // Taken before the run, so the clock write must fall between before + 7200 and the time after
    // the run + 7200.
    const std::int64_t before = platform::clock::NowUtc();
    // With nothing to write the dialog ends before it is shown.
    EXPECT_EQ(Run(dlg, c.codes.empty() ? "" : "when dialog 7381 is shown\n"), ui::IDOK);
    const auto expected = ExpectedWrites(image);
    const auto applied = Applied();
    ASSERT_EQ(applied.size(), c.codes.size());
    for (std::size_t k = 0; k < c.codes.size(); ++k) {
      // Code 47 has no entry in ExpectedWrites because its bytes depend on the time, so it is
      // checked by range instead.
      if (c.codes[k] == 47) {
        // The clock: now, moved by the hours offset.
        EXPECT_EQ(applied[k].kind, 1);
        EXPECT_EQ(applied[k].offset, 264u);
        const auto clock = static_cast<std::int64_t>(bytes::U32(applied[k].bytes.data()));
        EXPECT_GE(clock, before + hours * 3600);
        EXPECT_LE(clock, platform::clock::NowUtc() + hours * 3600);
        continue;
      }
      EXPECT_EQ(applied[k], expected.at(c.codes[k])) << "code " << c.codes[k];
    }
    ASSERT_FALSE(transceiver->Heard().empty());
    // Every run starts by sending 'R' to the transceiver.
    EXPECT_EQ(transceiver->Heard()[0].command, 'R');
    EXPECT_EQ(dlg.GetWindowText(), "t1479") << "the caption stays";
    // The progress bar counts two steps per write and never fewer than one: Everything, with 14
    // codes, gives 28, and Nothing gives 1.
    EXPECT_EQ(dlg.progressBar()->GetCount(), std::max(1, static_cast<int>(2 * c.codes.size())));
  }
}

TEST_F(UsbTranceiverUploadDlgTest, Readings_TruncatedForChannelOneRoundedForChannelTwo) {
  const auto w = ExpectedWrites(image);
  EXPECT_EQ(bytes::I32(w.at(60).bytes.data()), 6726) << "100900 / 15 = 6726.67, cut";
  EXPECT_EQ(bytes::I32(w.at(61).bytes.data()), 6727) << "rounded";
  UploadChoice11 choice = Choice(0, 0, 1, 0);
  CUSBTranceiverUploadDlg dlg(&choice, 0, &job, nullptr, image);
  CUSBTranceiverUploadDlg::MemoryWrite write;
  // WriteFor builds one code's write without sending it, and returns false for a code that has no
  // write, such as 53.
  ASSERT_TRUE(dlg.WriteFor(60, write));
  EXPECT_EQ(write.bytes, w.at(60).bytes);
  ASSERT_TRUE(dlg.WriteFor(61, write));
  EXPECT_EQ(write.bytes, w.at(61).bytes);
  EXPECT_FALSE(dlg.WriteFor(53, write));
}

TEST_F(UsbTranceiverUploadDlgTest, StepTexts) {
  // Only word 1059 gets a text here; its %d becomes the channel number, 1 for code 55 and 2 for
  // code 58.
  words.Put(1059, "Channel %d settings");
  UploadChoice11 choice = Choice(1, 0, 1, 1);
  CUSBTranceiverUploadDlg dlg(&choice, 0, &job, nullptr, image);
  struct Case {
    int code;
    std::string text;
  } cases[] = {{47, "t1268"},
               {48, "t839"},
               {49, "t219 1"},
               {52, "t219 4"},
               {54, "t195"},
               {55, "Channel 1 settings"},
               {58, "Channel 2 settings"},
               {59, "t220"},
               {72, "t828"}};
  for (const Case& c : cases) {
    CUSBTranceiverUploadDlg::MemoryWrite write;
    ASSERT_TRUE(dlg.WriteFor(c.code, write)) << c.code;
    EXPECT_EQ(write.text, c.text) << c.code;
  }
}

TEST_F(UsbTranceiverUploadDlgTest, RestartOnly_WakesWritesTheRestartAndWaitsForItsAcknowledgement) {
  UploadChoice11 choice = Choice(0, 1, 0, 0);
  WatchedUpload dlg(&choice, 0, &job, nullptr, image);
  EXPECT_EQ(Run(dlg), ui::IDOK);
  // Exactly two frames go out: 'R' to address 0 and one '2' frame to the radio, so a restart-only
  // choice sends no other write.
  EXPECT_EQ(fake.Written(), loggersim::radio::BuildFrame(0, 'R', Bytes{0x91, 0xD3, 0x00, 0x8B, 0x00}) +
                                loggersim::radio::BuildFrame(kRadio, '2', Bytes{6, 0, 0, 16, 1, 1}));
  // Only the first four codes of the dialog's script are pinned down.
  EXPECT_EQ(std::vector<std::int32_t>(dlg.script().begin(), dlg.script().begin() + 4),
            (std::vector<std::int32_t>{46, 72, 53, 3}));
  EXPECT_EQ(dlg.step, "t830 t828");
}

TEST_F(UsbTranceiverUploadDlgTest, ALostAcknowledgement_TheWriteIsSentAgainAfterFiveSeconds) {
  // Sends: the status report for 'R', then an acknowledgement per write.
  LosingPeer losing(*transceiver, 2);
  fake.SetPeer(&losing);
  UploadChoice11 choice = Choice(1, 0, 0, 0);
  WatchedUpload dlg(&choice, 0, &job, nullptr, image);
  EXPECT_EQ(Run(dlg), ui::IDOK);
  const auto applied = Applied();
  ASSERT_EQ(applied.size(), 6u) << "five writes, the second twice";
  EXPECT_EQ(applied[1], applied[2]);
  EXPECT_EQ(applied[1].offset, 128u);
  // Five acknowledgements arrive, and only the one for the resent write shows the resend count.
  EXPECT_EQ(dlg.details, (std::vector<std::string>{"", "t1487: 1", "", "", ""}));
  std::vector<std::int64_t> at;
  for (const auto& w : fake.Writes()) at.push_back(w.tickMs);
  ASSERT_EQ(at.size(), 7u);
  // Frame 0 is 'R' and frames 2 and 3 are the first send and the resend of the second write, so
  // their gap must exceed five seconds.
  EXPECT_GT(at[3] - at[2], 5000);
}

TEST_F(UsbTranceiverUploadDlgTest, NoAcknowledgementAtAll_FourResendsThen566) {
  // The silent peer never answers, so the single clock write goes unacknowledged.
  fake.SetPeer(&silent);
  UploadChoice11 choice = Choice(0, 0, 0, 1);
  WatchedUpload dlg(&choice, 0, &job, nullptr, image);
  EXPECT_EQ(Run(dlg, "when dialog 7381 is shown\nanswer message box containing \"t566\" with ok\n"),
            ui::IDCANCEL);
  std::vector<std::int64_t> writes;
  for (const auto& w : fake.Writes())
    if (w.bytes.size() > 5 && w.bytes[5] == '2') writes.push_back(w.tickMs);
  ASSERT_EQ(writes.size(), 5u) << "the write and four more";
  for (std::size_t k = 1; k < writes.size(); ++k) EXPECT_GT(writes[k] - writes[k - 1], 5000);
  // The detail line ends at four resends, just before box t566 ends the run with IDCANCEL.
  EXPECT_EQ(dlg.detail, "t1487: 4");
  EXPECT_EQ(dlg.step, "t830 t1268");
}

}  // namespace
