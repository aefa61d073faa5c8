/*
 * Maps each logger type code to one of the parameter-block families and builds, fills and writes
 * back the download wizard's per-channel configuration and calibration pages for that family.
 * BuildChannelSetup reads a channel's state from the session's working block through the family's
 * view into a ChannelSetupRecord. MakeChannelConfigPage and MakeCalibrationValuePage construct
 * pages from it. After the user leaves a page, WriteBackChannelPage and WriteBackCalibrationPage
 * copy its values into the same working block through a fresh view. The small conversion functions
 * translate between the page's units, record modes and log modes and the codes stored in the
 * block. Each conversion is used in both directions.
 */
#include "wizards/download_channel_pages.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "common/parameter_image.h"
#include "params/model/block184_view.h"
#include "params/model/block224_view.h"
#include "params/model/block384_view.h"
#include "params/model/block426_ext_view.h"
#include "params/model/block426_view.h"
#include "params/model/block74_view.h"
#include "params/model/logger_session.h"
#include "params/model/parameter_view_factory.h"
#include "store/channel_series_writer.h"
#include "store/channel_settings_set.h"
#include "wizards/channel_config_units_pulse_wizard_page.h"
#include "wizards/wizard_frame_dlg.h"

namespace {

// Text ids for page descriptions. ChannelPageDescription and CalibrationPageDescription below
// choose among them per type.
constexpr int kDescription = 1048;
constexpr int kOwnDescription = 1187;
constexpr int kFamilyDescription = 1186;
constexpr int kCalibrationDescription = 1204;
// The log flag value that reads as secondChoice 1 for the 426-byte families. Any other value reads
// as 0, and write-back stores either this value or 0.
constexpr int kLoggedFlag = 128;
// The variant letter that gives a 224-byte pair logger variant 1 on its channel pages. Block224
// loggers always use variant 1.
constexpr std::uint8_t kInputsVariant = 'I';

// One row per family: its type codes, the description id its channel pages use by default, the
// types that use kOwnDescription instead, and the readOnly value MakeChannelConfigPage falls back
// to.
struct FamilyRow {
  ChannelFamily family;
  std::vector<int> types;
  int description;
  // Types that show their own description on both pages.
  std::vector<int> ownDescription;
  int readOnly;
};

// Each type code appears in exactly one row, so RowOf's first-match scan has no ambiguity. A type
// in no row maps to ChannelFamily::None. Only the Block426Ext row defaults to editable (readOnly
// 0).
const FamilyRow kFamilies[] = {
    {ChannelFamily::Block74, {1, 2, 4, 5, 6, 51, 52, 145, 144, 146}, kDescription, {51, 52}, 1},
    {ChannelFamily::Block184, {3, 50}, kDescription, {50}, 1},
    {ChannelFamily::Block384, {10, 61, 62}, kDescription, {10, 62}, 1},
    {ChannelFamily::Block426, {11, 66, 73}, kFamilyDescription, {}, 1},
    {ChannelFamily::Block426Ext,
     {12, 13, 14, 15, 56, 60, 63, 65, 67, 68, 69, 72, 79, 81, 82, 83, 84},
     kFamilyDescription,
     {12, 13, 14, 15, 63, 65, 67, 68, 69, 72},
     0},
    {ChannelFamily::Block224Pair, {49}, kFamilyDescription, {}, 1},
    {ChannelFamily::Block224, {53}, kFamilyDescription, {}, 1},
    {ChannelFamily::Type71, {71}, kFamilyDescription, {}, 1},
};

bool Contains(const std::vector<int>& types, int type) {
  return std::find(types.begin(), types.end(), type) != types.end();
}

const FamilyRow* RowOf(int type) {
  for (const FamilyRow& row : kFamilies)
    if (Contains(row.types, type)) return &row;
  return nullptr;
}

// Prefers the type-specific view from the factory and falls back to the generic CBlock74View over
// the same block, so callers always get a non-null view.
std::unique_ptr<CBlock74View> View74(int type, std::uint8_t* block) {
  std::unique_ptr<CBlock74View> view = MakeBlock74View(type, block);
  return view ? std::move(view) : std::make_unique<CBlock74View>(block);
}

// Every view built below is constructed over the working image's block area.
std::uint8_t* WorkingBlock(CLoggerSession& session) {
  return session.GetWorkingImage().blockArea;
}

// The 224-byte loggers keep one log mode for all channels.
void SetupOfLogMode(ChannelSetupRecord& setup, int mode) {
  // Mode 0 clears secondChoice and sets one unit per pulse. Any other mode sets secondChoice, with
  // units equal to the mode when it is 1, 2, 4, 8 or 16 and 32 otherwise. For example, mode 8
  // gives 8 units and mode 5 gives 32.
  if (mode == 0) {
    setup.secondChoice = 0;
    setup.unitsPerPulse = 1;
    return;
  }
  setup.secondChoice = 1;
  setup.unitsPerPulse = mode == 1 || mode == 2 || mode == 4 || mode == 8 || mode == 16 ? mode : 32;
}

// Inverse of SetupOfLogMode: secondChoice 0 gives mode 0, and otherwise the units go through
// LogModeOfUnits. A page showing 16 units writes mode 16, while one showing 10 writes 32.
std::uint8_t LogModeOfPage(const CChannelConfigWizardPage& page) {
  return page.GetSecondChoice() == 0 ? 0 : LogModeOfUnits(page.GetUnitsPerPulse());
}

}  // namespace

