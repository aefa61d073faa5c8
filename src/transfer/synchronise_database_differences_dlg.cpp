/*
 * Shows a local location record and the service's version of it side by side in a grid, lets the
 * user pick a side for each differing row, and then carries the choices out. FillDifferences
 * compares the two byte records field by field and stores a row code in each label cell. A click
 * moves the chosen-side image between columns 1 and 2. After the dialog closes,
 * ApplyChosenServiceValues copies fields into the local record for rows whose service side is
 * chosen, and BuildServiceUpdateQuery turns rows whose local side is chosen into key=value text.
 * Both rely on the images and row codes set by FillDifferences.
 */
#include "transfer/synchronise_database_differences_dlg.h"

#include <cstring>

#include "common/logger_type_table.h"
#include "common/word_text.h"
#include "platform/bytes.h"
#include "platform/net.h"
#include "platform/text.h"
#include "resources/sync_templates.h"
#include "store/channel_record.h"
#include "store/location_record.h"

namespace {

namespace lr = location_record;

// The largest grid is one header row, four rows for name, mobile number, serial and type, and a
// sensor, factor and offset row for each of the four channels: 1 + 4 + 4 × 3 = 17. Rows that a
// shorter comparison leaves unused stay blank.
constexpr int kRows = 17;
constexpr int kColumns = 3;
constexpr int kChannelsCompared = 4;
constexpr int kGridId = 7359;
constexpr int kPlace = 7145;

constexpr int kNameLabel = 220;
constexpr int kMobileLabel = 1350;
constexpr int kSerialLabel = 305;
constexpr int kTypeLabel = 304;
constexpr int kSensorLabel = 1536;
constexpr int kFactorLabel = 1537;
constexpr int kOffsetLabel = 1538;
constexpr int kCancelText = 1;
constexpr int kOkText = 1539;

constexpr std::uint16_t kPressureKind = 1;
constexpr std::uint16_t kFlowKind = 2;

// Channel numbers in these helpers are 1-based: v = 1 gives the first channel-type entry at
// lr::kChannelTypes, and v = 2 gives the entry kChannelTypeEntrySize bytes further on.
std::size_t SensorOffset(int v) {
  return lr::kChannelTypes + kChannelTypeEntrySize * static_cast<std::size_t>(v - 1);
}
std::size_t ChannelOffset(int v) {
  return lr::kChannelRecords + kChannelRecordSize * static_cast<std::size_t>(v - 1);
}
// Factor and offset are 32-bit floats inside the channel record, read and copied as 4 bytes each.
std::size_t FactorOffset(int v) {
  return ChannelOffset(v) + channel_record::kScale;
}
std::size_t OffsetOffset(int v) {
  return ChannelOffset(v) + channel_record::kOffset;
}

std::string FieldText(const LocationRecord& r, std::size_t offset, std::size_t size) {
  return std::string(text::FieldText(r.bytes.data() + offset, size));
}
std::string SensorName(const LocationRecord& r, int v) {
  return FieldText(r, SensorOffset(v) + channel_type_entry::kName, channel_type_entry::kNameSize);
}
std::uint16_t SensorKind(const LocationRecord& r, int v) {
  return bytes::U16(r.bytes.data() + SensorOffset(v) + channel_type_entry::kUnitKind);
}
float FloatAt(const LocationRecord& r, std::size_t offset) {
  return bytes::F32(r.bytes.data() + offset);
}
// Values are compared as this three-decimal text, so 1.0001 and 1.0004 both become "1.000" and the
// row is not marked.
std::string Number(float f) {
  return text::Format("%0.3f", static_cast<double>(f));
}

// Copies the same byte range from one record into the other, so both records must hold the full
// layout at that offset.
void CopyField(LocationRecord& to, const LocationRecord& from, std::size_t offset, std::size_t size) {
  std::memcpy(to.bytes.data() + offset, from.bytes.data() + offset, size);
}

}  // namespace

// --- CSMSBasicGridCell ---------------------------------------------------------

void CSMSBasicGridCell::OnClick(ui::GridCtrl& grid, const ui::CellId&) {
  // Works on the grid's focus cell rather than the clicked-cell argument. It redraws the whole row
  // so both columns show the new images.
  const ui::CellId focus = grid.GetFocusCell();
  grid.OnCellChosen(focus);
  grid.RedrawRow(focus.row);
}

// --- CDifferencesGridCtrl ------------------------------------------------------

CDifferencesGridCtrl::CDifferencesGridCtrl(LocationRecord* local, LocationRecord* service,
                                           CSynchroniseDatabaseDifferencesDlg* dialog)
    : local_(local), service_(service), dialog_(dialog) {}

