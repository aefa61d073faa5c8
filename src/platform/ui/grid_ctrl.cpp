/*
 * Holds a grid as a vector of rows, each row owning one heap-allocated cell per column, with the
 * column count, column widths, fixed-row and fixed-column counts and the focus cell kept beside
 * it. Every resize goes through SetRowCount or SetColumnCount, which build cells with MakeCell and
 * then cut the fixed counts and the focus cell back into range. The item accessors all look the
 * cell up through GetCell, so an out-of-range row or column gives false or a default value.
 * UserClickCell moves the focus, runs the cell's OnClick and then notifies the parent.
 */
#include "platform/ui/grid_ctrl.h"

#include <algorithm>

#include "platform/text.h"

namespace ui {

GridCtrl::GridCtrl() = default;

bool GridCtrl::Create(const Rect& rect, Window* parent, int id, std::uint32_t styleFlags) {
  return CreateEx(Kind::Grid, parent, id, "", rect, styleFlags | style::kChild);
}

// Uses the factory when one is set, but falls back to a plain GridCell if the factory returns
// null, so no slot in the grid is ever left empty.
std::unique_ptr<GridCell> GridCtrl::MakeCell() const {
  if (factory_) {
    if (auto cell = factory_()) return cell;
  }
  return std::make_unique<GridCell>();
}

// Each new row gets columns_ cells; for example, 2 rows of 3 columns grown to 4 rows adds two rows
// of 3 cells each.
bool GridCtrl::SetRowCount(int rows) {
  if (rows < 0) return false;
  const auto count = static_cast<std::size_t>(rows);
  while (cells_.size() > count) cells_.pop_back();
  while (cells_.size() < count) {
    std::vector<std::unique_ptr<GridCell>> row;
    for (int c = 0; c < columns_; ++c) row.push_back(MakeCell());
    cells_.push_back(std::move(row));
  }
  // Shrinking below the fixed count pulls it down with the rows, so fixedRows_ never exceeds the
  // row count.
  fixedRows_ = std::min(fixedRows_, rows);
  // A focus cell in a dropped row becomes "none" rather than pointing past the end.
  if (!IsValid(focus_)) focus_ = CellId{};
  return true;
}

// columns_ is stored apart from the rows, so the column count is kept even while the grid has no
// rows, and rows added later take it.
bool GridCtrl::SetColumnCount(int columns) {
  if (columns < 0) return false;
  const auto count = static_cast<std::size_t>(columns);
  for (auto& row : cells_) {
    while (row.size() > count) row.pop_back();
    while (row.size() < count) row.push_back(MakeCell());
  }
  columns_ = columns;
  // New columns start with width 0; removed columns lose their widths.
  widths_.resize(count, 0);
  fixedColumns_ = std::min(fixedColumns_, columns);
  if (!IsValid(focus_)) focus_ = CellId{};
  return true;
}

bool GridCtrl::SetFixedRowCount(int rows) {
  if (rows < 0) return false;
  // The rows are grown first so that the fixed count is not larger than the row count;
  // SetRowCount's own cut runs before the new value is stored.
  if (rows > GetRowCount()) SetRowCount(rows);
  fixedRows_ = rows;
  return true;
}

bool GridCtrl::SetFixedColumnCount(int columns) {
  if (columns < 0) return false;
  if (columns > columns_) SetColumnCount(columns);
  fixedColumns_ = columns;
  return true;
}

bool GridCtrl::SetColumnWidth(int column, int width) {
  if (column < 0 || column >= columns_ || width < 0) return false;
  widths_[static_cast<std::size_t>(column)] = width;
  return true;
}

int GridCtrl::GetColumnWidth(int column) const {
  return column >= 0 && column < columns_ ? widths_[static_cast<std::size_t>(column)] : 0;
}

bool GridCtrl::DeleteAllItems() {
  cells_.clear();
  fixedRows_ = 0;
  focus_ = CellId{};
  Invalidate();
  return true;
}

// Both bounds are checked, so negative indices, including the -1 of an empty CellId, are rejected.
bool GridCtrl::IsValid(int row, int col) const {
  return row >= 0 && row < GetRowCount() && col >= 0 && col < columns_;
}

// The pointer is owned by the grid and dangles once its row or column is removed by a later resize
// or DeleteAllItems.
GridCell* GridCtrl::GetCell(int row, int col) const {
  return IsValid(row, col) ? cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)].get() : nullptr;
}

