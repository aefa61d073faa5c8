/*
 * Implements the shared pages of the 224-byte block sheets: the totaliser-calibration accessors,
 * the decoding helpers and the status tree. FillBlock224Status reads fixed offsets of the raw
 * block and builds the tree with BeginTree, then AddSection and AddLine for each section, and last
 * EndTree. It picks lines and sections by variant and by the variant letter.
 * CBlock224StatusPage::FillStatus supplies the view's block, the type code and the date order from
 * the system settings. The two variants are instantiated here to match the extern declarations.
 */
#include "sheets/block224_pages.h"

#include <span>

#include "common/date_utils.h"
#include "common/logger_type_table.h"
#include "common/stamp_conversions.h"
#include "common/system_settings.h"
#include "common/word_text.h"
#include "platform/bytes.h"
#include "platform/text.h"
#include "sheets/block74_pages.h"
#include "store/channel_series_writer.h"

namespace sheets {

namespace {

constexpr std::int64_t kFullCharge = 1512000000;

// Reads a TimeStamp from the bytes at stamp and converts it to seconds for the time and date
// formatters.
std::int64_t StampSeconds(const std::uint8_t* stamp) {
  return StampConversions::StampToSeconds(TimeStamp::FromBytes(stamp));
}

// The two formatters fill an output string; these wrappers return it instead.
std::string TimeText(std::int64_t seconds) {
  std::string out;
  FormatTimeOfDay(seconds, out);
  return out;
}

std::string DateText(std::int64_t seconds, int order) {
  std::string out;
  FormatDateText(seconds, out, order);
  return out;
}

}  // namespace

// The block keeps tenths in an unsigned word, so a word of 23 reads back as 2.3 and the largest
// value is 6553.5.
float CBlock224LoggingParamsPage::GetTotaliserCalibration() {
  return static_cast<float>(bytes::U16(view_->Block() + block224::kTotaliserCalibration)) * 0.1f;
}

// A temporary pair view over the same block does the write, whatever view type the page holds.
void CBlock224LoggingParamsPage::SetTotaliserCalibration(float value) {
  CBlock224PairView(view_->Block()).SetTotaliserCalibration(value);
}

// Bit 15 is dropped, and bit 14 set subtracts 0x8000. For example 0x7FFF gives -1, 0x4000 gives
// -16384, 0x3FFF gives 16383, and 0x8005 gives 5.
int Signed15(std::uint16_t word) {
  const int value = word & 0x7FFF;
  return (value & 0x4000) ? value - 0x8000 : value;
}

std::string Type53BatteryText(std::int32_t used) {
  // The remainder is taken modulo 2^32 as the logger's own arithmetic does,
  // without relying on signed overflow.
  const auto remainder =
      static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(kFullCharge - used)));
  // For example, used 1134000000 leaves 378000000, and 378000000 / 1512000000 x 100 gives 25,
  // shown as "25%". A used value of 0 gives "100%".
  float percent = static_cast<float>(remainder) * (1.0f / static_cast<float>(kFullCharge)) * 100.0f;
  // Only the low end is clamped. A remainder that wrapped to a negative int32, such as from a
  // large negative used value, shows as 0%.
  if (percent < 0.0f) percent = 0.0f;
  return text::Format("%.0f%%", static_cast<double>(percent));
}

