#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "transfer/upload_session_dlg.h"

// One whole calibration record of a type-14 or type-15 logger to write:
// the record's index 0-3 and its 48 bytes.
struct CalibrationRecordWrite {
  std::int32_t index = 0;
  std::uint8_t data[48] = {};
};
static_assert(sizeof(CalibrationRecordWrite) == 52);

// Writes whole calibration records into the logger's memory with the memory
// command '#', one step a record, at 0x43FC00 + 48 x index.
class CCalibrationWriteSessionDlg : public CUploadSessionDlg {
 public:
  static constexpr std::uint32_t kFirstRecordAddress = 0x43FC00;
  static constexpr std::uint32_t kRecordSize = 48;
  static constexpr int kMostRecords = 4;

  // Job, list and text are copied. A count outside 1-4, or an entry whose
  // index is not 0-3, would write outside the calibration records: such a
  // list is refused whole, the run writes nothing and ends with IDCANCEL.
  CCalibrationWriteSessionDlg(const ConnectionJob* job, std::int32_t count, const CalibrationRecordWrite* list,
                              const std::string& statusText, ui::Window* parent);

  bool accepted() const { return accepted_; }
  std::uint8_t calibrationRetries() const { return retries_; }

  // The standard comms error text follows a failure.
  int OnAbort() override;
  int AddProtocolSteps(int index) override;
  int OnTransactionResult() override;
  int RunProtocolStep() override;

 protected:
  void RunFamilyStep(std::int32_t code) override;

 private:
  std::vector<CalibrationRecordWrite> records_;
  std::string status_;
  bool accepted_ = true;
  std::uint8_t retries_ = 0;
};
