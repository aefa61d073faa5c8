/*
 * Runs the type-12 family's upload as a script of step codes, each of which sends framed record
 * groups or the restart command. Steps turns the choice into codes, and AddProtocolSteps writes
 * them into the script. For each code, RunFamilyStep sets selector_, builds the logger clock stamp
 * and "now", asks StepGroups for groups and passes them to SendGroups, whose frames come back
 * through Send with that selector. StepGroups reads the working image's block and the session's
 * settings, and uses the previous code so the two recording steps do not both send the parameter
 * groups.
 */
#include "transfer/type12_upload_session_dlg.h"

#include <algorithm>
#include <initializer_list>

#include "common/system_settings.h"
#include "common/word_text.h"
#include "params/model/block426_ext_view.h"
#include "params/model/logger_session.h"

namespace {

namespace cr = command_records;
using Group = CFramedBlockUploadSessionDlg::Group;

constexpr int kChannels = 4;
// Every frame goes to SendBinaryCommand with this 50 ms byte gap.
constexpr std::int32_t kByteGapMs = 50;

// The types whose clock is followed by the call-time record when no call-out
// settings go.
bool SendsCallTimesWithClock(int type) {
  for (int t : {12, 13, 60, 63, 65, 67, 68, 69, 72})
    if (t == type) return true;
  return false;
}

// '@', 0x10, 0x11 (first recording only), 0x1F and '#' of one recording,
// then 0x1C unless the channel mode goes, and 0x0B when it does.
void AppendRecording(Group& g, const std::uint8_t* block, int recording, bool channelMode) {
  // Channel recordings use the clearing bit form here, where the text-message route uses the
  // setting form.
  for (int channel = 0; channel < kChannels; ++channel)
    g.records.push_back(cr::ChannelRecording(block, recording, channel, cr::BitForm::Clearing));
  g.records.push_back(cr::StartStamp(block, recording));
  if (recording == 0) g.records.push_back(cr::StopStamp(block));
  g.records.push_back(cr::Interval(block, recording));
  g.records.push_back(cr::Cyclic(block, recording));
  if (!channelMode) g.records.push_back(cr::Bare(0x1C));
}

}  // namespace

CType12UploadSessionDlg::CType12UploadSessionDlg(const UploadChoice12* choice, std::int32_t hours,
                                                 std::uint8_t timeZoneCode, const char* simVoiceNumber,
                                                 ConnectionJob* job, ui::Window* parent, CLoggerSession& session)
    : CFramedBlockUploadSessionDlg(choice ? choice->productionFlag : 0, hours, job, parent, session),
      choice_(choice ? *choice : UploadChoice12{}),
      timeZone_(timeZoneCode),
      sim_(simVoiceNumber ? simVoiceNumber : "") {}

int CType12UploadSessionDlg::Capability() {
  // The capability is read anew from the current block on each call.
  return CBlock426ExtView(Block()).GetCommsCapability(job().loggerType);
}

// Order: restarts, then the first recording or channel mode, the second recording, then call-out
// (wide record, GPRS if capability above 0, call times), then fallbacks and SIM. At most eight
// codes result. Example: clock and SIM only, type 12, with a SIM number, gives 36, 41, 43.
std::vector<std::int32_t> CType12UploadSessionDlg::Steps(const UploadChoice12& c, int jobType, int capability,
                                                         bool hasSim) {
  std::vector<std::int32_t> steps;
  if (c.firstCommandFlag) steps.push_back(kFirstRestartStep);
  if (c.secondCommandFlag) steps.push_back(kSecondRestartStep);
  bool added = false;
  if (c.firstRecordingFlag) {
    steps.push_back(kFirstRecordingStep);
    added = true;
  } else if (c.channelModeFlag) {
    steps.push_back(kChannelModeStep);
    added = true;
  }
  if (c.secondRecordingFlag) {
    steps.push_back(kSecondRecordingStep);
    added = true;
  }
  if (c.callOutFlag) {
    steps.push_back(kWideCallOutStep);
    if (capability > 0) steps.push_back(kGprsStep);
    steps.push_back(kCallTimesStep);
  }
  // Identity, channel and clock groups travel only with a recording step, so the first-recording
  // step is added to carry them when no recording step is queued.
  if (!added && (c.identityFlag || c.channelFlag || c.clockFlag)) steps.push_back(kFirstRecordingStep);
  // Without call-out, call times follow the clock for the listed types; with call-out they are
  // already queued.
  if (c.clockFlag && !c.callOutFlag && SendsCallTimesWithClock(jobType)) steps.push_back(kCallTimesStep);
  if (c.simFlag && hasSim) steps.push_back(kSimStep);
  return steps;
}

