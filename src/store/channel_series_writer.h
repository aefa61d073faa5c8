#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "common/time_stamp.h"
#include "store/channel_record.h"

struct LocationRecord;

// A parameter block area from the block's first byte. Queries read it by the
// offsets of the type's layout; bytes beyond the span read as 0.
using BlockSpan = std::span<const std::uint8_t>;

inline constexpr int kSettingsChannels = 16;          // channels with settings of their own
inline constexpr int kMostSeriesChannels = 40;        // 8 channels and 32 statistics channels
inline constexpr std::size_t kChannelTextSize = 41;   // channel and series texts, NUL-terminated
inline constexpr std::size_t kExtraRecordSize = 224;  // a type-49 logger's second block (its scales)

// The three pointer rows of a channel settings list. Entry k of each row
// belongs to channel slot k; a null record marks a slot without settings.
struct ChannelSettingsList {
  const std::uint8_t* const* records = nullptr;      // ChannelRecord, 90 bytes
  const std::uint8_t* const* typeEntries = nullptr;  // ChannelTypeEntry, 32 bytes
  const std::uint8_t* const* transducers = nullptr;  // TransducerBlock, 296 bytes
};

// A channel's scale: the integer pair and offset of its layout, and the
// float scale and offset made from them (or given as floats).
struct ChannelScale {
  std::uint16_t numerator = 0;
  std::uint16_t denominator = 0;
  std::int16_t offset = 0;
  float scale = 0.0f;
  float floatOffset = 0.0f;
};

// Channels of a type as the series writer counts them; kept apart from the
// job's and the type table's counts.
int GetChannelCountForType(int type);
// The channel whose settings and texts a channel uses; statistics channels
// use the slot of the channel they summarise.
int GetChannelSlot(int type, int channel);
// From the block's layout for the type; the numerator saturates at 65535.
ChannelScale GetChannelScale(int type, BlockSpan block, int channel, BlockSpan extraRecord, int recordSet);
// Sets the factor, name and unit kind that the block's sensor code (byte 24)
// gives; other codes leave both records as they are.
void SetUnitBySensorCode(ChannelRecordSpan record, ChannelTypeEntrySpan typeEntry, BlockSpan block);

// The argument record of CChannelSeriesWriter::WriteSeries: one channel's header.
struct SeriesWriteRequest {
  char letter = 'M';
  int seriesNumber = 0;
  int channel = 0;          // from 0; names the files and picks the text
  int settingsChannel = 0;  // the channel's slot
  std::string folder;
  const char* seriesName = nullptr;  // the comment, or null
  int headerKind = 0;                // block record id and the type code of every query
  BlockSpan block;                   // the block area the queries read
  std::uint32_t blockSize = 0;       // bytes of the block record
  std::uint8_t secondId = 255;       // 255: no second block
  BlockSpan secondBlock;
  std::uint16_t versionMajor = 0;
  std::uint16_t versionMinor = 0;
  const char* locationKey = nullptr;           // 7 characters
  const TimeStamp* firstValueStamp = nullptr;  // null: the start stamp
  const TimeStamp* clockStamp = nullptr;
  const std::uint8_t* interval = nullptr;  // {second, minute, hour}; null: the rate code instead
  const TimeStamp* startStamp = nullptr;
  const TimeStamp* stopStamp = nullptr;  // null: the family has none
  std::uint32_t memoryWords[3] = {};
  std::uint8_t memoryFlags = 0;
  std::int32_t valuesBeforeGap = 0;
  std::int32_t valueCount = 0;
  const std::uint8_t* channelRecord = nullptr;    // 90 bytes, or null
  const std::uint8_t* typeEntry = nullptr;        // 32 bytes, or null
  const std::uint8_t* transducerBlock = nullptr;  // 296 bytes, or null
  const char* channelTexts = nullptr;             // 16 x 41 bytes, or null
  std::int32_t gapValues = 0;
  std::uint8_t dataKind = 4;
  int recordSet = 0;
  BlockSpan extraRecord;  // a type-49 logger's second 224-byte block, or empty
  std::uint16_t rateCode = 0;
};

