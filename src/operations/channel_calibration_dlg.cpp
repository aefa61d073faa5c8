/*
 * Runs one channel's calibration or zeroing as a script of protocol codes: AddProtocolSteps lays
 * down escape, parameter read, holds and the mode's own codes, and BeforeStep starts the
 * transaction of the current code. OnTransactionResult parses each read into the session, calls
 * Evaluate to choose the channel and holds, retries failed reads and rewrites the script after a
 * cancel. Lines the logger streams go to the subclass's ParseReading, or else to the shared line
 * classifier. The mark saved by AddProtocolSteps lets Restart rerun the calibration codes, and
 * finished_ makes sure the dialog ends once.
 */
#include "operations/channel_calibration_dlg.h"

#include <algorithm>
#include <cstring>

#include "common/connection_job.h"
#include "common/control_utils.h"
#include "common/word_text.h"
#include "comms/logger_comms.h"
#include "operations/calibration_options_dlg.h"
#include "operations/calibration_write_dlg.h"
#include "params/model/logger_session.h"
#include "platform/bytes.h"
#include "platform/text.h"
#include "platform/ui/controls.h"
#include "platform/ui/list_view.h"
#include "platform/ui/message_box.h"
#include "store/channel_series_writer.h"

namespace {
constexpr int kTextReadingParameters = 479;
constexpr int kTextRelease = 1371;
constexpr int kTextSending = 830;
constexpr int kTextUnreadable = 999;
constexpr int kTextNoAnalogue = 1124;
constexpr std::int32_t kNoOperation = 31;
constexpr std::int32_t kCancelled = 5;
constexpr std::int32_t kCommandPreDelayMs = 1500;
constexpr std::int32_t kFrameGapMs = 50;
constexpr std::uint8_t kReleaseByte = 0x1C;
// Types 14 and 15: the channel map's record and the calibration records.
constexpr std::size_t kChannelMapRecord = 2204;
constexpr std::size_t kCalibrationRecords = 3228;
constexpr std::size_t kCalibrationRecordSize = 48;
constexpr std::uint32_t kCalibrationMemory = 0x43FC00;
constexpr char kMemoryWrite = '#';

// True only when the user answers Yes to the yes/no box.
bool Ask(ui::Window* owner, int text, int caption, std::uint32_t icon) {
  return ui::MessageBox(owner, WordText(text), WordText(caption), ui::MB_YESNO | icon) == ui::IDYES;
}

// These three types hold a third recording in addition to recordings 0 and 1.
bool HeldTypeTwo(int type) {
  return type == 81 || type == 82 || type == 84;
}
}  // namespace

// --- lines and blocks ----------------------------------------------------------------------