int CType12UploadSessionDlg::AddProtocolSteps(int index) {
  // No bound is checked here, so the caller must leave room for up to eight codes from index. The
  // returned index is the next free slot.
  for (const std::int32_t code : Steps(choice_, job().loggerType, Capability(), hasSimVoiceNumber()))
    script_[static_cast<std::size_t>(index++)] = code;
  return index;
}

int CType12UploadSessionDlg::OnTransactionResult() {
  RetryFailedStep(false);
  return 0;
}

std::int32_t CType12UploadSessionDlg::PreviousCode() const {
  // Returns 0 at the script start or past its end; otherwise the code just before the current
  // position.
  if (position_ <= 0 || position_ > kScriptLength) return 0;
  return script_[static_cast<std::size_t>(position_ - 1)];
}

void CType12UploadSessionDlg::AppendParameterRecords(std::vector<Group>& out, const std::uint8_t clock[6]) {
  std::uint8_t* block = Block();
  if (choice_.identityFlag) {
    // The identity group sends name, comment and id text; production sessions add index bytes 0
    // and 1 and the production record.
    Group g{kIdentityText, {cr::Name(block), cr::Comment(block), cr::IdText(block)}};
    if (production()) {
      g.records.push_back(cr::IndexByte(block, 0));
      g.records.push_back(cr::IndexByte(block, 1));
      g.records.push_back(cr::Production(block));
    }
    out.push_back(std::move(g));
  }
  if (choice_.channelFlag) {
    Group g{kChannelsText, {}};
    for (int channel = 0; channel < kChannels; ++channel) g.records.push_back(cr::ChannelMode(block, channel));
    out.push_back(std::move(g));
  }
  // The time zone goes with every clock.
  if (choice_.clockFlag)
    out.push_back(Group{kClockText, {cr::Clock(clock), cr::MemoryByte(kTimeZoneAddress, timeZone_)}});
}

std::uint8_t CType12UploadSessionDlg::StepSelector(std::int32_t code) const {
  // Selector 1 goes with the second recording and the second restart; every other step uses 0.
  return code == kSecondRecordingStep || code == kSecondRestartStep ? 1 : 0;
}

