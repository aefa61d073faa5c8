#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "store/channel_series_writer.h"

namespace ui {
class Window;
}

// Where the values of one download go: the series' base name (the folder
// and "/M0007001", without the channel and kind ending), its folder, letter
// and number. A reader given no base name only checks the length.
struct DownloadSeriesTarget {
  std::string baseName;
  std::string folder;
  char letter = 'M';
  int seriesNumber = 0;
};

using ValueCounts = std::span<std::int32_t, kSettingsChannels>;
using EnabledFlags = std::span<const std::uint8_t, kSettingsChannels>;

// Bytes ahead of the samples in a block-record download: a 12-byte lead-in,
// and the family's parameter block when the download starts with it.
std::int32_t BlockRecordLeadIn(int type, bool blockFirst);

// Turns the comms engine's decoded download file into one value file ('D')
// per enabled channel of a new series, one reader per data layout, and
// reports each channel's value count. Each reader names channel k's files by
// appending ".%02dD" (and ".%02dH") to the base name, creates them empty and
// writes the values as 16-bit series records. A reader returns 0, or -1 (-2
// for a length that disagrees with the parameter block) after it has shown
// the failure in an error box.
class CDecodedDownloadReaders {
 public:
  // blockFirst: the download begins with the logger's parameter block.
  CDecodedDownloadReaders(int typeCode, int blockFirst, std::string decodedPath, ui::Window* parent);

  // 42-byte Intel HEX records of channels 1 and 2; bit 15 of a value picks
  // its channel and is replaced by bit 14.
  int SplitTwoChannelRecords(const DownloadSeriesTarget& target, ValueCounts counts, EnabledFlags enabled);
  // Intel HEX records of up to 7 interleaved channels.
  int SplitSevenChannelRecords(const DownloadSeriesTarget& target, ValueCounts counts, EnabledFlags enabled,
                               int cyclic);
  // Block records of up to 16 interleaved channels. An expected byte count
  // above 0 must equal the samples' bytes.
  int SplitInterleavedRecords(const DownloadSeriesTarget& target, ValueCounts counts, EnabledFlags enabled,
                              int cyclic, std::int64_t expected);
  // Types 14 and 15: records of a header and a word per active slot, read
  // from the data blocks of a memory read and unrolled where the memory has
  // wrapped. image: the parameter block area; headerBytes: the session's
  // record header for the type; interval in seconds.
  int SplitRecordBuffer(const DownloadSeriesTarget& target, ValueCounts counts, EnabledFlags enabled,
                        BlockSpan image, int headerBytes, std::int32_t interval, std::int64_t expected);
  // Type 73: the whole file as 16-bit words, interleaved. logFlags: each
  // channel's logging flag as the parameter view gives it (0x80 when set).
  int SplitWordFile(const DownloadSeriesTarget& target, ValueCounts counts, EnabledFlags enabled, BlockSpan block,
                    std::span<const int, kSettingsChannels> logFlags);
  // The compressed channel 1 of types 11, 66 and 71, decoded as a stream and
  // appended to the series 512000 values at a time (record id 84).
  int DecodeCompressedChannel(const DownloadSeriesTarget& target, ValueCounts counts);
  // Types 75 and 77: channel (from 1) through the converter, raw characters
  // in block records.
  int DecodeBlockChannel(const DownloadSeriesTarget& target, ValueCounts counts, int channel);
  // Types 48, 53 and 57: channel (from 1) through the converter, Intel HEX
  // records; signOption: stored values take the 15-bit sign.
  int DecodeHeaderedChannel(const DownloadSeriesTarget& target, ValueCounts counts, int channel, int signOption);

  // Values of the compressed channel held before they are appended.
  static constexpr std::int32_t kCompressedFlushValues = 512000;

 private:
  // Shows the text in an error box; -1.
  int Fail(int text) const;
  void ShowLengthMismatch() const;
  // A converter result as the reader's: counts filled on success.
  int TakeConverterResult(std::int32_t result, ValueCounts counts, int channel, const std::int32_t* list,
                          int listCount);

  int type_;
  bool blockFirst_;
  std::string path_;
  ui::Window* parent_;
};
