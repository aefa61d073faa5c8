/*
 * Checks the controls one kind at a time inside a single Host dialog built from kAllKinds, with
 * each control reached by its id. Host logs every command and notification, keeps the last
 * notification, and returns answer as each notification's result, which lets a test refuse a
 * change. The User methods act as a user would and notify the host. The tests also pin down which
 * of the program's own changes notify and which do not.
 */
#include "platform/ui/controls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/dialog.h"
#include "platform/ui/driver.h"
#include "platform/ui/image_list.h"
#include "platform/ui/list_view.h"
#include "platform/ui/tab_control.h"
#include "platform/ui/tree_view.h"
#include "ui_test_support.h"

namespace {

using namespace ui;

// One control of each kind, with ids 1 to 17. The kGroup styles make 13 and 14 one radio group and
// 15 another.
const DialogTemplate kAllKinds{
    .id = 9100,
    .cx = 300,
    .cy = 200,
    .caption = "Every kind",
    .controls =
        {
            {1, Kind::Edit, "", 5, 5, 60, 14},
            {2, Kind::ComboBox, "", 5, 25, 60, 60, style::kSort},
            {3, Kind::ComboBoxEx, "", 5, 45, 60, 60},
            {4, Kind::ListBox, "", 5, 65, 60, 40},
            {5, Kind::ListView, "", 70, 5, 100, 60, style::kSingleSelection},
            {6, Kind::TreeView, "", 70, 70, 100, 60},
            {7, Kind::Tab, "", 180, 5, 100, 60},
            {8, Kind::DateTime, "", 180, 70, 60, 14},
            {9, Kind::Spin, "", 245, 70, 10, 14},
            {10, Kind::Progress, "", 180, 90, 100, 10},
            {11, Kind::Animation, "", 180, 105, 100, 20},
            {12, Kind::CheckBox, "Check", 5, 110, 60, 10},
            {13, Kind::RadioButton, "One", 5, 125, 40, 10, style::kGroup},
            {14, Kind::RadioButton, "Two", 50, 125, 40, 10},
            {15, Kind::RadioButton, "Other group", 5, 140, 60, 10, style::kGroup},
            {16, Kind::Custom, "", 5, 160, 100, 10},
            {17, Kind::Edit, "", 5, 175, 60, 14, style::kReadOnly},
        },
};

// Records every command and notification it receives.
class Host : public Dialog {
 public:
  Host() : Dialog(kAllKinds) {}
  // One entry per event, written as cmd or ntf followed by id:code.
  std::vector<std::string> log;
  std::intptr_t answer = 0;  // what notifications get back
  Notify last;
  std::function<void(const Notify&)> watch;  // sees each notification as it comes

