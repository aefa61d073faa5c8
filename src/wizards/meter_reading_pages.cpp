/*
 * Lets a wizard step edit a meter's serial and customer reference and a list of timed readings,
 * and reads a meter's stored readings from its location folder. Readings are held in stored units;
 * MeterReadingToShown and the reading input handler divide or multiply by 1000 unless the units
 * setting shows readings as stored. The readings page owns its own list and edits single records
 * through CUpdateMeterReadingDlg on a copy or a new record, rebuilding every row after each
 * change. ReadStoredMeterReadings finds the header file whose serial matches, reads its data
 * file's value series and returns the readings sorted by time.
 */
#include "wizards/meter_reading_pages.h"

#include <utility>

#include "common/date_utils.h"
#include "common/record_file.h"
#include "common/system_settings.h"
#include "common/text_checks.h"
#include "common/word_text.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/ui/controls.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/list_view.h"
#include "resources/meter_templates.h"
#include "store/location_folders.h"
#include "wizards/wizard_frame_dlg.h"

namespace {

constexpr int kReferenceText = 1232;
constexpr int kSerialText = 1233;
constexpr int kTitleText = 1259;
constexpr int kAddText = 1249;
constexpr int kEditText = 135;
constexpr int kDeleteText = 114;
constexpr int kTimeColumnText = 1247;
constexpr int kDateColumnText = 1248;
constexpr int kStoredUnitText = 1250;
constexpr int kThousandthsUnitText = 1251;
constexpr int kAddCaptionText = 1256;
constexpr int kEditCaptionText = 1257;
constexpr int kDeleteCaptionText = 1252;
constexpr int kGroupText = 280;
constexpr int kTimeLabelText = 301;
constexpr int kDateLabelText = 1258;

// Header records of a meter-reading series.
constexpr std::uint8_t kMeterTag = 70;
constexpr std::uint8_t kSerialId = 1;
constexpr std::uint8_t kFormatId = 2;
constexpr std::size_t kSerialSize = 11;
constexpr std::uint8_t kValuesSeries = 2;
constexpr char kHeaderPattern[] = "V????001.0?H";
// Values of the older format: {u32 time, i32 reading}.
constexpr std::size_t kShortRecordSize = 8;

// Without system settings the units byte counts as 0.
int UnitsByte() {
  const CSystemSettings* settings = GetSystemSettings();
  return settings ? settings->Bytes()[settings_pos::kUnitsOption] : 0;
}

// Returns id unchanged after registering the templates, so the base dialog can be given it in its
// initializer.
int Registered(int id) {
  resources::RegisterMeterTemplates();
  return id;
}

std::int64_t Now() { return CSystemSettings::GetNowStamp(nullptr, 0); }

}  // namespace

// Units bytes 1 and 2 show readings as stored; any other value, including missing settings, shows
// them divided by 1000.
bool MeterReadingShownAsStored() {
  const int units = UnitsByte();
  return units == 1 || units == 2;
}

// For example, a stored 2500 shows as 2.5 unless the units byte is 1 or 2.
double MeterReadingToShown(double stored) { return MeterReadingShownAsStored() ? stored : stored / 1000.0; }

// --- meter details ------------------------------------------------------------------------

CMeterDetailsWizardPage::CMeterDetailsWizardPage(CWizardFrameDlg* wizard, int step, std::string customerReference,
                                                 std::string meterSerial, int showCustomerReference,
                                                 ui::Window* parent)
    : ui::Dialog(Registered(resources::kMeterDetailsPageTemplate), parent),
      wizard_(wizard),
      step_(step),
      showCustomerReference_(showCustomerReference),
      meterSerial_(std::move(meterSerial)),
      customerReference_(std::move(customerReference)) {}

bool CMeterDetailsWizardPage::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  SetDlgItemText(kReferenceLabel, WordText(kReferenceText));
  SetDlgItemText(kSerialLabel, WordText(kSerialText));
  SetDlgItemText(kSerialEdit, meterSerial_);
  SetDlgItemText(kReferenceEdit, customerReference_);
  // Without the customer reference, both its label and edit are hidden, and WriteSummary leaves
  // its line out.
  if (!showCustomerReference_)
    for (int id : {kReferenceLabel, kReferenceEdit})
      if (ui::Window* w = GetDlgItem(id)) w->ShowWindow(ui::SW_HIDE);
  // The summary is written at once and again whenever either edit loses focus, each time from the
  // field just read back.
  WriteSummary();
  MapCommand(kSerialEdit, ui::EN_KILLFOCUS, [this] {
    meterSerial_ = GetDlgItemText(kSerialEdit);
    WriteSummary();
  });
  MapCommand(kReferenceEdit, ui::EN_KILLFOCUS, [this] {
    customerReference_ = GetDlgItemText(kReferenceEdit);
    WriteSummary();
  });
  return true;
}

