#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/dialog.h"

class CWizardFrameDlg;
namespace ui {
class ListView;
}

// One meter reading: when, and the meter's register then in the stored unit.
#pragma pack(push, 1)
struct MeterReadingRecord {
  std::uint32_t time;  // seconds since 1970
  double reading;
};
#pragma pack(pop)
static_assert(sizeof(MeterReadingRecord) == 12);
static_assert(offsetof(MeterReadingRecord, reading) == 4);

// Readings are stored in thousandths unless the settings' units byte is 1 or 2.
bool MeterReadingShownAsStored();
double MeterReadingToShown(double stored);

// The meter's serial number and the customer's reference of one channel.
class CMeterDetailsWizardPage : public ui::Dialog {
 public:
  static constexpr int kSerialEdit = 7072;
  static constexpr int kSerialLabel = 7073;
  static constexpr int kReferenceLabel = 7074;
  static constexpr int kReferenceEdit = 7075;
  static constexpr int kSummaryImage = 23;

  CMeterDetailsWizardPage(CWizardFrameDlg* wizard, int step, std::string customerReference, std::string meterSerial,
                          int showCustomerReference, ui::Window* parent);

  const std::string& GetCustomerReference() const { return customerReference_; }
  const std::string& GetMeterSerial() const { return meterSerial_; }

 protected:
  bool OnInitDialog() override;

 private:
  void WriteSummary();

  CWizardFrameDlg* wizard_;
  int step_;
  int showCustomerReference_;
  std::string meterSerial_;
  std::string customerReference_;
};

// The readings of one meter, added, edited and deleted one at a time.
class CMeterReadingWizardPage : public ui::Dialog {
 public:
  static constexpr int kList = 7152;
  static constexpr int kAdd = 7153;
  static constexpr int kEdit = 7047;
  static constexpr int kDelete = 7155;

  // The page keeps its own copy of the readings.
  CMeterReadingWizardPage(CWizardFrameDlg* wizard, int step, const std::vector<MeterReadingRecord>& readings,
                          std::string title, ui::Window* parent);

  // Replaces out with the readings in list order (empty when there are
  // none); the count. The page keeps its readings.
  int ExportReadings(std::vector<MeterReadingRecord>& out) const;

 protected:
  bool OnInitDialog() override;
  void DoDataExchange(ui::DataExchange& dx) override;

 private:
  void BuildColumns();
  void BuildRows();
  int SelectedNode() const;
  void OnAdd();
  void OnEdit();
  void OnDelete();

  CWizardFrameDlg* wizard_;
  int step_;
  std::string title_;
  std::vector<MeterReadingRecord> nodes_;
  ui::ListView* list_ = nullptr;
};

// Adds (mode 0), edits (1) or confirms the deletion (2) of one reading. The
// record is the caller's; the reading changes as it is typed, the time on OK.
class CUpdateMeterReadingDlg : public ui::Dialog {
 public:
  enum Mode { kAdd = 0, kEdit = 1, kDelete = 2 };
  static constexpr int kGroup = 7156;
  static constexpr int kTimePicker = 7157;
  static constexpr int kDatePicker = 7158;
  static constexpr int kTimeLabel = 7159;
  static constexpr int kDateLabel = 7160;
  static constexpr int kUnitLabel = 7161;
  static constexpr int kReadingEdit = 7084;
  // The largest reading that may be typed, in the shown unit.
  static constexpr float kMaximumReading = 268435456.0f;

  CUpdateMeterReadingDlg(int mode, MeterReadingRecord* record, ui::Window* parent);

 protected:
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void ShowReading();
  void OnReadingKillFocus();

  int mode_;
  MeterReadingRecord* record_;
};

// The header whose meter serial number is the given one among the location's
// meter-reading series; its path, and its value-format flag (tag 70 id 2).
bool FindMeterSeriesHeader(const std::string& locationKey, const std::string& meterSerial, std::string& path,
                           int& valueFormat);

// The readings stored for a meter at a location, sorted by time; with
// addWhenEmpty, one reading {now, 0} when there are none. path receives the
// series header's path (empty when none was found) and valueFormat, when
// given, the series' value-format flag (1 when none was found).
int ReadStoredMeterReadings(const std::string& locationKey, const std::string& meterSerial,
                            std::vector<MeterReadingRecord>& out, std::string& path, int addWhenEmpty,
                            int* valueFormat = nullptr);
