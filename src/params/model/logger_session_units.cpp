// The session's channel values: transducer scaling, the unit records, and
// the logger's own totaliser calibration copied into the channel records.
#include "params/model/block426_ext_view.h"
#include "params/model/channel_scaling.h"
#include "params/model/logger_session.h"
#include "params/model/unit_files.h"
#include "platform/bytes.h"
#include "store/channel_settings_set.h"
#include "store/type_set.h"

namespace {

// The types whose channels take the logger's own totaliser calibration: 12 to 15, 65, 67 to 69, 72
// and 84. Any other type leaves the channel records as they are.
constexpr TypeSet kTotaliserTypes{{12, 15}, 65, {67, 69}, 72, 84};
constexpr int kTotaliserChannels = 4;

ChannelRecordSpan RecordOf(CChannelSettingsSet& channels, int channel) {
  return ChannelRecordSpan(channels.RecordStorage(channel), kChannelRecordSize);
}

}  // namespace

// Each channel's unit kind comes from its type entry, or is the not-set kind when the channel has
// no entry. That kind picks the channel's unit record from the unit file. The extension record
// found with it is not kept.
void CLoggerSession::LoadUnitRecords() {
  for (int k = 0; k < kChannels; ++k) {
    const std::uint8_t* entry = channels_->typeEntries[k];
    const int code =
        entry ? bytes::U16(entry + channel_type_entry::kUnitKind) : channel_type_entry::kUnitKindNotSet;
    UnitExtensionRecord extension;
    FindChannelUnit(code, unitFilePath_, units_[static_cast<std::size_t>(k)], extension);
  }
}

// An invalid session or an out-of-range channel gives the raw value back unchanged. Otherwise the
// channel record's transducer scaling converts it, using the host's volume unit.
double CLoggerSession::GetRawChannelValue(int channel, double raw) {
  if (!IsValid() || channel < 0 || channel >= kChannels) return raw;
  return ComputeChannelValue(RecordOf(*channels_, channel), HostVolumeUnit(), raw);
}

double CLoggerSession::GetChannelValueInUnits(int channel, double raw) {
  const double value = GetRawChannelValue(channel, raw);
  if (!IsValid()) return value;
  return ApplyUnitScaling(channel, value);
}

// A linear map. For example, scale 2 and offset 1 turn 3.0 into 7.0. An out-of-range channel keeps
// its value.
double CLoggerSession::ApplyUnitScaling(int channel, double value) const {
  if (channel < 0 || channel >= kChannels) return value;
  const UnitRecord& unit = units_[static_cast<std::size_t>(channel)];
  return value * unit.scale + unit.offset;
}

void CLoggerSession::ApplyTotaliserCalibration(int type, int channel) {
  if (!kTotaliserTypes.Has(type) || channel < 0 || channel >= kTotaliserChannels) return;
  using namespace channel_record;
  const CBlock426ExtView view(working_->blockArea);
  int kind = 0;
  double scale = 0.0;
  double offset = 0.0;
  view.GetChannelCalibration(type, channel, &kind, &scale, &offset);
  // A calibration scale of 0 is read as 1, so kinds 0 and 1 never write a scale that zeroes every
  // value.
  if (scale == 0.0) scale = 1.0;
  float floatScale = 0.0f;
  float floatOffset = 0.0f;
  view.GetChannelFloatCalibration(channel, &floatScale, &floatOffset);
  const bool totalisers = view.HasTotalisers() != 0;

  std::uint8_t* r = channels_->RecordStorage(channel);
  const auto plain = [r](std::uint8_t recordKind, double s, double o) {
    r[kTransducerKind] = recordKind;
    bytes::PutF32(r + kScale, static_cast<float>(s));
    bytes::PutF32(r + kOffset, static_cast<float>(o));
  };
  // The calibration kind picks the write. Kind 0 writes only when the view has totalisers or the
  // record is already kind 2. Kind 1 writes kind 0. Kind 2 writes a pressure reference and zero.
  // Kind 3 writes kind 2, from the float calibration or else from the block's words. Other kinds
  // change nothing.
  switch (kind) {
    case 0:
      if (totalisers)
        plain(2, floatScale, floatOffset);
      else if (r[kTransducerKind] == 2)
        plain(2, scale, offset);
      break;
    case 1:
      if (totalisers)
        plain(0, floatScale, floatOffset);
      else
        plain(0, scale, offset);
      break;
    case 2:
      r[kTransducerKind] = 3;
      bytes::PutF32(r + kReference, floatScale);
      bytes::PutF32(r + kPressureZeroValue, floatOffset);
      r[kPressureZeroFlag] = 1;
      break;
    case 3:
      if (totalisers) {
        plain(2, floatScale, floatOffset);
      } else {
        const std::uint8_t* block = working_->blockArea;
        // The block words hold thousandths. For example, scale word 1500 gives 1.5 and offset word
        // -250 gives -0.25.
        plain(2, bytes::U16(block + block426::kScaleWords + 2 * channel) * 0.001,
              bytes::I16(block + block426::kOffsetWords + 2 * channel) * 0.001);
      }
      break;
    default:
      break;
  }
}

void CLoggerSession::ApplyAllTotaliserCalibrations(int type) {
  if (!kTotaliserTypes.Has(type)) return;
  // Channels 0 to 3 are done in order. Each one goes through the same type and range checks.
  for (int channel = 0; channel < kTotaliserChannels; ++channel) ApplyTotaliserCalibration(type, channel);
}