bool GridCtrl::SetItemText(int row, int col, std::string_view text) {
  GridCell* cell = GetCell(row, col);
  if (cell) cell->SetText(text);
  return cell != nullptr;
}

std::string GridCtrl::GetItemText(int row, int col) const {
  const GridCell* cell = GetCell(row, col);
  return cell ? cell->GetText() : std::string();
}

bool GridCtrl::SetItemData(int row, int col, std::intptr_t data) {
  GridCell* cell = GetCell(row, col);
  if (cell) cell->SetData(data);
  return cell != nullptr;
}

std::intptr_t GridCtrl::GetItemData(int row, int col) const {
  const GridCell* cell = GetCell(row, col);
  return cell ? cell->GetData() : 0;
}

bool GridCtrl::SetItemImage(int row, int col, int image) {
  GridCell* cell = GetCell(row, col);
  if (cell) cell->SetImage(image);
  return cell != nullptr;
}

int GridCtrl::GetItemImage(int row, int col) const {
  const GridCell* cell = GetCell(row, col);
  return cell ? cell->GetImage() : -1;
}

bool GridCtrl::SetItemFgColour(int row, int col, std::uint32_t colour) {
  GridCell* cell = GetCell(row, col);
  if (cell) cell->SetTextColour(colour);
  return cell != nullptr;
}

std::uint32_t GridCtrl::GetItemFgColour(int row, int col) const {
  const GridCell* cell = GetCell(row, col);
  return cell ? cell->GetTextColour() : 0;
}

// Returns the old focus cell; an out-of-range row or column leaves the grid with no focus cell.
CellId GridCtrl::SetFocusCell(int row, int col) {
  const CellId previous = focus_;
  focus_ = IsValid(row, col) ? CellId{row, col} : CellId{};
  return previous;
}

// Only counts the request and marks the whole window for painting, because nothing is drawn per
// row.
bool GridCtrl::RedrawRow(int row) {
  if (row < 0 || row >= GetRowCount()) return false;
  ++redraws_;
  Invalidate();
  return true;
}

bool GridCtrl::RedrawCell(int row, int col) {
  if (!IsValid(row, col)) return false;
  ++redraws_;
  Invalidate();
  return true;
}

bool GridCtrl::UserClickCell(int row, int col) {
  if (!IsValid(row, col)) return false;
  // If the grid cannot take the focus, the click is dropped but still reported as handled with
  // true.
  if (!TakeUserFocus()) return true;
  // The handle is taken before OnClick runs so that the window can be checked for destruction
  // afterwards.
  const Handle self = GetSafeHwnd();
  SetFocusCell(row, col);
  if (GridCell* cell = GetCell(row, col)) cell->OnClick(*this, CellId{row, col});
  // The click's handler may have closed the dialog.
  if (!ui::IsWindow(self)) return true;
  // The item data is read after OnClick, so the parent sees any data the cell's handler set.
  Notify n;
  n.code = NM_CLICK;
  n.item = row;
  n.subItem = col;
  n.data = GetItemData(row, col);
  NotifyParent(n);
  return true;
}

// Writes each cell's text twice: once into the full cell state and once into the text-only rows.
void GridCtrl::Describe(ControlState& out) const {
  Window::Describe(out);
  out.hasItems = true;
  for (const auto& row : cells_) {
    std::vector<GridCellState> states;
    std::vector<std::string> texts;
    for (const auto& cell : row) {
      states.push_back(GridCellState{cell->GetText(), cell->GetImage(), cell->GetTextColour(), cell->GetData()});
      texts.push_back(cell->GetText());
    }
    out.cells.push_back(std::move(states));
    out.rows.push_back(std::move(texts));
  }
  out.focusRow = focus_.row;
  out.focusColumn = focus_.col;
  std::string widths;
  // Joins the widths with single spaces, for example "40 60", which gives detail "fixed rows 1,
  // fixed columns 0, widths 40 60".
  for (int w : widths_) widths += (widths.empty() ? "" : " ") + std::to_string(w);
  out.detail = ::text::Format("fixed rows %d, fixed columns %d, widths %s", fixedRows_, fixedColumns_,
                              widths.c_str());
  if (focus_.IsValid()) out.detail += ::text::Format(", focus cell %d %d", focus_.row, focus_.col);
}

}  // namespace ui
