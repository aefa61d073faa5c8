/*
 * Runs a comms session that writes up to four 48-byte calibration records into a logger's memory,
 * one protocol step per record. The constructor checks the list and copies it. AddProtocolSteps
 * puts one step code per record into the script, and each step runs RunFamilyStep with its code.
 * CalibrationWriteRetry decides what follows each transaction result.
 */
#include "transfer/calibration_write_session_dlg.h"

#include "comms/logger_protocol.h"
#include "comms_dialogs/calibration_write_retry.h"
#include "platform/text.h"

namespace {
constexpr std::int32_t kPreDelayMs = 1500;
}  // namespace

CCalibrationWriteSessionDlg::CCalibrationWriteSessionDlg(const ConnectionJob* job, std::int32_t count,
                                                         const CalibrationRecordWrite* list,
                                                         const std::string& statusText, ui::Window* parent)
    : CUploadSessionDlg(0, 0, job, parent), status_(statusText) {
  accepted_ = list != nullptr && count >= 1 && count <= kMostRecords;
  for (std::int32_t i = 0; accepted_ && i < count; ++i) {
    if (list[i].index < 0 || list[i].index >= kMostRecords) accepted_ = false;
  }
  if (accepted_) records_.assign(list, list + count);
}

int CCalibrationWriteSessionDlg::OnAbort() {
  return CCommsProgressDlg::OnAbort();
}

int CCalibrationWriteSessionDlg::AddProtocolSteps(int index) {
  // Step codes are kFirstStep plus the record's position, so RunFamilyStep can subtract kFirstStep
  // to find the record. Filling stops at the script's end, and the next free index is returned.
  for (std::size_t i = 0; i < records_.size() && index >= 0 && index < kScriptLength; ++i)
    script_[static_cast<std::size_t>(index++)] = kFirstStep + static_cast<std::int32_t>(i);
  return index;
}

int CCalibrationWriteSessionDlg::OnTransactionResult() {
  return CalibrationWriteRetry(result_, position_, retries_);
}

int CCalibrationWriteSessionDlg::RunProtocolStep() {
  // A refused list is no write that succeeded.
  if (!accepted_ && result_ == 0) {
    EndDialog(ui::IDCANCEL);
    return 0;
  }
  return CUploadSessionDlg::RunProtocolStep();
}

void CCalibrationWriteSessionDlg::RunFamilyStep(std::int32_t code) {
  const std::int32_t at = code - kFirstStep;
  if (at < 0 || static_cast<std::size_t>(at) >= records_.size()) return;
  const CalibrationRecordWrite& record = records_[static_cast<std::size_t>(at)];
  AppendStatusText(text::Format("%s %d", status_.c_str(), record.index + 1));
  if (CLoggerProtocol* engine = SessionEngine()) {
    // Record index 2, for example, goes to 0x43FC00 + 96 = 0x43FC60.
    engine->StartMemoryRead('#', record.data, static_cast<std::int32_t>(kRecordSize),
                            kFirstRecordAddress + kRecordSize * static_cast<std::uint32_t>(record.index), 1,
                            kPreDelayMs);
  }
}
