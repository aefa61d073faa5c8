/*
 * Builds the upload screens of this logger family. The option dialog turns the connection kind,
 * logger type and comms capability into a row table, and reads the ticked rows back into an
 * UploadChoice67. The session dialog turns that choice into an ordered list of step codes, and
 * each step code into groups of command records read from the working image's block. The
 * text-message dialog builds the records of two messages from the same choice. Both upload dialogs
 * copy the choice at construction, and a null choice gives an all-zero choice, so nothing is sent.
 */
#include "transfer/type67_upload_dlg.h"

#include <algorithm>
#include <initializer_list>

#include "params/model/block426_ext_view.h"
#include "params/model/logger_session.h"
#include "transfer/type12_upload_dlg.h"

namespace {

namespace cr = command_records;
using cr::Record;
using Group = CFramedBlockUploadSessionDlg::Group;

// The connection kind that gets the five-row text-message layout; every other kind gets the
// six-row layout.
constexpr int kSmsKind = 3;
constexpr int kChannels = 2;
constexpr int kSimText = 1265;
constexpr int kGprsText = 1303;
// The SMS call-out record keeps power window 0 (bytes 161-164) only.
constexpr std::size_t kSecondWindow = 165;

// The SIM row is offered for the type-12 call-out set less type 60.
bool InSimSet(int type) {
  return type != 60 && CType12UploadDlg::InCallOutSet(type);
}

bool IsOneOf(int type, std::initializer_list<int> types) {
  return std::find(types.begin(), types.end(), type) != types.end();
}

}  // namespace

// --- dialog ------------------------------------------------------------------------------------

CType67UploadDlg::CType67UploadDlg(int typeCode, ConnectionJob* job, const char* zoneKey, const char* zoneText,
                                   const char* locationKey, const char* locationText, std::uint8_t* block)
    : CUploadDlg(typeCode, job, zoneKey, zoneText, locationKey, locationText, 0, kNoTimeZone, nullptr),
      block_(block) {
  SetAdvancedFlag(0);
}

// Types outside the call-out set get -1, the same text value Rows uses for the SIM row of types
// that have no SIM row.
int CType67UploadDlg::CallOutRowText(int type, int capability) {
  return CType12UploadDlg::InCallOutSet(type) ? CType12UploadDlg::CallOutRowText(type, capability) : -1;
}

// Row order here is the order in which ChoiceOf maps ticks to flags: for text messages recording,
// call-out, clock, meter and SIM, and otherwise recording, identity, clock, call-out, SIM and
// restart. Adding or moving a row means changing both lists together. For example, with type 60
// the SIM text is -1.
std::vector<UploadRow> CType67UploadDlg::Rows(int connectionKind, int type, int capability) {
  const int sim = InSimSet(type) ? 1224 : -1;
  if (connectionKind == kSmsKind) {
    // The text-message call-out row reads 1302 when the logger reports a comms capability above 0
    // and 1301 otherwise. Types outside the call-out set get -1.
    const int callOut = CType12UploadDlg::InCallOutSet(type) ? (capability > 0 ? 1302 : 1301) : -1;
    return {{891}, {callOut}, {1024, 1}, {1107, 1}, {sim, 0, 1}};
  }
  return {{884}, {894}, {1225, 1}, {CallOutRowText(type, capability)}, {sim, 0, 1}, {889}};
}

// Each ticked row sets the flag in the same position of the member list. The production flag comes
// from the caller, not from the selection.
UploadChoice67 CType67UploadDlg::ChoiceOf(int connectionKind, std::span<const std::int32_t> s,
                                          std::int32_t production) {
  using C = UploadChoice67;
  C c{};
  c.productionFlag = production;
  if (connectionKind == kSmsKind) {
    // These members follow the order of the text-message rows in Rows, and this path leaves
    // meterFlag to the fourth row's tick.
    TakeTickedRows(c, s, {&C::recordingFlag, &C::callOutFlag, &C::clockFlag, &C::meterFlag, &C::simFlag});
    return c;
  }
  // These members follow the order of the six non-message rows in Rows. The meter row exists only
  // in the text-message list.
  TakeTickedRows(c, s, {&C::recordingFlag, &C::identityFlag, &C::clockFlag, &C::callOutFlag, &C::simFlag,
                        &C::commandFlag});
  // Meter values go with every other kind, whatever is ticked.
  c.meterFlag = 1;
  return c;
}

// With no block the capability is 0, so the rows and steps take their no-GPRS texts and branches.
int CType67UploadDlg::CommsCapability() const {
  return block_ ? CBlock426ExtView(block_).GetCommsCapability(JobLoggerType()) : 0;
}

