// The remote upload of types 14 and 15: the memory-write records of its two
// messages, byte for byte, from the working image as it stands.
#include "transfer/type14_sms_upload_dlg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/connection_job.h"
#include "params/model/logger_session.h"
#include "platform/bytes.h"
#include "transfer/record_test_support.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using record_test::Message;

// Same layout assumption as the session tests: twelve int32 flags in index order copied over the
// choice.
UploadChoice12 Choice(const std::vector<int>& flags) {
  std::int32_t fields[12] = {};
  for (int f : flags) fields[f] = 1;
  UploadChoice12 c{};
  std::memcpy(&c, fields, sizeof c);
  return c;
}

// The family's encoders, reachable as the routes call them.
class Dialog : public CType14SMSUploadDlg {
 public:
  using CType14SMSUploadDlg::CType14SMSUploadDlg;
  using CType14SMSUploadDlg::EncodeFileCommands;
  using CType14SMSUploadDlg::EncodeSmsMessage;
};

class Type14Sms : public ::testing::Test {
 protected:
  Type14Sms() {
    // Values run 0-250 and repeat every 251 bytes, so records taken from different offsets hold
    // different bytes.
    for (std::size_t i = 0; i < kBlockAreaSize; ++i) Area()[i] = static_cast<std::uint8_t>((i * 13 + 7) % 251);
    job_.loggerType = 14;
    job_.connectionKind = 6;
  }
  std::uint8_t* Area() { return session_.GetWorkingImage().blockArea; }

  // A 0x93 record of the image's bytes at image offset `at`.
  Bytes Write(std::uint32_t address, const Bytes& data) {
    // A write record is 0x93, a 32-bit address, a one-byte length and the data, so its size is 6
    // plus the data; data must fit the length byte.
    Bytes r{0x93, 0, 0, 0, 0, static_cast<std::uint8_t>(data.size())};
    bytes::PutU32(r.data() + 1, address);
    r.insert(r.end(), data.begin(), data.end());
    return r;
  }
  Bytes Image(std::size_t at, std::size_t n) { return Bytes(Area() + at, Area() + at + n); }

  static Bytes Closed(CommandMessage& m) {
    // Close is called before reading, so the length and data include whatever closing bytes it
    // adds.
    m.Close();
    return Bytes(m.data(), m.data() + m.length());
  }

  CLoggerSession session_;
  ConnectionJob job_{};
};

TEST_F(Type14Sms, FileRoute_Flags0578And9_OneMessageInTheFamilysOrder) {
  const UploadChoice12 choice = Choice({0, 5, 7, 8, 9});
  const std::string sim = "+447700900123";
  Dialog dlg(&choice, 3, 131, sim.c_str(), &job_, nullptr, session_);
  Area()[20] = 5;
  Area()[21] = 4;
  // 2 * 3600 + 4 * 60 + 5 = 7445 = 0x1D15, which appears low byte first as {0x15, 0x1D, 0, 0} in
  // the 0x43F86A record.
  Area()[22] = 2;  // 2 h 4 min 5 s: 7445
  const Bytes before = Image(0, kBlockAreaSize);

  CommandMessage m(5000);
  EXPECT_TRUE(dlg.EncodeFileCommands(m));
  const Bytes got = Closed(m);

  const std::uint8_t* a = Area();
  Bytes simBytes(sim.begin(), sim.end());
  simBytes.resize(32, 0);
  // The first record writes image bytes 39-45 followed by byte 38.
  const std::vector<Bytes> records = {
      Write(0x43F802, {a[39], a[40], a[41], a[42], a[43], a[44], a[45], a[38]}),
      Write(0x43FD10, Image(3500, 44)),
      {0x6C},
      Write(0x43FAF2, {0x80}),
      Write(0x43F812, Image(2222, 64)),
      Write(0x43F85A, Image(2294, 16)),
      Write(0x43F86A, {0x15, 0x1D, 0, 0}),
      {0x0B},
      Write(0x43F8C0, simBytes),
      Write(0x43FA61, {131}),
      Write(0x43FA60, {a[2812]}),
      Write(0x43F9C0, Image(2652, 82)),
      Write(0x43F900, Image(2460, 192)),
  };
  // Each size is 6 plus the data length, or 1 for a bare command byte such as 0x6C or 0x0B.
  const std::size_t sizes[] = {14, 50, 1, 7, 70, 22, 10, 1, 38, 7, 7, 88, 198};
  for (std::size_t i = 0; i < records.size(); ++i) EXPECT_EQ(records[i].size(), sizes[i]) << i;
  EXPECT_EQ(got, Message(records));
  // The record sizes add up to 513, with one byte before them and two after.
  EXPECT_EQ(got.size(), 1u + 513u + 2u);
  std::uint8_t sum = 0;
  for (std::uint8_t b : got) sum = static_cast<std::uint8_t>(sum + b);
  // All bytes of the closed message add to zero modulo 256.
  EXPECT_EQ(sum, 0);
  // Only the meter flag byte of the image changed; no preparation ran.
  Bytes after = Image(0, kBlockAreaSize);
  // Byte 2958 is the one image byte allowed to change, and it must now hold the 0x80 the 0x43FAF2
  // record sent.
  after[2958] = before[2958];
  EXPECT_EQ(after, before);
  EXPECT_EQ(Area()[2958], 0x80);
}

TEST_F(Type14Sms, SmsRoute_OnlyFlag8_FirstMessageEmpty_SecondHoldsThreeRecords) {
  const UploadChoice12 choice = Choice({8});
  Dialog dlg(&choice, 0, 128, nullptr, &job_, nullptr, session_);
  CommandMessage first(2500), second(2500);
  // With only flag 8 the first message gets no record, returns 0 and stays one byte long; the
  // second returns 1 and holds the three records.
  EXPECT_EQ(dlg.BuildFirstMessage(first), 0);
  EXPECT_FALSE(dlg.EncodeSmsMessage(1, first));
  EXPECT_EQ(first.length(), 1u);  // 0x04 alone
  EXPECT_EQ(dlg.BuildSecondMessage(second), 1);
  EXPECT_EQ(Closed(second), Message({Write(0x43FA60, {Area()[2812]}), Write(0x43F9C0, Image(2652, 82)),
                                     Write(0x43F900, Image(2460, 192))}));
}

TEST_F(Type14Sms, SimNumber_NoneSendsNoRecord_FortyCharactersSendTheFirst32) {
  const UploadChoice12 choice = Choice({9});
  Dialog none(&choice, 0, 128, nullptr, &job_, nullptr, session_);
  CommandMessage m(2500);
  EXPECT_EQ(none.BuildFirstMessage(m), 0);
  EXPECT_EQ(m.length(), 1u);

  const std::string forty = "1234567890123456789012345678901234567890";
  // Forty characters are given, but the record carries only the first 32, with no padding since
  // exactly 32 remain.
  Dialog longer(&choice, 0, 128, forty.c_str(), &job_, nullptr, session_);
  CommandMessage n(2500);
  EXPECT_EQ(longer.BuildFirstMessage(n), 1);
  EXPECT_EQ(Closed(n), Message({Write(0x43F8C0, Bytes(forty.begin(), forty.begin() + 32))}));
}

}  // namespace
