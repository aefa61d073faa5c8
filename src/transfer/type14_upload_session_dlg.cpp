/*
 * Prepares the working image of types 14 and 15 and turns each upload step into one transfer.
 * AddProtocolSteps first runs PrepareChannelMemory and PrepareSettingsMemory. These rewrite the
 * mirrored stretches (channel table, calibration, meter groups, schedule, network and FTP texts)
 * from the block's channel settings and the communication settings. It then lists the step codes
 * that Steps derives from the choice. For each step, RunFamilyStep asks BuildStep for either a '#'
 * write of one stretch, copied from the image as it stands, or a '.' command, and hands it to the
 * protocol engine. The preparations must therefore run before any step is built.
 */
#include "transfer/type14_upload_session_dlg.h"

#include <algorithm>
#include <cstring>

#include "common/comms_settings_image.h"
#include "common/stamp_conversions.h"
#include "common/system_settings.h"
#include "common/version.h"
#include "common/word_text.h"
#include "comms/logger_protocol.h"
#include "params/model/block426_ext_view.h"
#include "params/model/logger_session.h"
#include "params/model/parameter_files.h"
#include "platform/bytes.h"
#include "platform/text.h"
#include "transfer/command_records.h"

namespace {

namespace mem = type14_memory;
namespace cr = command_records;
using Settings = CommsSettingsImage;

// The channel table and the calibration stretch each hold 8 entries, of 2 bytes and 8 bytes
// respectively.
constexpr int kEntries = 8;
constexpr int kSensorChannels = 4;
constexpr int kCalibrationType = 14;
constexpr std::uint8_t kNoSensorCode = 0x49;
// Every '.' command built here ends with this byte.
constexpr std::uint8_t kCommandEnd = 0x5F;
// The limited-time write sends the first-recording seconds capped at this value.
constexpr std::uint32_t kLimitedTimeMost = 30;

// Schedule block, from its start.
constexpr std::size_t kPowerWindows = 0;
// Schedule layout: power windows, 4 of 4 bytes, from 0; call entries, 8 of 4 bytes, from 16; the
// interval as a u16 at 48; the dial number, 29 bytes, at 50. The number ends at 79, inside the
// 82-byte stretch.
constexpr std::size_t kCallEntries = 16;
constexpr std::size_t kCallInterval = 48;
constexpr std::size_t kScheduleNumber = 50;
constexpr std::size_t kScheduleNumberSize = 29;
// When frequency code 1 holds this value, the call entries come from the call-time table instead
// of a fixed interval.
constexpr std::uint8_t kCallTableMode = 0xFF;

// Where the texts of the network and FTP blocks come from and go, with
// their field sizes.
struct TextField {
  std::size_t from;
  std::size_t to;
  std::size_t size;
};
// The targets fill the mirrored stretches exactly. The network stretch starts at 0x80 + 2204 =
// 2332 and runs to 2395: APN 32 bytes, then user 16, then password 16. The FTP stretch runs from
// 2460 to 2651, with each server taking address 32, port 2, user 32 and password 30 bytes; 2460 +
// 2 × 96 = 2652 is where the schedule starts.
constexpr TextField kTexts[] = {
    {Settings::kApn, 2332, 32},
    {Settings::kGprsUser, 2364, 16},
    {Settings::kGprsPassword, 2380, 16},
    {Settings::kServer1Address, 2460, 32},
    {Settings::kServer1User, 2494, 32},
    {Settings::kServer1Password, 2526, 30},
    {Settings::kServer2Address, 2556, 32},
    {Settings::kServer2User, 2590, 32},
    {Settings::kServer2Password, 2622, 30},
};
constexpr std::size_t kServer1PortAt = 2492;
constexpr std::size_t kServer2PortAt = 2588;

// The call interval a frequency code gives, in minutes.
std::uint16_t IntervalOf(std::uint8_t code) {
  switch (code) {
    case 0xBF: return 360;
    case 0xDF: return 240;
    case 0xEF: return 120;
    case 0xF7: return 60;
    case 0xFB: return 30;
    case 0xFD: return 15;
    case 0xFE: return 5;
    default: return 720;
  }
}

// The meter group a channel code fills; -1 none.
int MeterGroupOf(std::uint8_t code) {
  // Codes 9 to 13 and 15 to 16 fill four groups, two codes to a group, except group 3, which only
  // code 12 fills. Code 14 and every other code fill none.
  switch (code) {
    case 9: case 13: return 0;
    case 10: case 15: return 1;
    case 11: case 16: return 2;
    case 12: return 3;
    default: return -1;
  }
}

struct Flags {
  bool identity, restart, channelMode, recording, clock, comms, sim;
};
// Each flag is true when its int field is nonzero. restart comes from firstCommandFlag, and comms
// from callOutFlag.
Flags FlagsOf(const UploadChoice12& c) {
  return {c.identityFlag != 0, c.firstCommandFlag != 0, c.channelModeFlag != 0, c.firstRecordingFlag != 0,
          c.clockFlag != 0,    c.callOutFlag != 0,   c.simFlag != 0};
}

// Returns a copy of a stretch's bytes at its mirror offset; for example, kCommsFlag gives the one
// byte at 2812.
std::vector<std::uint8_t> Stretch(const std::uint8_t* area, const mem::Stretch& s) {
  return {area + s.offset(), area + s.offset() + s.length};
}

std::vector<std::uint8_t> U32Bytes(std::uint32_t v) {
  std::vector<std::uint8_t> out(4);
  bytes::PutU32(out.data(), v);
  return out;
}

}  // namespace

