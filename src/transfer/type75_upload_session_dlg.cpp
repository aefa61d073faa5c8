/*
 * Sends the 512-byte loggers' upload as a script of step codes. Steps turns the choice into codes,
 * and AddProtocolSteps writes them into script_. RunFamilyStep then handles one code at a time: it
 * sets selector_, copies the block, and builds the records through StepRecords or the call-out
 * path before sending them in one group. Send passes selector_, the image snapshot taken at
 * construction and the one-channel flag with every frame. The channel count and first channel are
 * fixed at construction from the job type and the snapshot's first byte.
 */
#include "transfer/type75_upload_session_dlg.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "common/word_text.h"
#include "params/model/block512_view.h"
#include "params/model/logger_session.h"

namespace {

namespace cr = command_records;
using cr::Record;

constexpr int kCallOutType = 83;
constexpr std::uint8_t kTwoChannelLayout = 9;

// Where the 512-byte block keeps what the shared records copy.
constexpr cr::BlockOffsets MainOffsets() {
  cr::BlockOffsets at;
  at.idText = block512::kIdText;
  at.name = block512::kName;
  at.comment = block512::kComment;
  at.interval[0] = block512::kFlowSampleRate;
  at.intervalBytes = 2;
  at.counterLongs = block512::kChannelOffsets;
  at.counterWords = block512::kChannelFactors;
  at.production = block512::kModelCode;
  // The production word and year offsets are given as plain numbers, not block512 names.
  at.productionWord1 = 216;
  at.productionWord2 = 218;
  at.productionYear = 220;
  return at;
}

// The second block's records, counted from the start of the image.
constexpr cr::BlockOffsets SecondOffsets() {
  cr::BlockOffsets at;
  at.interval[0] = block512::kSecondInterval;
  at.channelLog[0] = block512::kSecondLogBytes;
  at.channelBytes = block512::kSecondChannelBytes;
  return at;
}

constexpr cr::BlockOffsets kMain = MainOffsets();
constexpr cr::BlockOffsets kSecond = SecondOffsets();

// Builds a record from the code byte followed by count bytes copied from the source. For example,
// count 6 gives a 7-byte record.
Record Copied(std::uint8_t code, const std::uint8_t* from, std::size_t count) {
  Record r(count + 1);
  r[0] = code;
  std::copy(from, from + count, r.begin() + 1);
  return r;
}

bool OneChannel(int type) { return type == 79 || type == 83; }

}  // namespace

CType75UploadSessionDlg::CType75UploadSessionDlg(const UploadChoice75* choice, std::int32_t hours,
                                                 const char* simVoiceNumber, ConnectionJob* job,
                                                 ui::Window* parent, CLoggerSession& session)
    : CFramedBlockUploadSessionDlg(choice ? choice->productionFlag : 0, hours, job, parent, session),
      choice_(choice ? *choice : UploadChoice75{}),
      simVoiceNumber_(simVoiceNumber ? simVoiceNumber : ""),
      channels_(ChannelCount(this->job().loggerType)),
      firstChannel_(FirstChannel(this->job().loggerType, session.BlockArea()[0])),
      downloaded_(std::make_unique<ParameterImage>()) {
  // Copies the block area at construction so that edits to the working image during the session do
  // not change the image named in the frames.
  std::memcpy(downloaded_.get(), session.BlockArea(), sizeof *downloaded_);
}

CType75UploadSessionDlg::~CType75UploadSessionDlg() = default;

int CType75UploadSessionDlg::ChannelCount(int jobType) { return OneChannel(jobType) ? 1 : 2; }

// Only a one-channel type whose downloaded block starts with 9 uses channel 1. For example, type
// 83 with 9 gives 1, and type 75 always gives 0.
int CType75UploadSessionDlg::FirstChannel(int jobType, std::uint8_t downloadedFirst) {
  return OneChannel(jobType) && downloadedFirst == kTwoChannelLayout ? 1 : 0;
}

// The parameters step carries the clock record itself, so the separate clock step is added only
// without parameters. The second block goes only with parameters and the option bit. For example,
// parameters and clock with the bit set gives {36, 37}.
std::vector<std::int32_t> CType75UploadSessionDlg::Steps(const UploadChoice75& c, bool optionBit,
                                                         bool hasSimNumber) {
  std::vector<std::int32_t> steps;
  if (c.commandFlag) steps.push_back(kRestartStep);
  if (c.clockFlag && !c.parametersFlag) steps.push_back(kClockStep);
  if (c.parametersFlag) {
    steps.push_back(kParametersStep);
    if (optionBit) steps.push_back(kSecondBlockStep);
  }
  if (c.simFlag && hasSimNumber) steps.push_back(kSimStep);
  if (c.callOutFlag) {
    steps.push_back(kCallOutStep);
    steps.push_back(kClockTimeStep);
  }
  return steps;
}

