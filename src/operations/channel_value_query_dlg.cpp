/*
 * Runs a scripted logger session that reads the logger's parameters, picks one analogue channel,
 * then keeps listing that channel's value with its arrival time. AddProtocolSteps lays down a code
 * list chosen by logger type. The base dialog walks script_ through position_, calling BeforeStep
 * to start each step and OnTransactionResult to judge it. Line loggers send values as text lines
 * parsed by OnLineReceived, while types 14 and 15 read them from a memory block that kAgain
 * rereads until a cancel. Holds set for the query are released by steps spliced into the script
 * before the session ends.
 */
#include "operations/channel_value_query_dlg.h"

#include <algorithm>
#include <array>

#include "common/connection_job.h"
#include "common/control_utils.h"
#include "common/word_text.h"
#include "operations/calibration_options_dlg.h"
#include "operations/framed_records.h"
#include "operations/operation_rows.h"
#include "params/model/logger_session.h"
#include "platform/bytes.h"
#include "platform/text.h"
#include "platform/ui/list_view.h"
#include "platform/ui/message_box.h"
#include "store/channel_series_writer.h"

namespace {

constexpr int kCaption = 1112;
constexpr int kHeadTime = 1073;
constexpr int kHeadValue = 1163;
constexpr int kStatusReading = 479;
constexpr int kStatusHold = 1122;
constexpr int kStatusHoldThird = 1462;
constexpr int kStatusCheck = 1159;
constexpr int kStatusRelease = 1371;
constexpr int kTextNoAnalogue = 1124;
constexpr int kCaptionNoAnalogue = 1162;
constexpr int kTextHoldQuestion = 1165;
constexpr int kCaptionHoldQuestion = 1164;
constexpr int kCaptionChoice = 1157;
constexpr int kTextChoice1 = 1119;
constexpr int kTextChoice2 = 1158;
constexpr int kTextSkipQuestion = 1161;
constexpr int kCaptionSkipQuestion = 1160;
constexpr int kTextUnreadable = 999;

// Script codes kept in script_; BeforeStep and OnTransactionResult switch on them.
constexpr std::int32_t kSkipped = 31;
constexpr std::int32_t kEscapes = 36;
constexpr std::int32_t kReadParameters = 37;
constexpr std::int32_t kHoldFirst = 38;
constexpr std::int32_t kHoldSecond = 39;
constexpr std::int32_t kCheck = 40;
constexpr std::int32_t kLines = 41;
constexpr std::int32_t kAgain = 42;
constexpr std::int32_t kHoldThird = 43;
constexpr std::int32_t kBlock1 = 47;
constexpr std::int32_t kBlock2 = 48;
constexpr std::int32_t kBlock3 = 49;
// Our own: the holds let go.
constexpr std::int32_t kReleaseFirst = 50;
constexpr std::int32_t kReleaseSecond = 51;

// Codes SkipQuerySteps passes over. kReadParameters and the release codes are absent, so a skip
// stops at a release step already spliced in.
constexpr std::int32_t kSkippedCodes[] = {36, 38, 39, 40, 41, 42, 43, 47, 48, 49};

// Offsets into the block area: four firmware digit bytes start at kFirmwareByte, and live values
// start at kLiveValues, two bytes per channel.
constexpr int kFirmwareByte = 286;
constexpr int kLiveValues = 148;
constexpr std::int32_t kPreDelayMs = 1500;

constexpr std::uint8_t kReleaseRecord = 0x1C;
constexpr std::int32_t kByteGapMs = 50;

constexpr std::int32_t kTimedOut = 3;

// Results that make a read step run again. 50 is among them, the code this file sets when a read
// fails to parse.
bool IsRetried(int result) {
  return result == 2 || result == 3 || result == 16 || result == 50;
}

// Script per logger type. Type 81 gives escapes, read, holds 38, 39 and 43, then check and lines.
// Types 14 and 15 read three blocks and end on kAgain instead of check and lines.
std::vector<std::int32_t> StepsFor(int type) {
  switch (type) {
    case 10: case 11: case 12: case 13: case 56: case 60: case 61: case 62: case 63:
    case 65: case 66: case 67: case 68: case 69: case 72:
      return {36, 37, 38, 39, 40, 41};
    case 14: case 15:
      return {36, 37, 47, 48, 49, 42};
    case 81: case 82: case 84:
      return {36, 37, 38, 39, 43, 40, 41};
    default:
      return {36, 37, 40, 41};
  }
}

// Function-local static, so the choice set by SetQueryChannelChoice lasts for the process and
// starts empty.
QueryChannelChoice& ChannelChoice() {
  static QueryChannelChoice choice;
  return choice;
}

// Uses the replacement when one is set, else the select dialog over a copy of the classes; a
// negative count gives an empty copy. On IDCANCEL channel is left as passed.
int ChooseChannel(const std::uint8_t* classes, int count, int& channel) {
  if (ChannelChoice()) return ChannelChoice()(classes, count, channel);
  const std::vector<int> inputClasses(classes, classes + std::max(count, 0));
  CCalibrationChannelSelectDlg select(inputClasses, count, WordText(kCaptionChoice),
                                      WordText(kTextChoice1), WordText(kTextChoice2), nullptr);
  if (select.DoModal() != ui::IDOK) return ui::IDCANCEL;
  channel = select.GetChannel();
  return ui::IDOK;
}

}  // namespace

