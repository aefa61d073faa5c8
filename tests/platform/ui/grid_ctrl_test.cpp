/*
 * Tests GridCtrl: its counting and sizing setters on a grid without a window, the scripted "click
 * grid N cell R C" step, its failures, the grid's part of a dialog snapshot, and the parsing of
 * that step. GridDialog creates grid 50 in OnInitDialog over the rectangle of list-view 40, which
 * it then hides, and fills it with one fixed row, one fixed column and a few texts, data, an image
 * and a colour. A click step makes its cell the focus cell, runs that cell's OnClick, which
 * reports the focus cell to ChoosingGrid, and then sends NM_CLICK to the dialog, which records the
 * click and a text snapshot.
 */
#include "platform/ui/grid_ctrl.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/image_list.h"
#include "platform/ui/transcript.h"
#include "ui_test_support.h"

namespace {

using namespace ui;
using nlohmann::json;

// Control 40 only gives the grid its place; OnInitDialog hides it once the grid is created.
const DialogTemplate kGridDialog{
    .id = 9400,
    .cx = 200,
    .cy = 120,
    .caption = "Grid",
    .controls =
        {
            {40, Kind::ListView, "", 5, 5, 150, 80},
            {1, Kind::Button, "OK", 100, 100, 40, 14},
            {2, Kind::Button, "Cancel", 150, 100, 40, 14},
        },
};

// Records each chosen cell and redraws its row, so two clicks give two entries and, as the click
// test expects, a redraw count of 2.
class ChoosingGrid : public GridCtrl {
 public:
  std::vector<CellId> chosen;
  void OnCellChosen(const CellId& cell) override {
    chosen.push_back(cell);
    RedrawRow(cell.row);
  }
};

// A cell that hands its click to the grid's cell operation with the focus cell.
class ChoosingCell : public GridCell {
 public:
  // The cell's own argument is ignored; the focus cell serves because the click step sets it
  // before the cell runs.
  void OnClick(GridCtrl& grid, const CellId&) override { grid.OnCellChosen(grid.GetFocusCell()); }
};

class GridDialog : public Dialog {
 public:
  GridDialog() : Dialog(kGridDialog) { images.Create(16, 16, 0, 4, 4); }
  ChoosingGrid grid;
  ImageList images;
  std::vector<std::string> clicks;
  std::string shown;  // the console's text of the dialog at the last click
  // Read in OnInitDialog, so it must be set before DoModal.
  bool hideGrid = false;

 protected:
  // The base initialisation runs first so control 40 exists; its screen rectangle is converted to
  // dialog coordinates for the grid; row 0 and column 0 become the fixed headers, and cell 1 0
  // gets the data 7 and colour 255 checked later.
  bool OnInitDialog() override {
    Dialog::OnInitDialog();
    Window* place = GetDlgItem(40);
    Rect r = place->GetWindowRect();
    ScreenToClient(r);
    grid.Create(r, this, 50, style::kVisible | style::kBorder | style::kTabStop);
    grid.SetImageList(&images);
    grid.SetDefaultCellType<ChoosingCell>();
    grid.SetFixedColumnCount(1);
    grid.SetFixedRowCount(1);
    grid.SetRowCount(3);
    grid.SetColumnCount(3);
    grid.SetColumnWidth(0, 30);
    grid.SetItemText(0, 1, "Left");
    grid.SetItemText(0, 2, "Right");
    grid.SetItemText(1, 0, "Name");
    grid.SetItemText(1, 1, "Hill");
    grid.SetItemText(1, 2, "Dale");
    grid.SetItemData(1, 0, 7);
    grid.SetItemImage(1, 2, 148);
    grid.SetItemFgColour(1, 0, 255);
    place->ShowWindow(SW_HIDE);
    if (hideGrid) grid.ShowWindow(SW_HIDE);
    // Each click is recorded as "row,column data N", where N is 7 for cell 1 0 and 0 for cells
    // with no data, along with the dialog's text at that moment.
    MapNotify(50, NM_CLICK, [this](const Notify& n, std::intptr_t&) {
      clicks.push_back(std::to_string(n.item) + "," + std::to_string(n.subItem) + " data " + std::to_string(n.data));
      shown = DescribeText(Snapshot(*this));
    });
    return true;
  }
};

class GridCtrlTest : public ui_test::UiTest {};

// Out-of-range setters return false and GetItemImage gives -1; growing keeps cell text, shrinking
// drops a focus cell whose row went, and DeleteAllItems clears rows and fixed rows but keeps
// column widths.
TEST_F(GridCtrlTest, CountsCellsAndWidths_FollowTheSetters) {
  GridCtrl grid;
  grid.SetRowCount(2);
  grid.SetColumnCount(3);
  EXPECT_EQ(grid.GetRowCount(), 2);
  EXPECT_EQ(grid.GetColumnCount(), 3);
  EXPECT_TRUE(grid.SetColumnWidth(2, 80));
  EXPECT_EQ(grid.GetColumnWidth(2), 80);
  // With 2 rows and 3 columns, column 3 and row 2 are just past the last index.
  EXPECT_FALSE(grid.SetColumnWidth(3, 10));
  EXPECT_FALSE(grid.SetItemText(2, 0, "x"));
  EXPECT_EQ(grid.GetItemImage(5, 5), -1);
  EXPECT_TRUE(grid.SetItemText(1, 2, "kept"));
  grid.SetRowCount(4);  // growing keeps what the cells hold
  EXPECT_EQ(grid.GetItemText(1, 2), "kept");
  grid.SetFocusCell(3, 2);
  grid.SetRowCount(2);  // the focus cell went with its row
  EXPECT_FALSE(grid.GetFocusCell().IsValid());
  grid.SetFixedRowCount(1);
  grid.DeleteAllItems();
  EXPECT_EQ(grid.GetRowCount(), 0);
  EXPECT_EQ(grid.GetFixedRowCount(), 0);
  EXPECT_EQ(grid.GetColumnWidth(2), 80);
}

// The clicks hit cells 1 2 and then 1 0, so chosen keeps that order, the focus ends on 1 0, and
// the parent sees data 0 and then 7.
TEST_F(GridCtrlTest, ClickStep_MakesTheFocusCellRunsTheCellAndTellsTheParent) {
  Script("when dialog 9400 is shown\nclick grid 50 cell 1 2\nclick grid 50 cell 1 0\npress 1");
  GridDialog dialog;
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.grid.chosen, (std::vector<CellId>{{1, 2}, {1, 0}}));
  EXPECT_EQ(dialog.grid.GetFocusCell(), (CellId{1, 0}));
  EXPECT_EQ(dialog.grid.RedrawCount(), 2);
  EXPECT_EQ(dialog.clicks, (std::vector<std::string>{"1,2 data 0", "1,0 data 7"}));
  // The grid object outlives its window.
  EXPECT_EQ(dialog.grid.GetItemImage(1, 2), 148);
}