CType14UploadSessionDlg::CType14UploadSessionDlg(const UploadChoice12* choice, std::int32_t hours,
                                                 std::uint8_t timeZone, const char* simNumber, ConnectionJob* job,
                                                 ui::Window* parent, CLoggerSession& session)
    : CUploadSessionDlg(choice ? choice->productionFlag : 0, hours, job, parent),
      choice_(choice ? *choice : UploadChoice12{}),
      timeZone_(timeZone),
      sim_(simNumber ? mem::CutSimNumber(simNumber) : std::string()),
      session_(session) {}

// The version mark always comes first and the command groups late. For example, a choice with only
// the clock ticked gives 55, 40, 54, 51, 52, 41, because clock alone also brings in the two flag
// bytes and the commands step.
std::vector<std::int32_t> CType14UploadSessionDlg::Steps(const UploadChoice12& choice) {
  const Flags f = FlagsOf(choice);
  std::vector<std::int32_t> steps{kVersionStep};
  if (f.identity) steps.insert(steps.end(), {kIdentityStep, kNameStep});
  if (f.recording)
    steps.insert(steps.end(), {kChannelTableStep, kMeterFlagStep, kCalibrationStep, kMeterGroupsStep,
                               kFirstRecordingTimeStep, kLimitedTimeStep, kStartStep});
  if (f.comms) steps.insert(steps.end(), {kFtpStep, kScheduleStep, kNetworkStep, kCommsFlagStep});
  if (f.sim) steps.push_back(kSimStep);
  if (f.clock) steps.insert(steps.end(), {kClockStep, kTimeZoneStep});
  if (f.recording || f.channelMode || f.clock)
    steps.insert(steps.end(), {kFlagByteStep, kSecondFlagByteStep, kCommandsStep});
  if (f.restart) steps.push_back(kRestartStep);
  return steps;
}

int CType14UploadSessionDlg::AddProtocolSteps(int index) {
  // Both preparations run before the codes are listed, because BuildStep copies stretches from the
  // image later without recomputing them.
  PrepareChannelMemory();
  PrepareSettingsMemory();
  for (const std::int32_t code : Steps(choice_)) {
    // Codes that would fall outside script_ are dropped. The return value is the next free index.
    if (index < 0 || index >= kScriptLength) break;
    script_[static_cast<std::size_t>(index++)] = code;
  }
  return index;
}

std::int64_t CType14UploadSessionDlg::MakeLoggerClockStamp(std::uint8_t out[6]) const {
  // The sum is taken in 64 bits: an offset of 2 hours adds 7200 seconds to the current stamp.
  const std::int64_t seconds = CSystemSettings::GetNowStamp(nullptr, 0) + std::int64_t{hoursOffset()} * 3600;
  cr::LoggerClockFromSeconds(seconds, 0, out);
  return seconds;
}

