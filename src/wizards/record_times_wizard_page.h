#pragma once

#include <cstdint>

#include "platform/ui/dialog.h"

class CWizardFrameDlg;

// When the logger starts recording, whether and when it stops, and whether
// its memory is cyclic or a block. The stop time is returned even while the
// stop is not enabled; a stop before the start is taken as it is.
struct RecordTimes {
  std::int32_t startTime;    // seconds since 1970
  std::int32_t stopTime;     // seconds since 1970
  std::int32_t stopEnabled;  // flag
  std::int32_t memoryMode;   // 1 cyclic, 0 block
};

class CRecordTimesWizardPage : public ui::Dialog {
 public:
  static constexpr int kStartLabel = 7317;
  static constexpr int kStopCheck = 7319;
  static constexpr int kCyclic = 7056;
  static constexpr int kBlock = 7055;
  static constexpr int kStartTime = 7320;
  static constexpr int kStartDate = 7321;
  static constexpr int kStopTime = 7322;
  static constexpr int kStopDate = 7323;

  CRecordTimesWizardPage(CWizardFrameDlg* wizard, int step, const RecordTimes& times, int showStop,
                         int showMemoryMode, ui::Window* parent = nullptr);

  const RecordTimes& GetTimes() const { return times_; }

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange& dx) override;

 private:
  void OnStopClicked();
  void WriteSummary();

  RecordTimes times_;
  int stopCheck_;
  CWizardFrameDlg* wizard_;
  int step_;
  int showStop_;
  int showMemoryMode_;
};
