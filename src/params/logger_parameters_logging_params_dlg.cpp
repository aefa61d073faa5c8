/*
 * Edits sample rate, log mode and totaliser calibration through virtual accessors whose base
 * versions return fixed defaults and store nothing. OnInitDialog fills both lists and ShowValues
 * selects them by value. UpdateParameters checks the calibration text before anything is written.
 */
#include "params/logger_parameters_logging_params_dlg.h"

#include <charconv>
#include <optional>
#include <string>

#include "common/word_text.h"
#include "platform/text.h"
#include "platform/ui/message_box.h"
#include "resources/params_templates.h"

namespace {
// Rates are in seconds; 60 and above are shown in minutes, so 300 becomes "5 " plus the minute
// word.
constexpr int kSampleRates[] = {1, 5, 10, 15, 30, 60, 300, 600, 900, 1800, 3600};
// Pairs of a text number and the log mode value stored as the item's data.
constexpr int kLogModes[][2] = {{196, 0}, {197, 1}, {198, 2}, {199, 4}, {200, 8}, {201, 16}, {202, 32}};
constexpr double kLowest = 0.1;
constexpr double kHighest = 6400.0;

// A decimal number at the start of the text (leading blanks and a plus sign
// allowed, anything after it ignored); none when it does not start with one.
std::optional<double> ScanNumber(const std::string& text) {
  std::size_t i = text.find_first_not_of(" \t");
  if (i == std::string::npos) return std::nullopt;
  if (text[i] == '+') ++i;
  double value = 0;
  const auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), value);
  if (ec != std::errc()) return std::nullopt;
  return value;
}
}  // namespace

CLoggerParametersLoggingParamsDlg::CLoggerParametersLoggingParamsDlg(ui::Window* parent)
    : CLoggerParametersPage((resources::RegisterParamsTemplates(), resources::kLoggingParamsPageTemplate),
                            parent) {}

bool CLoggerParametersLoggingParamsDlg::OnInitDialog() {
  CLoggerParametersPage::OnInitDialog();
  SetDlgItemText(7021, GetCaption());
  SetDlgItemText(7022, WordText(172));
  SetDlgItemText(7025, WordText(195));
  SetDlgItemText(7024, WordText(442));
  const int rate = GetSampleRate();
  sampleRate_.Reset();
  for (int seconds : kSampleRates) {
    const bool minutes = seconds >= 60;
    sampleRate_.AddItem(text::Format("%d ", minutes ? seconds / 60 : seconds) + WordText(minutes ? 194 : 193),
                        seconds, seconds == rate);
  }
  const int mode = GetLogMode();
  logMode_.Reset();
  for (const auto& [textNumber, data] : kLogModes) logMode_.AddItem(WordText(textNumber), data, data == mode);
  ShowValues();
  return true;
}

void CLoggerParametersLoggingParamsDlg::ShowValues() {
  SetEditText(this, 7026, text::Format("%.1f", static_cast<double>(GetTotaliserCalibration())), 10, true);
  sampleRate_.SelectByData(GetSampleRate());
  logMode_.SelectByData(GetLogMode());
}

int CLoggerParametersLoggingParamsDlg::UpdateParameters(int checkOnly) {
  const std::string typed = GetDlgItemText(7026);
  const std::optional<double> number = ScanNumber(typed);
  // The range check runs on the float after conversion, so 0.05 or 6400.5 is refused, with the
  // typed text shown.
  const float value = number ? static_cast<float>(*number) : 0.0f;
  if (!number || value < kLowest || value > kHighest) {
    ui::MessageBox(this, typed, "Invalid Value", ui::MB_OK);
    return 0;
  }
  // A check pass validates the calibration but stores nothing.
  if (checkOnly == 0) {
    SetTotaliserCalibration(value);
    // A list without a selection leaves its field as it was.
    if (const auto rate = sampleRate_.GetSelectedData(); rate != -1) SetSampleRate(static_cast<int>(rate));
    if (const auto mode = logMode_.GetSelectedData(); mode != -1) SetLogMode(static_cast<int>(mode));
  }
  return 1;
}
