/*
 * Drives CParameterPageManager inside modal dialogs run by a scripted user. A TestSheet has the
 * manager create three NamePage pages from registered child templates. The pages either fill a
 * static frame or sit under a tab control, and the sheet logs what the manager does on a page
 * change. The logs show the order the manager keeps: it asks the current page to check, and only
 * if the check passes does it send the owner WM_USER + 1 with the index being left, store the page
 * and show the new one. A refused check leaves the page, the tab and the owner untouched.
 */
#include "common/parameter_page_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/logger_parameters_page.h"
#include "common/page_test_support.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/message_box.h"
#include "platform/ui/tab_control.h"

namespace {

using page_test::PageTest;

// Id of the static control whose rectangle the pages fill in frame mode.
constexpr int kFrame = 7000;
constexpr int kTab = 7001;
// The Next button: scripts press it as "press 10", while "press 1" presses OK.
constexpr int kNext = 10;
constexpr int kName = page_test::NamePage::kNameEdit;

const ui::DialogTemplate kFrameSheet{
    .id = 9601,
    .cx = 300,
    .cy = 200,
    .caption = "Sheet",
    .controls =
        {
            {kFrame, ui::Kind::Static, "", 100, 10, 190, 150},
            {kNext, ui::Kind::Button, "Next", 5, 40, 50, 14},
            {ui::IDOK, ui::Kind::Button, "OK", 5, 180, 50, 14},
            {ui::IDCANCEL, ui::Kind::Button, "Cancel", 60, 180, 50, 14},
        },
};

const ui::DialogTemplate kTabSheet{
    .id = 9602,
    .cx = 300,
    .cy = 200,
    .caption = "Tabbed sheet",
    .controls =
        {
            {kTab, ui::Kind::Tab, "", 5, 5, 290, 170},
            {ui::IDOK, ui::Kind::Button, "OK", 5, 180, 50, 14},
            {ui::IDCANCEL, ui::Kind::Button, "Cancel", 60, 180, 50, 14},
        },
};

// Each page is a child window holding only the name edit, so its template's client rectangle sets
// the page width that the tab test checks.
ui::DialogTemplate PageTemplate(int id) {
  return ui::DialogTemplate{
      .id = id,
      .cx = 180,
      .cy = 140,
      .style = ui::style::kChild,
      .controls = {{kName, ui::Kind::Edit, "", 5, 5, 100, 14}},
  };
}
// The fixture registers these templates, since the manager creates pages from their ids, and
// unregisters them afterwards.
const ui::DialogTemplate kPageTemplates[] = {PageTemplate(9611), PageTemplate(9612), PageTemplate(9613)};
const char* const kCaptions[] = {"General", "Modem", "Alarms"};

// A page whose check may insist on a name; it logs every check and store.
class TestPage : public page_test::NamePage {
 public:
  TestPage(int number, std::vector<std::string>& log) : NamePage(kPageTemplates[number].id, number, log) {}
};

class TestSheet : public ui::Dialog {
 public:
  // The manager's page count comes from the pages argument rather than pages_, because pages_ is
  // declared after manager and is set later.
  TestSheet(const ui::DialogTemplate& t, int tabId, int frameId, std::vector<TestPage*> pages,
            std::vector<std::string>& log)
      : ui::Dialog(t),
        manager(this, static_cast<int>(pages.size()), tabId, frameId),
        pages_(pages),
        log_(log) {
    // The manager sends this message to the owner when a page is left; wParam is the index being
    // left.
    MapMessage(ui::WM_USER + 1, [this](std::uintptr_t w, std::intptr_t) {
      log_.push_back("leaving " + std::to_string(w));
      return std::intptr_t{0};
    });
    MapClicked(kNext, [this] {
      // Cycles through the pages, wrapping to 0 after the last, and keeps each SelectPage result:
      // 1 when the switch happened, 0 when it was refused.
      results.push_back(manager.SelectPage((manager.GetCurrentIndex() + 1) % manager.GetPageCount()));
    });
    MapNotify(kTab, ui::TCN_SELCHANGE, [this](const ui::Notify&, std::intptr_t&) {
      // Reading the selection after OnTabChange shows whether a refused switch put the old tab
      // back.
      results.push_back(manager.OnTabChange());
      tabAfter.push_back(Item<ui::TabControl>(kTab)->GetCurSel());
    });
    MapClicked(ui::IDOK, [this] {
      // The hook runs before EndDialog, so it still sees the pages as they were shown.
      if (onOk) onOk();
      EndDialog(ui::IDOK);
    });
  }