 protected:
  // Logs every command and reports it handled.
  bool OnCommand(int id, int code) override {
    log.push_back("cmd " + std::to_string(id) + ":" + std::to_string(code));
    return true;
  }
  // A nonzero answer is the refusal the tests use for tree selection and expansion, tab switches
  // and spin steps.
  bool OnNotify(const Notify& n, std::intptr_t& result) override {
    log.push_back("ntf " + std::to_string(n.id) + ":" + std::to_string(n.code));
    last = n;
    result = answer;
    if (watch) watch(n);
    return true;
  }
};

class ControlsTest : public ui_test::UiTest {
 protected:
  // The log is cleared after Create and ShowWindow, so each test sees only the events its own
  // calls cause.
  void SetUp() override {
    Script("");
    ASSERT_TRUE(host.Create());
    host.ShowWindow(SW_SHOW);
    host.log.clear();
  }
  Host host;
};

TEST_F(ControlsTest, Combo_SortedItemsDataAndInvalidIndexes) {
  auto* combo = host.Item<ComboBox>(2);
  ASSERT_NE(combo, nullptr);
  // The combo sorts, so after three adds the order is Direct, modem, radio, and radio's data 3
  // sits at index 2.
  combo->SetItemData(combo->AddString("modem"), 1);
  combo->SetItemData(combo->AddString("Direct"), 0);
  combo->SetItemData(combo->AddString("radio"), 3);
  EXPECT_EQ(combo->GetLBText(0), "Direct");
  EXPECT_EQ(combo->GetItemData(2), 3);
  // An index past the end, -1, and the -1 of no selection all give CB_ERR.
  EXPECT_EQ(combo->GetItemData(3), CB_ERR);
  EXPECT_EQ(combo->GetItemData(-1), CB_ERR);
  EXPECT_EQ(combo->GetItemData(combo->GetCurSel()), CB_ERR);  // nothing selected
  // The exact search ignores case and finds modem at index 1.
  EXPECT_EQ(combo->FindStringExact(-1, "MODEM"), 1);
  EXPECT_EQ(combo->SetCurSel(1), 1);
  EXPECT_EQ(combo->GetWindowText(), "modem");
  // An out-of-range index fails and leaves nothing selected.
  EXPECT_EQ(combo->SetCurSel(7), CB_ERR);
  EXPECT_EQ(combo->GetCurSel(), -1);
  // Deleting Direct returns the count left, which is two.
  EXPECT_EQ(combo->DeleteString(0), 2);
  EXPECT_TRUE(host.log.empty());  // the program's changes notify nobody
  // After the deletion, index 1 is radio, whose data is 3. Only the user's choice sends
  // CBN_SELCHANGE.
  combo->UserSelect(1);
  EXPECT_EQ(host.log.back(), "cmd 2:" + std::to_string(CBN_SELCHANGE));
  EXPECT_EQ(combo->GetItemData(combo->GetCurSel()), 3);
}

TEST_F(ControlsTest, ExtendedCombo_ItemsCarryImagesAndData) {
  ImageList images;
  ASSERT_TRUE(images.Create(16, 16, 0, 2, 0));
  EXPECT_EQ(images.Add(7109), 0);
  auto* combo = host.Item<ComboBox>(3);
  combo->SetImageList(&images);
  // Inserting at -1 appends. Inserting USB at 0 then moves COM1 to index 1, and its data 1 goes
  // with it.
  EXPECT_EQ(combo->InsertItem(-1, "COM1", 0, 0, 1), 0);
  EXPECT_EQ(combo->InsertItem(0, "USB", 1, 1, 100), 0);
  EXPECT_EQ(combo->GetItemImage(0), 1);
  EXPECT_EQ(combo->GetItemData(1), 1);
  EXPECT_EQ(combo->GetImageList()->GetIcon(0), 7109);
}

TEST_F(ControlsTest, ListBox_SelectionAndDoubleClick) {
  auto* list = host.Item<ListBox>(4);
  list->AddString("alpha");
  list->SetItemData(list->AddString("beta"), 22);
  EXPECT_EQ(list->GetItemData(5), LB_ERR);
  // A double-click first takes the focus, then selects, then reports the double-click, each as a
  // command.
  list->UserDoubleClick(1);
  EXPECT_EQ(list->GetCurSel(), 1);
  EXPECT_EQ(host.log, (std::vector<std::string>{"cmd 4:" + std::to_string(LBN_SETFOCUS),
                                                "cmd 4:" + std::to_string(LBN_SELCHANGE),
                                                "cmd 4:" + std::to_string(LBN_DBLCLK)}));
}

TEST_F(ControlsTest, ListView_ColumnsItemsSubItemsAndSingleSelection) {
  auto* list = host.Item<ListView>(5);
  list->SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_SUBITEMIMAGES);
  EXPECT_EQ(list->InsertColumn(0, "Step"), 0);
  EXPECT_EQ(list->InsertColumn(1, "Value", LVCFMT_LEFT, 200), 1);
  for (int i = 0; i < 3; ++i) {
    // Each row's image is its index i, so row 1 has image 1.
    const int row = list->InsertItem(list->GetItemCount(), "step " + std::to_string(i), i);
    list->SetItemText(row, 1, "value " + std::to_string(i));
    list->SetItemData(row, 10 + i);
  }
  EXPECT_EQ(list->GetItemText(2, 1), "value 2");
  EXPECT_EQ(list->GetItemImage(1), 1);
  EXPECT_EQ(list->GetItemData(9), -1);
  EXPECT_EQ(list->GetFirstSelected(), -1);
  list->SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
  list->SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
  // The list allows one selection, so selecting row 2 deselects row 0.
  EXPECT_EQ(list->GetSelectedCount(), 1);
  EXPECT_EQ(list->GetFirstSelected(), 2);
  // Program changes notify too, as on the platform: select 0, deselect 0, select 2.
  EXPECT_EQ(host.log.size(), 3u);
  EXPECT_EQ(host.last.code, LVN_ITEMCHANGED);
  EXPECT_EQ(host.last.item, 2);
  // The notification carries the row's data, 10 plus its index.
  EXPECT_EQ(host.last.data, 12);
  EXPECT_EQ(host.last.newState & LVIS_SELECTED, LVIS_SELECTED);
  host.log.clear();
  // The double-click both sends NM_DBLCLK for row 1 and selects that row.
  list->UserDoubleClick(1);
  EXPECT_EQ(host.log.back(), "ntf 5:" + std::to_string(NM_DBLCLK));
  EXPECT_EQ(host.last.item, 1);
  EXPECT_EQ(list->GetFirstSelected(), 1);
}