// Unmarked rows get no image at all, so the readers that look for kChosenImage never take them.
int CDifferencesGridCtrl::AddRow(int row, const std::string& label, const std::string& local,
                                 const std::string& service, int code, bool marked) {
  SetItemText(row, 0, label);
  SetItemText(row, 1, local);
  SetItemText(row, 2, service);
  SetItemData(row, 0, code);
  if (marked) {
    SetItemImage(row, 2, kChosenImage);
    SetItemImage(row, 1, kOtherImage);
    for (int col = 0; col < kColumns; ++col) SetItemFgColour(row, col, kDifferentColour);
  }
  return row + 1;
}

void CDifferencesGridCtrl::FillDifferences() {
  DeleteAllItems();
  SetDefaultCellType<CSMSBasicGridCell>();
  SetFixedColumnCount(1);
  SetFixedRowCount(1);
  SetRowCount(kRows);
  SetColumnCount(kColumns);
  // The client width is split 1:2:2; for example, 500 pixels gives 100 for the labels and 200 for
  // each side.
  const int w = GetClientRect().Width() / 5;
  SetColumnWidth(0, w);
  SetColumnWidth(1, 2 * w);
  SetColumnWidth(2, 2 * w);
  SetItemText(0, 0, "");
  SetItemText(0, 1, "Fennic");
  SetItemText(0, 2, "Harborix");

  const LocationRecord& a = *local_;
  const LocationRecord& b = *service_;
  // A text row is marked when the field texts of the two records differ.
  auto textRow = [&](int row, int label, std::size_t offset, std::size_t size, int code) {
    const std::string x = FieldText(a, offset, size);
    const std::string y = FieldText(b, offset, size);
    return AddRow(row, WordText(label), x, y, code, x != y);
  };
  int row = 1;
  row = textRow(row, kNameLabel, lr::kName, lr::kNameSize, sync_row::kName);
  row = textRow(row, kMobileLabel, lr::kMobileNumber, lr::kMobileNumberSize, sync_row::kMobileNumber);
  row = textRow(row, kSerialLabel, lr::kSerialNumber, lr::kSerialNumberSize, sync_row::kSerialNumber);
  // The type row differs only when the two type bytes lead to different table entries, so two
  // bytes that find the same entry count as equal.
  const LoggerTypeEntry& typeA = FindLoggerType(a.bytes[lr::kLoggerType]);
  const LoggerTypeEntry& typeB = FindLoggerType(b.bytes[lr::kLoggerType]);
  row = AddRow(row, WordText(kTypeLabel), WordText(typeA.nameText), WordText(typeB.nameText), sync_row::kLoggerType,
               &typeA != &typeB);
  // Sensor rows are marked by unit kind only; a sensor name that differs while the kind matches is
  // shown but not marked.
  for (int v = 1; v <= kChannelsCompared; ++v) {
    const std::uint16_t kindA = SensorKind(a, v);
    const std::uint16_t kindB = SensorKind(b, v);
    row = AddRow(row, text::FormatChecked(WordText(kSensorLabel), v), SensorName(a, v), SensorName(b, v),
                 sync_row::kSensor + v, kindA != kindB);
    // Factor and offset rows exist only when both channels have the same kind and it is pressure
    // or flow. Otherwise the grid gets no row for them and they can't be chosen.
    if (kindA == kindB && (kindA == kPressureKind || kindA == kFlowKind)) {
      const std::string fa = Number(FloatAt(a, FactorOffset(v)));
      const std::string fb = Number(FloatAt(b, FactorOffset(v)));
      row = AddRow(row, text::FormatChecked(WordText(kFactorLabel), v), fa, fb, sync_row::kFactor + v, fa != fb);
      const std::string oa = Number(FloatAt(a, OffsetOffset(v)));
      const std::string ob = Number(FloatAt(b, OffsetOffset(v)));
      row = AddRow(row, text::FormatChecked(WordText(kOffsetLabel), v), oa, ob, sync_row::kOffset + v, oa != ob);
    }
  }
}

void CDifferencesGridCtrl::OnCellChosen(const ui::CellId& cell) {
  // Header rows and cells outside the grid do nothing.
  if (cell.row < GetFixedRowCount() || !IsValid(cell)) return;
  // The label's text colour is the mark: only rows that AddRow painted as different can switch
  // sides.
  if (GetItemFgColour(cell.row, 0) != kDifferentColour) return;
  // Column 2 chooses the service side; a click in column 0 or 1 chooses the local side.
  const bool service = cell.col == 2;
  SetItemImage(cell.row, 2, service ? kChosenImage : kOtherImage);
  SetItemImage(cell.row, 1, service ? kOtherImage : kChosenImage);
}

// --- CSynchroniseDatabaseDifferencesDlg ----------------------------------------

CSynchroniseDatabaseDifferencesDlg::CSynchroniseDatabaseDifferencesDlg(LocationRecord* local,
                                                                       LocationRecord* service,
                                                                       ui::ImageList* images, ui::Window* parent)
    : ui::Dialog((resources::RegisterSyncTemplates(), resources::SynchroniseDifferencesTemplate()), parent),
      local_(local),
      service_(service),
      images_(images),
      grid_(local, service, this) {}

