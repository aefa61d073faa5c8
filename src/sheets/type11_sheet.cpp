/*
 * Builds the sheet for the 426-byte block. The tables form a recipe in which one list serves as
 * both the commit order and the save order. The public constructor passes that recipe on, while
 * the protected one accepts any recipe so that a derived sheet can reuse the pages. CreatePages
 * builds the General, calibration and status pages through CreateSharedPages, then adds the record
 * and production pages. The page methods defined here adapt the view's value types to the types
 * the base dialogs expect.
 */
#include "sheets/type11_sheet.h"

#include <cstring>
#include <memory>

#include "common/logger_type_table.h"
#include "common/word_text.h"
#include "params/editors/editor_page_common.h"
#include "params/model/block426_ext_view.h"
#include "platform/text.h"
#include "platform/ui/controls.h"
#include "resources/editors_templates.h"
#include "resources/params_templates.h"
#include "sheets/block426_ext_pages.h"
#include "sheets/tolerance_list.h"
#include "sheets/upload_pass.h"
#include "transfer/framed_block_upload_dlg.h"
#include "transfer/framed_block_upload_session_dlg.h"

namespace sheets {

namespace {

using S = CType11ParametersSheetDlg;
namespace r = resources;

// Lengths of the name and site-information fields, passed to the General page's base constructor.
constexpr int kNameLength = 16;
constexpr int kSiteInfoLength = 125;

// Only Status depends on a flag in this table. Production is listed with the name "Production".
constexpr PageRow kPages[] = {
    {S::kProduction, When::Production, r::kProductionPageTemplate, 0, 0, "Production"},
    {S::kGeneral, When::Always, r::kGeneralPageTemplate, 119},
    {S::kRecord, When::Always, r::kCompressedRecordPageTemplate, 349, 1460},
    {S::kCalibration, When::Always, r::kDataCalibrationPageTemplate, 718},
    {S::kStatus, When::StatusFlag, r::kStatusPageTemplate, 162},
};
// A single list serves as both commit and save order; Status is absent from it.
constexpr Slot kCommit[] = {S::kGeneral, S::kRecord, S::kCalibration, S::kProduction};
constexpr RefreshRow kRefresh[] = {
    {S::kGeneral, Call<CLoggerParametersGeneralDlg, &CLoggerParametersGeneralDlg::ShowComments>},
    {S::kRecord, Call<CLoggerParametersQvixCompressedTypeRecordDlg,
                      &CLoggerParametersQvixCompressedTypeRecordDlg::ShowValues>},
    {S::kCalibration,
     Call<CLoggerParametersDataCalibrationDlg, &CLoggerParametersDataCalibrationDlg::ShowValues>},
    {S::kStatus, Call<CLoggerParametersStatusDlg, &CLoggerParametersStatusDlg::FillStatus>},
    {S::kProduction,
     Call<CLoggerParametersProductionParamsDlg, &CLoggerParametersProductionParamsDlg::RefreshValues>},
};
// A single record of type 56 whose size is the 426-byte block.
constexpr RecordRow kRecords[] = {{56, block426::kSize, 0}};

}  // namespace

// The clock time comes from a temporary CBlock426ExtView built over the same block, because this
// view type is the one read for the clock.
CType11GeneralDlg::CType11GeneralDlg(CBlock426View* view, std::uint8_t typeCode, const char* zoneId,
                                     const char* locationId, int clockErrorFlag, ui::ImageList* hostImages)
    : CLoggerParametersGeneralDlg(typeCode, zoneId, locationId, CBlock426ExtView(view->Block()).GetClockTime(),
                                  clockErrorFlag, kNameLength, kSiteInfoLength, hostImages, nullptr, nullptr),
      view_(view) {}

// The combo argument is not used; the list is filled on this dialog by control id, with option
// byte 75 selected.
void CType11RecordDlg::FillDataToleranceCombo(ui::ComboBox*) {
  FillWholeToleranceList(*this, view_->GetOptionByte75());
}

// The view's int and doubles are narrowed. The kind keeps only its low 8 bits, so 300 would become
// 44, and the factor and offset lose precision as floats.
void CType11CalibrationDlg::GetChannelCalibration(int ch, std::uint8_t& type, float& factor, float& offset) {
  int kind = 0;
  double scale = 1.0;
  double shift = 0.0;
  view_->GetChannelCalibration(ch, &kind, &scale, &shift);
  type = static_cast<std::uint8_t>(kind);
  factor = static_cast<float>(scale);
  offset = static_cast<float>(shift);
}

// The view returns the multiplier flag as a byte, which is widened into the int32 out-parameter.
void CType11CalibrationDlg::GetMeterReading(int ch, std::int32_t& reading, std::int32_t& multiplierFlag,
                                            std::uint8_t& multiplier) {
  std::uint8_t flag = 0;
  view_->GetMeterReading(ch, &reading, &multiplier, &flag);
  multiplierFlag = flag;
}

std::string CType11ProductionDlg::GetSerialNumber() {
  return Block426SerialText(view_->Block());
}

void CType11ProductionDlg::SetSerialAndDate(std::string_view serial, const std::uint8_t* date) {
  PutBlock426SerialAndDate(view_->Block(), serial, date);
}

void CType11StatusDlg::FillStatus() {
  // The tree root is the type name followed by the firmware suffix read from the block's digit
  // bytes.
  BeginTree(WordText(FindLoggerType(GetTypeCode()).nameText) +
            FirmwareSuffix({TitleForm::DigitBytes, block426::kFirmwareDigits}, view426_->Block()));
  const ui::TreeItem identity = AddSection(kIdentitySectionImage, WordText(355), "", "");
  // The counters and the channel sections are also added under the logging item rather than under
  // a section of their own.
  const ui::TreeItem logging = AddSection(kSectionImage, WordText(353), "", "");
  AddIdentitySection(identity);
  AddLoggingStateSection(logging, 0);
  AddCountersSection(logging, 0);
  // Only channels with a sensor get a section.
  for (int ch = 0; ch < block426::kChannels; ++ch)
    if (view426_->HasChannelSensor(ch)) AddChannelSection(logging, ch, 0);
  EndTree();
}

// The recipe is a function-local static, built on the first call and shared by every sheet created
// through the public constructor.
const SheetRecipe& CType11ParametersSheetDlg::Recipe() {
  static const SheetRecipe recipe{
      .pages = kPages,
      .commitOrder = kCommit,
      .saveOrder = kCommit,
      .refresh = kRefresh,
      .records = kRecords,
      .title = {TitleForm::DigitBytes, block426::kFirmwareDigits},
      .upload = RunFamilyUploadPass<CType11UploadDlg, UploadChoice11, CType11UploadSessionDlg>,
  };
  return recipe;
}

CType11ParametersSheetDlg::CType11ParametersSheetDlg(ConnectionJob* job, std::uint8_t typeCode,
                                                     ui::ImageList* hostImages, int statusFlag, int clockErrorFlag,
                                                     ui::Window* parent, CLoggerSession& session)
    : CType11ParametersSheetDlg(job, typeCode, hostImages, statusFlag, clockErrorFlag, parent, session, Recipe()) {}

CType11ParametersSheetDlg::CType11ParametersSheetDlg(ConnectionJob* job, std::uint8_t typeCode,
                                                     ui::ImageList* hostImages, int statusFlag, int clockErrorFlag,
                                                     ui::Window* parent, CLoggerSession& session,
                                                     const SheetRecipe& recipe)
    : CTypeSheet(job, typeCode, hostImages, statusFlag, clockErrorFlag, parent, session, recipe) {}

void CType11ParametersSheetDlg::CreateSharedPages(const std::string& zoneId, const std::string& locationId,
                                                  int calibrationOptions) {
  const std::uint8_t type = GetTypeCode();
  SetPage(kGeneral, std::make_unique<CType11GeneralDlg>(view_, type, zoneId.c_str(), locationId.c_str(),
                                                        GetClockErrorFlag(), GetHostImageList()));
  // calibrationOptions serves as both the offset option and the min/max option. The type-choice
  // option is 0 when the status flag is set and 1 otherwise.
  SetPage(kCalibration, std::make_unique<CType11CalibrationDlg>(view_, type, calibrationOptions, calibrationOptions,
                                                                GetStatusFlag() ? 0 : 1));
  if (GetStatusFlag()) SetPage(kStatus, std::make_unique<CType11StatusDlg>(view_, type));
}

void CType11ParametersSheetDlg::CreatePages(const std::string& zoneId, const std::string& locationId) {
  const std::uint8_t type = GetTypeCode();
  // Shared pages are built with calibration options set to 1.
  CreateSharedPages(zoneId, locationId, 1);
  // The memory choice follows IsFirmwareAtLeast110. Type 11 gets 1 channel with the data tolerance
  // shown; any other type gets 2 channels with it hidden.
  SetPage(kRecord, std::make_unique<CType11RecordDlg>(view_, view_->IsFirmwareAtLeast110(), type == 11 ? 1 : 2,
                                                      static_cast<std::uint8_t>(type == 11 ? 1 : 0)));
  if (GetProductionFlag()) SetPage(kProduction, std::make_unique<CType11ProductionDlg>(view_));
}

}  // namespace sheets