void CMeterDetailsWizardPage::WriteSummary() {
  if (!wizard_) return;
  // The step's summary is trimmed before its lines are added from the current fields.
  wizard_->TrimSummary(step_);
  wizard_->AddSummaryLine(step_, WordText(kSerialText), meterSerial_, kSummaryImage);
  if (showCustomerReference_)
    wizard_->AddSummaryLine(step_, WordText(kReferenceText), customerReference_, kSummaryImage);
}

// --- meter readings -----------------------------------------------------------------------

CMeterReadingWizardPage::CMeterReadingWizardPage(CWizardFrameDlg* wizard, int step,
                                                 const std::vector<MeterReadingRecord>& readings, std::string title,
                                                 ui::Window* parent)
    : ui::Dialog(Registered(resources::kMeterReadingPageTemplate), parent),
      wizard_(wizard),
      step_(step),
      title_(std::move(title)),
      nodes_(readings) {}

void CMeterReadingWizardPage::DoDataExchange(ui::DataExchange& dx) { dx.Control(kList, list_); }

bool CMeterReadingWizardPage::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  SetWindowText(text::FormatChecked(WordText(kTitleText), title_.c_str()));
  SetDlgItemText(kAdd, WordText(kAddText));
  SetDlgItemText(kEdit, WordText(kEditText));
  SetDlgItemText(kDelete, WordText(kDeleteText));
  BuildColumns();
  BuildRows();
  MapClicked(kAdd, [this] { OnAdd(); });
  MapClicked(kEdit, [this] { OnEdit(); });
  MapClicked(kDelete, [this] { OnDelete(); });
  // A double click edits the selected reading, just like the Edit button.
  MapNotify(kList, ui::NM_DBLCLK, [this](const ui::Notify&, std::intptr_t& result) {
    OnEdit();
    result = 0;
  });
  return true;
}

void CMeterReadingWizardPage::BuildColumns() {
  if (!list_) return;
  list_->SetExtendedStyle(list_->GetExtendedStyle() | ui::LVS_EX_FULLROWSELECT);
  // The client width is split into twelfths and the columns get 3, 3 and 5.5 of them, so a
  // 240-pixel list gives columns of 60, 60 and 110.
  const int unit = list_->GetClientRect().Width() / 12;
  list_->InsertColumn(0, WordText(kTimeColumnText), ui::LVCFMT_LEFT, 3 * unit);
  list_->InsertColumn(1, WordText(kDateColumnText), ui::LVCFMT_LEFT, 3 * unit);
  list_->InsertColumn(2, WordText(MeterReadingShownAsStored() ? kStoredUnitText : kThousandthsUnitText),
                      ui::LVCFMT_LEFT, static_cast<int>(5.5 * unit));
}

void CMeterReadingWizardPage::BuildRows() {
  if (!list_) return;
  list_->DeleteAllItems();
  const CSystemSettings* settings = GetSystemSettings();
  // Without settings, date order 3 is used.
  const int order = settings ? settings->Bytes()[settings_pos::kDateOrder] : 3;
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    const MeterReadingRecord& r = nodes_[i];
    std::string time, date;
    FormatTimeOfDay(r.time, time);
    FormatDateText(r.time, date, order);
    const int item = list_->InsertItem(list_->GetItemCount(), time);
    // Each row stores its index into nodes_, which is how SelectedNode maps a selection back to a
    // record; the indexes stay valid because every change rebuilds all rows.
    list_->SetItemData(item, static_cast<std::intptr_t>(i));
    list_->SetItemText(item, 1, date);
    // Readings print with %lf after conversion, so 2.5 shows as 2.500000.
    list_->SetItemText(item, 2, text::Format("%lf", MeterReadingToShown(r.reading)));
  }
}

int CMeterReadingWizardPage::SelectedNode() const {
  // Gives -1 when there is no list, no rows or no selection; otherwise it gives the stored node
  // index of the first selected row.
  const int item = list_ && list_->GetItemCount() > 0 ? list_->GetFirstSelected() : -1;
  return item < 0 ? -1 : static_cast<int>(list_->GetItemData(item));
}

void CMeterReadingWizardPage::OnAdd() {
  // The new record starts at the current time with reading 0 and is appended at the end only on
  // OK; the list is not re-sorted.
  MeterReadingRecord record{static_cast<std::uint32_t>(Now()), 0.0};
  if (CUpdateMeterReadingDlg(CUpdateMeterReadingDlg::kAdd, &record, this).DoModal() != ui::IDOK) return;
  nodes_.push_back(record);
  BuildRows();
}

