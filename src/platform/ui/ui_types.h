#pragma once

#include <cstdint>
#include <string_view>

// The small vocabulary every part of the window model shares: handles,
// rectangles, message and notification codes, control kinds and styles.
// Message, notification and result numbers keep the values the library's
// code has always compared against.
namespace ui {

// A window handle. Handles are never reused, so "is window" stays exact after
// a window is destroyed.
using Handle = std::uint32_t;
constexpr Handle kNoWindow = 0;

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

struct Size {
  int cx = 0;
  int cy = 0;
  bool operator==(const Size&) const = default;
};

struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  void Offset(int dx, int dy) {
    left += dx;
    right += dx;
    top += dy;
    bottom += dy;
  }
  bool operator==(const Rect&) const = default;
};

// Fixed system metrics: the model draws nothing, but dialogs compute
// non-client offsets from these.
namespace metrics {
constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr int kBorder = 1;       // thin border, each side
constexpr int kDialogFrame = 3;  // dialog frame, each side
constexpr int kCaption = 19;     // caption bar height
constexpr int kEdge = 2;         // sunken client edge, each side
constexpr int kDialogBaseX = 6;  // "MS Sans Serif" 8 dialog base units
constexpr int kDialogBaseY = 13;
}  // namespace metrics

// Messages.
constexpr std::uint32_t WM_DESTROY = 0x0002;
constexpr std::uint32_t WM_SIZE = 0x0005;
constexpr std::uint32_t WM_SETFOCUS = 0x0007;
constexpr std::uint32_t WM_KILLFOCUS = 0x0008;
constexpr std::uint32_t WM_PAINT = 0x000F;
constexpr std::uint32_t WM_CLOSE = 0x0010;
constexpr std::uint32_t WM_NOTIFY = 0x004E;
constexpr std::uint32_t WM_INITDIALOG = 0x0110;
constexpr std::uint32_t WM_COMMAND = 0x0111;
constexpr std::uint32_t WM_TIMER = 0x0113;
constexpr std::uint32_t WM_USER = 0x0400;
constexpr std::uint32_t WM_APP = 0x8000;

// WM_SIZE types.
constexpr int SIZE_RESTORED = 0;

// Command notification codes (WM_COMMAND).
constexpr int BN_CLICKED = 0;
constexpr int BN_DOUBLECLICKED = 5;
constexpr int BN_SETFOCUS = 6;
constexpr int BN_KILLFOCUS = 7;
constexpr int EN_SETFOCUS = 0x0100;
constexpr int EN_KILLFOCUS = 0x0200;
constexpr int EN_CHANGE = 0x0300;
constexpr int CBN_SELCHANGE = 1;
constexpr int CBN_DBLCLK = 2;
constexpr int CBN_SETFOCUS = 3;
constexpr int CBN_KILLFOCUS = 4;
constexpr int CBN_EDITCHANGE = 5;
constexpr int LBN_SELCHANGE = 1;
constexpr int LBN_DBLCLK = 2;
constexpr int LBN_SETFOCUS = 4;
constexpr int LBN_KILLFOCUS = 5;

// Notification codes (WM_NOTIFY).
constexpr int NM_CLICK = -2;
constexpr int NM_DBLCLK = -3;
constexpr int NM_SETFOCUS = -7;
constexpr int NM_KILLFOCUS = -8;
constexpr int LVN_ITEMCHANGING = -100;
constexpr int LVN_ITEMCHANGED = -101;
constexpr int LVN_COLUMNCLICK = -108;
constexpr int TVN_SELCHANGING = -401;
constexpr int TVN_SELCHANGED = -402;
constexpr int TVN_ITEMEXPANDING = -405;
constexpr int TVN_ITEMEXPANDED = -406;
constexpr int TCN_SELCHANGE = -551;
constexpr int TCN_SELCHANGING = -552;
constexpr int UDN_DELTAPOS = -722;
constexpr int DTN_DATETIMECHANGE = -759;

// Dialog and message-box results.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Button check states.
constexpr int BST_UNCHECKED = 0;
constexpr int BST_CHECKED = 1;
constexpr int BST_INDETERMINATE = 2;

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOW = 5;
constexpr int SW_SHOWNORMAL = 1;

// SetWindowPos flags.
constexpr std::uint32_t SWP_NOSIZE = 0x0001;
constexpr std::uint32_t SWP_NOMOVE = 0x0002;
constexpr std::uint32_t SWP_NOZORDER = 0x0004;
constexpr std::uint32_t SWP_SHOWWINDOW = 0x0040;
constexpr std::uint32_t SWP_HIDEWINDOW = 0x0080;

// List-view and tree-view item states.
constexpr std::uint32_t LVIS_FOCUSED = 0x0001;
constexpr std::uint32_t LVIS_SELECTED = 0x0002;
constexpr std::uint32_t LVIS_DROPHILITED = 0x0008;
// The state image of a row (list views with check boxes: 1 unchecked, 2 checked).
constexpr std::uint32_t LVIS_STATEIMAGEMASK = 0xF000;
constexpr std::uint32_t IndexToStateImageMask(int index) {
  return static_cast<std::uint32_t>(index) << 12;
}
constexpr std::uint32_t TVIS_SELECTED = 0x0002;
constexpr std::uint32_t TVIS_DROPHILITED = 0x0008;
constexpr std::uint32_t TVIS_BOLD = 0x0010;
constexpr std::uint32_t TVIS_EXPANDED = 0x0020;