namespace channel_calibration {

// Searches for '[' from where. A missing ']' takes the rest of the line, so "T [12.5] x" gives
// "12.5" and "T [12" gives "12".
bool BracketedReading(const std::string& line, std::size_t where, std::string& reading) {
  const std::size_t open = line.find('[', where);
  if (open == std::string::npos) return false;
  const std::size_t close = line.find(']', open + 1);
  reading = line.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
  return true;
}

LineKind ClassifyLine(const std::string& line) {
  if (line.find("??") != std::string::npos || line.find("$$") != std::string::npos) return LineKind::EndsStep;
  const std::size_t n = line.size();
  // Consumed when the two bytes before the last one are 0x06, or when the line holds "##".
  if ((n >= 3 && line[n - 3] == 0x06 && line[n - 2] == 0x06) || line.find("##") != std::string::npos)
    return LineKind::Consumed;
  if (line.find("!!") != std::string::npos) return LineKind::LoggerError;
  return LineKind::Other;
}

bool FirmwareNewerThan354(const std::uint8_t* block) {
  // Each part is two digit bytes. Bytes 0,3,5,5 give major 3, minor 55, which counts as newer.
  // Bytes 0,3,5,4 give 3.54, which does not, and any major of 4 or more does.
  const int major = 10 * block[286] + block[287];
  const int minor = 10 * block[288] + block[289];
  return major > 3 || (major == 3 && minor >= 55);
}

std::vector<int> InputClasses(int type, const std::uint8_t* block, int channelCount) {
  const CChannelSeriesWriter writer(0, "Min", "Max", "Avg", "SD");
  const BlockSpan span(block, kBlockAreaSize);
  std::vector<int> classes;
  // The result has one entry per channel, indexed by channel number, which is how Evaluate looks
  // it up.
  for (int i = 0; i < channelCount; ++i) classes.push_back(writer.GetChannelInputClass(type, span, i, 0, nullptr));
  return classes;
}

HoldFlags HoldFlagsFor(int type, const std::uint8_t* block, bool type71Both) {
  const CChannelSeriesWriter writer;
  const BlockSpan span(block, kBlockAreaSize);
  HoldFlags h;
  // The extended types never hold, so their evaluation never asks the hold question and clears
  // every release code.
  if (type == 14 || type == 15) return h;
  if (type == 71) {
    h.h0 = writer.GetLoggingState(span, type, 0);
    // Recording 1 is checked only when type71Both is set, which Evaluate sets for calibration and
    // not for zeroing.
    if (type71Both) h.h1 = writer.GetLoggingState(span, type, 1);
    return h;
  }
  return FirmwareRuleHolds(type, block);
}

HoldFlags FirmwareRuleHolds(int type, const std::uint8_t* block) {
  HoldFlags h;
  // Firmware newer than 3.54 leaves all three flags at zero.
  if (FirmwareNewerThan354(block)) return h;
  const CChannelSeriesWriter writer;
  const BlockSpan span(block, kBlockAreaSize);
  h.h0 = writer.GetLoggingState(span, type, 0);
  h.h1 = writer.GetLoggingState(span, type, 1);
  // H2 is not read from a logging state; it is 2 for the three types that hold a third recording.
  h.h2 = HeldTypeTwo(type) ? 2 : 0;
  return h;
}

// The count decides how many of the hold codes 38, 39 and 48 AddProtocolSteps puts in the script.
// For type 71, only zeroing holds a recording.
int HeldRecordings(int type, bool zeroing) {
  if (HeldTypeTwo(type)) return 3;
  if (zeroing && type == 71) return 1;
  const bool two = (type >= 10 && type <= 13) || type == 56 || (type >= 60 && type <= 63) ||
                   (type >= 65 && type <= 69) || type == 72;
  return two ? 2 : 0;
}

std::vector<std::uint8_t> ReleaseBlock() {
  return FramedBlock({kReleaseByte});
}

std::vector<std::uint8_t> Type71ReleaseBlock(const std::uint8_t* block) {
  // A value below 50 has 100 added, so 23 becomes 123 while 75 stays 75.
  const std::uint8_t year = block[39] < 50 ? static_cast<std::uint8_t>(block[39] + 100) : block[39];
  return FramedBlock({0x11, static_cast<std::uint8_t>(block[34] | 0x80), block[35], block[36], block[37], block[38],
                      year, kReleaseByte});
}

std::vector<std::uint8_t> FramedBlock(const std::vector<std::uint8_t>& payload) {
  return CCalibrationWriteDlg::FramedBlock(payload);
}

// Returns 1 when the line was dealt with and 0 when the caller should treat it as unknown.
int HandleOtherLine(ui::Window* owner, CLoggerComms& engine, const std::string& line, int errorText,
                    int errorCaption) {
  switch (ClassifyLine(line)) {
    case LineKind::EndsStep:
      engine.NextStep();
      return 1;
    case LineKind::Consumed:
      return 1;
    case LineKind::LoggerError:
      // The box is modal, so the step advances only after the user closes it.
      ui::MessageBox(owner, WordText(errorText), WordText(errorCaption), ui::MB_OK | ui::MB_ICONERROR);
      engine.NextStep();
      return 1;
    case LineKind::Other:
      return 0;
  }
  return 0;
}

}  // namespace channel_calibration

