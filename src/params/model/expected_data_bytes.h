#pragma once

#include <cstdint>

class CBlock426View;
class CBlock426ExtView;

// The bytes of samples a parameter block says were logged, or -1 when the
// download does not begin with the block (blockFirst 0) and no count is to
// be checked. In cyclic memory that has wrapped the whole memory counts;
// otherwise the bytes from the memory start to the write position.
std::int64_t GetExpectedDataBytes(const CBlock426View& view, int blockFirst);
// The same for a record set of the four-channel layout: set 1 keeps 16-bit
// positions of its own.
std::int64_t GetExpectedDataBytesExt(const CBlock426ExtView& view, int recordSet, int blockFirst);
