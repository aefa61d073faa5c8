/*
 * Edits when and how a logger records, keeping the stop-time switch both in the member
 * stopTimeEnabled_ and in the check box. ShowValues loads that member from IsStopTimeEnabled,
 * fills the sample-rate and tolerance lists through the overridable fill methods, and writes the
 * times and memory mode. A click on the stop box updates the member, stores it through
 * SetStopTimeEnabled at once and re-enables the pickers. UpdateParameters writes every field back
 * on both passes and takes the switch from the member rather than the box.
 */
#include "params/editors/logger_parameters_record_setup_dlg.h"

#include "params/editors/editor_page_common.h"
#include "params/record_time_controls.h"
#include "platform/ui/controls.h"
#include "resources/editors_templates.h"

namespace {
constexpr int kStartTime = 7033;
constexpr int kStartDate = 7034;
constexpr int kStopBox = 7037;
constexpr int kStopTime = 7035;
constexpr int kStopDate = 7036;
constexpr int kBlockMemory = 7055;
constexpr int kCyclicMemory = 7056;
constexpr int kSampleRateList = 7083;
constexpr int kToleranceList = 7085;
}  // namespace

CLoggerParametersRecordSetupDlg::CLoggerParametersRecordSetupDlg(ui::ImageList* images, std::uint8_t typeCode,
                                                                 int showMemoryChoice, ui::Window* parent)
    : CLoggerParametersPage((resources::RegisterEditorsTemplates(), resources::kRecordSetupPageTemplate), parent),
      images_(images),
      typeCode_(typeCode),
      showMemoryChoice_(showMemoryChoice) {
  MapClicked(kStopBox, [this] { OnStopTimeClicked(); });
}

bool CLoggerParametersRecordSetupDlg::OnInitDialog() {
  CLoggerParametersPage::OnInitDialog();
  editor_page::SetLabels(*this, {{7030, 163},
                                 {7031, 164},
                                 {kStopBox, 165},
                                 {kBlockMemory, 168},
                                 {kCyclicMemory, 167},
                                 {7007, 169},
                                 {7069, 172},
                                 {7150, 1241},
                                 {7018, 450},
                                 {7356, 452}});
  // Only the memory choice is optional on this page; the stop box is always shown.
  if (!showMemoryChoice_) editor_page::ShowControls(*this, {kBlockMemory, kCyclicMemory}, false);
  ShowValues();
  return true;
}

void CLoggerParametersRecordSetupDlg::ShowValues() {
  FillSampleRateCombo(Item<ui::ComboBox>(kSampleRateList));
  FillDataToleranceCombo(Item<ui::ComboBox>(kToleranceList));
  // The member is set before EnableStopPickers, which reads the member rather than the box.
  stopTimeEnabled_ = IsStopTimeEnabled();
  record_time::ShowMemoryMode(*this, IsCyclicMemory());
  editor_page::ShowTime(*this, kStartTime, kStartDate, GetStartTime());
  editor_page::ShowTime(*this, kStopTime, kStopDate, GetStopTime());
  EnableStopPickers();
  // The box is checked after enabling; since both follow the member, this order does not change
  // the result.
  CheckDlgButton(kStopBox, stopTimeEnabled_ ? 1 : 0);
}

void CLoggerParametersRecordSetupDlg::EnableStopPickers() {
  // The pickers follow the member alone, with no flag that hides the stop time.
  editor_page::EnableControls(*this, {kStopTime, kStopDate}, stopTimeEnabled_ != 0);
}

void CLoggerParametersRecordSetupDlg::OnStopTimeClicked() {
  stopTimeEnabled_ = IsDlgButtonChecked(kStopBox) ? 1 : 0;
  // The switch is stored at once, not only when UpdateParameters runs.
  SetStopTimeEnabled(stopTimeEnabled_);
  EnableStopPickers();
}

int CLoggerParametersRecordSetupDlg::UpdateParameters(int /*checkOnly*/) {
  SetStartTime(editor_page::ReadTime(*this, kStartTime, kStartDate));
  SetStopTime(editor_page::ReadTime(*this, kStopTime, kStopDate));
  // Writes the member and then reads it back, so afterwards the member holds whatever the getter
  // reports.
  SetStopTimeEnabled(stopTimeEnabled_);
  stopTimeEnabled_ = IsStopTimeEnabled();
  // Each list's selected item data is passed to its setter as an int.
  editor_page::StoreSelection({this, kSampleRateList},
                              [this](std::intptr_t d) { SetSampleRate(static_cast<int>(d)); });
  editor_page::StoreSelection({this, kToleranceList},
                              [this](std::intptr_t d) { SetDataTolerance(static_cast<int>(d)); });
  SetCyclicMemory(record_time::CyclicMemory(*this));
  return 1;
}