// Rows and columns run 0 to 2, so 3 is outside; control 1 is the OK button. Each case builds a
// fresh script and dialog, catches the failure text, and expects IDCANCEL with no cell chosen.
TEST_F(GridCtrlTest, ClickStep_FailsOutsideTheGridOrWhenItIsHidden) {
  struct Case {
    const char* step;
    bool hide;
    const char* error;
  };
  const Case cases[] = {
      {"click grid 50 cell 3 0", false, "has no cell 3 0"},
      {"click grid 50 cell 0 3", false, "has no cell 0 3"},
      {"click grid 50 cell 1 1", true, "is hidden"},
      {"click grid 1 cell 0 0", false, "not a grid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    auto& script = Script(std::string(c.step), true);
    std::string failure;
    script.SetFailureHandler([&](const std::string& e) { failure = e; });
    GridDialog dialog;
    dialog.hideGrid = c.hide;
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_NE(failure.find(c.error), std::string::npos) << failure;
    EXPECT_TRUE(dialog.grid.chosen.empty());
  }
}

// The transcript gets two lines, as asserted, and the second one's controls hold the grid with id
// 50, written while the dialog was open.
TEST_F(GridCtrlTest, Snapshot_ShowsCellsFocusAndLayout_InTranscriptAndText) {
  const auto path = std::filesystem::temp_directory_path() / ("ui-grid-" + std::to_string(::getpid()) + ".jsonl");
  Script("click grid 50 cell 1 1\npress 2");
  auto transcript = std::make_unique<Transcript>();
  ASSERT_TRUE(transcript->Open(path.string(), false));
  auto previous = InstallTranscript(std::move(transcript));
  GridDialog dialog;
  dialog.DoModal();
  const std::string text = dialog.shown;
  InstallTranscript(std::move(previous));

  std::ifstream in(path);
  std::vector<json> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
  std::filesystem::remove(path);
  ASSERT_EQ(lines.size(), 2u);
  const json* gridJson = nullptr;
  for (const json& c : lines[1]["controls"]) {
    if (c["id"] == 50) gridJson = &c;
  }
  ASSERT_NE(gridJson, nullptr);
  const json& g = *gridJson;
  EXPECT_EQ(g["kind"], "grid");
  // Items run row by row and include the fixed row and column; row 2 has no text.
  EXPECT_EQ(g["items"], json::parse(R"([["","Left","Right"],["Name","Hill","Dale"],["","",""]])"));
  EXPECT_EQ(g["cells"][1][0], json::parse(R"({"text":"Name","image":-1,"colour":255,"data":7})"));
  EXPECT_EQ(g["cells"][1][2]["image"], 148);
  // The focus cell comes from the single click on 1 1.
  EXPECT_EQ(g["focus_cell"], json::parse("[1,1]"));
  // Other kinds carry the fields empty.
  EXPECT_EQ(lines[1]["controls"][0]["cells"], json::array());
  EXPECT_EQ(lines[1]["controls"][0]["focus_cell"], json::array());
  // The console's text.
  EXPECT_NE(text.find("50 grid \"\" focused (fixed rows 1, fixed columns 1, widths 30 0 0, focus cell 1 1)"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("*[1] \"Name\" colour 255 data 7 | >\"Hill\" | \"Dale\" image 148"), std::string::npos)
      << text;
}

TEST(GridStepTest, ClickLine_ParsesToACellStep) {
  auto parsed = ParseStep("click grid 7359 cell 3 2", 4);
  ASSERT_TRUE(parsed.step) << parsed.error;
  EXPECT_EQ(parsed.step->kind, StepKind::ClickCell);
  EXPECT_EQ(parsed.step->id, 7359);
  EXPECT_EQ(parsed.step->row, 3);
  EXPECT_EQ(parsed.step->column, 2);
  for (const char* bad : {"click grid 7359 cell 3", "click grid cell 1 2", "click grid 7359 row 1 2",
                          "click grid 7359 cell 1 2 3"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ParseStep(bad).step);
    EXPECT_FALSE(ParseStep(bad).error.empty());
  }
}

}  // namespace