void FillBlock224Status(CLoggerParametersStatusDlg& page, const std::uint8_t* block, int typeCode,
                        Status224 variant, int dateOrder) {
  // Widened to unsigned long to match the "%lu" formats and the counter lines.
  const auto u16 = [block](int offset) { return static_cast<unsigned long>(bytes::U16(block + offset)); };
  const bool type53 = variant == Status224::Type53;
  // One nibble per version part, printed in lowercase hex, so a byte of 0x1A gives " v1.a".
  const std::uint8_t firmware = block[block224::kFirmware];
  page.BeginTree(WordText(FindLoggerType(typeCode).nameText) +
                 text::Format(" v%x.%x", firmware >> 4, firmware & 0x0F));

  const ui::TreeItem battery = page.AddSection(1, WordText(189), "", "");
  // The percentage line appears only for type 53. It comes from the signed 32-bit value at byte
  // 82.
  if (type53) page.AddLine(battery, WordText(379), Type53BatteryText(bytes::I32(block + 82)), "");
  // Bit 0 of byte 57 selects the state text and whether the arrival-stamp time lines follow.
  const bool running = (block[57] & 0x01) != 0;
  page.AddLine(battery, WordText(192), WordText(running ? 190 : 191), "");
  if (running) {
    const std::string time = TimeText(StampSeconds(block + block224::kArrivalStamp));
    page.AddLine(battery, WordText(444), time, "");
    page.AddLine(battery, "", time, "");
  }

  const ui::TreeItem logging = page.AddSection(6, WordText(187), "", "");
  // The writer is needed only for its logging-state text. The span limits that text's reading to
  // the block's kSize bytes.
  const CChannelSeriesWriter writer(0, "Min", "Max", "Avg", "SD");
  page.AddLine(logging, WordText(188),
               writer.GetLoggingStateText(std::span<const std::uint8_t>(block, block224::kSize), typeCode, 0), "");
  const std::int64_t start = StampSeconds(block + block224::kStartStamp);
  page.AddLine(logging, WordText(164), TimeText(start), DateText(start, dateOrder));
  // A stamp with its first three bytes zero and its last three from bytes 89-91; only its date is
  // shown.
  const std::uint8_t reset[6] = {0, 0, 0, block[89], block[90], block[91]};
  // Counter at 92 times the calibration word in tenths. For example, 1000 counts with a word of 23
  // give 1000 x 23 x 0.1 = 2300.0.
  const double total = static_cast<double>(bytes::I32(block + 92)) *
                       static_cast<double>(bytes::U16(block + block224::kTotaliserCalibration)) * 0.1;
  page.AddLine(logging, WordText(331), DateText(StampSeconds(reset), dateOrder),
               text::Format("%.1f  ", total) + WordText(445));

  const ui::TreeItem settings = page.AddSection(3, WordText(446), "", "");
  // Type 49 shows byte 75:76 as hh:mm. Letter 'R' shows both signed lines, 'S' only the second,
  // and any other letter only the first. A word of 0x7FFF at 59 prints "-1.000".
  if (!type53) {
    page.AddLine(settings, WordText(301), text::Format("%02d:%02d", block[75], block[76]), "");
    const std::uint8_t letter = block[block224::kVariantLetter];
    if (letter != 'S')
      page.AddLine(settings, WordText(878), text::Format("%.3f", static_cast<double>(Signed15(bytes::U16(block + 59)))), "");
    if (letter == 'R' || letter == 'S')
      page.AddLine(settings, WordText(879), text::Format("%.3f", static_cast<double>(Signed15(bytes::U16(block + 61)))), "");
  } else {
    page.AddLine(settings, WordText(301), text::Format("%02d:%02d", block[54], block[55]), "");
    // Only the low 15 bits are shown, as an unsigned number, with no sign handling.
    page.AddLine(settings, WordText(381), text::Format("%d", bytes::U16(block + 59) & 0x7FFF), "");
    const ui::TreeItem production = page.AddSection(0, WordText(448), "", "");
    // Letter 'A' selects "VEK" and any other letter "TOV". With bytes 22-24 of 0x01, 0x05, 0x02
    // the line reads "VEK105L/2".
    const char* prefix = block[block224::kVariantLetter] == 'A' ? "VEK" : "TOV";
    page.AddLine(production, WordText(304),
                 prefix + text::Format("%x%02xL/%x", block[22], block[23], block[24]), "");
    page.AddLine(production, WordText(305), text::Format("%02x%02x%02x", block[25], block[26], block[27]), "");
    // Day, month and year whatever the settings' date order.
    page.AddLine(production, WordText(306), text::Format("%02d/%02d/%02d", block[28], block[29], block[30]), "");
  }

  const ui::TreeItem counters = page.AddSection(2, WordText(179), "", "");
  AddCounterLines(page, counters, u16(64), u16(66), u16(68), block[block224::kCounterA]);

  // Only type 53 gets this last section, built from the words at 31 and 33.
  if (type53) {
    const ui::TreeItem last = page.AddSection(4, WordText(449), "", "");
    page.AddLine(last, WordText(328), text::Format("%lu", u16(31)), "");
    page.AddLine(last, WordText(329), text::Format("%lu", u16(33)), "");
  }
  page.EndTree();
}

template <Status224 variant>
void CBlock224StatusPage<variant>::FillStatus() {
  const CSystemSettings* settings = GetSystemSettings();
  // Without system settings the date order falls back to 0.
  FillBlock224Status(*this, view_->Block(), GetTypeCode(), variant,
                     settings ? settings->Bytes()[settings_pos::kDateOrder] : 0);
}

// FillStatus is defined only in this file, so both variants are compiled here for the extern
// template declarations.
template class CBlock224StatusPage<Status224::Type49>;
template class CBlock224StatusPage<Status224::Type53>;

}  // namespace sheets
