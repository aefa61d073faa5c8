#include "params/model/logger_session.h"

#include <algorithm>
#include <cstring>

#include "comms/logger_comms.h"
#include "params/model/block74_view.h"
#include "params/model/parameter_view_factory.h"
#include "platform/bytes.h"
#include "platform/text.h"
#include "store/channel_series_writer.h"
#include "store/channel_settings_set.h"

namespace {

// Where the layouts without a view here keep their logger id, read over the
// as-downloaded block area.
enum class IdForm : std::uint8_t { Number, Stored, Text };

struct IdField {
  std::uint8_t types[20];  // ends at the first 0
  IdForm form;
  std::uint16_t offset;
};

const IdField kIdFields[] = {
    {{3, 50}, IdForm::Stored, 14},
    {{49}, IdForm::Number, 18},
    {{53}, IdForm::Text, 74},
    {{10, 61, 62}, IdForm::Text, 44},
    {{11, 66, 73, 12, 13, 14, 15, 56, 60, 63, 65, 67, 68, 69, 72, 81, 82, 84}, IdForm::Text, 38},
    {{71, 75, 77, 79, 83}, IdForm::Text, 2},
};

const IdField* FindIdField(int type) {
  for (const IdField& field : kIdFields) {
    for (std::uint8_t t : field.types) {
      if (t == 0) break;
      if (t == type) return &field;
    }
  }
  return nullptr;
}

}  // namespace

CLoggerSession::CLoggerSession()
    : commsSettings_(std::make_unique<CommsSettingsImage>()),
      channels_(std::make_unique<CChannelSettingsSet>()),
      working_(std::make_unique<ParameterImage>()) {
  commsSettings_->SetDefaults();
  for (UnitRecord& unit : units_) unit.SetDefaults();
  working_->Clear();
}

CLoggerSession::~CLoggerSession() = default;

void CLoggerSession::SetType(int type, int valid, int /*applyCalibration*/) {
  CParameterSet::SetType(type, valid, 0);
  if (valid) {
    // Types 11 and 66 share a block; the variant nibble tells them apart.
    const bool variantSeven = (BlockArea()[54] & 0x0F) == 7;
    if (type == 11 && !variantSeven) CParameterSet::SetType(66, valid, 0);
    if (type == 66 && variantSeven) CParameterSet::SetType(11, valid, 0);
    const int code = GetTypeCode();
    const int seriesType = (code == 14 || code == 15 || code == 63) ? 56 : code;
    // The typed image, not the working image: the working image still holds
    // whatever was shown before this read.
    channels_->InitFromImage(seriesType, GetTypeRow()->channels, BlockSpan(BlockArea(), kBlockAreaSize), 0, {});
    channels_->LoadFromLocation(GetIdString(0), GetIdString(2), nullptr);
  } else if (GetIdString(0) && GetIdString(2)) {
    channels_->LoadUsedFromLocation(GetIdString(0), GetIdString(2));
  }
}

void CLoggerSession::SetWorkingImage(const void* source, int size, int /*type*/) {
  if (!source || size <= 0) return;
  const std::size_t count = std::min(static_cast<std::size_t>(size), sizeof(ParameterImage));
  std::memcpy(working_.get(), source, count);
}

void CLoggerSession::SetWorkingImage(const ParameterImage& source) { *working_ = source; }

void CLoggerSession::SetWorkingImage(const TypedParameterImage& source) {
  std::memcpy(working_->blockArea, source.bytes.blockArea, kBlockAreaSize);
  std::memcpy(working_->word, source.bytes.spare, sizeof working_->word);
}

void CLoggerSession::CopyFrom(const CLoggerSession& other) {
  if (&other == this) return;
  CParameterSet::CopyFrom(other);
  channels_->CopyFrom(*other.channels_);
  units_ = other.units_;
}

void CLoggerSession::GetLoggerId(std::string& part1, std::string& part2) {
  part1.clear();
  part2.clear();
  const int type = GetTypeCode();
  switch (ViewKindForType(type)) {
    case ParameterViewKind::Block74:
    case ParameterViewKind::Block74Type4:
      // 144-146 have no id of their own.
      if (type >= 144) return;
      MakeBlock74View(type, BlockArea())->GetLoggerId(part1, part2);
      return;
    case ParameterViewKind::Block74Type48:
    case ParameterViewKind::Block74Type57:
      MakeBlock74View(type, working_->blockArea)->GetLoggerId(part1, part2);
      return;
    default:
      break;
  }
  const IdField* field = FindIdField(type);
  if (!field) return;
  switch (field->form) {
    case IdForm::Number:
      Formatter().SplitNumber(bytes::U16(BlockArea() + field->offset), part1, part2);
      break;
    case IdForm::Stored:
      MatchStoredIdAt(field->offset, part1, part2);
      break;
    case IdForm::Text:
      Formatter().Split(text::FieldText(BlockArea() + field->offset, 8), part1, part2);
      break;
  }
}

int CLoggerSession::GetExtraChannelBase(int type) const {
  if ((type == 14 || type == 15) && (BlockArea()[4404] & 0x02)) return 4;
  return 0;
}

int CLoggerSession::GetExtraChannelIndex(int type, int n) const {
  return GetExtraChannelBase(type) + 2 * n;
}

void CLoggerSession::InitChannelSettings(int type, int channelCount, const std::uint8_t* block,
                                         int recordSet, const void* extraRecord) {
  const BlockSpan area = block ? BlockSpan(block, kBlockAreaSize) : BlockSpan();
  const auto* extra = static_cast<const std::uint8_t*>(extraRecord);
  channels_->InitFromImage(type, channelCount, area, recordSet, extra ? BlockSpan(extra, kExtraRecordSize) : BlockSpan());
}

int CLoggerSession::IsChannelLogged(int channel) const {
  const LoggerTypeEntry* row = GetTypeRow();
  if (channel < 0 || channel >= kChannels || !row || channel >= row->channels) return 0;
  if (!IsValid()) return 1;
  std::uint8_t enabled[kChannels] = {};
  CChannelSeriesWriter().GetEnabledChannels(GetTypeCode(), BlockSpan(BlockArea(), kBlockAreaSize), enabled, kChannels,
                                            0);
  return enabled[channel];
}

void CLoggerSession::LoadChannelSettings(const char* zoneId, const char* locationId) {
  channels_->LoadFromLocation(zoneId, locationId, nullptr);
}

void CLoggerSession::RestoreSpareSettings() {
  if (spareSettings_) *commsSettings_ = *spareSettings_;
}

void CLoggerSession::FreeSpareSettings() { spareSettings_.reset(); }

void CLoggerSession::ResetExtraPages() {
  for (auto& page : pages_) {
    if (!page) page = std::make_unique<Page>();
    page->fill(0xFF);
  }
}

const CLoggerSession::Page* CLoggerSession::GetPage(int index) const {
  if (index < 0 || index >= 3) return nullptr;
  return pages_[index].get();
}

UnitRecord* CLoggerSession::GetUnitRecord(int channel) {
  if (channel < 0 || channel >= kChannels) return nullptr;
  return &units_[static_cast<std::size_t>(channel)];
}

int CLoggerSession::ReadPage(int index, CLoggerComms* comms, const char* path) {
  if (index < 0 || index >= 3) return 0;
  if (!pages_[index]) pages_[index] = std::make_unique<Page>();
  if (!comms || comms->ReadDecodedBlocks(pages_[index]->data(), kPageSize, 0, path ? std::string(path) : std::string()) != 0) {
    pages_[index].reset();
    return 0;
  }
  return static_cast<int>(kPageSize);
}