// Values other than 1, 2, 4, 8 or 16 collapse to 32, so 32 itself and unlisted values such as 3 or
// 100 all give 32.
std::uint8_t LogModeOfUnits(int units) {
  const bool listed = units == 1 || units == 2 || units == 4 || units == 8 || units == 16;
  return static_cast<std::uint8_t>(listed ? units : 32);
}

ChannelFamily ChannelFamilyOf(int type) {
  const FamilyRow* row = RowOf(type);
  return row ? row->family : ChannelFamily::None;
}

// Only these two families get a calibration step; the wizard builds nothing for slot 1 in the
// others.
bool HasCalibrationPage(ChannelFamily family) {
  return family == ChannelFamily::Block74 || family == ChannelFamily::Block184;
}

// Examples: type 51 is listed in its row's ownDescription and gets kOwnDescription. Type 1 gets
// the row's kDescription, type 11 gets kFamilyDescription, and an unknown type falls back to
// kDescription.
int ChannelPageDescription(int type) {
  const FamilyRow* row = RowOf(type);
  if (!row) return kDescription;
  return Contains(row->ownDescription, type) ? kOwnDescription : row->description;
}

// kOwnDescription is used only for own-description types of the 74- and 184-byte families (51, 52
// and 50). Type 10 is an own-description type of Block384 but still gets kCalibrationDescription
// here.
int CalibrationPageDescription(int type) {
  const FamilyRow* row = RowOf(type);
  return row && HasCalibrationPage(row->family) && Contains(row->ownDescription, type) ? kOwnDescription
                                                                                       : kCalibrationDescription;
}

// Log codes 0, 1, 2, 4 and 8 map to 1, 2, 4, 8 and 10 units, and anything else maps to 100.
// LogCodeOfUnits inverts this with 100 mapping to 16. Code 16 therefore round-trips, but an
// unlisted code such as 3 comes back as 16.
int UnitsOfLogCode(int code) {
  switch (code) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 4;
    case 4: return 8;
    case 8: return 10;
    default: return 100;
  }
}

int LogCodeOfUnits(int units) {
  switch (units) {
    case 1: return 0;
    case 2: return 1;
    case 4: return 2;
    case 8: return 4;
    case 10: return 8;
    default: return 16;
  }
}

// Block mode 0 shows as page mode 1 and block mode 2 as page mode 0; every other block value shows
// as 2. BlockRecordMode writes page mode 2 back as 1, so block 1 round-trips while, say, block 5
// returns as 1.
int PageRecordMode(int blockMode) {
  return blockMode == 0 ? 1 : blockMode == 2 ? 0 : 2;
}

