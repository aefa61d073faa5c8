/*
 * Checks how the parameter sheet builds its buttons and navigation tree and how it moves between
 * pages, using three minimal pages from locally registered templates. Each NamePage appends "check
 * N" and "store N" to the shared log_. TestSheet keeps its own log of sheet actions such as
 * "stamp", "upload", "load" and "save", so tests can assert the order of calls across both. A
 * script queued with Play drives the modal sheet: "choose tree item 7255" switches pages, and
 * buttons 1, 2, 7002 and 7003 are Upload, Cancel, Load and Save. The onBuilt, onInit and onCancel
 * hooks let a test read the tree and controls while the sheet is open.
 */
#include "params/logger_parameters_sheet_dlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/logger_parameters_page.h"
#include "common/logger_type_table.h"
#include "params/sheet_test_support.h"
#include "platform/ui/image_list.h"
#include "platform/ui/message_box.h"
#include "resources/type_icons.h"

namespace {

using sheet_test::PageSlot;
using sheet_test::SheetTest;
using sheet_test::TestSheet;

// The one control on each page template: the name edit the page checks and stores.
constexpr int kName = page_test::NamePage::kNameEdit;

// A child dialog with a single tab-stop edit. Only the id differs between the three templates, so
// every page behaves alike unless its needsName is set.
ui::DialogTemplate PageTemplate(int id) {
  return ui::DialogTemplate{
      .id = id,
      .cx = 180,
      .cy = 140,
      .style = ui::style::kChild,
      .controls = {{kName, ui::Kind::Edit, "", 5, 5, 100, 14, ui::style::kTabStop}},
  };
}
const ui::DialogTemplate kTemplates[] = {PageTemplate(9621), PageTemplate(9622), PageTemplate(9623)};

// A page whose check may insist on a name; it logs every check and store.
class NamePage : public page_test::NamePage {
 public:
  // number both picks the template and appears in the page's log entries, such as "check 1" for
  // the Record page.
  NamePage(int number, std::vector<std::string>& log)
      : page_test::NamePage(kTemplates[number].id, number, log) {}
};

class SheetBase : public SheetTest {
 protected:
  // Templates are registered for each test and removed in the destructor, so the sheet can find
  // them by id only while the fixture lives.
  SheetBase() {
    for (const auto& t : kTemplates) ui::RegisterTemplate(t);
  }
  ~SheetBase() override {
    for (const auto& t : kTemplates) ui::UnregisterTemplate(t.id);
  }
  // The order here gives each page its index, 0 to 2. The labels are the texts the tree shows and
  // the window title appends.
  std::vector<PageSlot> Slots() {
    return {{&a_, kTemplates[0].id, "General"},
            {&b_, kTemplates[1].id, "Record"},
            {&c_, kTemplates[2].id, "Status"}};
  }
  // Declared before the pages that take a reference to it, so it is constructed first.
  std::vector<std::string> log_;
  NamePage a_{0, log_};
  NamePage b_{1, log_};
  NamePage c_{2, log_};
};

// Inputs, the upload and load/save flags and the permission byte, then the expected visibility and
// enabled state of the buttons.
struct ButtonCase {
  const char* name;
  int upload;
  int loadSave;
  std::uint8_t right;
  bool uploadShown, uploadEnabled, loadSaveShown;
};

class SheetButtons : public SheetBase, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(SheetButtons, FlagsAndTheUploadRightChooseTheButtons) {
  const ButtonCase& c = GetParam();
  // Every permission is 1 except the entry at 2 * kItems + 11. The cases show that only the value
  // 1 there leaves Upload enabled; 0 and 2 show it disabled.
  std::vector<std::uint8_t> table(CPermissionTable::kSize, 1);
  table[2 * CPermissionTable::kItems + 11] = c.right;
  rights_.Load(table.data());
  Play("when dialog 7007 is shown\npress 2\n");
  TestSheet sheet(1, Slots());
  sheet.SetUploadVisible(c.upload);
  sheet.SetLoadSaveVisible(c.loadSave);
  bool up = false, upEnabled = false, load = false, save = false, cancel = false;
  std::string texts;
  sheet.onBuilt = [&] {
    up = sheet.GetDlgItem(1)->HasStyle(ui::style::kVisible);
    upEnabled = sheet.GetDlgItem(1)->IsWindowEnabled();
    load = sheet.GetDlgItem(7002)->HasStyle(ui::style::kVisible);
    save = sheet.GetDlgItem(7003)->HasStyle(ui::style::kVisible);
    cancel = sheet.GetDlgItem(2)->HasStyle(ui::style::kVisible);
    texts = sheet.GetDlgItemText(1) + "|" + sheet.GetDlgItemText(2) + "|" + sheet.GetDlgItemText(7002) + "|" +
            sheet.GetDlgItemText(7003);
  };
  EXPECT_EQ(sheet.DoModal(), ui::IDCANCEL);
  EXPECT_EQ(up, c.uploadShown);
  EXPECT_EQ(upEnabled, c.uploadEnabled);
  EXPECT_EQ(load, c.loadSaveShown);
  EXPECT_EQ(save, c.loadSaveShown);
  EXPECT_TRUE(cancel);
  // The captions are the same in every case, even for buttons that are hidden.
  EXPECT_EQ(texts, "Upload|Cancel|Load|Save");
}

// The load/save flag shows both 7002 and 7003 together. The upload flag shows button 1, and its
// enabled state depends only on the permission byte.
const ButtonCase kButtonCases[] = {
    {"BothFlagsOff_OnlyCancel", 0, 0, 1, false, true, false},
    {"UploadAllowed", 1, 0, 1, true, true, false},
    {"UploadWithoutTheRight_ShownDisabled", 1, 1, 0, true, false, true},
    {"UploadRightOtherThanOne_Disabled", 1, 0, 2, true, false, false},
    {"LoadSaveOnly", 0, 1, 1, false, true, true},
};
INSTANTIATE_TEST_SUITE_P(Cases, SheetButtons, ::testing::ValuesIn(kButtonCases),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(SheetBase, TreeHoldsBoldHeadingsAndPageItemsWithTheirIndex) {
  Play("when dialog 7007 is shown\npress 2\n");
  TestSheet sheet(1, Slots());
  std::vector<std::string> items;
  std::vector<std::intptr_t> data;
  std::vector<int> images;
  std::vector<bool> bold;
  sheet.onBuilt = [&] {
    // A heading added last is sorted among the page items by text, while one added with
    // AddTreeHeading goes after them.
    sheet.AddTreeHeading("Settings", 0, 0);
    sheet.AddTreeItem("Production", 0, 0, -1);
    ui::TreeView* tree = sheet.GetTree();
    for (ui::TreeItem item : tree->AllItems()) {
      items.push_back(tree->GetItemText(item));
      data.push_back(tree->GetItemData(item));
      int image = 0, selected = 0;
      tree->GetItemImage(item, image, selected);
      images.push_back(image);
      bold.push_back(tree->GetItemState(item, ui::TVIS_BOLD) != 0);
    }
  };
  sheet.DoModal();
  // The sorted heading takes its place among the items; the plain heading follows them.
  EXPECT_EQ(items, (std::vector<std::string>{"General", "Production", "Record", "Status", "Settings"}));
  // Page items carry their index as item data, so a click can find the page; headings carry -1,
  // use image 0 and are bold.
  EXPECT_EQ(data, (std::vector<std::intptr_t>{0, -1, 1, 2, -1}));
  EXPECT_EQ(images, (std::vector<int>{1, 0, 1, 1, 0}));
  EXPECT_EQ(bold, (std::vector<bool>{false, true, false, false, true}));
}

TEST_F(SheetBase, APagePastThePageCountIsNeitherPlacedNorListed) {
  Play("when dialog 7007 is shown\npress 2\n");
  // The third argument caps the sheet at two pages, so the Status page never gets a window or a
  // tree item.
  TestSheet sheet(1, Slots(), 2);
  std::vector<std::string> items;
  sheet.onBuilt = [&] {
    for (ui::TreeItem item : sheet.GetTree()->AllItems()) items.push_back(sheet.GetTree()->GetItemText(item));
  };
  sheet.DoModal();
  EXPECT_EQ(items, (std::vector<std::string>{"General", "Record"}));
  EXPECT_EQ(sheet.GetPageManager()->GetPage(2), nullptr);
  EXPECT_FALSE(c_.IsWindow());
}

TEST_F(SheetBase, ClickingAHeadingChangesNeitherPageNorTitle) {
  Play(
      "when dialog 7007 is shown\n"
      "choose tree item 7255 by text \"Production\"\n"
      "press 2\n");
  TestSheet sheet(1, Slots());
  // Choosing a -1 heading runs no check or store, so the log stays empty and the title stays the
  // bare type name.
  sheet.onBuilt = [&] { sheet.AddTreeItem("Production", 0, 0, -1); };
  sheet.DoModal();
  EXPECT_TRUE(log_.empty());
  EXPECT_EQ(sheet.GetWindowText(), "Logger type 1");
  EXPECT_EQ(sheet.GetPageManager()->GetCurrentIndex(), 0);
}

TEST_F(SheetBase, SwitchingStoresThePageLeftAndCancelKeepsIt) {
  // "North" is checked and stored when the sheet leaves page 0. "South" is typed into page 1,
  // which Cancel then discards, and no stamp or upload happens.
  Play(
      "when dialog 7007 is shown\n"
      "set edit 30 to \"North\"\n"
      "choose tree item 7255 by text \"Record\"\n"
      "set edit 30 to \"South\"\n"
      "press 2\n");
  TestSheet sheet(1, Slots());
  std::string title;
  sheet.DoModal();
  EXPECT_EQ(log_, (std::vector<std::string>{"check 0", "store 0"}));
  EXPECT_EQ(a_.stored, "North");
  EXPECT_EQ(b_.stored, "");  // the page shown at Cancel stores nothing
  EXPECT_EQ(sheet.GetWindowText(), "Logger type 1 - Record");
  EXPECT_TRUE(sheet.log.empty());
}

TEST_F(SheetBase, ARefusedSwitchKeepsThePageAndMarksIt) {
  // Page 0's check raises a box containing "name" and refuses, so the switch stops before any
  // store.
  a_.needsName = true;
  Play(
      "when dialog 7007 is shown\n"
      "choose tree item 7255 by text \"Record\"\n"
      "answer message box containing \"name\" with ok\n"
      "press 2\n");
  TestSheet sheet(1, Slots());
  std::string selected;
  bool generalShown = false;
  sheet.onCancel = [&] {
    ui::TreeView* tree = sheet.GetTree();
    selected = tree->GetItemText(tree->GetSelectedItem());
    generalShown = a_.HasStyle(ui::style::kVisible);
  };
  sheet.DoModal();
  EXPECT_EQ(log_, std::vector<std::string>{"check 0"});
  EXPECT_EQ(sheet.GetPageManager()->GetCurrentIndex(), 0);
  EXPECT_TRUE(generalShown);
  // Before any accepted switch the clicked item names the window.
  EXPECT_EQ(sheet.GetWindowText(), "Logger type 1 - Record");
  EXPECT_EQ(selected, "Record");
}

TEST_F(SheetBase, AfterARefusalTheLastAcceptedItemNamesTheWindowAndIsDropHighlighted) {
  // The first switch, to Record, is accepted. The second, to Status, is refused by Record's check:
  // the page and title stay on Record, which is drop-highlighted, while the selection still sits
  // on Status.
  b_.needsName = true;
  Play(
      "when dialog 7007 is shown\n"
      "choose tree item 7255 by text \"Record\"\n"
      "choose tree item 7255 by text \"Status\"\n"
      "answer message box containing \"name\" with ok\n"
      "press 2\n");
  TestSheet sheet(1, Slots());
  std::string marked, selected;
  sheet.onCancel = [&] {
    ui::TreeView* tree = sheet.GetTree();
    marked = tree->GetItemText(tree->GetDropHilightItem());
    selected = tree->GetItemText(tree->GetSelectedItem());
  };
  sheet.DoModal();
  EXPECT_EQ(sheet.GetPageManager()->GetCurrentIndex(), 1);
  EXPECT_EQ(sheet.GetWindowText(), "Logger type 1 - Record");
  EXPECT_EQ(marked, "Record");
  EXPECT_EQ(selected, "Status");
}

TEST_F(SheetBase, UploadStopsAtARefusingPageBeforeTheStamp) {
  // Upload checks pages in order and stops at page 1's refusal. Page 2 is never checked, nothing
  // is stored, and the sheet logs neither stamp nor upload.
  b_.needsName = true;
  Play(
      "when dialog 7007 is shown\n"
      "press 1\n"
      "answer message box containing \"name\" with ok\n"
      "press 2\n");
  TestSheet sheet(1, Slots());
  sheet.SetUploadVisible(1);
  EXPECT_EQ(sheet.DoModal(), ui::IDCANCEL);
  EXPECT_EQ(log_, (std::vector<std::string>{"check 0", "check 1"}));
  EXPECT_TRUE(sheet.log.empty());
}

TEST_F(SheetBase, UploadChecksEveryPageStampsThenStoresEveryPage) {
  // Every page is checked before any is stored. The sheet logs "stamp" and then "upload", and
  // DoModal returns IDOK rather than IDCANCEL.
  Play(
      "when dialog 7007 is shown\n"
      "set edit 30 to \"North\"\n"
      "press 1\n");
  TestSheet sheet(1, Slots());
  sheet.SetUploadVisible(1);
  EXPECT_EQ(sheet.DoModal(), ui::IDOK);
  EXPECT_EQ(log_,
            (std::vector<std::string>{"check 0", "check 1", "check 2", "store 0", "store 1", "store 2"}));
  EXPECT_EQ(sheet.log, (std::vector<std::string>{"stamp", "upload"}));
  EXPECT_EQ(a_.stored, "North");
}

TEST_F(SheetBase, LoadAndSaveReachTheTypeSheet) {
  Play(
      "when dialog 7007 is shown\n"
      "press 7002\n"
      "press 7003\n"
      "press 2\n");
  // Overrides the sheet's load and save hooks so that presses of 7002 and 7003 show up in
  // sheet.log.
  struct LoadSaveSheet : TestSheet {
    using TestSheet::TestSheet;
    void LoadParameters() override { log.push_back("load"); }
    void SaveParameters() override { log.push_back("save"); }
  } sheet(1, Slots());
  sheet.SetLoadSaveVisible(1);
  sheet.DoModal();
  EXPECT_EQ(sheet.log, (std::vector<std::string>{"load", "save"}));
}

TEST_F(SheetBase, TheTreeHasTheTypesIconAndThePageIcon) {
  Play("when dialog 7007 is shown\npress 2\n");
  TestSheet sheet(12, Slots());
  std::vector<int> icons;
  bool tabShown = true;
  std::string note = "x";
  sheet.onInit = [&] {
    const ui::ImageList* images = sheet.GetTree()->GetImageList();
    for (int i = 0; images && i < images->GetImageCount(); ++i) icons.push_back(images->GetIcon(i));
    tabShown = sheet.GetDlgItem(7001)->HasStyle(ui::style::kVisible);
    note = sheet.GetDlgItemText(7369);
  };
  sheet.DoModal();
  // The image list holds the icon of type 12 first, then 7109 for the page items. Tab control 7001
  // is hidden and note 7369 is left empty.
  EXPECT_EQ(icons, (std::vector<int>{TypeIconResourceId(LoggerTypeImageIndex(12)), 7109}));
  EXPECT_FALSE(tabShown);
  EXPECT_EQ(note, "");
}

}  // namespace
