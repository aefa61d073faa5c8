/*
 * Joins the upload wizard's channel steps to the 426-byte channel calibration.
 * PrepareUploadChannelRecord copies the calibration the logger was read with from the session's
 * image into channel k's record. MakeUploadChannelPage calls it before building the shared channel
 * page, so the page starts from the logger's values. After the page is left,
 * WriteUploadChannelPage writes the page through WriteBackChannelPage and then the record's
 * calibration into the working block through fresh views. The calibration path is for the
 * two-channel family D and the four-channel families; families B and C only get a log mode.
 */
#include "wizards/upload_wizard_channels.h"

#include "common/parameter_image.h"
#include "params/model/block224_view.h"
#include "params/model/block426_ext_view.h"
#include "params/model/block426_view.h"
#include "params/model/block74_view.h"
#include "params/model/logger_session.h"
#include "params/model/parameter_view_factory.h"
#include "platform/bytes.h"
#include "store/channel_record.h"
#include "store/channel_series_writer.h"
#include "store/channel_settings_set.h"
#include "wizards/channel_config_units_pulse_wizard_page.h"
#include "wizards/download_channel_pages.h"
#include "wizards/upload_wizard_families.h"

namespace {

using F = UploadFamily;
namespace cr = channel_record;

// These six families use the extended 426 view. Family D is handled on its own as the two-channel
// case.
bool IsFourChannelFamily(F f) {
  return f == F::E || f == F::E60 || f == F::E65 || f == F::E67 || f == F::F || f == F::G;
}

// A type with no family row maps to F::None, which every branch in this file treats as "nothing to
// do".
F FamilyOf(int type) {
  const UploadFamilyRow* row = UploadFamilyOf(type);
  return row ? row->family : F::None;
}

// Channel k's record in the session; null for a slot no channel uses.
std::uint8_t* RecordOf(CLoggerSession& session, int channel) {
  // Out-of-range channels give null, so callers can skip them without a separate range check.
  if (channel < 0 || channel >= CChannelSettingsSet::kChannels) return nullptr;
  return session.GetChannelSettings().records[channel];
}

void PutScaleAndOffset(std::uint8_t* r, float scale, float offset) {
  bytes::PutF32(r + cr::kScale, scale);
  bytes::PutF32(r + cr::kOffset, offset);
}

// The meter unit and totaliser a page hands back; pages without a register
// leave both as the logger had them.
struct MeterOfPage {
  std::uint8_t unit = 0;
  const CChannelConfigUnitsPulseWizardPage* pulse = nullptr;
};

// pulse is non-null only when the page is a units-pulse page. unit is then its multiplier index,
// otherwise 0.
MeterOfPage MeterOf(const CChannelConfigWizardPage& page) {
  MeterOfPage meter;
  meter.pulse = dynamic_cast<const CChannelConfigUnitsPulseWizardPage*>(&page);
  meter.unit = static_cast<std::uint8_t>(meter.pulse ? meter.pulse->GetMultiplierIndex() : 0);
  return meter;
}

// Only records of kind 0 or 2 are written. The meter reading is always set for those kinds, even
// when the calibration itself is left alone.
void WriteTwoChannelCalibration(std::uint8_t* block, const std::uint8_t* r, int channel,
                                const CChannelConfigWizardPage& page) {
  const int recordKind = r[cr::kTransducerKind];
  if (recordKind != 0 && recordKind != 2) return;
  CBlock426View view(block);
  int current = 0;
  double scale = 0.0;
  double offset = 0.0;
  view.GetChannelCalibration(channel, &current, &scale, &offset);
  // A record that still says what the words say (as prepared) leaves them:
  // their rounding on the way back would move a negative offset by one.
  const float factor = current == 1 ? 0.1f : 0.001f;
  // Each channel has two bytes per word: the scale word is read unsigned and the offset word
  // signed. For example, an offset word of -5 with factor 0.001 gives -0.005f.
  const float scaleWord = bytes::U16(block + block426::kScaleWords + 2 * channel);
  const float offsetWord = bytes::I16(block + block426::kOffsetWords + 2 * channel);
  // Exact float equality is used on purpose. Only a record still holding the very products
  // computed in PrepareUploadChannelRecord counts as unchanged.
  const bool asTheWords =
      bytes::F32(r + cr::kScale) == scaleWord * factor && bytes::F32(r + cr::kOffset) == offsetWord * factor;
  if (!asTheWords)
    view.SetChannelCalibration(channel, current, bytes::F32(r + cr::kScale), bytes::F32(r + cr::kOffset));
  view.SetMeterReading(channel, page.GetMeterReading(), static_cast<std::uint8_t>(page.GetSecondMeterValue()));
}

// The view is read and written with the type as well as the channel. The block layout therefore
// depends on the type within these families.
void WriteFourChannelCalibration(int type, std::uint8_t* block, const std::uint8_t* r, int channel,
                                 const CChannelConfigWizardPage& page) {
  CBlock426ExtView view(block);
  int current = 0;
  double scale = 0.0;
  double offset = 0.0;
  view.GetChannelCalibration(type, channel, &current, &scale, &offset);
  const MeterOfPage meter = MeterOf(page);
  // Kinds 0 and 2 take the record's scale and offset plus the meter reading. Kind 0 also takes the
  // totaliser when the page is a pulse page. Kind 2 changes the channel's kind code to 3 when the
  // block held current 2. Kind 3 takes the float calibration. Any other kind leaves the block
  // untouched.
  switch (r[cr::kTransducerKind]) {
    case 0:
    case 2:
      view.SetChannelCalibration(type, channel, current, bytes::F32(r + cr::kScale), bytes::F32(r + cr::kOffset));
      view.SetMeterReading(type, channel, page.GetMeterReading(), meter.unit);
      if (r[cr::kTransducerKind] == 0) {
        if (meter.pulse)
          view.SetChannelTotaliser(channel, static_cast<std::uint8_t>(meter.pulse->GetRegisterDigits()),
                                   meter.pulse->GetRegisterValue(), meter.pulse->GetMultiplierIndex());
      } else if (current == 2) {
        // A level input set up as a plain transducer records as one.
        view.SetChannelKindCode(3, type, channel);
      }
      break;
    case 3:
      // The pressure zero value is used only when the record's flag is set. Otherwise a zero
      // offset is written.
      view.SetChannelFloatCalibration(channel, bytes::F32(r + cr::kScale),
                                      r[cr::kPressureZeroFlag] ? bytes::F32(r + cr::kPressureZeroValue) : 0.0f);
      // A block still holding current 3 gets kind code 2, which matches the kind-3 record written
      // above.
      if (current == 3) view.SetChannelKindCode(2, type, channel);
      break;
    default:
      break;
  }
}

}  // namespace

