/*
 * Turns the chosen parts of a 224-byte parameter block into command records and sends them to the
 * logger as one SYN frame. AddProtocolSteps puts the single step code into the session script.
 * When that step runs, RunFamilyStep takes the working image of the shared session, asks
 * FrameRecords for the records in sending order, and wraps them with a running sum and byte count.
 * It sends the frame with command 'W', by SendCommand50 for type 49 and by SendCommand40 for type
 * 53. The finished frame stays in frame_ until the next step.
 */
#include "transfer/record_frame_upload_session_dlg.h"

#include <cstring>

#include "comms/logger_comms.h"
#include "params/model/logger_session.h"

namespace {

using command_records::Record;

// Where the 224-byte block keeps what the records carry.
constexpr int kLoggerNumber = 18;  // 16 bits
constexpr int kRateByte = 20;
constexpr int kByte21 = 21;
constexpr int kProductionBytes = 22;  // 9 bytes
constexpr int kWord36 = 36;
constexpr int kName = 38;  // 16 characters
constexpr int kByte58 = 58;
constexpr int kModelByte = 73;
constexpr int kIdText = 74;  // 8 characters
constexpr int kComment = 96;  // 128 bytes

// A record is the code byte followed by n bytes copied unchanged from `from`, which must hold at
// least n bytes. For example, Copy(8, block + 36, 2) gives {8, block[36], block[37]}.
Record Copy(std::uint8_t code, const std::uint8_t* from, std::size_t n) {
  Record r(1 + n);
  r[0] = code;
  std::memcpy(r.data() + 1, from, n);
  return r;
}

// The name cut at its NUL and filled up with blanks.
Record NameRecord(const std::uint8_t* block) {
  // Blanks are the default, so a name "ABC" ending in a NUL gives {9, 'A', 'B', 'C'} followed by
  // 13 blanks. A name with no NUL within its 16 bytes is taken whole.
  Record r(17, ' ');
  r[0] = 9;
  for (int i = 0; i < 16 && block[kName + i] != 0; ++i) r[1 + i] = block[kName + i];
  return r;
}

// Gives three cases of record 31. The byte 0x3C gives {31, 0, 1}. Any byte with bit 7 set gives
// {31, 1, 0}, and FrameRecords then adds record 3 carrying the byte itself. Any other byte b gives
// {31, b, 0}.
Record RateRecord(const std::uint8_t* block) {
  const std::uint8_t b = block[kRateByte];
  if (b == 0x3C) return Record{31, 0, 1};
  if (b & 0x80) return Record{31, 1, 0};
  return Record{31, b, 0};
}

}  // namespace

// With a null choice, the base gets production 0 and choice_ stays a default UploadChoice49, so no
// choice flag can add records.
CRecordFrameUploadSessionDlg::CRecordFrameUploadSessionDlg(Family family, const UploadChoice49* choice,
                                                           std::int32_t hours, ConnectionJob* job,
                                                           ui::Window* parent, CLoggerSession& session)
    : CUploadSessionDlg(choice ? choice->productionFlag : 0, hours, job, parent),
      family_(family),
      choice_(choice ? *choice : UploadChoice49{}),
      session_(session) {}

// The following example is traced through the code: type 49, all flags set, production 1, model
// byte 0x10 and rate byte 0x85. It gives records 2, 9, 13, 8, 31 {1,0}, 33, 1, 12, 10 and 3
// {0x85,0}, which makes ten. Record 49 is left out because 0x10 is below 0x20. Record 12 always
// comes before record 10.
std::vector<Record> CRecordFrameUploadSessionDlg::FrameRecords(Family family, const UploadChoice49& choice,
                                                               int production, const std::uint8_t* block,
                                                               const std::uint8_t clock[6]) {
  const bool f49 = family == Family::Type49;
  std::vector<Record> out;
  if (choice.parametersFlag) {
    // The first parameter record differs by family: type 49 sends its 2-byte logger number at
    // offset 18 as record 2, and type 53 sends the 8 characters at 74 as record 18.
    out.push_back(f49 ? Copy(2, block + kLoggerNumber, 2) : Copy(18, block + kIdText, 8));
    out.push_back(NameRecord(block));
    out.push_back(Copy(13, block + kComment, 128));
    out.push_back(Copy(8, block + kWord36, 2));
    out.push_back(RateRecord(block));
    out.push_back(Copy(33, block + kByte21, 1));
  }
  // Only type 53 sends the 9 production bytes, and it needs no choice flag for them, just
  // production.
  if (!f49 && production) out.push_back(Copy(48, block + kProductionBytes, 9));
  if (choice.clockFlag) out.push_back(Copy(1, clock, 6));
  if (choice.record12Flag) out.push_back(Record{12});
  if (choice.record10Flag) out.push_back(Record{10});
  // Record 49 is sent only for type 49, and only when production is set and the model byte is 0x20
  // or more.
  if (f49 && production && block[kModelByte] >= 0x20) out.push_back(Copy(49, block + kByte58, 1));
  if (choice.parametersFlag && (block[kRateByte] & 0x80)) out.push_back(Record{3, block[kRateByte], 0});
  return out;
}

int CRecordFrameUploadSessionDlg::AddProtocolSteps(int index) {
  // Writes into the base's script at index, which must be a free slot, and returns the next free
  // one; for example, 5 gives 6.
  script_[static_cast<std::size_t>(index++)] = kFrameStep;
  return index;
}

void CRecordFrameUploadSessionDlg::RunFamilyStep(std::int32_t code) {
  // This family has a single step, so any other code is left to do nothing here.
  if (code != kFrameStep) return;
  ParameterImage& image = session_.GetWorkingImage();
  std::uint8_t clock[6];
  // The clock is stamped each time the step runs, so a repeated step carries the time of that run.
  MakeLoggerClockStamp(clock, ClockYearForm::Modulo100);
  std::size_t end = BeginSynFrame(frame_);
  std::uint16_t sum = 0;
  std::uint32_t count = 0;
  // The records come from the session's working image, so the block is read as it stands when the
  // step runs.
  for (const Record& r : FrameRecords(family_, choice_, production(), image.blockArea, clock)) {
    CLoggerComms::AppendDleSum(frame_, r.data(), r.size(), end, sum);
    // count adds up the records' own sizes, and those are what FinishSynFrame gets, whatever
    // AppendDleSum writes into the frame.
    count += static_cast<std::uint32_t>(r.size());
  }
  end = CLoggerComms::FinishSynFrame(frame_, end, count, sum);
  // Trims frame_ to the finished length, so frame() and the send both see just the bytes of this
  // frame.
  frame_.resize(end);
  const auto length = static_cast<std::int32_t>(end);
  if (family_ == Family::Type49) commsWindow()->SendCommand50('W', frame_.data(), length, &image, kFirstByteDelayMs);
  else commsWindow()->SendCommand40('W', frame_.data(), length, &image, kFirstByteDelayMs);
}