bool CSynchroniseDatabaseDifferencesDlg::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  // The caption is the local record's mobile number.
  SetWindowText(FieldText(*local_, lr::kMobileNumber, lr::kMobileNumberSize));
  SetDlgItemText(ui::IDCANCEL, WordText(kCancelText));
  SetDlgItemText(ui::IDOK, WordText(kOkText));
  // The grid takes the place and size of the placeholder control, converted to dialog coordinates,
  // and the placeholder is then hidden.
  if (ui::Window* place = GetDlgItem(kPlace)) {
    ui::Rect r = place->GetWindowRect();
    ScreenToClient(r);
    grid_.Create(r, this, kGridId, ui::style::kVisible | ui::style::kBorder | ui::style::kTabStop);
    // The image list is set before filling, since AddRow puts images on marked rows.
    grid_.SetImageList(images_);
    grid_.FillDifferences();
    place->ShowWindow(ui::SW_HIDE);
  }
  return true;
}

bool CSynchroniseDatabaseDifferencesDlg::ApplyChosenServiceValues() {
  bool taken = false;
  // Row 0 is the header.
  for (int row = 1; row < grid_.GetRowCount(); ++row) {
    // Only rows showing the chosen image in the service column are taken, that is, marked rows
    // left on the service side.
    if (grid_.GetItemImage(row, 2) != kChosenImage) continue;
    const auto code = static_cast<int>(grid_.GetItemData(row, 0));
    if (code == sync_row::kName) {
      CopyField(*local_, *service_, lr::kName, lr::kNameSize);
    } else if (code == sync_row::kMobileNumber) {
      CopyField(*local_, *service_, lr::kMobileNumber, lr::kMobileNumberSize);
    } else if (code == sync_row::kSerialNumber) {
      CopyField(*local_, *service_, lr::kSerialNumber, lr::kSerialNumberSize);
    } else if (code == sync_row::kLoggerType) {
      // The logger type is a single byte.
      CopyField(*local_, *service_, lr::kLoggerType, 1);
    } else if (code > sync_row::kSensor && code <= sync_row::kSensor + kChannelsCompared) {
      // The row code minus sync_row::kSensor gives the channel, so code 6 is channel 2. Both its
      // type entry and its whole channel record are copied, so the channel's factor and offset
      // follow the service too.
      const int v = code - sync_row::kSensor;
      CopyField(*local_, *service_, SensorOffset(v), kChannelTypeEntrySize);
      CopyField(*local_, *service_, ChannelOffset(v), kChannelRecordSize);
    } else if (code > sync_row::kFactor && code <= sync_row::kFactor + kChannelsCompared) {
      CopyField(*local_, *service_, FactorOffset(code - sync_row::kFactor), 4);
    } else if (code > sync_row::kOffset && code <= sync_row::kOffset + kChannelsCompared) {
      CopyField(*local_, *service_, OffsetOffset(code - sync_row::kOffset), 4);
    } else {
      // Unknown codes neither copy anything nor count as taken.
      continue;
    }
    taken = true;
  }
  return taken;
}

// Rows whose local side is chosen are written as "key=value " with a trailing space; for example,
// a local factor of 2.5 on channel 3 gives "c3_flowPulseFactor=2.500 ".
bool CSynchroniseDatabaseDifferencesDlg::BuildServiceUpdateQuery(std::string& query) const {
  namespace net = platform::net;
  query.clear();
  bool collected = false;
  for (int row = 1; row < grid_.GetRowCount(); ++row) {
    if (grid_.GetItemImage(row, 1) != kChosenImage) continue;
    const auto code = static_cast<int>(grid_.GetItemData(row, 0));
    const LocationRecord& r = *local_;
    if (code == sync_row::kName) {
      query += "siteName=" + net::PercentEncode(FieldText(r, lr::kName, lr::kNameSize)) + " ";
    } else if (code == sync_row::kMobileNumber) {
      query += "mobileNumber=" + net::PercentEncode(FieldText(r, lr::kMobileNumber, lr::kMobileNumberSize)) + " ";
    } else if (code == sync_row::kSerialNumber) {
      query += "serialNumber=" + net::PercentEncode(FieldText(r, lr::kSerialNumber, lr::kSerialNumberSize)) + " ";
    } else if (code > sync_row::kFactor && code <= sync_row::kFactor + kChannelsCompared) {
      const int v = code - sync_row::kFactor;
      query += text::Format("c%d_flowPulseFactor=%.3f ", v, static_cast<double>(FloatAt(r, FactorOffset(v))));
    } else if (code > sync_row::kOffset && code <= sync_row::kOffset + kChannelsCompared) {
      const int v = code - sync_row::kOffset;
      query += text::Format("c%d_offset=%.3f ", v, static_cast<double>(FloatAt(r, OffsetOffset(v))));
    } else if (code < sync_row::kLoggerType || code > sync_row::kSensor + kChannelsCompared) {
      continue;
    }
    collected = true;
  }
  return collected;
}