// Returns without changes when the record is null, the family is neither D nor four-channel, or
// the record's kind is not 0, 2 or 3.
void PrepareUploadChannelRecord(int type, CLoggerSession& session, int channel) {
  std::uint8_t* r = RecordOf(session, channel);
  const F family = FamilyOf(type);
  const bool twoChannel = family == F::D;
  if (!r || (!twoChannel && !IsFourChannelFamily(family))) return;
  const int kind = r[cr::kTransducerKind];
  if (kind != 0 && kind != 2 && kind != 3) return;
  // The calibration as the logger gave it, not as the pages have changed it.
  // Without this a page left as it was would send the record's defaults
  // over the logger's words; the two-channel loggers have only the words.
  std::uint8_t* read = session.Image().BlockArea();
  // The input class comes from the image's block area as read, not from the working image the
  // pages edit.
  const int inputClass =
      CChannelSeriesWriter().GetChannelInputClass(type, BlockSpan(read, kBlockAreaSize), channel, 0, nullptr);
  CBlock426ExtView view(read);
  std::uint8_t unit = 0;
  double total = 0.0;
  int decimals = 0;
  // The extension values count only for the four-channel families, and only when GetChannelTotal
  // returns nonzero. Family D always takes its words.
  const bool extension = !twoChannel && view.GetChannelTotal(type, channel, &unit, &total, &decimals) != 0;
  float scale = 0.0f;
  float offset = 0.0f;
  view.GetChannelFloatCalibration(channel, &scale, &offset);
  const auto words = [&](float factor) {
    PutScaleAndOffset(r, static_cast<float>(bytes::U16(read + block426::kScaleWords + 2 * channel)) * factor,
                      static_cast<float>(bytes::I16(read + block426::kOffsetWords + 2 * channel)) * factor);
  };
  const auto extensionOrWords = [&](float factor) {
    if (extension)
      PutScaleAndOffset(r, scale, offset);
    else
      words(factor);
  };
  // The input class picks the record kind. Class 0 becomes kind 2 with the float pair when there
  // is an extension; otherwise only a kind-2 record takes its words at 0.001. Class 1 becomes kind
  // 0 at factor 0.1, so a scale word of 250 gives 25.0. Class 2 becomes kind 3 with reference =
  // scale, zero value = offset and the flag set. Class 3 becomes kind 2 at 0.001. Any other class
  // leaves the record as it was.
  switch (inputClass) {
    case 0:
      if (extension) {
        r[cr::kTransducerKind] = 2;
        PutScaleAndOffset(r, scale, offset);
      } else if (kind == 2) {
        words(0.001f);
      }
      break;
    case 1:
      r[cr::kTransducerKind] = 0;
      extensionOrWords(0.1f);
      break;
    case 2:
      r[cr::kTransducerKind] = 3;
      bytes::PutF32(r + cr::kReference, scale);
      bytes::PutF32(r + cr::kPressureZeroValue, offset);
      r[cr::kPressureZeroFlag] = 1;
      break;
    case 3:
      r[cr::kTransducerKind] = 2;
      extensionOrWords(0.001f);
      break;
    default:
      break;
  }
}

