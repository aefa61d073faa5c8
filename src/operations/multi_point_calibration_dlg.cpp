/*
 * Drives the multi-point calibration of one channel through a script of protocol codes.
 * AddProtocolSteps lays out escape, parameter read, holds, calibration mode, readings and
 * releases. BeforeStep runs the steps that await no reply inline and returns on those that start a
 * transaction. OnTransactionResult reads the parameters and decides through Evaluate whether to go
 * on. Lines received during the readings fill the reading list that the inherited point buttons
 * capture. A cancel during the readings becomes a normal end, so the release steps still run
 * before RunProtocolStep closes the port and the dialog.
 */
#include "operations/multi_point_calibration_dlg.h"

#include "common/connection_job.h"
#include "common/control_utils.h"
#include "common/word_text.h"
#include "operations/calibration_options_dlg.h"
#include "params/model/logger_session.h"
#include "platform/text.h"
#include "platform/ui/controls.h"
#include "platform/ui/list_view.h"
#include "platform/ui/message_box.h"

namespace cc = channel_calibration;

namespace {
constexpr int kTextMode = 1139;
constexpr int kTextRelease = 1371;
constexpr int kTextStop = 1415;
constexpr int kTextUnreadable = 999;
constexpr int kTextCancelled = 568;
constexpr std::int32_t kNoOperation = 31;
constexpr std::int32_t kCancelled = 5;
constexpr std::int32_t kUnreadable = 50;
constexpr std::int32_t kFrameGapMs = 50;
// Codes: 36 escape, 37 parameters, 38/39/45 holds, 40 mode, 41 readings,
// 46/47 the releases of recordings 0 and 1.
constexpr std::int32_t kRelease0 = 46;
constexpr std::int32_t kRelease1 = 47;
}  // namespace

// A null job leaves type_ and channelCount_ at 0.
CMultiPointCalibrationDlg::CMultiPointCalibrationDlg(const ConnectionJob* job, CLoggerSession* session, int channel,
                                                     int pointCount, const std::uint8_t* /*firstPage*/,
                                                     ui::Window* parent)
    : CMultiPointCalibrationCommsDlg(WordText(kCaptionText).c_str(), job, pointCount, parent),
      session_(session),
      type_(job ? job->loggerType : 0),
      channelCount_(job ? job->channelCount : 0),
      channel_(channel) {
  leftIcon_ = 153;
  rightIcon_ = 149;
  if (session_) session_->SetType(type_, 0, 0);
}

void CMultiPointCalibrationDlg::OnBeforeSession() {
  PrepareReadingList();
}

// With three held recordings the codes are 36, 37, 38, 39, 45, 36, 40, 41, 46, 47; with fewer than
// two, they are 36, 37, 36, 40, 41.
int CMultiPointCalibrationDlg::AddProtocolSteps(int index) {
  std::vector<std::int32_t> codes = {36, 37};
  const int held = cc::HeldRecordings(type_, false);
  if (held >= 2) codes.insert(codes.end(), {38, 39});
  if (held >= 3) codes.push_back(45);
  codes.insert(codes.end(), {36, 40, 41});
  // Held recordings are released whichever way the readings end.
  if (held >= 2) codes.insert(codes.end(), {kRelease0, kRelease1});
  // Five entries beyond the codes must also fit; otherwise nothing is written and index comes back
  // unchanged.
  if (index < 0 || index + static_cast<int>(codes.size()) + 5 > kScriptLength) return index;
  for (std::size_t i = 0; i < codes.size(); ++i) script_[static_cast<std::size_t>(index) + i] = codes[i];
  return index + static_cast<int>(codes.size());
}

int CMultiPointCalibrationDlg::BeforeStep() {
  CLoggerProtocol& e = *commsWindow();
  const ParameterImage* image = session_ ? &session_->GetWorkingImage() : nullptr;
  // No-ops and escapes await no reply, so they advance position_ themselves and the loop goes on;
  // every other case returns at once.
  for (;;) {
    const std::int32_t code = CurrentCode();
    switch (code) {
      case kNoOperation:
        ++position_;
        continue;
      case 36:
        e.SendEscapes();
        ++position_;
        continue;
      case 37:
        return SendReadParameters(type_, image);
      case 38:
      case 39:
      case 45: {
        const int recording = code == 38 ? 0 : code == 39 ? 1 : 2;
        // A true SendHold means a hold command went out and its reply is awaited; otherwise that
        // recording is passed over.
        if (SendHold(type_, recording, holds_.Of(recording))) return 0;
        ++position_;
        continue;
      }
      case 40:
        SetStatusText(text::FormatChecked(WordText(kTextMode), channel_ + 1));
        e.SendCalibrate(channel_);
        return 0;
      case 41:
        SetStatusText(text::FormatChecked(WordText(kTextMode), channel_ + 1));
        e.ReceiveLines();
        return 0;
      // While the engine's cancel flag is 0, position_ moves back one entry and that code runs
      // again; once the flag is set, it moves past.
      case 42:
        if (e.cancelFlag() != 0) {
          ++position_;
          continue;
        }
        --position_;
        continue;
      case kRelease0:
      case kRelease1:
        SetStatusText(WordText(kTextRelease));
        StartRelease(code == kRelease0 ? 0 : 1);
        return 0;
      default:
        return 0;
    }
  }
}

void CMultiPointCalibrationDlg::StartRelease(int selector) {
  const std::vector<std::uint8_t> frame = cc::ReleaseBlock();
  const ParameterImage* image = session_ ? &session_->GetWorkingImage() : nullptr;
  commsWindow()->SendBinaryCommand('W', frame.data(), static_cast<std::int32_t>(frame.size()),
                                   static_cast<std::uint8_t>(selector), 0, 0, image, kFrameGapMs);
}