int CType75UploadSessionDlg::AddProtocolSteps(int index) {
  const bool optionBit = CBlock512View(Block()).IsOptionBit224Set() != 0;
  // script_ must have room from index for every code. The returned index is one past the last code
  // written.
  for (const std::int32_t code : Steps(choice_, optionBit, !simVoiceNumber_.empty()))
    script_[static_cast<std::size_t>(index++)] = code;
  return index;
}

// Parameter and restart frames carry selector 2, and all others carry 0.
std::uint8_t CType75UploadSessionDlg::Selector(std::int32_t code) {
  return code == kParametersStep || code == kRestartStep ? 2 : 0;
}

std::vector<Record> CType75UploadSessionDlg::StepRecords(std::int32_t code, const UploadChoice75& choice,
                                                         const StepInput& in, std::uint8_t* copy,
                                                         const std::uint8_t* image) {
  std::vector<Record> out;
  // One past the last channel sent. For example, firstChannel 1 with one channel sends channel 1
  // only.
  const int last = in.firstChannel + in.channels;
  switch (code) {
    case kParametersStep:
      // With the clock ticked, the clock record leads the parameters step.
      if (choice.clockFlag) out.push_back(cr::Clock(in.clock));
      out.push_back(cr::IdText(copy, kMain));
      // A 45-byte 0x51 record whose bytes after the code are all zero.
      out.push_back(Record(45, 0));
      out.back()[0] = 0x51;
      out.push_back(cr::Name(copy, kMain));
      out.push_back(cr::Comment(copy, kMain));
      out.push_back(cr::Interval(copy, 0, kMain));
      out.push_back(Copied(0x47, copy + block512::kFlowUpperLimit, 6));
      out.push_back(Copied(0x48, copy + block512::kSwitchEntries, 128));
      for (int channel = in.firstChannel; channel < last; ++channel) {
        out.push_back(cr::CounterLong(copy, channel, kMain));
        out.push_back(cr::CounterWord(copy, channel, kMain));
      }
      // The summer and winter dates are two bytes each, and only the low four bits of the time
      // adjustment are kept.
      out.push_back(Record{0x4B, copy[block512::kSummerDate], copy[block512::kSummerDate + 1],
                           copy[block512::kWinterDate], copy[block512::kWinterDate + 1],
                           static_cast<std::uint8_t>(copy[block512::kTimeAdjustment] & 0x0F)});
      if (in.production) out.push_back(cr::Production(copy, kMain));
      out.push_back(cr::Bare(0x0B));
      break;
    case kSecondBlockStep:
      // The second block is read from the working image, not the step's copy, through offsets
      // counted from the image start.
      out.push_back(cr::Interval(image, 0, kSecond));
      for (int channel = in.firstChannel; channel < last; ++channel)
        out.push_back(cr::ChannelRecording(image, 0, channel, cr::BitForm::Setting, kSecond));
      out.push_back(cr::Bare(0x0B));
      break;
    case kClockStep:
      out.push_back(cr::Clock(in.clock));
      break;
    case kClockTimeStep:
      out.push_back(cr::ClockTime(in.clock));
      break;
    case kSimStep:
      out.push_back(cr::SimVoiceNumber(in.simVoiceNumber));
      break;
    default:
      break;
  }
  return out;
}

void CType75UploadSessionDlg::RunFamilyStep(std::int32_t code) {
  // Codes outside 36 to 42 are left untouched.
  if (code < kParametersStep || code > kSimStep) return;
  // selector_ must be set before any Send of this step, because Send reads it for every frame.
  selector_ = Selector(code);
  if (code == kRestartStep) {
    // The restart is a bare 'Q' with no data and builds no records.
    Send('Q', nullptr, 0);
    return;
  }
  // Each step reads its own copy of the block, so a converted production
  // year never reaches the working image.
  std::array<std::uint8_t, kCopySize> copy;
  std::memcpy(copy.data(), Block(), copy.size());
  Group group;
  if (code == kCallOutStep) {
    // The site's last-known parameters are saved before the logger gets them.
    const auto id = cr::CallOutIdText(copy.data(), kMain);
    cr::SaveCallOutSettings(session().GetCommsSettings(), id.data(), kCallOutType);
    group.records.push_back(cr::CallOut(session().GetCommsSettings(), kCallOutType, false));
  } else {
    std::uint8_t clock[6];
    MakeLoggerClockStamp(clock);
    StepInput in;
    in.production = production();
    in.firstChannel = firstChannel_;
    in.channels = channels_;
    in.clock = clock;
    in.simVoiceNumber = simVoiceNumber_;
    group.records = StepRecords(code, choice_, in, copy.data(), Block());
  }
  // Only the clock-time step passes true here.
  SendGroups({group}, code == kClockTimeStep);
}

void CType75UploadSessionDlg::Send(char letter, const std::uint8_t* data, std::int32_t length) {
  // The last argument is 1 for the one-channel types 79 and 83 and 0 for the others.
  commsWindow()->SendBinaryCommandB(letter, data, length, selector_, 0, 0, downloaded_.get(),
                                    OneChannel(job().loggerType) ? 1 : 0);
}
