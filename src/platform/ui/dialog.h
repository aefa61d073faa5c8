#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ui/dialog_template.h"
#include "platform/ui/driver.h"
#include "platform/ui/window.h"

namespace ui {

class DataExchange;

// A dialog made from a template: modal (DoModal) or a modeless child (a page,
// Create). Subclasses override the handlers; small tables (MapCommand,
// MapNotify, MapMessage) route ids to member functions where that reads
// better than a switch.
class Dialog : public Window {
 public:
  explicit Dialog(int templateId, Window* parent = nullptr);
  explicit Dialog(const DialogTemplate& dialogTemplate, Window* parent = nullptr);
  ~Dialog() override;

  // Runs the modal loop until EndDialog; returns the end code, or -1 when the
  // template is unknown or the window could not be made.
  virtual int DoModal();
  // Creates the dialog as a modeless window; a page (child template) goes
  // inside the parent at the template's position.
  bool Create(Window* parent = nullptr);
  bool Create(int templateId, Window* parent);
  // Marks the dialog to end with the code. The loop ends once the running
  // handler returns; the window is destroyed after that (never inside the call).
  void EndDialog(int code);
  bool IsEnded() const { return ended_; }
  int GetEndCode() const { return endCode_; }
  bool IsModal() const { return modal_; }
  int GetTemplateId() const { return templateId_; }
  const DialogTemplate* GetTemplate() const { return template_; }

  // Moves values between the members and the controls (save = controls to
  // members, with checks). False when a check failed; the user was told.
  // The controls' notifications to the dialog are held back while it runs.
  bool UpdateData(bool saveAndValidate = true);

  // Control helpers by id.
  void SetDlgItemText(int id, std::string_view text);
  std::string GetDlgItemText(int id) const;
  void SetDlgItemInt(int id, int value);
  int GetDlgItemInt(int id, bool* ok = nullptr) const;
  void CheckDlgButton(int id, int state);
  int IsDlgButtonChecked(int id) const;
  void CheckRadioButton(int firstId, int lastId, int checkId);
  // The id of the checked radio button between the two ids, or 0.
  int GetCheckedRadioButton(int firstId, int lastId) const;
  // Moves the focus to a control (as the platform's "next dialog control").
  void GotoDlgCtrl(Window* control);

  // The default push button, whose command Enter sends. SetDefID moves the
  // default style from the old button to the new one (DM_SETDEFID);
  // GetDefID gives the id set, else that of the first button styled
  // default, else 0 (Enter then sends IDOK).
  void SetDefID(int id);
  int GetDefID() const;
  // The controls the Tab key visits, in order: visible, enabled controls
  // marked style::kTabStop (in a dialog or page that marks none, every control
  // of a kind that takes the focus), those of visible pages in their place.
  std::vector<Window*> TabStops() const;

  // Keys, as the user presses them while the dialog waits for input.
  // Enter: with the focus on a push button, that button's click; otherwise the
  // default button's command (IDOK when there is none) reaches the dialog
  // without moving the focus, so no kill-focus runs. False when the default
  // button is disabled: the key does nothing.
  bool UserEnter();
  // Escape: IDCANCEL reaches the dialog; the focus stays where it is.
  void UserEscape();
  // Tab: the focus moves to the next tab stop (the first after the last); an
  // edit reached so has its whole text selected. False when there is none.
  bool UserTab();

  // Message tables: a handler per (id, code), per (id, notification code) or
  // per message. Looked at before the virtual defaults.
  void MapCommand(int id, int code, std::function<void()> handler);
  void MapClicked(int id, std::function<void()> handler) { MapCommand(id, BN_CLICKED, std::move(handler)); }
  void MapNotify(int id, int code, std::function<void(const Notify&, std::intptr_t&)> handler);
  void MapMessage(std::uint32_t msg, std::function<std::intptr_t(std::uintptr_t, std::intptr_t)> handler);

  std::intptr_t WindowProc(std::uint32_t msg, std::uintptr_t w, std::intptr_t l) override;
  void Describe(ControlState& out) const override;

 protected:
  // Called once the controls exist. The default runs UpdateData(false) and
  // returns true (the first control takes the focus).
  virtual bool OnInitDialog();
  // Enter / IDOK: the default saves the data and ends with IDOK.
  virtual void OnOK();
  // Escape / IDCANCEL / close: the default ends with IDCANCEL.
  virtual void OnCancel();
  virtual void DoDataExchange(DataExchange& dx);
  bool OnCommand(int id, int code) override;
  bool OnNotify(const Notify& n, std::intptr_t& result) override;
  std::intptr_t OnMessage(std::uint32_t msg, std::uintptr_t w, std::intptr_t l, bool& handled) override;

 private:
  bool CreateFromTemplate(Window* parent, bool modal);
  // The dialog's own exchange runs and no other's has started inside it.
  bool IsLockedOut() const;
  void FocusFirstControl();
  void RunModalLoop();
  void OnShown() override;
  // A page shown inside a running modal dialog is written to the transcript
  // (held back until the dialog itself has been written).
  void NotePageShown();
  void AnnounceShown();

  int templateId_ = 0;
  const DialogTemplate* template_ = nullptr;
  Window* parentArg_ = nullptr;  // may be made before the parent's window exists
  bool ended_ = false;
  int endCode_ = -1;
  bool modal_ = false;
  bool creating_ = false;
  bool announced_ = false;  // modal: the transcript has the dialog
  int defId_ = 0;
  std::vector<DialogSnapshot> pendingPages_;
  std::map<std::pair<int, int>, std::function<void()>> commands_;
  std::map<std::pair<int, int>, std::function<void(const Notify&, std::intptr_t&)>> notifies_;
  std::map<std::uint32_t, std::function<std::intptr_t(std::uintptr_t, std::intptr_t)>> messages_;
};

}  // namespace ui
