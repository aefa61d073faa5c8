#pragma once

#include <string>

#include "platform/ui/dialog.h"

class CWizardFrameDlg;
namespace ui {
class ListView;
}

// A wizard page with a short table whose entries are edited one at a time in
// a small dialog: the Edit button and a double-click edit the first selected
// row; Load is the subclass's. The page keeps its summary lines under its
// step.
class CListWizardPage : public ui::Dialog {
 public:
  static constexpr int kList = 7087;
  static constexpr int kEditButton = 7088;
  static constexpr int kLoadButton = 7078;

  // Column counts outside 1-4 are taken as the nearest of them; a null
  // header is an empty text.
  CListWizardPage(CWizardFrameDlg* wizard, int step, int columnCount, const char* header1, const char* header2,
                  const char* header3, const char* header4, ui::Window* parent = nullptr);

  virtual void FillList() {}
  virtual void EditItem(int /*row*/) {}
  virtual void OnLoad() {}

  ui::ListView* List() const;

 protected:
  bool OnInitDialog() override;

  CWizardFrameDlg* wizard_;
  int step_;

 private:
  void OnEditSelected();

  std::string headers_[4];
  int columnCount_;
};
