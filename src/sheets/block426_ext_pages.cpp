/*
 * Holds the out-of-line members of the 426-byte block page bindings and the serial-number helpers.
 * The calibration getters turn the view's int and double out-pointers into the page's byte and
 * float references. When the column is MeterOnly, they defer to the base dialog's defaults. The
 * serial number is split between a word and the month byte. LeadingDecimal parses the typed text,
 * and the date is written before the serial so the two can share that byte. The status page adds
 * all its sections before filling any, so their order in the tree stays fixed.
 */
#include "sheets/block426_ext_pages.h"

#include <cctype>
#include <cstdint>
#include <limits>

#include "common/logger_type_table.h"
#include "common/word_text.h"
#include "params/model/param_block_view.h"
#include "platform/text.h"
#include "sheets/type_sheet.h"

namespace sheets {

namespace {
constexpr int kSerialWord = block426::kSerialNumber;
// The second of the three manufacture-date bytes. Its high nibble holds serial bits 16-19.
constexpr int kMonthByte = block426::kManufactureDate + 1;
constexpr int kCapabilityWithAverages = 2;
constexpr int kIdentityText = 355;
constexpr int kRecordSet0Text = 353;
constexpr int kRecordSet1Text = 354;
}  // namespace

// For example, "  -42abc" gives -42, "+7" gives 7, an empty text gives 0, "99999999999" gives
// 2147483647, and "-99999999999" gives -2147483648.
std::int32_t LeadingDecimal(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::int64_t value = 0;
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    value = value * 10 + (text[i] - '0');
    // Capping inside the loop keeps long digit runs from overflowing 64 bits. The cap is one above
    // the int32 maximum so that a negative value can still reach the int32 minimum.
    if (value > kLimit) value = kLimit;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<std::int32_t>::max()) value = std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(value);
}

void CBlock426ExtDataCalibrationPage::GetChannelCalibration(int ch, std::uint8_t& type, float& factor,
                                                            float& offset) {
  int kind = 0;
  double scale = 0.0;
  double shift = 0.0;
  view_->GetChannelCalibration(typeCode_, ch, &kind, &scale, &shift);
  type = static_cast<std::uint8_t>(kind);
  factor = static_cast<float>(scale);
  offset = static_cast<float>(shift);
}

void CBlock426ExtDataCalibrationPage::GetMeterReading(int ch, std::int32_t& reading, std::int32_t& multiplierFlag,
                                                      std::uint8_t& multiplier) {
  std::uint8_t flag = 0;
  view_->GetMeterReading(typeCode_, ch, &reading, &flag, &multiplier);
  multiplierFlag = flag;
}

int CBlock426ExtDataCalibrationPage::GetChannelTotal(int ch, std::uint8_t& format, float& value,
                                                     std::uint8_t& multiplier) {
  // MeterOnly sheets return the base dialog's answer without reading the block.
  if (!Full()) return CLoggerParametersDataCalibrationDlg::GetChannelTotal(ch, format, value, multiplier);
  double total = 0.0;
  int decimals = 0;
  const int present = view_->GetChannelTotal(typeCode_, ch, &format, &total, &decimals);
  value = static_cast<float>(total);
  // The view's decimal count becomes the page's multiplier, narrowed to a byte.
  multiplier = static_cast<std::uint8_t>(decimals);
  return present;
}

void CBlock426ExtDataCalibrationPage::GetChannelFloatCalibration(int ch, float& factor, float& offset) {
  if (Full()) {
    view_->GetChannelFloatCalibration(ch, &factor, &offset);
    return;
  }
  CLoggerParametersDataCalibrationDlg::GetChannelFloatCalibration(ch, factor, offset);
}

std::string Block426SerialText(const std::uint8_t* block) {
  return text::Format("%u", SplitSerialNumber(block, kSerialWord, kMonthByte));
}

void PutBlock426SerialAndDate(std::uint8_t* block, std::string_view serial, const std::uint8_t* date) {
  if (date) {
    block[block426::kManufactureDate] = date[0];
    // Only the low nibble of the month is stored. The serial write that follows fills the high
    // nibble, so reversing the two writes would erase serial bits 16-19.
    block[kMonthByte] = static_cast<std::uint8_t>(date[1] & 0x0F);
    block[block426::kManufactureDate + 2] = date[2];
  }
  PutSplitSerialNumber(block, kSerialWord, kMonthByte, LeadingDecimal(serial));
}

std::string CBlock426ExtProductionPage::GetSerialNumber() {
  return Block426SerialText(view_->Block());
}

void CBlock426ExtProductionPage::SetSerialAndDate(std::string_view serial, const std::uint8_t* date) {
  PutBlock426SerialAndDate(view_->Block(), serial, date);
}

int CBlock426ExtGprsPage::GetCallChannelCount() {
  // Counts channels enabled in record set 0, plus averaged channels only under FourWithAverages at
  // GPRS level 2. Example: 3 enabled and 2 averaged at level 2 give 5; at level 1 they give 3.
  const int channels = rule_ == CallChannelRule::TwoChannels ? 2 : block426ext::kChannels;
  const bool averages = rule_ == CallChannelRule::FourWithAverages && GetGprsLevel() == kCapabilityWithAverages;
  int count = 0;
  for (int ch = 0; ch < channels; ++ch) {
    count += view_->IsChannelEnabled(0, ch);
    if (averages) count += view_->IsChannelAveraged(ch);
  }
  return count;
}

void CBlock426ExtStatusPage::FillStatus() {
  const int type = GetTypeCode();
  const std::uint8_t* block = view_->Block();
  BeginTree(WordText(FindLoggerType(type).nameText) +
            FirmwareSuffix({TitleForm::DigitBytes, block426::kFirmwareDigits}, block));
  // The identity section and one or two record-set sections are created before any content, so the
  // tree shows them in this order while the filling steps below interleave.
  const ui::TreeItem identity = AddSection(kIdentitySectionImage, WordText(kIdentityText), "", "");
  const ui::TreeItem first = AddSection(kSectionImage, WordText(kRecordSet0Text), "", "");
  const bool four = arrangement_ == StatusArrangement::FourChannels;
  // Types 14 and 15, and TwoChannels sheets, get no second record set. The handle then stays 0 and
  // is never passed on.
  const bool secondShown = four && type != 14 && type != 15;
  const ui::TreeItem second = secondShown ? AddSection(kSectionImage, WordText(kRecordSet1Text), "", "") : 0;
  AddIdentitySection(identity, 0);
  AddLoggingStateSection(first, 0);
  if (secondShown) AddLoggingStateSection(second, 1);
  AddCountersSection(first, 0);
  if (secondShown) AddCountersSection(second, 1);
  const int channels = four ? block426ext::kChannels : 2;
  for (int ch = 0; ch < channels; ++ch) {
    // A channel without a sensor is left out of both record sets.
    if (!view_->HasChannelSensor(ch)) continue;
    AddChannelSection(first, ch, 0);
    if (secondShown) AddChannelSection(second, ch, 1);
  }
  EndTree();
}

}  // namespace sheets
