#include "params/editors/prv_edit_times_dlg.h"

#include "common/control_utils.h"
#include "common/word_text.h"
#include "params/editors/editor_page_common.h"
#include "params/editors/prv_time_list_common.h"
#include "params/model/block512_view.h"
#include "resources/prv_editors_templates.h"

namespace {
constexpr int kDayList = 7067;
constexpr int kTimePicker = 7071;
constexpr int kStateList = 7069;
}  // namespace

CEditPRVTimesDlg::CEditPRVTimesDlg(std::uint8_t* entry, ui::Window* parent)
    : ui::Dialog((resources::RegisterPRVEditorTemplates(), resources::kSwitchTimeDialogTemplate), parent),
      entry_(entry) {
  MapCommand(kDayList, ui::CBN_SELCHANGE, [this] { ApplyDayRule(); });
}

bool CEditPRVTimesDlg::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  SetWindowText(WordText(346));
  editor_page::SetLabels(*this, {{7062, 347}, {7063, 299}, {7064, 1315}, {7065, 300}, {1, 0}, {2, 1}});
  prv_times::FillDayList(this, kDayList, GetTimeEntryDay(entry_));
  prv_times::ShowEntryTime(this, kTimePicker, entry_[2], entry_[1]);
  ComboRef states(this, kStateList);
  states.Reset();
  const bool on = IsTimeEntryStateSet(entry_) != 0;
  states.AddItem(WordText(288), 0, !on);
  states.AddItem(WordText(287), 1, on);
  ApplyDayRule();
  return true;
}

void CEditPRVTimesDlg::ApplyDayRule() {
  editor_page::EnableControls(*this, {7064, 7065, kTimePicker, kStateList},
                           ComboRef(this, kDayList).GetSelectedData() > 0);
}

void CEditPRVTimesDlg::OnOK() {
  prv_times::ReadEntryTime(this, kTimePicker, entry_[2], entry_[1]);
  if (const auto code = ComboRef(this, kDayList).GetSelectedData(); code != -1)
    SetTimeEntryDay(entry_, static_cast<int>(code));
  if (const auto state = ComboRef(this, kStateList).GetSelectedData(); state != -1)
    SetTimeEntryState(entry_, static_cast<int>(state));
  EndDialog(ui::IDOK);
}
