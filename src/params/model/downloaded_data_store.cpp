/*
 * Checks and stores a logger download, using the session's working parameter image and a decoded
 * data file. ConfirmStore dry-runs the record split for the 384 and 426 families with a target
 * that has no base name. It also warns when the logger clock lags by more than a day and asks
 * whether to go on if the logger is not logging. StoreDownload picks a series name and records it
 * in the last-download file. It then decodes the data by family, writes the series through the
 * family's block view, and can export the newest files. Both begin with SetMembers, so the type,
 * block start, path and parent window are those of the latest call.
 */
#include "params/model/downloaded_data_store.h"

#include <array>
#include <cstring>
#include <memory>

#include "common/control_utils.h"
#include "common/logger_type_table.h"
#include "common/system_settings.h"
#include "common/word_text.h"
#include "comms/logger_comms.h"
#include "params/model/block184_view.h"
#include "params/model/block224_view.h"
#include "params/model/block224_view71.h"
#include "params/model/block384_view.h"
#include "params/model/block426_ext_view.h"
#include "params/model/block426_view.h"
#include "params/model/block512_view.h"
#include "params/model/block74_view.h"
#include "params/model/export_files.h"
#include "params/model/expected_data_bytes.h"
#include "params/model/logger_session.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/text.h"
#include "platform/ui/message_box.h"
#include "store/channel_settings_set.h"
#include "store/decoded_download_readers.h"
#include "store/export_targets.h"
#include "store/location_folders.h"
#include "store/location_record.h"
#include "store/location_table.h"
#include "store/series_base_name.h"

namespace files = platform::files;
namespace lr = location_record;

namespace {

// Text ids resolved through WordText for message boxes.
constexpr int kTextUnknownState = 1004;
constexpr int kTextClockCaption = 1489;
constexpr int kTextClockBehind = 1490;
constexpr int kTextCheckLogger = 1491;
constexpr int kTextNotLoggingCaption = 1492;
constexpr int kTextNotLogging = 1493;
constexpr int kTextLoggingStopped = 323;
constexpr int kTextGoOn = 1514;
// One day in minutes.
constexpr std::int64_t kClockToleranceMinutes = 1440;
constexpr std::size_t kCommentSize = 41;

// The logger families, by the parameter view that reads their block.
enum class Family { None, B74, B184, B74Type4, B384, B426, B426Ext, B426Ext14, B48, B49, B53, B57, B71, B73, B512 };

// Types not listed, 0 or 144 among them, map to None, which StoreDownload stores nothing for and
// reports as success.
Family FamilyOf(int type) {
  switch (type) {
    case 1: case 2: case 51: case 52: case 145: return Family::B74;
    case 3: case 50: return Family::B184;
    case 4: case 5: case 6: return Family::B74Type4;
    case 10: case 61: case 62: return Family::B384;
    case 11: case 66: return Family::B426;
    case 12: case 13: case 56: case 60: case 63: case 65: case 67: case 68: case 69: case 72: case 81: case 82:
    case 84: return Family::B426Ext;
    case 14: case 15: return Family::B426Ext14;
    case 48: return Family::B48;
    case 49: return Family::B49;
    case 53: return Family::B53;
    case 57: return Family::B57;
    case 71: return Family::B71;
    case 73: return Family::B73;
    case 75: case 77: return Family::B512;
    default: return Family::None;
  }
}

// Tests the high bit of one block byte; the 384 family reads byte 34 and the 426 families byte 28,
// passing the bit to the record splitter.
bool Bit7(const std::uint8_t* block, std::size_t at) { return (block[at] & 0x80) != 0; }

// Joins the texts with a blank line between them; {a, b} gives "A\n\nB".
std::string Lines(std::initializer_list<int> texts) {
  std::string out;
  for (int t : texts) {
    if (!out.empty()) out += "\n\n";
    out += WordText(t);
  }
  return out;
}

// Uses the system settings' stamp plus their daylight offset when settings exist, otherwise the
// platform's local time as UTC.
std::int64_t NowWithDaylight() {
  if (const CSystemSettings* s = GetSystemSettings())
    return CSystemSettings::GetNowStamp(nullptr, 0) + s->GetDaylightOffset();
  return platform::clock::LocalNowAsUtc();
}

// The decoded file of one channel of the families that download channel by
// channel; the engine's own path is never changed.
std::string ChannelFile(const std::string& path, int channel) {
  std::string out;
  MakeSequenceFileName(path, out, channel);
  return out;
}

}  // namespace