std::vector<Group> CType12UploadSessionDlg::StepGroups(std::int32_t code, std::int32_t previous,
                                                       const std::uint8_t clock[6], std::int64_t now) {
  std::uint8_t* block = Block();
  CLoggerSession& s = session();
  const CommsSettingsImage& settings = s.GetCommsSettings();
  const int type = job().loggerType;
  const bool channelMode = choice_.channelModeFlag != 0;
  std::vector<Group> out;
  switch (code) {
    // A group holding only a text and no records precedes the parameter groups, then one group
    // holds the recording, channel-mode, sensor and meter records.
    case kFirstRecordingStep: {
      if (choice_.firstRecordingFlag) out.push_back(Group{kRecordingText, {}});
      AppendParameterRecords(out, clock);
      Group g;
      if (choice_.firstRecordingFlag) AppendRecording(g, block, 0, channelMode);
      // 0x0B takes the place of the 0x1C that AppendRecording leaves out when channel mode goes.
      if (channelMode) g.records.push_back(cr::Bare(0x0B));
      if (choice_.firstRecordingFlag)
        for (int channel = 0; channel < kChannels; ++channel) g.records.push_back(cr::ChannelSensor(block, channel));
      if (choice_.meterFlag) {
        const CBlock426ExtView view(block);
        // Meter readings use "now", which includes the hours offset, and the form depends on
        // whether the block reports totalisers.
        for (auto& r : cr::MeterReadingSet(block, view.HasTotalisers() != 0, now)) g.records.push_back(std::move(r));
      }
      out.push_back(std::move(g));
      return out;
    }
    case kSecondRecordingStep: {
      if (choice_.secondRecordingFlag) out.push_back(Group{kSecondRecordingText, {}});
      // Example: for steps 36, 37 the second step sees 36 and skips the parameter groups. For 37,
      // 41 (second recording and clock, type 12) it sees 0 or a restart code and sends them
      // itself.
      if (previous != kFirstRecordingStep) AppendParameterRecords(out, clock);
      Group g;
      if (choice_.secondRecordingFlag) AppendRecording(g, block, 1, channelMode);
      if (channelMode) g.records.push_back(cr::Bare(0x0B));
      out.push_back(std::move(g));
      return out;
    }
    case kWideCallOutStep: {
      const auto id = cr::CallOutIdText(block);
      // The site's last-known parameters are saved before the logger gets them.
      cr::SaveCallOutSettings(settings, id.data(), type);
      out.push_back(Group{kCallOutText, {cr::CallOut(settings, type, true)}});
      return out;
    }
    case kCallTimesStep: {
      // Call times are taken from the same clock stamp that the clock group uses.
      out.push_back(Group{kCallTimesText, {cr::ClockTime(clock)}});
      return out;
    }
    case kSimStep:
      out.push_back(Group{kSimText, {cr::SimVoiceNumber(sim_)}});
      return out;
    case kGprsStep: {
      const auto id = cr::CallOutIdText(block);
      const CLoggerSession::Page* page1 = s.GetPage(0);
      const CLoggerSession::Page* page3 = s.GetPage(2);
      // Absent pages 1 and 3 are passed as null pointers to the GPRS builder.
      const cr::MemoryPages pages{page1 ? page1->data() : nullptr, page3 ? page3->data() : nullptr};
      out.push_back(Group{kGprsText, cr::GprsSet(settings, Capability(), cr::GprsRule::Type12, pages, type,
                                                 id.data())});
      return out;
    }
    case kChannelModeStep: {
      Group g{kChannelModeText, {cr::Bare(0x0B)}};
      for (int channel = 0; channel < kChannels; ++channel) g.records.push_back(cr::ChannelMode(block, channel));
      out.push_back(std::move(g));
      return out;
    }
    default:
      // Unknown codes give no groups, so RunFamilyStep sends nothing for them.
      return out;
  }
}

void CType12UploadSessionDlg::RunFamilyStep(std::int32_t code) {
  // The selector is set before any send, because Send reads it for every frame of this step.
  selector_ = StepSelector(code);
  if (code == kFirstRestartStep || code == kSecondRestartStep) {
    SetStatusText(WordText(code == kFirstRestartStep ? kRestartText : kSecondRestartText));
    // Restart steps send 'Q' with no data, and build no clock stamp or groups.
    Send('Q', nullptr, 0);
    return;
  }
  std::uint8_t clock[6];
  MakeLoggerClockStamp(clock);
  // The hours offset shifts system time in whole hours; for example, 2 hours adds 7200 seconds.
  const std::int64_t now = CSystemSettings::GetNowStamp(nullptr, 0) + static_cast<std::int64_t>(hoursOffset()) * 3600;
  const auto groups = StepGroups(code, PreviousCode(), clock, now);
  if (groups.empty()) return;
  // Only the call-times step passes true as SendGroups' second argument.
  SendGroups(groups, code == kCallTimesStep);
}

void CType12UploadSessionDlg::Send(char letter, const std::uint8_t* data, std::int32_t length) {
  // 'Q' is sent without the working image; every other letter passes it.
  const ParameterImage* image = letter == 'Q' ? nullptr : &session().GetWorkingImage();
  commsWindow()->SendBinaryCommand(letter, data, length, selector_, 0, 0, image, kByteGapMs);
}
