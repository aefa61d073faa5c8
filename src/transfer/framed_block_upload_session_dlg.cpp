/*
 * Builds and sends the command-record blocks of the framed-block upload sessions. AddProtocolSteps
 * writes step codes into script_ from the choice copied at construction. RunFamilyStep later turns
 * each code into either the bare restart command 'Q' or groups of records, which SendGroups packs
 * into one FramedBlock and sends with 'W' through the family's own Send. The record builders read
 * the working image's block area at per-family byte offsets: cr::kBlock426Offsets for type 11 and
 * the two tables below for types 71 and 10.
 */
#include "transfer/framed_block_upload_session_dlg.h"

#include "common/word_text.h"
#include "params/model/block426_view.h"
#include "params/model/logger_session.h"

namespace {

namespace cr = command_records;
using cr::Record;

// Passed as the last argument of SendBinaryCommand71, used only by the type 71 family.
constexpr std::int32_t kGap71Ms = 50;

// Field positions of the type 71 block; anything not set here keeps what BlockOffsets initialises
// it to.
constexpr cr::BlockOffsets Offsets71() {
  cr::BlockOffsets at;
  at.name = 80;
  at.comment = 96;
  at.idText = 2;
  at.production = 61;
  at.productionWord1 = 10;
  at.productionWord2 = 69;
  at.productionYear = 71;
  at.startStamp[0] = 28;
  at.stopStamp = 34;
  at.interval[0] = 40;
  at.intervalBytes = 2;
  at.cyclic[0] = 42;
  return at;
}

// Field positions of the type 10, 61 and 62 block; unlike type 71 it sets indexBytes and leaves
// intervalBytes unset.
constexpr cr::BlockOffsets Offsets10() {
  cr::BlockOffsets at;
  at.name = 52;
  at.comment = 68;
  at.idText = 44;
  at.production = 200;
  at.productionWord1 = 224;
  at.productionWord2 = 226;
  at.productionYear = 228;
  at.indexBytes = 216;
  at.startStamp[0] = 8;
  at.stopStamp = 2;
  at.interval[0] = 14;
  at.cyclic[0] = 34;
  return at;
}

// Evaluated at compile time so the group builders can bind const references to them.
constexpr cr::BlockOffsets kOffsets71 = Offsets71();
constexpr cr::BlockOffsets kOffsets10 = Offsets10();

// Same test as CType10UploadDlg::CallsOut: only types 10 and 62 call out.
bool CallsOut(int jobType) { return jobType == 10 || jobType == 62; }

// Name, comment and id text; the production record (which converts the
// block's year byte) with the production flag.
void AddIdentity(std::vector<Record>& out, std::uint8_t* block, const cr::BlockOffsets& at) {
  out.push_back(cr::Name(block, at));
  out.push_back(cr::Comment(block, at));
  out.push_back(cr::IdText(block, at));
}

// Start, stop, interval, cyclic flag (when sent) and the closing 0x1C.
void AddRecording(std::vector<Record>& out, const std::uint8_t* block, const cr::BlockOffsets& at, bool cyclic) {
  // Only index 0 of startStamp, interval and cyclic is used; the 0x1C record is pushed last even
  // when the cyclic record is left out.
  out.push_back(cr::StartStamp(block, 0, at));
  out.push_back(cr::StopStamp(block, at));
  out.push_back(cr::Interval(block, 0, at));
  if (cyclic) out.push_back(cr::Cyclic(block, 0, at));
  out.push_back(cr::Bare(0x1C));
}

}  // namespace

// --- shared ------------------------------------------------------------------------------------

CFramedBlockUploadSessionDlg::CFramedBlockUploadSessionDlg(int choiceProduction, std::int32_t hours,
                                                           ConnectionJob* job, ui::Window* parent,
                                                           CLoggerSession& session)
    : CUploadSessionDlg(choiceProduction, hours, job, parent), session_(session) {}

// Records read the block when a step runs, so they carry the image as it is at that moment.
std::uint8_t* CFramedBlockUploadSessionDlg::Block() { return session_.GetWorkingImage().blockArea; }

// Texts are appended in group order while the records are appended, so the status line names every
// group although all records leave in a single 'W' block; a group with text 0 adds records but no
// text.
void CFramedBlockUploadSessionDlg::SendGroups(const std::vector<Group>& groups, bool longFill) {
  cr::FramedBlock block;
  for (const Group& g : groups) {
    if (g.text > 0) AppendStatusText(WordText(g.text));
    for (const Record& r : g.records) block.Append(r);
  }
  // Only the clock-time step passes a true longFill.
  const auto bytes = block.Finish(longFill);
  // The engine sends from this buffer while the step runs.
  lastBlock_.assign(bytes.begin(), bytes.end());
  Send('W', lastBlock_.data(), static_cast<std::int32_t>(lastBlock_.size()));
}

