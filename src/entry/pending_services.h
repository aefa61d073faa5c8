#pragma once

// What the exports hand their work to, where that work is not built yet.
// Every operation here is a PLACEHOLDER: it shows a box saying that it is not
// built (caption "Error") and gives the result of doing nothing. Each goes
// when the real operation lands; the callers do not change.

#include <cstdint>

class CLoggerSession;
class COfficeNameTable;
class CallFrame;
struct ConnectionJob;
struct ParameterImage;
namespace ui {
class ImageList;
class Window;
}  // namespace ui


// PLACEHOLDER (synchronisation with the web data service).
class CSynchroniseHarborixDlg {
 public:
  CSynchroniseHarborixDlg(ui::ImageList* imageList, ui::Window* parent)
      : imageList_(imageList), parent_(parent) {}
  virtual ~CSynchroniseHarborixDlg() = default;
  int DoModal();

 private:
  ui::ImageList* imageList_;
  ui::Window* parent_;
};