namespace cc = channel_calibration;

// --- the dialog ------------------------------------------------------------------------------

CChannelCalibrationDlg::CChannelCalibrationDlg(int captionText, const ConnectionJob* job, CLoggerSession* session,
                                               int channel, bool zeroing, ui::Window* parent)
    : CCalibrationCommsDlg(WordText(captionText).c_str(), job, parent),
      session_(session),
      type_(job ? job->loggerType : 0),
      channelCount_(job ? job->channelCount : 0),
      channel_(channel),
      channelGiven_(0),
      zeroing_(zeroing),
      captionText_(captionText) {
  leftIcon_ = 153;
  rightIcon_ = 149;
  // The session takes the logger type before any parameter read; Evaluate sets it again with a
  // second argument of 1.
  if (session_) session_->SetType(type_, 0, 0);
}

CChannelCalibrationDlg::~CChannelCalibrationDlg() = default;

// Codes not listed map to Base, which BeforeStep returns on without moving the position.
CChannelCalibrationDlg::Op CChannelCalibrationDlg::OpOf(std::int32_t code) const {
  switch (code) {
    case 31: return Op::None;
    case 36: return Op::Escape;
    case 37: return Op::ReadParameters;
    case 38: return Op::Hold0;
    case 39: return Op::Hold1;
    case 48: return Op::Hold2;
    case 40: return Op::Mode;
    case 41: return Op::Receive;
    case 42: return Op::Poll;
    case 43: return Op::Options;
    case 44: return Op::Store;
    case 49: return Op::Read1;
    case 50: return Op::Read2;
    case 51: return Op::Read3;
    default: return Op::Base;
  }
}

// Escape, mode, receive, options and store, followed by 46 and 47, which this OpOf maps to Base.
std::vector<std::int32_t> CChannelCalibrationDlg::CalibrationCodes() const {
  return {36, 40, 41, 43, 44, 46, 47};
}

int CChannelCalibrationDlg::AddProtocolSteps(int index) {
  // Every run starts with an escape (36) and a parameter read (37).
  std::vector<std::int32_t> codes = {36, 37};
  const int held = cc::HeldRecordings(type_, zeroing_);
  // Adds hold codes while fewer than held have been added. held 2 adds 38 and 39, held 3 adds 48
  // as well, and held 0 adds none.
  for (std::int32_t c : {38, 39, 48})
    if (static_cast<int>(codes.size()) - 2 < held) codes.push_back(c);
  const std::size_t beforeMark = codes.size();
  const std::vector<std::int32_t> own =
      Extended() ? std::vector<std::int32_t>{49, 50, 51, 42, 43, 44} : CalibrationCodes();
  codes.insert(codes.end(), own.begin(), own.end());
  // Five slots stay free for the closing steps. When the codes do not fit, nothing is written and
  // the index is returned unchanged.
  if (index < 0 || index + static_cast<int>(codes.size()) + 5 > kScriptLength) return index;
  for (std::size_t i = 0; i < codes.size(); ++i) script_[static_cast<std::size_t>(index) + i] = codes[i];
  // The mark is the first code after the holds, where Restart starts rewriting.
  mark_ = index + static_cast<int>(beforeMark);
  return index + static_cast<int>(codes.size());
}

void CChannelCalibrationDlg::OnBeforeSession() {
  PrepareReadingList();
}

void CChannelCalibrationDlg::ShowReading(const std::string& text) {
  auto* list = Item<ui::ListView>(kReadingList);
  if (!list) return;
  list->DeleteAllItems();
  list->InsertItem(0, text);
}

