#include "sheets/block426_ext_pages.h"

#include <cctype>
#include <cstdint>
#include <limits>

#include "platform/bytes.h"
#include "platform/text.h"

namespace sheets {

namespace {
constexpr int kSerialWord = block426::kSerialNumber;
constexpr int kMonthByte = block426::kManufactureDate + 1;
constexpr int kCapabilityWithAverages = 2;
}  // namespace

std::int32_t LeadingDecimal(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::int64_t value = 0;
  constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    value = value * 10 + (text[i] - '0');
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
  if (!Full()) return CLoggerParametersDataCalibrationDlg::GetChannelTotal(ch, format, value, multiplier);
  double total = 0.0;
  int decimals = 0;
  const int present = view_->GetChannelTotal(typeCode_, ch, &format, &total, &decimals);
  value = static_cast<float>(total);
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

std::string CBlock426ExtProductionPage::GetSerialNumber() {
  const std::uint8_t* block = view_->Block();
  const std::uint32_t serial =
      (static_cast<std::uint32_t>(block[kMonthByte] & 0xF0) << 12) | bytes::U16(block + kSerialWord);
  return text::Format("%u", serial);
}

void CBlock426ExtProductionPage::SetSerialAndDate(std::string_view serial, const std::uint8_t* date) {
  std::uint8_t* block = view_->Block();
  if (date) {
    block[block426::kManufactureDate] = date[0];
    block[kMonthByte] = static_cast<std::uint8_t>(date[1] & 0x0F);
    block[block426::kManufactureDate + 2] = date[2];
  }
  const std::int32_t value = LeadingDecimal(serial);
  bytes::PutU16(block + kSerialWord, static_cast<std::uint16_t>(value));
  if (value > 0xFFFF) block[kMonthByte] |= static_cast<std::uint8_t>((value >> 12) & 0xF0);
}

int CBlock426ExtGprsPage::GetCallChannelCount() {
  const int channels = rule_ == CallChannelRule::TwoChannels ? 2 : block426ext::kChannels;
  const bool averages = rule_ == CallChannelRule::FourWithAverages && GetGprsLevel() == kCapabilityWithAverages;
  int count = 0;
  for (int ch = 0; ch < channels; ++ch) {
    count += view_->IsChannelEnabled(0, ch);
    if (averages) count += view_->IsChannelAveraged(ch);
  }
  return count;
}

}  // namespace sheets
