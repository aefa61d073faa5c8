/*
 * Shows a logger's status as a read-only tree of text lines built from a raw parameter block. The
 * base page owns the tree and its image list and offers BeginTree, AddSection, AddLine and
 * EndTree. BeginTree must come first, because sections hang under the root item it creates. Two
 * derived pages read the block through a CParamBlockView. The older generation reads only the
 * primary layout; the newer one picks primary or secondary offsets by a secondary flag and has its
 * own layout for type codes 14 and 15. The free helpers format dates, stamps, alarm flags,
 * counters and channels from fixed offsets.
 */
#include "params/logger_parameters_status_dlg.h"

#include <algorithm>
#include <cstdint>

#include "common/date_utils.h"
#include "common/logger_type_table.h"
#include "common/system_settings.h"
#include "common/word_text.h"
#include "common/year_bytes.h"
#include "params/model/param_block_view.h"
#include "platform/bytes.h"
#include "platform/text.h"
#include "platform/ui/message_box.h"
#include "platform/ui/tree_view.h"
#include "resources/params_templates.h"
#include "resources/type_icons.h"
#include "store/channel_series_writer.h"

namespace {
constexpr unsigned kColourWithMask = 0x0008 | 0x0001;
constexpr int kStatusIcons[] = {238, 274, 145, 143, 287, 7034, 7035, 271};
// The date order FormatDateText takes for dd/mm/yyyy whatever the settings say.
constexpr int kFixedDateOrder = 20;
constexpr std::size_t kBlockSize = 426;
constexpr int kBlockChannels = 4;
// The record type whose logging state both generations report.
constexpr int kLoggingStateRecordType = 56;

// A null view gives a null block, which every section method checks before reading.
const std::uint8_t* BlockOf(const CParamBlockView* view) {
  return view ? view->Block() : nullptr;
}

// Copies count bytes as characters and does not stop at a zero byte.
std::string Chars(const std::uint8_t* b, int first, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += static_cast<char>(b[first + i]);
  return out;
}

std::string SerialNumber(const std::uint8_t* b) {
  return text::Format("%u", SplitSerialNumber(b, 290, 293));
}

// Falls back to 1900 plus the byte when YearFromByte returns a negative year; for example, byte 99
// then gives 1999.
int FullYear(int yearByte) {
  const int year = common::YearFromByte(yearByte);
  return year >= 0 ? year : 1900 + yearByte;
}

std::string DateText(int yearByte, int month, int day) {
  const CSystemSettings* settings = GetSystemSettings();
  std::string out;
  // Without system settings, the date order passed is 0.
  FormatDate(FullYear(yearByte), month, day, out, settings ? settings->Bytes()[settings_pos::kDateOrder] : 0);
  return out;
}

std::string AlarmFlags(std::uint8_t b) {
  // Only the low five bits count, so 0x20 alone gives text 191. Bits 0 to 3 append their numbers
  // after text 380, so 0x05 gives that text followed by "13" and three spaces. Bit 4 replaces the
  // whole value with text 326, so 0x15 shows only text 326.
  if ((b & 0x1F) == 0) return WordText(191);
  std::string value;
  if (b & 0x0F) {
    value = WordText(380);
    for (int bit = 0; bit < 4; ++bit)
      if (b & (1 << bit)) value += static_cast<char>('1' + bit);
    value += "   ";
  }
  if (b & 0x10) value = WordText(326);
  return value;
}

std::string StampText(const std::uint8_t* stamp) {
  // The time part uses stamp[2], stamp[1] and stamp[0], the day part bytes 5, 4 and 3 in that
  // order. The text is that time as three two-digit fields followed by the date in the fixed
  // order.
  const std::int64_t seconds =
      DayStart(stamp[5], stamp[4], stamp[3]) + TimeToSeconds(stamp[2], stamp[1], stamp[0]);
  std::string date;
  FormatDateText(seconds, date, kFixedDateOrder);
  return text::Format("%02d:%02d:%02d", stamp[2], stamp[1], stamp[0]) + " " + date;
}

std::string Unsigned(std::uint32_t v) {
  return text::Format("%lu", static_cast<unsigned long>(v));
}

// The logging-state head and its lines; the time bytes are {second, minute, hour}.
int AddLoggingState(CLoggerParametersStatusDlg& page, const std::uint8_t* b, ui::TreeItem parent,
                    int secondary, int timeAt, bool timeUnlessUnset) {
  const ui::TreeItem head =
      page.AddLine(parent, WordText(187), "", "", CLoggerParametersStatusDlg::kLoggingStateImage);
  // The state comes from the whole 426-byte block for the logging-state record type. State 0 shows
  // text 322, 1 shows text 323, and any other value shows text 173.
  const int state =
      CChannelSeriesWriter().GetLoggingState(BlockSpan(b, kBlockSize), kLoggingStateRecordType, secondary);
  const int text = state == 0 ? 322 : state == 1 ? 323 : 173;
  page.AddLine(head, WordText(188), WordText(text), "");
  // With timeUnlessUnset, a first time byte of 255 omits the time line; otherwise the line is
  // always added.
  if (!timeUnlessUnset || b[timeAt] != 255) {
    page.AddLine(head, WordText(324), text::Format("%02d:%02d:%02d", b[timeAt + 2], b[timeAt + 1], b[timeAt]),
                 "");
  }
  return state;
}

void AddCounters(CLoggerParametersStatusDlg& page, const std::uint8_t* b, ui::TreeItem parent,
                 bool secondary) {
  const ui::TreeItem head =
      page.AddLine(parent, WordText(179), "", "", CLoggerParametersStatusDlg::kCountersImage);
  std::uint32_t counters[3];
  // The secondary layout keeps three 16-bit counters at 160, 162 and 164; the primary layout keeps
  // three 32-bit counters at 136, 140 and 144.
  for (int i = 0; i < 3; ++i)
    counters[i] = secondary ? bytes::U16(b + 160 + 2 * i) : bytes::U32(b + 136 + 4 * i);
  const std::uint16_t word = bytes::U16(b + (secondary ? 204 : 202));
  page.AddLine(head, WordText(180), Unsigned(counters[0]), "");
  page.AddLine(head, WordText(181), Unsigned(counters[1]), "");
  page.AddLine(head, WordText(182), Unsigned(counters[2]), "");
  // The top bit of the word picks text 183 or 184, and the low 15 bits are shown as a number, so
  // 0x8005 gives text 183 and 5.
  page.AddLine(head, WordText(185), WordText((word & 0x8000) ? 183 : 184), "");
  page.AddLine(head, WordText(186), Unsigned(word & 0x7FFFu), "");
}

ui::TreeItem ChannelHead(CLoggerParametersStatusDlg& page, ui::TreeItem parent, int channel) {
  // Channel numbers start at 1 with two digits, so channel 0 shows as 01.
  return page.AddLine(parent, text::Format("%s %02d", WordText(386).c_str(), channel + 1), "", "",
                      CLoggerParametersStatusDlg::kChannelImage);
}

void AddChannel(CLoggerParametersStatusDlg& page, const std::uint8_t* b, ui::TreeItem parent, int c,
                bool secondary, bool newer) {
  // The block has room for four channels' fields.
  if (c < 0 || c >= kBlockChannels) return;
  const ui::TreeItem head = ChannelHead(page, parent, c);
  // Each per-channel field sits at a layout base plus c times the field size. The two 16-bit words
  // at words show as "first/second".
  const int words = (secondary ? 88 : 72) + 4 * c;
  const std::uint32_t counter = secondary ? bytes::U16(b + 194 + 2 * c) : bytes::U32(b + 178 + 4 * c);
  const int stampAt = secondary ? 14 : 8;
  const std::int32_t plus = bytes::I32(b + (secondary ? 222 : 206) + 4 * c);
  const std::int32_t minus = bytes::I32(b + (secondary ? 254 : 238) + 4 * c);
  const double multiplier = bytes::U16(b + 104 + 2 * c);
  page.AddLine(head, WordText(174),
               text::Format("%lu/%lu", static_cast<unsigned long>(bytes::U16(b + words)),
                            static_cast<unsigned long>(bytes::U16(b + words + 2))),
               "");
  page.AddLine(head, WordText(330), Unsigned(counter), "");
  page.AddLine(head, WordText(331), StampText(b + stampAt), "");
  // The signed totals are scaled by the channel's 16-bit multiplier and by 0.1, so a total of 250
  // with multiplier 2 shows as 50.0.
  page.AddLine(head, WordText(332) + " +ve ", text::Format("%.1f", plus * multiplier * 0.1), "");
  page.AddLine(head, WordText(332) + " -ve ", text::Format("%.1f", minus * multiplier * 0.1), "");
  // Only the newer generation adds the signed 16-bit line, read from 166 or 148 plus twice the
  // channel.
  if (newer) {
    page.AddLine(head, WordText(446), text::Format("%d", bytes::I16(b + (secondary ? 166 : 148) + 2 * c)),
                 "");
  }
}

std::string BaudText(std::uint8_t index) {
  static const char* const kRates[] = {"300", "1200", "2400", "4800", "9600", "19200", "38400", "76800"};
  // Indexes 8 and above show "0".
  return index < 8 ? kRates[index] : "0";
}

}  // namespace