int CChannelCalibrationDlg::BeforeStep() {
  CLoggerProtocol& e = *commsWindow();
  const ParameterImage* image = session_ ? &session_->GetWorkingImage() : nullptr;
  const std::string modeText = text::FormatChecked(WordText(ModeText()), channel_ + 1);
  // Codes that start no transaction move the position on and loop, so one call can pass several of
  // them. The method returns once a transaction was started or a code must wait.
  for (;;) {
    if (position_ < 0 || position_ >= kScriptLength) return 0;
    const std::int32_t code = script_[static_cast<std::size_t>(position_)];
    switch (OpOf(code)) {
      case Op::None:
        ++position_;
        continue;
      case Op::Escape:
        OnCancelRequested();
        ++position_;
        continue;
      case Op::ReadParameters:
        return SendReadParameters(type_, image);
      case Op::Hold0:
      case Op::Hold1:
      case Op::Hold2: {
        const int recording = OpOf(code) == Op::Hold0 ? 0 : OpOf(code) == Op::Hold1 ? 1 : 2;
        // A hold that SendHold does not start is passed over like a no-op.
        if (SendHold(type_, recording, holds_.Of(recording))) return 0;
        ++position_;
        continue;
      }
      case Op::Mode:
        SetStatusText(modeText);
        if (zeroing_) e.SendZero(channel_);
        else e.SendCalibrate(channel_);
        return 0;
      case Op::Receive:
        SetStatusText(modeText);
        e.ReceiveLines();
        return 0;
      case Op::Poll:
        if (e.cancelFlag() != 0) {
          ++position_;
          continue;
        }
        // Steps back onto the previous code and loops. In the extended script 49,50,51,42 this
        // reruns the status read (51) until the cancel flag is set, so each pass polls the logger
        // again.
        --position_;
        continue;
      case Op::Options:
      case Op::OptionsAfterCancel:
        RunOptions(OpOf(code) == Op::OptionsAfterCancel);
        return 0;
      case Op::Store:
        // The text protocol stores with an S command and then receives lines. The extended types
        // write the record from memory, and only when the channel has a slot; otherwise the store
        // is skipped.
        if (!Extended()) {
          e.SendSReceiveLines();
          return 0;
        }
        SetStatusText(WordText(kTextSending));
        if (ChannelSlot() < 0) {
          ++position_;
          continue;
        }
        WriteMemoryValues();
        return 0;
      case Op::Release0:
      case Op::Release1:
        SetStatusText(WordText(kTextRelease));
        StartRelease(OpOf(code) == Op::Release0 ? 0 : 1);
        return 0;
      case Op::Read1:
      case Op::Read2:
      case Op::Read3: {
        if (!Extended()) return -1;
        // The status text counts the reads from 2, since the parameter read counts as read 1. Only
        // the third read waits the 1.5 s pre-delay.
        const int n = OpOf(code) == Op::Read1 ? 2 : OpOf(code) == Op::Read2 ? 3 : 4;
        SetStatusText(text::Format("%s %d", WordText(kTextReadingParameters).c_str(), n));
        if (n == 2) return e.ReadMemoryBlock1(type_);
        if (n == 3) return e.ReadMemoryBlock2(type_);
        return e.ReadMemoryBlock3(type_, kCommandPreDelayMs);
      }
      case Op::Base:
        return 0;
    }
  }
}

void CChannelCalibrationDlg::StartRelease(int selector) {
  CLoggerProtocol& e = *commsWindow();
  const ParameterImage* image = session_ ? &session_->GetWorkingImage() : nullptr;
  // Only the zeroing releases a type-71 logger's recording 0 with its own
  // frame; a calibration releases every type with the 0x1C block.
  if (zeroing_ && type_ == 71 && selector == 0) {
    const std::uint8_t* block = session_ ? session_->BlockArea() : nullptr;
    std::uint8_t empty[kBlockAreaSize] = {};
    const std::vector<std::uint8_t> frame = cc::Type71ReleaseBlock(block ? block : empty);
    e.SendBinaryCommand71('W', frame.data(), static_cast<std::int32_t>(frame.size()), 0, 0, image, kFrameGapMs);
    return;
  }
  const std::vector<std::uint8_t> frame = cc::ReleaseBlock();
  // The selector goes with the command as the recording to release.
  e.SendBinaryCommand('W', frame.data(), static_cast<std::int32_t>(frame.size()),
                      static_cast<std::uint8_t>(selector), 0, 0, image, kFrameGapMs);
}

