/*
 * Edits a 4-byte switching entry through the caller's pointer. Byte 2 holds the hour and byte 1
 * the minute, the day code goes through the shared prv_times helpers, and the state is read and
 * written with the time-entry state functions. The state list uses item data 0 for an unset state
 * and 1 for a set one. A day-list change enables the time and state controls only while a day is
 * chosen. OnOK stores the time and the day, then the state when one is selected.
 */
#include "params/editors/prv_edit_times_dlg.h"

#include "common/control_utils.h"
#include "common/word_text.h"
#include "params/editors/editor_page_common.h"
#include "params/editors/prv_time_list_common.h"
#include "params/model/block512_view.h"
#include "resources/prv_editors_templates.h"

namespace {
using prv_times::kDayList;
using prv_times::kTimePicker;
constexpr int kStateList = 7069;
}  // namespace

CEditPRVTimesDlg::CEditPRVTimesDlg(std::uint8_t* entry, ui::Window* parent)
    : ui::Dialog((resources::RegisterPRVEditorTemplates(), resources::kSwitchTimeDialogTemplate), parent),
      entry_(entry) {
  MapCommand(kDayList, ui::CBN_SELCHANGE, [this] { ApplyDayRule(); });
}

bool CEditPRVTimesDlg::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  prv_times::ShowEntry(this, entry_, entry_[2], entry_[1]);
  editor_page::SetLabels(*this, {{7065, 300}});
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
                              prv_times::EntryDayChosen(this));
}

void CEditPRVTimesDlg::OnOK() {
  prv_times::ReadEntryTime(this, entry_[2], entry_[1]);
  prv_times::StoreEntryDay(this, entry_);
  // With nothing selected, the entry's state is left as it was.
  if (const auto state = ComboRef(this, kStateList).GetSelectedData(); state != -1)
    SetTimeEntryState(entry_, static_cast<int>(state));
  EndDialog(ui::IDOK);
}
