#pragma once

#include <string>

#include "common/logger_parameters_page.h"

namespace ui {
class ImageList;
class ListView;
}  // namespace ui

// A sheet page with one report list whose entries are edited one at a time:
// the button and a double-click edit the first selected row. A subclass
// fills the rows and edits one; the page accepts every check and stores
// nothing (the edits go into the image as each edit dialog closes).
class CListEditDlg : public CLoggerParametersPage {
 public:
  static constexpr int kList = 7087;
  static constexpr int kEditButton = 7088;

  // Column counts outside 1-4 are taken as the nearest of them; a null
  // header is an empty text.
  CListEditDlg(ui::ImageList* images, int columnCount, const char* header1, const char* header2,
               const char* header3, const char* header4, ui::Window* parent = nullptr);

  virtual void FillList() {}
  virtual void EditItem(int /*row*/) {}

  ui::ListView* List() const;

 protected:
  bool OnInitDialog() override;

 private:
  void OnEditSelected();

  std::string headers_[4];
  int columnCount_;
  ui::ImageList* images_;
};
