/*
 * Holds the three parts of type 63's upload. The option dialog lists its rows and turns the ticked
 * rows into an UploadChoice63. The session turns that choice into step codes and each step into
 * groups of command records. The text-message upload splits records between two messages. All
 * three read the same choice flags. The session and message parts take their records from the
 * logger block through command_records builders over two channels.
 */
#include "transfer/type63_upload_dlg.h"

#include "params/model/logger_session.h"
#include "transfer/type12_upload_dlg.h"

namespace {

namespace cr = command_records;
using cr::Record;
using Group = CFramedBlockUploadSessionDlg::Group;

constexpr int kSmsKind = 3;
constexpr int kChannels = 2;

// Type 60 belongs to the call-out set but is left out of the SIM set.
bool InSimSet(int type) {
  return type != 60 && CType12UploadDlg::InCallOutSet(type);
}

}  // namespace

// --- dialog ------------------------------------------------------------------------------------

CType63UploadDlg::CType63UploadDlg(int typeCode, ConnectionJob* job, const char* zoneKey, const char* zoneText,
                                   const char* locationKey, const char* locationText)
    : CUploadDlg(typeCode, job, zoneKey, zoneText, locationKey, locationText, 0, kNoTimeZone, nullptr) {}

std::vector<UploadRow> CType63UploadDlg::Rows(int connectionKind, int type) {
  // A text of -1 marks a row the type doesn't offer, for call-out and SIM alike.
  const int callOut = CType12UploadDlg::InCallOutSet(type) ? 1301 : -1;
  const int sim = InSimSet(type) ? 1224 : -1;
  // The text-message kind shows four rows and every other kind shows seven. ChoiceOf relies on
  // this exact order.
  if (connectionKind == kSmsKind) return {{891}, {callOut}, {1024, 1}, {sim, 0, 1}};
  return {{884}, {894}, {890}, {1225, 1}, {callOut}, {sim, 0, 1}, {889}};
}

UploadChoice63 CType63UploadDlg::ChoiceOf(int connectionKind, std::span<const std::int32_t> s,
                                          std::int32_t production) {
  using C = UploadChoice63;
  C c{};
  c.productionFlag = production;
  // The nth ticked row sets the nth member listed, so these lists must follow Rows. For example, a
  // ticked row 1024 in the text-message kind sets clockFlag.
  if (connectionKind == kSmsKind)
    TakeTickedRows(c, s, {&C::recordingFlag, &C::callOutFlag, &C::clockFlag, &C::simFlag});
  else
    TakeTickedRows(c, s, {&C::recordingFlag, &C::identityFlag, &C::channelFlag, &C::clockFlag, &C::callOutFlag,
                          &C::simFlag, &C::commandFlag});
  return c;
}

int CType63UploadDlg::GetOptionRow(int index, int& text, int& timeRow, int& simRow, int& locked) {
  return TableOptionRow(Rows(GetJobCopy().connectionKind, JobLoggerType()), index, text, timeRow, simRow, locked);
}

void CType63UploadDlg::GetChoice(UploadChoice63& choice) const {
  choice = ChoiceOf(GetJobCopy().connectionKind, GetSelection(), GetProductionFlag());
}

// --- session -----------------------------------------------------------------------------------

CType63UploadSessionDlg::CType63UploadSessionDlg(const UploadChoice63* choice, std::int32_t hours,
                                                 const char* simVoiceNumber, ConnectionJob* job,
                                                 ui::Window* parent, CLoggerSession& session)
    : CRecordStepUploadSessionDlg(choice ? choice->productionFlag : 0, hours, simVoiceNumber, job, parent, session),
      choice_(choice ? *choice : UploadChoice63{}) {}

// Restart goes first, then recording, then call-out with call times. For example, restart plus
// call-out gives 38, 40, 41.
std::vector<std::int32_t> CType63UploadSessionDlg::Steps(const UploadChoice63& c, int jobType) {
  std::vector<std::int32_t> steps;
  if (c.commandFlag) steps.push_back(kRestartStep);
  if (c.recordingFlag) steps.push_back(kRecordingStep);
  if (c.callOutFlag) {
    steps.push_back(kCallOutStep);
    steps.push_back(kCallTimesStep);
  }
  // Without recording, identity, channel or clock still need the recording step to carry their
  // groups. The step is added at most once.
  if (!c.recordingFlag && (c.identityFlag || c.channelFlag || c.clockFlag)) steps.push_back(kRecordingStep);
  // Call times are added at most once: either with call-out, or with the clock on types that send
  // them with it.
  if (c.clockFlag && !c.callOutFlag && CType12UploadSessionDlg::SendsCallTimesWithClock(jobType))
    steps.push_back(kCallTimesStep);
  return steps;
}

