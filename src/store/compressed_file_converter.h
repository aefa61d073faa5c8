#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The converter's input is characters without the bit code in this mode;
// any other mode reads the bit code.
inline constexpr int kRawCharacterMode = 3;
// Values a part file of a converted channel holds: one series record.
inline constexpr std::int32_t kConvertedPartValues = 32000;

// Reads compressed data from the comms engine's decoded file (block records
// when framed, else 42-byte Intel HEX records), passes over skipCount bytes,
// decodes, and writes each channel's values as 16-bit series parts
// "folder/<prefix><number><part>.<channel><kind>" (kind 'D', or 'U'/'L' for
// the halves of a channel that a switch record names), firstChannelIndex
// (from 0) being the first channel. With the sign option a value with bit 14
// set is stored as 32768 less its low 15 bits.
//
// 0 when the input cannot be opened. Without channel switches: channelCount
// 1, counts empty, and the values decoded less one (so -1 for a bit-coded
// stream without a value; the last value of a bit-coded stream is not
// stored). With switches: channelCount is the highest channel switched to
// plus 1, counts holds the merged count of each (MergeChannelHalves), and the
// result is the largest of them, 0 if none is above 0. -2 when a part could
// not be written.
std::int32_t ConvertCompressedFile(const std::string& inputPath, const std::string& folder, char prefix,
                                   int seriesNumber, int firstChannelIndex, std::int64_t skipCount, int mode,
                                   int framed, std::vector<std::int32_t>& counts, int& channelCount,
                                   int signOption);

// For channels 1..channelCount: equal, non-empty 'U' and 'L' halves become
// one 'D' series of 32-bit values (upper << 16 | lower, id 5), and every part
// of both halves is deleted; halves of different or zero length stay and
// count 0. A channel without both halves counts its 'D' values (id 4).
void MergeChannelHalves(int channelCount, const std::string& folder, int seriesNumber, char prefix,
                        std::int32_t* counts);