CLoggerParametersStatusDlg::CLoggerParametersStatusDlg(int typeCode, ui::Window* parent)
    : CLoggerParametersPage((resources::RegisterParamsTemplates(), resources::kStatusPageTemplate), parent),
      typeCode_(typeCode) {}

ui::TreeView* CLoggerParametersStatusDlg::GetTree() const {
  return Item<ui::TreeView>(7029);
}

bool CLoggerParametersStatusDlg::OnInitDialog() {
  CLoggerParametersPage::OnInitDialog();
  SetDlgItemText(7028, WordText(303));
  images_ = std::make_unique<ui::ImageList>();
  // Room for nine icons: the type icon at index 0, then the eight kStatusIcons in order.
  images_->Create(16, 16, kColourWithMask, 9, 0);
  images_->Add(TypeIconResourceId(LoggerTypeImageIndex(typeCode_)));
  for (int icon : kStatusIcons) images_->Add(icon);
  if (ui::TreeView* tree = GetTree()) tree->SetImageList(images_.get(), ui::TVSIL_NORMAL);
  FillStatus();
  return true;
}

std::string CLoggerParametersStatusDlg::LineText(std::string_view label, std::string_view value,
                                                 std::string_view unit) {
  std::string out(label);
  // Empty parts are left out with their separators: ("A", "5", "V") gives "A  -  5  V", while
  // ("A", "", "") gives "A".
  if (!value.empty()) out.append("  -  ").append(value);
  if (!unit.empty()) out.append("  ").append(unit);
  return out;
}

