#pragma once

// What the operations' result lists share: rows go in at the top, the first
// column the PC's time of day.

#include <string>

namespace ui {
class ListView;
}

// "%02d:%02d:%02d" of the PC's time now.
std::string NowTimeText();

// A new top row whose first column is the time now; its index (0).
int InsertTimeRow(ui::ListView& list);
