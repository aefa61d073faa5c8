#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/ui_types.h"

namespace ui {

class Window;

// Marks of one item (ControlState::itemStates).
namespace item_state {
constexpr std::uint32_t kChecked = 1u << 0;  // list-view row with its check box ticked
constexpr std::uint32_t kBold = 1u << 1;     // tree
constexpr std::uint32_t kExpanded = 1u << 2;
constexpr std::uint32_t kDropHighlighted = 1u << 3;
}  // namespace item_state

// One cell of a grid as drivers show it.
struct GridCellState {
  std::string text;
  int image = -1;
  std::uint32_t colour = 0;  // text colour, 0x00BBGGRR
  std::intptr_t data = 0;
};

// What a driver shows of one control (and what the transcript records).
struct ControlState {
  int id = 0;
  Kind kind = Kind::Window;
  std::string text;
  bool enabled = true;
  bool visible = true;
  bool hasCheck = false;
  int checked = 0;  // BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE
  bool readOnly = false;
  bool isDefault = false;  // the dialog's default push button
  bool focused = false;
  bool hasItems = false;
  std::vector<std::string> items;              // item texts (one line each)
  std::vector<std::vector<std::string>> rows;  // list view: the cells of each row
  std::vector<std::intptr_t> itemData;         // parallel to items or rows
  std::vector<std::uint32_t> itemStates;       // parallel to items or rows: item_state marks
  std::vector<std::string> columns;            // list view: the column headings
  int selected = -1;
  bool hasPosition = false;  // progress bar, spin button
  int position = 0;
  int lower = 0;
  int upper = 0;
  int page = 0;        // template id of the page the control lies on; 0: the dialog itself
  std::string detail;  // kind-specific extras for people
  // Grid: every row's cells and the focus cell (-1, -1 when none).
  std::vector<std::vector<GridCellState>> cells;
  int focusRow = -1;
  int focusColumn = -1;
};

// A window of the headless window system. The object and the window part
// have separate lives, as on the original platform: the window part exists
// between Create... and DestroyWindow; the object belongs to whoever made it.
// Controls created from a dialog template belong to their parent window.
class Window {
 public:
  Window();
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Creates the window part. rect is in the parent's client coordinates for a
  // child (style::kChild), else in screen coordinates, and the parent is the
  // owner. Fails when the window exists already or the parent is gone.
  bool CreateEx(Kind kind, Window* parent, int id, std::string_view text, const Rect& rect,
                std::uint32_t styleFlags);
  // Destroys the window part and those of its children; children that the
  // window owns are deleted after the outermost callback returns.
  bool DestroyWindow();

  Handle GetSafeHwnd() const { return handle_; }
  bool IsWindow() const { return handle_ != kNoWindow; }
  Kind GetKind() const { return kind_; }
  int GetDlgCtrlID() const { return id_; }
  void SetDlgCtrlID(int id) { id_ = id; }

  // The parent of a child, the owner of a top-level window; null when none or gone.
  Window* GetParent() const;
  bool IsChild() const { return (style_ & style::kChild) != 0; }
  const std::vector<Window*>& Children() const { return children_; }
  // A direct child with that control id (the first in creation order).
  Window* GetDlgItem(int id) const;
  template <class T>
  T* Item(int id) const {
    return dynamic_cast<T*>(GetDlgItem(id));
  }
  // Takes ownership of a child object (controls made from templates).
  Window* Adopt(std::unique_ptr<Window> child);

  void SetWindowText(std::string_view text);
  std::string GetWindowText() const { return text_; }
  int GetWindowTextLength() const { return static_cast<int>(text_.size()); }

  std::uint32_t GetStyle() const { return style_; }
  bool HasStyle(std::uint32_t flags) const { return (style_ & flags) == flags; }
  void ModifyStyle(std::uint32_t remove, std::uint32_t add);

  // Returns whether the window was disabled before, as the platform does.
  bool EnableWindow(bool enable = true);
  bool IsWindowEnabled() const { return IsWindow() && !(style_ & style::kDisabled); }
  // Returns whether the window was visible before.
  bool ShowWindow(int command);
  // Own visibility flag and that of every parent.
  bool IsWindowVisible() const;
  // A window becomes "shown" each time it turns visible; drivers match on this.
  std::uint64_t ShowSerial() const { return showSerial_; }
  void MarkShown();

  void MoveWindow(int x, int y, int width, int height, bool repaint = true);
  void MoveWindow(const Rect& rect, bool repaint = true);
  bool SetWindowPos(int x, int y, int cx, int cy, std::uint32_t flags);
  // In screen pixels.
  Rect GetWindowRect() const;
  // Origin 0,0; the window rectangle less the frame, caption and borders.
  Rect GetClientRect() const;
  void ClientToScreen(Point& p) const;
  void ClientToScreen(Rect& r) const;
  void ScreenToClient(Point& p) const;
  void ScreenToClient(Rect& r) const;
  // Places the window over the middle of the owner (or the alternate window,
  // or the screen).
  void CenterWindow(Window* alternateOwner = nullptr);
  // Left, top, right and bottom widths of the frame, caption and borders.
  Rect NonClientInsets() const;