int BlockRecordMode(int pageMode) {
  return pageMode == 0 ? 2 : pageMode == 1 ? 0 : 1;
}

// Fields the family's branch does not set keep ChannelSetupRecord's defaults. Type 71 and unknown
// types get only the input class.
ChannelSetupRecord BuildChannelSetup(int type, CLoggerSession& session, int channel) {
  ChannelSetupRecord setup;
  std::uint8_t* block = WorkingBlock(session);
  // The input class is read through session.Image(), not through the working image that the family
  // views below read.
  setup.inputClass = CChannelSeriesWriter().GetChannelInputClass(
      type, BlockSpan(session.Image().BlockArea(), kBlockAreaSize), channel, 0, nullptr);
  switch (ChannelFamilyOf(type)) {
    case ChannelFamily::Block74:
      setup.enabled = View74(type, block)->IsChannelEnabled(channel);
      break;
    case ChannelFamily::Block184:
      setup.enabled = CBlock184View(block).IsChannelEnabled(channel);
      break;
    case ChannelFamily::Block384: {
      CBlock384View view(block);
      setup.enabled = view.IsChannelLogged(channel);
      // Block384 inverts the choice: block log mode 0 shows as secondChoice 1, and any other mode
      // as 0. WriteBackChannelPage applies the inverse.
      setup.secondChoice = view.GetChannelLogMode(channel) == 0 ? 1 : 0;
      break;
    }
    case ChannelFamily::Block426: {
      CBlock426View view(block);
      setup.enabled = view.IsChannelEnabled(channel);
      setup.secondChoice = view.GetChannelLogFlag(channel) == kLoggedFlag ? 1 : 0;
      setup.unitsPerPulse = UnitsOfLogCode(view.GetChannelLogCode(channel));
      setup.recordMode = PageRecordMode(view.GetChannelRecordMode(channel));
      std::uint8_t unit = 0;
      std::uint8_t flag = 0;
      // Only the unit byte is kept, as secondMeterValue; the flag byte is read and then dropped.
      view.GetMeterReading(channel, &setup.meterReading, &unit, &flag);
      setup.secondMeterValue = unit;
      break;
    }
    case ChannelFamily::Block426Ext: {
      CBlock426ExtView view(block);
      // The extended view's enable, log flag and log code accessors take a leading index, always 0
      // here.
      setup.enabled = view.IsChannelEnabled(0, channel);
      setup.secondChoice = view.GetChannelLogFlag(0, channel) == kLoggedFlag ? 1 : 0;
      setup.unitsPerPulse = UnitsOfLogCode(view.GetChannelLogCode(0, channel));
      setup.recordMode = PageRecordMode(view.GetChannelRecordMode(channel));
      std::uint8_t flag = 0;
      std::uint8_t multiplier = 0;
      view.GetMeterReading(type, channel, &setup.meterReading, &flag, &multiplier);
      setup.secondMeterValue = flag;
      setup.multiplierIndex = multiplier;
      std::uint8_t digits = 0;
      double total = 0.0;
      int decimals = 0;
      // The total read's return value becomes registerFlag. The double total is narrowed to float,
      // and the decimals count is dropped.
      setup.registerFlag = view.GetChannelTotal(type, channel, &digits, &total, &decimals);
      setup.registerDigits = digits;
      setup.registerValue = static_cast<float>(total);
      break;
    }
    case ChannelFamily::Block224Pair: {
      CBlock224PairView view(block);
      setup.enabled = view.IsChannelLogged(channel);
      // Both 224-byte families keep one log mode for the whole block, so every channel's setup
      // shows the same choice and units.
      SetupOfLogMode(setup, view.GetLogMode());
      break;
    }
    case ChannelFamily::Block224: {
      CBlock224View view(block);
      setup.enabled = view.IsChannelLogged(channel);
      SetupOfLogMode(setup, view.GetLogMode());
      break;
    }
    case ChannelFamily::Type71:
    case ChannelFamily::None:
      break;
  }
  return setup;
}

