#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "wizards/combo_choice_wizard_page.h"

class CLoggerSession;
class COfficeNameTable;
struct ConnectionJob;
namespace ui {
class ImageList;
}

// The first step of both wizards: the logger type the rest works with,
// chosen from the types the installation offers, learnt from the logger
// (255, Select...), or taken from a stored location.
class CLoggerTypeWizardPage : public CComboChoiceWizardPage {
 public:
  static constexpr int kOfferListSize = 104;
  using OfferList = std::array<std::uint8_t, kOfferListSize>;
  // Fill flags of FillTypes.
  static constexpr int kDownloadFill = 0;
  static constexpr int kUploadFill = 1;

  CLoggerTypeWizardPage(CWizardFrameDlg* wizard, int step, int typeCode, ConnectionJob* job,
                        ui::ImageList* images, COfficeNameTable* officeNames, CLoggerSession* session);

  int GetLoggerType() const { return type_; }
  // Called once a picked location has filled the job, so the wizard takes it over.
  void SetJobLoaded(std::function<void()> loaded) { jobLoaded_ = std::move(loaded); }

  // The offer list of a fill: the settings' entries, 15-17 for a download.
  OfferList BuildOfferList(int flag);
  // Fills the combo; false when the page's type was refused and replaced.
  bool FillTypes(int flag);

 protected:
  void FillCombo() override;
  void OnChoice(int index) override;
  void OnSelect() override;
  void OnSelect2() override;
  virtual void AdjustOfferedTypes(OfferList& /*list*/) {}
  virtual int FillFlag() const { return kUploadFill; }

 private:
  void ResetJob();
  // The stored location the sibling picker names fills the job; false when
  // the user picked nothing.
  bool PickStoredLocation();

  std::uint8_t type_;
  ConnectionJob* job_;
  ui::ImageList* images_;
  COfficeNameTable* officeNames_;
  CLoggerSession* session_;
  std::function<void()> jobLoaded_;
};

// The download wizard's type page: logger types 15-17 and the groups of
// entries 32, 39 and 54 are offered as well.
class CDownloadLoggerTypeWizardPage : public CLoggerTypeWizardPage {
 public:
  using CLoggerTypeWizardPage::CLoggerTypeWizardPage;

 protected:
  void AdjustOfferedTypes(OfferList& list) override;
  int FillFlag() const override { return kDownloadFill; }
};