void CLoggerParametersStatusDlg::BeginTree(std::string_view text) {
  ui::TreeView* tree = GetTree();
  if (!tree) return;
  // Clears any earlier tree, so each fill starts from a single root.
  tree->DeleteAllItems();
  root_ = tree->InsertItem(text, kTypeImage, kTypeImage, ui::TVI_ROOT, ui::TVI_LAST);
  tree->Expand(root_, ui::TVE_EXPAND);
}

ui::TreeItem CLoggerParametersStatusDlg::AddSection(int image, std::string_view label, std::string_view value,
                                                    std::string_view unit) {
  ui::TreeView* tree = GetTree();
  if (!tree) return 0;
  // Sections always go under root_, so BeginTree must run first.
  return tree->InsertItem(LineText(label, value, unit), image, image, root_, ui::TVI_LAST);
}

ui::TreeItem CLoggerParametersStatusDlg::AddLine(ui::TreeItem parent, std::string_view label,
                                                 std::string_view value, std::string_view unit, int image) {
  ui::TreeView* tree = GetTree();
  if (!tree) return 0;
  // -1 picks the default line image.
  if (image == -1) image = kLineImage;
  return tree->InsertItem(LineText(label, value, unit), image, image, parent, ui::TVI_LAST);
}

void CLoggerParametersStatusDlg::EndTree() {
  // Expands the root again once its children exist.
  if (ui::TreeView* tree = GetTree()) tree->Expand(root_, ui::TVE_EXPAND);
}

