/*
 * Shows each of four channels' sensor kind as a text and lets its record mode be chosen from
 * three. This goes through virtual accessors whose base versions return defaults and store
 * nothing. ShowValues writes the kind labels and refills every mode list, and UpdateParameters
 * stores the selected modes through the setter.
 */
#include "params/logger_parameters_qvix_type_channel_config_dlg.h"

#include "common/word_text.h"
#include "platform/text.h"
#include "platform/ui/controls.h"
#include "resources/params_templates.h"

namespace {
constexpr int kLabels[] = {7045, 7046, 7047, 7048};
constexpr int kKinds[] = {7005, 7008, 7010, 7012};
constexpr int kModeTexts[] = {362, 363, 364};
}  // namespace

CLoggerParametersQvixTypeChannelConfigDlg::CLoggerParametersQvixTypeChannelConfigDlg(int channelCount,
                                                                                     ui::Window* parent)
    : CLoggerParametersPage((resources::RegisterParamsTemplates(), resources::kChannelConfigPageTemplate),
                            parent),
      channelCount_(channelCount) {}

// Maps a sensor kind code to a word text number; kind 4, like any unlisted code, gets the default
// text.
int CLoggerParametersQvixTypeChannelConfigDlg::SensorKindText(int kind) {
  switch (kind) {
    case 1:
      return 358;
    case 2:
      return 407;
    case 3:
      return 359;
    case 5:
      return 377;
    case 6:
      return 360;
    case 7:
      return 1457;
    default:
      return 361;
  }
}

bool CLoggerParametersQvixTypeChannelConfigDlg::OnInitDialog() {
  CLoggerParametersPage::OnInitDialog();
  SetDlgItemText(7003, WordText(357));
  for (int ch = 0; ch < kChannels; ++ch)
    SetDlgItemText(kLabels[ch], text::FormatChecked(WordText(321), ch + 1));
  ShowValues();
  return true;
}

void CLoggerParametersQvixTypeChannelConfigDlg::ShowValues() {
  ShowSensorKinds();
  for (int ch = 0; ch < kChannels; ++ch) FillRecordModeCombo(modes_[ch], ch);
}

void CLoggerParametersQvixTypeChannelConfigDlg::ShowSensorKinds() {
  for (int ch = 0; ch < kChannels; ++ch)
    SetDlgItemText(kKinds[ch], WordText(SensorKindText(GetChannelSensorKind(ch))));
}

void CLoggerParametersQvixTypeChannelConfigDlg::FillRecordModeCombo(ComboRef& list, int channel) {
  list.Reset();
  for (int mode = 0; mode < 3; ++mode) list.AddItem(WordText(kModeTexts[mode]), mode, false);
  const int mode = GetChannelRecordMode(channel);
  // A mode outside 0 to 2 leaves the list blank, so UpdateParameters keeps that channel's mode
  // unchanged.
  list.SelectIndex(mode >= 0 && mode <= 2 ? mode : -1);
  // Lists of channels without a sensor are still filled but disabled.
  if (ui::ComboBox* combo = list.Combo()) combo->EnableWindow(HasChannelSensor(channel) != 0);
}

int CLoggerParametersQvixTypeChannelConfigDlg::UpdateParameters(int /*checkOnly*/) {
  for (int ch = 0; ch < kChannels; ++ch) {
    // A list without a selection leaves its field as it was.
    const auto mode = modes_[ch].GetSelectedData();
    if (mode != -1) SetChannelRecordMode(ch, static_cast<int>(mode));
  }
  return 1;
}
