#pragma once

#include <initializer_list>
#include <string>
#include <utility>

namespace ui {
class Dialog;
class DateTimePicker;
class ListView;
class Window;
}  // namespace ui

// What the flow-control and valve-controller editor pages share beside the
// editor pages' common piece: message texts, picker formats and list views.
namespace prv_page {

// Word text a, two line breaks, word text b.
std::string TwoPartText(int first, int second);
// The picker of a page by id, or null.
ui::DateTimePicker* Picker(const ui::Dialog* page, int id);
// Sets a picker's display format.
void SetPickerFormat(const ui::Dialog* page, int id, const char* format);
// Removes every row and column, sets full-row selection and adds the
// columns {heading text number, twelfths of the client width}.
void PrepareList(ui::ListView* list, std::initializer_list<std::pair<int, double>> columns);
// The item data of the first selected row; -1 when none is selected.
long FirstSelectedData(const ui::ListView* list);

}  // namespace prv_page
