/*
 * The flow-calibration page shows one channel's pulse factor, offset and meter reading at a time.
 * OnInitDialog takes the range of channels the list offers from the logger's type letter, builds
 * the channel list, then calls PrepareFlowCalibration before the first ShowValues reads values
 * through GetFlowCalibration. The get and set hooks are virtual and do nothing useful here; a
 * derived page supplies the data. Changing the channel stores the entries of the channel being
 * left before the new one is drawn. Meter counts are kept in tens, and MeterCountOfReading
 * reverses the scaling that ShowValues applies.
 */
#include "params/editors/flow_calibration_dlg.h"

#include <cmath>
#include <limits>
#include <string>

#include "common/logger_type_table.h"
#include "common/word_text.h"
#include "params/editors/editor_page_common.h"
#include "params/model/channel_scaling.h"
#include "params/model/unit_files.h"
#include "platform/text.h"
#include "platform/ui/controls.h"
#include "resources/prv_editors_templates.h"

namespace {
constexpr int kChannelList = 7060;
constexpr int kFactorEdit = 7063;
constexpr int kOffsetEdit = 7065;
constexpr int kReadingEdit = 7064;

// For these letters the meter reading controls are hidden.
bool ShowsOneMeterlessChannel(std::uint8_t type) {
  return type == 'N' || type == 'O' || type == 'S';
}
// For these letters the list starts at channel 1.
bool ShowsSecondChannel(std::uint8_t type) {
  return type == 'P' || type == 'Q' || type == 'R' || type == 'T';
}
}  // namespace

// The comma expression registers the templates before the base page receives the template id.
CLoggerParametersFlowCalibrationDlg::CLoggerParametersFlowCalibrationDlg(std::uint8_t typeCode, int showOffset,
                                                                         ui::Window* parent)
    : CLoggerParametersPage(
          (resources::RegisterPRVEditorTemplates(), resources::kFlowCalibrationPageTemplate), parent),
      meterUnit_(std::make_unique<UnitEntry>(LoadMeterVolumeUnit())),
      typeCode_(typeCode),
      channelCount_(FindLoggerType(typeCode).channels),
      showOffset_(showOffset) {
  MapCommand(kChannelList, ui::CBN_SELCHANGE, [this] { OnChannelChanged(); });
}

bool CLoggerParametersFlowCalibrationDlg::OnInitDialog() {
  CLoggerParametersPage::OnInitDialog();
  editor_page::SetLabels(*this, {{7026, 639}, {7008, 170}, {7058, 233}, {7028, 234}, {7059, 280}});
  // A zero showOffset hides the offset label and its edit.
  if (!showOffset_) editor_page::ShowControls(*this, {7028, kOffsetEdit}, false);
  // Other type letters leave both at -1 for ChannelComboRef.
  int end = -1;
  int start = -1;
  if (ShowsOneMeterlessChannel(typeCode_)) {
    // A layout of 9 starts these types on channel 1. The list's start follows the same choice.
    channel_ = GetChannelLayout() == 9 ? 1 : 0;
    end = 1;
    start = channel_;
    editor_page::ShowControls(*this, {7059, kReadingEdit, 7282}, false);
  } else if (ShowsSecondChannel(typeCode_)) {
    channel_ = 1;
    end = 2;
    start = 1;
  } else {
    channel_ = 0;
  }
  // The list is made only after channel_ is chosen, since channel_ is its first selection.
  channelList_ = std::make_unique<ChannelComboRef>(this, kChannelList, channel_, typeCode_, end, start);
  // Runs before ShowValues so that a derived page has its data ready for the first
  // GetFlowCalibration.
  PrepareFlowCalibration();
  ShowValues();
  return true;
}

void CLoggerParametersFlowCalibrationDlg::ShowValues() {
  int count = 0;
  GetFlowCalibration(channel_, unitsPerPulse_, offset_, count);
  SetDlgItemText(kFactorEdit, text::Format("%.1f", static_cast<double>(unitsPerPulse_)));
  SetDlgItemText(kOffsetEdit, text::Format("%.1f", static_cast<double>(offset_)));
  // The count is kept in tens: a count of 12 is scaled from 120 base units.
  meterReading_ = ScaleByDecimalFactor(count * 10.0, meterUnit_->factor, meterUnit_->offset);
  SetDlgItemText(kReadingEdit, text::Format("%.4f", meterReading_));
}

int CLoggerParametersFlowCalibrationDlg::MeterCountOfReading(double reading, const UnitEntry& unit) {
  // Example: if UnscaleValue gives 123.4, then 12.34 + 0.5 = 12.84, which truncates to 12. Adding
  // 0.5 rounds positive readings to the nearest count.
  const double count =
      static_cast<double>(UnscaleValue(static_cast<float>(reading), unit.factor, unit.offset)) * 0.1 + 0.5;
  // A unit without a factor gives no number; nothing beyond the count's width is stored.
  if (!std::isfinite(count)) return 0;
  // Out-of-range counts saturate at the int limits instead of overflowing the cast.
  if (count >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (count <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(count);
}

int CLoggerParametersFlowCalibrationDlg::UpdateParameters(int checkOnly) {
  // The factor accepts 0.1 to 6553.5 and refuses zero. A refused entry restores the previous
  // member value.
  editor_page::CheckFloatEdit(*this, kFactorEdit, 6553.5f, 0.1f, false, true, unitsPerPulse_, 233);
  editor_page::CheckFloatEdit(*this, kOffsetEdit, 3276.7f, -3276.7f, true, true, offset_, 234);
  // The check takes a float, so the reading is copied, and meterReading_ changes only when the
  // entry is accepted.
  float reading = static_cast<float>(meterReading_);
  if (editor_page::CheckFloatEdit(*this, kReadingEdit, 268435456.0f, 0.0f, true, true, reading, 280)) {
    meterReading_ = reading;
  }
  // The check pass ends here, so nothing is stored.
  if (checkOnly) return 1;
  // The reading becomes a count only at store time, using the unit loaded in the constructor.
  SetFlowCalibration(channel_, unitsPerPulse_, offset_, MeterCountOfReading(meterReading_, *meterUnit_));
  return 1;
}

void CLoggerParametersFlowCalibrationDlg::OnChannelChanged() {
  // Stores the channel being left, so its edits are not lost on the switch.
  UpdateParameters(0);
  const auto selected = channelList_->GetSelectedData();
  // With no selection the page stays on the current channel.
  if (selected != -1) channel_ = static_cast<int>(selected);
  ShowValues();
}