void SetQueryChannelChoice(QueryChannelChoice choice) {
  ChannelChoice() = std::move(choice);
}

// Keeps its own copy of the job in job_; a null session is simply not typed.
CChannelValueQueryDlg::CChannelValueQueryDlg(const ConnectionJob* job, CLoggerSession* session, ui::Window* parent)
    : CCommsBatteryProgressDlg(WordText(kCaption).c_str(), job, parent),
      job_(std::make_unique<ConnectionJob>(*job)),
      session_(session) {
  if (session_) session_->SetType(job_->loggerType, 0, 0);
}

CChannelValueQueryDlg::~CChannelValueQueryDlg() = default;

// Outside the script this gives 0, which matches no case in either switch.
std::int32_t CChannelValueQueryDlg::Code() const {
  return position_ >= 0 && position_ < kScriptLength ? script_[static_cast<std::size_t>(position_)] : 0;
}

bool CChannelValueQueryDlg::Extended() const {
  return job_->loggerType == 14 || job_->loggerType == 15;
}

void CChannelValueQueryDlg::PrepareControls() {
  auto* list = Item<ui::ListView>(kList);
  if (!list) return;
  // A 600-pixel list gives units of 50, so the time column is 200 and the value column 385 wide.
  const double unit = list->GetClientRect().Width() / 12;
  list->InsertColumn(0, WordText(kHeadTime), ui::LVCFMT_LEFT, static_cast<int>(4 * unit));
  list->InsertColumn(1, WordText(kHeadValue), ui::LVCFMT_LEFT, static_cast<int>(7.7 * unit));
}

// cancelAsked_ ends the kAgain loop on its next pass. Escapes go out only during the escapes,
// check or lines step.
void CChannelValueQueryDlg::OnCancelRequested() {
  cancelAsked_ = true;
  const std::int32_t code = Code();
  if ((code == kEscapes || code == kCheck || code == kLines) && commsWindow()) commsWindow()->SendEscapes();
}

// Result 5 ends without a message, and 50 shows the unreadable-data box; both return -1, and any
// other result returns 0.
int CChannelValueQueryDlg::OnAbort() {
  if (result_ == 5) return -1;
  if (result_ == 50) {
    ShowErrorBox(this, WordText(kTextUnreadable));
    return -1;
  }
  return 0;
}

// Writes from index onward without checking kScriptLength, and returns the slot after the last
// code.
int CChannelValueQueryDlg::AddProtocolSteps(int index) {
  for (std::int32_t c : StepsFor(job_->loggerType)) script_[static_cast<std::size_t>(index++)] = c;
  return index;
}

