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
constexpr std::int32_t kByteGapMs = 50;

// '@', 0x10, 0x11 (first recording only), 0x1F and '#' of one recording,
// then 0x1C unless the channel mode goes, and 0x0B when it does.
void AppendRecording(Group& g, const std::uint8_t* block, int recording, bool channelMode) {
  for (int channel = 0; channel < kChannels; ++channel)
    g.records.push_back(cr::ChannelRecording(block, recording, channel, cr::BitForm::Clearing));
  g.records.push_back(cr::StartStamp(block, recording));
  if (recording == 0) g.records.push_back(cr::StopStamp(block));
  g.records.push_back(cr::Interval(block, recording));
  g.records.push_back(cr::Cyclic(block, recording));
  if (!channelMode) g.records.push_back(cr::Bare(0x1C));
}

}  // namespace

// --- shared ------------------------------------------------------------------------------------

CRecordStepUploadSessionDlg::CRecordStepUploadSessionDlg(int choiceProduction, std::int32_t hours,
                                                         const char* simVoiceNumber, ConnectionJob* job,
                                                         ui::Window* parent, CLoggerSession& session)
    : CFramedBlockUploadSessionDlg(choiceProduction, hours, job, parent, session),
      sim_(simVoiceNumber ? simVoiceNumber : "") {}

int CRecordStepUploadSessionDlg::Capability() {
  return CBlock426ExtView(Block()).GetCommsCapability(job().loggerType);
}

std::int32_t CRecordStepUploadSessionDlg::PreviousCode() const {
  if (position_ <= 0 || position_ > kScriptLength) return 0;
  return script_[static_cast<std::size_t>(position_ - 1)];
}

cr::Record CRecordStepUploadSessionDlg::SavedCallOut(bool wide) {
  // The site's last-known parameters are saved before the logger gets them.
  return cr::SavedCallOut(session().GetCommsSettings(), Block(), job().loggerType, wide);
}

int CRecordStepUploadSessionDlg::PutSteps(int index, const std::vector<std::int32_t>& steps) {
  for (const std::int32_t code : steps) script_[static_cast<std::size_t>(index++)] = code;
  return index;
}

Group CRecordStepUploadSessionDlg::IdentityGroup(int counterChannels) {
  std::uint8_t* block = Block();
  Group g{kIdentityText, {cr::Name(block), cr::Comment(block), cr::IdText(block)}};
  for (int channel = 0; channel < counterChannels; ++channel) g.records.push_back(cr::CounterWord(block, channel));
  if (production()) {
    g.records.push_back(cr::IndexByte(block, 0));
    g.records.push_back(cr::IndexByte(block, 1));
    g.records.push_back(cr::Production(block));
  }
  return g;
}

Group CRecordStepUploadSessionDlg::ChannelModeGroup(int channels) {
  Group g{kChannelsText, {}};
  for (int channel = 0; channel < channels; ++channel) g.records.push_back(cr::ChannelMode(Block(), channel));
  return g;
}

void CRecordStepUploadSessionDlg::RunFamilyStep(std::int32_t code) {
  selector_ = StepSelector(code);
  if (const int restart = RestartText(code); restart > 0) {
    SetStatusText(WordText(restart));
    Send('Q', nullptr, 0);
    return;
  }
  std::uint8_t clock[6];
  MakeLoggerClockStamp(clock);
  const std::int64_t now = CSystemSettings::GetNowStamp(nullptr, 0) + static_cast<std::int64_t>(hoursOffset()) * 3600;
  SendGroups(StepGroups(code, PreviousCode(), clock, now), LongFill(code));
}

void CRecordStepUploadSessionDlg::Send(char letter, const std::uint8_t* data, std::int32_t length) {
  const ParameterImage* image = letter == 'Q' ? nullptr : &session().GetWorkingImage();
  commsWindow()->SendBinaryCommand(letter, data, length, selector_, 0, 0, image, kByteGapMs);
}

// --- types 12, 13, 56, 60, 65 and 68 -------------------------------------------------------------