int CChannelCalibrationDlg::ChannelSlot() {
  if (!session_) return -1;
  const int slot = session_->FindChannelSlot(channel_, session_->BlockArea() + kChannelMapRecord);
  // Slots outside 0-3 are reported as -1, the same as a channel that has no slot.
  return slot >= 0 && slot <= 3 ? slot : -1;
}

void CChannelCalibrationDlg::WriteCalibrationRecord(int slot) {
  // This needs a session. Slot 2 takes the record at block offset 3228 + 96 and targets
  // calibration memory plus 96.
  std::uint8_t* record = session_->BlockArea() + kCalibrationRecords + kCalibrationRecordSize * slot;
  commsWindow()->StartMemoryRead(kMemoryWrite, record, kCalibrationRecordSize,
                                 kCalibrationMemory + static_cast<std::uint32_t>(kCalibrationRecordSize * slot), 1,
                                 kCommandPreDelayMs);
}

int CChannelCalibrationDlg::OnTransactionResult() {
  const std::int32_t code = CurrentCode();
  const Op op = OpOf(code);
  if (result_ == 0 && session_) {
    CLoggerProtocol* e = commsWindow();
    switch (op) {
      case Op::ReadParameters:
        // A read that does not parse is turned into kUnreadable, so the retry below and OnAbort
        // treat it like a failed transaction.
        if (!session_->ReadParameters(e, type_, 1, nullptr, 0)) {
          result_ = kUnreadable;
          break;
        }
        session_->SetWorkingImage(session_->Image());
        // The text protocol evaluates right after the parameters. Extended zeroing waits for the
        // second read, and extended calibration evaluates on each status read.
        if (!Extended()) Evaluate();
        break;
      case Op::Read1:
      case Op::Read2:
        if (!(op == Op::Read1 ? session_->ReadExtendedTail(e, type_, nullptr)
                              : session_->ReadExtendedRecord(e, type_, nullptr))) {
          result_ = kUnreadable;
          break;
        }
        session_->SetWorkingImage(session_->Image());
        if (op == Op::Read2 && zeroing_) Evaluate();
        break;
      case Op::Read3: {
        if (!session_->ReadExtendedStatus(e, type_, nullptr)) {
          result_ = kUnreadable;
          break;
        }
        session_->SetWorkingImage(session_->Image());
        // For calibration, each status read evaluates again; channelGiven_ keeps that from
        // reopening the channel choice. A false result stops here without taking a value, and a
        // channel without a slot takes 0.
        if (!zeroing_ && !Evaluate()) break;
        const int slot = ChannelSlot();
        TakeLiveValue(slot >= 0 ? session_->GetStatusCodeValue(slot) : 0);
        break;
      }
      default:
        break;
    }
  }
  const bool retried = op == Op::ReadParameters || op == Op::Read1 || op == Op::Read2 || op == Op::Read3;
  // A read that failed with 2, 3, 16 or kUnreadable steps back one position to be repeated, at
  // most twice. Evaluate resets the counter, so a successful evaluation gives later reads two
  // retries of their own.
  if (retried && (result_ == 2 || result_ == 3 || result_ == 16 || result_ == kUnreadable) && retries_ < 2) {
    ++retries_;
    result_ = 0;
    --position_;
  }
  // A cancel is cleared rather than ending the run. From the current position on, polls become
  // no-ops and each options code becomes the after-cancel code; if no code from 31 to 51 maps to
  // that, the code becomes 0.
  if (result_ == kCancelled) {
    result_ = 0;
    std::int32_t afterCancel = 0;
    for (std::int32_t c = 31; c <= 51; ++c)
      if (OpOf(c) == Op::OptionsAfterCancel) afterCancel = c;
    for (int i = std::max(position_, 0); i < kScriptLength; ++i) {
      std::int32_t& c = script_[static_cast<std::size_t>(i)];
      if (OpOf(c) == Op::Poll) c = kNoOperation;
      else if (OpOf(c) == Op::Options) c = afterCancel;
    }
  }
  return 0;
}

