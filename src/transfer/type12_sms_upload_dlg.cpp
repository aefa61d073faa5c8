/*
 * Chooses and orders the command records of the text-message uploads of the four-channel loggers,
 * then packs them into command messages. CRecordSmsUploadDlg holds the hours, the SIM voice number
 * and the session, and reads the parameter block of the session's working image.
 * CTwoMessageSmsUploadDlg appends each message's record list: one message per call on the
 * text-message route, or both in turn into a command file. CType12SMSUploadDlg picks its records
 * from the UploadChoice12 flags, and for command files it also appends a GPRS message.
 */
#include "transfer/type12_sms_upload_dlg.h"

#include <span>

#include "common/connection_job.h"
#include "params/model/block426_ext_view.h"
#include "params/model/logger_session.h"

namespace {

namespace cr = command_records;
using cr::Record;

// Each per-channel loop below emits exactly one record for each of these four channels.
constexpr int kChannels = 4;
// The memory-byte record that follows the clock writes the time-zone code to this logger address.
constexpr std::uint16_t kTimeZoneAddress = 125;

}  // namespace

// --- shared ------------------------------------------------------------------------------------

CRecordSmsUploadDlg::CRecordSmsUploadDlg(std::int32_t hours, const char* simVoiceNumber, ConnectionJob* job,
                                         ui::Window* parent, CLoggerSession& session)
    : CSMSUploadDialog(parent, job, job ? FindSmsFamily(job->loggerType) : nullptr),
      hours_(hours),
      sim_(simVoiceNumber ? simVoiceNumber : ""),
      session_(session) {}

// The first byte of each record is passed to Append as its own argument and the rest as the data
// span; empty records are skipped. The result is 1 if any Append reported success and 0 otherwise,
// including for an empty list; it is not a count.
int CRecordSmsUploadDlg::AppendRecords(CommandMessage& out, const std::vector<Record>& records) {
  int appended = 0;
  for (const Record& r : records) {
    if (r.empty()) continue;
    if (out.Append(r[0], std::span<const std::uint8_t>(r).subspan(1))) appended = 1;
  }
  return appended;
}

// Each call reads the session's current working image, so records reflect whatever the image holds
// at build time.
std::uint8_t* CRecordSmsUploadDlg::Block() const {
  return session_.GetWorkingImage().blockArea;
}

// Without a job, both the logger type and the connection kind fall back to 0.
int CRecordSmsUploadDlg::LoggerType() const {
  return job() ? job()->loggerType : 0;
}

int CRecordSmsUploadDlg::ConnectionKind() const {
  return job() ? job()->connectionKind : 0;
}

// A capability above 0 selects the communications-settings records in the second message;
// otherwise only the dial strings go.
int CRecordSmsUploadDlg::Capability() const {
  return CBlock426ExtView(Block()).GetCommsCapability(LoggerType());
}

Record CRecordSmsUploadDlg::SavedCallOut(bool wide) const {
  return cr::SavedCallOut(session_.GetCommsSettings(), Block(), LoggerType(), wide);
}

// --- types 12, 13, 56, 60, 65 and 68 -------------------------------------------------------------

CType12SMSUploadDlg::CType12SMSUploadDlg(const UploadChoice12* choice, std::int32_t hours,
                                         std::uint8_t timeZoneCode, const char* simVoiceNumber, ConnectionJob* job,
                                         ui::Window* parent, CLoggerSession& session)
    : CTwoMessageSmsUploadDlg(hours, simVoiceNumber, job, parent, session),
      choice_(choice ? *choice : UploadChoice12{}),
      timeZone_(timeZoneCode) {}

