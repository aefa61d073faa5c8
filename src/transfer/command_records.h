#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "common/comms_settings_image.h"

// The command records a framed-block logger is programmed with: one code
// byte, then a payload whose length the code fixes. Records are built from
// the working image (at the family's block offsets), the communication
// settings and the session's values, and go out in a framed block or a
// plain command message.
namespace command_records {

using Record = std::vector<std::uint8_t>;

// Where a family's parameter block keeps what the records copy, counted
// from the start of the block. The defaults are the 426-byte block's.
struct BlockOffsets {
  int name = 120;                  // 16 bytes
  int comment = 298;               // 128 bytes
  int idText = 38;                 // 8 bytes
  int stopStamp = 2;               // 6 bytes
  int startStamp[2] = {8, 14};     // per recording, 6 bytes
  int interval[2] = {20, 24};      // per recording, 3 bytes
  int intervalBytes = 3;           // fewer: the rest of the record is 0
  int cyclic[2] = {28, 29};        // per recording, bit 7
  int channelLog[2] = {30, 34};    // per recording, + channel
  int channelBytes = 56;           // + 2 x channel, two bytes each
  int indexBytes = 52;             // 'B', + index
  int production = 274;            // 8 bytes
  int productionWord1 = 290;       // 2 bytes
  int productionWord2 = 292;       // 2 bytes
  int productionYear = 294;        // a year byte
  int counterLongs = 394;          // 'I', + 4 x channel
  int counterWords = 104;          // 'J', + 2 x channel
  int offsetWords = 112;           // 'o', + 2 x channel
};
inline constexpr BlockOffsets kBlock426Offsets{};

// The '@' record's two ways of putting the source bit into bit 5.
enum class BitForm { Clearing, Setting };

// The families that pick the GPRS record set by capability.
enum class GprsRule {
  Type67,  // capability 3 sends the call-out group, 'v' always
  Type12,  // capabilities 3-5; 'v' only with a data destination; option bytes last
};

// Extra logger memory pages read during the download; absent pages are null.
struct MemoryPages {
  const std::uint8_t* page1 = nullptr;  // memory 0-255
  const std::uint8_t* page3 = nullptr;  // memory 512-767
};

inline constexpr std::size_t kClockRecordSize = 7;
inline constexpr std::size_t kClockTimeRecordSize = 10;
inline constexpr std::size_t kCallOutRecordSize = 193;

// The 6-byte stamp of (seconds + hours x 3600) with the year byte as the
// logger takes it (years since 1900 below 50).
void LoggerClockFromSeconds(std::int64_t seconds, int hoursOffset, std::uint8_t out[6]);

// Records of the parameter block. Channels are 0-based here and go out
// 1-based; a recording is 0 or 1.
Record Clock(const std::uint8_t stamp[6]);  // 0x01
Record Name(const std::uint8_t* block, const BlockOffsets& at = kBlock426Offsets);
Record Bare(std::uint8_t code);  // 0x0B, 0x1C, 0x6C
Record Comment(const std::uint8_t* block, const BlockOffsets& at = kBlock426Offsets);
Record StartStamp(const std::uint8_t* block, int recording, const BlockOffsets& at = kBlock426Offsets);
Record StopStamp(const std::uint8_t* block, const BlockOffsets& at = kBlock426Offsets);
Record IdText(const std::uint8_t* block, const BlockOffsets& at = kBlock426Offsets);
Record Interval(const std::uint8_t* block, int recording, const BlockOffsets& at = kBlock426Offsets);
Record Cyclic(const std::uint8_t* block, int recording, const BlockOffsets& at = kBlock426Offsets);
Record ChannelRecording(const std::uint8_t* block, int recording, int channel, BitForm form,
                        const BlockOffsets& at = kBlock426Offsets);
Record ChannelMode(const std::uint8_t* block, int channel, const BlockOffsets& at = kBlock426Offsets);
Record IndexByte(const std::uint8_t* block, int index, const BlockOffsets& at = kBlock426Offsets);
// Converts the block's year byte and leaves the converted value in the
// block, so that the next upload of the same image sends the same value.
Record Production(std::uint8_t* block, const BlockOffsets& at = kBlock426Offsets);
Record ChannelSensor(const std::uint8_t* block, int channel, const BlockOffsets& at = kBlock426Offsets);
Record CounterLong(const std::uint8_t* block, int channel, const BlockOffsets& at = kBlock426Offsets);
Record CounterWord(const std::uint8_t* block, int channel, const BlockOffsets& at = kBlock426Offsets);
Record OffsetWord(const std::uint8_t* block, int channel, const BlockOffsets& at = kBlock426Offsets);
Record ClockTime(const std::uint8_t stamp[6]);  // 'd'
// Records of the 426-byte block alone: the option byte 75 ('y'), the
// min/max mode word ('m') and a channel's min/max windows ('p', index 0 or 1).
Record BlockOption(const std::uint8_t* block);                 // 0x79
Record MinMaxMode(const std::uint8_t* block);                  // 0x6D
Record MinMaxWindows(const std::uint8_t* block, int index);    // 0x70
// The 384-byte block's channel enable word of channels 0-7 (index 0) or
// 8-15 (index 1), in an 18-byte record whose last twelve bytes are 0.
Record ChannelEnableBits(const std::uint8_t* block, int index);  // 0x65
Record SimVoiceNumber(std::string_view number);  // 'j'
Record MemoryByte(std::uint16_t address, std::uint8_t value);  // 0x83
// Totaliser j (0-3) from the extension that follows the 426-byte block.
Record Totaliser(const std::uint8_t* block, int index);  // 0x91
// The meter readings of the four channels; seconds is the logger's "now".
std::vector<Record> MeterReadingSet(const std::uint8_t* block, bool hasTotalisers, std::int64_t seconds);

// Records of the communication settings.
Record Destination(const CommsSettingsImage& settings, int index);  // 's'
Record Frequencies(const CommsSettingsImage& settings);              // 't'
Record GprsShort(const CommsSettingsImage& settings);                // 'u'
Record GprsLong(const CommsSettingsImage& settings);                 // 'v'
Record FtpServer(const CommsSettingsImage& settings, int index);     // 0x80
Record DestinationKinds(const CommsSettingsImage& settings);         // 0x81
// The call-out record from the table the settings give for the type; the
// saving of the site's last-known parameters that goes with it is the
// caller's step (SaveCallOutSettings).
Record CallOut(const CommsSettingsImage& settings, int type, bool wide);  // 'c'
Record DialStrings(const Record& callOut);  // 'f'
Record CallTimes(const Record& callOut);    // 'h'
Record PowerWindows(const Record& callOut); // 'i'
Record OptionByte101(const CommsSettingsImage& settings, const MemoryPages& pages);
// Only when the third page exists; else an empty record.
Record BatteryPackByte(const MemoryPages& pages);

// The 8-byte logger id text the call-out saving takes: 7 characters from
// the block's id text after its first byte, then 0.
std::array<char, 8> CallOutIdText(const std::uint8_t* block, const BlockOffsets& at = kBlock426Offsets);
// What a call-out record is preceded by: the site's last-known parameters
// are saved. False when the write failed (logged by the writer).
bool SaveCallOutSettings(const CommsSettingsImage& settings, const char* idText, int type);

// The call-out record of the type and the block's id text, after the
// site's last-known parameters were saved.
Record SavedCallOut(const CommsSettingsImage& settings, const std::uint8_t* block, int type, bool wide);

// The GPRS records a family sends in one step, chosen by the capability.
// The call-out record in the set saves the last-known parameters first.
std::vector<Record> GprsSet(const CommsSettingsImage& settings, int capability, GprsRule rule,
                            const MemoryPages& pages, int type, const char* idText);

// A session step's framed block.
class FramedBlock {
 public:
  FramedBlock();
  void Append(const Record& record);
  // Pads with ten '_' when the block carries the clock-time record, else
  // one, and closes the frame; the finished bytes stay valid until the
  // block is dropped.
  std::span<const std::uint8_t> Finish(bool longFill);
  std::uint32_t rawCount() const { return rawCount_; }

 private:
  std::vector<std::uint8_t> buffer_;
  std::size_t position_ = 0;
  std::uint32_t rawCount_ = 0;
};

// A plain command message for remote delivery.
class PlainMessage {
 public:
  PlainMessage();
  void Append(const Record& record);
  // Closes the message with its underscore sum.
  std::span<const std::uint8_t> Finish();
  // 1 when at least one record went in, else 0.
  int HasRecords() const { return records_ > 0 ? 1 : 0; }

 private:
  std::vector<std::uint8_t> buffer_;
  std::size_t position_ = 0;
  std::uint32_t rawCount_ = 0;
  int records_ = 0;
};

}  // namespace command_records