void CMeterReadingWizardPage::OnEdit() {
  const int node = SelectedNode();
  if (node < 0) return;
  // The dialog works on a copy: a reading typed before Cancel is not kept.
  MeterReadingRecord record = nodes_[static_cast<std::size_t>(node)];
  if (CUpdateMeterReadingDlg(CUpdateMeterReadingDlg::kEdit, &record, this).DoModal() != ui::IDOK) return;
  nodes_[static_cast<std::size_t>(node)] = record;
  BuildRows();
}

void CMeterReadingWizardPage::OnDelete() {
  const int node = SelectedNode();
  if (node < 0) return;
  // The dialog shows a copy read-only, and OK erases the record at that index.
  MeterReadingRecord record = nodes_[static_cast<std::size_t>(node)];
  if (CUpdateMeterReadingDlg(CUpdateMeterReadingDlg::kDelete, &record, this).DoModal() != ui::IDOK) return;
  nodes_.erase(nodes_.begin() + node);
  BuildRows();
}

int CMeterReadingWizardPage::ExportReadings(std::vector<MeterReadingRecord>& out) const {
  // out receives a copy of the edited list, and its count is returned.
  out = nodes_;
  return static_cast<int>(out.size());
}

// --- one reading --------------------------------------------------------------------------

CUpdateMeterReadingDlg::CUpdateMeterReadingDlg(int mode, MeterReadingRecord* record, ui::Window* parent)
    : ui::Dialog(Registered(resources::kUpdateMeterReadingTemplate), parent), mode_(mode), record_(record) {}

bool CUpdateMeterReadingDlg::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  // Any mode other than add or edit gets the delete caption.
  SetWindowText(WordText(mode_ == kAdd ? kAddCaptionText : mode_ == kEdit ? kEditCaptionText : kDeleteCaptionText));
  SetDlgItemText(kGroup, WordText(kGroupText));
  SetDlgItemText(kTimeLabel, WordText(kTimeLabelText));
  SetDlgItemText(kDateLabel, WordText(kDateLabelText));
  SetDlgItemText(ui::IDOK, WordText(0));
  SetDlgItemText(ui::IDCANCEL, WordText(1));
  ShowReading();
  // A new reading starts at the current date and time.
  const std::int64_t when = mode_ == kAdd ? Now() : static_cast<std::int64_t>(record_->time);
  SetDlgItemFromSeconds(when, this, kTimePicker, true);
  SetDlgItemFromSeconds(when, this, kDatePicker, false);
  // Outside add and edit mode, the pickers and the reading field are disabled, so the delete
  // dialog only confirms.
  const bool editable = mode_ == kAdd || mode_ == kEdit;
  for (int id : {kTimePicker, kDatePicker, kReadingEdit})
    if (ui::Window* w = GetDlgItem(id)) w->EnableWindow(editable);
  SetDlgItemText(kUnitLabel, WordText(MeterReadingShownAsStored() ? kStoredUnitText : kThousandthsUnitText));
  MapCommand(kReadingEdit, ui::EN_KILLFOCUS, [this] { OnReadingKillFocus(); });
  return true;
}

void CUpdateMeterReadingDlg::ShowReading() {
  SetDlgItemText(kReadingEdit, text::Format("%lf", MeterReadingToShown(record_->reading)));
}

void CUpdateMeterReadingDlg::OnReadingKillFocus() {
  std::string typed = GetDlgItemText(kReadingEdit);
  bool failed = false;
  // The typed text is parsed against kMaximumReading and then narrowed to float before the range
  // check.
  const double parsed = ParseDecimalFloat(typed, kMaximumReading, &failed);
  const float value = static_cast<float>(parsed);
  // A reading is taken only when it parsed and lies in 0 to kMaximumReading; otherwise the record
  // keeps its value. When readings are shown divided by 1000, a typed 2.5 is stored as 2500.
  if (!failed && value >= 0.0f && value <= kMaximumReading)
    record_->reading = MeterReadingShownAsStored() ? value : static_cast<double>(value) * 1000.0;
  // The field is rewritten from the record either way, so rejected text is replaced by the last
  // accepted reading.
  ShowReading();
}

void CUpdateMeterReadingDlg::OnOK() {
  // The time is the picked time of day added to the start of the picked date; delete mode leaves
  // the record's time alone.
  if (mode_ == kAdd || mode_ == kEdit)
    record_->time = static_cast<std::uint32_t>(GetDlgItemTimeOfDay(this, kTimePicker) +
                                               GetDlgItemDayStart(this, kDatePicker));
  ui::Dialog::OnOK();
}