void CType14UploadSessionDlg::PrepareChannelMemory() {
  std::uint8_t* area = session_.GetWorkingImage().blockArea;
  CBlock426ExtView view(area);
  text::CopyTextExact(reinterpret_cast<char*>(area + mem::kName.offset()), mem::kName.length, view.GetName());

  // last ends as the highest channel 0-3 with a sensor kind. It stays 0 when none has one, so
  // channel 0 always gets a table entry.
  int last = 0;
  for (int c = 0; c < kSensorChannels; ++c)
    if (view.GetChannelSensorKind(c) != 0) last = c;
  // BuildChannelMap reads from the mirror base and fills session_.channelMap, which entry reads.
  session_.BuildChannelMap(area + mem::kMirror);

  std::uint8_t* table = area + mem::kChannelTable.offset();
  std::uint8_t* calibration = area + mem::kCalibration.offset();
  int k = 0;
  // entry writes one table entry {state, channel code}, the same code at kChannelCodes + c, and
  // that channel's calibration as two floats at 8·k, then moves k on.
  const auto entry = [&](std::uint8_t state, int c) {
    const std::uint8_t code = session_.channelMap[c];
    table[2 * k] = state;
    table[2 * k + 1] = code;
    area[mem::kChannelCodes + static_cast<std::size_t>(c)] = code;
    int kind = 0;
    double scale = 1.0, offset = 0.0;
    view.GetChannelCalibration(kCalibrationType, c, &kind, &scale, &offset);
    bytes::PutF32(calibration + 8 * k, static_cast<float>(scale));
    bytes::PutF32(calibration + 8 * k + 4, static_cast<float>(offset));
    ++k;
  };
  for (int c = 0; c <= last; ++c) {
    if (view.GetChannelSensorKind(c) != 0) {
      entry(view.IsChannelEnabled(0, c) ? 1 : 0, c);
    } else {
      table[2 * k] = 0;
      table[2 * k + 1] = kNoSensorCode;
      ++k;
    }
  }
  // Averaged channels get a second entry, with state 3 when discarded and 2 otherwise. Example:
  // sensors on 0 and 2, with 2 averaged, give ch0, 0x49, ch2, ch2 (state 2 or 3), then four empty
  // entries.
  for (int c = 0; c <= last; ++c) {
    if (view.GetChannelSensorKind(c) != 0 && view.IsChannelAveraged(c))
      entry(view.IsChannelDiscarded(c) ? 3 : 2, c);
  }
  // At most 4 + 4 entries are used. The rest are zeroed with scale 1 and offset 0.
  for (; k < kEntries; ++k) {
    table[2 * k] = 0;
    table[2 * k + 1] = 0;
    bytes::PutF32(calibration + 8 * k, 1.0f);
    bytes::PutF32(calibration + 8 * k + 4, 0.0f);
  }

  std::uint8_t stamp[6];
  // The logger clock in seconds is cut to 32 bits for the meter groups' time field.
  const auto now = static_cast<std::uint32_t>(MakeLoggerClockStamp(stamp));
  // Only the first four table entries are scanned, so second entries of averaged channels fill no
  // meter group.
  for (int l = 0; l < kSensorChannels; ++l) {
    const std::uint8_t code = table[2 * l + 1];
    // Code 5 sets bit 0x80 in the meter flag byte without clearing its other bits.
    if (code == 5) area[mem::kMeterFlag.offset()] |= 0x80;
    const int g = MeterGroupOf(code);
    if (g < 0) continue;
    // Each group of 11 bytes holds one byte from 443 + 19·l, four bytes from 427 + 19·l, the clock
    // as u32, the value 1, and one byte from 445 + 19·l.
    std::uint8_t* group = area + mem::kMeterGroups.offset() + mem::kMeterGroupSize * static_cast<std::size_t>(g);
    group[0] = area[443 + 19 * l];
    std::memcpy(group + 1, area + 427 + 19 * l, 4);
    bytes::PutU32(group + 5, now);
    group[9] = 1;
    group[10] = area[445 + 19 * l];
  }
}