// Returns -1 for skipped codes, escapes, a hold whose mode is 0, block codes on a non-extended
// logger and kAgain, and 0 for the rest.
int CChannelValueQueryDlg::BeforeStep() {
  CLoggerProtocol* engine = commsWindow();
  const int type = job_->loggerType;
  // Shown 1-based, so channel_ 0 reads as channel 1.
  const std::string checkStatus = text::FormatChecked(WordText(kStatusCheck), channel_ + 1);
  // Mode 0 means that recording needs no hold, so the step is passed by; which picks hold 0, 1 or
  // 2.
  auto hold = [&](std::int32_t mode, int status, std::uint8_t which) {
    if (mode == 0) return -1;
    SetStatusText(WordText(status));
    engine->SendCommandQ(type, which);
    return 0;
  };
  // frame_ is a member, so the framed bytes outlive this call; selector picks the first or second
  // hold to release.
  auto release = [&](std::uint8_t selector) {
    SetStatusText(WordText(kStatusRelease));
    const std::uint8_t records[] = {kReleaseRecord};
    frame_ = FrameRecords(records);
    engine->SendBinaryCommand('W', frame_.data(), static_cast<std::int32_t>(frame_.size()), selector, 0, 0,
                              &session_->GetWorkingImage(), kByteGapMs);
    return 0;
  };
  switch (Code()) {
    case kSkipped:
    case 44:
    case 45:
    case 46:
      return -1;
    case kEscapes:
      engine->SendEscapes();
      return -1;
    case kReadParameters:
      SetStatusText(WordText(kStatusReading));
      if (engine->SendCommandH(type, &session_->GetWorkingImage(), job_->connectionKind == 1 ? 1 : 0, kPreDelayMs,
                               1) != 0)
        engine->WaitTransaction(0);  // no block command: the read fails as a read
      return 0;
    case kHoldFirst:
      return hold(modeA_, kStatusHold, 0);
    case kHoldSecond:
      return hold(modeB_, kStatusHold, 1);
    case kHoldThird:
      return hold(modeC_, kStatusHoldThird, 2);
    case kCheck:
      SetStatusText(checkStatus);
      engine->SendCalibrationCheck(channel_);
      return 0;
    case kLines:
      SetStatusText(checkStatus);
      engine->ReceiveLines();
      return 0;
    case kBlock1:
    case kBlock2:
    case kBlock3: {
      if (!Extended()) return -1;
      // n is 0, 1 or 2, shown after the reading status as 2, 3 or 4.
      const int n = Code() - kBlock1;
      SetStatusText(text::Format("%s %d", WordText(kStatusReading).c_str(), n + 2));
      if (n == 0)
        engine->ReadMemoryBlock1(type);
      else if (n == 1)
        engine->ReadMemoryBlock2(type);
      else
        engine->ReadMemoryBlock3(type, 0);
      return 0;
    }
    case kAgain:
      // In the script {36, 37, 47, 48, 49, 42} this moves from slot 5 back to slot 3. With the
      // one-step advance the retry also relies on, kBlock3 in slot 4 runs again.
      if (!cancelAsked_) position_ -= 2;  // the live block again
      return -1;
    case kReleaseFirst:
      return release(0);
    case kReleaseSecond:
      return release(1);
    default:
      return 0;
  }
}