// What a parameter view hands to a family entry for one stored download.
struct DownloadedSeries {
  char letter = 'M';
  int seriesNumber = 0;
  std::string folder;
  const char* seriesName = nullptr;
  const char* locationKey = nullptr;
  std::int32_t* valueCounts = nullptr;            // 16; a channel not enabled is set to 0
  const std::uint8_t* enabled = nullptr;          // 16 flags
  const std::int32_t* valuesBeforeGap = nullptr;  // 16, or null
  const std::int32_t* gapValues = nullptr;        // 16, or null: no gaps
  BlockSpan block;                                // the block area from the block's first byte
  ChannelSettingsList settings;
  const char* channelTexts = nullptr;                             // 16 x 41 bytes, or null
  std::array<const TimeStamp*, kSettingsChannels> firstStamps{};  // null: the start stamp
};

// Knows, for every logger type code, how a parameter block describes the
// type's channels, and writes the header file of each downloaded channel.
// Holds nothing but its construction arguments, so any writer serves any
// caller. In mode 0 every operation treats type 63 as type 56.
class CChannelSeriesWriter {
 public:
  explicit CChannelSeriesWriter(int mode = 0, const char* minimumName = "Min",
                                const char* maximumName = "Max", const char* averageName = "Avg",
                                const char* deviationName = "SD");

  // Fills n flags (1 = recorded) and returns how many are 1.
  int GetEnabledChannels(int type, BlockSpan block, std::uint8_t* flags, int n, int recordSet) const;
  // 0-3; selects the channel's default settings.
  int GetChannelInputClass(int type, BlockSpan block, int channel, int recordSet,
                           const LocationRecord* location) const;
  // Writes the class into the block; bytes outside the span are left alone.
  void SetChannelInputClass(int inputClass, int type, std::span<std::uint8_t> block, int channel) const;
  int GetChannelBlockIndex(int type, BlockSpan block, int channel) const;
  int GetLoggingState(BlockSpan block, int type, int recordSet) const;
  std::string GetLoggingStateText(BlockSpan block, int type, int recordSet) const;
  // Adds " [ name n ]" to a statistics channel's text, within 40 characters.
  void AppendStatisticsSuffix(int type, std::span<char, kChannelTextSize> text, int channel,
                              BlockSpan block) const;

  // Writes one channel's header file after its value file; returns the
  // number of values of the series. written (when given) tells whether the
  // header reached the disk; the writer itself shows no message.
  std::int32_t WriteSeries(const SeriesWriteRequest& request, bool* written = nullptr) const;

  // The family entries: each writes the header of every enabled channel
  // with values. False when a header could not be written.
  bool Write74ByteSeries(const DownloadedSeries& series) const;   // types 1, 2, 4-6, 51, 52, 145
  bool Write184ByteSeries(const DownloadedSeries& series) const;  // 3, 50
  bool Write384ByteSeries(const DownloadedSeries& series) const;  // 10, 61, 62
  bool Write426ByteSeries(const DownloadedSeries& series) const;  // 11, 66, 73
  // 12-15, 56, 60, 63, 65, 67-69, 72, 81, 82, 84; record set 0 or 1.
  bool Write426ExtSeries(int type, const DownloadedSeries& series, int recordSet) const;
  bool WriteType48Series(const DownloadedSeries& series) const;
  bool WriteType49Series(const DownloadedSeries& series) const;
  bool WriteType53Series(const DownloadedSeries& series) const;
  bool WriteType57Series(const DownloadedSeries& series) const;
  bool WriteType71Series(const DownloadedSeries& series) const;

  int mode() const { return mode_; }
  const std::string& StatisticsName(int index) const { return names_[index & 3]; }

  // Where one block layout keeps what a channel header takes from it.
  struct FamilyLayout;

 private:
  int Effective(int type) const { return mode_ == 0 && type == 63 ? 56 : type; }
  bool WriteFamily(const FamilyLayout& layout, const DownloadedSeries& series) const;

  int mode_;
  std::string names_[4];
};
