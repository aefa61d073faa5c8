#pragma once

#include <string>
#include <string_view>
#include <vector>

class CLoggerParametersPage;
namespace ui {
class Window;
}

// The pages of one sheet: made as child dialogs over a frame control or
// under a tab control of the owner, one shown at a time. A switch leaves a
// page only when it accepts its fields, and then stores them. The manager
// does not own the pages.
class CParameterPageManager {
 public:
  // The message the owner gets before the page being left stores its
  // fields; its first parameter is that page's index.
  static constexpr unsigned kPageLeavingMessage = 0x0400 + 1;  // WM_USER + 1

  // A tab control id of 0 or more drops the frame control.
  CParameterPageManager(ui::Window* owner, int pageCount, int tabControlId, int frameControlId);
  CParameterPageManager(const CParameterPageManager&) = delete;
  CParameterPageManager& operator=(const CParameterPageManager&) = delete;

  // Fills a slot; an index outside the slots is ignored.
  void SetPage(int index, CLoggerParametersPage* page, int templateId, std::string_view caption);
  // Creates and places every page, then shows the page of that index (the
  // first page when the index names no page).
  void ShowPages(int index);
  // 1 when switched; 0 when the index names no page or the current page
  // refused to be left.
  int SelectPage(int index);
  // Switches to the page of the tab the user chose; on a refusal the tab of
  // the page still shown is selected again.
  int OnTabChange();

  int GetPageCount() const { return pageCount_; }
  int GetCurrentIndex() const { return current_; }
  CLoggerParametersPage* GetPage(int index) const;

 private:
  bool ValidIndex(int index) const { return index >= 0 && index < pageCount_; }
  void PlacePage(int index);
  void SelectTabOf(int index);

  ui::Window* owner_;
  int tabControlId_;
  int frameControlId_;
  int pageCount_;
  int current_ = 0;
  std::vector<CLoggerParametersPage*> pages_;
  std::vector<std::string> captions_;
  std::vector<int> templates_;
};