// --- types 11, 66 and 71 -----------------------------------------------------------------------

CType71UploadSessionDlg::CType71UploadSessionDlg(Family family, const UploadChoice11* choice, std::int32_t hours,
                                                 ConnectionJob* job, ui::Window* parent, CLoggerSession& session)
    : CFramedBlockUploadSessionDlg(choice ? choice->productionFlag : 0, hours, job, parent, session),
      family_(family),
      choice_(choice ? *choice : UploadChoice11{}) {}

// Adds at most two steps, restart first, then one records step when any of the four flags is set,
// and returns the next free index. Example: commandFlag and clockFlag set at index 5 write 37 at 5
// and 36 at 6 and return 7.
int CType71UploadSessionDlg::AddProtocolSteps(int index) {
  if (choice_.commandFlag) script_[static_cast<std::size_t>(index++)] = kRestartStep;
  if (choice_.recordingFlagCopy || choice_.recordingFlag || choice_.settingsFlag || choice_.clockFlag)
    script_[static_cast<std::size_t>(index++)] = kRecordsStep;
  return index;
}

// Groups come in a fixed order: identity, clock, the text-less option byte, recording, then for
// type 11 with settings chosen a text-less group of counters, min-max mode, offsets and windows.
std::vector<CFramedBlockUploadSessionDlg::Group> CType71UploadSessionDlg::RecordGroups(
    Family family, int jobType, const UploadChoice11& choice, int production, std::uint8_t* block,
    const std::uint8_t clock[6]) {
  const bool f11 = family == Family::Type11;
  const cr::BlockOffsets& at = f11 ? cr::kBlock426Offsets : kOffsets71;
  std::vector<Group> out;
  if (choice.settingsFlag) {
    Group g{kIdentityText, {}};
    AddIdentity(g.records, block, at);
    // Added only when the production value given at construction is nonzero.
    if (production) g.records.push_back(cr::Production(block, at));
    out.push_back(std::move(g));
  }
  if (choice.clockFlag) out.push_back(Group{kClockText, {cr::Clock(clock)}});
  if (choice.recordingFlagCopy || choice.recordingFlag) {
    // The option byte belongs to the text-less group before the recording
    // text, as it is sent before the text is shown.
    if (f11 && jobType == 11) out.push_back(Group{0, {cr::BlockOption(block)}});
    Group g{kRecordingText, {}};
    if (f11) {
      for (int channel = 0; channel < 2; ++channel)
        g.records.push_back(cr::ChannelRecording(block, 0, channel, cr::BitForm::Setting, at));
    }
    // Type 71 always sends the cyclic record; type 11 only when IsFirmwareAtLeast110 returns
    // nonzero.
    AddRecording(g.records, block, at, !f11 || CBlock426View(block).IsFirmwareAtLeast110() != 0);
    out.push_back(std::move(g));
  }
  if (f11 && choice.settingsFlag) {
    Group g;
    for (int channel = 0; channel < 2; ++channel) {
      g.records.push_back(cr::CounterLong(block, channel, at));
      g.records.push_back(cr::CounterWord(block, channel, at));
    }
    g.records.push_back(cr::MinMaxMode(block));
    for (int channel = 0; channel < 2; ++channel) g.records.push_back(cr::OffsetWord(block, channel, at));
    for (int index = 0; index < 2; ++index) g.records.push_back(cr::MinMaxWindows(block, index));
    out.push_back(std::move(g));
  }
  return out;
}

// Restart goes alone as 'Q' with no data, and codes other than the two are ignored. The clock
// stamp is made right before the groups are built, so the clock record carries the time this step
// runs.
void CType71UploadSessionDlg::RunFamilyStep(std::int32_t code) {
  if (code == kRestartStep) {
    SetStatusText(WordText(kRestartText));
    Send('Q', nullptr, 0);
    return;
  }
  if (code != kRecordsStep) return;
  std::uint8_t clock[6];
  MakeLoggerClockStamp(clock);
  SendGroups(RecordGroups(family_, job().loggerType, choice_, production(), Block(), clock), false);
}

void CType71UploadSessionDlg::Send(char letter, const std::uint8_t* data, std::int32_t length) {
  const ParameterImage* image = &session().GetWorkingImage();
  // Both paths pass the working image; only type 71 adds the gap.
  if (family_ == Family::Type11) commsWindow()->SendBinaryData(letter, data, length, 0, 0, image);
  else commsWindow()->SendBinaryCommand71(letter, data, length, 0, 0, image, kGap71Ms);
}

