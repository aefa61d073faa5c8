/*
 * Sends a list of address/value byte writes to a logger from a comms progress dialog's script,
 * either as one framed 'W' block or as one register write per entry. The base constructor copies
 * the job, list and status text, so the caller's pointers need not outlive the dialog.
 * AddProtocolSteps places the write steps in script_ and records where they begin. BeforeStep
 * starts the transaction of the current step, OnTransactionResult hands each result to the shared
 * retry helper, and RunProtocolStep ends the dialog with IDOK only when the last result was 0.
 */
#include "operations/calibration_write_dlg.h"

#include <algorithm>
#include <cstring>

#include "common/word_text.h"
#include "comms_dialogs/calibration_write_retry.h"

namespace {
constexpr std::uint8_t kWriteItemLead = 0x83;
constexpr std::uint8_t kWriteItemKind = 'E';
constexpr std::int32_t kFrameGapMs = 50;
// The hang-up steps of any connection kind and the closing finish.
constexpr int kClosingSteps = 5;
}  // namespace

// --- what both share ---------------------------------------------------------------------

CCalibrationWriteBase::CCalibrationWriteBase(const ConnectionJob* job, std::int32_t count,
                                             const MemoryByteWrite* list, const std::string& statusText,
                                             ui::Window* parent)
    : CCommsProgressDlg(WordText(kCaptionText).c_str(), job, parent),
      job_(std::make_unique<ConnectionJob>()),
      status_(statusText) {
  // A null job leaves a zero-filled copy, so job() always has an object to return.
  if (job) std::memcpy(job_.get(), job, sizeof *job_);
  else std::memset(job_.get(), 0, sizeof *job_);
  // A null list or a count of zero or less leaves writes_ empty instead of copying anything.
  if (list && count > 0) writes_.assign(list, list + count);
  leftIcon_ = kLeftIconId;
  rightIcon_ = kRightIconId;
}

CCalibrationWriteBase::~CCalibrationWriteBase() = default;

std::int32_t CCalibrationWriteBase::CurrentCode() const {
  // A position outside the script reads as kFinish, so the BeforeStep methods never index script_
  // out of range.
  if (position_ < 0 || position_ >= kScriptLength) return kFinish;
  return script_[static_cast<std::size_t>(position_)];
}

int CCalibrationWriteBase::OnTransactionResult() {
  // Passes the last result, the script position and the retry counter to the shared retry helper,
  // which may change them; its return value is this handler's result.
  return CalibrationWriteRetry(result_, position_, retries_);
}

int CCalibrationWriteBase::RunProtocolStep() {
  EndDialog(result_ == 0 ? ui::IDOK : ui::IDCANCEL);
  return 0;
}

// --- one framed block --------------------------------------------------------------------

CCalibrationWriteDlg::CCalibrationWriteDlg(const ConnectionJob* job, std::int32_t count,
                                           const MemoryByteWrite* list, const std::string& statusText,
                                           ui::Window* parent)
    : CCalibrationWriteBase(job, count, list, statusText, parent) {}

std::vector<std::uint8_t> CCalibrationWriteDlg::BlockPayload(const std::vector<MemoryByteWrite>& writes) {
  std::vector<std::uint8_t> payload;
  payload.reserve(writes.size() * kItemSize);
  for (const MemoryByteWrite& w : writes) {
    // Six bytes per entry, with the address low byte first: address 0x1234 and value 7 give 0x83,
    // 'E', 0x34, 0x12, 0, 7.
    const std::uint8_t item[kItemSize] = {kWriteItemLead,
                                          kWriteItemKind,
                                          static_cast<std::uint8_t>(w.address & 0xFF),
                                          static_cast<std::uint8_t>(w.address >> 8),
                                          0,
                                          w.value};
    payload.insert(payload.end(), item, item + kItemSize);
  }
  return payload;
}