bool CChannelCalibrationDlg::Evaluate() {
  retries_ = 0;
  session_->SetType(type_, 1, 0);
  const std::uint8_t* block = session_->BlockArea();
  const std::vector<int> classes = cc::InputClasses(type_, block, channelCount_);
  int counted = 0;
  int found = channel_;
  // A given channel in zeroing counts only if it is in range and analogue. No other channel is
  // looked at.
  if (zeroing_ && channelGiven_) {
    if (channel_ >= 0 && channel_ < channelCount_ && IsAnalogueInputClass(classes[static_cast<std::size_t>(channel_)]))
      counted = 1;
  } else {
    for (int i = 0; i < static_cast<int>(classes.size()); ++i) {
      if (!IsAnalogueInputClass(classes[static_cast<std::size_t>(i)])) continue;
      ++counted;
      // Without a given channel, found ends as the last analogue channel. Classes 1,0,4,2 give
      // counted 2 and found 3.
      if (!channelGiven_) found = i;
    }
  }
  channel_ = found;
  if (counted == 0) {
    ui::MessageBox(this, WordText(kTextNoAnalogue), WordText(zeroing_ ? 1132 : 1146), ui::MB_OK | ui::MB_ICONWARNING);
    SkipProtocol();
    return false;
  }
  // Calibration of type 71 checks both recordings, zeroing only recording 0.
  holds_ = cc::HoldFlagsFor(type_, block, !zeroing_);
  for (int i = 0; i < kScriptLength; ++i) {
    std::int32_t& c = script_[static_cast<std::size_t>(i)];
    // Release codes for recordings that were not held become no-ops, so nothing that was not held
    // is released.
    if ((OpOf(c) == Op::Release0 && holds_.h0 == 0) || (OpOf(c) == Op::Release1 && holds_.h1 == 0)) c = kNoOperation;
  }
  if ((holds_.h0 != 0 || holds_.h1 != 0) &&
      !Ask(this, zeroing_ ? 1388 : 1165, zeroing_ ? 1387 : 1164, ui::MB_ICONWARNING)) {
    SkipProtocol();
    return false;
  }
  // Several analogue channels open the chooser, except in a calibration whose channel was already
  // given. Declining the chooser asks whether to abandon. Answering No keeps the channel Evaluate
  // found.
  if (counted > 1 && (zeroing_ || !channelGiven_)) {
    CCalibrationChannelSelectDlg choose(classes, channelCount_, WordText(zeroing_ ? 1126 : 1140), WordText(1119),
                                        WordText(zeroing_ ? 1127 : 1141), this);
    if (choose.DoModal() == ui::IDOK) {
      if (choose.GetChannel() >= 0) channel_ = choose.GetChannel();
      // Chosen once: a later evaluation of the same run does not ask again.
      channelGiven_ = 1;
    } else if (Ask(this, zeroing_ ? 1131 : 1145, zeroing_ ? 1130 : 1144, ui::MB_ICONQUESTION)) {
      SkipProtocol();
      return false;
    }
  }
  return true;
}

