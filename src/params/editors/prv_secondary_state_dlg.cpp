/*
 * A modal dialog for one position's day count; the caller reads the public duration after DoModal
 * returns IDOK. The position is shown counting from 1, so position 0 appears as 1. OnOK leaves the
 * dialog open, with duration unchanged, when the entry fails its check.
 */
#include "params/editors/prv_secondary_state_dlg.h"

#include <utility>

#include "common/control_utils.h"
#include "common/word_text.h"
#include "params/editors/editor_page_common.h"
#include "platform/text.h"
#include "platform/ui/controls.h"
#include "resources/prv_editors_templates.h"

namespace {
constexpr int kDurationEdit = 7251;
}  // namespace

CLoggerParametersSecondaryTimeControlUpdateDlg::CLoggerParametersSecondaryTimeControlUpdateDlg(
    int positionIn, std::string stateTextIn, std::uint8_t durationIn, ui::Window* parent)
    : ui::Dialog((resources::RegisterPRVEditorTemplates(), resources::kSecondaryStateDialogTemplate), parent),
      position(positionIn),
      stateText(std::move(stateTextIn)),
      duration(durationIn) {}

bool CLoggerParametersSecondaryTimeControlUpdateDlg::OnInitDialog() {
  ui::Dialog::OnInitDialog();
  SetWindowText(WordText(970));
  // The position is shown counting from 1.
  SetDlgItemText(7248, text::FormatChecked(WordText(971), position + 1));
  editor_page::SetLabels(*this, {{7065, 964}, {7250, 960}, {1, 0}, {2, 1}});
  SetDlgItemText(7249, stateText);
  SetDlgItemText(kDurationEdit, text::Format("%d", duration));
  return true;
}

void CLoggerParametersSecondaryTimeControlUpdateDlg::OnOK() {
  int value = duration;
  if (!editor_page::CheckIntegerEdit(*this, kDurationEdit, 255, 0, true, true, value, 960)) {
    // Returning without EndDialog keeps the dialog open for another entry.
    return;
  }
  duration = static_cast<std::uint8_t>(value);
  EndDialog(ui::IDOK);
}
