/*
 * Helpers for report list views: rebuild equal-width columns, find the first selected row, and
 * turn a possibly null header into a string.
 */
#include "params/list_columns.h"

#include "platform/ui/list_view.h"

void SetUpListColumns(ui::ListView* list, int count, const std::string* headers) {
  if (!list || count <= 0) return;
  list->DeleteAllItems();
  while (list->GetColumnCount() > 0) list->DeleteColumn(0);
  const int w = list->GetClientRect().Width();
  // A client width of 600 with 3 columns gives (600 - 50) / 3 = 183 each.
  for (int i = 0; i < count; ++i) list->InsertColumn(i, headers[i], ui::LVCFMT_LEFT, (w - w / 12) / count);
}

int FirstSelectedRow(const ui::ListView* list) {
  if (!list || list->GetItemCount() <= 0) return -1;
  return list->GetFirstSelected();
}

std::string HeaderText(const char* text) {
  return text ? std::string(text) : std::string();
}