// The session may be null, in which case both public methods return 0 right after SetMembers.
CDownloadedDataStore::CDownloadedDataStore(CLoggerSession* session) : session_(session) {}

// The type code is kept as one byte, and a null path becomes an empty string.
void CDownloadedDataStore::SetMembers(int typeCode, int blockFirst, const char* decodedPath, ui::Window* parent) {
  type_ = static_cast<std::uint8_t>(typeCode);
  blockFirst_ = blockFirst;
  path_ = decodedPath ? decodedPath : "";
  parent_ = parent;
}

int CDownloadedDataStore::ConfirmStore(int typeCode, int blockFirst, const char* decodedPath, int recordSet,
                                       ui::Window* parent) {
  SetMembers(typeCode, blockFirst, decodedPath, parent);
  if (!session_) return 0;
  const CChannelSeriesWriter writer(0, "Min", "Max", "Avg", "SD");
  const std::int64_t now = NowWithDaylight();
  std::uint8_t* block = session_->GetWorkingImage().blockArea;
  const BlockSpan area(block, kBlockAreaSize);
  CDecodedDownloadReaders readers(type_, blockFirst_, path_, parent_);
  const DownloadSeriesTarget check;  // no base name: the length alone is checked
  // Counts start at zero, and the flags stay zero except where GetEnabledChannels sets them.
  std::array<std::int32_t, kSettingsChannels> counts{};
  std::array<std::uint8_t, kSettingsChannels> flags{};
  bool haveClock = false;
  std::int64_t clock = 0;
  int checked = 0;
  // Only these three families get a clock and a dry-run check; the rest keep checked at 0 and go
  // straight to the logging-state question.
  switch (FamilyOf(type_)) {
    case Family::B384: {
      const CBlock384View view(block);
      clock = view.GetClockTime();
      haveClock = true;
      writer.GetEnabledChannels(61, area, flags.data(), 16, recordSet);
      checked = readers.SplitInterleavedRecords(check, counts, flags, Bit7(block, 34), 0);
      break;
    }
    case Family::B426: {
      const CBlock426ExtView clockView(block);
      clock = clockView.GetClockTime();
      haveClock = true;
      writer.GetEnabledChannels(66, area, flags.data(), 2, recordSet);
      const CBlock426View view(block);
      // Variant 7 stores a compressed channel, so the interleaved check is skipped and checked
      // stays 0.
      if (block[block426::kVariant] != 7)
        checked = readers.SplitInterleavedRecords(check, counts, flags, Bit7(block, 28),
                                                  GetExpectedDataBytes(view, blockFirst_));
      break;
    }
    case Family::B426Ext: {
      const CBlock426ExtView view(block);
      clock = view.GetClockTime();
      haveClock = true;
      writer.GetEnabledChannels(56, area, flags.data(), 8, recordSet);
      checked = readers.SplitInterleavedRecords(check, counts, flags, Bit7(block, 28),
                                                GetExpectedDataBytesExt(view, recordSet, blockFirst_));
      break;
    }
    default: break;
  }
  // The gap is truncated to whole minutes, so a gap of 90000 seconds, 1500 minutes, warns; a
  // logger clock ahead of now gives a negative gap and no warning.
  if (haveClock && (now - clock) / 60 > kClockToleranceMinutes)
    ui::MessageBox(parent_, Lines({kTextClockBehind, kTextCheckLogger}), WordText(kTextClockCaption),
                   ui::MB_OK | ui::MB_ICONWARNING);
  // A failed dry run declines at once, after any clock warning has been shown.
  if (checked != 0) return 0;
  int answer = ui::IDOK;
  // States 0 and 1 each ask OK or Cancel; any other state proceeds as if OK.
  switch (writer.GetLoggingState(area, type_, recordSet)) {
    case 0:
      answer = ui::MessageBox(parent_, Lines({kTextNotLogging, kTextCheckLogger, kTextGoOn}),
                              WordText(kTextNotLoggingCaption), ui::MB_OKCANCEL | ui::MB_ICONWARNING);
      break;
    case 1:
      answer = ui::MessageBox(parent_, Lines({kTextLoggingStopped, kTextGoOn}), WordText(kTextNotLogging),
                              ui::MB_OKCANCEL | ui::MB_ICONWARNING);
      break;
    default: break;
  }
  // 1 when the user chose OK or no question was asked.
  return answer == ui::IDOK ? 1 : 0;
}

