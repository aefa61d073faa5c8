#pragma once

#include <string_view>

// The box a service shows while its real work is not built: the sentence as
// given (say "The parameter sheets are not built yet."), caption "Error".
void ShowNotBuilt(std::string_view sentence);