int CType63UploadSessionDlg::AddProtocolSteps(int index) {
  return PutSteps(index, Steps(choice_, job().loggerType));
}

void CType63UploadSessionDlg::AppendParameterRecords(std::vector<Group>& out, const std::uint8_t clock[6]) {
  if (choice_.identityFlag) out.push_back(IdentityGroup(kChannels));
  if (choice_.channelFlag) out.push_back(ChannelModeGroup(kChannels));
  if (choice_.clockFlag) out.push_back(Group{kClockText, {cr::Clock(clock)}});
}

std::vector<Group> CType63UploadSessionDlg::StepGroups(std::int32_t code, std::int32_t /*previous*/,
                                                       const std::uint8_t clock[6], std::int64_t /*now*/) {
  std::uint8_t* block = Block();
  std::vector<Group> out;
  switch (code) {
    case kRecordingStep: {
      // When recording is chosen, a group with the recording text and no records comes first. The
      // parameter groups follow, and then a group with no text holding the records.
      if (choice_.recordingFlag) out.push_back(Group{kRecordingText, {}});
      AppendParameterRecords(out, clock);
      if (choice_.recordingFlag) {
        Group g;
        for (int channel = 0; channel < kChannels; ++channel)
          g.records.push_back(cr::ChannelRecording(block, 0, channel, cr::BitForm::Setting));
        g.records.push_back(cr::StartStamp(block, 0));
        g.records.push_back(cr::StopStamp(block));
        g.records.push_back(cr::Interval(block, 0));
        g.records.push_back(cr::Cyclic(block, 0));
        g.records.push_back(cr::Bare(0x1C));
        out.push_back(std::move(g));
      }
      return out;
    }
    case kCallOutStep:
      // The call-out group holds one saved call-out record; false is passed to SavedCallOut.
      out.push_back(Group{kCallOutText, {SavedCallOut(false)}});
      return out;
    case kCallTimesStep:
      // The call-times group holds one clock-time record made from the step's clock.
      out.push_back(Group{kCallTimesText, {cr::ClockTime(clock)}});
      return out;
    default:
      return out;
  }
}

// --- text messages -----------------------------------------------------------------------------

CType63SMSUploadDlg::CType63SMSUploadDlg(const UploadChoice63* choice, std::int32_t hours,
                                         const char* simVoiceNumber, ConnectionJob* job, ui::Window* parent,
                                         CLoggerSession& session)
    : CTwoMessageSmsUploadDlg(hours, simVoiceNumber, job, parent, session),
      choice_(choice ? *choice : UploadChoice63{}) {}

std::vector<Record> CType63SMSUploadDlg::FirstMessageRecords() const {
  const std::uint8_t* block = Block();
  std::vector<Record> out;
  // Recording chosen: the id text and both channel modes come first.
  if (choice_.recordingFlag) {
    out.push_back(cr::IdText(block));
    for (int channel = 0; channel < kChannels; ++channel) out.push_back(cr::ChannelMode(block, channel));
  }
  // 0x6C sits between the settings records when the clock is chosen.
  if (choice_.clockFlag) out.push_back(cr::Bare(0x6C));
  if (choice_.recordingFlag) {
    for (int channel = 0; channel < kChannels; ++channel)
      out.push_back(cr::ChannelRecording(block, 0, channel, cr::BitForm::Setting));
    // 0x0B closes the recording settings.
    out.push_back(cr::Bare(0x0B));
  }
  // A SIM number that is empty adds no record, even when the SIM option is ticked.
  if (choice_.simFlag && !simVoiceNumber().empty()) out.push_back(cr::SimVoiceNumber(simVoiceNumber()));
  return out;
}

std::vector<Record> CType63SMSUploadDlg::SecondMessageRecords() const {
  // Without call-out, the second message has no records.
  if (!choice_.callOutFlag) return {};
  // One narrowed call-out record feeds all three records of the second message.
  const Record callOut = NarrowCallOut();
  return {cr::DialStrings(callOut), cr::CallTimes(callOut), cr::PowerWindows(callOut)};
}