int CDownloadedDataStore::StoreDownload(int typeCode, int blockFirst, const char* decodedPath, const char* zoneId,
                                        const char* locationId, const char* comment, int recordSet,
                                        ui::Window* parent) {
  SetMembers(typeCode, blockFirst, decodedPath, parent);
  if (!session_) return 0;
  const CChannelSeriesWriter writer(0, "Min", "Max", "Avg", "SD");
  const LoggerTypeEntry& row = FindLoggerType(type_);
  const StoreEnvironment& env = CurrentStoreEnvironment();
  const std::string zone = zoneId ? zoneId : "";
  const std::string location = locationId ? locationId : "";
  // The location key is the zone id followed directly by the location id.
  const std::string key = zone + location;

  DownloadSeriesTarget target;
  auto record = std::make_unique<LocationRecord>();
  // EnsureLocation runs first, and a base name is sought only if it returns 0. If either step
  // fails, the temporary series T0001001 in the data folder is used after the old temporary series
  // are deleted. The first byte of every channel text is then zeroed, so the stored channel names
  // are empty.
  if (EnsureLocation(zone, location, record.get(), nullptr, env) != 0 ||
      !MakeNextSeriesBaseName(target.baseName, zone, location, &target.folder, target.seriesNumber, env)) {
    DeleteTemporarySeries(env.dataFolder);
    target.folder = env.dataFolder;
    target.baseName = files::JoinPath(env.dataFolder, "T0001001");
    target.seriesNumber = 1;
    target.letter = 'T';
    for (int i = 0; i < kLocationChannels; ++i)
      record->bytes[lr::kChannelTexts + lr::kChannelTextSize * static_cast<std::size_t>(i)] = 0;
  }
  // The chosen base name is recorded in memory and in the last-download file before any data is
  // read, so it stays there even if storing fails.
  lastBaseName_ = target.baseName;
  {
    files::ReplacingFile names;
    if (names.Open(kLastDownloadFileName, true) == files::OpenError::None) {
      names.WriteString(target.baseName + "\n");
      names.Commit();
    }
  }

  std::array<std::int32_t, kSettingsChannels> counts{};
  std::array<std::uint8_t, kSettingsChannels> flags{};
  // The comment is copied into a zero-filled buffer of kCommentSize bytes, which the series name
  // and the 512 family's header files point at.
  char series[kCommentSize] = {};
  text::CopyText(series, comment ? comment : "");
  std::uint8_t* block = session_->GetWorkingImage().blockArea;
  const BlockSpan area(block, kBlockAreaSize);
  CDecodedDownloadReaders readers(type_, blockFirst_, path_, parent_);
  const CChannelSettingsSet& channels = session_->GetChannelSettings();

  // The series description holds pointers into key, counts, flags, series and record, so those
  // locals must stay unchanged until the writes below are done.
  DownloadedSeries s;
  s.letter = target.letter;
  s.seriesNumber = target.seriesNumber;
  s.folder = target.folder;
  s.seriesName = series;
  s.locationKey = key.c_str();
  s.valueCounts = counts.data();
  s.enabled = flags.data();
  s.block = area;
  s.settings = channels.List();
  s.channelTexts = reinterpret_cast<const char*>(record->bytes.data() + lr::kChannelTexts);

  // c is the block start as given, and d is 1 only when the block start is 0; both are passed
  // unchanged to each view's write.
  const int c = blockFirst_;
  const int d = blockFirst_ ? 0 : 1;
  int result = 0;  // a reader's result; a type no family handles stores nothing and succeeds
  bool exportable = false;
  auto enable = [&](int kind, int n) { writer.GetEnabledChannels(kind, area, flags.data(), n, recordSet); };
  // Keeps the reader's result and writes only when it is zero; exportable is set only by families
  // passing true, so types 48 and 71 never export.
  auto stored = [&](int readerResult, auto&& write, bool exports) {
    result = readerResult;
    if (readerResult != 0) return;
    write();
    if (exports) exportable = true;
  };

  switch (FamilyOf(type_)) {
    case Family::B74: {
      const CBlock74View view(block);
      enable(1, 2);
      stored(readers.SplitTwoChannelRecords(target, counts, flags), [&] { view.WriteDownloadedData(writer, s, c, d); },
             true);
      break;
    }
    case Family::B184: {
      const CBlock184View view(block);
      enable(3, 7);
      stored(readers.SplitSevenChannelRecords(target, counts, flags, view.IsCyclicMemory()),
             [&] { view.WriteDownloadedData(writer, s, c, d); }, true);
      break;
    }
    case Family::B74Type4: {
      const CBlock74View4 view(block);
      // This family always stores channel 1 alone, without asking the writer which channels are
      // enabled.
      flags[0] = 1;
      stored(readers.SplitTwoChannelRecords(target, counts, flags), [&] { view.WriteDownloadedData(writer, s, c, d); },
             true);
      break;
    }
    case Family::B384: {
      const CBlock384View view(block);
      enable(61, 16);
      stored(readers.SplitInterleavedRecords(target, counts, flags, Bit7(block, 34), 0),
             [&] { view.WriteDownloadedData(writer, s, c, d); }, true);
      break;
    }
    case Family::B426: {
      const CBlock426View view(block);
      enable(66, 2);
      int r;
      // Variant 7 decodes one compressed channel, and only channel 1 is marked enabled.
      if (block[block426::kVariant] == 7) {
        r = readers.DecodeCompressedChannel(target, counts);
        flags[0] = 1;
      } else {
        r = readers.SplitInterleavedRecords(target, counts, flags, Bit7(block, 28),
                                            GetExpectedDataBytes(view, blockFirst_));
      }
      stored(r, [&] { view.WriteDownloadedData(writer, s, c, d); }, true);
      break;
    }
    case Family::B426Ext:
    case Family::B426Ext14: {
      const CBlock426ExtView view(block);
      enable(56, 8);
      const std::int64_t expected = GetExpectedDataBytesExt(view, recordSet, blockFirst_);
      // Types 14 and 15 split a record buffer using the extra channel base for 15 and the record
      // set's interval; the other extended types split interleaved records. Both are checked
      // against the same expected byte count.
      const int r = FamilyOf(type_) == Family::B426Ext
                        ? readers.SplitInterleavedRecords(target, counts, flags, Bit7(block, 28), expected)
                        : readers.SplitRecordBuffer(target, counts, flags, area, session_->GetExtraChannelBase(15),
                                                    view.GetInterval(recordSet), expected);
      stored(r, [&] { view.WriteDownloadedData(writer, type_, s, c, d, recordSet); }, true);
      break;
    }
    case Family::B48: {
      const CBlock74View48 view(block);
      std::uint8_t channel = 0;
      // State 0 reads two channels, state 1 a single headered channel 1; any other state shows an
      // error and fails with -1, so nothing is written.
      const int state = view.GetChannelState(&channel);
      int r;
      if (state == 0) {
        enable(48, 2);
        r = readers.SplitTwoChannelRecords(target, counts, flags);
      } else if (state == 1) {
        flags[0] = 1;
        r = readers.DecodeHeaderedChannel(target, counts, 1, 0);
      } else {
        ShowErrorBox(parent_, WordText(kTextUnknownState));
        r = -1;
      }
      stored(r, [&] { view.WriteDownloadedData(writer, s, c, d); }, false);
      break;
    }
    case Family::B49: {
      const CBlock224PairView view(block);
      enable(49, 2);
      stored(readers.SplitTwoChannelRecords(target, counts, flags), [&] { view.WriteDownloadedData(writer, s, c, d); },
             true);
      break;
    }
    case Family::B53: {
      const CBlock224View view(block);
      flags[0] = 1;
      int major = 0, minor = 0;
      view.GetFirmwareVersion(&major, &minor);
      // Sign option 1 is used only for firmware 2.0 and 2.1.
      const int signOption = major == 2 && (minor == 0 || minor == 1) ? 1 : 0;
      stored(readers.DecodeHeaderedChannel(target, counts, 1, signOption),
             [&] { view.WriteDownloadedData(writer, s, c, d); }, true);
      break;
    }
    case Family::B57: {
      const CBlock74View57 view(block);
      enable(57, 2);
      int r = 0;
      // Each enabled channel is read from its own channel file; r keeps the result of the last one
      // read and stays 0 when none is enabled, in which case the write still runs.
      for (int channel = 1; channel <= 2; ++channel) {
        if (!flags[static_cast<std::size_t>(channel - 1)]) continue;
        CDecodedDownloadReaders one(type_, blockFirst_, ChannelFile(path_, channel), parent_);
        r = one.DecodeHeaderedChannel(target, counts, channel, 0);
      }
      stored(r, [&] { view.WriteDownloadedData(writer, s, c, d); }, true);
      break;
    }
    case Family::B71: {
      const CBlock224View71 view(block);
      const int r = readers.DecodeCompressedChannel(target, counts);
      flags[0] = 1;
      stored(r, [&] { view.WriteDownloadedData(s, c, d); }, false);
      break;
    }
    case Family::B73: {
      const CBlock426View view(block);
      enable(66, 2);
      std::array<int, kSettingsChannels> logFlags{};
      // Per-channel log flags for every settings channel, read from the 426 view, are handed to
      // the word-file splitter.
      for (int i = 0; i < kSettingsChannels; ++i) logFlags[static_cast<std::size_t>(i)] = view.GetChannelLogFlag(i);
      stored(readers.SplitWordFile(target, counts, flags, area, logFlags),
             [&] { view.WriteDownloadedData(writer, s, c, d); }, true);
      break;
    }
    case Family::B512: {
      const CBlock512View view(block);
      // Channels are enabled by the type code itself, 75 or 77.
      enable(type_, 2);
      std::uint8_t keyBytes[7] = {};
      // The first seven key bytes, zero-padded when the key is shorter: "AB12" gives A, B, 1, 2,
      // 0, 0, 0.
      std::memcpy(keyBytes, key.data(), std::min<std::size_t>(key.size(), sizeof keyBytes));
      int r = 0;
      for (int channel = 1; channel <= 2; ++channel) {
        if (!flags[static_cast<std::size_t>(channel - 1)]) continue;
        CDecodedDownloadReaders one(type_, blockFirst_, ChannelFile(path_, channel), parent_);
        r = one.DecodeBlockChannel(target, counts, channel);
        // A failed channel has its count zeroed and gets no header file; each successful channel
        // writes its own header and makes the download exportable.
        if (r != 0) {
          counts[static_cast<std::size_t>(channel - 1)] = 0;
        } else {
          view.WriteChannelHeaderFile(type_, target.baseName, counts.data(),
                                      reinterpret_cast<const std::uint8_t*>(series), keyBytes, channel - 1, channels,
                                      blockFirst_);
          exportable = true;
        }
      }
      // The result is that of the last enabled channel, or 0 when none is enabled.
      result = r;
      break;
    }
    case Family::None: break;
  }

  // Export needs at least one stored family and an export target. The location record is read
  // again by key, and a nonzero read skips the export.
  if (exportable && FindExportFtpTarget()) {
    CLocationTable table(env);
    table.Open(env.dataFolder, false);
    if (table.Read(key, *record) == 0) {
      const LocationView view(*record);
      const std::string mobile(view.MobileNumber());
      // The mobile number is preferred, with the data number used when it is empty.
      const std::string number = mobile.empty() ? std::string(view.DataNumber()) : mobile;
      ExportNewestDataFiles(key, number, row.channels, std::string(view.SerialNumber()), target.letter,
                            target.seriesNumber, nullptr);
    }
    table.Close();
  }
  // 1 when the final result is zero, which includes the types no family handles.
  return result == 0 ? 1 : 0;
}