std::unique_ptr<CChannelConfigWizardPage> MakeChannelConfigPage(int type, CWizardFrameDlg* wizard, int step,
                                                                int channel, CLoggerSession& session,
                                                                const ConnectionJob* job, int readOnly) {
  const FamilyRow* row = RowOf(type);
  // Returns null for a type in no family and for a channel outside 0..kChannels-1, before any
  // block is read.
  if (!row || channel < 0 || channel >= CChannelSettingsSet::kChannels) return nullptr;
  const ChannelSetupRecord setup = BuildChannelSetup(type, session, channel);
  CChannelSettingsSet& channels = session.GetChannelSettings();
  std::uint8_t* record = channels.records[channel];
  std::uint8_t* transducer = channels.transducers[channel];
  std::uint8_t* name = channels.typeEntries[channel];
  // The default -1, or any value other than 0 or 1, picks the row's readOnly. With the default,
  // only extended 426-byte types therefore open editable.
  if (readOnly != 0 && readOnly != 1) readOnly = row->readOnly;
  ui::Window* parent = wizard;
  switch (row->family) {
    case ChannelFamily::Block74:
      return std::make_unique<CChannelConfigPulseWizardPage>(wizard, step, setup, channel, record, transducer, name, 0,
                                                             readOnly, parent);
    case ChannelFamily::Block184:
      return std::make_unique<CChannelConfigPulse184WizardPage>(wizard, step, setup, channel, record, transducer, name,
                                                                0, readOnly, parent);
    case ChannelFamily::Block384:
      return std::make_unique<CChannelConfigLogModeWizardPage>(wizard, step, setup, channel, record, transducer, name,
                                                               readOnly, parent);
    case ChannelFamily::Block426:
      return std::make_unique<CChannelConfigUnitsWizardPage>(wizard, step, setup, channel, record, transducer, name,
                                                             readOnly, parent);
    case ChannelFamily::Block426Ext:
      return std::make_unique<CChannelConfigUnitsPulseListWizardPage>(
          wizard, step, job, setup, channel, record, transducer, name, readOnly, type, &session, parent);
    case ChannelFamily::Block224Pair: {
      // Variant 1 for a pair logger whose variant letter is 'I', otherwise 0.
      const int variant = CBlock224PairView(WorkingBlock(session)).GetVariantLetter() == kInputsVariant ? 1 : 0;
      return std::make_unique<CChannelConfigPulse32WizardPage>(wizard, step, setup, channel, record, transducer, name,
                                                               variant, readOnly, parent);
    }
    case ChannelFamily::Block224:
      return std::make_unique<CChannelConfigPulse32WizardPage>(wizard, step, setup, channel, record, transducer, name,
                                                               1, readOnly, parent);
    case ChannelFamily::Type71:
      return std::make_unique<CChannelConfigPlainWizardPage>(wizard, step, setup, channel, record, transducer, name,
                                                             readOnly, parent);
    case ChannelFamily::None:
      break;
  }
  return nullptr;
}

std::unique_ptr<CCalibrationValueWizardPage> MakeCalibrationValuePage(int type, CWizardFrameDlg* wizard, int step,
                                                                      int channel, CLoggerSession& session,
                                                                      int powerPointsAvailable, int readOnly) {
  std::uint8_t* block = WorkingBlock(session);
  ui::Window* parent = wizard;
  // A generic lambda, so either view type can supply the channel's calibration X, Y, offset and
  // power points. The type code is narrowed to one byte.
  const auto make = [&](const auto& view) {
    return std::make_unique<CCalibrationValueWizardPage>(
        wizard, step, static_cast<std::uint8_t>(type), view.GetCalibrationX(channel), view.GetCalibrationY(channel),
        view.GetChannelOffset(channel), view.GetPulsePowerPoints(channel), powerPointsAvailable, readOnly,
        parent);
  };
  switch (ChannelFamilyOf(type)) {
    case ChannelFamily::Block74:
      // The temporary view returned by View74 lives until the end of this full expression, which
      // covers the page's construction.
      return make(*View74(type, block));
    case ChannelFamily::Block184:
      return make(CBlock184View(block));
    default:
      return nullptr;
  }
}

