/*
 * Builds two shared pieces of the 74-byte sheets' pages: the fixed sample-rate combo list and the
 * status tree. FillBlock74Status reads the raw block, opens the tree, adds three sections, then
 * fills them through TenthsText and either AddCounterLines or numbered lines by variant, closing
 * the tree on each path.
 */
#include "sheets/block74_pages.h"

#include <span>
#include <string>

#include "common/logger_type_table.h"
#include "common/word_text.h"
#include "platform/bytes.h"
#include "platform/text.h"
#include "platform/ui/controls.h"
#include "store/channel_series_writer.h"

namespace sheets {

namespace {

// One combo entry: the number shown, the word-text id of its unit, and the interval in seconds
// kept as the item data.
struct FixedRate {
  int number;
  int unitText;
  int seconds;
};
constexpr FixedRate kFixedRates[] = {
    {1, 193, 1},    {5, 193, 5},     {10, 193, 10},   {15, 193, 15},   {30, 193, 30},    {1, 194, 60},
    {5, 194, 300},  {10, 194, 600},  {15, 194, 900},  {30, 194, 1800}, {60, 194, 3600},
};
// The index of the 15-second entry, where the list starts unless channel 0 is a non-pulse channel.
constexpr int kFirstPulseRate = 3;

std::string NumberedLabel(int text, int n) {
  return text::Format("%s %d", WordText(text).c_str(), n);
}

}  // namespace

void FillFixedRateList(ui::ComboBox* combo, int nonPulse, int interval) {
  if (!combo) return;
  combo->ResetContent();
  // Cleared first so an interval matching no entry leaves nothing selected; an interval of 300
  // selects the entry whose data is 300.
  combo->SetCurSel(-1);
  for (std::size_t i = nonPulse == 1 ? 0 : kFirstPulseRate; i < std::size(kFixedRates); ++i) {
    const FixedRate& rate = kFixedRates[i];
    const int at = combo->AddString(text::Format("%d %s", rate.number, WordText(rate.unitText).c_str()));
    combo->SetItemData(at, rate.seconds);
    if (rate.seconds == interval) combo->SetCurSel(at);
  }
}

std::string TenthsText(std::uint16_t word, bool capped) {
  // 0.1f is widened to double, so its float rounding shows: word 1000 gives 100.0000014...,
  // printed as 100.000001 uncapped and 100.000000 capped.
  double value = static_cast<double>(0.1f) * word;
  if (capped && value > 100.0) value = 100.0;
  return text::Format("%f", value);
}

void AddCounterLines(CLoggerParametersStatusDlg& page, ui::TreeItem section, unsigned long first,
                     unsigned long second, unsigned long third, std::uint8_t flags) {
  page.AddLine(section, WordText(180), text::Format("%lu", first), "");
  page.AddLine(section, WordText(181), text::Format("%lu", second), "");
  page.AddLine(section, WordText(182), text::Format("%lu", third), "");
  // Bit 7 picks one of two texts and the low seven bits are the count, so 0x85 shows the bit-7
  // text and 5.
  page.AddLine(section, WordText(185), WordText((flags & 0x80) ? 183 : 184), "");
  page.AddLine(section, WordText(186), text::Format("%lu", static_cast<unsigned long>(flags & 0x7F)), "");
}

void FillBlock74Status(CLoggerParametersStatusDlg& page, const std::uint8_t* block, int typeCode,
                       Status74 variant) {
  const auto u16 = [block](int offset) { return static_cast<unsigned long>(bytes::U16(block + offset)); };
  const std::uint8_t firmware = block[block74::kFirmware];
  // The firmware byte prints as hex nibbles: 0x23 becomes " v2.3".
  page.BeginTree(WordText(FindLoggerType(typeCode).nameText) +
                 text::Format(" v%x.%x", firmware >> 4, firmware & 0x0F));
  const ui::TreeItem battery = page.AddSection(1, WordText(189), "", "");
  const ui::TreeItem logging = page.AddSection(6, WordText(353), "", "");
  const ui::TreeItem counters = page.AddSection(2, WordText(179), "", "");

  const std::uint8_t options = block[block74::kOptionByte];
  page.AddLine(battery, WordText(192), WordText((options & 0x08) ? 190 : 191), "");
  if (variant != Status74::Type1) {
    page.AddLine(battery, WordText(211), TenthsText(bytes::U16(block + 48), true), "");
    page.AddLine(battery, WordText(212), TenthsText(bytes::U16(block + 50), false), "");
  }

  const CChannelSeriesWriter writer;
  const int state = writer.GetLoggingState(std::span<const std::uint8_t>(block, block74::kSize),
                                           variant == Status74::Type48 ? 48 : 1, 0);
  // States 0 and 1 have their own texts; any other value falls to a third.
  page.AddLine(logging, WordText(188), WordText(state == 0 ? 322 : state == 1 ? 323 : 173), "");

  // Type1 shows all five counter lines, from the words at 64, 66 and 68 and the flag byte at 70,
  // and must end the tree itself because it returns early.
  if (variant == Status74::Type1) {
    AddCounterLines(page, counters, u16(64), u16(66), u16(68), block[70]);
    page.EndTree();
    return;
  }
  page.AddLine(counters, WordText(180), text::Format("%lu", u16(64)), "");
  // Type57 reads the numbered counters as words at 66 and 68, Type48 as single bytes at 32 and 33;
  // Type1 never gets here.
  switch (variant) {
    case Status74::Type1:
      break;
    case Status74::Type57:
      page.AddLine(counters, NumberedLabel(210, 1), text::Format("%lu", u16(66)), "");
      page.AddLine(counters, NumberedLabel(210, 2), text::Format("%lu", u16(68)), "");
      break;
    case Status74::Type48:
      page.AddLine(counters, NumberedLabel(210, 1), text::Format("%lu", static_cast<unsigned long>(block[32])), "");
      page.AddLine(counters, NumberedLabel(210, 2), text::Format("%lu", static_cast<unsigned long>(block[33])), "");
      break;
  }
  page.EndTree();
}

}  // namespace sheets
