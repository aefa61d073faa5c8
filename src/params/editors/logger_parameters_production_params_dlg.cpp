/*
 * Binds the production page's controls to the class's virtual getters and setters. OnInitDialog
 * labels the page, caps the suffix at one character, fills the comms, channel-count and four
 * sensor lists from the fixed choice tables, and either fills or hides the two baud lists. It then
 * calls ShowValues, which writes each getter's value into its control. UpdateParameters reads the
 * controls back through the setters on the store pass only, with the serial number and date stored
 * last in one call, and showModemBauds_ gates the baud lists in all three steps.
 */
#include "params/editors/logger_parameters_production_params_dlg.h"

#include <array>

#include "common/control_utils.h"
#include "params/editors/editor_page_common.h"
#include "platform/text.h"
#include "platform/ui/controls.h"
#include "resources/editors_templates.h"

namespace {
constexpr int kModelDigitLabel = 7093;
constexpr int kCommsTypeList = 7081;
constexpr int kChannelCountList = 7082;
constexpr int kModelLetterLabel = 7101;
constexpr std::array<int, 4> kSensorLists = {7083, 7084, 7085, 7086};
constexpr int kSuffixEdit = 7092;
constexpr int kSerialEdit = 7094;
constexpr int kDatePicker = 7089;
constexpr int kInternalBaudLabel = 7097;
constexpr int kInternalBaudList = 7090;
constexpr int kExternalBaudLabel = 7098;
constexpr int kExternalBaudList = 7091;

using editor_page::Choice;

// Each choice pairs the list text with the character kept as item data, which the getters return
// and the setters take; choosing "3 or 6 GSM" stores '3'.
const Choice kCommsTypes[] = {
    {"1 Portable", '1'}, {"2 PSTN", '2'}, {"3 or 6 GSM", '3'}, {"4 Paknet", '4'}, {"7 Transient", '7'},
};
const Choice kChannelCounts[] = {
    {"1 Channel", '1'}, {"2 Channel", '2'}, {"3 Channel", '3'}, {"4 Channel", '4'},
};
// Sensor kinds 2 and 4 are not offered.
const Choice kSensorTypes[] = {
    {"0 None", '0'}, {"1 Digital", '1'}, {"3 Ext Pres", '3'}, {"5 mA", '5'}, {"6 Int Pres", '6'}, {"7 Status", '7'},
};
// Baud choices carry an index from 0 to 7 rather than the rate, so choosing 9600 passes 4 to the
// baud setters.
const Choice kModemBauds[] = {
    {"300", 0}, {"1200", 1}, {"2400", 2}, {"4800", 3}, {"9600", 4}, {"19200", 5}, {"38400", 6}, {"76800", 7},
};
// No item holds it: a list filled with it has no selection.
constexpr std::intptr_t kNoValue = -1;
}  // namespace

CLoggerParametersProductionParamsDlg::CLoggerParametersProductionParamsDlg(int showModemBauds,
                                                                           ui::Window* parent)
    : CLoggerParametersPage((resources::RegisterEditorsTemplates(), resources::kProductionPageTemplate), parent),
      showModemBauds_(showModemBauds) {}

bool CLoggerParametersProductionParamsDlg::OnInitDialog() {
  CLoggerParametersPage::OnInitDialog();
  editor_page::SetLabels(*this, {{7100, 304}, {7095, 305}, {7096, 306}, {7097, 375}, {7098, 376}});
  // The suffix is one character: the edit is capped at one, and ShowValues and UpdateParameters
  // map an empty edit to and from '\0'.
  if (auto* suffix = Item<ui::Edit>(kSuffixEdit)) suffix->SetLimitText(1);
  editor_page::FillChoices({this, kCommsTypeList}, kCommsTypes, kNoValue);
  editor_page::FillChoices({this, kChannelCountList}, kChannelCounts, kNoValue);
  for (int id : kSensorLists) editor_page::FillChoices({this, id}, kSensorTypes, kNoValue);
  // Without modem bauds the baud lists are hidden and never filled; ShowValues and
  // UpdateParameters skip them by the same flag.
  if (showModemBauds_) {
    editor_page::FillChoices({this, kInternalBaudList}, kModemBauds, kNoValue);
    editor_page::FillChoices({this, kExternalBaudList}, kModemBauds, kNoValue);
  } else {
    editor_page::ShowControls(*this, {kInternalBaudLabel, kInternalBaudList, kExternalBaudLabel, kExternalBaudList},
                              false);
  }
  // Runs after the lists are filled, so the selections made in ShowValues have items to match.
  ShowValues();
  return true;
}

void CLoggerParametersProductionParamsDlg::ShowValues() {
  // The label is "VEK" followed by the digit, giving "VEK6" with the default getter.
  SetDlgItemText(kModelDigitLabel, text::Format("VEK%c", GetModelDigit()));
  const char suffix = GetModelSuffix();
  // A '\0' suffix shows as an empty edit rather than as a NUL character.
  SetDlgItemText(kSuffixEdit, suffix ? std::string(1, suffix) : std::string());
  editor_page::SelectData({this, kCommsTypeList}, GetCommsType());
  editor_page::SelectData({this, kChannelCountList}, GetChannelCount());
  // The letter gets a trailing slash, giving "L/" with the default getter.
  SetDlgItemText(kModelLetterLabel, text::Format("%c/", GetModelLetter()));
  for (int ch = 0; ch < 4; ++ch) editor_page::SelectData({this, kSensorLists[ch]}, GetSensorType(ch));
  if (showModemBauds_) {
    editor_page::SelectData({this, kInternalBaudList}, GetInternalModemBaud());
    editor_page::SelectData({this, kExternalBaudList}, GetExternalModemBaud());
  }
  SetDlgItemText(kSerialEdit, GetSerialNumber());
  editor_page::ShowDate(*this, kDatePicker, GetManufactureDate());
}

int CLoggerParametersProductionParamsDlg::UpdateParameters(int checkOnly) {
  // The check pass accepts without reading any control; only the store pass writes.
  if (checkOnly) return 1;
  // Item data holds the choice character widened to intptr_t, so casting it back gives '2' for "2
  // PSTN".
  auto asChar = [](std::intptr_t data) { return static_cast<char>(data); };
  editor_page::StoreSelection({this, kCommsTypeList}, [&](std::intptr_t d) { SetCommsType(asChar(d)); });
  editor_page::StoreSelection({this, kChannelCountList}, [&](std::intptr_t d) { SetChannelCount(asChar(d)); });
  for (int ch = 0; ch < 4; ++ch)
    editor_page::StoreSelection({this, kSensorLists[ch]}, [&](std::intptr_t d) { SetSensorType(ch, asChar(d)); });
  const std::string suffix = GetDlgItemText(kSuffixEdit);
  // An empty edit stores '\0', which reverses the mapping in ShowValues.
  SetModelSuffix(suffix.empty() ? '\0' : suffix[0]);
  if (showModemBauds_) {
    editor_page::StoreSelection({this, kInternalBaudList},
                                [&](std::intptr_t d) { SetInternalModemBaud(static_cast<std::uint8_t>(d)); });
    editor_page::StoreSelection({this, kExternalBaudList},
                                [&](std::intptr_t d) { SetExternalModemBaud(static_cast<std::uint8_t>(d)); });
  }
  // ReadDate fills three bytes in the setter's order: day, month and years since 1900.
  std::uint8_t date[3];
  editor_page::ReadDate(*this, kDatePicker, date);
  // Serial number and date go together through one setter, after every other field has been
  // stored.
  SetSerialAndDate(GetDlgItemText(kSerialEdit), date);
  return 1;
}
