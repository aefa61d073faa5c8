#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "comms_dialogs/comms_progress_dlg.h"
#include "common/connection_job.h"

// One byte to write into a logger's non-volatile memory.
struct MemoryByteWrite {
  std::uint16_t address = 0;
  std::uint8_t value = 0;
};

// What both calibration write dialogs share: private copies of the job, the
// status text and the list, the upload sessions' caption and icons, the
// time-out retry and the end by the last result. The caller keeps nothing
// alive.
class CCalibrationWriteBase : public CCommsProgressDlg {
 public:
  static constexpr int kWriteStep = 36;
  static constexpr int kCaptionText = 829;
  static constexpr int kSendingText = 830;
  static constexpr int kLeftIconId = 153;
  static constexpr int kRightIconId = 149;

  const ConnectionJob& job() const { return *job_; }
  const std::vector<MemoryByteWrite>& writes() const { return writes_; }
  const std::string& statusText() const { return status_; }
  std::uint8_t retryCount() const { return retries_; }

  int OnTransactionResult() override;
  int RunProtocolStep() override;

 protected:
  CCalibrationWriteBase(const ConnectionJob* job, std::int32_t count, const MemoryByteWrite* list,
                        const std::string& statusText, ui::Window* parent);
  ~CCalibrationWriteBase() override;

  std::int32_t CurrentCode() const;

  std::unique_ptr<ConnectionJob> job_;
  std::string status_;
  std::vector<MemoryByteWrite> writes_;
  std::int32_t firstOwnStep_ = 0;
  std::uint8_t retries_ = 0;
};

// Writes the whole list in one framed 'W' block (the logger was read
// through the binary protocol).
class CCalibrationWriteDlg : public CCalibrationWriteBase {
 public:
  static constexpr std::size_t kBlockCapacity = 2500;
  static constexpr std::size_t kItemSize = 6;

  CCalibrationWriteDlg(const ConnectionJob* job, std::int32_t count, const MemoryByteWrite* list,
                       const std::string& statusText, ui::Window* parent);

  // The block's payload before stuffing: {0x83, 'E', address low, high, 0,
  // value} per entry, in list order.
  static std::vector<std::uint8_t> BlockPayload(const std::vector<MemoryByteWrite>& writes);
  // A whole framed data block around a payload (one '_' of padding), as a
  // 'W' command sends it.
  static std::vector<std::uint8_t> FramedBlock(const std::vector<std::uint8_t>& payload);

  int AddProtocolSteps(int index) override;
  int BeforeStep() override;
};

// Writes one text command per byte (the logger's memory was read as a text
// dump).
class CCalibrationTextWriteDlg : public CCalibrationWriteBase {
 public:
  CCalibrationTextWriteDlg(const ConnectionJob* job, std::int32_t count, const MemoryByteWrite* list,
                           const std::string& statusText, ui::Window* parent);

  // False when the list had more entries than one script holds; the run
  // then writes nothing and ends with IDCANCEL.
  bool fits() const { return fits_; }

  int AddProtocolSteps(int index) override;
  int BeforeStep() override;
  int RunProtocolStep() override;

 private:
  bool fits_ = true;
};
