#pragma once

#include <string>
#include <vector>

#include "common/parameter_page_manager.h"
#include "platform/ui/controls.h"
#include "sheets_test_support.h"

namespace sheets_test {

// A type-sheet test over another block layout: the working image is cleared,
// the view stamps the shown logger's id and the location of that id is
// stored; the type names read "Type N".
class OtherBlockTest : public TypeSheetTest {
 protected:
  OtherBlockTest() {
    for (int type : {3, 11, 49, 50, 53, 66, 73}) words_.Set(FindLoggerType(type).nameText, "Type " + std::to_string(type));
  }

  // Stamps the id through the view's stamp and stores the location it reads
  // back as.
  template <class View, class Stamp>
  void UseView(Stamp stamp) {
    session_.GetWorkingImage().Clear();
    View view(Block());
    stamp(view, kZone, kLocation);
    view.GetLoggerId(zone_, location_);
    StoreLocation(zone_ + location_);
  }

  struct Page {
    std::vector<int> templates;
    std::vector<std::string> captions;
  };
  template <class Sheet>
  static Page PagesOf(Sheet& sheet) {
    Page seen;
    CParameterPageManager* pages = sheet.GetPageManager();
    for (int i = 0; i < pages->GetPageCount(); ++i) {
      seen.templates.push_back(pages->GetPage(i)->GetTemplateId());
      seen.captions.push_back(pages->GetPage(i)->GetCaption());
    }
    return seen;
  }

  struct ComboSeen {
    std::vector<std::string> items;
    std::vector<std::intptr_t> data;
    std::string selected;
  };
  static ComboSeen Look(ui::Dialog* page, int id) {
    ComboSeen seen;
    auto* combo = page->Item<ui::ComboBox>(id);
    for (int i = 0; i < combo->GetCount(); ++i) {
      seen.items.push_back(combo->GetLBText(i));
      seen.data.push_back(combo->GetItemData(i));
    }
    if (combo->GetCurSel() >= 0) seen.selected = combo->GetLBText(combo->GetCurSel());
    return seen;
  }
};

}  // namespace sheets_test
