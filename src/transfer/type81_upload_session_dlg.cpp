/*
 * Builds and runs the PRV controller upload on top of the four-channel logger session. Steps takes
 * the logger steps from the base class, puts the call-times step before the SIM step for types 82
 * and 84, then appends the controller steps that PrvSteps picks. When a controller step comes up,
 * RunFamilyStep hands it to BeforePrvStep, which sets prvStep_ and prvSelector_. While prvStep_ is
 * set, Send routes frames to the controller's binary sender instead of the base sender, and every
 * other step clears it first. The constructor keeps its own copy of the session's block area,
 * which each controller frame carries.
 */
#include "transfer/type81_upload_session_dlg.h"

#include <algorithm>
#include <cstring>

#include "params/model/logger_session.h"
#include "params/model/prv_control_view.h"
#include "transfer/prv_records.h"

namespace {

namespace cr = command_records;
using cr::Record;

// Only 82 and 84 get the call-times step with the clock; 81 does not.
bool IsCallTimesType(int type) { return type == 82 || type == 84; }

}  // namespace

CType81UploadSessionDlg::CType81UploadSessionDlg(const UploadChoice81* choice, std::int32_t hours,
                                                 std::uint8_t timeZoneCode, const char* simVoiceNumber,
                                                 ConnectionJob* job, ui::Window* parent, CLoggerSession& session)
    : CType12UploadSessionDlg(choice ? &choice->logger : nullptr, hours, timeZoneCode, simVoiceNumber, job, parent,
                              session),
      prvChoice_(choice ? *choice : UploadChoice81{}),
      downloaded_(std::make_unique<ParameterImage>()) {
  // The copy is taken once, so later changes to the session's block area do not reach downloaded_.
  std::memcpy(downloaded_.get(), session.BlockArea(), sizeof *downloaded_);
}

CType81UploadSessionDlg::~CType81UploadSessionDlg() = default;

int CType81UploadSessionDlg::ControllerFlag(int jobType) {
  return jobType == 81 || jobType == 82 || jobType == 84 ? 1 : 0;
}

// The '^' and 'b' records shut out the other three. With '^' set the steps are '^' and then 'b' if
// chosen. With only 'b' set, just 'b' is sent. Otherwise the order is command, settings, 'a'. For
// example, caret and settings both set give only [48].
std::vector<std::int32_t> CType81UploadSessionDlg::PrvSteps(const UploadChoice81& c) {
  std::vector<std::int32_t> steps;
  if (c.prvCaretFlag) {
    steps.push_back(kPrvCaretStep);
    if (c.prvRecordBFlag) steps.push_back(kPrvRecordBStep);
  } else if (c.prvRecordBFlag) {
    steps.push_back(kPrvRecordBStep);
  } else {
    if (c.prvCommandFlag) steps.push_back(kPrvCommandStep);
    if (c.prvSettingsFlag) steps.push_back(kPrvSettingsStep);
    if (c.prvRecordAFlag) steps.push_back(kPrvRecordAStep);
  }
  return steps;
}

std::vector<std::int32_t> CType81UploadSessionDlg::Steps(const UploadChoice81& c, int jobType, int capability,
                                                         bool hasSim) {
  std::vector<std::int32_t> steps = CType12UploadSessionDlg::Steps(c.logger, jobType, capability, hasSim);
  // 82 and 84 send the call times with the clock as the four-channel
  // loggers do; that rule comes before the SIM step.
  const UploadChoice12& l = c.logger;
  // When there is no SIM step, find returns end(), so the call times go after every logger step.
  if (l.clockFlag && !l.callOutFlag && IsCallTimesType(jobType)) {
    const auto sim = std::find(steps.begin(), steps.end(), kSimStep);
    steps.insert(sim, kCallTimesStep);
  }
  const auto prv = PrvSteps(c);
  steps.insert(steps.end(), prv.begin(), prv.end());
  return steps;
}