TEST_F(ControlsTest, ListView_SortByItemDataAndEnsureVisible) {
  auto* list = host.Item<ListView>(5);
  list->InsertColumn(0, "");
  for (int data : {3, 1, 2})
    list->SetItemData(list->InsertItem(list->GetItemCount(), std::to_string(data)), data);
  // The comparator gets each row's data and the last argument, 0 here for ascending, so rows 3, 1,
  // 2 become 1, 2, 3.
  list->SortItems(
      [](std::intptr_t a, std::intptr_t b, std::intptr_t descending) {
        return descending ? static_cast<int>(b - a) : static_cast<int>(a - b);
      },
      0);
  EXPECT_EQ(list->GetItemText(0, 0), "1");
  EXPECT_EQ(list->GetItemText(2, 0), "3");
  for (int i = 0; i < 40; ++i) list->InsertItem(list->GetItemCount(), "row");
  const int perPage = list->GetCountPerPage();
  EXPECT_TRUE(list->EnsureVisible(30));
  // A row below the page is scrolled to the page's bottom. With, say, 10 rows per page, row 30
  // leaves row 21 at the top.
  EXPECT_EQ(list->GetTopIndex(), 30 - perPage + 1);
  EXPECT_TRUE(list->EnsureVisible(0));
  EXPECT_EQ(list->GetTopIndex(), 0);
  // Only 43 rows exist, so row 99 cannot be shown.
  EXPECT_FALSE(list->EnsureVisible(99));
  list->SetRedraw(false);
  EXPECT_FALSE(list->IsRedrawOn());
}

TEST_F(ControlsTest, TreeView_ItemsBoldExpandDataAndSelection) {
  auto* tree = host.Item<TreeView>(6);
  const TreeItem heading = tree->InsertItem("Logger", 0, 0);
  tree->SetItemState(heading, TVIS_BOLD, TVIS_BOLD);
  tree->SetItemData(heading, -1);
  // TVI_SORT places each child by its text, so General comes before Record even though it is
  // inserted later.
  const TreeItem b = tree->InsertItem("Record", 1, 1, heading, TVI_SORT);
  const TreeItem a = tree->InsertItem("General", 1, 1, heading, TVI_SORT);
  tree->SetItemData(a, 0);
  tree->SetItemData(b, 1);
  tree->Expand(heading, TVE_EXPAND);
  EXPECT_EQ(tree->GetChildItem(heading), a);  // sorted
  EXPECT_EQ(tree->GetNextSiblingItem(a), b);
  EXPECT_EQ(tree->GetParentItem(b), heading);
  EXPECT_EQ(tree->GetItemState(heading, TVIS_BOLD | TVIS_EXPANDED), TVIS_BOLD | TVIS_EXPANDED);
  // An unknown item handle gives -1.
  EXPECT_EQ(tree->GetItemData(9999), -1);
  host.log.clear();
  EXPECT_TRUE(tree->SelectItem(b));
  EXPECT_EQ(host.last.code, TVN_SELCHANGED);
  // A selection made by the program reports TVC_UNKNOWN as its action.
  EXPECT_EQ(host.last.action, TVC_UNKNOWN);
  EXPECT_EQ(host.last.newItem, b);
  tree->UserSelect(a);
  EXPECT_EQ(tree->GetSelectedItem(), a);
  // The user's selection reports TVN_SELCHANGED and then NM_CLICK, which is the last notification.
  EXPECT_EQ(host.log[host.log.size() - 2], "ntf 6:" + std::to_string(TVN_SELCHANGED));
  EXPECT_EQ(host.last.code, NM_CLICK);
  // The owner refuses the change.
  host.answer = 1;
  EXPECT_FALSE(tree->SelectItem(b));
  EXPECT_EQ(tree->GetSelectedItem(), a);
  host.answer = 0;
  tree->SelectDropTarget(b);
  tree->SelectDropTarget(a);
  // Only one item holds the drop highlight, so marking a clears it from b.
  EXPECT_EQ(tree->GetDropHilightItem(), a);
  EXPECT_EQ(tree->GetItemState(b, TVIS_DROPHILITED), 0u);
  // Deleting the heading removes its children too and clears the selection.
  EXPECT_TRUE(tree->DeleteItem(heading));
  EXPECT_EQ(tree->GetCount(), 0);
  EXPECT_EQ(tree->GetSelectedItem(), 0u);
}