// Worked order: with only the first-recording and clock flags set, the list is IdText, 4
// ChannelMode, 0x6C, 4 ChannelRecording, Interval, 0x0B, then MemoryByte(125, zone). That is 13
// records. The id text also opens the list when only the identity row counts.
std::vector<Record> CType12SMSUploadDlg::FirstMessageRecords() const {
  const std::uint8_t* block = Block();
  const UploadChoice12& c = choice_;
  const bool identity = c.identityFlag && IdentityInFirstMessage();
  std::vector<Record> out;
  if (c.firstRecordingFlag || identity) out.push_back(cr::IdText(block));
  // Connection kind 6 is the command-file route, which alone carries the name and comment.
  if (identity && ConnectionKind() == 6) {
    out.push_back(cr::Name(block));
    out.push_back(cr::Comment(block));
  }
  if (c.firstRecordingFlag)
    for (int channel = 0; channel < kChannels; ++channel) out.push_back(cr::ChannelMode(block, channel));
  if (c.clockFlag) out.push_back(cr::Bare(0x6C));
  if (c.meterFlag)
    for (int channel = 0; channel < kChannels; ++channel) out.push_back(cr::CounterWord(block, channel));
  if (c.firstRecordingFlag) {
    for (int channel = 0; channel < kChannels; ++channel)
      out.push_back(cr::ChannelRecording(block, 0, channel, cr::BitForm::Setting));
    out.push_back(cr::Interval(block, 0));
    out.push_back(cr::Bare(0x0B));
  }
  // A ticked SIM row adds nothing when the stored voice number is empty.
  if (c.simFlag && !simVoiceNumber().empty()) out.push_back(cr::SimVoiceNumber(simVoiceNumber()));
  if (c.meterFlag)
    for (int channel = 0; channel < kChannels; ++channel) out.push_back(cr::OffsetWord(block, channel));
  if (c.clockFlag) out.push_back(cr::MemoryByte(kTimeZoneAddress, timeZone_));
  return out;
}

// This message exists only when call-out is chosen. Call times and power windows are cut from the
// narrow call-out record, and building that record saves the site's parameters first.
std::vector<Record> CType12SMSUploadDlg::SecondMessageRecords() const {
  std::vector<Record> out;
  if (!choice_.callOutFlag) return out;
  const Record callOut = NarrowCallOut();
  out.push_back(cr::CallTimes(callOut));
  out.push_back(cr::PowerWindows(callOut));
  const CommsSettingsImage& settings = session().GetCommsSettings();
  if (Capability() <= 0) {
    out.push_back(cr::DialStrings(callOut));
    return out;
  }
  out.push_back(cr::Destination(settings, 0));
  out.push_back(cr::Destination(settings, 1));
  out.push_back(cr::Frequencies(settings));
  const CLoggerSession::Page* page1 = session().GetPage(0);
  const CLoggerSession::Page* page3 = session().GetPage(2);
  // Absent pages 1 and 3 are passed on as null pointers.
  const cr::MemoryPages pages{page1 ? page1->data() : nullptr, page3 ? page3->data() : nullptr};
  out.push_back(cr::OptionByte101(settings, pages));
  // The battery-pack record goes only when command_records returns a non-empty one.
  if (Record battery = cr::BatteryPackByte(pages); !battery.empty()) out.push_back(std::move(battery));
  return out;
}

std::vector<Record> CType12SMSUploadDlg::GprsMessageRecords() const {
  // GPRS records need both the call-out choice and a capability above 0.
  if (!choice_.callOutFlag || Capability() <= 0) return {};
  return {cr::GprsShort(session().GetCommsSettings())};
}

bool CTwoMessageSmsUploadDlg::EncodeSmsMessage(int message, CommandMessage& out) {
  // Message 1 builds the first message; any other number builds the second.
  return (message == 1 ? BuildFirstMessage(out) : BuildSecondMessage(out)) != 0;
}

bool CTwoMessageSmsUploadDlg::EncodeFileCommands(CommandMessage& out) {
  // Both builders always run, with no short-circuit, so both messages' records land in the one
  // command file.
  const int first = BuildFirstMessage(out);
  const int second = BuildSecondMessage(out);
  return first + second > 0;
}

bool CType12SMSUploadDlg::EncodeFileCommands(CommandMessage& out) {
  const bool messages = CTwoMessageSmsUploadDlg::EncodeFileCommands(out);
  // The GPRS message is appended after both messages and is built even when they appended nothing.
  const int gprs = BuildGprsMessage(out);
  return messages || gprs > 0;
}