int CType81UploadSessionDlg::AddProtocolSteps(int index) {
  // Fills script_ from index on and returns the next free slot; for example, index 5 with three
  // steps returns 8.
  for (const std::int32_t code : Steps(prvChoice_, job().loggerType, Capability(), hasSimVoiceNumber()))
    script_[static_cast<std::size_t>(index++)] = code;
  return index;
}

void CType81UploadSessionDlg::AppendPrvSettings(std::vector<Record>& out, const std::uint8_t* block) {
  for (auto& r : prv_records::SessionSettings(block)) out.push_back(std::move(r));
}

void CType81UploadSessionDlg::AppendPrvCaretRecord(std::vector<Record>& out, std::uint8_t* block) {
  out.push_back(prv_records::Caret(block));
}

void CType81UploadSessionDlg::AppendPrvRecordA(std::vector<Record>& out, const std::uint8_t* block) {
  out.push_back(prv_records::Restart(block));
}

void CType81UploadSessionDlg::AppendPrvRecordB(std::vector<Record>& out, const std::uint8_t* block) {
  out.push_back(prv_records::Secondary(block));
}

void CType81UploadSessionDlg::AppendPrvClockRecord(std::vector<Record>& out, const std::uint8_t clock[6]) {
  out.push_back(cr::Clock(clock));
}

// The 'a' and 'b' records go with selector 0; every other controller step, 'Q' included, goes with
// 2.
std::uint8_t CType81UploadSessionDlg::PrvSelector(std::int32_t code) {
  return code == kPrvRecordAStep || code == kPrvRecordBStep ? 0 : 2;
}

std::vector<Record> CType81UploadSessionDlg::PrvStepRecords(std::int32_t code, const UploadChoice81& c,
                                                            std::uint8_t* block, const std::uint8_t clock[6]) {
  std::vector<Record> out;
  switch (code) {
    case kPrvSettingsStep:
      // The clock record comes first, in the same group as the settings records.
      if (c.logger.clockFlag) AppendPrvClockRecord(out, clock);
      if (c.prvSettingsFlag) AppendPrvSettings(out, block);
      break;
    case kPrvCaretStep:
      AppendPrvCaretRecord(out, block);
      break;
    case kPrvRecordAStep:
      AppendPrvRecordA(out, block);
      break;
    case kPrvRecordBStep:
      AppendPrvRecordB(out, block);
      break;
    // The command step and any other code yield no records, because BeforePrvStep sends the
    // command step as a bare 'Q'.
    default:
      break;
  }
  return out;
}

void CType81UploadSessionDlg::RunFamilyStep(std::int32_t code) {
  // Codes 46 to 50 are the controller's steps.
  if (code >= kPrvSettingsStep && code <= kPrvRecordBStep) {
    BeforePrvStep();
    return;
  }
  // Cleared before a logger step, so that step's frames go through the base sender.
  prvStep_ = false;
  CType12UploadSessionDlg::RunFamilyStep(code);
}

int CType81UploadSessionDlg::BeforePrvStep() {
  const std::int32_t code = CurrentCode();
  prvStep_ = true;
  prvSelector_ = PrvSelector(code);
  if (code == kPrvCommandStep) {
    // Send already sees prvStep_ set, so this 'Q' goes to the controller sender with prvSelector_
    // 2.
    Send('Q', nullptr, 0);
    return 0;
  }
  CPRVControlView view(Block());
  std::uint8_t clock[6];
  MakeLoggerClockStamp(clock);
  Group group;
  // The records are built over the view's block, so a '^' record that clears the override word
  // changes that block.
  group.records = PrvStepRecords(code, prvChoice_, view.Block(), clock);
  // All of a step's records go out as one group.
  SendGroups({group}, false);
  return 0;
}

void CType81UploadSessionDlg::Send(char letter, const std::uint8_t* data, std::int32_t length) {
  if (!prvStep_) {
    CType12UploadSessionDlg::Send(letter, data, length);
    return;
  }
  commsWindow()->SendBinaryCommand81(letter, data, length, prvSelector_, 0, 0, downloaded_.get(),
                                     ControllerFlag(job().loggerType));
}
