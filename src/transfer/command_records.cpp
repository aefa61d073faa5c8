/*
 * Builds command records as byte vectors, each a code byte followed by bytes copied from the
 * parameter block at a family's offsets, from the communication settings, or from an earlier
 * call-out record. MeterReadingSet and GprsSet return several records in sending order.
 * FramedBlock and PlainMessage collect records into a 2500-byte buffer and return the finished
 * bytes as a span into that buffer.
 */
#include "transfer/command_records.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "comms/logger_comms.h"
#include "common/stamp_conversions.h"
#include "common/year_bytes.h"
#include "params/model/parameter_files.h"
#include "platform/bytes.h"
#include "platform/text.h"
#include "store/call_out_table.h"

namespace command_records {
namespace {

using S = CommsSettingsImage;

constexpr std::uint8_t kCr = 0x0D;
constexpr std::size_t kBlockSize = 2500;
constexpr int kTotaliserBase = 427;  // the extension's totalisers, 19 bytes each
constexpr int kTotaliserStride = 19;

// The record is length plus one bytes long. With length 0 it is the code byte alone and data is
// not read.
Record With(std::uint8_t code, const std::uint8_t* data, std::size_t length) {
  Record r(1 + length);
  r[0] = code;
  if (length) std::memcpy(r.data() + 1, data, length);
  return r;
}

// A 6-byte stamp with its year byte in the form the logger takes.
Record StampRecord(std::uint8_t code, const std::uint8_t* stamp) {
  // The stamp's last byte lands at index 6 and is replaced by its logger form, while the block
  // keeps the old value.
  Record r = With(code, stamp, 6);
  r[6] = static_cast<std::uint8_t>(common::YearByteForLogger(r[6]));
  return r;
}

std::uint8_t ChannelNumber(int channel) { return static_cast<std::uint8_t>(channel + 1); }

std::string_view SettingsText(const CommsSettingsImage& s, std::size_t offset, std::size_t size) {
  return text::FieldText(s.bytes + offset, size);
}

// Copies text into a fixed field with zero fill; a text longer than the
// field is cut and its last kept character becomes CR.
void PutCutText(std::uint8_t* field, std::size_t size, std::string_view text) {
  std::memset(field, 0, size);
  const std::size_t n = std::min(text.size(), size);
  std::memcpy(field, text.data(), n);
  // Only an overlong text loses its last kept character. A text that fits exactly keeps all its
  // bytes, so a CR the caller put at its end survives.
  if (text.size() > size) field[size - 1] = kCr;
}

}  // namespace

void LoggerClockFromSeconds(std::int64_t seconds, int hoursOffset, std::uint8_t out[6]) {
  TimeStamp stamp;
  // hoursOffset shifts the time before conversion; for example, -2 subtracts 7200 seconds.
  StampConversions::SecondsToStamp(seconds + static_cast<std::int64_t>(hoursOffset) * 3600, stamp);
  stamp.year = static_cast<std::uint8_t>(common::YearByteForLogger(stamp.year));
  stamp.ToBytes(out);
}

Record Clock(const std::uint8_t stamp[6]) { return With(0x01, stamp, 6); }

Record Name(const std::uint8_t* block, const BlockOffsets& at) { return With(0x09, block + at.name, 16); }

Record Bare(std::uint8_t code) { return Record{code}; }

Record Comment(const std::uint8_t* block, const BlockOffsets& at) {
  return With(0x0D, block + at.comment, 128);
}

Record StartStamp(const std::uint8_t* block, int recording, const BlockOffsets& at) {
  return StampRecord(0x10, block + at.startStamp[recording ? 1 : 0]);
}

Record StopStamp(const std::uint8_t* block, const BlockOffsets& at) {
  return StampRecord(0x11, block + at.stopStamp);
}

Record IdText(const std::uint8_t* block, const BlockOffsets& at) { return With(0x12, block + at.idText, 8); }

Record Interval(const std::uint8_t* block, int recording, const BlockOffsets& at) {
  Record r{0x1F, 0, 0, 0};
  // A family with intervalBytes 2 copies two bytes and leaves the record's last byte 0. The clamp
  // keeps the copy inside the three payload bytes.
  const int n = std::clamp(at.intervalBytes, 0, 3);
  std::memcpy(r.data() + 1, block + at.interval[recording ? 1 : 0], static_cast<std::size_t>(n));
  return r;
}

Record Cyclic(const std::uint8_t* block, int recording, const BlockOffsets& at) {
  return Record{0x23, static_cast<std::uint8_t>((block[at.cyclic[recording ? 1 : 0]] & 0x80) ? 1 : 0)};
}

Record ChannelRecording(const std::uint8_t* block, int recording, int channel, BitForm form,
                        const BlockOffsets& at) {
  // Recording 1 reads its log byte from channelLog[1] and its source bit from bit 6 of the
  // channel's first byte, while recording 0 uses bit 7. Channel 2's byte pair starts at
  // channelBytes + 4.
  std::uint8_t value = block[at.channelLog[recording ? 1 : 0] + channel];
  const std::uint8_t sourceBit = recording ? 0x40 : 0x80;
  const bool set = (block[at.channelBytes + 2 * channel] & sourceBit) != 0;
  // The Clearing form always rewrites bit 5 from the source bit. The Setting form can only set it,
  // so a bit 5 already set in the log byte stays set.
  if (form == BitForm::Clearing) value &= 0xDF;
  if (set) value |= 0x20;
  return Record{0x40, ChannelNumber(channel), value};
}

// Sends the low two bits of the channel's first byte, followed by two zero bytes.
Record ChannelMode(const std::uint8_t* block, int channel, const BlockOffsets& at) {
  return Record{0x41, ChannelNumber(channel), static_cast<std::uint8_t>(block[at.channelBytes + 2 * channel] & 0x03),
                0, 0};
}

Record IndexByte(const std::uint8_t* block, int index, const BlockOffsets& at) {
  return Record{0x42, static_cast<std::uint8_t>(index), 0, block[at.indexBytes + index]};
}

Record Production(std::uint8_t* block, const BlockOffsets& at) {
  // The year is converted in the block before it is copied, so the record's last byte is the
  // converted value. The record is 14 bytes: code, 8, 2, 2 and 1.
  block[at.productionYear] = static_cast<std::uint8_t>(common::YearByteForLogger(block[at.productionYear]));
  Record r{0x43};
  r.insert(r.end(), block + at.production, block + at.production + 8);
  r.insert(r.end(), block + at.productionWord1, block + at.productionWord1 + 2);
  r.insert(r.end(), block + at.productionWord2, block + at.productionWord2 + 2);
  r.push_back(block[at.productionYear]);
  return r;
}

Record ChannelSensor(const std::uint8_t* block, int channel, const BlockOffsets& at) {
  return Record{0x44, ChannelNumber(channel),
                static_cast<std::uint8_t>(block[at.channelBytes + 2 * channel] & 0x30),
                block[at.channelBytes + 2 * channel + 1]};
}

Record CounterLong(const std::uint8_t* block, int channel, const BlockOffsets& at) {
  Record r{0x49, ChannelNumber(channel)};
  r.insert(r.end(), block + at.counterLongs + 4 * channel, block + at.counterLongs + 4 * channel + 4);
  return r;
}

Record CounterWord(const std::uint8_t* block, int channel, const BlockOffsets& at) {
  Record r{0x4A, ChannelNumber(channel), 0};
  r.insert(r.end(), block + at.counterWords + 2 * channel, block + at.counterWords + 2 * channel + 2);
  return r;
}

Record OffsetWord(const std::uint8_t* block, int channel, const BlockOffsets& at) {
  Record r{0x6F, ChannelNumber(channel), 0};
  r.insert(r.end(), block + at.offsetWords + 2 * channel, block + at.offsetWords + 2 * channel + 2);
  return r;
}

Record ClockTime(const std::uint8_t stamp[6]) {
  // Only the stamp's first three bytes are used, at record positions 6 to 8. The other six payload
  // bytes are zero, giving the 10-byte kClockTimeRecordSize.
  return Record{0x64, 0, 0, 0, 0, 0, stamp[0], stamp[1], stamp[2], 0};
}

Record BlockOption(const std::uint8_t* block) { return Record{0x79, block[75]}; }

Record MinMaxMode(const std::uint8_t* block) { return With(0x6D, block + 410, 2); }

Record MinMaxWindows(const std::uint8_t* block, int index) {
  const int at = index ? 197 : 194;
  return Record{0x70, static_cast<std::uint8_t>(index ? 1 : 0), block[at], block[at + 1], block[at + 2]};
}

Record ChannelEnableBits(const std::uint8_t* block, int index) {
  // Only the word is the logger's to take; the rest of the record goes out
  // as zeros rather than whatever the buffer held.
  Record r(18, 0);
  r[0] = 0x65;
  r[1] = static_cast<std::uint8_t>(index ? 1 : 0);
  r[3] = 8;
  const int at = 258 + 32 * (index ? 1 : 0);
  r[4] = block[at];
  r[5] = block[at + 1];
  return r;
}

Record SimVoiceNumber(std::string_view number) {
  Record r(22, 0);
  r[0] = 0x6A;
  const std::size_t n = std::min<std::size_t>(number.size(), 20);
  std::memcpy(r.data() + 1, number.data(), n);
  // A 20-character number fills the field with no CR. A shorter one gets CR right after it; for
  // example, 11 digits put CR at index 12.
  if (n < 20) r[1 + n] = kCr;
  r[21] = 0x50;
  return r;
}

Record MemoryByte(std::uint16_t address, std::uint8_t value) {
  // The address goes low byte first, so 688 (0x2B0) becomes 0xB0, 0x02.
  return Record{0x83, 0x45, static_cast<std::uint8_t>(address & 0xFF), static_cast<std::uint8_t>(address >> 8), 0,
                value};
}

Record Totaliser(const std::uint8_t* block, int index) {
  Record r{0x91, static_cast<std::uint8_t>(index), 1};
  // Totaliser j's two 4-byte values sit at 503 + 4j and 519 + 4j, so j = 3 reads bytes 515 and
  // 531.
  r.insert(r.end(), block + 503 + 4 * index, block + 503 + 4 * index + 4);
  r.insert(r.end(), block + 519 + 4 * index, block + 519 + 4 * index + 4);
  return r;
}

std::vector<Record> MeterReadingSet(const std::uint8_t* block, bool hasTotalisers, std::int64_t seconds) {
  std::vector<Record> out;
  // With totalisers, each channel gives 14 records, for 65 in all. Without them, and with bit 4 of
  // block byte 54 clear, the set is 12 records: two counters per channel and four offset words.
  for (int q = 0; q < 4; ++q) {
    const std::uint8_t* totaliser = block + kTotaliserBase + kTotaliserStride * q;
    if (hasTotalisers) {
      std::uint8_t meter[11];
      std::memcpy(meter, totaliser, 4);
      bytes::PutU32(meter + 4, static_cast<std::uint32_t>(seconds));
      // The 11 bytes written to memory 688 + 11q (699-709 for q = 1) are the totaliser's first
      // four bytes, the 32-bit seconds value, then its bytes 16 and 18 with 0xFE between them.
      meter[8] = totaliser[16];
      meter[9] = 0xFE;
      meter[10] = totaliser[18];
      for (int b = 0; b < 11; ++b) {
        out.push_back(MemoryByte(static_cast<std::uint16_t>(688 + 11 * q + b), meter[b]));
      }
    }
    if ((block[54] & 0x10) || hasTotalisers) {
      out.push_back(MemoryByte(static_cast<std::uint16_t>(252 + q), block[412 + q]));
    }
    out.push_back(CounterLong(block, q));
    out.push_back(CounterWord(block, q));
  }
  if (hasTotalisers) out.push_back(MemoryByte(732, block[535]));
  for (int q = 0; q < 4; ++q) out.push_back(OffsetWord(block, q));
  if (hasTotalisers) {
    for (int j = 0; j < 4; ++j) out.push_back(Totaliser(block, j));
  }
  return out;
}

Record Destination(const CommsSettingsImage& settings, int index) {
  Record r(40, 0);
  r[0] = 0x73;
  r[1] = static_cast<std::uint8_t>(index);
  const std::string_view address = SettingsText(settings, index == 1 ? S::kEmail2 : S::kEmail1, 40);
  // At most 37 characters are copied, so the '#' after them lands at index 39 at the latest,
  // inside the 40-byte record.
  const std::size_t n = std::min<std::size_t>(address.size(), 37);
  std::memcpy(r.data() + 2, address.data(), n);
  r[2 + n] = '#';
  return r;
}

Record Frequencies(const CommsSettingsImage& settings) {
  return With(0x74, settings.bytes + S::kFrequency1, 4);
}

Record GprsShort(const CommsSettingsImage& settings) {
  const auto user = SettingsText(settings, S::kGprsUser, 60);
  const auto password = SettingsText(settings, S::kGprsPassword, 60);
  const auto apn = SettingsText(settings, S::kApn, 60);
  const auto server = SettingsText(settings, S::kSmtpServer, 60);
  std::string text;
  // User and password go in only as a pair. With either one empty, the text is just apn$server
  // followed by CR.
  if (!user.empty() && !password.empty()) {
    text.append(user).append("$").append(password).append("$");
  }
  text.append(apn).append("$").append(server).push_back(static_cast<char>(kCr));
  Record r(61);
  r[0] = 0x75;
  PutCutText(r.data() + 1, 60, text);
  return r;
}

Record GprsLong(const CommsSettingsImage& settings) {
  const std::size_t fields[] = {S::kApn, S::kSmtpServer, S::kGprsUser,
                                S::kGprsPassword, S::kEmailUser, S::kEmailPassword};
  std::string text;
  for (std::size_t i = 0; i < std::size(fields); ++i) {
    if (i) text.push_back('$');
    text.append(SettingsText(settings, fields[i], 60));
  }
  text.push_back(static_cast<char>(kCr));
  Record r(121);
  r[0] = 0x76;
  PutCutText(r.data() + 1, 120, text);
  return r;
}

Record FtpServer(const CommsSettingsImage& settings, int index) {
  const bool second = index == 1;
  const auto host = SettingsText(settings, second ? S::kServer2Address : S::kServer1Address, 64);
  const int port = bytes::U16(settings.bytes + (second ? S::kServer2Port : S::kServer1Port));
  const auto user = SettingsText(settings, second ? S::kServer2User : S::kServer1User, 32);
  const auto password = SettingsText(settings, second ? S::kServer2Password : S::kServer1Password, 32);
  const int passive =
      static_cast<std::int8_t>(settings.bytes[second ? S::kServer2Passive : S::kServer1Passive]);
  std::string server = "\"";
  server.append(host).append(":").append(std::to_string(port)).append("\",\"");
  server.append(user).append("\",\"").append(password).append("\",").append(std::to_string(passive));
  server.push_back(static_cast<char>(kCr));

  std::string folder(SettingsText(settings, second ? S::kServer2Folder : S::kServer1Folder, 32));
  // A folder text of in\data becomes in/data/ followed by CR, and an empty folder becomes CR
  // alone.
  std::replace(folder.begin(), folder.end(), '\\', '/');
  if (!folder.empty() && folder.back() != '/') folder.push_back('/');
  folder.push_back(static_cast<char>(kCr));

  Record r(98);
  r[0] = 0x80;
  r[1] = static_cast<std::uint8_t>(index);
  PutCutText(r.data() + 2, 64, server);
  PutCutText(r.data() + 66, 32, folder);
  return r;
}

Record DestinationKinds(const CommsSettingsImage& settings) {
  std::uint8_t data = settings.bytes[S::kDataDestination];
  // A stored data destination of 44 is sent as 4, and every other value goes out unchanged.
  if (data == 44) data = 4;
  return Record{0x81, data, settings.bytes[S::kAlarmDestination], 0};
}

Record CallOut(const CommsSettingsImage& settings, int type, bool wide) {
  std::array<std::uint8_t, call_out::kEntryBytes> entries{};
  std::array<std::uint8_t, call_out::kDialBytes> dials{};
  BuildCallOutTable(&settings, type, entries, dials);
  Record r(kCallOutRecordSize, 0);
  r[0] = 0x63;
  // The narrow form copies four entries and leaves the rest zero. Eight windows of 4 bytes from
  // index 161 end the 193-byte record, and the narrow form leaves the last four windows zero.
  const std::size_t entryBytes = (wide ? 8 : 4) * call_out::kEntrySize;
  std::memcpy(r.data() + 1, entries.data(), entryBytes);
  std::memcpy(r.data() + 33, dials.data(), dials.size());
  const int windows = wide ? 8 : 4;
  for (int w = 0; w < windows; ++w) {
    const std::uint8_t* in = settings.bytes + S::kCallWindows + S::kCallWindowSize * w;
    std::uint8_t* out = r.data() + 161 + 4 * w;
    out[0] = in[2];
    out[1] = in[3];
    int minutes = 0;
    if (in[0] == 1) {
      // Bytes 2-3 are the start minute and hour, and bytes 4-5 the end. An end before the start
      // wraps past midnight: 22:30 to 01:15 gives -1275 + 1440 = 165 minutes. A window whose byte
      // 0 is not 1 gets 0 minutes.
      minutes = (in[5] - in[3]) * 60 + in[4] - in[2];
      if (minutes < 0) minutes += 1440;
    }
    bytes::PutU16(out + 2, static_cast<std::uint16_t>(minutes));
  }
  return r;
}

Record DialStrings(const Record& callOut) {
  Record r(81, 0);
  r[0] = 0x66;
  // Each 19-byte string from the call-out record's 32-byte dial slots goes into a 20-byte slot,
  // leaving the slot's last byte 0. For example, slot 1 copies bytes 65-83 to 21-39.
  for (int k = 0; k < 4; ++k) std::memcpy(r.data() + 1 + 20 * k, callOut.data() + 33 + 32 * k, 19);
  return r;
}

Record CallTimes(const Record& callOut) {
  Record r{0x68};
  for (int e = 0; e < 4; ++e) {
    // Takes bytes 0 and 3 of each of the first four 4-byte entries, giving a 9-byte record.
    r.push_back(callOut[1 + 4 * e]);
    r.push_back(callOut[1 + 4 * e + 3]);
  }
  return r;
}

Record PowerWindows(const Record& callOut) { return With(0x69, callOut.data() + 161, 16); }

Record OptionByte101(const CommsSettingsImage& settings, const MemoryPages& pages) {
  // Without page 1 the byte starts as 255. page1[101] is memory address 101 itself.
  std::uint8_t value = pages.page1 ? pages.page1[101] : 255;
  // Bit 0 ends set when the dual alarm is offered but not in use, and cleared when it is in use.
  // Bit 2 ends set when page 3 exists, unless its byte 248 is 1. Where a condition does not apply,
  // the bit stays as read.
  if (settings.bytes[S::kDualAlarmOffered] == 1) {
    value |= 0x01;
    if (settings.bytes[S::kDualAlarmInUse] != 0) value &= 0xFE;
  }
  if (pages.page3) {
    value |= 0x04;
    if (pages.page3[248] == 1) value &= 0xFB;
  }
  return MemoryByte(101, value);
}

Record BatteryPackByte(const MemoryPages& pages) {
  if (!pages.page3) return {};
  // Page 3 starts at memory 512, so its byte 248 is address 760.
  return MemoryByte(760, pages.page3[248]);
}

std::array<char, 8> CallOutIdText(const std::uint8_t* block, const BlockOffsets& at) {
  std::array<char, 8> id{};
  std::memcpy(id.data(), block + at.idText + 1, 7);
  return id;
}

bool SaveCallOutSettings(const CommsSettingsImage& settings, const char* idText, int type) {
  return SaveLastKnownParameters(&settings, idText, type, nullptr);
}

Record SavedCallOut(const CommsSettingsImage& settings, const std::uint8_t* block, int type, bool wide) {
  // Saving comes first, and its result does not stop the record from being built.
  const auto id = CallOutIdText(block);
  SaveCallOutSettings(settings, id.data(), type);
  return CallOut(settings, type, wide);
}

std::vector<Record> GprsSet(const CommsSettingsImage& settings, int capability, GprsRule rule,
                            const MemoryPages& pages, int type, const char* idText) {
  std::vector<Record> out{Destination(settings, 0), Destination(settings, 1), Frequencies(settings)};
  // Type67 takes the call-out group for capability 3 only, and Type12 for capabilities 3 to 5.
  // Capability 2 always gets 'v', and any other capability outside the group gets 'u'.
  const bool callOutGroup =
      rule == GprsRule::Type67 ? capability == 3 : capability >= 3 && capability <= 5;
  if (capability == 2) {
    out.push_back(GprsLong(settings));
  } else if (callOutGroup) {
    SaveCallOutSettings(settings, idText, type);
    out.push_back(CallOut(settings, type, true));
    out.push_back(Frequencies(settings));
    out.push_back(FtpServer(settings, 0));
    out.push_back(FtpServer(settings, 1));
    out.push_back(DestinationKinds(settings));
    if (rule == GprsRule::Type67 || settings.bytes[S::kDataDestination] != 0) out.push_back(GprsLong(settings));
  } else {
    out.push_back(GprsShort(settings));
  }
  if (rule == GprsRule::Type12) {
    out.push_back(OptionByte101(settings, pages));
    if (pages.page3) out.push_back(BatteryPackByte(pages));
  }
  return out;
}

FramedBlock::FramedBlock() { position_ = CLoggerComms::BeginFramedBlock(buffer_, kBlockSize); }

void FramedBlock::Append(const Record& record) {
  CLoggerComms::AppendStuffed(buffer_, position_, record.data(), record.size(), rawCount_);
}

std::span<const std::uint8_t> FramedBlock::Finish(bool longFill) {
  std::size_t start = 0;
  std::size_t length = 0;
  // longFill picks the ten-underscore fill. The frame may start past index 0, so the span uses the
  // start the helper returns.
  CLoggerComms::FinishFramedBlock(buffer_, position_, rawCount_, start, length, longFill ? 1 : 0);
  return {buffer_.data() + start, length};
}

PlainMessage::PlainMessage() { position_ = BeginPlainBlock(buffer_, kBlockSize); }

void PlainMessage::Append(const Record& record) {
  AppendPlain(buffer_, position_, record.data(), record.size(), rawCount_);
  ++records_;
}

std::span<const std::uint8_t> PlainMessage::Finish() {
  // The returned end counts from the buffer start, so the span always starts at index 0.
  const std::size_t end = AppendUnderscoreSum(buffer_, position_);
  return {buffer_.data(), end};
}

}  // namespace command_records
