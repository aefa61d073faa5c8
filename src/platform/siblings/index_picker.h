#pragma once

#include <string>

// The list the picker stand-ins show: count items "<item> n" under the
// caption, OK and Cancel. The chosen item's index, or -1 when cancelled.
namespace siblings {
int PickIndex(const std::string& caption, const std::string& item, int count);
}  // namespace siblings