// Only a zero result with engine and session present parses data. A read that parses becomes the
// working image, and a failed parse becomes 50.
int CChannelValueQueryDlg::OnTransactionResult() {
  const std::int32_t code = Code();
  CLoggerProtocol* engine = commsWindow();
  const int type = job_->loggerType;
  if (result_ == 0 && engine && session_) {
    switch (code) {
      case kReadParameters:
        if (session_->ReadParameters(engine, type, 1, nullptr, 0)) {
          session_->SetWorkingImage(session_->Image());
          // Non-extended loggers choose now; extended ones wait for kBlock2's record.
          if (!Extended()) ChooseQueryChannel();
        } else {
          result_ = 50;
        }
        break;
      case kBlock1:
        if (session_->ReadExtendedTail(engine, type, nullptr))
          session_->SetWorkingImage(session_->Image());
        else
          result_ = 50;
        break;
      case kBlock2:
        if (session_->ReadExtendedRecord(engine, type, nullptr)) {
          session_->SetWorkingImage(session_->Image());
          ChooseQueryChannel();
        } else {
          result_ = 50;
        }
        break;
      case kBlock3:
        if (session_->ReadExtendedStatus(engine, type, nullptr)) {
          session_->SetWorkingImage(session_->Image());
          const std::uint8_t* block = session_->Image().BlockArea();
          // With channel_ 2 the signed 16-bit value at offset 152 is read; 42 shows as "000042"
          // and -5 as "-00005".
          value_ = text::Format("%06d", static_cast<int>(bytes::I16(block + kLiveValues + 2 * channel_)));
          AddValueRow();
        } else {
          result_ = 50;
        }
        break;
      case kHoldFirst:
        // Only holds whose step succeeded are released later.
        heldFirst_ = true;
        break;
      case kHoldSecond:
        heldSecond_ = true;
        break;
      default:
        break;
    }
  }
  // retries_ is never reset, so all read steps share the two retries. Stepping back one reruns the
  // same read with the result cleared.
  if (IsRetried(result_) && retries_ < 2 &&
      (code == kReadParameters || code == kBlock1 || code == kBlock2 || code == kBlock3)) {
    ++retries_;
    result_ = 0;
    --position_;
    return 0;
  }
  // The lines stop coming after the values: the query's normal end, not a
  // logger that did not answer.
  if (code == kLines && result_ == kTimedOut && valueShown_) result_ = 0;
  // While releasing, steps return here and no release is spliced in again. After the last release
  // any saved result comes back, so a session cut short still ends with its cause.
  if (releasing_) {
    if (code == kReleaseFirst || code == kReleaseSecond) {
      // The release is last when no kReleaseSecond follows. A failed first release is saved if
      // nothing was, then cleared so the second still runs.
      const bool last = position_ + 1 >= kScriptLength ||
                        (script_[static_cast<std::size_t>(position_ + 1)] != kReleaseSecond);
      if (last) {
        releasing_ = false;
        if (endResult_ != 0) result_ = endResult_;
      } else if (result_ != 0) {
        endResult_ = endResult_ != 0 ? endResult_ : result_;
        result_ = 0;
      }
    }
    return 0;
  }
  // Releases once the lines step finishes, or when any step fails while a hold is on.
  if ((heldFirst_ || heldSecond_) && (code == kLines || result_ != 0)) ReleaseHeldRecordings();
  return 0;
}

void CChannelValueQueryDlg::ReleaseHeldRecordings() {
  // With both holds set and position_ 5, at is 6 and the tail moves two slots right, losing its
  // last two codes. Slots 6 and 7 then get kReleaseFirst and kReleaseSecond.
  std::array<std::int32_t, 2> codes{};
  int n = 0;
  if (heldFirst_) codes[n++] = kReleaseFirst;
  if (heldSecond_) codes[n++] = kReleaseSecond;
  heldFirst_ = heldSecond_ = false;
  const std::size_t at = static_cast<std::size_t>(position_ + 1);
  // When the codes would not fit, nothing is inserted, though the held flags are already cleared.
  if (at + static_cast<std::size_t>(n) >= script_.size()) return;
  std::copy_backward(script_.begin() + static_cast<std::ptrdiff_t>(at), script_.end() - n, script_.end());
  for (int i = 0; i < n; ++i) script_[at + static_cast<std::size_t>(i)] = codes[static_cast<std::size_t>(i)];
  // The session still ends as it would have; the holds go first, on a line
  // the cancel no longer blocks.
  endResult_ = result_;
  result_ = 0;
  releasing_ = true;
  if (commsWindow()) commsWindow()->ResetLineState();
}

