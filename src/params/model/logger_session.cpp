/*
 * Keeps the state of one logger being read or edited on top of the parameter set: the
 * communication settings and an optional spare copy, up to three 256-byte memory pages, the
 * channel settings, one unit record per channel, and a working image kept apart from the
 * downloaded block. SetType is where a new download takes effect. It settles the type, rebuilds
 * the channel settings from the block or from the location, and reloads the unit records. The
 * working image changes only through SetWorkingImage and ApplyPage1, so it can differ from the
 * block.
 */
#include "params/model/logger_session.h"

#include <algorithm>
#include <cstring>

#include "common/system_settings.h"
#include "comms/logger_comms.h"
#include "params/model/block426_ext_view.h"
#include "params/model/parameter_files.h"
#include "params/model/parameter_view_factory.h"
#include "params/model/unit_files.h"
#include "store/channel_series_writer.h"
#include "store/channel_settings_set.h"

CLoggerSession::CLoggerSession()
    : commsSettings_(std::make_unique<CommsSettingsImage>()),
      channels_(std::make_unique<CChannelSettingsSet>()),
      unitFilePath_(CUnitFiles().GetPath(HostVolumeUnit())),
      working_(std::make_unique<ParameterImage>()) {
  // Defaults come before the unit records load, and the working image is cleared so edits start
  // from zeros.
  commsSettings_->SetDefaults();
  LoadUnitRecords();
  working_->Clear();
}

CLoggerSession::~CLoggerSession() = default;

void CLoggerSession::SetType(int type, int valid, int applyCalibration) {
  // The base type is always set without calibration; calibration is applied further down, once the
  // channel settings exist.
  CParameterSet::SetType(type, valid, 0);
  if (valid) {
    // Types 11 and 66 share a block; the variant nibble tells them apart.
    const bool variantSeven = (BlockArea()[54] & 0x0F) == 7;
    // At most one of these switches fires; e.g. type 11 whose byte 54 has a low nibble of 5
    // becomes 66.
    if (type == 11 && !variantSeven) CParameterSet::SetType(66, valid, 0);
    if (type == 66 && variantSeven) CParameterSet::SetType(11, valid, 0);
    const int code = GetTypeCode();
    // Types 14, 15 and 63 build their channel series as type 56; every other code uses its own.
    const int seriesType = (code == 14 || code == 15 || code == 63) ? 56 : code;
    // The typed image, not the working image: the working image still holds
    // whatever was shown before this read.
    channels_->InitFromImage(seriesType, GetTypeRow()->channels, BlockSpan(BlockArea(), kBlockAreaSize), 0, {});
    // The settings saved for the location are loaded into the set just built from the block.
    channels_->LoadFromLocation(GetIdString(0), GetIdString(2), nullptr);
    const CSystemSettings* settings = GetSystemSettings();
    if (applyCalibration == 1 && settings && settings->Bytes()[settings_pos::kApplyTotaliserCalibration])
      ApplyAllTotaliserCalibrations(GetTypeCode());
  } else if (GetIdString(0) && GetIdString(2)) {
    channels_->LoadUsedFromLocation(GetIdString(0), GetIdString(2));
  }
  // Unit records are reloaded on every path so they follow the channel settings just built.
  LoadUnitRecords();
}

void CLoggerSession::SetWorkingImage(const void* source, int size, int /*type*/) {
  if (!source || size <= 0) return;
  // Bytes past the size of a ParameterImage are dropped; a shorter source leaves the rest of the
  // working image as it was.
  const std::size_t count = std::min(static_cast<std::size_t>(size), sizeof(ParameterImage));
  std::memcpy(working_.get(), source, count);
}

void CLoggerSession::SetWorkingImage(const ParameterImage& source) { *working_ = source; }

void CLoggerSession::SetWorkingImage(const TypedParameterImage& source) {
  // Only the block area and the word are replaced; the word takes the first bytes of the typed
  // image's spare area.
  std::memcpy(working_->blockArea, source.bytes.blockArea, kBlockAreaSize);
  std::memcpy(working_->word, source.bytes.spare, sizeof working_->word);
}

void CLoggerSession::CopyFrom(const CLoggerSession& other) {
  // Copying itself is skipped; the comms settings, the pages and the working image are not copied.
  if (&other == this) return;
  CParameterSet::CopyFrom(other);
  channels_->CopyFrom(*other.channels_);
  units_ = other.units_;
}

