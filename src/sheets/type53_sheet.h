#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "params/editors/logger_parameters_production_tavro_type_params_dlg.h"
#include "sheets/block224_pages.h"
#include "sheets/type_sheet.h"

// The sheet of type 53 over the 224-byte block (record 53), with an id text
// in the block. In production mode a production page shows the model, the
// serial number and the date of manufacture.
namespace sheets {

class CType53GeneralDlg : public CBlock224GeneralPage<CBlock224View> {
 public:
  using CBlock224GeneralPage::CBlock224GeneralPage;
};

class CType53LoggingParamsDlg : public CBlock224LoggingParamsPage {
 public:
  using CBlock224LoggingParamsPage::CBlock224LoggingParamsPage;
};

class CType53StatusDlg : public CBlock224StatusPage<Status224::Type53> {
 public:
  using CBlock224StatusPage::CBlock224StatusPage;
};

// Model bytes 22-24, serial bytes 25-27 (hex digit pairs) and the date
// bytes 28-30.
class CType53ProductionDlg : public CLoggerParametersProductionTavroTypeParamsDlg {
 public:
  explicit CType53ProductionDlg(CBlock224View* view)
      : CLoggerParametersProductionTavroTypeParamsDlg(1, nullptr), view_(view) {}

  // A model bytes triple that is none of the list's is rewritten to the
  // third model.
  void FillModelTypeCombo(ui::ComboBox* combo) override;
  int UpdateParameters(int checkOnly) override;
  std::string GetSerialNumber() override;
  const std::uint8_t* GetManufactureDate() override;
  void SetSerialAndDate(std::string_view serial, const std::uint8_t* date) override;

 private:
  CBlock224View* view_;
};

class CType53ParametersSheetDlg
    : public CBlock224Sheet<CBlock224View, CType53GeneralDlg, CType53LoggingParamsDlg, CType53StatusDlg,
                            CType53ProductionDlg> {
 public:
  CType53ParametersSheetDlg(ConnectionJob* job, std::uint8_t typeCode, ui::ImageList* hostImages, int statusFlag,
                            int clockErrorFlag, ui::Window* parent, CLoggerSession& session);
  static const SheetRecipe& Recipe();
};

}  // namespace sheets
