/*
 * Models windows as C++ objects registered in the process-wide state by handle. Messages reach
 * WindowProc, which hands them to virtual handlers. Child windows hold their parent by pointer,
 * while top-level windows hold their owner only by handle, so a destroyed owner simply reads as
 * absent. Geometry is kept as a rectangle in the parent's client coordinates, and client areas are
 * derived by subtracting the non-client insets computed from the fixed metrics. Destroying a
 * window cascades to its children, drops its timers and posted messages, and defers deletion of
 * any child it owns.
 */
#include "platform/ui/window.h"

#include <algorithm>
#include <cstdlib>

#include "platform/ui/ui_state.h"

namespace ui {

using detail::GetState;

std::string_view KindName(Kind kind) {
  switch (kind) {
    case Kind::Window:
      return "window";
    case Kind::Dialog:
      return "dialog";
    case Kind::Button:
      return "button";
    case Kind::CheckBox:
      return "check";
    case Kind::RadioButton:
      return "radio";
    case Kind::GroupBox:
      return "group";
    case Kind::Static:
      return "static";
    case Kind::Icon:
      return "icon";
    case Kind::Edit:
      return "edit";
    case Kind::ComboBox:
      return "combo";
    case Kind::ComboBoxEx:
      return "combo_ex";
    case Kind::ListBox:
      return "list";
    case Kind::ListView:
      return "list_view";
    case Kind::TreeView:
      return "tree";
    case Kind::Tab:
      return "tab";
    case Kind::DateTime:
      return "date_time";
    case Kind::Spin:
      return "spin";
    case Kind::Progress:
      return "progress";
    case Kind::Animation:
      return "animation";
    case Kind::Custom:
      return "custom";
    case Kind::Grid:
      return "grid";
  }
  // Reached only for values outside the enumeration.
  return "window";
}

int MulDiv(int number, int numerator, int denominator) {
  // A zero denominator gives -1. The product is formed in long long so it cannot overflow int. For
  // example, MulDiv(5,6,4) gives (30+2)/4 = 8, and MulDiv(-5,6,4) gives -8.
  if (denominator == 0) return -1;
  const long long product = static_cast<long long>(number) * numerator;
  const long long half = std::llabs(static_cast<long long>(denominator)) / 2;
  const bool negative = (product < 0) != (denominator < 0);
  const long long magnitude = (std::llabs(product) + half) / std::llabs(static_cast<long long>(denominator));
  return static_cast<int>(negative ? -magnitude : magnitude);
}

Rect MapDialogRect(const Rect& du) {
  // Dialog units become pixels: x is multiplied by 6/4 and y by 13/8. For example, 100 horizontal
  // units give 150 pixels, and 8 vertical units give 13.
  return Rect{MulDiv(du.left, metrics::kDialogBaseX, 4), MulDiv(du.top, metrics::kDialogBaseY, 8),
              MulDiv(du.right, metrics::kDialogBaseX, 4), MulDiv(du.bottom, metrics::kDialogBaseY, 8)};
}

int GetSystemMetrics(Metric metric) {
  switch (metric) {
    case Metric::CxBorder:
    case Metric::CyBorder:
      return metrics::kBorder;
    case Metric::CxDlgFrame:
    case Metric::CyDlgFrame:
      return metrics::kDialogFrame;
    case Metric::CyCaption:
      return metrics::kCaption;
    case Metric::CxScreen:
      return metrics::kScreenWidth;
    case Metric::CyScreen:
      return metrics::kScreenHeight;
  }
  return 0;
}

Window::Window() = default;

Window::~Window() {
  // A window that is still registered is destroyed first, so the handle map never keeps a pointer
  // to a freed object.
  if (IsWindow()) DestroyWindow();
}

Window* Window::FromHandle(Handle handle) {
  if (handle == kNoWindow) return nullptr;
  auto& windows = GetState().windows;
  auto it = windows.find(handle);
  // Destroyed windows are erased from the map, and handles are never reused, so a stale handle
  // gives nullptr.
  return it == windows.end() ? nullptr : it->second;
}

bool IsWindow(Handle handle) {
  return Window::FromHandle(handle) != nullptr;
}

std::intptr_t SendMessage(Handle handle, std::uint32_t msg, std::uintptr_t w, std::intptr_t l) {
  Window* window = Window::FromHandle(handle);
  return window ? window->SendMessage(msg, w, l) : 0;
}

bool PostMessage(Handle handle, std::uint32_t msg, std::uintptr_t w, std::intptr_t l) {
  if (!IsWindow(handle)) return false;
  detail::Post(handle, msg, w, l);
  return true;
}

bool Window::CreateEx(Kind kind, Window* parent, int id, std::string_view text, const Rect& rect,
                      std::uint32_t styleFlags) {
  // A window can be created only while it has no live handle. After DestroyWindow the same object
  // can be created again.
  if (IsWindow()) return false;
  if ((styleFlags & style::kChild) && (!parent || !parent->IsWindow())) return false;
  auto& state = GetState();
  kind_ = kind;
  id_ = id;
  text_ = std::string(text);
  style_ = styleFlags;
  rect_ = rect;
  handle_ = state.nextHandle++;
  state.windows[handle_] = this;
  if (styleFlags & style::kChild) {
    parent_ = parent;
    // children_ holds the child without owning it. Ownership comes only through Adopt.
    parent->children_.push_back(this);
  } else {
    // A top-level window records its owner only by handle, so an owner that has gone reads as no
    // owner.
    owner_ = parent && parent->IsWindow() ? parent->GetSafeHwnd() : kNoWindow;
  }
  // Creating a visible window only bumps the show serial, and OnShown is not called.
  if (styleFlags & style::kVisible) MarkShown();
  return true;
}

Window* Window::Adopt(std::unique_ptr<Window> child) {
  Window* raw = child.get();
  owned_.push_back(std::move(child));
  return raw;
}

bool Window::DestroyWindow() {
  // destroying_ stops re-entry, for example when a WM_DESTROY handler or a destructor calls
  // DestroyWindow again.
  if (!IsWindow() || destroying_) return false;
  destroying_ = true;
  {
    CallbackScope scope;
    // The window hears of its end first, then its children, as on the platform.
    WindowProc(WM_DESTROY, 0, 0);
    // The children are copied because each child's destruction detaches it from children_.
    const std::vector<Window*> children = children_;
    for (Window* child : children) child->DestroyWindow();
    auto& state = GetState();
    detail::KillTimers(handle_);
    detail::DropMessages(handle_);
    // Focus is dropped without sending WM_KILLFOCUS.
    if (state.focus == handle_) state.focus = kNoWindow;
    state.windows.erase(handle_);
    handle_ = kNoWindow;
    owner_ = kNoWindow;
    if (parent_) {
      Window* parent = parent_;
      parent_ = nullptr;
      parent->Detach(this);
    }
  }
  destroying_ = false;
  return true;
}

void Window::Detach(Window* child) {
  children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
  for (auto it = owned_.begin(); it != owned_.end(); ++it) {
    if (it->get() == child) {
      // The child may be inside one of its own handlers; it goes later.
      DeleteLater(std::move(*it));
      owned_.erase(it);
      break;
    }
  }
}

Window* Window::GetParent() const {
  if (parent_) return parent_;
  // For a child this is its parent pointer. For a top-level window it is the live owner, if there
  // is one.
  return FromHandle(owner_);
}

Window* Window::GetDlgItem(int id) const {
  // Only direct children are searched, and the first match by id wins.
  for (Window* child : children_) {
    if (child->id_ == id) return child;
  }
  return nullptr;
}

void Window::SetWindowText(std::string_view text) {
  text_ = std::string(text);
  // The text is stored even before creation, but OnTextSet runs only for live windows.
  if (IsWindow()) OnTextSet();
}

void Window::ModifyStyle(std::uint32_t remove, std::uint32_t add) {
  const bool wasVisible = style_ & style::kVisible;
  // The remove bits are cleared before the add bits are set, so a bit in both ends up set. Only a
  // hidden-to-visible change triggers MarkShown and OnShown.
  style_ = (style_ & ~remove) | add;
  if (!wasVisible && (style_ & style::kVisible)) {
    MarkShown();
    if (IsWindow()) OnShown();
  }
}

bool Window::EnableWindow(bool enable) {
  const bool wasDisabled = style_ & style::kDisabled;
  if (enable) {
    style_ &= ~style::kDisabled;
  } else {
    style_ |= style::kDisabled;
  }
  // Returns whether the window was disabled before the call, not whether it is enabled now.
  return wasDisabled;
}

bool Window::ShowWindow(int command) {
  const bool wasVisible = style_ & style::kVisible;
  // Every command other than SW_HIDE shows the window. Hiding triggers no hook, and the result is
  // the previous visibility.
  if (command == SW_HIDE) {
    style_ &= ~style::kVisible;
  } else {
    style_ |= style::kVisible;
    if (!wasVisible) {
      MarkShown();
      if (IsWindow()) OnShown();
    }
  }
  return wasVisible;
}

bool Window::IsWindowVisible() const {
  if (!IsWindow()) return false;
  // The window and every parent up the chain must carry kVisible. Owners of top-level windows are
  // not checked.
  for (const Window* w = this; w; w = w->parent_) {
    if (!(w->style_ & style::kVisible)) return false;
  }
  return true;
}

void Window::MarkShown() {
  // The shared counter rises with each show, so a window shown later always has a larger serial.
  showSerial_ = ++GetState().showSerial;
}

Rect Window::NonClientInsets() const {
  return NonClientInsetsFor(style_);
}

Rect NonClientInsetsFor(std::uint32_t flags) {
  Rect in;
  int side = 0;
  int top = 0;
  // A caption takes priority over a dialog frame, which takes priority over a thin border. A
  // client edge adds on top of any of them. For example, a caption with a client edge gives a side
  // of 3+1+2 = 6, a top of 4+19+2 = 25 and a bottom of 6.
  if (flags & style::kCaption) {
    side = metrics::kDialogFrame + metrics::kBorder;
    top = side + metrics::kCaption;
  } else if (flags & style::kDialogFrame) {
    side = top = metrics::kDialogFrame + metrics::kBorder;
  } else if (flags & style::kBorder) {
    side = top = metrics::kBorder;
  }
  if (flags & style::kClientEdge) {
    side += metrics::kEdge;
    top += metrics::kEdge;
  }
  in.left = side;
  in.right = side;
  in.top = top;
  in.bottom = side;
  return in;
}

void Window::MoveWindow(int x, int y, int width, int height, bool repaint) {
  const Size old{rect_.Width(), rect_.Height()};
  rect_ = Rect{x, y, x + width, y + height};
  if (repaint) Invalidate();
  // WM_SIZE is sent only for a real size change on a live window. lParam carries the client height
  // in the high 16 bits and the width in the low 16. For example, a 200x100 window with a caption
  // reports 192x73.
  if (IsWindow() && (old.cx != width || old.cy != height)) {
    const Rect client = GetClientRect();
    SendMessage(WM_SIZE, SIZE_RESTORED,
                static_cast<std::intptr_t>((static_cast<std::uint32_t>(client.Height()) << 16) |
                                           (static_cast<std::uint32_t>(client.Width()) & 0xFFFF)));
  }
}

void Window::MoveWindow(const Rect& rect, bool repaint) {
  MoveWindow(rect.left, rect.top, rect.Width(), rect.Height(), repaint);
}

bool Window::SetWindowPos(int x, int y, int cx, int cy, std::uint32_t flags) {
  if (!IsWindow()) return false;
  const int nx = (flags & SWP_NOMOVE) ? rect_.left : x;
  const int ny = (flags & SWP_NOMOVE) ? rect_.top : y;
  const int ncx = (flags & SWP_NOSIZE) ? rect_.Width() : cx;
  const int ncy = (flags & SWP_NOSIZE) ? rect_.Height() : cy;
  // The window is always repainted. If both show and hide flags are given, hide runs last and
  // wins.
  MoveWindow(nx, ny, ncx, ncy, true);
  if (flags & SWP_SHOWWINDOW) ShowWindow(SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(SW_HIDE);
  return true;
}

Rect Window::GetWindowRect() const {
  Rect r = rect_;
  if (parent_) {
    Point origin;
    // rect_ of a child is in its parent's client coordinates. The parent's client origin is found
    // recursively up the chain. A top-level rect_ is already in screen coordinates.
    parent_->ClientToScreen(origin);
    r.Offset(origin.x, origin.y);
  }
  return r;
}

Rect Window::GetClientRect() const {
  const Rect in = NonClientInsets();
  // The size is clamped at 0 when the insets are larger than the window.
  return Rect{0, 0, std::max(0, rect_.Width() - in.left - in.right),
              std::max(0, rect_.Height() - in.top - in.bottom)};
}

void Window::ClientToScreen(Point& p) const {
  const Rect w = GetWindowRect();
  const Rect in = NonClientInsets();
  p.x += w.left + in.left;
  p.y += w.top + in.top;
}

void Window::ClientToScreen(Rect& r) const {
  Point origin;
  ClientToScreen(origin);
  r.Offset(origin.x, origin.y);
}

void Window::ScreenToClient(Point& p) const {
  Point origin;
  ClientToScreen(origin);
  p.x -= origin.x;
  p.y -= origin.y;
}

void Window::ScreenToClient(Rect& r) const {
  Point origin;
  ClientToScreen(origin);
  r.Offset(-origin.x, -origin.y);
}

void Window::CenterWindow(Window* alternateOwner) {
  const int width = rect_.Width();
  const int height = rect_.Height();
  if (parent_) {
    const Rect client = parent_->GetClientRect();
    // A child is centred in its parent's client area without clamping, so it may end up at
    // negative coordinates.
    MoveWindow((client.Width() - width) / 2, (client.Height() - height) / 2, width, height);
    return;
  }
  Window* over = alternateOwner ? alternateOwner : FromHandle(owner_);
  Rect area{0, 0, metrics::kScreenWidth, metrics::kScreenHeight};
  if (over && over->IsWindow()) area = over->GetWindowRect();
  // For example, a 300x200 top-level window with no owner lands at ((1024-300)/2, (768-200)/2) =
  // (362, 284).
  int x = area.left + (area.Width() - width) / 2;
  int y = area.top + (area.Height() - height) / 2;
  // Kept on the screen, as the platform does.
  x = std::clamp(x, 0, std::max(0, metrics::kScreenWidth - width));
  y = std::clamp(y, 0, std::max(0, metrics::kScreenHeight - height));
  MoveWindow(x, y, width, height);
}

Window* Window::GetFocus() {
  return FromHandle(GetState().focus);
}

Window* Window::SetFocus() {
  auto& state = GetState();
  Window* old = FromHandle(state.focus);
  if (!IsWindow() || old == this) return old;
  const Handle oldHandle = old ? old->handle_ : kNoWindow;
  // Focus is moved before WM_KILLFOCUS is sent, so the old window's handler already sees the new
  // focus.
  state.focus = handle_;
  if (old) old->SendMessage(WM_KILLFOCUS, handle_, 0);
  // A kill-focus handler may have moved the focus on (or back).
  if (state.focus == handle_ && IsWindow()) SendMessage(WM_SETFOCUS, oldHandle, 0);
  return old;
}

bool Window::TakeUserFocus() {
  auto& state = GetState();
  const std::uint64_t boxesBefore = state.messageBoxCount;
  SetFocus();
  // Fails if the window was destroyed, if focus did not land on it, or if a message box was shown
  // during the focus handlers. The User* actions stop at that point.
  return IsWindow() && state.focus == handle_ && state.messageBoxCount == boxesBefore;
}

std::intptr_t Window::SendMessage(std::uint32_t msg, std::uintptr_t w, std::intptr_t l) {
  if (!IsWindow()) return 0;
  CallbackScope scope;
  return WindowProc(msg, w, l);
}

bool Window::PostMessage(std::uint32_t msg, std::uintptr_t w, std::intptr_t l) {
  if (!IsWindow()) return false;
  detail::Post(handle_, msg, w, l);
  return true;
}

std::uintptr_t Window::SetTimer(std::uintptr_t id, std::uint32_t elapseMs) {
  if (!IsWindow()) return 0;
  return detail::SetTimer(handle_, id, elapseMs) ? id : 0;
}

bool Window::KillTimer(std::uintptr_t id) {
  return IsWindow() && detail::KillTimer(handle_, id);
}

void Window::Invalidate(bool /*erase*/) {
  // needsPaint_ keeps each window at most once in the paint list until WM_PAINT clears it. The
  // erase flag and the rectangle are ignored, so the whole window is invalidated.
  if (!IsWindow() || needsPaint_) return;
  needsPaint_ = true;
  GetState().paint.push_back(handle_);
}

void Window::InvalidateRect(const Rect* /*rect*/, bool erase) {
  Invalidate(erase);
}

void Window::UpdateWindow() {
  if (needsPaint_) SendMessage(WM_PAINT, 0, 0);
}

std::intptr_t Window::WindowProc(std::uint32_t msg, std::uintptr_t w, std::intptr_t l) {
  switch (msg) {
    case WM_COMMAND:
      OnCommand(CommandId(w), CommandCode(w));
      return 0;
    case WM_NOTIFY: {
      std::intptr_t result = 0;
      // l points at the caller's Notify, and the result that OnNotify sets is returned to the
      // sender. That return is how a non-zero TVN_SELCHANGING answer refuses a change.
      if (l) OnNotify(*reinterpret_cast<const Notify*>(l), result);
      return result;
    }
    case WM_TIMER:
      OnTimer(w);
      return 0;
    case WM_SIZE:
      OnSize(static_cast<int>(w), static_cast<int>(l & 0xFFFF), static_cast<int>((l >> 16) & 0xFFFF));
      return 0;
    case WM_PAINT:
      // The flag is cleared before OnPaint, so invalidating from inside OnPaint queues the window
      // again.
      needsPaint_ = false;
      OnPaint();
      return 0;
    case WM_DESTROY:
      OnDestroy();
      return 0;
    case WM_SETFOCUS:
      OnSetFocus(FromHandle(static_cast<Handle>(w)));
      NotifyFocus(true);
      return 0;
    case WM_KILLFOCUS:
      OnKillFocus(FromHandle(static_cast<Handle>(w)));
      NotifyFocus(false);
      return 0;
    default: {
      bool handled = false;
      return OnMessage(msg, w, l, handled);
    }
  }
}

bool Window::OnCommand(int, int) {
  return false;
}
bool Window::OnNotify(const Notify&, std::intptr_t&) {
  return false;
}
void Window::OnTimer(std::uintptr_t) {}
void Window::OnSize(int, int, int) {}
std::intptr_t Window::OnMessage(std::uint32_t, std::uintptr_t, std::intptr_t, bool& handled) {
  handled = false;
  return 0;
}

void Window::NotifyFocus(bool gained) {
  // Kinds that notify focus send NM_SETFOCUS or NM_KILLFOCUS. Other kinds send WM_COMMAND with
  // their own code, and a code of 0 means no notification is sent.
  if (NotifiesFocus()) {
    Notify n;
    n.code = gained ? NM_SETFOCUS : NM_KILLFOCUS;
    NotifyParent(n);
    return;
  }
  const int code = gained ? SetFocusCode() : KillFocusCode();
  if (code) NotifyCommand(code);
}

void Window::NotifyCommand(int code) {
  // Top-level windows and destroyed windows send nothing. lParam carries the sender's handle.
  if (!parent_ || !IsWindow()) return;
  parent_->SendMessage(WM_COMMAND, MakeCommandParam(id_, code), static_cast<std::intptr_t>(handle_));
}

std::intptr_t Window::NotifyParent(Notify& n) {
  n.from = handle_;
  n.id = id_;
  // from and id are filled in even when there is no parent. The return is then 0, which counts as
  // "not refused".
  if (!parent_ || !IsWindow()) return 0;
  return parent_->SendMessage(WM_NOTIFY, static_cast<std::uintptr_t>(id_),
                              reinterpret_cast<std::intptr_t>(&n));
}

void Window::Describe(ControlState& out) const {
  out.id = id_;
  out.kind = kind_;
  out.text = text_;
  out.enabled = IsWindowEnabled();
  out.visible = IsWindowVisible();
  out.focused = IsWindow() && GetState().focus == handle_;
}

}  // namespace ui
