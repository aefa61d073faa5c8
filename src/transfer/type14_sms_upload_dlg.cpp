/*
 * Builds the text-message upload of types 14 and 15 as two command messages of memory-write
 * records, all taken from the session's working image. BuildFirstMessage gathers the identity,
 * recording, clock and SIM settings, and BuildSecondMessage gathers the call-out stretches.
 * EncodeSmsMessage picks one of the two by message number, while EncodeFileCommands puts both into
 * one output. Each builder returns 1 only when at least one record went in, so a choice with
 * nothing ticked gives an empty message.
 */
#include "transfer/type14_sms_upload_dlg.h"

#include <vector>

#include "params/model/logger_session.h"
#include "platform/bytes.h"
#include "transfer/type14_memory.h"

namespace {

namespace mem = type14_memory;

constexpr std::uint8_t kClockRequest = 0x6C;  // 'l': the logger asks for the clock itself
constexpr std::uint8_t kEndOfSettings = 0x0B;
// The row of the delivery table that types 14 and 15 share.
constexpr int kFamilyType = 14;

// {address, length, data} of a 0x93 record; true when it went in.
bool AppendWrite(CommandMessage& out, std::uint32_t address, const std::uint8_t* data, std::size_t length) {
  // The payload starts with five header bytes: the address as PutU32 lays it out, then the length
  // as one byte. The data follows. The longest stretch sent here, the 192-byte FTP block, still
  // fits in that byte.
  std::vector<std::uint8_t> payload(5);
  bytes::PutU32(payload.data(), address);
  payload[4] = static_cast<std::uint8_t>(length);
  payload.insert(payload.end(), data, data + length);
  return out.Append(CType14SMSUploadDlg::kMemoryWriteCode, payload);
}

bool AppendStretch(CommandMessage& out, const std::uint8_t* area, const mem::Stretch& s) {
  return AppendWrite(out, s.address, area + s.offset(), s.length);
}

}  // namespace

CType14SMSUploadDlg::CType14SMSUploadDlg(const UploadChoice12* choice, std::int32_t hours, std::uint8_t timeZone,
                                         const char* simNumber, ConnectionJob* job, ui::Window* parent,
                                         CLoggerSession& session)
    : CSMSUploadDialog(parent, job, FindSmsFamily(kFamilyType)),
      choice_(choice ? *choice : UploadChoice12{}),
      hours_(hours),
      timeZone_(timeZone),
      hasSim_(simNumber != nullptr),
      sim_(simNumber ? mem::CutSimNumber(simNumber) : std::string()),
      session_(session) {}

void CType14SMSUploadDlg::SendCommands() { SendFamilyCommands(); }

int CType14SMSUploadDlg::BuildFirstMessage(CommandMessage& out) {
  std::uint8_t* area = session_.GetWorkingImage().blockArea;
  bool any = false;
  // add takes a result that has already been computed, so every Append call runs even after an
  // earlier one succeeded. Once any is true it stays true.
  const auto add = [&any](bool appended) { any = appended || any; };
  if (choice_.identityFlag) {
    const auto id = mem::LoggerIdBytes(area);
    add(AppendWrite(out, mem::kLoggerId.address, id.data(), id.size()));
  }
  if (choice_.firstRecordingFlag) add(AppendStretch(out, area, mem::kMeterGroups));
  if (choice_.clockFlag) add(out.Append(kClockRequest, {}));
  if (choice_.firstRecordingFlag) {
    // The 0x80 meter flag is written into the working image before the stretch is copied, so the
    // message and the image hold the same byte.
    area[mem::kMeterFlag.offset()] = mem::kMeterFlagValue;
    add(AppendStretch(out, area, mem::kMeterFlag));
    add(AppendStretch(out, area, mem::kCalibration));
    add(AppendStretch(out, area, mem::kChannelTable));
    std::uint8_t seconds[4];
    // The time of day comes from block bytes 22, 21 and 20 as seconds. For example, 01:02:03 gives
    // 3600 + 120 + 3 = 3723.
    bytes::PutU32(seconds, mem::FirstRecordingSeconds(area));
    add(AppendWrite(out, mem::kFirstRecordingTime.address, seconds, sizeof seconds));
    add(out.Append(kEndOfSettings, {}));
  }
  // Both conditions are needed: the option must be ticked and a number must have been passed to
  // the constructor. A number that was passed but is empty is still written, as 32 zero bytes.
  if (choice_.simFlag && hasSim_) {
    const auto number = mem::SimNumberBytes(sim_);
    add(AppendWrite(out, mem::kSimNumber.address, number.data(), number.size()));
  }
  if (choice_.clockFlag) add(AppendWrite(out, mem::kTimeZone.address, &timeZone_, 1));
  return any ? 1 : 0;
}

int CType14SMSUploadDlg::BuildSecondMessage(CommandMessage& out) {
  if (!choice_.callOutFlag) return 0;
  const std::uint8_t* area = session_.GetWorkingImage().blockArea;
  // On each line the call comes before ||, so short-circuiting never skips a stretch and all three
  // stretches are appended.
  bool any = AppendStretch(out, area, mem::kCommsFlag);
  any = AppendStretch(out, area, mem::kSchedule) || any;
  any = AppendStretch(out, area, mem::kFtp) || any;
  return any ? 1 : 0;
}

bool CType14SMSUploadDlg::EncodeSmsMessage(int message, CommandMessage& out) {
  // Message 1 builds the first message; any other number builds the second.
  return (message == 1 ? BuildFirstMessage(out) : BuildSecondMessage(out)) != 0;
}

bool CType14SMSUploadDlg::EncodeFileCommands(CommandMessage& out) {
  // Both builders append to the same out, the first message's records before the second's. The
  // second builder runs even when the first added nothing.
  const int first = BuildFirstMessage(out);
  const int second = BuildSecondMessage(out);
  return first != 0 || second != 0;
}
