/*
 * Implements Dialog: it builds a window and its controls from a template, runs the window modeless
 * through Create or modal through DoModal, and routes commands, notifications and messages to the
 * handlers stored by the Map calls. The modal path creates the window, sends WM_INITDIALOG, shows
 * the dialog, focuses a control and announces it. It then loops until EndDialog sets ended_, and
 * finally records the end, re-enables the owner, destroys the window and restores the previous
 * focus. Pages shown before their modal owner is announced are queued in pendingPages_ and
 * recorded with it. Tab, Enter and Escape are handled here from the tab order and the default
 * button.
 */
#include "platform/ui/dialog.h"

#include <cstdio>

#include "platform/clock.h"
#include "platform/text.h"
#include "platform/ui/account.h"
#include "platform/ui/controls.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/driver.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/ui_state.h"

namespace ui {

namespace {

// Control kinds that the Tab key visits when a container marks no tab stop at all.
bool TakesFocus(Kind kind) {
  switch (kind) {
    case Kind::Button:
    case Kind::CheckBox:
    case Kind::RadioButton:
    case Kind::Edit:
    case Kind::ComboBox:
    case Kind::ComboBoxEx:
    case Kind::ListBox:
    case Kind::ListView:
    case Kind::TreeView:
    case Kind::Tab:
    case Kind::DateTime:
      return true;
    default:
      return false;
  }
}

bool IsInside(const Window* window, const Window* ancestor) {
  // Climbs parents only while the window is a child, so the walk stops at the top-level window and
  // never follows an owner.
  for (const Window* w = window; w; w = w->IsChild() ? w->GetParent() : nullptr) {
    if (w == ancestor) return true;
  }
  return false;
}

// A snapshot for a dialog whose window is already gone.
DialogSnapshot TemplateOnlySnapshot(const Dialog& dialog) {
  // Only the template id and caption are filled in; every other snapshot field keeps its default.
  DialogSnapshot s;
  s.templateId = dialog.GetTemplateId();
  s.caption = dialog.GetWindowText();
  return s;
}

// A control that the Tab key may visit, when it can take the focus now.
struct TabEntry {
  Window* control = nullptr;
  bool stop = false;
};

// A radio button stands in the tab order for its whole group, whose first
// button holds the place.
const Window* TabPlace(const Window* w) {
  if (const auto* radio = dynamic_cast<const Button*>(w); radio && radio->GetKind() == Kind::RadioButton) {
    const auto group = radio->RadioGroup();
    if (!group.empty()) return group.front();
  }
  return w;
}

// The controls of a dialog or page in tab order, those of visible pages in
// their place. A container that marks no tab stop counts every control that
// takes the focus (the first radio button of each group for a group).
void CollectTabOrder(const Window& container, std::vector<TabEntry>& out) {
  // Only non-page children decide whether tab stops are marked; a page is walked in its place only
  // when it is visible and enabled.
  bool marked = false;
  for (const Window* c : container.Children()) {
    if (c->GetKind() != Kind::Dialog && c->HasStyle(style::kTabStop)) marked = true;
  }
  for (Window* c : container.Children()) {
    if (c->GetKind() == Kind::Dialog) {
      if (c->IsWindowVisible() && c->IsWindowEnabled()) CollectTabOrder(*c, out);
      continue;
    }
    if (c->GetKind() == Kind::Window) continue;
    bool stop = marked ? c->HasStyle(style::kTabStop) : TakesFocus(c->GetKind());
    // Without marks, only a radio group's first button is a stop. Hidden and disabled controls
    // stay in the list with stop false, so UserTab can still find the focus among them.
    if (stop && !marked) stop = TabPlace(c) == c;
    out.push_back(TabEntry{c, stop && c->IsWindowVisible() && c->IsWindowEnabled()});
  }
}

// Where the focus goes for a tab stop: a radio group takes it on its checked button.
Window* FocusTarget(Window* stop) {
  // Falls back to the group's first button when no button is checked or the checked one is hidden
  // or disabled.
  if (stop->GetKind() != Kind::RadioButton) return stop;
  for (Button* b : static_cast<Button*>(stop)->RadioGroup()) {
    if (b->GetCheck() == BST_CHECKED && b->IsWindowVisible() && b->IsWindowEnabled()) return b;
  }
  return stop;
}

void MarkShownWithPages(Window& window) {
  window.MarkShown();
  for (Window* child : window.Children()) {
    if (child->GetKind() == Kind::Dialog && child->IsWindowVisible()) MarkShownWithPages(*child);
  }
}

}  // namespace

Dialog::Dialog(int templateId, Window* parent) : templateId_(templateId), parentArg_(parent) {}

Dialog::Dialog(const DialogTemplate& dialogTemplate, Window* parent)
    : templateId_(dialogTemplate.id), template_(&dialogTemplate), parentArg_(parent) {}

Dialog::~Dialog() {
  // The window goes while the dialog's handlers still exist.
  if (IsWindow()) DestroyWindow();
}

// Fails when the window already exists, no template is found, or a page has no live parent window.
bool Dialog::CreateFromTemplate(Window* parent, bool modal) {
  if (IsWindow()) return false;
  if (!template_) template_ = FindTemplate(templateId_);
  if (!template_) return false;
  const DialogTemplate& t = *template_;
  // The template's visibility bits are dropped here and decided below for the dialog and for each
  // control.
  std::uint32_t flags = t.style & ~(style::kVisible | style::kHidden);
  // A modal dialog is always top-level, even when its template says it is a child.
  const bool child = !modal && (t.style & style::kChild);
  // A page needs the window it lives in.
  if (child && (!parent || !parent->IsWindow())) return false;
  if (!child) flags &= ~style::kChild;
  // A modeless dialog shows at once when its template says so; a modal one
  // once it is initialised.
  if (!modal && (t.style & style::kVisible)) flags |= style::kVisible;
  defId_ = 0;
  const Rect client = TemplateClientRect(t);
  const Rect in = NonClientInsetsFor(flags);
  // Window size is the client rect plus the non-client insets for the final flags; e.g. a 200x100
  // client with insets of 1, 1, 20 and 1 gives 202x121.
  Rect rect{0, 0, client.Width() + in.left + in.right, client.Height() + in.top + in.bottom};
  if (child) {
    // Only the template's x and y are mapped, to place a page at its offset inside the parent.
    const Rect at = MapDialogRect(Rect{t.x, t.y, t.x, t.y});
    rect.Offset(at.left, at.top);
  }
  Window* owner = parent;
  // A top-level dialog is owned by the top-level window of whatever it was given.
  while (!child && owner && owner->IsChild()) owner = owner->GetParent();
  if (!CreateEx(Kind::Dialog, child ? parent : owner, 0, t.caption, rect, flags)) return false;
  for (const ControlTemplate& c : t.controls) {
    auto control = MakeControl(c.kind);
    // Every control is a child, and it is visible unless its template marks it hidden.
    std::uint32_t cs = (c.style & ~(style::kHidden | style::kVisible)) | style::kChild;
    if (!(c.style & style::kHidden)) cs |= style::kVisible;
    Window* made = Adopt(std::move(control));
    made->CreateEx(c.kind, this, c.id, c.text, ControlPixelRect(c), cs);
    if (c.kind == Kind::Icon) {
      // An icon control's template text names its icon resource.
      long long icon = 0;
      // A text that does not parse as an integer stays as the icon control's text.
      if (::text::ParseInt(c.text, icon)) {
        static_cast<Static*>(made)->SetIcon(static_cast<int>(icon));
        made->SetWindowText("");
      }
    }
  }
  if (!child) CenterWindow();
  return true;
}

// The dialog is modeless. creating_ stays set while WM_INITDIALOG runs, so OnShown does not note
// the page; the page is noted once after initialisation.
bool Dialog::Create(Window* parent) {
  if (parent) parentArg_ = parent;
  modal_ = false;
  ended_ = false;
  endCode_ = -1;
  creating_ = true;
  if (!CreateFromTemplate(parentArg_, false)) {
    creating_ = false;
    return false;
  }
  const bool focusFirst = SendMessage(WM_INITDIALOG, 0, 0) != 0;
  creating_ = false;
  // The init handler may have destroyed the window.
  if (!IsWindow()) return false;
  if (focusFirst && IsWindowVisible()) {
    Window* focus = Window::GetFocus();
    if (!focus || !IsInside(focus, this)) FocusFirstControl();
  }
  if (IsChild() && HasStyle(style::kVisible)) NotePageShown();
  return IsWindow();
}

bool Dialog::Create(int templateId, Window* parent) {
  // A new id clears the cached template so that CreateFromTemplate looks it up again.
  if (templateId != templateId_) {
    templateId_ = templateId;
    template_ = nullptr;
  }
  return Create(parent);
}

int Dialog::DoModal() {
  if (IsWindow()) return -1;
  // The owner is the given parent or the active dialog, raised to its top-level window.
  Window* owner = (parentArg_ && parentArg_->IsWindow()) ? parentArg_ : ActiveDialog();
  while (owner && owner->IsChild()) owner = owner->GetParent();
  ended_ = false;
  endCode_ = -1;
  modal_ = true;
  announced_ = false;
  pendingPages_.clear();
  if (!CreateFromTemplate(owner, true)) {
    modal_ = false;
    return -1;
  }
  Window* focusBefore = Window::GetFocus();
  // The focus and the owner are kept as handles and looked up again after the loop, so that no
  // pointer has to outlive the modal loop.
  const Handle focusBeforeHandle = focusBefore ? focusBefore->GetSafeHwnd() : kNoWindow;
  // The owner is disabled only when it was enabled, so afterwards only a window this dialog
  // disabled is enabled again.
  const bool disableOwner = owner && owner->IsWindowEnabled();
  if (disableOwner) owner->EnableWindow(false);
  const Handle ownerHandle = owner ? owner->GetSafeHwnd() : kNoWindow;
  detail::PushModal(this);

  const bool focusFirst = SendMessage(WM_INITDIALOG, 0, 0) != 0;
  // Showing, focusing and announcing are skipped when the init handler destroyed the window.
  if (IsWindow()) {
    ShowWindow(SW_SHOW);
    Window* focus = Window::GetFocus();
    if (focusFirst && (!focus || !IsInside(focus, this))) FocusFirstControl();
    AnnounceShown();
    CallbackScope scope;
    CurrentDriver().DialogShown(*this);
  }

  RunModalLoop();

  const int code = endCode_;
  {
    // The window may already be gone by the time the loop ends.
    const DialogSnapshot snapshot = IsWindow() ? Snapshot(*this) : TemplateOnlySnapshot(*this);
    RecordDialogEnd(snapshot, code);
    CallbackScope scope;
    CurrentDriver().DialogEnded(*this, code);
  }
  detail::PopModal(this);
  if (disableOwner) {
    if (Window* o = Window::FromHandle(ownerHandle)) o->EnableWindow(true);
  }
  DestroyWindow();
  announced_ = false;
  pendingPages_.clear();
  if (Window* previous = Window::FromHandle(focusBeforeHandle)) previous->SetFocus();
  // The dialog underneath waits for input again: for drivers it and its
  // visible pages are shown anew.
  if (Dialog* active = ActiveDialog()) MarkShownWithPages(*active);
  modal_ = false;
  // The graveyard is flushed only when no callback is on the stack.
  if (CallbackDepth() == 0) detail::FlushGraveyard();
  return code;
}

// Each pass dispatches one pending message, then runs idle work, then asks the driver for input,
// then waits for a timer. Any of these steps can end the dialog, so the loop tests again after
// each one.
void Dialog::RunModalLoop() {
  while (!ended_ && IsWindow()) {
    if (detail::DispatchOne()) continue;
    if (ended_ || !IsWindow()) break;
    RunIdleProcessing();
    if (ended_ || !IsWindow()) break;
    InputContext context;
    context.idle = true;
    context.nextTimerDue = NextTimerDue();
    InputResult result;
    {
      CallbackScope scope;
      result = CurrentDriver().Input(*this, context);
    }
    if (result == InputResult::Acted) continue;
    if (context.nextTimerDue >= 0) {
      // Nothing to do until the next timer: a manual clock jumps there.
      const std::int64_t wait = context.nextTimerDue - platform::clock::TickMs();
      if (wait > 0) platform::clock::Sleep(wait);
      continue;
    }
    // No input and no timer: nothing could ever end the dialog.
    std::fprintf(stderr, "dialog %d waits for input that no driver gives; cancelled\n", templateId_);
    EndDialog(IDCANCEL);
  }
}

// Only sets the flags; the modal loop sees them and returns, and DoModal then tears the window
// down.
void Dialog::EndDialog(int code) {
  ended_ = true;
  endCode_ = code;
}

void Dialog::AnnounceShown() {
  // announced_ is set and the queue is emptied even when nothing is recorded, so later pages are
  // not queued forever.
  announced_ = true;
  std::vector<DialogSnapshot> pages;
  pages.swap(pendingPages_);
  if (!Recording()) return;
  RecordDialog(Snapshot(*this));
  for (const auto& page : pages) RecordPage(page, templateId_);
}

void Dialog::OnShown() {
  if (IsChild() && !creating_) NotePageShown();
}

// Only pages whose top-level window is a modal Dialog are recorded; before that dialog is
// announced, they wait in its queue.
void Dialog::NotePageShown() {
  if (!Recording()) return;
  Window* top = this;
  while (top && top->IsChild()) top = top->GetParent();
  auto* owner = dynamic_cast<Dialog*>(top);
  if (!owner || !owner->IsModal()) return;
  if (!owner->announced_) {
    owner->pendingPages_.push_back(Snapshot(*this));
    return;
  }
  RecordPage(Snapshot(*this), owner->GetTemplateId());
}

void Dialog::FocusFirstControl() {
  const auto stops = TabStops();
  if (!stops.empty()) stops.front()->SetFocus();
}

std::vector<Window*> Dialog::TabStops() const {
  std::vector<TabEntry> order;
  CollectTabOrder(*this, order);
  std::vector<Window*> out;
  for (const auto& e : order) {
    if (e.stop) out.push_back(FocusTarget(e.control));
  }
  return out;
}

// The focus is matched by TabPlace, so a focus on any radio button finds its group's entry.
// Example: order [A, B hidden, C] with focus on A moves to C. With no focus, or a focus outside
// the list, the search starts at index 0. It wraps round, and the current entry comes last; the
// method returns false only when there is no stop.
bool Dialog::UserTab() {
  std::vector<TabEntry> order;
  CollectTabOrder(*this, order);
  const Window* focus = Window::GetFocus();
  std::size_t from = order.size();
  for (std::size_t i = 0; focus && i < order.size(); ++i) {
    if (TabPlace(order[i].control) == TabPlace(focus)) {
      from = i;
      break;
    }
  }
  for (std::size_t k = 1; k <= order.size(); ++k) {
    const std::size_t i = from == order.size() ? k - 1 : (from + k) % order.size();
    if (!order[i].stop) continue;
    Window* target = FocusTarget(order[i].control);
    target->SetFocus();
    // The text is selected only when the focus really landed on the edit.
    if (auto* edit = dynamic_cast<Edit*>(target); edit && Window::GetFocus() == edit) edit->SetSel(0, -1);
    return true;
  }
  return false;
}

// A focused, enabled push button inside the dialog is clicked. Otherwise the default id, or IDOK,
// is sent as a click even when no such control exists; only a disabled button stops it.
bool Dialog::UserEnter() {
  if (auto* button = dynamic_cast<Button*>(Window::GetFocus());
      button && button->GetKind() == Kind::Button && IsInside(button, this) && button->IsWindowEnabled()) {
    return button->UserClick();
  }
  const int id = GetDefID() ? GetDefID() : IDOK;
  Window* button = GetDlgItem(id);
  if (button && !button->IsWindowEnabled()) return false;
  SendMessage(WM_COMMAND, MakeCommandParam(id, BN_CLICKED),
              static_cast<std::intptr_t>(button ? button->GetSafeHwnd() : kNoWindow));
  return true;
}

void Dialog::UserEscape() {
  Window* button = GetDlgItem(IDCANCEL);
  SendMessage(WM_COMMAND, MakeCommandParam(IDCANCEL, BN_CLICKED),
              static_cast<std::intptr_t>(button ? button->GetSafeHwnd() : kNoWindow));
}

// Only push buttons gain or lose the default style; defId_ takes the id either way.
void Dialog::SetDefID(int id) {
  if (auto* old = dynamic_cast<Button*>(GetDlgItem(GetDefID())); old && old->GetKind() == Kind::Button)
    old->ModifyStyle(style::kDefault, 0);
  defId_ = id;
  if (auto* now = dynamic_cast<Button*>(GetDlgItem(id)); now && now->GetKind() == Kind::Button)
    now->ModifyStyle(0, style::kDefault);
}

// An explicit id wins; otherwise the first child button styled default, otherwise 0.
int Dialog::GetDefID() const {
  if (defId_) return defId_;
  for (const Window* child : Children()) {
    if (child->GetKind() == Kind::Button && child->HasStyle(style::kDefault)) return child->GetDlgCtrlID();
  }
  return 0;
}

// True when no check failed. The lock is restored by LockOut's destructor when the exchange ends,
// even when DoDataExchange leaves by an exception.
bool Dialog::UpdateData(bool saveAndValidate) {
  // The exchange writes controls and moves the focus on a refusal: their
  // notifications would run handlers on members half exchanged. The lock is
  // one per process, so an exchange inside another gives the outer one back.
  struct LockOut {
    Handle& slot;
    Handle before;
    LockOut(Handle& s, Handle window) : slot(s), before(s) { slot = window; }
    ~LockOut() { slot = before; }
    LockOut(const LockOut&) = delete;
    LockOut& operator=(const LockOut&) = delete;
  } lock(detail::GetState().lockedOut, GetSafeHwnd());
  DataExchange dx(*this, saveAndValidate);
  DoDataExchange(dx);
  return !dx.Failed();
}

void Dialog::SetDlgItemText(int id, std::string_view text) {
  if (Window* w = GetDlgItem(id)) w->SetWindowText(text);
}

std::string Dialog::GetDlgItemText(int id) const {
  Window* w = GetDlgItem(id);
  return w ? w->GetWindowText() : std::string();
}

void Dialog::SetDlgItemInt(int id, int value) {
  SetDlgItemText(id, std::to_string(value));
}

// Example: "3000000000" parses but lies outside the 32-bit range, so the method returns 0 and sets
// *ok to false.
int Dialog::GetDlgItemInt(int id, bool* ok) const {
  long long value = 0;
  const bool parsed =
      ::text::ParseInt(::text::Trim(GetDlgItemText(id)), value) && value >= INT32_MIN && value <= INT32_MAX;
  if (ok) *ok = parsed;
  return parsed ? static_cast<int>(value) : 0;
}

void Dialog::CheckDlgButton(int id, int state) {
  if (auto* b = Item<Button>(id)) b->SetCheck(state);
}

int Dialog::IsDlgButtonChecked(int id) const {
  auto* b = Item<Button>(id);
  return b ? b->GetCheck() : 0;
}

// Direct children with ids in the inclusive range are affected; any that are not buttons are
// skipped.
void Dialog::CheckRadioButton(int firstId, int lastId, int checkId) {
  for (Window* child : Children()) {
    const int id = child->GetDlgCtrlID();
    if (id < firstId || id > lastId) continue;
    if (auto* b = dynamic_cast<Button*>(child)) b->SetCheck(id == checkId ? BST_CHECKED : BST_UNCHECKED);
  }
}

// Returns the first checked button in child order, or 0 when none is checked.
int Dialog::GetCheckedRadioButton(int firstId, int lastId) const {
  for (Window* child : Children()) {
    const int id = child->GetDlgCtrlID();
    if (id < firstId || id > lastId) continue;
    if (auto* b = dynamic_cast<Button*>(child); b && b->GetCheck() == BST_CHECKED) return id;
  }
  return 0;
}

void Dialog::GotoDlgCtrl(Window* control) {
  if (control) control->SetFocus();
}

// A second mapping for the same id and code replaces the first.
void Dialog::MapCommand(int id, int code, std::function<void()> handler) {
  commands_[{id, code}] = std::move(handler);
}

void Dialog::MapNotify(int id, int code, std::function<void(const Notify&, std::intptr_t&)> handler) {
  notifies_[{id, code}] = std::move(handler);
}

void Dialog::MapMessage(std::uint32_t msg,
                        std::function<std::intptr_t(std::uintptr_t, std::intptr_t)> handler) {
  messages_[msg] = std::move(handler);
}

std::intptr_t Dialog::WindowProc(std::uint32_t msg, std::uintptr_t w, std::intptr_t l) {
  // WM_CLOSE becomes an IDCANCEL command with no control, so it still gets through while the
  // dialog is locked out.
  if (msg == WM_INITDIALOG) return OnInitDialog() ? 1 : 0;
  if (msg == WM_CLOSE) {
    SendMessage(WM_COMMAND, MakeCommandParam(IDCANCEL, BN_CLICKED), 0);
    return 0;
  }
  // While the dialog's own exchange runs its controls are not heard; a
  // command without a control (menu, accelerator, a posted IDCANCEL) is.
  if (IsLockedOut() && ((msg == WM_COMMAND && l != 0) || msg == WM_NOTIFY)) return 0;
  return Window::WindowProc(msg, w, l);
}

// True only while this dialog's own window holds the process-wide lock.
bool Dialog::IsLockedOut() const {
  return IsWindow() && detail::GetState().lockedOut == GetSafeHwnd();
}

// Returning true asks Create and DoModal to focus the first tab stop.
bool Dialog::OnInitDialog() {
  UpdateData(false);
  return true;
}

// When a check fails, the dialog stays open with the focus on the refused control.
void Dialog::OnOK() {
  if (UpdateData(true)) EndDialog(IDOK);
}

void Dialog::OnCancel() {
  EndDialog(IDCANCEL);
}

void Dialog::DoDataExchange(DataExchange&) {}

// Mapped handlers are tried first, so mapping IDOK or IDCANCEL with BN_CLICKED replaces OnOK or
// OnCancel.
bool Dialog::OnCommand(int id, int code) {
  if (auto it = commands_.find({id, code}); it != commands_.end()) {
    // The handler may replace its own entry; call a copy.
    auto handler = it->second;
    handler();
    return true;
  }
  if (code == BN_CLICKED && id == IDOK) {
    OnOK();
    return true;
  }
  if (code == BN_CLICKED && id == IDCANCEL) {
    OnCancel();
    return true;
  }
  return false;
}

bool Dialog::OnNotify(const Notify& n, std::intptr_t& result) {
  if (auto it = notifies_.find({n.id, n.code}); it != notifies_.end()) {
    auto handler = it->second;
    handler(n, result);
    return true;
  }
  return false;
}

std::intptr_t Dialog::OnMessage(std::uint32_t msg, std::uintptr_t w, std::intptr_t l, bool& handled) {
  if (auto it = messages_.find(msg); it != messages_.end()) {
    // handled tells the caller whether a mapped handler produced the result.
    handled = true;
    auto handler = it->second;
    return handler(w, l);
  }
  handled = false;
  return 0;
}

void Dialog::Describe(ControlState& out) const {
  Window::Describe(out);
  out.detail = "page " + std::to_string(templateId_);
}

}  // namespace ui