void CType14UploadSessionDlg::PrepareSettingsMemory() {
  std::uint8_t* area = session_.GetWorkingImage().blockArea;
  const std::uint8_t* s = session_.GetCommsSettings().bytes;

  // Seven id bytes from block offset 38. The zeroed eighth byte ends the text.
  char idText[8] = {};
  std::memcpy(idText, area + 38, 7);
  // Types 14 and 15 keep no last-known file: this writes nothing for them.
  SaveLastKnownParameters(&session_.GetCommsSettings(), idText, job().loggerType, nullptr);

  std::uint8_t* schedule = area + mem::kSchedule.offset();
  for (int i = 0; i < 4; ++i) {
    // Entries 1-4 are the ones the parameter read fills for these types.
    const std::uint8_t* w = s + Settings::kCallWindows + Settings::kCallWindowSize * static_cast<std::size_t>(i + 1);
    // Hour and minute become minutes since midnight. For example, the window 22:00-06:00 gives
    // start 1320 and end 360, so the length -960 is stored as 64576.
    const int start = w[3] * 60 + w[2];
    const int end = w[5] * 60 + w[4];
    // A window past midnight keeps its negative length, as the logger reads it.
    bytes::PutU16(schedule + kPowerWindows + 4 * i, static_cast<std::uint16_t>(start));
    bytes::PutU16(schedule + kPowerWindows + 4 * i + 2, static_cast<std::uint16_t>(end - start));
  }

  for (const TextField& t : kTexts) {
    text::CopyText(reinterpret_cast<char*>(area + t.to), t.size,
                   text::FieldText(s + t.from, t.size));
  }
  std::memcpy(area + kServer1PortAt, s + Settings::kServer1Port, 2);
  std::memcpy(area + kServer2PortAt, s + Settings::kServer2Port, 2);
  // The comms flag byte is set to 0xFF in the image, so the comms flag step always sends 0xFF.
  area[mem::kCommsFlag.offset()] = 0xFF;

  // Every call entry starts with 0x10 when a data destination is set and 0x20 otherwise.
  const std::uint8_t kind = s[Settings::kDataDestination] != 0 ? 0x10 : 0x20;
  std::uint8_t* calls = schedule + kCallEntries;
  for (int k = 0; k < kEntries; ++k) calls[4 * k] = kind;
  const std::uint8_t* callTimes = s + Settings::kCallTimes;
  if (s[Settings::kFrequency1] == kCallTableMode) {
    for (int k = 0; k < kEntries; ++k) {
      calls[4 * k + 1] = 2;
      calls[4 * k + 2] = callTimes[3 * k];
      calls[4 * k + 3] = callTimes[3 * k + 1];
      const std::uint8_t index = callTimes[3 * k + 2];
      // A slot index of 0 adds bit 1 and an index of 1 adds bit 2; larger values add nothing.
      if (index <= 1) calls[4 * k] |= static_cast<std::uint8_t>(index + 1);
    }
  } else {
    // In interval mode only the first entry can get bit 1. All entries get mode 1, and the
    // interval comes from IntervalOf.
    if (callTimes[2] <= 1) calls[0] |= 1;
    for (int k = 0; k < kEntries; ++k) calls[4 * k + 1] = 1;
    bytes::PutU16(schedule + kCallInterval, IntervalOf(s[Settings::kFrequency1]));
  }
  std::memcpy(schedule + kScheduleNumber, s + Settings::kDialNumbers, kScheduleNumberSize);
  // The last byte of the 29 is forced to zero, so the copied number is always terminated.
  schedule[kScheduleNumber + kScheduleNumberSize - 1] = 0;
}

