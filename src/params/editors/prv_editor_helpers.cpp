
/*
 * Shared helpers for the valve-controller pages. Picker gives null while the page has no window,
 * so SetPickerFormat then does nothing. PrepareList and FirstSelectedData also accept a null list.
 */
#include "common/word_text.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/list_view.h"

namespace prv_page {

std::string TwoPartText(int first, int second) {
  return WordText(first) + "\n\n" + WordText(second);
}

ui::DateTimePicker* Picker(const ui::Dialog* page, int id) {
  return page->IsWindow() ? page->Item<ui::DateTimePicker>(id) : nullptr;
}

void SetPickerFormat(const ui::Dialog* page, int id, const char* format) {
  if (ui::DateTimePicker* picker = Picker(page, id)) picker->SetFormat(format);
}

void PrepareList(ui::ListView* list, std::initializer_list<std::pair<int, double>> columns) {
  if (!list) return;
  list->DeleteAllItems();
  while (list->GetColumnCount() > 0) list->DeleteColumn(0);
  list->SetExtendedStyle(list->GetExtendedStyle() | ui::LVS_EX_FULLROWSELECT);
  const int width = list->GetClientRect().Width();
  int at = 0;
  // Each width is a share of twelve; for example, a 240-pixel client with 5.0 gives 100 and 4.5
  // gives 90.
  for (const auto& [number, twelfths] : columns)
    list->InsertColumn(at++, WordText(number), ui::LVCFMT_LEFT, static_cast<int>(width * twelfths / 12.0));
}

long FirstSelectedData(const ui::ListView* list) {
  if (!list) return -1;
  const int row = list->GetFirstSelected();
  return row < 0 ? -1 : static_cast<long>(list->GetItemData(row));
}

}  // namespace prv_page