// Writes only what each family's page can change. The meter reading and register fields that
// BuildChannelSetup reads are not written back.
void WriteBackChannelPage(int type, CLoggerSession& session, int channel, const CChannelConfigWizardPage& page) {
  std::uint8_t* block = WorkingBlock(session);
  switch (ChannelFamilyOf(type)) {
    case ChannelFamily::Block74:
      View74(type, block)->SetChannelEnabled(channel, page.GetEnabled());
      break;
    case ChannelFamily::Block184:
      CBlock184View(block).SetChannelEnabled(channel, page.GetEnabled());
      break;
    case ChannelFamily::Block384: {
      CBlock384View view(block);
      view.SetChannelLogged(channel, page.GetEnabled());
      // secondChoice 0 becomes log mode 1 and any other choice becomes mode 0, inverting
      // BuildChannelSetup's mapping.
      view.SetChannelLogMode(channel, page.GetSecondChoice() == 0 ? 1 : 0);
      break;
    }
    case ChannelFamily::Block426: {
      CBlock426View view(block);
      view.SetChannelEnabled(channel, page.GetEnabled());
      view.SetChannelLogFlag(channel, page.GetSecondChoice() ? kLoggedFlag : 0);
      // Units go back through LogCodeOfUnits; for example, 10 units become code 8 and 100 units
      // become code 16.
      view.SetChannelLogCode(channel, LogCodeOfUnits(page.GetUnitsPerPulse()));
      CBlock426ExtView(block).SetChannelRecordMode(channel, BlockRecordMode(page.GetRecordMode()));
      break;
    }
    case ChannelFamily::Block426Ext: {
      CBlock426ExtView view(block);
      view.SetChannelEnabled(0, channel, page.GetEnabled());
      view.SetChannelLogFlag(0, channel, page.GetSecondChoice() ? kLoggedFlag : 0);
      view.SetChannelLogCode(0, channel, LogCodeOfUnits(page.GetUnitsPerPulse()));
      view.SetChannelRecordMode(channel, BlockRecordMode(page.GetRecordMode()));
      break;
    }
    case ChannelFamily::Block224Pair:
      // The block-wide log mode is rewritten from every channel page, so the last page written
      // back decides it.
      CBlock224PairView(block).SetLogMode(LogModeOfPage(page));
      break;
    case ChannelFamily::Block224:
      CBlock224View(block).SetLogMode(LogModeOfPage(page));
      break;
    case ChannelFamily::Type71:
    case ChannelFamily::None:
      break;
  }
}

// Does nothing for families other than Block74 and Block184.
void WriteBackCalibrationPage(int type, CLoggerSession& session, int channel,
                              const CCalibrationValueWizardPage& page) {
  std::uint8_t* block = WorkingBlock(session);
  const auto write = [&](auto& view) {
    // Values are cast straight to the field widths, so an out-of-range page value wraps rather
    // than clamps. For example, an X of 70000 is stored as 4464.
    view.SetCalibrationX(channel, static_cast<std::uint16_t>(page.GetX()));
    view.SetCalibrationY(channel, static_cast<std::uint16_t>(page.GetY()));
    view.SetChannelOffset(channel, static_cast<std::int16_t>(page.GetOffset()));
    view.SetPulsePowerPoints(channel, static_cast<std::uint8_t>(page.GetPowerPoints()));
  };
  switch (ChannelFamilyOf(type)) {
    case ChannelFamily::Block74:
      write(*View74(type, block));
      break;
    case ChannelFamily::Block184: {
      CBlock184View view(block);
      write(view);
      break;
    }
    default:
      break;
  }
}