  CParameterPageManager manager;
  std::function<void()> onInit;
  std::function<void()> onOk;
  std::vector<int> results;
  std::vector<int> tabAfter;

 protected:
  bool OnInitDialog() override {
    for (std::size_t i = 0; i < pages_.size(); ++i) {
      // Pages 0, 1 and 2 are set with the matching template ids and captions; ShowPages then
      // creates every page that was set and shows page 0.
      manager.SetPage(static_cast<int>(i), pages_[i], kPageTemplates[i].id, kCaptions[i]);
    }
    manager.ShowPages(0);
    // The hook runs after the pages exist but before the sheet itself is shown, which is why the
    // tests use the Shown helper.
    if (onInit) onInit();
    return ui::Dialog::OnInitDialog();
  }

 private:
  std::vector<TestPage*> pages_;
  std::vector<std::string>& log_;
};

class PageManagerTest : public PageTest {
 protected:
  PageManagerTest() {
    // Registration has to come before any sheet is built, because the pages' templates are looked
    // up by id.
    for (const ui::DialogTemplate& t : kPageTemplates) ui::RegisterTemplate(t);
  }
  ~PageManagerTest() override {
    for (const ui::DialogTemplate& t : kPageTemplates) ui::UnregisterTemplate(t.id);
  }
  // Declared before the pages, which keep a reference to it.
  std::vector<std::string> log_;
  TestPage general_{0, log_};
  TestPage modem_{1, log_};
  TestPage alarms_{2, log_};
};

// A page's own visibility (the sheet itself may not be shown yet).
bool Shown(const ui::Window& page) {
  return page.HasStyle(ui::style::kVisible);
}

std::vector<bool> Visible(const std::vector<TestPage*>& pages) {
  std::vector<bool> out;
  for (const TestPage* p : pages) out.push_back(Shown(*p));
  return out;
}

TEST_F(PageManagerTest, Frame_PagesFillTheFrameAndASwitchChecksNotifiesAndStores) {
  // The script types a name into the first page, presses Next, waits for the second page and
  // presses OK.
  auto& user = Play(
      "when dialog 9611 is shown\n"
      "set edit 30 to \"North\"\n"
      "press 10\n"
      "when dialog 9612 is shown\n"
      "press 1\n");
  const std::vector<TestPage*> pages = {&general_, &modem_, &alarms_};
  TestSheet sheet(kFrameSheet, -1, kFrame, pages, log_);
  std::vector<bool> visibleAtStart;
  std::vector<bool> visibleAtEnd;
  sheet.onInit = [&] {
    const ui::Rect frame = sheet.GetDlgItem(kFrame)->GetWindowRect();
    for (std::size_t i = 0; i < pages.size(); ++i) {
      // In frame mode every page takes the frame's screen rectangle and uses its caption as window
      // text.
      EXPECT_EQ(pages[i]->GetWindowRect(), frame) << i;
      EXPECT_EQ(pages[i]->GetWindowText(), kCaptions[i]);
      EXPECT_EQ(pages[i]->GetCaption(), kCaptions[i]);
    }
    visibleAtStart = Visible(pages);
  };
  sheet.onOk = [&] { visibleAtEnd = Visible(pages); };
  EXPECT_EQ(sheet.DoModal(), ui::IDOK);
  EXPECT_TRUE(user.Finished());
  EXPECT_EQ(visibleAtStart, (std::vector<bool>{true, false, false}));
  EXPECT_EQ(visibleAtEnd, (std::vector<bool>{false, true, false}));
  // The owner hears of the switch after the check and before the store.
  EXPECT_EQ(log_, (std::vector<std::string>{"check 0", "leaving 0", "store 0"}));
  EXPECT_EQ(sheet.results, std::vector<int>{1});
  EXPECT_EQ(general_.stored, "North");
  EXPECT_FALSE(general_.IsWindow());  // the pages went with the sheet
}

TEST_F(PageManagerTest, Frame_RefusingPageKeepsTheUserOnItUntilItAccepts) {
  // The first Next is refused with a warning box, which the script answers. After the name is
  // typed, the second Next goes through.
  auto& user = Play(
      "when dialog 9611 is shown\n"
      "press 10\n"
      "answer message box containing \"name\" with ok\n"
      "set edit 30 to \"North\"\n"
      "press 10\n"
      "when dialog 9612 is shown\n"
      "press 1\n");
  general_.needsName = true;
  const std::vector<TestPage*> pages = {&general_, &modem_, &alarms_};
  TestSheet sheet(kFrameSheet, -1, kFrame, pages, log_);
  std::vector<bool> visibleAfterRefusal;
  sheet.onOk = [] {};
  bool first = true;
  // Replaces the sheet's Next handler so that both presses ask for page 1, and samples visibility
  // right after the refused press.
  sheet.MapClicked(kNext, [&] {
    sheet.results.push_back(sheet.manager.SelectPage(1));
    if (first) visibleAfterRefusal = Visible(pages);
    first = false;
  });
  EXPECT_EQ(sheet.DoModal(), ui::IDOK);
  EXPECT_TRUE(user.Finished());
  EXPECT_EQ(sheet.results, (std::vector<int>{0, 1}));
  EXPECT_EQ(visibleAfterRefusal, (std::vector<bool>{true, false, false}));
  // The refusal neither told the owner nor stored anything.
  EXPECT_EQ(log_, (std::vector<std::string>{"check 0", "check 0", "leaving 0", "store 0"}));
  // Only the refusal showed a box.
  EXPECT_EQ(user.boxes.size(), 1u);
}

TEST_F(PageManagerTest, Tab_PagesUnderTheTabsAndTheUserSwitchesByTab) {
  auto& user = Play(
      "when dialog 9611 is shown\n"
      "select tab 7001 by text \"Alarms\"\n"
      "when dialog 9613 is shown\n"
      "press 1\n");
  const std::vector<TestPage*> pages = {&general_, &modem_, &alarms_};
  TestSheet sheet(kTabSheet, kTab, kFrame, pages, log_);  // the frame is dropped
  sheet.onInit = [&] {
    const auto* tab = sheet.Item<ui::TabControl>(kTab);
    ASSERT_EQ(tab->GetItemCount(), 3);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(tab->GetItemText(i), kCaptions[i]);
      // Each tab's item data is its page index.
      EXPECT_EQ(tab->GetItemData(i), i);
    }
    EXPECT_EQ(tab->GetCurSel(), 0);
    const ui::Rect owner = sheet.GetWindowRect();
    const ui::Rect t = tab->GetWindowRect();
    for (const TestPage* page : pages) {
      ui::Rect p = page->GetWindowRect();
      sheet.ScreenToClient(p);
      // In client coordinates the pages sit at the tab control's top-left corner, and they keep
      // their template width, not the tab's width.
      EXPECT_EQ(p.left, t.left - owner.left);
      EXPECT_EQ(p.top, t.top - owner.top);
      EXPECT_EQ(p.Width(), ui::TemplateClientRect(kPageTemplates[0]).Width());
    }
  };
  EXPECT_EQ(sheet.DoModal(), ui::IDOK);
  EXPECT_TRUE(user.Finished());
  EXPECT_EQ(sheet.results, std::vector<int>{1});
  // Selecting a tab jumps straight to that page; only the page being left is checked.
  EXPECT_EQ(sheet.manager.GetCurrentIndex(), 2);
  EXPECT_EQ(log_, (std::vector<std::string>{"check 0", "leaving 0", "store 0"}));
}