CType14UploadSessionDlg::Transfer CType14UploadSessionDlg::BuildStep(std::int32_t code) {
  std::uint8_t* area = session_.GetWorkingImage().blockArea;
  // The data is padded with zeros or cut to the stretch length, then sent as a '#' write at the
  // stretch's address with size 1.
  const auto write = [](const mem::Stretch& s, int text, std::vector<std::uint8_t> data) {
    data.resize(s.length);
    return Transfer{'#', s.address, 1, text, std::move(data)};
  };
  switch (code) {
    case kVersionStep: {
      std::vector<std::uint8_t> mark(mem::kVersionMark.length, 0);
      const std::string_view version = GetVersionText();
      std::copy_n(version.begin(), std::min(version.size(), mark.size()), mark.begin());
      // At most 8 bytes of the version text are used, and the first byte is always replaced by
      // 'R'.
      mark[0] = 'R';
      return write(mem::kVersionMark, 0, std::move(mark));
    }
    case kIdentityStep: {
      const auto id = mem::LoggerIdBytes(area);
      return write(mem::kLoggerId, 119, {id.begin(), id.end()});
    }
    case kNameStep:
      // The name is taken from block bytes 120-135, not from the kName mirror that
      // PrepareChannelMemory fills.
      return write(mem::kName, 130, {area + 120, area + 136});
    case kChannelTableStep:
      return write(mem::kChannelTable, 327, Stretch(area, mem::kChannelTable));
    case kMeterFlagStep:
      // Assigning 0x80 replaces any other bits that PrepareChannelMemory ORed into this byte.
      area[mem::kMeterFlag.offset()] = mem::kMeterFlagValue;
      return write(mem::kMeterFlag, 222, Stretch(area, mem::kMeterFlag));
    case kCalibrationStep:
      return write(mem::kCalibration, 222, Stretch(area, mem::kCalibration));
    case kMeterGroupsStep:
      return write(mem::kMeterGroups, 280, Stretch(area, mem::kMeterGroups));
    case kFirstRecordingTimeStep:
      return write(mem::kFirstRecordingTime, 172, U32Bytes(mem::FirstRecordingSeconds(area)));
    case kLimitedTimeStep:
      // First-recording seconds capped at 30: 3723 sends 30, and 12 sends 12.
      return write(mem::kLimitedTime, 172, U32Bytes(std::min(mem::FirstRecordingSeconds(area), kLimitedTimeMost)));
    case kStartStep: {
      // The start stamp at block offset 8 is converted to seconds and cut to 32 bits.
      const std::int64_t seconds = StampConversions::StampToSeconds(TimeStamp::FromBytes(area + 8));
      return write(mem::kStartSeconds, 911, U32Bytes(static_cast<std::uint32_t>(seconds)));
    }
    case kFtpStep:
      return write(mem::kFtp, 1061, Stretch(area, mem::kFtp));
    case kScheduleStep:
      return write(mem::kSchedule, 1062, Stretch(area, mem::kSchedule));
    case kNetworkStep:
      return write(mem::kNetwork, 1282, Stretch(area, mem::kNetwork));
    case kCommsFlagStep:
      return write(mem::kCommsFlag, 1288, Stretch(area, mem::kCommsFlag));
    case kSimStep: {
      const auto number = mem::SimNumberBytes(sim_);
      // The number is stored in the image too, so the mirror matches what was written.
      std::copy(number.begin(), number.end(), area + mem::kSimNumber.offset());
      return write(mem::kSimNumber, 1265, {number.begin(), number.end()});
    }
    case kClockStep: {
      std::uint8_t stamp[6];
      MakeLoggerClockStamp(stamp);
      std::vector<std::uint8_t> data = cr::Clock(stamp);
      data.push_back(kCommandEnd);
      // The clock goes as a '.' command with address 0 and size 0, made of the clock record
      // followed by 0x5F.
      return Transfer{'.', 0, 0, 1268, std::move(data)};
    }
    case kTimeZoneStep:
      return write(mem::kTimeZone, 1268, {timeZone_});
    case kFlagByteStep:
      return write(mem::kFlagByte, 1371, {0});
    case kSecondFlagByteStep:
      // The logger's own value as read goes back, so the byte stays as it was.
      return write(mem::kSecondFlagByte, 1371, Stretch(area, mem::kSecondFlagByte));
    case kCommandsStep: {
      std::vector<std::uint8_t> data;
      // Counter records for the four channels go only when recording is chosen; otherwise the
      // command is just 0x0B, 0x5F.
      if (FlagsOf(choice_).recording) {
        for (int channel = 0; channel < kSensorChannels; ++channel) {
          const cr::Record r = cr::CounterLong(area, channel);
          data.insert(data.end(), r.begin(), r.end());
        }
      }
      data.push_back(0x0B);
      data.push_back(kCommandEnd);
      return Transfer{'.', 0, 1, 1371, std::move(data)};
    }
    case kRestartStep:
      return write(mem::kRestart, 889, {0, 0});
    default:
      // A default Transfer has command 0, which RunFamilyStep treats as nothing to send.
      return Transfer{};
  }
}

void CType14UploadSessionDlg::RunFamilyStep(std::int32_t code) {
  const Transfer t = BuildStep(code);
  if (t.command == 0) return;
  if (t.text > 0) AppendStatusText(WordText(t.text));
  // The first position waits 1500 ms and every later one waits 50 ms.
  const std::int32_t wait = position_ == 0 ? kFirstWaitMs : kLaterWaitMs;
  // Without a session engine the step sends nothing.
  if (CLoggerProtocol* engine = SessionEngine())
    engine->StartMemoryRead(t.command, t.data.data(), static_cast<std::int32_t>(t.data.size()), t.address, t.size,
                            wait);
}

int CType14UploadSessionDlg::OnTransactionResult() {
  // Every transaction result passes true to RetryFailedStep, and the method always returns 0.
  RetryFailedStep(true);
  return 0;
}
