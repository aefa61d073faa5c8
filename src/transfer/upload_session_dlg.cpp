/*
 * Runs the part of every upload session that does not depend on the logger family. The constructor
 * takes a private copy of the caller's job. BeforeStep is called at each script code: it sets the
 * status line and passes codes 36 and above to the family's RunFamilyStep. RunProtocolStep ends
 * the dialog from result_. The clock helpers build the logger time from now plus hoursOffset_
 * hours, and the family code can call SettleAfterDial and RetryFailedStep at their point in its
 * own steps.
 */
#include "transfer/upload_session_dlg.h"

#include <cstring>
#include <limits>

#include "common/control_utils.h"
#include "common/stamp_conversions.h"
#include "common/system_settings.h"
#include "common/word_text.h"
#include "platform/clock.h"
#include "transfer/command_records.h"

namespace {
constexpr int kTextStatusError = 1007;
constexpr int kTextVersionError = 1008;
constexpr int kTextUnexpectedReply = 761;
// The only result that OnAbort answers with its own message.
constexpr std::int32_t kWrongReply = 9;
constexpr std::int64_t kSettleSeconds = 4;

// Gives 0 when there is no settings object, so the session then never sets production.
int HostFlag() {
  const CSystemSettings* settings = GetSystemSettings();
  return settings ? settings->GetHostFlag() : 0;
}
}  // namespace

// A null reply buffer counts as first byte 0 and shows the unexpected-reply text. 'S' gives the
// status error and 'V' gives the version error.
int UploadSessionOnAbort(ui::Window* parent, std::int32_t result, const std::uint8_t* received) {
  if (result != kWrongReply) return 0;
  const std::uint8_t first = received ? received[0] : 0;
  const int text = first == 'S' ? kTextStatusError : first == 'V' ? kTextVersionError : kTextUnexpectedReply;
  ShowErrorBox(parent, WordText(text));
  return -1;
}

// production_ is 1 only when both the host flag and the choice's flag are nonzero. A null job
// leaves an all-zero job copy.
CUploadSessionDlg::CUploadSessionDlg(int choiceProduction, std::int32_t hoursOffset, const ConnectionJob* job,
                                     ui::Window* parent)
    : CCommsProgressDlg(WordText(kCaptionText).c_str(), job, parent),
      job_(std::make_unique<ConnectionJob>()),
      hoursOffset_(hoursOffset),
      production_(HostFlag() != 0 && choiceProduction != 0 ? 1 : 0) {
  if (job) std::memcpy(job_.get(), job, sizeof *job_);
  else std::memset(job_.get(), 0, sizeof *job_);
  leftIcon_ = kLeftIconId;
  rightIcon_ = kRightIconId;
}

CUploadSessionDlg::~CUploadSessionDlg() = default;

// A position outside the script reads as kFinish.
std::int32_t CUploadSessionDlg::CurrentCode() const {
  if (position_ < 0 || position_ >= kScriptLength) return kFinish;
  return script_[static_cast<std::size_t>(position_)];
}

// With hoursOffset_ 2, the Modulo100 form converts now + 7200 seconds. Since1900 passes the offset
// in hours to command_records instead.
void CUploadSessionDlg::MakeLoggerClockStamp(std::uint8_t out[6], ClockYearForm form) const {
  const std::int64_t now = CSystemSettings::GetNowStamp(nullptr, 0);
  if (form == ClockYearForm::Since1900) {
    command_records::LoggerClockFromSeconds(now, hoursOffset_, out);
    return;
  }
  TimeStamp stamp;
  StampConversions::SecondsToStamp(now + static_cast<std::int64_t>(hoursOffset_) * 3600, stamp);
  stamp.ToBytes(out);
}

// Only the first kClockTimeRecordSize bytes of the record go into out.
void CUploadSessionDlg::BuildClockTimeRecord(std::uint8_t out[10]) const {
  std::uint8_t stamp[6];
  MakeLoggerClockStamp(stamp);
  const command_records::Record record = command_records::ClockTime(stamp);
  std::memcpy(out, record.data(), command_records::kClockTimeRecordSize);
}

TimeStamp CUploadSessionDlg::CommandWordClock() const {
  TimeStamp stamp;
  CSystemSettings::GetNowStamp(&stamp, static_cast<std::int64_t>(hoursOffset_) * 3600);
  return stamp;
}

int CUploadSessionDlg::OnAbort() {
  return UploadSessionOnAbort(this, result_, received_.data());
}

int CUploadSessionDlg::BeforeStep() {
  SetStatusText(WordText(kSendingText));
  const std::int32_t code = CurrentCode();
  if (code >= kFirstStep) RunFamilyStep(code);
  return 0;
}

// Only result 0 closes with OK; any other result cancels.
int CUploadSessionDlg::RunProtocolStep() {
  EndDialog(result_ == 0 ? ui::IDOK : ui::IDCANCEL);
  return 0;
}

void CUploadSessionDlg::SettleAfterDial(int loggerType) {
  // The wait runs only after a successful dial to a logger of the type that was passed in. It
  // polls the clock every 100 ms.
  if (CurrentCode() != kDial || result_ != 0 || job_->loggerType != loggerType) return;
  // The logger needs a moment after the carrier before it listens; the
  // wait blocks on purpose, as no message may run a step meanwhile.
  const std::int64_t start = platform::clock::NowUtc();
  // When start lies within 4 of the int32 maximum, the wait is skipped.
  if (std::numeric_limits<std::int32_t>::max() - start < kSettleSeconds) return;
  while (platform::clock::NowUtc() - start < kSettleSeconds) platform::clock::Sleep(100);
}

void CUploadSessionDlg::RetryFailedStep(bool clearOnSuccess) {
  if (result_ == 0) {
    if (clearOnSuccess) retries_ = 0;
    return;
  }
  // Stepping position_ back one makes the runner start the same step again, and clearing result_
  // keeps the run going. Example: after result 13 with retries_ at 0, retries_ becomes 1. At 2 the
  // failure stands.
  if ((result_ == 3 || result_ == 13 || result_ == 16) && retries_ < 2) {
    ++retries_;
    --position_;
    result_ = 0;
  }
}