int CType67UploadDlg::GetCallOutRowText() const {
  return CallOutRowText(JobLoggerType(), CommsCapability());
}

// Rebuilds the whole row table on each call, so a change of job connection kind or capability
// shows at once.
int CType67UploadDlg::GetOptionRow(int index, int& text, int& timeRow, int& simRow, int& locked) {
  return TableOptionRow(Rows(GetJobCopy().connectionKind, JobLoggerType(), CommsCapability()), index, text,
                        timeRow, simRow, locked);
}

void CType67UploadDlg::GetChoice(UploadChoice67& choice) const {
  choice = ChoiceOf(GetJobCopy().connectionKind, GetSelection(), GetProductionFlag());
}

// --- session -----------------------------------------------------------------------------------

CType67UploadSessionDlg::CType67UploadSessionDlg(const UploadChoice67* choice, std::int32_t hours,
                                                 const char* simVoiceNumber, ConnectionJob* job,
                                                 ui::Window* parent, CLoggerSession& session)
    : CRecordStepUploadSessionDlg(choice ? choice->productionFlag : 0, hours, simVoiceNumber, job, parent, session),
      choice_(choice ? *choice : UploadChoice67{}) {}

// Only these types get the counter and offset records in the recording step.
bool CType67UploadSessionDlg::SendsMeterValues(int type) {
  return IsOneOf(type, {12, 13, 65, 67, 68, 69, 72});
}

// The order fixes the session order: restart, recording, then call-out, GPRS (only with capability
// above 0) and call times, then SIM (only when a number exists). The identity and clock records
// travel inside the recording step, so that step is added even when recording itself is not
// ticked. For example, clock only on type 67 with no call-out gives {36, 39}.
std::vector<std::int32_t> CType67UploadSessionDlg::Steps(const UploadChoice67& c, int jobType, int capability,
                                                         bool hasSim) {
  std::vector<std::int32_t> steps;
  if (c.commandFlag) steps.push_back(kRestartStep);
  if (c.recordingFlag) steps.push_back(kRecordingStep);
  if (c.callOutFlag) {
    steps.push_back(kWideCallOutStep);
    if (capability > 0) steps.push_back(kGprsStep);
    steps.push_back(kCallTimesStep);
  }
  if (c.simFlag && hasSim) steps.push_back(kSimStep);
  // Without this the identity and clock groups, which StepGroups appends only in the recording
  // step, would never be sent.
  if (!c.recordingFlag && (c.identityFlag || c.clockFlag)) steps.push_back(kRecordingStep);
  // When call-out is ticked, the call-times step is already in the list. This keeps it from being
  // sent twice.
  if (c.clockFlag && !c.callOutFlag && IsOneOf(jobType, {13, 67, 68, 69, 72})) steps.push_back(kCallTimesStep);
  return steps;
}

// The steps are built from the copied choice and the logger's live capability and SIM number at
// the time the script is filled.
int CType67UploadSessionDlg::AddProtocolSteps(int index) {
  return PutSteps(index, Steps(choice_, job().loggerType, Capability(), hasSimVoiceNumber()));
}

// Every result is answered with 0 after the retry request.
int CType67UploadSessionDlg::OnTransactionResult() {
  RetryFailedStep(false);
  return 0;
}

// These groups go out before the recording group within the same step, identity first and then
// clock.
void CType67UploadSessionDlg::AppendParameterRecords(std::vector<Group>& out, const std::uint8_t clock[6]) {
  if (choice_.identityFlag) out.push_back(IdentityGroup(0));
  if (choice_.clockFlag) out.push_back(Group{kClockText, {cr::Clock(clock)}});
}