// --- stored readings ----------------------------------------------------------------------

bool FindMeterSeriesHeader(const std::string& locationKey, const std::string& meterSerial, std::string& path,
                           int& valueFormat) {
  // Both outputs are cleared first, so a failed search leaves an empty path and format 0.
  path.clear();
  valueFormat = 0;
  std::string folder;
  if (!GetLocationFolder(std::nullopt, {}, locationKey, folder)) return false;
  CRecordFile file;
  // Each file matching the header pattern in the location folder is tried in the order Find
  // returns them, and the first whose serial matches wins.
  for (const platform::files::FoundFile& found : platform::files::Find(platform::files::JoinPath(folder, kHeaderPattern))) {
    if (found.isDirectory) continue;
    char serial[kSerialSize] = {};
    // A file without a serial record (tag 70, id 1) is skipped.
    if (file.ReadRecord(found.path, kMeterTag, kSerialId, serial, 1, kSerialSize, false) <= 0) continue;
    // The serial is read into an 11-byte field and compared as text with meterSerial.
    if (text::FieldText(serial, kSerialSize) != meterSerial) continue;
    std::uint8_t format = 0;
    // A missing format record counts as format 0.
    if (file.ReadRecord(found.path, kMeterTag, kFormatId, &format, 1, 1, false) <= 0) format = 0;
    valueFormat = format;
    path = found.path;
    return true;
  }
  return false;
}

namespace {

// Series 2 of the data file and its further parts, as far as the walk gets:
// the readings of the parts before one that is missing, damaged or without a
// record of the series, each gap as whole zero readings. The series must fit
// the bound every whole-series reader keeps, whatever its gaps claim.
std::vector<MeterReadingRecord> ReadReadings(const std::string& dataPath, bool longRecords) {
  std::vector<MeterReadingRecord> out;
  CRecordFile file;
  std::int64_t total = 0;
  // A failed count, an empty series or one past the whole-series bound gives no readings.
  if (file.CountSeriesBytes(dataPath, kValuesSeries, total) < 0 || total <= 0 ||
      static_cast<std::uint64_t>(total) > CRecordFile::kMaxSeriesReadBytes)
    return out;
  const std::size_t size = longRecords ? sizeof(MeterReadingRecord) : kShortRecordSize;
  // Trailing bytes short of a whole record are dropped, so 100 bytes of 8-byte records give 12
  // readings.
  const auto count = static_cast<std::int32_t>(static_cast<std::uint64_t>(total) / size);
  if (count == 0) return out;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count) * size);
  std::int32_t read = 0;
  // The read count may fall short of count, and only the records actually read are converted.
  file.ReadSeriesValues(dataPath, kValuesSeries, bytes.data(), static_cast<std::uint32_t>(size), count, 0, &read);
  out.reserve(static_cast<std::size_t>(read));
  for (std::int32_t i = 0; i < read; ++i) {
    const std::uint8_t* p = bytes.data() + static_cast<std::size_t>(i) * size;
    // In both layouts the time is a u32 at offset 0 and the reading starts at offset 4: a double
    // in the long layout and an i32 in the short one.
    out.push_back({bytes::U32(p), longRecords ? bytes::F64(p + 4) : static_cast<double>(bytes::I32(p + 4))});
  }
  return out;
}

}  // namespace

int ReadStoredMeterReadings(const std::string& locationKey, const std::string& meterSerial,
                            std::vector<MeterReadingRecord>& out, std::string& path, int addWhenEmpty,
                            int* valueFormat) {
  // With no matching header, the reported format stays 1.
  if (valueFormat) *valueFormat = 1;
  std::vector<MeterReadingRecord> readings;
  int format = 0;
  if (FindMeterSeriesHeader(locationKey, meterSerial, path, format)) {
    if (valueFormat) *valueFormat = format;
    std::string dataPath = path;
    // The data file shares the header file's name with its last character changed to D, the header
    // pattern ending in H.
    dataPath.back() = 'D';
    // A nonzero format selects the long records.
    readings = ReadReadings(dataPath, format != 0);
  }
  // Only addWhenEmpty equal to 1 adds a zero reading at the current time when nothing was read.
  if (readings.empty() && addWhenEmpty == 1) readings.push_back({static_cast<std::uint32_t>(Now()), 0.0});
  // Exchange sort: record i with any later one of a smaller time.
  for (std::size_t i = 0; i < readings.size(); ++i)
    for (std::size_t j = i + 1; j < readings.size(); ++j)
      if (readings[j].time < readings[i].time) std::swap(readings[i], readings[j]);
  // out is replaced rather than appended to, and its size is returned.
  out = std::move(readings);
  return static_cast<int>(out.size());
}
