#pragma once

#include <cstdint>
#include <span>
#include <vector>

// A logger command frame: "....ZAVBSC", SYN, then DLE-stuffed the header of a
// type-2 block numbered 0 with the body length, the body and its pair sum,
// and EOT CR. The body is the first byte, the letter and its arguments.
std::vector<std::uint8_t> BuildCommandFrame(std::span<const std::uint8_t> body);