// Each step code maps to its own groups. An unknown code gives an empty list.
std::vector<Group> CType67UploadSessionDlg::StepGroups(std::int32_t code, std::int32_t /*previous*/,
                                                       const std::uint8_t clock[6], std::int64_t /*now*/) {
  std::uint8_t* block = Block();
  const int type = job().loggerType;
  std::vector<Group> out;
  switch (code) {
    case kRecordingStep: {
      // The recording header group goes out only when recording is ticked. The parameter groups
      // follow either way.
      if (choice_.recordingFlag) out.push_back(Group{kRecordingText, {}});
      AppendParameterRecords(out, clock);
      // This group is always pushed, even when it ends up empty. For example, identity alone on
      // type 60 gives the identity group followed by an empty one.
      Group g;
      if (choice_.recordingFlag) {
        for (int channel = 0; channel < kChannels; ++channel)
          g.records.push_back(cr::ChannelRecording(block, 0, channel, cr::BitForm::Setting));
        g.records.push_back(cr::StartStamp(block, 0));
        g.records.push_back(cr::StopStamp(block));
        g.records.push_back(cr::Interval(block, 0));
        g.records.push_back(cr::Cyclic(block, 0));
        // Exactly one of the 0x1C and 0x0B records closes a ticked recording, depending on
        // channelModeFlag. 0x0B is also sent without recording when channel mode is set.
        if (!choice_.channelModeFlag) g.records.push_back(cr::Bare(0x1C));
      }
      if (choice_.channelModeFlag) g.records.push_back(cr::Bare(0x0B));
      // For both channels the long and word counters are sent interleaved, and the two offsets
      // follow after them.
      if (SendsMeterValues(type)) {
        for (int channel = 0; channel < kChannels; ++channel) {
          g.records.push_back(cr::CounterLong(block, channel));
          g.records.push_back(cr::CounterWord(block, channel));
        }
        for (int channel = 0; channel < kChannels; ++channel) g.records.push_back(cr::OffsetWord(block, channel));
      }
      out.push_back(std::move(g));
      return out;
    }
    case kWideCallOutStep:
      out.push_back(Group{kCallOutText, {SavedCallOut(true)}});
      return out;
    case kCallTimesStep:
      out.push_back(Group{kCallTimesText, {cr::ClockTime(clock)}});
      return out;
    case kSimStep:
      out.push_back(Group{kSimText, {cr::SimVoiceNumber(simVoiceNumber())}});
      return out;
    case kGprsStep: {
      // The id text is held in a local so that the pointer passed to GprsSet stays valid for the
      // whole call.
      const auto id = cr::CallOutIdText(block);
      out.push_back(Group{kGprsText, cr::GprsSet(session().GetCommsSettings(), Capability(), cr::GprsRule::Type67,
                                                 cr::MemoryPages{}, type, id.data())});
      return out;
    }
    default:
      return out;
  }
}

// --- text messages -----------------------------------------------------------------------------

CType67SMSUploadDlg::CType67SMSUploadDlg(const UploadChoice67* choice, std::int32_t hours,
                                         const char* simVoiceNumber, ConnectionJob* job, ui::Window* parent,
                                         CLoggerSession& session)
    : CTwoMessageSmsUploadDlg(hours, simVoiceNumber, job, parent, session),
      choice_(choice ? *choice : UploadChoice67{}) {}

// Keeps every byte before offset 165 of the wide call-out record and zeroes the rest. The wide
// record must therefore be at least 165 bytes long.
Record CType67SMSUploadDlg::BuildCallOutRecordSms() const {
  Record r = WideCallOut();
  std::fill(r.begin() + static_cast<std::ptrdiff_t>(kSecondWindow), r.end(), std::uint8_t{0});
  return r;
}

// The first message holds the id text, clock, counters, recording settings, SIM number and
// offsets, in that order, each only when its flag is set.
std::vector<Record> CType67SMSUploadDlg::FirstMessageRecords() const {
  const std::uint8_t* block = Block();
  std::vector<Record> out;
  if (choice_.recordingFlag) out.push_back(cr::IdText(block));
  if (choice_.clockFlag) out.push_back(cr::Bare(0x6C));
  if (choice_.meterFlag)
    for (int channel = 0; channel < kChannels; ++channel) out.push_back(cr::CounterWord(block, channel));
  if (choice_.recordingFlag) {
    for (int channel = 0; channel < kChannels; ++channel)
      out.push_back(cr::ChannelRecording(block, 0, channel, cr::BitForm::Setting));
    out.push_back(cr::Interval(block, 0));
    out.push_back(cr::Bare(0x0B));
  }
  // An empty SIM number sends nothing even when the SIM row is ticked.
  if (choice_.simFlag && !simVoiceNumber().empty()) out.push_back(cr::SimVoiceNumber(simVoiceNumber()));
  if (choice_.meterFlag)
    for (int channel = 0; channel < kChannels; ++channel) out.push_back(cr::OffsetWord(block, channel));
  return out;
}

// Without call-out the second message is empty. Otherwise call times come first from the trimmed
// record. Without capability the dial strings follow. With capability, two destinations and the
// frequencies are read from the comms settings instead.
std::vector<Record> CType67SMSUploadDlg::SecondMessageRecords() const {
  if (!choice_.callOutFlag) return {};
  const Record callOut = BuildCallOutRecordSms();
  std::vector<Record> out{cr::CallTimes(callOut)};
  const CommsSettingsImage& settings = session().GetCommsSettings();
  if (Capability() <= 0) {
    out.push_back(cr::DialStrings(callOut));
    return out;
  }
  out.push_back(cr::Destination(settings, 0));
  out.push_back(cr::Destination(settings, 1));
  out.push_back(cr::Frequencies(settings));
  return out;
}
