#pragma once

#include <string>

// Text number n of the current export call's word table; empty when there is
// no table.
std::string WordText(int number);
