/*
 * Shows a message box by handing the request to the current driver, which supplies the answer. An
 * answer that the box type does not offer is replaced by the type's escape answer before it is
 * recorded and returned.
 */
#include "platform/ui/message_box.h"

#include "platform/ui/account.h"
#include "platform/ui/driver.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/window.h"

namespace ui {

// Lists which button ids each type offers; unknown types offer only IDOK.
bool IsAnswerOf(std::uint32_t type, int answer) {
  switch (type & MB_TYPEMASK) {
    case MB_OK:
      return answer == IDOK;
    case MB_OKCANCEL:
      return answer == IDOK || answer == IDCANCEL;
    case MB_YESNOCANCEL:
      return answer == IDYES || answer == IDNO || answer == IDCANCEL;
    case MB_YESNO:
      return answer == IDYES || answer == IDNO;
    case MB_RETRYCANCEL:
      return answer == IDRETRY || answer == IDCANCEL;
    default:
      return answer == IDOK;
  }
}

// The button that Escape would pick: Cancel where it exists, No for Yes/No, otherwise OK; for
// example, IDCANCEL given to MB_YESNO becomes IDNO.
int EscapeAnswer(std::uint32_t type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL:
      return IDCANCEL;
    case MB_YESNO:
      return IDNO;
    default:
      return IDOK;
  }
}

// EnterMessageBox runs before the callback scope opens and LeaveMessageBox inside it, after the
// answer has been recorded.
int MessageBox(Handle owner, std::string_view text, std::string_view caption, std::uint32_t type) {
  MessageBoxRequest box;
  box.text = std::string(text);
  box.caption = std::string(caption);
  box.type = type;
  box.owner = owner;
  detail::EnterMessageBox();
  int answer;
  {
    CallbackScope scope;
    answer = CurrentDriver().AnswerMessageBox(box);
    if (!IsAnswerOf(type, answer)) answer = EscapeAnswer(type);
    RecordMessageBox(box, answer);
    detail::LeaveMessageBox();
  }
  return answer;
}

// A null owner window maps to kNoWindow.
int MessageBox(Window* owner, std::string_view text, std::string_view caption, std::uint32_t type) {
  return MessageBox(owner ? owner->GetSafeHwnd() : kNoWindow, text, caption, type);
}

}  // namespace ui
