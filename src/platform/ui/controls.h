#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/window.h"

// The simple control kinds with their typed state. Operations keep the names
// the library's code uses; "User..." operations are what a driver does as the
// user would (they move the focus first and send the notifications).
namespace ui {

class ImageList;

constexpr int CB_ERR = -1;
constexpr int LB_ERR = -1;

// Push button, check box, radio button or group box (by kind).
class Button : public Window {
 public:
  int GetCheck() const { return check_; }
  void SetCheck(int state);
  // The radio buttons of this button's group (from the control marked
  // style::kGroup up to the next one), this one included.
  std::vector<Button*> RadioGroup() const;
  // The user clicks: focus, then the check state a click gives (a check box
  // that is not checked becomes checked), then BN_CLICKED.
  bool UserClick();
  void Describe(ControlState& out) const override;

 private:
  int check_ = BST_UNCHECKED;
};

// Static text, etched line or icon.
class Static : public Window {
 public:
  void SetIcon(int iconId) { icon_ = iconId; }
  int GetIcon() const { return icon_; }
  void Describe(ControlState& out) const override;

 private:
  int icon_ = 0;
};

class Edit : public Window {
 public:
  void SetLimitText(int maxChars) { limit_ = maxChars > 0 ? maxChars : kDefaultLimit; }
  int GetLimitText() const { return limit_; }
  void SetReadOnly(bool readOnly = true);
  bool IsReadOnly() const { return HasStyle(style::kReadOnly); }
  // Caret and selection, in characters; -1 as end means the end of the text.
  void SetSel(int start, int end);
  void GetSel(int& start, int& end) const {
    start = selStart_;
    end = selEnd_;
  }
  void ReplaceSel(std::string_view text);
  // Typing: replaces the text (letters in capitals with style::kUpperCase,
  // digits only with style::kNumber, cut at the limit as the keyboard would
  // stop), EN_CHANGE.
  bool UserType(std::string_view text);
  void Describe(ControlState& out) const override;

  static constexpr int kDefaultLimit = 30000;

 protected:
  void OnTextSet() override;
  int SetFocusCode() const override { return EN_SETFOCUS; }
  int KillFocusCode() const override { return EN_KILLFOCUS; }

 private:
  int limit_ = kDefaultLimit;
  int selStart_ = 0;
  int selEnd_ = 0;
};

// One entry of a combo box or list box.
struct ListItem {
  std::string text;
  std::intptr_t data = 0;
  int image = -1;
  int selectedImage = -1;
  int indent = 0;
  bool selected = false;  // multiple-selection list boxes
};

// Combo box, and extended combo box with images (Kind::ComboBoxEx).
class ComboBox : public Window {
 public:
  int AddString(std::string_view text);
  int InsertString(int index, std::string_view text);
  // Extended combo: an item with images and data; index -1 appends.
  int InsertItem(int index, std::string_view text, int image, int selectedImage, std::intptr_t data,
                 int indent = 0);
  int DeleteString(int index);
  void ResetContent();
  int GetCount() const { return static_cast<int>(items_.size()); }
  int GetCurSel() const { return sel_; }
  // -1 clears the selection; an index out of range clears it and gives CB_ERR.
  int SetCurSel(int index);
  std::intptr_t GetItemData(int index) const;  // CB_ERR for an invalid index
  int SetItemData(int index, std::intptr_t data);
  std::string GetLBText(int index) const;
  int GetItemImage(int index) const;
  int FindStringExact(int startAfter, std::string_view text) const;
  int FindString(int startAfter, std::string_view prefix) const;
  int SelectString(int startAfter, std::string_view prefix);
  void SetImageList(ImageList* images) { images_ = images; }
  ImageList* GetImageList() const { return images_; }
  const std::vector<ListItem>& Items() const { return items_; }
  // The user picks an item from the list: focus, selection, CBN_SELCHANGE.
  bool UserSelect(int index);
  void Describe(ControlState& out) const override;

 protected:
  int SetFocusCode() const override { return CBN_SETFOCUS; }
  int KillFocusCode() const override { return CBN_KILLFOCUS; }

 private:
  int Insert(int index, ListItem item);
  void SyncText();
  std::vector<ListItem> items_;
  int sel_ = -1;
  ImageList* images_ = nullptr;
};

class ListBox : public Window {
 public:
  int AddString(std::string_view text);
  int InsertString(int index, std::string_view text);
  int DeleteString(int index);
  void ResetContent();
  int GetCount() const { return static_cast<int>(items_.size()); }
  int GetCurSel() const { return sel_; }
  int SetCurSel(int index);
  std::intptr_t GetItemData(int index) const;  // LB_ERR for an invalid index
  int SetItemData(int index, std::intptr_t data);
  std::string GetText(int index) const;
  int FindStringExact(int startAfter, std::string_view text) const;
  // Multiple-selection list boxes.
  int SetSel(int index, bool select);
  int GetSel(int index) const;
  int GetSelCount() const;
  std::vector<int> GetSelItems() const;
  const std::vector<ListItem>& Items() const { return items_; }
  bool UserSelect(int index);
  bool UserDoubleClick(int index);
  void Describe(ControlState& out) const override;

