#pragma once

#include <cstdint>
#include <string>

#include "params/editors/logger_parameters_production_tavro_type_params_dlg.h"
#include "sheets/block224_pages.h"
#include "sheets/type_sheet.h"

// The sheet of type 49 over the 224-byte block (record 49). In production
// mode, for firmware 2.0 and later, a production page chooses the logger's
// sub-type.
namespace sheets {

class CType49GeneralDlg : public CBlock224GeneralPage<CBlock224PairView> {
 public:
  using CBlock224GeneralPage::CBlock224GeneralPage;
};

class CType49LoggingParamsDlg : public CBlock224LoggingParamsPage {
 public:
  using CBlock224LoggingParamsPage::CBlock224LoggingParamsPage;
};

class CType49StatusDlg : public CBlock224StatusPage<Status224::Type49> {
 public:
  using CBlock224StatusPage::CBlock224StatusPage;
};

class CType49ProductionDlg : public CLoggerParametersProductionTavroTypeParamsDlg {
 public:
  explicit CType49ProductionDlg(CBlock224PairView* view)
      : CLoggerParametersProductionTavroTypeParamsDlg(0, nullptr), view_(view) {}

  void FillModelTypeCombo(ui::ComboBox* combo) override;
  // The store pass also stores the chosen sub-type.
  int UpdateParameters(int checkOnly) override;

 private:
  CBlock224PairView* view_;
};

class CType49ParametersSheetDlg
    : public CBlock224Sheet<CBlock224PairView, CType49GeneralDlg, CType49LoggingParamsDlg, CType49StatusDlg,
                            CType49ProductionDlg> {
 public:
  CType49ParametersSheetDlg(ConnectionJob* job, std::uint8_t typeCode, ui::ImageList* hostImages, int statusFlag,
                            int clockErrorFlag, ui::Window* parent, CLoggerSession& session);
  static const SheetRecipe& Recipe();
};

}  // namespace sheets