// How a tree selection came about (Notify::action).
constexpr int TVC_UNKNOWN = 0;
constexpr int TVC_BYMOUSE = 1;

// The kinds of window the model knows. Dialog templates name them.
enum class Kind {
  Window,  // plain window (hidden comms windows)
  Dialog,  // dialog or page
  Button,  // push button
  CheckBox,
  RadioButton,
  GroupBox,
  Static,  // static text, etched lines
  Icon,    // static icon
  Edit,
  ComboBox,
  ComboBoxEx,  // extended combo with images
  ListBox,
  ListView,  // report mode
  TreeView,
  Tab,
  DateTime,
  Spin,
  Progress,
  Animation,
  Custom,  // owner-drawn control (segmented progress bar)
  Grid,    // grid window: fixed and normal rows and columns of cells
};

// The short name used by drivers, the transcript and the step language.
std::string_view KindName(Kind kind);

// Style flags. Dialog templates carry them; windows report them.
namespace style {
constexpr std::uint32_t kVisible = 1u << 0;
constexpr std::uint32_t kDisabled = 1u << 1;
constexpr std::uint32_t kChild = 1u << 2;
constexpr std::uint32_t kCaption = 1u << 3;      // caption bar (with the dialog frame)
constexpr std::uint32_t kDialogFrame = 1u << 4;  // dialog frame without caption
constexpr std::uint32_t kBorder = 1u << 5;       // thin border
constexpr std::uint32_t kClientEdge = 1u << 6;   // sunken edge
constexpr std::uint32_t kTabStop = 1u << 7;
constexpr std::uint32_t kGroup = 1u << 8;       // first control of a group
constexpr std::uint32_t kDefault = 1u << 9;     // default push button
constexpr std::uint32_t kReadOnly = 1u << 10;   // edit
constexpr std::uint32_t kMultiLine = 1u << 11;  // edit
constexpr std::uint32_t kVScroll = 1u << 12;
constexpr std::uint32_t kMaximizeBox = 1u << 13;
constexpr std::uint32_t kSort = 1u << 14;               // combo, list box
constexpr std::uint32_t kDropDown = 1u << 15;           // combo with an edit part
constexpr std::uint32_t kSingleSelection = 1u << 16;    // list view
constexpr std::uint32_t kNoColumnHeader = 1u << 17;     // list view
constexpr std::uint32_t kShowSelAlways = 1u << 18;      // list view, tree view
constexpr std::uint32_t kLines = 1u << 19;              // tree view lines and buttons
constexpr std::uint32_t kTimeFormat = 1u << 20;         // date-time picker shows a time
constexpr std::uint32_t kEtched = 1u << 21;             // static drawn as an etched line
constexpr std::uint32_t kNumber = 1u << 22;             // edit takes digits only
constexpr std::uint32_t kPassword = 1u << 23;           // edit hides its text
constexpr std::uint32_t kMultipleSelection = 1u << 24;  // list box
constexpr std::uint32_t kCenter = 1u << 25;             // static centred text
constexpr std::uint32_t kRight = 1u << 26;              // static right-aligned text
constexpr std::uint32_t kPushLike = 1u << 27;
constexpr std::uint32_t kUpperCase = 1u << 28;  // edit turns typed letters into capitals
// Templates only: the control starts hidden (template controls are otherwise
// created visible).
constexpr std::uint32_t kHidden = 1u << 30;
}  // namespace style

// Calendar date and time of a date-time picker.
struct SystemTime {
  int year = 1970;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  bool operator==(const SystemTime&) const = default;
};

// Tree item handle. 0 is "no item".
using TreeItem = std::uint32_t;
constexpr TreeItem TVI_ROOT = 0xFFFF0000u;
constexpr TreeItem TVI_FIRST = 0xFFFF0001u;
constexpr TreeItem TVI_LAST = 0xFFFF0002u;
constexpr TreeItem TVI_SORT = 0xFFFF0003u;

// Expand actions.
constexpr int TVE_COLLAPSE = 1;
constexpr int TVE_EXPAND = 2;
constexpr int TVE_TOGGLE = 3;

// The body of a WM_NOTIFY message: one structure for every control kind that
// notifies; fields that a kind does not use keep their defaults.
struct Notify {
  Handle from = kNoWindow;
  int id = 0;
  int code = 0;
  // List view and tab control.
  int item = -1;
  int subItem = 0;
  std::uint32_t newState = 0;
  std::uint32_t oldState = 0;
  std::intptr_t data = 0;  // item data of the item concerned
  // Tree view.
  TreeItem oldItem = 0;
  TreeItem newItem = 0;
  int action = TVC_UNKNOWN;
  // Spin button.
  int pos = 0;
  int delta = 0;
  // Date-time picker.
  SystemTime time{};
};

// Packs and unpacks WM_COMMAND's first parameter.
constexpr std::uintptr_t MakeCommandParam(int id, int code) {
  return (static_cast<std::uintptr_t>(static_cast<std::uint16_t>(code)) << 16) |
         static_cast<std::uint16_t>(id);
}
constexpr int CommandId(std::uintptr_t w) {
  return static_cast<int>(w & 0xFFFF);
}
constexpr int CommandCode(std::uintptr_t w) {
  return static_cast<int>((w >> 16) & 0xFFFF);
}

// MulDiv as the platform does it: rounds half away from zero.
int MulDiv(int number, int numerator, int denominator);

}  // namespace ui