// Classes 0, 2 and 3 count as analogue, and channel_ ends on the last such channel. If there are
// none, a warning is shown and the query steps are skipped.
void CChannelValueQueryDlg::ChooseQueryChannel() {
  const int type = job_->loggerType;
  const std::uint8_t* block = session_->Image().BlockArea();
  const BlockSpan span(block, sizeof session_->Image().bytes.blockArea);
  CChannelSeriesWriter writer;
  std::array<std::uint8_t, 16> classes{};
  int analogue = 0;
  // Kept within the 16 slots of classes.
  const int count = std::clamp(job_->channelCount, 0, 16);
  for (int j = 0; j < count; ++j) {
    const int c = writer.GetChannelInputClass(type, span, j, 0, nullptr);
    classes[static_cast<std::size_t>(j)] = static_cast<std::uint8_t>(c);
    if (c == 0 || c == 2 || c == 3) {
      ++analogue;
      channel_ = j;
    }
  }
  if (analogue == 0) {
    ui::MessageBox(static_cast<ui::Window*>(nullptr), WordText(kTextNoAnalogue), WordText(kCaptionNoAnalogue),
                   ui::MB_OK | ui::MB_ICONWARNING);
    SkipQuerySteps();
    return;
  }
  // Digit bytes 0, 3, 5, 4 give major 3 and minor 54, below 3.55, so the logging states are read.
  // Firmware 3.55 or later sets every mode to 0, and no hold is sent.
  const int major = 10 * block[kFirmwareByte] + block[kFirmwareByte + 1];
  const int minor = 10 * block[kFirmwareByte + 2] + block[kFirmwareByte + 3];
  if (major > 3 || (major == 3 && minor >= 55)) {
    modeA_ = modeB_ = modeC_ = 0;
  } else {
    modeA_ = writer.GetLoggingState(span, type, 0);
    modeB_ = writer.GetLoggingState(span, type, 1);
    // Only types 81, 82 and 84 have kHoldThird in their script.
    modeC_ = type == 81 || type == 82 || type == 84 ? 2 : 0;
  }
  // Extended loggers are not asked, since their script has no hold steps.
  if ((modeA_ != 0 || modeB_ != 0) && !Extended()) {
    if (ui::MessageBox(static_cast<ui::Window*>(nullptr), WordText(kTextHoldQuestion), WordText(kCaptionHoldQuestion),
                       ui::MB_YESNO | ui::MB_ICONWARNING) == ui::IDNO) {
      SkipQuerySteps();
      return;
    }
  }
  // If the choice is cancelled and the user declines to skip, the last analogue channel stays.
  if (analogue > 1) {
    int chosen = channel_;
    if (ChooseChannel(classes.data(), count, chosen) == ui::IDOK) {
      channel_ = chosen;
    } else if (ui::MessageBox(static_cast<ui::Window*>(nullptr), WordText(kTextSkipQuestion),
                              WordText(kCaptionSkipQuestion), ui::MB_YESNO | ui::MB_ICONQUESTION) == ui::IDYES) {
      SkipQuerySteps();
    }
  }
}

// At kReadParameters in the type-10 script this passes codes 38 to 41, which leaves the script at
// its end.
void CChannelValueQueryDlg::SkipQuerySteps() {
  auto skipped = [](std::int32_t c) {
    return std::find(std::begin(kSkippedCodes), std::end(kSkippedCodes), c) != std::end(kSkippedCodes);
  };
  while (position_ + 1 < kScriptLength && skipped(script_[static_cast<std::size_t>(position_ + 1)])) ++position_;
}

// "X?[123]" gives "123"; for type 11 the marker is "X", so "X[7]" gives "7". With no ']' the rest
// of the line is taken; value is written only when true is returned.
bool CChannelValueQueryDlg::ParseValueReply(int type, const std::string& text, std::string& value) {
  const char* marker = type == 11 ? "X" : "X?";
  const std::size_t at = text.find(marker);
  if (at == std::string::npos) return false;
  const std::size_t open = text.find('[', at + std::char_traits<char>::length(marker));
  if (open == std::string::npos) return false;
  const std::size_t close = text.find(']', open + 1);
  value = text.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
  return true;
}

// Returns 1 for a value line or one holding "##", and 0 otherwise; a null text counts as empty.
int CChannelValueQueryDlg::OnLineReceived(const char* text) {
  const std::string line = text ? text : "";
  if (ParseValueReply(job_->loggerType, line, value_)) {
    AddValueRow();
    return 1;
  }
  return line.find("##") != std::string::npos ? 1 : 0;
}

void CChannelValueQueryDlg::AddValueRow() {
  // Set before the list check, so the lines timeout is still a normal end when there is no list.
  valueShown_ = true;
  auto* list = Item<ui::ListView>(kList);
  if (!list) return;
  InsertTimeRow(*list);
  list->SetItemText(0, 1, value_);
}

int CChannelValueQueryDlg::RunProtocolStep() {
  // A nonzero result, including one restored after the releases, closes with IDCANCEL.
  EndDialog(result_ != 0 ? ui::IDCANCEL : ui::IDOK);
  return 0;
}

void RunChannelValueQueryOperation(ConnectionJob* job, CLoggerSession* session) {
  CChannelValueQueryDlg dialog(job, session, nullptr);
  dialog.DoModal();
}