TEST_F(ControlsTest, Tab_ItemsWithDataAndUserSwitch) {
  auto* tab = host.Item<TabControl>(7);
  tab->InsertItem(0, "Modem", 10);
  tab->InsertItem(1, "Radio", 11);
  // The first tab inserted becomes current.
  EXPECT_EQ(tab->GetCurSel(), 0);
  EXPECT_EQ(tab->GetItemData(1), 11);
  EXPECT_EQ(tab->GetItemData(2), -1);
  // SetCurSel returns the previous index, 0.
  EXPECT_EQ(tab->SetCurSel(1), 0);  // the program's choice notifies nobody
  EXPECT_TRUE(host.log.empty());
  tab->SetCurSel(0);
  tab->UserSelect(1);
  // The user's switch is first asked with TCN_SELCHANGING, then told with TCN_SELCHANGE.
  EXPECT_EQ(host.log, (std::vector<std::string>{"ntf 7:" + std::to_string(TCN_SELCHANGING),
                                                "ntf 7:" + std::to_string(TCN_SELCHANGE)}));
  EXPECT_EQ(host.last.data, 11);
  // A nonzero answer to TCN_SELCHANGING keeps tab 1 current.
  host.answer = 1;  // refused
  tab->UserSelect(0);
  EXPECT_EQ(tab->GetCurSel(), 1);
}

TEST_F(ControlsTest, DateTime_CustomFormatValueAndChangeNotification) {
  auto* picker = host.Item<DateTimePicker>(8);
  EXPECT_TRUE(picker->SetTime(SystemTime{2026, 12, 13, 7, 5, 9}));
  // Without a format, only the date is shown, as year-month-day.
  EXPECT_EQ(picker->DisplayText(), "2026-12-13");
  picker->SetFormat("dd/MM/yyyy HH:mm 'h'");
  // The quoted h is literal text, and HH and mm give 07 and 05 with leading zeros.
  EXPECT_EQ(picker->DisplayText(), "13/12/2026 07:05 h");
  EXPECT_FALSE(picker->SetTime(SystemTime{2026, 13, 1, 0, 0, 0}));
  picker->UserSetTime(SystemTime{2027, 1, 2, 3, 4, 5});
  EXPECT_EQ(host.last.code, DTN_DATETIMECHANGE);
  EXPECT_EQ(host.last.time, (SystemTime{2027, 1, 2, 3, 4, 5}));
  // tt gives the AM or PM mark, and h gives the 12-hour hour without a leading zero, so 15 becomes
  // 3.
  EXPECT_EQ(FormatDateTime(SystemTime{2026, 1, 2, 15, 4, 5}, "h:mm tt"), "3:04 PM");
}

struct DateCase {
  SystemTime time;
  bool taken;
};

