/*
 * Implements the flow-control page methods that need more than a forward to the view, and the
 * status tree of the 512-byte-block loggers. The calibration pages map the dialog's factor, offset
 * and meter count onto the view's per-channel factor and offset. The production page reads and
 * writes model-code bytes at offsets from its field table. FillFlowControlStatus builds the tree
 * from raw bytes. It picks an identity layout for the variant and writes the identity section. It
 * then adds either record and flow sections with per-channel lines, or a flow section with a
 * single channel.
 */
#include "sheets/type75_pages.h"

#include <cstdint>
#include <span>

#include "common/logger_type_table.h"
#include "common/word_text.h"
#include "platform/bytes.h"
#include "platform/text.h"
#include "sheets/block426_ext_pages.h"
#include "sheets/type_sheet.h"
#include "store/channel_series_writer.h"

namespace sheets {

void CType75FlowCalibrationDlg::GetFlowCalibration(int channel, float& unitsPerPulse, float& offset,
                                                   int& meterCount) {
  // The view's factor is narrowed to float, the offset is always zero, and the view's channel
  // offset is shown as the meter count.
  unitsPerPulse = static_cast<float>(view_->GetChannelFactor(channel));
  offset = 0.0f;
  meterCount = view_->GetChannelOffset(channel);
}

void CType75FlowCalibrationDlg::SetFlowCalibration(int channel, float unitsPerPulse, float /*offset*/,
                                                   int meterCount) {
  // The dialog's offset is dropped; meterCount goes into the view's channel offset, the same field
  // GetFlowCalibration reads back.
  view_->SetChannelOffset(channel, meterCount);
  view_->SetChannelFactor(channel, unitsPerPulse);
}

void CType79FlowCalibrationDlg::GetFlowCalibration(int channel, float& unitsPerPulse, float& offset,
                                                   int& meterCount) {
  // Reads the remapped channel: with layout 9, channel 1 shows channel 0's factor. The meter count
  // is always zero.
  unitsPerPulse = static_cast<float>(view_->GetChannelFactor(FactorChannel(channel)));
  offset = 0.0f;
  meterCount = 0;
}

void CType79FlowCalibrationDlg::SetFlowCalibration(int channel, float unitsPerPulse, float /*offset*/,
                                                   int /*meterCount*/) {
  // Writes the given channel and then the remapped one. With layout 9 and channel 1, channels 1
  // and 0 both get the factor; otherwise both writes hit the same channel.
  view_->SetChannelFactor(channel, unitsPerPulse);
  view_->SetChannelFactor(FactorChannel(channel), unitsPerPulse);
}

TimeStamp DayMonthStamp(std::uint8_t day, std::uint8_t month) {
  TimeStamp stamp;
  stamp.day = day;
  stamp.month = month;
  return stamp;
}

void CType75TimeControlListDlg::GetSummerTimeDate(TimeStamp& stamp) {
  std::uint8_t day = 0;
  std::uint8_t month = 0;
  view_->GetSummerDate(&day, &month);
  stamp = DayMonthStamp(day, month);
}

void CType75TimeControlListDlg::GetWinterTimeDate(TimeStamp& stamp) {
  std::uint8_t day = 0;
  std::uint8_t month = 0;
  view_->GetWinterDate(&day, &month);
  stamp = DayMonthStamp(day, month);
}

char CModelCodeProductionDlg::GetModelLetter() {
  // The write goes through the virtual Put, so a subclass overriding Put also sees it, and merely
  // reading the letter changes the block.
  Put(2, 'L');
  return 'L';
}

std::string CModelCodeProductionDlg::GetSerialNumber() {
  // Shown as the decimal value of the 16-bit word at the serial offset.
  return text::Format("%u", static_cast<unsigned>(bytes::U16(block_ + fields_.serialNumber)));
}

void CModelCodeProductionDlg::SetSerialAndDate(std::string_view serial, const std::uint8_t* date) {
  // Only the low 16 bits are kept: a leading number of 70000 is stored as 4464.
  bytes::PutU16(block_ + fields_.serialNumber, static_cast<std::uint16_t>(LeadingDecimal(serial) & 0xFFFF));
  // Without a date only the serial changes; with one, exactly three bytes are copied to the
  // manufacture date.
  if (!date) return;
  for (int i = 0; i < 3; ++i) block_[fields_.manufactureDate + i] = date[i];
}

namespace {

constexpr int kSecondBlock = block512::kSecondBlock;

// Where the identity lines of a variant read.
struct IdentityFields {
  int model;
  int version;
  int serial;
  int firstDate;
  int secondDate;
  int battery;
};
// These offsets lie past 512, inside the second block of the area. The block-alone layout reuses
// the production-page offsets and reads its battery word at 74.
constexpr IdentityFields kTwoBlocksIdentity{616, 624, 628, 630, 633, 614};
constexpr IdentityFields kBlockIdentity{flow512::kCommsType, flow512::kFirmwareDigits, flow512::kSerialNumber,
                                        flow512::kManufactureDate, flow512::kSecondDate, 74};

std::string Text(int number) {
  return WordText(number);
}

std::string Unsigned(std::uint32_t value) {
  return text::Format("%lu", static_cast<unsigned long>(value));
}

// The channel number is zero-padded to two digits, so 1 prints as 01.
ui::TreeItem ChannelHead(CLoggerParametersStatusDlg& page, ui::TreeItem parent, int number) {
  return page.AddLine(parent, text::Format("%s %02d", Text(386).c_str(), number), "", "",
                      CLoggerParametersStatusDlg::kChannelImage);
}

void AddIdentity(CLoggerParametersStatusDlg& page, const std::uint8_t* a, const IdentityFields& f) {
  const ui::TreeItem section =
      page.AddSection(CLoggerParametersStatusDlg::kIdentitySectionImage, Text(355), "", "");
  // c(i) is byte i of the model code as a character. Bytes 0 to 7 fill the model line after a
  // fixed prefix, with a slash after the third byte.
  const auto c = [a, &f](int i) { return static_cast<char>(a[f.model + i]); };
  page.AddLine(section, Text(304),
               text::Format("VEK6%c%c%c/%c%c%c%c%c", c(0), c(1), c(2), c(3), c(4), c(5), c(6), c(7)), "");
  page.AddLine(section, Text(305), text::Format("%u", static_cast<unsigned>(bytes::U16(a + f.serial))), "");
  // Dates are stored day, month, year and passed to Date in reverse order, year byte first.
  page.AddLine(section, Text(306), status_text::Date(a[f.firstDate + 2], a[f.firstDate + 1], a[f.firstDate]), "");
  page.AddLine(section, Text(307), status_text::Date(a[f.secondDate + 2], a[f.secondDate + 1], a[f.secondDate]),
               "");
  // The raw word times 0.025, capped at 100: 3000 shows 75.0%, and 4400 would give 110 but shows
  // 100.0%.
  double battery = bytes::U16(a + f.battery) * 0.025;
  if (battery > 100.0) battery = 100.0;
  page.AddLine(section, Text(379), text::Format("%.1f%%", battery), "");
}

// The flow-control state lines under the status heading; the counter lines
// only where the logger reports the counter.
void AddFlowState(CLoggerParametersStatusDlg& page, const std::uint8_t* a, ui::TreeItem section, bool counter) {
  const ui::TreeItem head =
      page.AddLine(section, Text(303), "", "", CLoggerParametersStatusDlg::kLoggingStateImage);
  const std::uint8_t flags = a[block512::kControlFlags];
  // A signed 32-bit count at 70, read even when the counter lines are not shown.
  const std::int32_t count = bytes::I32(a + 70);
  if (counter) page.AddLine(head, Text(334), text::Format("%ld", static_cast<long>(count)), "");
  // Bit 0x10 takes precedence over 0x20; with neither set, the third text is shown.
  page.AddLine(head, Text(335), Text((flags & 0x10) ? 288 : (flags & 0x20) ? 287 : 345), "");
  if (counter) {
    // Falls as the count rises. A count of 0 gives 100.00, and only a negative count can exceed
    // 100, which the cap catches.
    double percent = 100.0 - count * 0.002739726;
    if (percent > 100.0) percent = 100.0;
    page.AddLine(head, Text(337), text::Format("%.2f", percent), "");
  }
  page.AddLine(head, Text(336), Text((flags & 0x04) ? 338 : 339), "");
  page.AddLine(head, Text(340), Text((flags & 0x08) ? 341 : 342), "");
  page.AddLine(head, Text(286), Text((flags & 0x80) ? 343 : 344), "");
}

void AddRecordSection(CLoggerParametersStatusDlg& page, const std::uint8_t* a, ui::TreeItem section, int typeCode) {
  const ui::TreeItem logging =
      page.AddLine(section, Text(187), "", "", CLoggerParametersStatusDlg::kLoggingStateImage);
  // The logging state is taken from the second block alone, passed as a span of kSecondSize bytes
  // starting at kSecondBlock. States 0 and 1 have their own texts; any other value gets a third.
  const int state = CChannelSeriesWriter().GetLoggingState(
      std::span<const std::uint8_t>(a + kSecondBlock, block512::kSecondSize), typeCode, 0);
  page.AddLine(logging, Text(188), Text(state == 0 ? 322 : state == 1 ? 323 : 173), "");
  // Bytes 592, 591 and 590 are printed as two-digit fields, highest offset first.
  page.AddLine(logging, Text(324), text::Format("%02d:%02d:%02d", a[592], a[591], a[590]), "");
  page.AddLine(logging, Text(325), Text((a[613] & 0x10) ? 326 : 191), "");

  const ui::TreeItem counters =
      page.AddLine(section, Text(179), "", "", CLoggerParametersStatusDlg::kCountersImage);
  // The top bit is shown as a flag text and the low 15 bits as a number: 0x8005 selects text 183
  // and shows 5.
  const std::uint16_t word = bytes::U16(a + 602);
  page.AddLine(counters, Text(180), Unsigned(bytes::U32(a + 574)), "");
  page.AddLine(counters, Text(181), Unsigned(bytes::U32(a + 578)), "");
  page.AddLine(counters, Text(182), Unsigned(bytes::U32(a + 582)), "");
  page.AddLine(counters, Text(185), Text((word & 0x8000) ? 183 : 184), "");
  page.AddLine(counters, Text(186), Unsigned(word & 0x7FFFu), "");

  // For channel i, 32-bit fields step by 4 bytes and 16-bit fields by 2. Every channel shows the
  // same stamp at 538.
  for (int i = 0; i < block512::kChannels; ++i) {
    const ui::TreeItem head = ChannelHead(page, section, i + 1);
    page.AddLine(head, Text(174),
                 text::Format("%lu/%lu", static_cast<unsigned long>(bytes::U16(a + 562 + 4 * i)),
                              static_cast<unsigned long>(bytes::U16(a + 564 + 4 * i))),
                 "");
    page.AddLine(head, Text(330), Unsigned(bytes::U32(a + 594 + 4 * i)), "");
    page.AddLine(head, Text(331), status_text::Stamp(a + 538), "");
    // The signed count times the channel's 16-bit factor at 570 + 2i, times 0.1: a count of 50
    // with factor 3 shows 15.0.
    page.AddLine(head, Text(332),
                 text::Format("%.1f", bytes::I32(a + 604 + 4 * i) * static_cast<double>(bytes::U16(a + 570 + 2 * i)) * 0.1),
                 "");
    page.AddLine(head, Text(446), text::Format("%d", static_cast<int>(bytes::I16(a + 586 + 2 * i))), "");
  }
}

void AddFlowChannels(CLoggerParametersStatusDlg& page, const std::uint8_t* a, ui::TreeItem section) {
  for (int i = 0; i < block512::kChannels; ++i) {
    const ui::TreeItem head = ChannelHead(page, section, i + 1);
    // Uses the same factor words at 570 as the record section, here applied to unsigned counts at
    // 32 + 4i.
    page.AddLine(head, Text(331), status_text::Stamp(a + 354), "");
    page.AddLine(head, Text(332),
                 text::Format("%.1f", bytes::U32(a + 32 + 4 * i) * static_cast<double>(bytes::U16(a + 570 + 2 * i)) * 0.1),
                 "");
    // A signed 16-bit value in hundredths: -150 shows -1.50.
    page.AddLine(head, Text(446), text::Format("%.2f", bytes::I16(a + 48 + 2 * i) * 0.01), "");
  }
}

}  // namespace

void FillFlowControlStatus(CLoggerParametersStatusDlg& page, const std::uint8_t* area, int typeCode,
                           Status512 variant, std::uint8_t layout) {
  const bool twoBlocks = variant == Status512::TwoBlocks;
  const IdentityFields& identity = twoBlocks ? kTwoBlocksIdentity : kBlockIdentity;
  // The tree title is the type's name text followed by the version digits at the variant's version
  // offset.
  page.BeginTree(WordText(FindLoggerType(typeCode).nameText) + VersionDigitsText(area + identity.version));
  AddIdentity(page, area, identity);
  if (twoBlocks) {
    const ui::TreeItem record = page.AddSection(CLoggerParametersStatusDlg::kSectionImage, Text(353), "", "");
    const ui::TreeItem flow = page.AddSection(CLoggerParametersStatusDlg::kSectionImage, Text(216), "", "");
    AddRecordSection(page, area, record, typeCode);
    AddFlowState(page, area, flow, true);
    AddFlowChannels(page, area, flow);
  } else {
    const ui::TreeItem flow = page.AddSection(CLoggerParametersStatusDlg::kSectionImage, Text(216), "", "");
    AddFlowState(page, area, flow, false);
    // With layout 9 the single channel is labelled 2, matching the calibration page; any other
    // layout labels it 1. Its value is always read at 48, the slot AddFlowChannels uses for
    // channel 1.
    const ui::TreeItem head = ChannelHead(page, flow, layout == 9 ? 2 : 1);
    page.AddLine(head, Text(446), text::Format("%.2f", bytes::I16(area + 48) * 0.01), "");
  }
  // Both branches reach this call, which closes the tree opened by BeginTree.
  page.EndTree();
}

}  // namespace sheets
