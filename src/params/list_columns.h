#pragma once

#include <string>

namespace ui {
class ListView;
}

// The column set-up and the selected-row rule every edit-one-entry list
// shares (sheet pages and wizard pages alike).

// Deletes all rows and columns, then inserts count left-aligned columns with
// the headers, each (W - W/12) / count wide, W the list's client width.
void SetUpListColumns(ui::ListView* list, int count, const std::string* headers);
// The first selected row, or -1 for an empty list or none selected.
int FirstSelectedRow(const ui::ListView* list);
// A header text, empty for null.
std::string HeaderText(const char* text);
