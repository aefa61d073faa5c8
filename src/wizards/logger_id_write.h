#pragma once

#include <cstdint>
#include <string>

// Writes the two id parts into the block through the type's view and reads
// them back, so the caller keeps what the type can hold. Both texts stay as
// they were for a type without a view or an id the view gives back empty.
void WriteLoggerIdThroughView(int type, std::uint8_t* block, std::string& zoneId, std::string& locationId);

// The number a 426-byte radio or cable logger is known by: on the radio
// transceiver "582030000000000" ending in its 32-bit serial number (offset
// 262), otherwise "62938107" and the six digits of its word at offset 290.
std::string IdentityNumberText(const std::uint8_t* block, bool radio);