void CLoggerSession::GetLoggerId(std::string& part1, std::string& part2) {
  const int type = GetTypeCode();
  // 48 and 57 take their id from the image being edited.
  std::uint8_t* area = (type == 48 || type == 57) ? working_->blockArea : BlockArea();
  GetLoggerIdFromView(type, area, part1, part2);
}

int CLoggerSession::GetExtraChannelBase(int type) const {
  // For types 14 and 15 with bit 0x02 of byte 4404 set, extra channels start at 4;
  // GetExtraChannelIndex steps by two from there, e.g. n = 1 gives 6.
  if ((type == 14 || type == 15) && (BlockArea()[4404] & 0x02)) return 4;
  return 0;
}

int CLoggerSession::GetExtraChannelIndex(int type, int n) const {
  return GetExtraChannelBase(type) + 2 * n;
}

void CLoggerSession::InitChannelSettings(int type, int channelCount, const std::uint8_t* block,
                                         int recordSet, const void* extraRecord) {
  // A null block or extra record is passed on as an empty span.
  const BlockSpan area = block ? BlockSpan(block, kBlockAreaSize) : BlockSpan();
  const auto* extra = static_cast<const std::uint8_t*>(extraRecord);
  channels_->InitFromImage(type, channelCount, area, recordSet, extra ? BlockSpan(extra, kExtraRecordSize) : BlockSpan());
}

int CLoggerSession::IsChannelLogged(int channel) const {
  const LoggerTypeEntry* row = GetTypeRow();
  if (channel < 0 || channel >= kChannels || !row || channel >= row->channels) return 0;
  // Without valid parameters, every channel inside the type's count counts as logged.
  if (!IsValid()) return 1;
  std::uint8_t enabled[kChannels] = {};
  CChannelSeriesWriter().GetEnabledChannels(GetTypeCode(), BlockSpan(BlockArea(), kBlockAreaSize), enabled, kChannels,
                                            0);
  return enabled[channel];
}

void CLoggerSession::LoadChannelSettings(const char* zoneId, const char* locationId) {
  channels_->LoadFromLocation(zoneId, locationId, nullptr);
}

void CLoggerSession::LoadSpareSettings(const char* idText, int type) {
  // The spare image is made on first use and zeroed before each load, so a failed load leaves
  // zeros rather than an earlier logger's settings.
  if (!spareSettings_) spareSettings_ = std::make_unique<CommsSettingsImage>();
  std::memset(spareSettings_->bytes, 0, sizeof spareSettings_->bytes);
  LoadLastKnownParameters(*spareSettings_, idText, nullptr, type);
}

void CLoggerSession::RestoreSpareSettings() {
  // Without a spare image the settings stay as they are.
  if (spareSettings_) *commsSettings_ = *spareSettings_;
}

void CLoggerSession::FreeSpareSettings() { spareSettings_.reset(); }

void CLoggerSession::ResetExtraPages() {
  for (auto& page : pages_) {
    if (!page) page = std::make_unique<Page>();
    // Pages that exist are refilled with 0xFF, and missing ones are created first.
    page->fill(0xFF);
  }
}

const CLoggerSession::Page* CLoggerSession::GetPage(int index) const {
  // Only indexes 0-2 exist; a page that was never read is null too.
  if (index < 0 || index >= 3) return nullptr;
  return pages_[index].get();
}

CLoggerSession::Page* CLoggerSession::GetPage(int index) {
  if (index < 0 || index >= 3) return nullptr;
  return pages_[index].get();
}

void CLoggerSession::ApplyPage1() {
  if (!pages_[0]) return;
  // The meter unit codes start at byte 252 of page 1 and go into the working image, not the
  // downloaded block; nothing happens until page 1 has been read.
  CBlock426ExtView(working_->blockArea).SetMeterUnitCodes(GetTypeCode(), pages_[0]->data() + 252);
}

UnitRecord* CLoggerSession::GetUnitRecord(int channel) {
  if (channel < 0 || channel >= kChannels) return nullptr;
  return &units_[static_cast<std::size_t>(channel)];
}

int CLoggerSession::ReadPage(int index, CLoggerComms* comms, const char* path) {
  if (index < 0 || index >= 3) return 0;
  if (!pages_[index]) pages_[index] = std::make_unique<Page>();
  // A null comms object or a failed read frees the page and returns 0, so GetPage gives null
  // rather than partial data; success returns 256.
  if (!comms || comms->ReadDecodedBlocks(pages_[index]->data(), kPageSize, 0, path ? std::string(path) : std::string()) != 0) {
    pages_[index].reset();
    return 0;
  }
  return static_cast<int>(kPageSize);
}
