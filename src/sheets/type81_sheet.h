#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "params/model/block426_ext_view.h"
#include "params/model/prv_control_view.h"
#include "sheets/type81_pages.h"
#include "sheets/type_sheet.h"

// The sheet of the PRV controllers, types 81, 82 and 84: a valve controller
// (the 768-byte control block at 536, record 80) that is also a four-channel
// logger (the 426-byte block with its 110-byte extension, records 56 and
// 254), with the dial-out schedule of types 82 and 84 kept in the ".rdo"
// file.
namespace sheets {

class CType81ParametersSheetDlg : public CTypeSheet {
 public:
  enum Slots : Slot {
    kGeneral = kGeneralSlot,
    kControlStatus,
    kTimePressure,
    kSecondaryTimeControl,
    kFlowModulation,
    kManualOverride,
    kControllerStatus,
    kChannelConfig,
    kRecordSet0,
    kLoggingMode,
    kRecordSet1,
    kDataCalibration,
    kLoggerStatus,
    kCallTimes,
    kGprsSettings,
    kPowerWindows,
    kProduction,
  };

  CType81ParametersSheetDlg(ConnectionJob* job, std::uint8_t typeCode, ui::ImageList* hostImages, int statusFlag,
                            int clockErrorFlag, ui::Window* parent, CLoggerSession& session);
  ~CType81ParametersSheetDlg() override;

  static const SheetRecipe& Recipe();

  void OnUpload() override;
  void LoadParameters() override;
  void SaveParameters() override;
  int RunUpload() override;
  // Enables the controller pages the stored control mode uses.
  void ApplyControlMode();

  int GetCallTimesFlag() const { return callTimes_; }
  int GetCommsCapability() const { return commsCapability_; }
  // The time-zone code the current pass of the upload loop hands its dialog.
  std::uint8_t GetUploadZoneCode() const { return zoneCode_; }
  // The code a pass takes: page 1's when the session has read it, else the
  // one before; a code outside 104-152 becomes the settings' default.
  static std::uint8_t PassZoneCode(const std::uint8_t* page1, std::uint8_t previous, std::uint8_t settingsDefault);

 protected:
  void CreateView() override;
  void CreatePages(const std::string& zoneId, const std::string& locationId) override;
  void ReadLoggerId(std::string& zoneId, std::string& locationId) override { control_->GetLoggerId(zoneId, locationId); }
  void StampLoggerId(const char* zoneId, const char* locationId) override;

 private:
  void Store(std::initializer_list<Slot> slots);
  bool Check(std::initializer_list<Slot> slots);
  void RefreshController();
  void RefreshLogger();
  void CreateLoggerHalf();

  CPRVControlView* control_ = nullptr;
  std::unique_ptr<CBlock426ExtView> logger_;
  int callTimes_ = 0;
  int commsCapability_ = 0;
  std::uint8_t zoneCode_ = 0;
};

}  // namespace sheets
