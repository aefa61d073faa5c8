#pragma once

#include <cstdint>
#include <memory>

#include "comms_dialogs/comms_progress_dlg.h"
#include "common/connection_job.h"
#include "common/time_stamp.h"

// How a clock record carries its year: years since 1900 (the families
// with framed command records) or the year modulo 100.
enum class ClockYearForm { Since1900, Modulo100 };

// What every upload session shares: it connects to one logger over a
// private copy of the caller's job and writes the chosen parameters, the
// clock and a few commands; each family adds its own steps from code 36 on.
class CUploadSessionDlg : public CCommsProgressDlg {
 public:
  static constexpr int kFirstStep = 36;
  static constexpr int kCaptionText = 829;
  static constexpr int kSendingText = 830;
  static constexpr int kLeftIconId = 153;
  static constexpr int kRightIconId = 149;

  // choiceProduction: the production flag of the caller's choice record.
  CUploadSessionDlg(int choiceProduction, std::int32_t hoursOffset, const ConnectionJob* job,
                    ui::Window* parent);
  ~CUploadSessionDlg() override;

  const ConnectionJob& job() const { return *job_; }
  std::int32_t hoursOffset() const { return hoursOffset_; }
  std::int32_t production() const { return production_; }
  std::uint8_t retryCount() const { return retries_; }

  // The logger clock value: now plus the time offset, as a stamp.
  void MakeLoggerClockStamp(std::uint8_t out[6], ClockYearForm form = ClockYearForm::Since1900) const;
  // The 'd' record from a fresh logger clock value.
  void BuildClockTimeRecord(std::uint8_t out[10]) const;
  // The clock the command-word families put into their block.
  TimeStamp CommandWordClock() const;

  int OnAbort() override;
  // Status line 830 at every code, then the family's step for its own codes.
  int BeforeStep() override;
  int RunProtocolStep() override;

 protected:
  // A family's own code (36 and above): set or extend the status line and
  // start exactly one transaction.
  virtual void RunFamilyStep(std::int32_t code) = 0;

  std::int32_t CurrentCode() const;

  // After the dialling code succeeded for the named logger type, waits on
  // the process clock until 4 whole seconds have passed.
  void SettleAfterDial(int loggerType);
  // Results 3, 13 and 16 run the same step again while the counter is
  // below 2; with clearOnSuccess a result of 0 clears the counter.
  void RetryFailedStep(bool clearOnSuccess);

 private:
  std::unique_ptr<ConnectionJob> job_;
  std::int32_t hoursOffset_;
  std::int32_t production_;
  std::uint8_t retries_ = 0;
};

// The upload sessions' handling of a failed run: result 9 shows what the
// logger's first reply byte says and needs no further text (-1); any other
// result leaves the standard text to the caller (0).
int UploadSessionOnAbort(ui::Window* parent, std::int32_t result, const std::uint8_t* received);
