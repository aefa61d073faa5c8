/*
 * Edits the type 53 production fields held at fixed offsets in the 224-byte block, reading and
 * writing view_->Block() directly. The model combo maps the three model bytes to a fixed list, and
 * the serial number round-trips between three bytes and six hex digits.
 */
#include "sheets/type53_sheet.h"

#include <array>
#include <cstring>
#include <memory>

#include "common/control_utils.h"
#include "platform/text.h"
#include "sheets/block224_rows.h"
#include "sheets/upload_pass.h"
#include "transfer/record_frame_upload_session_dlg.h"
#include "transfer/record_frame_upload_dlg.h"

namespace sheets {

namespace {
namespace g = block224_rows;
constexpr RecordRow kRecords[] = {{53, block224::kSize, 0}};
constexpr int kModelList = 7103;
constexpr int kModelBytes = 22;
constexpr int kSerialBytes = 25;
constexpr int kDateBytes = 28;

struct Model {
  const char* text;
  std::array<std::uint8_t, 3> bytes;
};
constexpr Model kModels[] = {
    {"TOV/VEK 627L/2", {0x06, 0x27, 0x02}},
    {"TOV/VEK 627L/3", {0x06, 0x27, 0x03}},
    {"TOV/VEK 631L/4", {0x06, 0x31, 0x04}},
    {"TOV/VEK 702L/40", {0x07, 0x02, 0x40}},
};
// What any unrecognised model becomes.
constexpr int kFallbackModel = 2;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The leading hexadecimal digits of a pair; 0 when it starts with none.
std::uint8_t HexPair(std::string_view pair) {
  // Example: "3f" gives 0x3f, "3z" stops at z and gives 3, and a lone "c" gives 12.
  int value = 0;
  for (char c : pair) {
    const int digit = HexDigit(c);
    if (digit < 0) break;
    value = value * 16 + digit;
  }
  return static_cast<std::uint8_t>(value);
}
}  // namespace

void CType53ProductionDlg::FillModelTypeCombo(ui::ComboBox*) {
  std::uint8_t* model = view_->Block() + kModelBytes;
  // Only a row other than the fallback whose three bytes match exactly moves the selection.
  int selected = kFallbackModel;
  for (int i = 0; i < static_cast<int>(std::size(kModels)); ++i)
    if (i != kFallbackModel && std::memcmp(model, kModels[i].bytes.data(), 3) == 0) selected = i;
  // An unmatched block is rewritten while the list fills, so the stored bytes agree with the shown
  // selection before any pick is made.
  if (selected == kFallbackModel) std::memcpy(model, kModels[kFallbackModel].bytes.data(), 3);
  ComboRef list(this, kModelList);
  list.Reset();
  // Item data is the row index, which UpdateParameters reads back.
  for (int i = 0; i < static_cast<int>(std::size(kModels)); ++i) list.AddItem(kModels[i].text, i, i == selected);
}

int CType53ProductionDlg::UpdateParameters(int checkOnly) {
  // Returns 1 on both passes, whatever the base pass gives.
  CLoggerParametersProductionTavroTypeParamsDlg::UpdateParameters(checkOnly);
  if (!checkOnly) {
    const std::intptr_t data = ComboRef(this, kModelList).GetSelectedData();
    // Data of -1 leaves the bytes alone; any other value outside the rows falls back to the third
    // row.
    if (data != -1) {
      const int row = data >= 0 && data < static_cast<std::intptr_t>(std::size(kModels)) ? static_cast<int>(data)
                                                                                         : kFallbackModel;
      std::memcpy(view_->Block() + kModelBytes, kModels[row].bytes.data(), 3);
    }
  }
  return 1;
}

std::string CType53ProductionDlg::GetSerialNumber() {
  const std::uint8_t* b = view_->Block() + kSerialBytes;
  // The bytes 0x12 0xab 0x34 read "12ab34", the form SetSerialAndDate parses back.
  return text::Format("%02x%02x%02x", b[0], b[1], b[2]);
}

const std::uint8_t* CType53ProductionDlg::GetManufactureDate() {
  return view_->Block() + kDateBytes;
}

void CType53ProductionDlg::SetSerialAndDate(std::string_view serial, const std::uint8_t* date) {
  std::uint8_t* b = view_->Block() + kSerialBytes;
  // Zeroed first, so a short serial leaves the remaining bytes at 0; digits past the sixth are
  // dropped, and "12ab3" gives 0x12, 0xab, 0x03.
  std::memset(b, 0, 3);
  const std::string_view digits = serial.substr(0, std::min<std::size_t>(serial.size(), 6));
  for (std::size_t i = 0; i < digits.size(); i += 2) b[i / 2] = HexPair(digits.substr(i, 2));
  // A null date keeps the stored one.
  if (date) std::memcpy(view_->Block() + kDateBytes, date, 3);
}

const SheetRecipe& CType53ParametersSheetDlg::Recipe() {
  static const SheetRecipe recipe =
      g::Recipe(kRecords, {}, RunFamilyUploadPass<CType53UploadDlg, UploadChoice49, CType53UploadSessionDlg>);
  return recipe;
}

CType53ParametersSheetDlg::CType53ParametersSheetDlg(ConnectionJob* job, std::uint8_t typeCode,
                                                     ui::ImageList* hostImages, int statusFlag, int clockErrorFlag,
                                                     ui::Window* parent, CLoggerSession& session)
    : CBlock224Sheet(job, typeCode, hostImages, statusFlag, clockErrorFlag, parent, session, Recipe()) {}

}  // namespace sheets
