#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/window.h"

namespace ui {

class GridCtrl;
class ImageList;

// A cell's place in a grid; -1 is "none".
struct CellId {
  int row = -1;
  int col = -1;
  bool IsValid() const { return row >= 0 && col >= 0; }
  bool operator==(const CellId&) const = default;
};

// One cell of a grid: text, image, text colour and item data. A program's
// own cell class overrides OnClick to act on the user's click.
class GridCell {
 public:
  GridCell() = default;
  virtual ~GridCell() = default;
  GridCell(const GridCell&) = delete;
  GridCell& operator=(const GridCell&) = delete;

  const std::string& GetText() const { return text_; }
  void SetText(std::string_view text) { text_ = std::string(text); }
  int GetImage() const { return image_; }
  void SetImage(int image) { image_ = image; }
  std::uint32_t GetTextColour() const { return colour_; }
  void SetTextColour(std::uint32_t colour) { colour_ = colour; }
  std::intptr_t GetData() const { return data_; }
  void SetData(std::intptr_t data) { data_ = data; }

  // The user clicked this cell of the grid (the grid's focus cell is it
  // already). The default does nothing.
  virtual void OnClick(GridCtrl& /*grid*/, const CellId& /*cell*/) {}

 private:
  std::string text_;
  int image_ = -1;
  std::uint32_t colour_ = 0;
  std::intptr_t data_ = 0;
};

// Makes the cells of a grid; the default makes plain GridCell objects.
using GridCellFactory = std::function<std::unique_ptr<GridCell>()>;

// A grid window: rows and columns of cells, the first rows and columns
// fixed (headings), column widths, an image list and a focus cell. Nothing
// is drawn; a redraw only marks the window for painting.
class GridCtrl : public Window {
 public:
  GridCtrl();

  // The grid as a child window over the rectangle (parent's client pixels).
  bool Create(const Rect& rect, Window* parent, int id, std::uint32_t styleFlags);

  void SetImageList(ImageList* images) { images_ = images; }
  ImageList* GetImageList() const { return images_; }

  // Cells made from now on come from the factory (null: plain cells).
  void SetDefaultCellType(GridCellFactory factory) { factory_ = std::move(factory); }
  template <class Cell>
  void SetDefaultCellType() {
    factory_ = [] { return std::make_unique<Cell>(); };
  }

  // Growing makes new cells; shrinking drops the cells outside. The fixed
  // counts are cut to the row and column counts.
  bool SetRowCount(int rows);
  bool SetColumnCount(int columns);
  bool SetFixedRowCount(int rows);
  bool SetFixedColumnCount(int columns);
  int GetRowCount() const { return static_cast<int>(cells_.size()); }
  int GetColumnCount() const { return columns_; }
  int GetFixedRowCount() const { return fixedRows_; }
  int GetFixedColumnCount() const { return fixedColumns_; }
  bool SetColumnWidth(int column, int width);
  int GetColumnWidth(int column) const;

  // Removes every row, keeps the columns, their widths and the fixed counts
  // (cut to nothing), and forgets the focus cell.
  bool DeleteAllItems();

  bool IsValid(int row, int col) const;
  bool IsValid(const CellId& cell) const { return IsValid(cell.row, cell.col); }
  GridCell* GetCell(int row, int col) const;

  bool SetItemText(int row, int col, std::string_view text);
  std::string GetItemText(int row, int col) const;
  bool SetItemData(int row, int col, std::intptr_t data);
  std::intptr_t GetItemData(int row, int col) const;  // 0 for an invalid cell
  bool SetItemImage(int row, int col, int image);
  int GetItemImage(int row, int col) const;  // -1 for an invalid cell
  bool SetItemFgColour(int row, int col, std::uint32_t colour);
  std::uint32_t GetItemFgColour(int row, int col) const;

  CellId GetFocusCell() const { return focus_; }
  // An invalid cell clears the focus cell.
  CellId SetFocusCell(int row, int col);

  bool RedrawRow(int row);
  bool RedrawCell(int row, int col);
  // How many row and cell redraws were asked for (tests).
  int RedrawCount() const { return redraws_; }

  // The grid's operation on a cell, which cells call from their click; the
  // default does nothing.
  virtual void OnCellChosen(const CellId& /*cell*/) {}

  // The user clicks a cell: the focus moves to the grid, the cell becomes the
  // focus cell, the cell's OnClick runs and the parent hears NM_CLICK with
  // the row as item and the column as sub-item. False for a cell outside.
  bool UserClickCell(int row, int col);

  void Describe(ControlState& out) const override;

 protected:
  bool NotifiesFocus() const override { return true; }

 private:
  std::unique_ptr<GridCell> MakeCell() const;
  std::vector<std::vector<std::unique_ptr<GridCell>>> cells_;
  std::vector<int> widths_;
  int columns_ = 0;
  int fixedRows_ = 0;
  int fixedColumns_ = 0;
  CellId focus_;
  ImageList* images_ = nullptr;
  GridCellFactory factory_;
  int redraws_ = 0;
};

}  // namespace ui
