#pragma once

#include <cstdint>

#include "common/logger_parameters_page.h"

namespace ui {
class ComboBox;
class ImageList;
}  // namespace ui

// When a logger records and how: start time, optional stop time, sample
// rate, data tolerance and, where the type offers it, block or cyclic
// memory. The sheet fills the two choice lists.
class CLoggerParametersRecordSetupDlg : public CLoggerParametersPage {
 public:
  CLoggerParametersRecordSetupDlg(ui::ImageList* images, std::uint8_t typeCode, int showMemoryChoice,
                                  ui::Window* parent);

  // Redraws the page from the getters, the two lists and the stop-time
  // switch included, so a store after a sheet's Load keeps what was loaded.
  void ShowValues();
  // Stores on both passes and never refuses.
  int UpdateParameters(int checkOnly) override;

  virtual int GetStartTime() { return 0; }
  virtual int GetStopTime() { return 0; }
  virtual int IsStopTimeEnabled() { return 0; }
  virtual void SetStartTime(int /*seconds*/) {}
  virtual void SetStopTime(int /*seconds*/) {}
  virtual void SetStopTimeEnabled(int /*on*/) {}
  virtual int GetSampleRate() { return 0; }
  virtual void SetSampleRate(int /*itemData*/) {}
  virtual int GetDataTolerance() { return 0; }
  virtual void SetDataTolerance(int /*itemData*/) {}
  virtual bool IsRecordOptionSet() { return false; }
  virtual void FillSampleRateCombo(ui::ComboBox* /*combo*/) {}
  virtual void FillDataToleranceCombo(ui::ComboBox* /*combo*/) {}
  virtual int IsCyclicMemory() { return 1; }
  virtual void SetCyclicMemory(int /*on*/) {}

  int GetStopTimeEnabledField() const { return stopTimeEnabled_; }
  ui::ImageList* GetImages() const { return images_; }
  std::uint8_t GetTypeCode() const { return typeCode_; }

 protected:
  bool OnInitDialog() override;

 private:
  void OnStopTimeClicked();
  void EnableStopPickers();

  int stopTimeEnabled_ = 0;
  ui::ImageList* images_;
  std::uint8_t typeCode_;
  int showMemoryChoice_;
};
