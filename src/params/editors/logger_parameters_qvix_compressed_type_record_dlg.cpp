/*
 * Edits the record settings of a compressed-logging logger: start and stop times, the stop-time
 * switch, sample rate, data tolerance, memory mode and the per-channel lines kept by
 * ChannelModeLines. The constructor wires the stop box and every channel box to
 * UpdateControlStates, which keeps the pickers and channel lists enabled in step with those boxes.
 * OnInitDialog hides the optional parts, creates the channel lines and then calls ShowValues.
 * UpdateParameters writes every control back through the setters on both passes.
 */
#include "params/editors/logger_parameters_qvix_compressed_type_record_dlg.h"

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
constexpr int kRate = 7057;
constexpr int kToleranceLabel = 7018;
constexpr int kToleranceList = 7085;
constexpr int kToleranceUnit = 7356;
constexpr int kBlockMemory = 7055;
constexpr int kCyclicMemory = 7056;
}  // namespace

CLoggerParametersQvixCompressedTypeRecordDlg::CLoggerParametersQvixCompressedTypeRecordDlg(
    std::uint8_t showStopTime, int showMemoryChoice, int channelCount, std::uint8_t showDataTolerance,
    ui::Window* parent)
    : CLoggerParametersPage((resources::RegisterEditorsTemplates(), resources::kCompressedRecordPageTemplate),
                            parent),
      showStopTime_(showStopTime),
      showMemoryChoice_(showMemoryChoice),
      showDataTolerance_(showDataTolerance),
      lines_(*this, ChannelModeLines::kMaxChannels, channelCount) {
  // Clicks are mapped for all kMaxChannels boxes, while UpdateControlStates walks only
  // lines_.Count() lines.
  MapClicked(kStopBox, [this] { UpdateControlStates(); });
  for (int ch = 0; ch < ChannelModeLines::kMaxChannels; ++ch)
    MapClicked(ChannelModeLines::BoxId(ch), [this] { UpdateControlStates(); });
}

bool CLoggerParametersQvixCompressedTypeRecordDlg::OnInitDialog() {
  CLoggerParametersPage::OnInitDialog();
  editor_page::SetLabels(*this, {{7030, 163},
                                 {7031, 164},
                                 {kStopBox, 165},
                                 {7022, 172},
                                 {kToleranceLabel, 450},
                                 {kToleranceUnit, 452},
                                 {kBlockMemory, 168},
                                 {kCyclicMemory, 167},
                                 {7038, 320}});
  lines_.SetLabels();
  if (!showStopTime_) {
    editor_page::ShowControls(*this, {kStopBox}, false);
    // With the stop box hidden the pickers stay disabled, because UpdateControlStates only touches
    // them when showStopTime_ is set.
    editor_page::EnableControls(*this, {kStopTime, kStopDate}, false);
  }
  if (!showMemoryChoice_) editor_page::ShowControls(*this, {kBlockMemory, kCyclicMemory}, false);
  // The lines are created before ShowValues, which calls lines_.Show on each of them.
  lines_.Create([this](int ch) { return GetChannelLogFlag(ch); }, [this](int ch) { return GetChannelLogCode(ch); });
  ShowValues();
  // The tolerance controls are hidden only after ShowValues, so the list is still filled, and
  // UpdateParameters still stores its selection.
  if (!showDataTolerance_) editor_page::ShowControls(*this, {kToleranceLabel, kToleranceUnit, kToleranceList}, false);
  return true;
}

void CLoggerParametersQvixCompressedTypeRecordDlg::ShowValues() {
  FillDataToleranceCombo(Item<ui::ComboBox>(kToleranceList));
  editor_page::ShowTime(*this, kStartTime, kStartDate, GetStartTime());
  editor_page::ShowTime(*this, kStopTime, kStopDate, GetStopTime());
  CheckDlgButton(kStopBox, IsStopTimeEnabled() ? 1 : 0);
  editor_page::ShowRate(*this, kRate, GetRecordSampleRate());
  record_time::ShowMemoryMode(*this, IsCyclicMemory());
  for (int ch = 0; ch < lines_.Count(); ++ch)
    lines_.Show(ch, IsChannelEnabled(ch), GetChannelLogFlag(ch), GetChannelLogCode(ch));
  // Runs last so the enabled states follow the boxes just checked by ShowValues and lines_.Show.
  UpdateControlStates();
}

void CLoggerParametersQvixCompressedTypeRecordDlg::UpdateControlStates() {
  for (int ch = 0; ch < lines_.Count(); ++ch) {
    // An unavailable channel's whole line is disabled whatever its box says; an available one
    // enables just its lists, and only when its box is ticked.
    if (IsChannelAvailable(ch)) {
      lines_.EnableLists(ch, lines_.IsChecked(ch));
    } else {
      lines_.EnableLine(ch, false);
    }
  }
  if (showStopTime_)
    editor_page::EnableControls(*this, {kStopTime, kStopDate}, IsDlgButtonChecked(kStopBox) != 0);
}

// checkOnly is ignored, so the check pass also writes every value.
int CLoggerParametersQvixCompressedTypeRecordDlg::UpdateParameters(int /*checkOnly*/) {
  SetStartTime(editor_page::ReadTime(*this, kStartTime, kStartDate));
  SetStopTime(editor_page::ReadTime(*this, kStopTime, kStopDate));
  // The box is read even when hidden; it then still holds the state ShowValues gave it.
  SetStopTimeEnabled(IsDlgButtonChecked(kStopBox) ? 1 : 0);
  SetRecordSampleRate(editor_page::ReadRate(*this, kRate));
  editor_page::StoreSelection({this, kToleranceList},
                              [this](std::intptr_t d) { SetDataTolerance(static_cast<int>(d)); });
  SetCyclicMemory(record_time::CyclicMemory(*this));
  // Each line stores through three setters, for enabled, log flag and log code, each taking the
  // channel index.
  for (int ch = 0; ch < lines_.Count(); ++ch)
    lines_.Store(
        ch, [this](int c, int on) { SetChannelEnabled(c, on); }, [this](int c, int v) { SetChannelLogFlag(c, v); },
        [this](int c, int v) { SetChannelLogCode(c, v); });
  return 1;
}
