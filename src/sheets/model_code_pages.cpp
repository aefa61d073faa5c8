/*
 * Reads and writes a logger's model code, serial number and manufacture date at the offsets a
 * ModelCodeLayout gives, for the production page's editing and for the status tree's identity
 * lines.
 */
#include "sheets/model_code_pages.h"

#include "common/word_text.h"
#include "params/model/param_block_view.h"
#include "platform/bytes.h"
#include "platform/text.h"
#include "sheets/block426_ext_pages.h"

namespace sheets {

// The base gets 1 only when the layout has an internal baud offset.
CModelCodeProductionPage::CModelCodeProductionPage(std::uint8_t* block, const ModelCodeLayout& layout)
    : CLoggerParametersProductionParamsDlg(layout.internalBaud >= 0 ? 1 : 0, nullptr), block_(block), layout_(layout) {}

char CModelCodeProductionPage::Char(int at) const {
  return static_cast<char>(block_[layout_.modelCode + at]);
}

void CModelCodeProductionPage::Put(int at, char c) {
  block_[layout_.modelCode + at] = static_cast<std::uint8_t>(c);
}

// Each call rewrites byte 2 of the model code, so just reading the letter changes the block.
char CModelCodeProductionPage::GetModelLetter() {
  Put(2, 'L');
  return 'L';
}

// Only the 16-bit word is shown here; ModelSerialNumber adds the month byte's high nibble.
std::string CModelCodeProductionPage::GetSerialNumber() {
  return text::Format("%u", static_cast<unsigned>(bytes::U16(block_ + layout_.serialWord)));
}

void CModelCodeProductionPage::SetSerialAndDate(std::string_view serial, const std::uint8_t* date) {
  const std::int32_t value = LeadingDecimal(serial);
  // A serial of 70000 stores 70000 & 0xFFFF = 4464.
  bytes::PutU16(block_ + layout_.serialWord, static_cast<std::uint16_t>(value & 0xFFFF));
  // A null date leaves the date bytes untouched.
  if (!date) return;
  std::uint8_t* d = block_ + layout_.manufactureDate;
  d[0] = date[0];
  d[1] = static_cast<std::uint8_t>((d[1] & 0xF0) | (date[1] & 0x0F));
  d[2] = date[2];
}

std::uint32_t ModelSerialNumber(const std::uint8_t* block, const ModelCodeLayout& layout) {
  // The month byte sits one past the start of the manufacture date.
  return SplitSerialNumber(block, layout.serialWord, layout.manufactureDate + 1);
}

void AddModelIdentityLines(CLoggerParametersStatusDlg& page, ui::TreeItem parent, const std::uint8_t* block,
                           const ModelCodeLayout& layout) {
  const auto c = [&](int at) { return static_cast<char>(block[layout.modelCode + at]); };
  page.AddLine(parent, WordText(304),
               text::Format("VEK6%c%c%c/%c%c%c%c%c", c(0), c(1), c(2), c(3), c(4), c(5), c(6), c(7)), "");
  page.AddLine(parent, WordText(305), text::Format("%u", static_cast<unsigned>(ModelSerialNumber(block, layout))),
               "");
  const std::uint8_t* made = block + layout.manufactureDate;
  // Date takes year, month and day; only the manufacture month is masked to its low nibble.
  page.AddLine(parent, WordText(306), status_text::Date(made[2], made[1] & 0x0F, made[0]), "");
  const std::uint8_t* second = block + layout.secondDate;
  page.AddLine(parent, WordText(307), status_text::Date(second[2], second[1], second[0]), "");
}

}  // namespace sheets
