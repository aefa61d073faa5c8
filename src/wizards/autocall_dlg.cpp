/*
 * Edits a logger's autocall: a checkbox exchanged with enabled_ and a time control read into
 * callTime_ as seconds of the day. Each change replaces this step's single summary line in the
 * wizard. The getters read the controls first while the window exists.
 */
#include "wizards/autocall_dlg.h"

#include <string>

#include "common/date_utils.h"
#include "common/word_text.h"
#include "platform/ui/data_exchange.h"
#include "resources/list_templates.h"
#include "wizards/wizard_frame_dlg.h"

namespace {
constexpr int kOnImage = 53;
constexpr int kOffImage = 104;
constexpr int kLabel = 1063;
}  // namespace

// The comma expression registers the list templates before the base dialog is given the template
// id.
CAutocallDlg::CAutocallDlg(CWizardFrameDlg* wizard, int step, std::uint32_t callTime, int enabled, ui::Window* parent)
    : ui::Dialog((resources::RegisterListTemplates(), resources::kAutocallPageTemplate), parent),
      wizard_(wizard),
      step_(step),
      enabled_(enabled),
      callTime_(callTime) {}

void CAutocallDlg::DoDataExchange(ui::DataExchange& dx) {
  dx.Check(kEnable, enabled_);
}

bool CAutocallDlg::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  SetDlgItemText(kEnable, WordText(1082));
  SetDlgItemText(kTimeLabel, WordText(1081));
  // The modulo keeps only the time of day, so 90061 seconds shows as 01:01:01.
  SetDlgItemFromSeconds(callTime_ % 86400, this, kTime, true);
  MapClicked(kEnable, [this] {
    UpdateData(true);
    WriteSummary();
  });
  MapNotify(kTime, ui::DTN_DATETIMECHANGE, [this](const ui::Notify&, std::intptr_t& result) {
    UpdateData(true);
    callTime_ = static_cast<std::uint32_t>(GetDlgItemTimeOfDay(this, kTime));
    WriteSummary();
    result = 0;
  });
  WriteSummary();
  return true;
}

// Without a window there are no controls to read, so the value given to the constructor, or the
// last one read, is returned.
int CAutocallDlg::IsEnabled() {
  if (IsWindow()) UpdateData(true);
  return enabled_;
}

std::uint32_t CAutocallDlg::GetCallTime() {
  if (IsWindow()) UpdateData(true);
  return callTime_;
}

void CAutocallDlg::WriteSummary() {
  if (!wizard_) return;
  std::string value;
  if (enabled_) FormatTimeOfDay(callTime_ % 86400, value);
  wizard_->TrimSummary(step_);
  wizard_->AddSummaryLine(step_, WordText(kLabel), value, enabled_ ? kOnImage : kOffImage);
}