CType12UploadSessionDlg::CType12UploadSessionDlg(const UploadChoice12* choice, std::int32_t hours,
                                                 std::uint8_t timeZoneCode, const char* simVoiceNumber,
                                                 ConnectionJob* job, ui::Window* parent, CLoggerSession& session)
    : CRecordStepUploadSessionDlg(choice ? choice->productionFlag : 0, hours, simVoiceNumber, job, parent, session),
      choice_(choice ? *choice : UploadChoice12{}),
      timeZone_(timeZoneCode) {}

bool CType12UploadSessionDlg::SendsCallTimesWithClock(int type) {
  for (int t : {12, 13, 60, 63, 65, 67, 68, 69, 72})
    if (t == type) return true;
  return false;
}

int CType12UploadSessionDlg::RestartText(std::int32_t code) const {
  return code == kFirstRestartStep ? kRestartText : code == kSecondRestartStep ? kSecondRestartText : 0;
}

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
  if (!added && (c.identityFlag || c.channelFlag || c.clockFlag)) steps.push_back(kFirstRecordingStep);
  if (c.clockFlag && !c.callOutFlag && SendsCallTimesWithClock(jobType)) steps.push_back(kCallTimesStep);
  if (c.simFlag && hasSim) steps.push_back(kSimStep);
  return steps;
}

int CType12UploadSessionDlg::AddProtocolSteps(int index) {
  return PutSteps(index, Steps(choice_, job().loggerType, Capability(), hasSimVoiceNumber()));
}

int CType12UploadSessionDlg::OnTransactionResult() {
  RetryFailedStep(false);
  return 0;
}

void CType12UploadSessionDlg::AppendParameterRecords(std::vector<Group>& out, const std::uint8_t clock[6]) {
  if (choice_.identityFlag) out.push_back(IdentityGroup(0));
  if (choice_.channelFlag) out.push_back(ChannelModeGroup(kChannels));
  // The time zone goes with every clock.
  if (choice_.clockFlag)
    out.push_back(Group{kClockText, {cr::Clock(clock), cr::MemoryByte(kTimeZoneAddress, timeZone_)}});
}

std::uint8_t CType12UploadSessionDlg::StepSelector(std::int32_t code) const {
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
    case kFirstRecordingStep: {
      if (choice_.firstRecordingFlag) out.push_back(Group{kRecordingText, {}});
      AppendParameterRecords(out, clock);
      Group g;
      if (choice_.firstRecordingFlag) AppendRecording(g, block, 0, channelMode);
      if (channelMode) g.records.push_back(cr::Bare(0x0B));
      if (choice_.firstRecordingFlag)
        for (int channel = 0; channel < kChannels; ++channel) g.records.push_back(cr::ChannelSensor(block, channel));
      if (choice_.meterFlag) {
        const CBlock426ExtView view(block);
        for (auto& r : cr::MeterReadingSet(block, view.HasTotalisers() != 0, now)) g.records.push_back(std::move(r));
      }
      out.push_back(std::move(g));
      return out;
    }
    case kSecondRecordingStep: {
      if (choice_.secondRecordingFlag) out.push_back(Group{kSecondRecordingText, {}});
      if (previous != kFirstRecordingStep) AppendParameterRecords(out, clock);
      Group g;
      if (choice_.secondRecordingFlag) AppendRecording(g, block, 1, channelMode);
      if (channelMode) g.records.push_back(cr::Bare(0x0B));
      out.push_back(std::move(g));
      return out;
    }
    case kWideCallOutStep:
      out.push_back(Group{kCallOutText, {SavedCallOut(true)}});
      return out;
    case kCallTimesStep: {
      out.push_back(Group{kCallTimesText, {cr::ClockTime(clock)}});
      return out;
    }
    case kSimStep:
      out.push_back(Group{kSimText, {cr::SimVoiceNumber(simVoiceNumber())}});
      return out;
    case kGprsStep: {
      const auto id = cr::CallOutIdText(block);
      const CLoggerSession::Page* page1 = s.GetPage(0);
      const CLoggerSession::Page* page3 = s.GetPage(2);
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
      return out;
  }
}