std::vector<std::uint8_t> CCalibrationWriteDlg::FramedBlock(const std::vector<std::uint8_t>& payload) {
  std::vector<std::uint8_t> buffer;
  // BeginFramedBlock sets up a buffer of kBlockCapacity and returns the write end. AppendStuffed
  // adds the payload and moves that end on while counting raw bytes. FinishFramedBlock then
  // reports where the finished frame starts and how long it is, and only that slice is returned.
  std::size_t end = CLoggerComms::BeginFramedBlock(buffer, kBlockCapacity);
  std::uint32_t rawCount = 0;
  CLoggerComms::AppendStuffed(buffer, end, payload.data(), payload.size(), rawCount);
  std::size_t start = 0;
  std::size_t length = 0;
  CLoggerComms::FinishFramedBlock(buffer, end, rawCount, start, length, 0);
  return std::vector<std::uint8_t>(buffer.begin() + static_cast<long>(start),
                                   buffer.begin() + static_cast<long>(start + length));
}

int CCalibrationWriteDlg::AddProtocolSteps(int index) {
  // An index outside the script adds no step and returns the index unchanged, so the caller's next
  // free slot stays where it was.
  if (index < 0 || index >= kScriptLength) return index;
  firstOwnStep_ = index;
  script_[static_cast<std::size_t>(index)] = kWriteStep;
  return index + 1;
}

int CCalibrationWriteDlg::BeforeStep() {
  SetStatusText(WordText(kSendingText));
  if (CurrentCode() != kWriteStep) return 0;
  AppendStatusText(status_);
  // The whole list goes out in this single step, so writes_ is fully encoded anew at each send.
  const std::vector<std::uint8_t> block = FramedBlock(BlockPayload(writes_));
  // The engine copies the block when the transaction starts.
  commsWindow()->SendBinaryCommand('W', block.data(), static_cast<std::int32_t>(block.size()), 0, 0, 0, nullptr,
                                   kFrameGapMs);
  return 0;
}

// --- one text command per byte -----------------------------------------------------------

CCalibrationTextWriteDlg::CCalibrationTextWriteDlg(const ConnectionJob* job, std::int32_t count,
                                                   const MemoryByteWrite* list, const std::string& statusText,
                                                   ui::Window* parent)
    : CCalibrationWriteBase(job, count, list, statusText, parent) {}

int CCalibrationTextWriteDlg::AddProtocolSteps(int index) {
  if (index < 0 || index >= kScriptLength) return index;
  firstOwnStep_ = index;
  // Room is the free slots after index less the five closing steps. For example, with 20 slots
  // left after index, room is 15: a list of 15 fits, but a list of 16 adds no steps and clears
  // fits_.
  const std::size_t room = static_cast<std::size_t>(std::max(0, kScriptLength - index - kClosingSteps));
  // Part of the list written and the run reported as done would leave the
  // logger half calibrated: a list that does not fit is not written at all.
  fits_ = writes_.size() <= room;
  if (!fits_) return index;
  // One write step per list entry, in list order, so position minus firstOwnStep_ in BeforeStep is
  // the entry's index.
  for (std::size_t i = 0; i < writes_.size(); ++i) script_[static_cast<std::size_t>(index) + i] = kWriteStep;
  return index + static_cast<int>(writes_.size());
}

int CCalibrationTextWriteDlg::BeforeStep() {
  SetStatusText(WordText(kSendingText));
  if (CurrentCode() != kWriteStep) return 0;
  AppendStatusText(status_);
  const std::int32_t entry = position_ - firstOwnStep_;
  // A position that maps to no entry returns -1 without sending anything.
  if (entry < 0 || static_cast<std::size_t>(entry) >= writes_.size()) return -1;
  const MemoryByteWrite& w = writes_[static_cast<std::size_t>(entry)];
  commsWindow()->WriteRegister(w.address, w.value);
  return 0;
}

int CCalibrationTextWriteDlg::RunProtocolStep() {
  // A list that did not fit ends with IDCANCEL even though every step succeeded, because nothing
  // was written.
  EndDialog(result_ == 0 && fits_ ? ui::IDOK : ui::IDCANCEL);
  return 0;
}