TEST_F(ControlsTest, DateTime_RefusesImpossibleDatesAndTimes) {
  // Years divisible by 4 are leap years, except centuries not divisible by 400. So 2024 and 2000
  // take 29 February, while 2026 and 2100 do not, and the earliest year taken is 1601.
  const DateCase cases[] = {
      {{2026, 2, 28, 0, 0, 0}, true},     {{2026, 2, 29, 0, 0, 0}, false},  // not a leap year
      {{2024, 2, 29, 0, 0, 0}, true},     {{2100, 2, 29, 0, 0, 0}, false},  // centuries are not
      {{2000, 2, 29, 0, 0, 0}, true},     {{2026, 2, 31, 0, 0, 0}, false}, {{2026, 4, 31, 0, 0, 0}, false},
      {{2026, 12, 31, 23, 59, 59}, true}, {{2026, 1, 1, 24, 0, 0}, false}, {{2026, 1, 0, 0, 0, 0}, false},
      {{1600, 12, 31, 0, 0, 0}, false},   {{1601, 1, 1, 0, 0, 0}, true},
  };
  auto* picker = host.Item<DateTimePicker>(8);
  for (const auto& c : cases) {
    // Each case starts from a known valid value, so a refusal can be seen to leave it unchanged.
    ASSERT_TRUE(picker->SetTime(SystemTime{2001, 1, 1, 0, 0, 0}));
    EXPECT_EQ(picker->SetTime(c.time), c.taken) << c.time.year << "-" << c.time.month << "-" << c.time.day;
    SystemTime now;
    picker->GetTime(now);
    // A refused value leaves the control as it was.
    EXPECT_EQ(now, c.taken ? c.time : (SystemTime{2001, 1, 1, 0, 0, 0}));
    host.log.clear();
    EXPECT_EQ(picker->UserSetTime(c.time), c.taken);
    // The user's refused value tells the dialog nothing.
    EXPECT_EQ(std::count(host.log.begin(), host.log.end(), "ntf 8:" + std::to_string(DTN_DATETIMECHANGE)),
              c.taken ? 1 : 0);
  }
}

TEST_F(ControlsTest, FocusChanges_OfPickerListViewAndTree_AreNotifications) {
  // Edits, combos and list boxes tell by command; the common controls by NM_ notification.
  host.Item<Edit>(1)->SetFocus();
  // Clearing here drops the edit's own focus notifications.
  host.log.clear();
  host.Item<DateTimePicker>(8)->SetFocus();
  host.Item<ListView>(5)->SetFocus();
  host.Item<TreeView>(6)->SetFocus();
  host.Item<ComboBox>(2)->SetFocus();
  const auto set = [](int id) { return "ntf " + std::to_string(id) + ":" + std::to_string(NM_SETFOCUS); };
  const auto kill = [](int id) { return "ntf " + std::to_string(id) + ":" + std::to_string(NM_KILLFOCUS); };
  // Each focus move reports the loss on the old control before the gain on the new one. The edit
  // sends an EN_KILLFOCUS command, each common control sends NM_SETFOCUS and later NM_KILLFOCUS,
  // and the combo sends a CBN_SETFOCUS command.
  EXPECT_EQ(host.log,
            (std::vector<std::string>{"cmd 1:" + std::to_string(EN_KILLFOCUS), set(8), kill(8), set(5),
                                      kill(5), set(6), kill(6), "cmd 2:" + std::to_string(CBN_SETFOCUS)}));
}

TEST_F(ControlsTest, Spin_ReadsTheBuddyBackBeforeStepping) {
  auto* spin = host.Item<SpinButton>(9);
  auto* edit = host.Item<Edit>(1);
  spin->SetRange32(1, 32);
  spin->SetBuddy(edit);
  spin->SetPos32(5);
  edit->UserType("20");  // the user typed a value into the buddy
  // Reading the position first takes back the 20 typed into the buddy.
  EXPECT_EQ(spin->GetPos32(), 20);
  host.log.clear();
  EXPECT_TRUE(spin->UserUp());
  EXPECT_EQ(host.last.code, UDN_DELTAPOS);
  EXPECT_EQ(host.last.pos, 20);  // the position the owner hears is the typed one
  EXPECT_EQ(host.last.delta, 1);
  // The step adds the delta to the typed 20 and writes 21 into the buddy.
  EXPECT_EQ(spin->GetPos32(), 21);
  EXPECT_EQ(edit->GetWindowText(), "21");
  edit->UserType("99");  // beyond the range: taken as the end of it
  spin->UserDown();
  // 99 is taken as the top of the range, 32, and the down step gives 31.
  EXPECT_EQ(edit->GetWindowText(), "31");
  edit->UserType("abc");  // no number: the position stays as it was
  spin->UserDown();
  // abc leaves the position at 31, so the down step gives 30.
  EXPECT_EQ(edit->GetWindowText(), "30");
  // A range given the other way round: the up arrow moves towards the upper end.
  spin->SetRange32(10, 0);
  spin->SetPos32(5);
  spin->UserUp();
  // With the bounds given as 10 then 0, up moves towards 0, so 5 becomes 4.
  EXPECT_EQ(spin->GetPos32(), 4);
  // The click moved the focus to the buddy, as the platform does.
  EXPECT_EQ(Window::GetFocus(), edit);
}