void CChannelCalibrationDlg::SkipProtocol() {
  // Moves past each following code that is 36 or in 38-51, stopping before the first code outside
  // those. The next step then runs the code after this dialog's own.
  while (position_ + 1 < kScriptLength) {
    const std::int32_t next = script_[static_cast<std::size_t>(position_ + 1)];
    if (next != 36 && (next < 38 || next > 51)) break;
    ++position_;
  }
}

void CChannelCalibrationDlg::SkipStore() {
  // Escape codes replace the stores, so the rest of the script runs without writing values.
  for (std::int32_t& c : script_)
    if (OpOf(c) == Op::Store) c = 36;
}

void CChannelCalibrationDlg::Restart() {
  if (auto* list = Item<ui::ListView>(kReadingList)) list->DeleteAllItems();
  if (auto* list = Item<ui::ListView>(kResultList)) list->DeleteAllItems();
  // Phase -1 means no reading has been taken yet; OnActionButton's first press moves to phase 0.
  phase_ = -1;
  ClearReadings();
  if (ui::Window* b = GetDlgItem(kActionButton)) {
    b->EnableWindow(false);
    b->ShowWindow(ui::SW_HIDE);
    b->SetWindowText("");
  }
  const std::vector<std::int32_t> own =
      Extended() ? std::vector<std::int32_t>{49, 50, 51, 42, 43, 44} : CalibrationCodes();
  // Writes only as many codes as fit before the end of the script.
  for (std::size_t i = 0; i < own.size() && mark_ + static_cast<int>(i) < kScriptLength; ++i) {
    std::int32_t c = own[i];
    // A recording that was not logging is not released after a second go either.
    if ((OpOf(c) == Op::Release0 && holds_.h0 == 0) || (OpOf(c) == Op::Release1 && holds_.h1 == 0)) c = kNoOperation;
    script_[static_cast<std::size_t>(mark_) + i] = c;
  }
  // The position is left one before the mark, on the last code before the calibration codes.
  position_ = mark_ - 1;
}

int CChannelCalibrationDlg::OnLineReceived(const char* line) {
  // A null line is handled as an empty one.
  const std::string s(line ? line : "");
  if (ParseReading(s)) {
    AddResultRow();
    return 1;
  }
  return cc::HandleOtherLine(this, *commsWindow(), s, LoggerErrorText(), LoggerErrorCaption());
}

void CChannelCalibrationDlg::OnCancelRequested() {
  const Op op = OpOf(CurrentCode());
  // Escapes are sent only while the logger is being escaped, put into its mode or streaming; other
  // steps ignore the request.
  if (op == Op::Escape || op == Op::Mode || op == Op::Receive) commsWindow()->SendEscapes();
}

void CChannelCalibrationDlg::OnActionButton() {
  // The text protocol only sends a carriage return to the logger; the extended types step through
  // the phases.
  if (!Extended()) {
    commsWindow()->SendCR();
    return;
  }
  // Zeroing has a single phase (0) and calibration two (0 and 1). A press at the last phase moves
  // the script on; any earlier press advances the phase.
  const int last = zeroing_ ? 0 : 1;
  if (phase_ == last) ++position_;
  else SetPhase(phase_ + 1);
}

int CChannelCalibrationDlg::OnAbort() {
  // Only an unreadable parameter block shows an error box and returns -1; every other abort
  // returns 0 with no message.
  if (result_ != kUnreadable) return 0;
  ShowErrorBox(this, WordText(kTextUnreadable));
  return -1;
}

int CChannelCalibrationDlg::FinishAborted() {
  // The options dialog can reach the end from inside its own OK, so the second call returns 0
  // without finishing again.
  if (finished_) return 0;
  finished_ = true;
  return CCalibrationCommsDlg::FinishAborted();
}

int CChannelCalibrationDlg::RunProtocolStep() {
  if (finished_) return 0;
  finished_ = true;
  // Any nonzero last result ends the dialog with IDCANCEL.
  EndDialog(result_ != 0 ? ui::IDCANCEL : ui::IDOK);
  return 0;
}