std::unique_ptr<CChannelConfigWizardPage> MakeUploadChannelPage(int type, CWizardFrameDlg* wizard, int step,
                                                                int channel, CLoggerSession& session,
                                                                const ConnectionJob* job) {
  // Must come first: the page reads the record when it is built, so preparing it afterwards would
  // not show the logger's values.
  PrepareUploadChannelRecord(type, session, channel);
  return MakeChannelConfigPage(type, wizard, step, channel, session, job, 0);
}

std::unique_ptr<CCalibrationValueWizardPage> MakeUploadCalibrationPage(int type, CWizardFrameDlg* wizard, int step,
                                                                       int channel, CLoggerSession& session) {
  // Power points default to 1. For family K they stay 1 only when a view can be made and the
  // channel is not a non-pulse one. A null view gives 0.
  int powerPoints = 1;
  if (FamilyOf(type) == F::K) {
    const std::unique_ptr<CBlock74View> view = MakeBlock74View(type, session.GetWorkingImage().blockArea);
    powerPoints = view && view->IsNonPulseChannel(channel) == 0 ? 1 : 0;
  }
  return MakeCalibrationValuePage(type, wizard, step, channel, session, powerPoints, 0);
}

void WriteUploadChannelPage(int type, CLoggerSession& session, int channel, const CChannelConfigWizardPage& page) {
  std::uint8_t* block = session.GetWorkingImage().blockArea;
  const F family = FamilyOf(type);
  if (family == F::B || family == F::C) {
    // One log mode for the logger, so the last page visited decides; here
    // the page's channel switches it, not its logging choice.
    const std::uint8_t mode = page.GetEnabled() ? LogModeOfUnits(page.GetUnitsPerPulse()) : 0;
    if (family == F::B)
      CBlock224PairView(block).SetLogMode(mode);
    else
      CBlock224View(block).SetLogMode(mode);
    return;
  }
  // The calibration below is taken from the record as it stands after the page has been written
  // back.
  WriteBackChannelPage(type, session, channel, page);
  const std::uint8_t* r = RecordOf(session, channel);
  // A null record means the channel is out of range, so no calibration is written.
  if (!r) return;
  if (family == F::D)
    WriteTwoChannelCalibration(block, r, channel, page);
  else if (IsFourChannelFamily(family))
    WriteFourChannelCalibration(type, block, r, channel, page);
}