 protected:
  int SetFocusCode() const override { return LBN_SETFOCUS; }
  int KillFocusCode() const override { return LBN_KILLFOCUS; }

 private:
  std::vector<ListItem> items_;
  int sel_ = -1;
};

class SpinButton : public Window {
 public:
  void SetRange32(int lower, int upper) {
    lower_ = lower;
    upper_ = upper;
  }
  void GetRange32(int& lower, int& upper) const {
    lower = lower_;
    upper = upper_;
  }
  int SetPos32(int pos);  // returns the old position
  // With a number-showing buddy the position is read back from the buddy's
  // text first (what the user typed there counts), as the platform does.
  int GetPos32() const;
  // With setBuddyInt the buddy shows the position as a number.
  void SetBuddy(Window* buddy, bool setBuddyInt = true);
  Window* GetBuddy() const { return Window::FromHandle(buddy_); }
  // The user clicks an arrow: the focus goes to the buddy, the position is
  // read back from it, UDN_DELTAPOS (a non-zero answer refuses), then the move.
  bool UserStep(int delta);
  // The up arrow moves towards the upper end of the range, whichever way round it is.
  bool UserUp() { return UserStep(upper_ >= lower_ ? 1 : -1); }
  bool UserDown() { return UserStep(upper_ >= lower_ ? -1 : 1); }
  void Describe(ControlState& out) const override;

 private:
  int lower_ = 0;
  int upper_ = 100;
  int pos_ = 0;
  Handle buddy_ = kNoWindow;
  bool setBuddyInt_ = false;
};

class ProgressBar : public Window {
 public:
  void SetRange32(int lower, int upper) {
    lower_ = lower;
    upper_ = upper;
  }
  void GetRange(int& lower, int& upper) const {
    lower = lower_;
    upper = upper_;
  }
  int SetPos(int pos);  // returns the old position
  int GetPos() const { return pos_; }
  int SetStep(int step);
  int StepIt();  // wraps to the lower end past the upper one, as the platform does
  int OffsetPos(int delta);
  void Describe(ControlState& out) const override;

 private:
  int lower_ = 0;
  int upper_ = 100;
  int pos_ = 0;
  int step_ = 10;
};

class Animation : public Window {
 public:
  bool Open(int resourceId);
  bool Play(int from, int to, int repeat);
  bool Stop();
  void Close();
  bool IsOpen() const { return clip_ != 0; }
  bool IsPlaying() const { return playing_; }
  int GetClip() const { return clip_; }
  void Describe(ControlState& out) const override;

 private:
  int clip_ = 0;
  bool playing_ = false;
};

class DateTimePicker : public Window {
 public:
  // Refuses a value that is no calendar date or time (31 February, 24:00).
  bool SetTime(const SystemTime& time);
  bool GetTime(SystemTime& time) const {
    time = time_;
    return true;
  }
  // A custom display format ("dd/MM/yyyy", "HH:mm"); empty gives the default.
  void SetFormat(std::string_view format);
  const std::string& GetFormat() const { return format_; }
  // The value as the control shows it.
  std::string DisplayText() const;
  // The user changes the value: focus, value, DTN_DATETIMECHANGE.
  bool UserSetTime(const SystemTime& time);
  void Describe(ControlState& out) const override;

 protected:
  bool NotifiesFocus() const override { return true; }

 private:
  SystemTime time_{};
  std::string format_;
};

// A control that its owner's code draws (the segmented progress bar). The
// subclass says what it shows through StateText.
class CustomControl : public Window {
 public:
  virtual std::string StateText() const { return {}; }
  void Describe(ControlState& out) const override;
};

// Whether the value is a calendar date (years 1601-9999) with a time of day.
bool IsValidSystemTime(const SystemTime& time);

// Formats a time with a picker-style format (d, dd, M, MM, yy, yyyy, H, HH,
// h, hh, m, mm, s, ss, tt, 'quoted text').
std::string FormatDateTime(const SystemTime& time, std::string_view format);

// A control object of the class that suits the kind (for templates).
std::unique_ptr<Window> MakeControl(Kind kind);

}  // namespace ui
