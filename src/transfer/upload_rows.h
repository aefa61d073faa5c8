#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>

// One option row of a family's upload dialog: its word text (-1: no row
// here, though the index still counts), whether it is the time row and
// whether it governs the SIM voice number.
struct UploadRow {
  int text;
  int timeRow = 0;
  int simRow = 0;
};

// The row query of the upload dialogs answered from a family's table.
inline int TableOptionRow(std::span<const UploadRow> rows, int index, int& text, int& timeRow, int& simRow,
                          int& locked) {
  locked = 0;
  simRow = 0;
  if (index < 0 || index >= static_cast<int>(rows.size())) {
    text = -1;
    timeRow = 0;
    return 0;
  }
  text = rows[index].text;
  timeRow = rows[index].timeRow;
  simRow = rows[index].simRow;
  return 1;
}

// 1 when the dialog's row at this index was ticked; rows past the selection
// count as clear.
inline std::int32_t RowTicked(std::span<const std::int32_t> selection, int row) {
  return row >= 0 && row < static_cast<int>(selection.size()) && selection[static_cast<std::size_t>(row)] ? 1 : 0;
}

// A family's row table on its choice: the flag at each position takes
// whether the row at that index was ticked.
template <class Choice>
void TakeTickedRows(Choice& choice, std::span<const std::int32_t> selection,
                    std::initializer_list<std::int32_t Choice::*> flags) {
  int row = 0;
  for (std::int32_t Choice::*flag : flags) choice.*flag = RowTicked(selection, row++);
}