void CLoggerParametersStatusDlg::ShowLoggingStateWarning() {
  ui::MessageBox(this, WordText(1493) + "\n\n" + WordText(1491), WordText(1492),
                 ui::MB_OK | ui::MB_ICONWARNING);
}

// --- older generation ---------------------------------------------------------

CLoggerParametersStatusType11Dlg::CLoggerParametersStatusType11Dlg(CParamBlockView* view, int typeCode)
    : CLoggerParametersStatusDlg(typeCode, nullptr), view_(view) {}

void CLoggerParametersStatusType11Dlg::AddIdentitySection(ui::TreeItem parent) {
  const std::uint8_t* b = BlockOf(view_);
  if (!b) return;
  // Type code 73 shows two 16-bit numbers in the FW form; other types join three and then five raw
  // characters after "VEK5".
  const std::string model = GetTypeCode() == 73
                                ? text::Format("FW-%03d-%03d", bytes::U16(b + 274), bytes::U16(b + 276))
                                : "VEK5" + Chars(b, 274, 3) + "/" + Chars(b, 277, 5);
  AddLine(parent, WordText(304), model, "");
  AddLine(parent, WordText(305), SerialNumber(b), "");
  // The date line appears only when the year byte is below 200.
  if (b[294] < 200) AddLine(parent, WordText(306), DateText(b[294], b[293] & 0x0F, b[292]), "");
  AddLine(parent, WordText(325), AlarmFlags(b[271]), "");
}

void CLoggerParametersStatusType11Dlg::AddLoggingStateSection(ui::TreeItem parent, int secondary) {
  const std::uint8_t* b = BlockOf(view_);
  if (!b) return;
  // The time at 156 is skipped when unset, and a state of 0 also raises the warning box.
  if (AddLoggingState(*this, b, parent, secondary, 156, true) == 0) ShowLoggingStateWarning();
}

// Counters are always read from the primary layout, whatever the caller passes.
void CLoggerParametersStatusType11Dlg::AddCountersSection(ui::TreeItem parent, int /*unused*/) {
  if (const std::uint8_t* b = BlockOf(view_)) AddCounters(*this, b, parent, false);
}

void CLoggerParametersStatusType11Dlg::AddChannelSection(ui::TreeItem parent, int channel, int /*unused*/) {
  if (const std::uint8_t* b = BlockOf(view_)) AddChannel(*this, b, parent, channel, false, false);
}

// --- newer generation -----------------------------------------------------------

CLoggerParametersStatusType12Dlg::CLoggerParametersStatusType12Dlg(CParamBlockView* view, int typeCode)
    : CLoggerParametersStatusDlg(typeCode, nullptr), view_(view) {}

void CLoggerParametersStatusType12Dlg::AddIdentitySection(ui::TreeItem parent, int percentage) {
  // Type codes 14 and 15 use their own identity layout; all other types use the block layout.
  if (GetTypeCode() == 14 || GetTypeCode() == 15) {
    AddType14Identity(parent);
  } else {
    AddBlockIdentity(parent, percentage);
  }
}