TEST_F(ControlsTest, ListView_RowCheckBoxes) {
  auto* list = host.Item<ListView>(5);
  list->InsertColumn(0, "Option");
  list->InsertItem(0, "before the style");
  list->SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
  list->InsertItem(1, "after the style");
  EXPECT_FALSE(list->GetCheck(0));
  EXPECT_FALSE(list->GetCheck(1));
  // A row inserted before the check-box style still has state image 1, the unchecked box. A
  // checked box is image 2.
  EXPECT_EQ(list->GetItemState(0, LVIS_STATEIMAGEMASK), IndexToStateImageMask(1));
  host.log.clear();
  EXPECT_TRUE(list->SetCheck(1));
  EXPECT_TRUE(list->GetCheck(1));
  EXPECT_EQ(host.last.code, LVN_ITEMCHANGED);  // the program's tick notifies, as on the platform
  EXPECT_EQ(host.last.newState & LVIS_STATEIMAGEMASK, IndexToStateImageMask(2));
  // The user's click on the box: the click is told before the tick changes.
  int clicks = 0;
  bool checkedAtClick = true;
  // watch runs inside OnNotify, so it reads the check as it stands when NM_CLICK arrives, before
  // the tick changes.
  host.watch = [&](const Notify& n) {
    if (n.code != NM_CLICK) return;
    ++clicks;
    checkedAtClick = list->GetCheck(0);
  };
  host.log.clear();
  EXPECT_TRUE(list->UserToggleCheck(0));
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(checkedAtClick);
  EXPECT_EQ(host.log.back(), "ntf 5:" + std::to_string(LVN_ITEMCHANGED));
  EXPECT_TRUE(list->GetCheck(0));
  EXPECT_EQ(list->GetFirstSelected(), 0);  // the click selected the row too
  host.watch = nullptr;
  const DialogSnapshot s = Snapshot(host);
  // The list view is the fifth control, so its state sits at index 4, and both of its rows are now
  // checked.
  EXPECT_EQ(s.controls[4].itemStates,
            (std::vector<std::uint32_t>{item_state::kChecked, item_state::kChecked}));
}