TEST_F(PageManagerTest, Tab_RefusedSwitchSelectsTheShownPagesTabAgain) {
  auto& user = Play(
      "when dialog 9611 is shown\n"
      "select tab 7001 by text \"Modem\"\n"
      "answer message box containing \"name\" with ok\n"
      "press 1\n");
  general_.needsName = true;
  const std::vector<TestPage*> pages = {&general_, &modem_, &alarms_};
  TestSheet sheet(kTabSheet, kTab, -1, pages, log_);
  std::vector<bool> visibleAtEnd;
  sheet.onOk = [&] { visibleAtEnd = Visible(pages); };
  EXPECT_EQ(sheet.DoModal(), ui::IDOK);
  EXPECT_TRUE(user.Finished());
  EXPECT_EQ(sheet.results, std::vector<int>{0});
  // The user's selection had moved the tab to Modem; after the refusal the manager selected the
  // shown page's tab again.
  EXPECT_EQ(sheet.tabAfter, std::vector<int>{0});
  EXPECT_EQ(visibleAtEnd, (std::vector<bool>{true, false, false}));
  // Because the check was refused, there is no leaving message and no store.
  EXPECT_EQ(log_, std::vector<std::string>{"check 0"});
}

TEST_F(PageManagerTest, Slots_IndexesOutsideOrEmptyAreRefusedWithoutAskingThePage) {
  Play("");
  ui::Dialog owner(kFrameSheet);
  ASSERT_TRUE(owner.Create());
  TestPage unknownTemplate(0, log_);
  // There are four slots, but only slots 0 and 2 get usable pages: slot 3's template id is not
  // registered, and indexes 4 and -1 lie outside the range.
  CParameterPageManager manager(&owner, 4, -1, kFrame);
  manager.SetPage(0, &general_, 9611, "General");
  manager.SetPage(2, &alarms_, 9613, "Alarms");
  manager.SetPage(3, &unknownTemplate, 123456, "Lost");
  manager.SetPage(4, &modem_, 9612, "Beyond");
  manager.SetPage(-1, &modem_, 9612, "Before");
  manager.ShowPages(7);  // no such page: the first is shown
  EXPECT_EQ(manager.GetCurrentIndex(), 0);
  EXPECT_TRUE(Shown(general_));
  // Pages given to outside slots are never created.
  EXPECT_FALSE(modem_.IsWindow());
  EXPECT_FALSE(unknownTemplate.IsWindow());
  EXPECT_EQ(manager.GetPage(4), nullptr);

  // Outside, empty and uncreated slots all return 0 before the current page is asked to check, so
  // the log stays empty.
  for (int index : {-1, 1, 3, 4, 100}) EXPECT_EQ(manager.SelectPage(index), 0) << index;
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(manager.GetCurrentIndex(), 0);
  EXPECT_TRUE(Shown(general_));

  EXPECT_EQ(manager.SelectPage(2), 1);
  EXPECT_TRUE(Shown(alarms_));
  EXPECT_FALSE(Shown(general_));
  EXPECT_EQ(manager.OnTabChange(), 0);  // no tab control
}

TEST_F(PageManagerTest, TabId0_DropsTheFrameButShowsNoTabs) {
  Play("");
  ui::Dialog owner(kFrameSheet);
  ASSERT_TRUE(owner.Create());
  // Tab id 0 drops the frame the way a tab sheet does, but with no tab control the page sits at
  // the owner's client origin.
  CParameterPageManager manager(&owner, 1, 0, kFrame);
  manager.SetPage(0, &general_, 9611, "General");
  manager.ShowPages(0);
  ui::Rect p = general_.GetWindowRect();
  owner.ScreenToClient(p);
  EXPECT_EQ(p.left, 0);
  EXPECT_EQ(p.top, 0);
  EXPECT_TRUE(Shown(general_));
}

}  // namespace
