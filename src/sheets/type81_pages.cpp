/*
 * Backs the PRV controller pages of the type-81 sheet with reads and writes on the control block
 * view, and also on the logger block view where a page writes both. The modulation helpers keep
 * the flow-level table in one form. Expand turns implied levels into marked ones, Order moves the
 * marked levels to the front and sorts them, and Collapse leaves the end marker on the last marked
 * level alone. The flow-list page runs these three steps in that order after each change to which
 * levels are in use. The two status fillers build their trees section by section from fixed byte
 * offsets.
 */
#include "sheets/type81_pages.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "common/logger_type_table.h"
#include "common/word_text.h"
#include "platform/bytes.h"
#include "platform/text.h"
#include "platform/ui/list_view.h"
#include "sheets/type75_pages.h"
#include "sheets/type_sheet.h"

namespace sheets {

namespace modulation {

namespace {
constexpr int kLevelSize = 4;
constexpr int kPressure = 2;
constexpr std::uint16_t kMarker = prv_control::kEndMarker;

// Each level is four bytes: the flow word, then the pressure word, whose marker bit ends the
// table.
std::uint8_t* LevelAt(std::uint8_t* control, int i) {
  return control + prv_control::kFlowLevels + kLevelSize * i;
}
bool Marked(std::uint8_t* control, int i) {
  return (bytes::U16(LevelAt(control, i) + kPressure) & kMarker) != 0;
}
void Mark(std::uint8_t* control, int i, bool on) {
  std::uint8_t* p = LevelAt(control, i) + kPressure;
  const std::uint16_t word = bytes::U16(p);
  bytes::PutU16(p, static_cast<std::uint16_t>(on ? (word | kMarker) : (word & ~kMarker)));
}
}  // namespace

// Levels before the first marked one are marked in place; unmarked levels after it stay unmarked.
// Example: if only level 2 is marked, levels 0-2 end up marked and 2 is returned; with a second
// marker on level 5, levels 3 and 4 stay unmarked and 5 is returned. With no marker at all, every
// level is marked and -1 is returned.
int Expand(std::uint8_t* control) {
  int lastLevel = -1;
  bool fill = true;
  for (int j = 0; j < kLevels; ++j) {
    if (Marked(control, j)) {
      lastLevel = j;
      fill = false;
    } else {
      Mark(control, j, fill);
    }
  }
  return lastLevel;
}

// Exchanges a pair whenever level k belongs before level i, so the marked levels end up at the
// front, ordered by unsigned flow and, on equal flow, by pressure word. Both levels in such a
// comparison share a marking, so the marker bit never decides the pressure comparison. The
// returned index is one less than the number of marked levels.
int Order(std::uint8_t* control) {
  for (int i = 0; i < kLevels; ++i) {
    for (int k = i + 1; k < kLevels; ++k) {
      const bool mi = Marked(control, i);
      const bool mk = Marked(control, k);
      bool exchange = mk && !mi;
      if (mi == mk) {
        const std::uint16_t flowI = bytes::U16(LevelAt(control, i));
        const std::uint16_t flowK = bytes::U16(LevelAt(control, k));
        const std::uint16_t pressureI = bytes::U16(LevelAt(control, i) + kPressure);
        const std::uint16_t pressureK = bytes::U16(LevelAt(control, k) + kPressure);
        exchange = flowK < flowI || (flowK == flowI && pressureI > pressureK);
      }
      if (exchange) std::swap_ranges(LevelAt(control, i), LevelAt(control, i) + kLevelSize, LevelAt(control, k));
    }
  }
  int lastLevel = -1;
  for (int j = 0; j < kLevels; ++j)
    if (Marked(control, j)) lastLevel = j;
  return lastLevel;
}

void Collapse(std::uint8_t* control, int lastLevel, int fallback) {
  for (int j = 0; j < kLevels; ++j) Mark(control, j, j == lastLevel);
  if (lastLevel == -1) Mark(control, fallback, true);
}

// Works on a copy, so the page can learn the table's extent without touching the block. Collapse
// is skipped because it leaves the index unchanged. Example: one marker on level 2 gives 2; no
// marker at all makes Expand mark every level, so the result is kLevels - 1.
int LastLevelInUse(const std::uint8_t* control) {
  std::array<std::uint8_t, prv_control::kSize> copy{};
  std::memcpy(copy.data(), control, copy.size());
  Expand(copy.data());
  return Order(copy.data());
}

}  // namespace modulation

// The base takes the clock time from the control block. Names and site text are read from the
// control block but written to both blocks, with null stored as an empty string.
CType81GeneralDlg::CType81GeneralDlg(CPRVControlView* control, CBlock426ExtView* logger, std::uint8_t typeCode,
                                     const char* zoneId, const char* locationId, int clockErrorFlag,
                                     ui::ImageList* hostImages, const std::uint8_t* gsmClock)
    : CLoggerParametersGeneralDlg(typeCode, zoneId, locationId, control->GetClockTime(), clockErrorFlag, 16, 125,
                                  hostImages, gsmClock, nullptr),
      control_(control),
      logger_(logger),
      typeCode_(typeCode) {}

void CType81GeneralDlg::SetName(const char* name) {
  control_->SetName(name ? name : "");
  logger_->SetName(name ? name : "");
}

void CType81GeneralDlg::SetSiteInfo(const char* siteInfo) {
  control_->SetComment(siteInfo ? siteInfo : "");
  logger_->SetComment(typeCode_, siteInfo ? siteInfo : "");
}

void CType81GeneralDlg::SetIdentity(const char* zoneId, const char* locationId) {
  control_->SetLoggerId(zoneId, locationId);
  logger_->SetLoggerId(zoneId, locationId);
}

// A page that was never shown still answers for the table as it stands.
CType81FlowControlListDlg::CType81FlowControlListDlg(CPRVControlView* control)
    : CLoggerParametersFlowControlListTypeDlg(nullptr),
      control_(control),
      lastLevel_(modulation::LastLevelInUse(control->Block())) {}

std::uint8_t* CType81FlowControlListDlg::Level(int level) const {
  // Out-of-range indexes clamp to the first or last level, so level 40 reads and writes the last
  // one.
  return control_->Block() + prv_control::kFlowLevels + 4 * std::clamp(level, 0, modulation::kLevels - 1);
}

// Expand must run before Order, so that levels implied by a later marker sort as in use; Collapse
// then restores the single end marker.
void CType81FlowControlListDlg::Normalise() {
  std::uint8_t* block = control_->Block();
  modulation::Expand(block);
  lastLevel_ = modulation::Order(block);
  modulation::Collapse(block, lastLevel_, 0);
}

// The flow word is read as the table orders it, unsigned: the entry
// dialog takes flows up to 655.29.
float CType81FlowControlListDlg::GetLevelFlowRate(int level) {
  // Example: word 12345 gives 123.45.
  return static_cast<float>(bytes::U16(Level(level)) * 0.01);
}

float CType81FlowControlListDlg::GetLevelPressure(int level) {
  // The end marker is masked off before scaling, so word 0x80FA reads as 25.0.
  return static_cast<float>((bytes::U16(Level(level) + 2) & 0x7FFF) * 0.1);
}

void CType81FlowControlListDlg::SetLevelFlowRate(int level, float value) {
  // Rounded to the nearest hundredth, and only the low 16 bits are kept, so 700.00 (70000) is
  // stored as 4464.
  const long hundredths = std::lround(static_cast<double>(value) * 100.0);
  bytes::PutU16(Level(level), static_cast<std::uint16_t>(hundredths & 0xFFFF));
}

// Only the field's 15 bits take the value; the end marker stays.
void CType81FlowControlListDlg::SetLevelPressure(int level, float value) {
  const long tenths = std::lround(static_cast<double>(value) * 10.0);
  std::uint8_t* p = Level(level) + 2;
  bytes::PutU16(p, static_cast<std::uint16_t>((bytes::U16(p) & 0x8000) | (tenths & 0x7FFF)));
}

// Expanding first makes the implied levels explicit, so switching one level's marker changes the
// in-use set by exactly that level. Example: with levels 0-2 in use, enabling level 5 leaves four
// marked levels. Order moves them to the front by flow, so lastLevel_ becomes 3, and the edited
// entry can end up at another index.
void CType81FlowControlListDlg::SetLevelEnabled(int level, int on) {
  std::uint8_t* block = control_->Block();
  modulation::Expand(block);
  std::uint8_t* p = Level(level) + 2;
  const std::uint16_t word = bytes::U16(p);
  bytes::PutU16(p, static_cast<std::uint16_t>(on ? (word | 0x8000) : (word & 0x7FFF)));
  lastLevel_ = modulation::Order(block);
  modulation::Collapse(block, lastLevel_, 0);
}

void CType81FlowControlListDlg::FillModulationList() {
  // Normalising first makes lastLevel_ and the rows agree with the block; levels past lastLevel_
  // show dashes in place of a pressure.
  Normalise();
  UpdateData(true);
  ui::ListView* list = LevelList();
  // With no list control, nothing is filled, though the block has still been normalised.
  if (!list) return;
  list->DeleteAllItems();
  for (int i = 0; i < modulation::kLevels; ++i) {
    list->InsertItem(i, text::Format("%.2f", static_cast<double>(GetLevelFlowRate(i))));
    // The item data holds the level index the row was drawn from.
    list->SetItemData(i, i);
    list->SetItemText(i, 1,
                      i <= lastLevel_ ? text::Format("%.1f", static_cast<double>(GetLevelPressure(i))) : "---");
  }
}

void CType81TimePressureListDlg::GetSummerTimeDate(TimeStamp& stamp) {
  std::uint8_t day = 0;
  std::uint8_t month = 0;
  control_->GetSummerDate(&day, &month);
  stamp = DayMonthStamp(day, month);
}

void CType81TimePressureListDlg::GetWinterTimeDate(TimeStamp& stamp) {
  std::uint8_t day = 0;
  std::uint8_t month = 0;
  control_->GetWinterDate(&day, &month);
  stamp = DayMonthStamp(day, month);
}

void CType81SecondaryTimeControlDlg::GetTableRestart(std::uint8_t& minute, std::uint8_t& hour, std::uint8_t& days) {
  int m = 0;
  int h = 0;
  int d = 0;
  // Each value is narrowed to a byte, keeping only its low 8 bits.
  control_->GetRestartTime(&m, &h, &d);
  minute = static_cast<std::uint8_t>(m);
  hour = static_cast<std::uint8_t>(h);
  days = static_cast<std::uint8_t>(d);
}

void CType81ManualOverrideDlg::SetManualOverrideDuration(int seconds) {
  // A negative pick stores 0, and 70000 stores 65535.
  control_->SetOverrideDuration(static_cast<std::uint16_t>(std::clamp(seconds, 0, 0xFFFF)));
}

void CType81ControlStatusDlg::SetControlMode(std::uint8_t mode) {
  control_->SetControlMode(mode);
  // An empty callback is skipped, so the mode is still written when no other pages need updating.
  if (applyMode_) applyMode_();
}

int CType81ControlStatusDlg::GetTargetSelection(std::uint8_t& selection) {
  int choice = 0;
  const int offered = control_->GetTargetSelection(&choice);
  selection = static_cast<std::uint8_t>(choice);
  return offered;
}

std::uint16_t CType81ControlStatusDlg::TruncatedWord(float tenths) {
  // Infinity and NaN also give 0, because the finite check comes first; any other value truncates
  // toward zero, so 12.9 gives 12.
  if (!std::isfinite(tenths) || tenths <= 0.0f) return 0;
  if (tenths >= 65535.0f) return 0xFFFF;
  return static_cast<std::uint16_t>(static_cast<int>(tenths));
}

void CType81ProductionDlg::Copy(int controlOffset, int loggerOffset) {
  // Copies one byte from the logger block into the control block. Each setter lets the base write
  // the logger block first, so the copy picks up the new value.
  control_->Block()[controlOffset] = logger_->Block()[loggerOffset];
}

void CType81ProductionDlg::SetCommsType(char type) {
  CBlock426ExtProductionPage::SetCommsType(type);
  Copy(prv_control::kModelCode, kCommsType);
}

void CType81ProductionDlg::SetChannelCount(char count) {
  CBlock426ExtProductionPage::SetChannelCount(count);
  Copy(prv_control::kModelCode + 1, kChannelCount);
}

void CType81ProductionDlg::SetSensorType(int channel, char type) {
  CBlock426ExtProductionPage::SetSensorType(channel, type);
  // Only channels 0 to 3 have a slot in the control block's model code.
  if (channel >= 0 && channel < 4) Copy(prv_control::kModelCode + 3 + channel, kSensorTypes + channel);
}

void CType81ProductionDlg::SetModelSuffix(char suffix) {
  CBlock426ExtProductionPage::SetModelSuffix(suffix);
  Copy(prv_control::kModelCode + 7, kModelSuffix);
}

void CType81ProductionDlg::SetSerialAndDate(std::string_view serial, const std::uint8_t* date) {
  CBlock426ExtProductionPage::SetSerialAndDate(serial, date);
  Copy(prv_control::kSerialNumber, block426::kSerialNumber);
  Copy(prv_control::kSerialNumber + 1, block426::kSerialNumber + 1);
  // The two serial bytes and three date bytes are copied after the base has written them to the
  // logger block.
  for (int i = 0; i < 3; ++i) Copy(prv_control::kManufactureDate + i, block426::kManufactureDate + i);
}

void FillPRVControlStatus(CLoggerParametersStatusDlg& page, const std::uint8_t* c, int typeCode) {
  page.BeginTree(WordText(FindLoggerType(typeCode).nameText) + VersionDigitsText(c + prv_control::kFirmwareDigits));
  const ui::TreeItem identity =
      page.AddSection(CLoggerParametersStatusDlg::kIdentitySectionImage, WordText(355), "", "");
  const auto ch = [c](int i) { return static_cast<char>(c[prv_control::kModelCode + i]); };
  page.AddLine(identity, WordText(304),
               text::Format("VEK6%c%c%c/%c%c%c%c%c", ch(0), ch(1), ch(2), ch(3), ch(4), ch(5), ch(6), ch(7)), "");
  // The serial spans 20 bits: the high nibble of byte 563 sits above the word at 560, so 0x25 with
  // word 0x1234 gives 135732. The low nibble of the same byte goes into the first date.
  const std::uint32_t serial = (static_cast<std::uint32_t>(c[563] >> 4) << 16) | bytes::U16(c + 560);
  page.AddLine(identity, WordText(305), text::Format("%u", static_cast<unsigned>(serial)), "");
  page.AddLine(identity, WordText(306), status_text::Date(c[564], c[563] & 0x0F, c[562]), "");
  page.AddLine(identity, WordText(307), status_text::Date(c[567], c[566], c[565]), "");

  const ui::TreeItem control = page.AddSection(CLoggerParametersStatusDlg::kSectionImage, WordText(216), "", "");
  // Bits of bytes 59 and 52 each pick one of two texts.
  page.AddLine(control, WordText(926), WordText((c[59] & 0x80) ? 318 : 319), "");
  page.AddLine(control, WordText(336), WordText((c[59] & 0x04) ? 338 : 339), "");
  page.AddLine(control, WordText(336), WordText((c[52] & 0x01) ? 943 : 944), "");
  // Four 32-bit counters follow one another from byte 530, four bytes apart.
  const int counterTexts[] = {935, 936, 937, 938};
  for (int i = 0; i < 4; ++i) {
    page.AddLine(control, WordText(counterTexts[i]),
                 text::Format("%lu", static_cast<unsigned long>(bytes::U32(c + 530 + 4 * i))), "");
  }
  page.EndTree();
}

void CType81LoggerStatusDlg::FillStatus() {
  const std::uint8_t* b = logger_->Block();
  BeginTree(WordText(FindLoggerType(GetTypeCode()).nameText) + VersionDigitsText(b + 286));
  const ui::TreeItem identity = AddSection(kIdentitySectionImage, WordText(355), "", "");
  // All three sections are added before any is filled, so the tree shows identity, then the two
  // sets, whatever order the filling takes.
  const ui::TreeItem set0 = AddSection(kSectionImage, WordText(353), "", "");
  const ui::TreeItem set1 = AddSection(kSectionImage, WordText(354), "", "");
  AddIdentitySection(identity, 0);
  AddLoggingStateSection(set0, 0);
  AddLoggingStateSection(set1, 1);
  AddCountersSection(set0, 0);
  AddCountersSection(set1, 1);
  // Each channel with a sensor gets a section in both sets; a channel without one is skipped in
  // both.
  for (int i = 0; i < 4; ++i) {
    if (!logger_->HasChannelSensor(i)) continue;
    AddChannelSection(set0, i, 0);
    AddChannelSection(set1, i, 1);
  }
  EndTree();
}

}  // namespace sheets