TEST_F(ControlsTest, Tree_CollapsedChildrenAreNotOnView) {
  auto* tree = host.Item<TreeView>(6);
  const TreeItem logger = tree->InsertItem("Logger");
  const TreeItem general = tree->InsertItem("General", -1, -1, logger);
  const TreeItem record = tree->InsertItem("Record", -1, -1, logger);
  const TreeItem channel = tree->InsertItem("Channel 1", -1, -1, record);
  tree->SetItemState(logger, TVIS_BOLD, TVIS_BOLD);
  // Logger is collapsed, so only Logger is on view and its children cannot be clicked.
  EXPECT_EQ(tree->VisibleItems(), (std::vector<TreeItem>{logger}));
  EXPECT_FALSE(tree->UserSelect(general));  // cannot be clicked
  EXPECT_EQ(tree->GetSelectedItem(), 0u);
  tree->Expand(logger, TVE_EXPAND);
  EXPECT_EQ(tree->VisibleItems(), (std::vector<TreeItem>{logger, general, record}));
  EXPECT_FALSE(tree->IsItemVisible(channel));
  tree->SelectDropTarget(general);
  ControlState c;
  tree->Describe(c);
  // Describe lists only items on view, with two spaces of indentation per level, and their states
  // in a parallel list.
  EXPECT_EQ(c.items, (std::vector<std::string>{"Logger", "  General", "  Record"}));
  EXPECT_EQ(c.itemStates, (std::vector<std::uint32_t>{item_state::kBold | item_state::kExpanded,
                                                      item_state::kDropHighlighted, 0}));
  // The user opens an item: asked first, then told.
  host.log.clear();
  EXPECT_TRUE(tree->UserExpand(record, true));
  // The user's expansion first gives the tree the focus, then asks with TVN_ITEMEXPANDING and
  // tells with TVN_ITEMEXPANDED.
  EXPECT_EQ(host.log, (std::vector<std::string>{"ntf 6:" + std::to_string(NM_SETFOCUS),
                                                "ntf 6:" + std::to_string(TVN_ITEMEXPANDING),
                                                "ntf 6:" + std::to_string(TVN_ITEMEXPANDED)}));
  EXPECT_TRUE(tree->IsItemVisible(channel));
  EXPECT_TRUE(tree->UserSelect(channel));
  // Collapsing the item that holds the selection selects the item itself.
  tree->Expand(logger, TVE_COLLAPSE);
  // Channel 1 was inside Logger, so collapsing Logger moves the selection to Logger and notifies.
  EXPECT_EQ(tree->GetSelectedItem(), logger);
  EXPECT_EQ(host.last.code, TVN_SELCHANGED);
  // The program's selection of an item out of view brings it into view.
  EXPECT_TRUE(tree->SelectItem(channel));
  // The program's selection of the hidden Channel 1 expands the items above it.
  EXPECT_TRUE(tree->IsItemVisible(channel));
  tree->Expand(logger, TVE_COLLAPSE);
  // The owner may refuse an expansion.
  host.answer = 1;
  // With the expansion refused the call still returns true, but General stays out of view.
  EXPECT_TRUE(tree->UserExpand(logger, true));
  EXPECT_FALSE(tree->IsItemVisible(general));
  host.answer = 0;
  EXPECT_FALSE(tree->UserExpand(general, true));  // nothing inside to show
}

TEST_F(ControlsTest, CheckBox_ClickOnAnIndeterminateBoxChecksIt) {
  auto* check = host.Item<Button>(12);
  check->SetCheck(BST_INDETERMINATE);
  check->UserClick();
  // An indeterminate box goes to checked, not unchecked.
  EXPECT_EQ(check->GetCheck(), BST_CHECKED);
}

TEST_F(ControlsTest, Spin_RangeBuddyAndRefusedStep) {
  auto* spin = host.Item<SpinButton>(9);
  auto* edit = host.Item<Edit>(1);
  spin->SetRange32(0, 15);
  spin->SetBuddy(edit);
  // 20 is clamped to the top, 15, and the return is the previous position, 0.
  EXPECT_EQ(spin->SetPos32(20), 0);
  EXPECT_EQ(spin->GetPos32(), 15);
  EXPECT_EQ(edit->GetWindowText(), "15");
  spin->UserStep(-1);
  EXPECT_EQ(spin->GetPos32(), 14);
  EXPECT_EQ(host.last.code, UDN_DELTAPOS);
  host.answer = 1;
  spin->UserStep(-1);
  // A nonzero answer to UDN_DELTAPOS refuses the step.
  EXPECT_EQ(spin->GetPos32(), 14);
}

TEST_F(ControlsTest, Progress_RangePositionAndStepWrap) {
  auto* bar = host.Item<ProgressBar>(10);
  bar->SetRange32(0, 100);
  // 150 is clamped to 100, and the return is the previous position, 0.
  EXPECT_EQ(bar->SetPos(150), 0);
  EXPECT_EQ(bar->GetPos(), 100);
  bar->SetPos(95);
  bar->SetStep(10);
  // StepIt returns the previous position. 95 plus 10 is 105, past the upper bound of 100, so it
  // wraps to 5.
  EXPECT_EQ(bar->StepIt(), 95);
  EXPECT_EQ(bar->GetPos(), 5);
}

TEST_F(ControlsTest, Animation_OpenPlayStop) {
  auto* clip = host.Item<Animation>(11);
  // Without an opened clip there is nothing to play.
  EXPECT_FALSE(clip->Play(0, -1, -1));
  EXPECT_TRUE(clip->Open(7128));
  EXPECT_TRUE(clip->Play(0, -1, -1));
  EXPECT_TRUE(clip->IsPlaying());
  clip->Stop();
  EXPECT_FALSE(clip->IsPlaying());
  EXPECT_EQ(clip->GetClip(), 7128);
}