int CMultiPointCalibrationDlg::OnTransactionResult() {
  const std::int32_t code = CurrentCode();
  // A failed parameter read becomes kUnreadable, which OnAbort reports with its own box.
  if (result_ == 0 && code == 37 && session_) {
    if (!session_->ReadParameters(commsWindow(), type_, 1, nullptr, 0)) {
      result_ = kUnreadable;
    } else {
      session_->SetWorkingImage(session_->Image());
      Evaluate();
    }
  }
  // The parameter read gets up to two retries on these results; Evaluate clears retries_ after a
  // successful read.
  if (code == 37 && (result_ == 3 || result_ == 16) && retries_ < 2) {
    ++retries_;
    result_ = 0;
    --position_;
  }
  // A stop or an abort ends the readings; the releases still run.
  if (result_ == kCancelled && code == 41) {
    if (!stopped()) aborted_ = true;
    result_ = 0;
  }
  return 0;
}

bool CMultiPointCalibrationDlg::Evaluate() {
  retries_ = 0;
  session_->SetType(type_, 1, 0);
  const std::uint8_t* block = session_->BlockArea();
  const std::vector<int> classes = cc::InputClasses(type_, block, channelCount_);
  bool any = false;
  // At least one analogue input class must exist; otherwise the user is warned and the rest of the
  // protocol is skipped.
  for (int c : classes) any = any || IsAnalogueInputClass(c);
  if (!any) {
    ui::MessageBox(this, WordText(1124), WordText(1146), ui::MB_OK | ui::MB_ICONWARNING);
    SkipProtocol();
    return false;
  }
  // The firmware rule for every type, without the special cases of the single point.
  holds_ = cc::FirmwareRuleHolds(type_, block);
  // Releases of recordings that are not held become no-ops, which BeforeStep passes over.
  for (std::int32_t& c : script_) {
    if ((c == kRelease0 && holds_.h0 == 0) || (c == kRelease1 && holds_.h1 == 0)) c = kNoOperation;
  }
  // With anything held, the user must answer Yes to go on; No skips the protocol before any hold
  // is sent.
  if ((holds_.h0 != 0 || holds_.h1 != 0) &&
      ui::MessageBox(this, WordText(1165), WordText(1164), ui::MB_YESNO | ui::MB_ICONWARNING) != ui::IDYES) {
    SkipProtocol();
    return false;
  }
  return true;
}

void CMultiPointCalibrationDlg::SkipProtocol() {
  // Moves position_ past each following code among 36, 38 to 42, 45 and the releases, stopping at
  // the first other code. From the parameter read with two holds, this passes 38, 39, 36, 40, 41,
  // 46 and 47.
  while (position_ + 1 < kScriptLength) {
    const std::int32_t next = script_[static_cast<std::size_t>(position_ + 1)];
    if (next != 36 && !(next >= 38 && next <= 42) && next != 45 && next != kRelease0 && next != kRelease1) break;
    ++position_;
  }
}

int CMultiPointCalibrationDlg::OnLineReceived(const char* line) {
  const std::string s(line ? line : "");
  // Every received line enables the point buttons and turns the action button into Stop, so
  // capture and stop become possible once readings flow.
  EnablePointButtons();
  if (ui::Window* b = GetDlgItem(kActionButton)) {
    b->SetWindowText(WordText(kTextStop));
    b->EnableWindow(true);
    b->ShowWindow(ui::SW_SHOW);
  }
  // "CH" is looked for first, and "CL" only when "CH" is absent.
  std::size_t at = s.find("CH");
  if (at == std::string::npos) at = s.find("CL");
  std::string reading;
  if (at != std::string::npos && cc::BracketedReading(s, at, reading)) {
    if (auto* list = Item<ui::ListView>(kReadingList)) {
      // The list keeps only the latest reading, in row 0, which CapturePoint reads.
      list->DeleteAllItems();
      list->InsertItem(0, reading);
    }
    return 1;
  }
  // Lines without a bracketed reading go to the shared handler, whose result is returned.
  return cc::HandleOtherLine(this, *commsWindow(), s, 1151, 1150);
}

void CMultiPointCalibrationDlg::OnCancelRequested() {
  const std::int32_t code = CurrentCode();
  // Escapes are sent only during escape, calibration-mode and reading steps; at other codes
  // nothing is sent.
  if (code == 36 || code == 40 || code == 41) commsWindow()->SendEscapes();
}

void CMultiPointCalibrationDlg::SendEscape() {
  commsWindow()->SendEscapeSequence(0);
}

int CMultiPointCalibrationDlg::OnAbort() {
  // Only an unreadable parameter block gets a box here; -1 makes FinishAborted show no further
  // error.
  if (result_ != kUnreadable) return 0;
  ShowErrorBox(this, WordText(kTextUnreadable));
  return -1;
}

// A stop and an abort both end as cancelled; only the abort says so.
int CMultiPointCalibrationDlg::RunProtocolStep() {
  if (aborted_ && !stopped()) ShowErrorBox(this, WordText(kTextCancelled));
  // The calibration run writes the table through the same port while this
  // dialog still lives.
  if (commsWindow()) commsWindow()->ClosePort();
  // IDOK needs a zero result and neither an abort nor a stop.
  EndDialog(result_ == 0 && !aborted_ && !stopped() ? ui::IDOK : ui::IDCANCEL);
  return 0;
}
