#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Whole files that a user or a damaged disk may leave: read only when no
// longer than limit, the most the reader's format holds. A longer file (a
// sparse one takes no room on the disk) gives false before anything is
// allocated for it; so does one that cannot be opened.
namespace platform::files {

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& out, std::size_t limit);
bool ReadWholeFile(const std::string& path, std::string& out, std::size_t limit);

}  // namespace platform::files