TEST_F(ControlsTest, CheckAndRadio_ClicksFollowTheGroups) {
  auto* check = host.Item<Button>(12);
  check->UserClick();
  EXPECT_EQ(check->GetCheck(), BST_CHECKED);
  check->UserClick();
  EXPECT_EQ(check->GetCheck(), BST_UNCHECKED);
  auto* one = host.Item<Button>(13);
  auto* two = host.Item<Button>(14);
  auto* other = host.Item<Button>(15);
  other->SetCheck(BST_CHECKED);
  // Each click checks its button and unchecks the rest of its own group. Button 15 starts a new
  // group, so it keeps its check.
  one->UserClick();
  two->UserClick();
  EXPECT_EQ(one->GetCheck(), BST_UNCHECKED);
  EXPECT_EQ(two->GetCheck(), BST_CHECKED);
  EXPECT_EQ(other->GetCheck(), BST_CHECKED);  // another group
  EXPECT_EQ(one->RadioGroup().size(), 2u);
  // The last click reports as a command with code 0.
  EXPECT_EQ(host.log.back(), "cmd 14:0");
}

TEST_F(ControlsTest, Edit_LimitReadOnlySelectionAndChangeNotification) {
  auto* edit = host.Item<Edit>(1);
  edit->SetLimitText(5);
  // The user's typing stops at the limit of five.
  edit->UserType("1234567");
  EXPECT_EQ(edit->GetWindowText(), "12345");
  edit->SetWindowText("abcdef");  // the program is not held to the limit
  EXPECT_EQ(host.log.back(), "cmd 1:" + std::to_string(EN_CHANGE));
  edit->SetSel(1, 3);
  edit->ReplaceSel("XY");
  // Selecting 1 to 3 covers bc, which XY replaces. The caret then sits at 3, after the inserted
  // text.
  EXPECT_EQ(edit->GetWindowText(), "aXYdef");
  int start = 0, end = 0;
  edit->GetSel(start, end);
  EXPECT_EQ(start, 3);
  EXPECT_EQ(end, 3);
  auto* readOnly = host.Item<Edit>(17);
  EXPECT_TRUE(readOnly->IsReadOnly());
  // A read-only edit refuses the user's typing and stays empty.
  EXPECT_FALSE(readOnly->UserType("x"));
  EXPECT_EQ(readOnly->GetWindowText(), "");
}

TEST_F(ControlsTest, Snapshot_ShowsEveryControlWithItsState) {
  // A custom control whose StateText becomes its detail in the snapshot.
  class Segments : public CustomControl {
    std::string StateText() const override { return "3 of 8 segments"; }
  };
  auto* combo = host.Item<ComboBox>(2);
  combo->SetItemData(combo->AddString("COM1"), 1);
  combo->SetCurSel(0);
  host.Item<Window>(17)->EnableWindow(false);
  Segments segments;
  // Created as id 40 on the host, it adds one control after the template's, so it is last in the
  // snapshot.
  ASSERT_TRUE(
      segments.CreateEx(Kind::Custom, &host, 40, "", Rect{0, 0, 10, 10}, style::kChild | style::kVisible));
  const DialogSnapshot s = Snapshot(host);
  EXPECT_EQ(s.templateId, 9100);
  EXPECT_EQ(s.caption, "Every kind");
  ASSERT_EQ(s.controls.size(), kAllKinds.controls.size() + 1);
  const ControlState& c = s.controls[1];
  EXPECT_EQ(c.id, 2);
  EXPECT_EQ(c.text, "COM1");
  EXPECT_EQ(c.items, (std::vector<std::string>{"COM1"}));
  EXPECT_EQ(c.selected, 0);
  // Index 16 is control 17, which was disabled above.
  EXPECT_FALSE(s.controls[16].enabled);
  EXPECT_EQ(s.controls.back().detail, "3 of 8 segments");
  const std::string text = DescribeText(s);
  EXPECT_NE(text.find("dialog 9100 \"Every kind\""), std::string::npos);
  EXPECT_NE(text.find("2 combo \"COM1\""), std::string::npos);
  // The selected item is marked with * and shown with its index, text and data.
  EXPECT_NE(text.find("*[0] \"COM1\" data 1"), std::string::npos);
  EXPECT_NE(text.find("17 edit \"\" disabled"), std::string::npos);
}

}  // namespace