// --- types 10, 61 and 62 -----------------------------------------------------------------------

CType10UploadSessionDlg::CType10UploadSessionDlg(const UploadChoice10* choice, std::int32_t hours,
                                                 ConnectionJob* job, ui::Window* parent, CLoggerSession& session)
    : CFramedBlockUploadSessionDlg(choice ? choice->productionFlag : 0, hours, job, parent, session),
      choice_(choice ? *choice : UploadChoice10{}) {}

// At most one parameters step and one clock-time step are added, since each pair of conditions
// excludes the other. Example: callOutFlag and clockTimeFlag 1, recordingFlag 0, identityFlag 1
// give 40, 41, 38; recordingFlag 1, clockFlag 1, callOutFlag 0 on type 62 give 38, 41.
std::vector<std::int32_t> CType10UploadSessionDlg::Steps(const UploadChoice10& c, int jobType) {
  std::vector<std::int32_t> steps;
  if (c.commandFlag) steps.push_back(kRestartStep);
  if (c.recordingFlag) steps.push_back(kParametersStep);
  if (c.callOutFlag) steps.push_back(kCallOutStep);
  if (c.clockTimeFlag) steps.push_back(kClockTimeStep);
  if (!c.recordingFlag && (c.identityFlag || c.clockFlag)) steps.push_back(kParametersStep);
  if (c.clockFlag && !c.clockTimeFlag && CallsOut(jobType)) steps.push_back(kClockTimeStep);
  return steps;
}

int CType10UploadSessionDlg::AddProtocolSteps(int index) {
  // Returns the index just past the last code written.
  for (const std::int32_t code : Steps(choice_, job().loggerType)) script_[static_cast<std::size_t>(index++)] = code;
  return index;
}

std::vector<CFramedBlockUploadSessionDlg::Group> CType10UploadSessionDlg::ParameterGroups(
    const UploadChoice10& choice, int production, std::uint8_t* block, const std::uint8_t clock[6]) {
  const cr::BlockOffsets& at = kOffsets10;
  std::vector<Group> out;
  if (choice.identityFlag) {
    Group g{kIdentityText, {}};
    AddIdentity(g.records, block, at);
    // With production on, both index bytes go before the production record.
    if (production) {
      g.records.push_back(cr::IndexByte(block, 0, at));
      g.records.push_back(cr::IndexByte(block, 1, at));
      g.records.push_back(cr::Production(block, at));
    }
    out.push_back(std::move(g));
  }
  if (choice.clockFlag) out.push_back(Group{kClockText, {cr::Clock(clock)}});
  if (choice.recordingFlag) {
    Group g{kRecordingText, {}};
    AddRecording(g.records, block, at, true);
    // The channel enable bits follow the 0x1C record that AddRecording ends with.
    g.records.push_back(cr::ChannelEnableBits(block, 0));
    g.records.push_back(cr::ChannelEnableBits(block, 1));
    out.push_back(std::move(g));
  }
  return out;
}

void CType10UploadSessionDlg::RunFamilyStep(std::int32_t code) {
  switch (code) {
    case kRestartStep:
      SetStatusText(WordText(kRestartText));
      Send('Q', nullptr, 0);
      return;
    case kParametersStep: {
      std::uint8_t clock[6];
      MakeLoggerClockStamp(clock);
      SendGroups(ParameterGroups(choice_, production(), Block(), clock), false);
      return;
    }
    case kCallOutStep: {
      const int type = job().loggerType;
      const auto id = cr::CallOutIdText(Block(), kOffsets10);
      // The site's last-known parameters are saved before the logger gets them.
      cr::SaveCallOutSettings(session().GetCommsSettings(), id.data(), type);
      // Sent as its own block, with the call-out text as its only status text.
      SendGroups({Group{kCallOutText, {cr::CallOut(session().GetCommsSettings(), type, true)}}}, false);
      return;
    }
    case kClockTimeStep: {
      std::uint8_t record[cr::kClockTimeRecordSize];
      // The fixed-size record is copied whole into one record and sent with longFill true.
      BuildClockTimeRecord(record);
      SendGroups({Group{kCallTimesText, {Record(record, record + sizeof record)}}}, true);
      return;
    }
    default:
      return;
  }
}

void CType10UploadSessionDlg::Send(char letter, const std::uint8_t* data, std::int32_t length) {
  // The restart command goes without the parameter image.
  const ParameterImage* image = letter == 'Q' ? nullptr : &session().GetWorkingImage();
  commsWindow()->SendBinaryCommandD(letter, data, length, 0, 0, 0, image, 1);
}
