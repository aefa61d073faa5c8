#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "params/logger_parameters_general_dlg.h"
#include "params/logger_parameters_logging_params_dlg.h"
#include "params/logger_parameters_status_dlg.h"
#include "params/model/block224_view.h"
#include "sheets/type_sheet.h"

// The pages the sheets of the 224-byte block share (types 49 and 53): the
// General page over the name and comment, the Logging Parameters page and
// the status trees.
namespace sheets {

namespace block224_pages {
inline constexpr int kNameLength = 16;
inline constexpr int kSiteInfoLength = 125;
}  // namespace block224_pages

// Type 49 keeps a logger number, type 53 an id text.
template <class View>
class CBlock224GeneralPage : public CLoggerParametersGeneralDlg {
 public:
  CBlock224GeneralPage(View* view, std::uint8_t typeCode, const char* zoneId, const char* locationId,
                       int clockErrorFlag, ui::ImageList* hostImages)
      : CLoggerParametersGeneralDlg(typeCode, zoneId, locationId, view->GetClockTime(), clockErrorFlag,
                                    block224_pages::kNameLength, block224_pages::kSiteInfoLength, hostImages,
                                    nullptr, nullptr),
        view_(view) {}

  std::string GetName() override { return view_->GetName(); }
  std::string GetSiteInfo() override { return view_->GetComment(); }
  void SetName(const char* name) override { view_->SetName(name); }
  void SetSiteInfo(const char* siteInfo) override { view_->SetComment(siteInfo); }
  void SetIdentity(const char* zoneId, const char* locationId) override {
    if constexpr (std::is_same_v<View, CBlock224PairView>)
      view_->SetLoggerNumber(zoneId, locationId);
    else
      view_->SetLoggerId(zoneId, locationId);
  }

 private:
  View* view_;
};

// Sample rate, log mode and the totaliser calibration in tenths.
class CBlock224LoggingParamsPage : public CLoggerParametersLoggingParamsDlg {
 public:
  explicit CBlock224LoggingParamsPage(CBlock224Fields* view)
      : CLoggerParametersLoggingParamsDlg(nullptr), view_(view) {}

  int GetSampleRate() override { return view_->GetInterval(); }
  void SetSampleRate(int seconds) override { view_->SetInterval(seconds); }
  std::uint8_t GetLogMode() override { return view_->GetLogMode(); }
  void SetLogMode(int mode) override { view_->SetLogMode(static_cast<std::uint8_t>(mode)); }
  float GetTotaliserCalibration() override;
  // Rounded to the nearest tenth, so 2.3 (not exact in single precision)
  // stores 23.
  void SetTotaliserCalibration(float value) override;

 private:
  CBlock224Fields* view_;
};

// The sections the two status trees differ in.
enum class Status224 { Type49, Type53 };

// The status tree of a 224-byte block; dateOrder is the settings' date
// order for the dates that follow it.
void FillBlock224Status(CLoggerParametersStatusDlg& page, const std::uint8_t* block, int typeCode,
                        Status224 variant, int dateOrder);
// The battery percentage of type 53: the charge used counts down from
// 1512000000; a negative remainder shows as 0.
std::string Type53BatteryText(std::int32_t used);
// A word whose bits 0-14 are a signed 15-bit number (bit 14 the sign).
int Signed15(std::uint16_t word);

template <Status224 variant>
class CBlock224StatusPage : public CLoggerParametersStatusDlg {
 public:
  CBlock224StatusPage(CBlock224Fields* view, int typeCode)
      : CLoggerParametersStatusDlg(typeCode, nullptr), view_(view) {}
  void FillStatus() override;

 private:
  CBlock224Fields* view_;
};

extern template class CBlock224StatusPage<Status224::Type49>;
extern template class CBlock224StatusPage<Status224::Type53>;

// A 224-byte sheet: the view over the block area, its logger id, and the
// pages of the rows in block224_rows.h.
template <class View, class General, class Logging, class Status, class Production>
class CBlock224Sheet : public CTypeSheet {
 protected:
  // The slots of block224_rows.h.
  enum Slots : Slot { kGeneral = kGeneralSlot, kLogging, kStatus, kProduction };

  using CTypeSheet::CTypeSheet;
  void CreateView() override { view_ = MakeView<View>(); }
  void ReadLoggerId(std::string& zoneId, std::string& locationId) override { view_->GetLoggerId(zoneId, locationId); }
  void StampLoggerId(const char* zoneId, const char* locationId) override {
    if constexpr (std::is_same_v<View, CBlock224PairView>)
      view_->SetLoggerNumber(zoneId, locationId);
    else
      view_->SetLoggerId(zoneId, locationId);
  }
  void CreatePages(const std::string& zoneId, const std::string& locationId) override {
    const std::uint8_t type = GetTypeCode();
    if (GetProductionFlag()) SetPage(kProduction, std::make_unique<Production>(view_));
    SetPage(kGeneral, std::make_unique<General>(view_, type, zoneId.c_str(), locationId.c_str(), GetClockErrorFlag(),
                                                GetHostImageList()));
    SetPage(kLogging, std::make_unique<Logging>(view_));
    if (GetStatusFlag()) SetPage(kStatus, std::make_unique<Status>(view_, type));
  }

  View* view_ = nullptr;
};

}  // namespace sheets
