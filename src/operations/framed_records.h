#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Command records in one framed data block (one '_' of fill), as the 'W'
// command sends them.
std::vector<std::uint8_t> FrameRecords(std::span<const std::uint8_t> records);