void CLoggerParametersStatusType12Dlg::AddBlockIdentity(ui::TreeItem parent, int percentage) {
  const std::uint8_t* b = BlockOf(view_);
  if (!b) return;
  AddLine(parent, WordText(304), "VEK6" + Chars(b, 274, 3) + "/" + Chars(b, 277, 5), "");
  AddLine(parent, WordText(305), SerialNumber(b), "");
  AddLine(parent, WordText(306), DateText(b[294], b[293] & 0x0F, b[292]), "");
  AddLine(parent, WordText(307), DateText(b[297], b[296], b[295]), "");
  if (percentage) {
    // The 16-bit value times 0.025, capped at 100, so 2000 gives 50.0% and 5000 gives 100.0%.
    const double percent = std::min(bytes::U16(b + 272) * 0.025, 100.0);
    AddLine(parent, WordText(379), text::Format("%.1f%%", percent), "");
  }
  AddLine(parent, WordText(325), AlarmFlags(b[271]), "");
  AddLine(parent, WordText(375), BaudText(b[52]), "");
}

void CLoggerParametersStatusType12Dlg::AddType14Identity(ui::TreeItem parent) {
  const std::uint8_t* image = BlockOf(view_);
  if (!image) return;
  AddLine(parent, WordText(304),
          text::Format("FW-%03d-%03d V%d.%d", image[536], image[537], image[538], image[539]), "");
  const std::uint16_t high = bytes::U16(image + 2220);
  // A high half of 0xFFFF counts as 0, so high 0xFFFF with low 1234 shows as 0001234.
  const std::uint32_t serial =
      (static_cast<std::uint32_t>(high == 0xFFFF ? 0 : high) << 16) | bytes::U16(image + 2204);
  AddLine(parent, WordText(305), text::Format("%07u", serial), "");
}

void CLoggerParametersStatusType12Dlg::AddLoggingStateSection(ui::TreeItem parent, int secondary) {
  // The time sits at 174 for secondary 1 and at 156 otherwise. It is always shown, and no warning
  // is raised here.
  if (const std::uint8_t* b = BlockOf(view_))
    AddLoggingState(*this, b, parent, secondary, secondary == 1 ? 174 : 156, false);
}

void CLoggerParametersStatusType12Dlg::AddCountersSection(ui::TreeItem parent, int secondary) {
  // Only a secondary value of exactly 1 selects the secondary offsets; 2, for example, reads the
  // primary layout.
  if (const std::uint8_t* b = BlockOf(view_)) AddCounters(*this, b, parent, secondary == 1);
}

void CLoggerParametersStatusType12Dlg::AddChannelSection(ui::TreeItem parent, int channel, int secondary) {
  if (GetTypeCode() == 14 || GetTypeCode() == 15) {
    AddType14Channel(parent, channel);
  } else {
    AddBlockChannel(parent, channel, secondary);
  }
}

void CLoggerParametersStatusType12Dlg::AddBlockChannel(ui::TreeItem parent, int channel, int secondary) {
  if (const std::uint8_t* b = BlockOf(view_)) AddChannel(*this, b, parent, channel, secondary == 1, true);
}

void CLoggerParametersStatusType12Dlg::AddType14Channel(ui::TreeItem parent, int channel) {
  const std::uint8_t* b = BlockOf(view_);
  // Channels outside 0..3 add nothing.
  if (!b || channel < 0 || channel >= kBlockChannels) return;
  const ui::TreeItem head = ChannelHead(*this, parent, channel);
  // For these types, only the signed 16-bit value at 148 plus twice the channel is shown.
  AddLine(head, WordText(446), text::Format("%d", bytes::I16(b + 148 + 2 * channel)), "");
}

namespace status_text {
// Code outside the anonymous namespace reaches its helpers through these wrappers.
std::string Date(int yearByte, int month, int day) {
  return DateText(yearByte, month, day);
}
std::string Stamp(const std::uint8_t* stamp) {
  return StampText(stamp);
}
std::string AlarmFlags(std::uint8_t flags) {
  // Qualified with :: because inside status_text the bare name would refer to this wrapper itself.
  return ::AlarmFlags(flags);
}
std::string BaudRate(std::uint8_t index) {
  return BaudText(index);
}
}  // namespace status_text