  // Focus, as the keyboard focus of the process. Returns the window that had it.
  Window* SetFocus();
  static Window* GetFocus();

  std::intptr_t SendMessage(std::uint32_t msg, std::uintptr_t w = 0, std::intptr_t l = 0);
  bool PostMessage(std::uint32_t msg, std::uintptr_t w = 0, std::intptr_t l = 0);

  // Timers due by the process clock. SetTimer returns the id, or 0 when refused;
  // setting an id again restarts it with the new interval.
  std::uintptr_t SetTimer(std::uintptr_t id, std::uint32_t elapseMs);
  bool KillTimer(std::uintptr_t id);

  // Marks the window for a WM_PAINT when the loop next runs.
  void Invalidate(bool erase = true);
  void InvalidateRect(const Rect* rect, bool erase = true);
  bool NeedsPaint() const { return needsPaint_; }
  void UpdateWindow();
  // Redraw switch (WM_SETREDRAW); list controls report it.
  void SetRedraw(bool redraw) { redraw_ = redraw; }
  bool IsRedrawOn() const { return redraw_; }

  // The message handler. Controls and dialogs route messages to the On...
  // operations below.
  virtual std::intptr_t WindowProc(std::uint32_t msg, std::uintptr_t w, std::intptr_t l);

  // What drivers show. Controls add their typed state.
  virtual void Describe(ControlState& out) const;

  // User input as the driver gives it: moves the focus to this window as a
  // mouse click would. Returns false when the click was lost: a handler of the
  // focus change kept the focus elsewhere or showed a message box.
  bool TakeUserFocus();

  static Window* FromHandle(Handle handle);

 protected:
  virtual bool OnCommand(int id, int code);
  virtual bool OnNotify(const Notify& n, std::intptr_t& result);
  virtual void OnTimer(std::uintptr_t id);
  virtual void OnSize(int type, int cx, int cy);
  virtual void OnPaint() {}
  virtual void OnDestroy() {}
  virtual void OnSetFocus(Window* /*old*/) {}
  virtual void OnKillFocus(Window* /*next*/) {}
  // Every other message (WM_USER + n, WM_CLOSE, ...). Sets handled when it was.
  virtual std::intptr_t OnMessage(std::uint32_t msg, std::uintptr_t w, std::intptr_t l, bool& handled);
  // After SetWindowText (an edit tells its parent, as on the platform).
  virtual void OnTextSet() {}
  // After the window's own visible flag turned on (ShowWindow, SetWindowPos,
  // ModifyStyle); not when it is created visible.
  virtual void OnShown() {}
  // The command code a control sends its parent on focus changes (0 = none).
  virtual int SetFocusCode() const { return 0; }
  virtual int KillFocusCode() const { return 0; }
  // Whether focus changes go to the parent as NM_SETFOCUS / NM_KILLFOCUS
  // notifications (list view, tree, date-time picker) rather than commands.
  virtual bool NotifiesFocus() const { return false; }

  // Tells the parent: WM_COMMAND with this control's id and the code.
  void NotifyCommand(int code);
  // Tells the parent: WM_NOTIFY; fills the header fields and returns the result.
  std::intptr_t NotifyParent(Notify& n);

 private:
  void Detach(Window* child);
  void NotifyFocus(bool gained);

  Handle handle_ = kNoWindow;
  Kind kind_ = Kind::Window;
  int id_ = 0;
  std::string text_;
  std::uint32_t style_ = 0;
  Rect rect_;                 // child: parent's client coordinates; top-level: screen
  Window* parent_ = nullptr;  // children only
  Handle owner_ = kNoWindow;  // top-level only
  std::vector<Window*> children_;
  std::vector<std::unique_ptr<Window>> owned_;
  std::uint64_t showSerial_ = 0;
  bool needsPaint_ = false;
  bool redraw_ = true;
  bool destroying_ = false;
};

// Handle operations, for code that keeps handles rather than objects.
bool IsWindow(Handle handle);
std::intptr_t SendMessage(Handle handle, std::uint32_t msg, std::uintptr_t w = 0, std::intptr_t l = 0);
bool PostMessage(Handle handle, std::uint32_t msg, std::uintptr_t w = 0, std::intptr_t l = 0);

// The frame, caption and border widths a window of that style has.
Rect NonClientInsetsFor(std::uint32_t styleFlags);

// Converts a rectangle in dialog units to pixels, as for "MS Sans Serif" 8.
Rect MapDialogRect(const Rect& dialogUnits);

// Fixed system metrics by name, for code that asks as the platform allows.
enum class Metric { CxBorder, CyBorder, CxDlgFrame, CyDlgFrame, CyCaption, CxScreen, CyScreen };
int GetSystemMetrics(Metric metric);

}  // namespace ui
