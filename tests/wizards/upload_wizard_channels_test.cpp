// The upload wizard's channel steps as the user meets them: the pages after
// the link, what they leave in the working block and in the channel records;
// also the number questions of steps 13 and 88.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "common/comms_settings_image.h"
#include "common/connection_job.h"
#include "common/logger_type_table.h"
#include "params/model/block224_view.h"
#include "params/model/block384_view.h"
#include "params/model/block426_ext_view.h"
#include "params/model/block426_view.h"
#include "params/model/block74_view.h"
#include "params/model/logger_session.h"
#include "platform/bytes.h"
#include "store/channel_record.h"
#include "store/channel_settings_set.h"
#include "store/location_record.h"
#include "store/location_table.h"
#include "store/store_environment.h"
#include "support/test_names.h"
#include "wizard_test_support.h"
#include "wizards/channel_config_wizard_page.h"
#include "wizards/logger_type_wizard_page.h"
#include "wizards/upload_wizard_channels.h"
#include "wizards/upload_wizard_dlg.h"

namespace {

using Step = CUploadWizardDlg::Step;
namespace cr = channel_record;

constexpr std::pair<int, const char*> kWords[] = {
    {196, "Not logged"},
    {203, "Logged"},
    {280, "Meter reading"},
    {321, "Channel %d"},
    {362, "Record first"},
    {363, "Record second"},
    {364, "Record third"},
    {365, "First mode explained"},
    {366, "Second mode explained"},
    {547, "%s is not a whole number from %d to %d."},
    {548, "%s is not a number from %g to %g."},
    {1173, "Numbers in use"},
    {1174, "Location %s has the same numbers. Save anyway?"},
    {1420, "The SIM number changed."},
    {1421, "Was the SIM card replaced?"},
};

// The block the logger gives (as read and as the working copy) and the
// channel records the user had once the link session ended.
struct Logger {
  int type = 12;
  std::function<void(std::uint8_t* block)> block;
  std::function<void(CChannelSettingsSet& channels)> records;
};

class UploadChannelsTest : public wizard_test::WizardTest {
 protected:
  UploadChannelsTest() {
    for (const auto& [n, t] : kWords) words_.Set(n, t);
    for (int i = 0; i < CLoggerTypeWizardPage::kOfferListSize; ++i)
      settings_.Bytes()[settings_pos::kOfferedTypes + i] = 1;
    InitDefaultJob(job_, 0);
    job_.connectionKind = 1;
    UploadWizardServices s;
    s.runLoggerLink = [this](ConnectionJob&, CLoggerSession& session) {
      DownloadLinkOutcome outcome;
      outcome.ok = true;
      session.SetType(logger_.type, 1, 0);
      if (logger_.block) {
        logger_.block(session.Image().BlockArea());
        // The channels as a read of that block sets them up.
        session.SetType(logger_.type, 1, 0);
      }
      session.SetWorkingImage(session.Image());
      if (!mobileAtLink_.empty())
        std::memcpy(session.GetCommsSettings().bytes + CommsSettingsImage::kSerialText, mobileAtLink_.c_str(),
                    mobileAtLink_.size() + 1);
      outcome.lineSpeed = 9600;
      return outcome;
    };
    // Runs once the link session has finished (types 11 and 66 set the
    // session up again there): the channel records as the user had them.
    s.checkFirmware = [this](const ConnectionJob&, const ParameterImage&, ui::Window*) {
      if (logger_.records) logger_.records(session_.GetChannelSettings());
      return 0;
    };
    s.runSession = [](const UploadRun&, ConnectionJob&, CLoggerSession&, ui::Window*) { return true; };
    s.runProgram = [](const std::vector<std::string>&) { return true; };
    SetUploadWizardServices(s);
  }
  ~UploadChannelsTest() override { SetUploadWizardServices(DefaultUploadWizardServices()); }

  // Runs the wizard from the type page with the script, then cancels.
  int Run(int type, const std::string& script) {
    job_.loggerType = static_cast<std::uint8_t>(type);
    logger_.type = type;
    Play("when dialog 7055 is shown\n" + script + "press 2\n");
    CUploadWizardDlg wizard(&job_, nullptr, nullptr, 0, &session_, nullptr);
    wizard.DoModal();
    simChanged_ = wizard.GetSimChanged();
    return wizard.GetTopStep();
  }

  std::uint8_t* Working() { return session_.GetWorkingImage().blockArea; }
  std::uint8_t* Record(int k) { return session_.GetChannelSettings().records[k]; }

  ConnectionJob job_{};
  CLoggerSession session_;
  Logger logger_;
  std::string mobileAtLink_;
  int simChanged_ = -1;
};

// Type page, connection, link, identity.
const char kPastIdentity[] =
    "press 1\npress 1\npress 1\nset edit 7331 to \"12\"\nset edit 7337 to \"34\"\npress 1\n";

// To channel 0's page: the location's default connection (cable for the
// two-channel 426-byte types; GPRS, then the unchanged mobile number, for
// the four-channel ones).
std::string ToChannelPage(int type) {
  // Type 63 shows no step 11.
  if (type == 63) return std::string(kPastIdentity) + "press 1\n";
  const int kind = DefaultConnectionKind(type);
  // A modem: the data number and autocall pages come first.
  if (kind == 0) return std::string(kPastIdentity) + "press 1\npress 1\npress 1\n";
  const bool viaMobile = kind == 6 || kind == 3;
  return std::string(kPastIdentity) + (viaMobile ? "press 1\npress 1\n" : "press 1\n");
}

// --- the 426-byte blocks --------------------------------------------------------------------------

void Float(std::uint8_t* at, float v) {
  bytes::PutF32(at, v);
}

// Channel 0 of a four-channel logger: enabled, its input class, and the
// calibration the logger keeps (words 25 and 3; floats 2.5 and 0.5).
void FourChannelLogger(std::uint8_t* b, int type, int inputClass, bool extension) {
  CBlock426ExtView view(b);
  b[block426ext::kExtension] = extension ? 1 : 0;
  view.SetChannelKindCode(inputClass, type, 0);
  view.SetChannelEnabled(0, 0, 1);
  bytes::PutU16(b + block426::kScaleWords, 25);
  bytes::PutI16(b + block426::kOffsetWords, 3);
  Float(b + block426ext::kExtension + block426ext::kFloatScales, 2.5f);
  Float(b + block426ext::kExtension + block426ext::kFloatOffsets, 0.5f);
}

void RecordKind(CChannelSettingsSet& channels, int k, int kind, float scale = 9.0f, float offset = 9.0f) {
  std::uint8_t* r = channels.records[k];
  if (!r) return;
  r[cr::kTransducerKind] = static_cast<std::uint8_t>(kind);
  bytes::PutF32(r + cr::kScale, scale);
  bytes::PutF32(r + cr::kOffset, offset);
  bytes::PutF32(r + cr::kPressureZeroValue, 0.0f);
  r[cr::kPressureZeroFlag] = 0;
}

// --- the channel record before the four-channel page -------------------------------------------------

struct PrepareCase {
  const char* name;
  int inputClass;
  bool extension;
  int recordKind;
  int kind;  // expected
  float at12;
  float at16;
  float at68;
  int at62;
  int type = 12;
};

// At 12 and 16 the record starts with 9; 62 and 68 with 0.
const PrepareCase kPrepare[] = {
    // Edge cases: kind 1 keeps its record; class 1 without the extension takes the
    // words in tenths, class 0 in thousandths (only a kind-2 record).
    {"Kind1_RecordUntouched", 1, true, 1, 1, 9.0f, 9.0f, 0.0f, 0},
    {"Class1_NoExtension_WordsInTenths", 1, false, 2, 0, 25 * 0.1f, 3 * 0.1f, 0.0f, 0},
    {"Class0_NoExtension_Kind2_WordsInThousandths", 0, false, 2, 2, 25 * 0.001f, 3 * 0.001f, 0.0f, 0},
    {"Class0_NoExtension_Kind0_Untouched", 0, false, 0, 0, 9.0f, 9.0f, 0.0f, 0},
    {"Kind4_Untouched", 1, false, 4, 4, 9.0f, 9.0f, 0.0f, 0},
    {"Class0_Extension_Kind2FromTheFloats", 0, true, 0, 2, 2.5f, 0.5f, 0.0f, 0},
    {"Class1_Extension_Kind0FromTheFloats", 1, true, 3, 0, 2.5f, 0.5f, 0.0f, 0},
    {"Class2_Kind3_ZeroPointFromTheFloats", 2, true, 0, 3, 2.5f, 9.0f, 0.5f, 1},
    {"Class3_Kind2FromTheFloats", 3, true, 3, 2, 2.5f, 0.5f, 0.0f, 0},
    // The two-channel loggers keep only the words: the column without the extension,
    // whatever the bytes behind the block say.
    {"Type11_Class1_Kind2_WordsInTenths", 1, false, 2, 0, 25 * 0.1f, 3 * 0.1f, 0.0f, 0, 11},
    {"Type11_Class1_ExtensionByteSet_StillTheWords", 1, true, 0, 0, 25 * 0.1f, 3 * 0.1f, 0.0f, 0, 11},
    {"Type66_Class0_Kind2_WordsInThousandths", 0, false, 2, 2, 25 * 0.001f, 3 * 0.001f, 0.0f, 0, 66},
    {"Type11_Class0_Kind0_Untouched", 0, false, 0, 0, 9.0f, 9.0f, 0.0f, 0, 11},
    {"Type11_Kind1_Untouched", 1, false, 1, 1, 9.0f, 9.0f, 0.0f, 0, 11},
};

class UploadChannelsPrepare : public UploadChannelsTest, public ::testing::WithParamInterface<PrepareCase> {};

TEST_P(UploadChannelsPrepare, RecordWhenThePageIsShown) {
  const PrepareCase& c = GetParam();
  logger_.block = [&c](std::uint8_t* b) { FourChannelLogger(b, c.type, c.inputClass, c.extension); };
  logger_.records = [&c](CChannelSettingsSet& channels) { RecordKind(channels, 0, c.recordKind); };
  EXPECT_EQ(Run(c.type, ToChannelPage(c.type)), 15);
  const std::uint8_t* r = Record(0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r[cr::kTransducerKind], c.kind);
  EXPECT_EQ(bytes::F32(r + cr::kScale), c.at12);
  EXPECT_EQ(bytes::F32(r + cr::kOffset), c.at16);
  EXPECT_EQ(bytes::F32(r + cr::kPressureZeroValue), c.at68);
  EXPECT_EQ(r[cr::kPressureZeroFlag], c.at62);
}

INSTANTIATE_TEST_SUITE_P(Cases, UploadChannelsPrepare, ::testing::ValuesIn(kPrepare), test_names::ByName());

TEST_F(UploadChannelsTest, Prepare_TakesTheCalibrationAsRead_NotTheWorkingCopy) {
  logger_.block = [](std::uint8_t* b) { FourChannelLogger(b, 12, 1, false); };
  logger_.records = [this](CChannelSettingsSet& channels) {
    RecordKind(channels, 0, 2);
    // The working copy changed since the read.
    bytes::PutU16(Working() + block426::kScaleWords, 70);
  };
  Run(12, ToChannelPage(12));
  ASSERT_NE(Record(0), nullptr);
  EXPECT_EQ(bytes::F32(Record(0) + cr::kScale), 25 * 0.1f);
}

// --- the block after the channel pages: a table per family -------------------------------------------

struct ByteCheck {
  int offset;
  int size;  // 1, 2 (unsigned), -2 (signed), 4 (signed 32) or 0 (float)
  double value;
  int mask = 0xFF;
};

struct PageCase {
  const char* name;
  int type;
  std::function<void(std::uint8_t*)> block;
  std::function<void(CChannelSettingsSet&)> records;
  std::string answers;  // on channel 0's page, Next included
  int expectedTop;
  std::vector<ByteCheck> bytes;
};

double ReadAt(const std::uint8_t* b, const ByteCheck& c) {
  switch (c.size) {
    case 1: return b[c.offset] & c.mask;
    case 2: return bytes::U16(b + c.offset);
    case -2: return bytes::I16(b + c.offset);
    case 4: return static_cast<std::int32_t>(bytes::U32(b + c.offset));
    default: return bytes::F32(b + c.offset);
  }
}

constexpr int kExt = block426ext::kExtension;
constexpr int kTotaliser0 = kExt + block426ext::kTotalisers;
constexpr int kLevelInputs = kExt + 109;  // a bit per channel: the level inputs

// Type 11: channel 0 a pulse input, enabled, not logged, code 0, words 10/0, meter 500.
void TwoChannelLogger(std::uint8_t* b) {
  CBlock426View view(b);
  view.SetChannelSensorKind(0, 1);
  view.SetChannelEnabled(0, 1);
  b[block426::kLogBytes] = 0;
  bytes::PutU16(b + block426::kScaleWords, 10);
  bytes::PutI16(b + block426::kOffsetWords, 0);
  bytes::PutU32(b + block426::kMeterReadings, 500);
}

// Type 12, channel 0 a pulse input with totalisers: meter 1000 with unit 2,
// a register shown with 6 digits and 2 decimals.
void MeterLogger(std::uint8_t* b) {
  FourChannelLogger(b, 12, 1, true);
  bytes::PutU32(b + block426::kMeterReadings, 1000);
  b[block426ext::kMeterUnits] = 2;
  b[kTotaliser0 + block426ext::kTotaliserUnit] = 0x62;
  bytes::PutU32(b + kTotaliser0 + block426ext::kTotaliserCount, 77);
}

// Type 61: one channel configured, logged, in log mode 1.
void SixteenChannelLogger(std::uint8_t* b) {
  b[block384::kTableCounts[0]] = 1;
  b[block384::kEnableBits[0]] = 0x01;
  b[block384::kModeBits[0]] = 0x00;
}

const std::string kNext = "press 1\n";

const PageCase kPages[] = {
    // Family D: the set-up, then the record's calibration (kind 0) into the words and the meter.
    {"D_Type11_LoggedAt8Units_TypedCalibrationIntoTheWords",
     11,
     TwoChannelLogger,
     [](CChannelSettingsSet& c) { RecordKind(c, 0, 0, 1.0f, 0.0f); },
     "select combo 7309 by data 1\nselect combo 7310 by data 8\n"
     "press 7313\nwhen dialog 7911 is shown\nset edit 7912 to \"2.5\"\nset edit 7913 to \"0.3\"\npress 1\n" +
         kNext,
     Step::kIntervalStep,
     {{block426::kChannelBytes, 1, 0x80, 0x80},
      {block426::kLogBytes, 1, 0x84},
      {block426::kScaleWords, 2, 25},
      {block426::kOffsetWords, -2, 3},
      {block426::kMeterReadings, 4, 500}}},
    {"D_Type11_Units10_Code8_NotLogged",
     11,
     TwoChannelLogger,
     nullptr,
     "select combo 7310 by data 10\n" + kNext,
     Step::kIntervalStep,
     {{block426::kLogBytes, 1, 0x08}}},
    // Code 16 shows as 100 and goes back as 16.
    {"D_Type11_Code16_Shown100_Back16",
     11,
     [](std::uint8_t* b) {
       TwoChannelLogger(b);
       b[block426::kLogBytes] = 0x90;
     },
     nullptr,
     kNext,
     Step::kIntervalStep,
     {{block426::kLogBytes, 1, 0x90}}},
    // A page left as it was sends the logger's own words back, not the record's defaults.
    {"D_Type11_PlainPass_TheLoggersWordsGoBack",
     11,
     [](std::uint8_t* b) {
       TwoChannelLogger(b);
       bytes::PutU16(b + block426::kScaleWords, 1234);
       bytes::PutI16(b + block426::kOffsetWords, -50);
     },
     [](CChannelSettingsSet& c) { RecordKind(c, 0, 0, 1.0f, 0.0f); },
     kNext,
     Step::kIntervalStep,
     {{block426::kScaleWords, 2, 1234}, {block426::kOffsetWords, -2, -50}}},
    // A record of kind 1 writes no calibration.
    {"D_Type11_RecordKind1_WordsKept",
     11,
     TwoChannelLogger,
     [](CChannelSettingsSet& c) { RecordKind(c, 0, 1, 2.5f, 0.3f); },
     kNext,
     Step::kIntervalStep,
     {{block426::kScaleWords, 2, 10}, {block426::kOffsetWords, -2, 0}}},
    // Family G: set-up on record set 0, the record's calibration (prepared from the floats), the
    // typed register into the meter and the totaliser.
    {"G_Type12_PulseWithTotaliser_SetUpMeterAndTotaliser",
     12,
     MeterLogger,
     [](CChannelSettingsSet& c) { RecordKind(c, 0, 0); },
     "select combo 7309 by data 1\nselect combo 7310 by data 10\n"
     "select combo 7306 by data 1\nanswer message box with ok\n"
     "set edit 7064 to \"+123.4\"\npress tab\n" +
         kNext,
     Step::kIntervalStep,
     {{block426::kChannelBytes, 1, 0x80, 0x80},
      {block426::kChannelBytes, 1, 3, 0x03},
      {block426::kLogBytes, 1, 0x88},
      {kExt + block426ext::kFloatScales, 0, 2.5f},
      {kExt + block426ext::kFloatOffsets, 0, 0.5f},
      {block426::kScaleWords, 2, 25},
      {block426::kOffsetWords, -2, 5},
      {block426::kMeterReadings, 4, 1234},
      {block426ext::kMeterUnits, 1, 2},
      {kTotaliser0 + block426ext::kTotaliserUnit, 1, 0x31},
      {kTotaliser0 + block426ext::kTotaliserBase, 0, 123.4f},
      {kTotaliser0 + block426ext::kTotaliserCount, 4, 0},
      {kTotaliser0 + block426ext::kTotaliserDecimals, 1, 0xFE}}},
    {"G_Type12_Code16_Shown100_Back16",
     12,
     [](std::uint8_t* b) {
       MeterLogger(b);
       b[block426::kLogBytes] = 0x10;
     },
     nullptr,
     kNext,
     Step::kIntervalStep,
     {{block426::kLogBytes, 1, 0x10}}},
    // A level input (class 2, record kind 3) set up as a plain transducer (kind 2) becomes class 3.
    {"G_Type12_Class2SetUpAsKind2_BecomesClass3",
     12,
     [](std::uint8_t* b) { FourChannelLogger(b, 12, 2, true); },
     [](CChannelSettingsSet& c) { RecordKind(c, 0, 0); },
     "select combo 7311 by data 2\nset edit 7063 to \"4.5\"\nset edit 7065 to \"1.5\"\npress tab\n" + kNext,
     Step::kIntervalStep,
     {{kLevelInputs, 1, 1, 0x01},
      {block426::kSensorBytes, 1, 5, 0x07},
      {kExt + block426ext::kFloatScales, 0, 2.5f}}},
    // And back: class 3 (record kind 2) set up with a zero point (kind 3) becomes class 2.
    {"G_Type12_Class3SetUpAsKind3_BecomesClass2_FloatsWritten",
     12,
     [](std::uint8_t* b) { FourChannelLogger(b, 12, 3, true); },
     [](CChannelSettingsSet& c) { RecordKind(c, 0, 0); },
     "select combo 7311 by data 3\nset edit 7063 to \"6.5\"\nset edit 7065 to \"-2\"\npress tab\n" + kNext,
     Step::kIntervalStep,
     {{kLevelInputs, 1, 0, 0x01},
      {kExt + block426ext::kFloatScales, 0, 6.5f},
      {kExt + block426ext::kFloatOffsets, 0, -2.0f}}},
    // Family E on a modem: a type without meters keeps its calibration words and floats.
    {"E_Type56_Units4_NoMeters_CalibrationKept",
     56,
     [](std::uint8_t* b) { FourChannelLogger(b, 56, 1, true); },
     [](CChannelSettingsSet& c) { RecordKind(c, 0, 0, 7.5f, 1.0f); },
     "select combo 7310 by data 4\n" + kNext,
     Step::kIntervalStep,
     {{block426::kLogBytes, 1, 0x02},
      {block426::kScaleWords, 2, 25},
      {block426::kOffsetWords, -2, 3},
      {kExt + block426ext::kFloatScales, 0, 2.5f}}},
    // Family F: a zero-point record writes its floats; a type without meters keeps its input class.
    {"F_Type63_ZeroPointTyped_FloatsWritten_ClassKept",
     63,
     [](std::uint8_t* b) { FourChannelLogger(b, 63, 2, true); },
     [](CChannelSettingsSet& c) { RecordKind(c, 0, 0); },
     "set edit 7063 to \"6.5\"\nset edit 7065 to \"-2\"\npress tab\n" + kNext,
     Step::kRecordTimesStep,
     {{kExt + block426ext::kFloatScales, 0, 6.5f},
      {kExt + block426ext::kFloatOffsets, 0, -2.0f},
      {kLevelInputs, 1, 0, 0x01},
      {block426::kInterval, 1, 0},
      {block426::kInterval + 1, 1, 15}}},
    // Family H61 on a modem: the Enabled check is the logged flag, the second choice the log mode.
    {"H61_Type61_SecondChoice_LogMode0",
     61,
     SixteenChannelLogger,
     nullptr,
     "select combo 7309 by data 1\n" + kNext,
     Step::kIntervalStep,
     {{block384::kEnableBits[0], 1, 1, 0x01}, {block384::kModeBits[0], 1, 1, 0x01}}},
    {"H61_Type61_Unchecked_NotLogged_NoQuestion",
     61,
     SixteenChannelLogger,
     nullptr,
     "uncheck 7308\n" + kNext,
     Step::kIntervalStep,
     {{block384::kEnableBits[0], 1, 0, 0x01}, {block384::kModeBits[0], 1, 0, 0x01}}},
};

class UploadChannelsPages : public UploadChannelsTest, public ::testing::WithParamInterface<PageCase> {};

TEST_P(UploadChannelsPages, BlockAfterThePage) {
  const PageCase& c = GetParam();
  logger_.block = c.block;
  logger_.records = c.records;
  EXPECT_EQ(Run(c.type, ToChannelPage(c.type) + c.answers), c.expectedTop);
  for (const ByteCheck& check : c.bytes)
    EXPECT_EQ(ReadAt(Working(), check), check.value) << "offset " << check.offset;
}

INSTANTIATE_TEST_SUITE_P(Cases, UploadChannelsPages, ::testing::ValuesIn(kPages), test_names::ByName());

// --- families B and C: one log mode for the logger, the last page decides --------------------------
// The type-49 pages offer their choices only on a logged pulse channel of the
// inputs variant, which only channel 0 is; the write-back is driven with the
// pages' answers directly.

struct LogPage {
  int enabled;
  int secondChoice;
  int unitsPerPulse;
};

struct LogModeCase {
  const char* name;
  int type;
  std::vector<LogPage> pages;
  int logMode;
};

// The page's channel switches the mode, whatever its logging choice says.
const LogModeCase kLogModes[] = {
    {"Type49_Channel0At8_Channel1NotEnabled_0", 49, {{1, 1, 8}, {0, 1, 8}}, 0},
    {"Type49_Channel0NotEnabled_Channel1At16_16", 49, {{0, 1, 8}, {1, 1, 16}}, 16},
    {"Type49_UnitsOutsideTheList_32", 49, {{1, 1, 3}}, 32},
    {"Type49_EnabledWithChoice0_Units2_2", 49, {{1, 0, 2}}, 2},
    {"Type53_At4_4", 53, {{1, 1, 4}}, 4},
    {"Type53_NotEnabled_0", 53, {{0, 1, 4}}, 0},
    {"Type53_EnabledWithChoice0_Units8_8", 53, {{1, 0, 8}}, 8},
};

class UploadChannelsLogMode : public UploadChannelsTest, public ::testing::WithParamInterface<LogModeCase> {};

TEST_P(UploadChannelsLogMode, LastPage) {
  const LogModeCase& c = GetParam();
  session_.SetType(c.type, 1, 0);
  Working()[5] = 0x5A;
  std::uint8_t record[90] = {};
  std::uint8_t transducer[296] = {};
  std::uint8_t name[32] = {};
  for (std::size_t k = 0; k < c.pages.size(); ++k) {
    ChannelSetupRecord setup;
    setup.inputClass = 1;
    setup.enabled = c.pages[k].enabled;
    setup.secondChoice = c.pages[k].secondChoice;
    setup.unitsPerPulse = c.pages[k].unitsPerPulse;
    const CChannelConfigPulse32WizardPage page(nullptr, 15 + 4 * static_cast<int>(k), setup, static_cast<int>(k),
                                               record, transducer, name, 1, 0, nullptr);
    WriteUploadChannelPage(c.type, session_, static_cast<int>(k), page);
  }
  EXPECT_EQ(Working()[block224::kLogMode], c.logMode);
  EXPECT_EQ(Working()[5], 0x5A);
}

INSTANTIATE_TEST_SUITE_P(Cases, UploadChannelsLogMode, ::testing::ValuesIn(kLogModes), test_names::ByName());

// --- the calibration page of the 74-byte loggers ---------------------------------------------------

// Type 4: channel 0 enabled; byte 71 bit 6 makes it a pulse channel.
void SingleChannelLogger(std::uint8_t* b, bool pulse) {
  CBlock74View view(b);
  view.SetChannelEnabled(0, 1);
  b[71] = pulse ? 0x40 : 0x00;
}

TEST_F(UploadChannelsTest, Calibration_Type4_EditedValuesIntoTheBlock) {
  logger_.block = [](std::uint8_t* b) { SingleChannelLogger(b, true); };
  EXPECT_EQ(Run(4, std::string(kPastIdentity) + "press 1\npress 1\n"
                       "set edit 7077 to \"12\"\nset edit 7078 to \"34\"\nset edit 7079 to \"-5\"\n"
                       "select combo 7341 by data 7\npress 1\n"),
            Step::kIntervalStep);
  CBlock74View view(Working());
  EXPECT_EQ(view.GetCalibrationX(0), 12);
  EXPECT_EQ(view.GetCalibrationY(0), 34);
  EXPECT_EQ(view.GetChannelOffset(0), -5);
  EXPECT_EQ(view.GetPulsePowerPoints(0), 7);
}

struct PointsCase {
  const char* name;
  int type;
  bool pulse;
  bool pointsEnabled;
};

const PointsCase kPoints[] = {
    {"Type4_PulseChannel_PowerPoints", 4, true, true},
    {"Type4_NonPulseChannel_NoPowerPoints", 4, false, false},
    {"Type1_AlwaysPowerPoints", 1, false, true},
};

class UploadChannelsPoints : public UploadChannelsTest, public ::testing::WithParamInterface<PointsCase> {};

TEST_P(UploadChannelsPoints, CalibrationPage) {
  const PointsCase& c = GetParam();
  session_.SetType(c.type, 1, 0);
  SingleChannelLogger(Working(), c.pulse);
  bool points = !c.pointsEnabled;
  bool xEditable = false;
  Play("when dialog 7055 is shown\npress 2\n");
  wizard_test::PageHost host(7064, [&](CWizardFrameDlg* w) {
    return MakeUploadCalibrationPage(c.type, w, 16, 0, session_).release();
  });
  host.onClose = [&](ui::Dialog& page) {
    const ui::Window* combo = page.GetDlgItem(CCalibrationValueWizardPage::kPointsCombo);
    const ui::Window* x = page.GetDlgItem(CCalibrationValueWizardPage::kXEdit);
    points = combo && combo->IsWindowEnabled();
    xEditable = x && x->IsWindowEnabled();
  };
  host.DoModal();
  EXPECT_EQ(points, c.pointsEnabled);
  EXPECT_TRUE(xEditable);
}

INSTANTIATE_TEST_SUITE_P(Cases, UploadChannelsPoints, ::testing::ValuesIn(kPoints), test_names::ByName());

// --- step 13: the mobile number compared exactly -----------------------------------------------------

struct MobileCase {
  const char* name;
  std::string typed;
  std::string answer;  // empty: no question expected
  int simChanged;
};

const MobileCase kMobiles[] = {
    {"Unchanged_AsksNothing", "0770090012", "", 0},
    {"OneDigitMore_Yes_SimChanged", "07700900123", "yes", 1},
    {"Changed_No_GoesOnWithTheFlagClear", "0770090013", "no", 0},
};

class UploadChannelsMobile : public UploadChannelsTest, public ::testing::WithParamInterface<MobileCase> {};

TEST_P(UploadChannelsMobile, Step13) {
  const MobileCase& c = GetParam();
  mobileAtLink_ = "0770090012";
  const std::string answer =
      c.answer.empty() ? "" : "answer message box containing \"SIM card replaced\" with " + c.answer + "\n";
  // Type 12's location takes GPRS: step 11, then the mobile number, then (no sensor) the interval.
  EXPECT_EQ(Run(12, std::string(kPastIdentity) + "press 1\nset edit 7304 to \"" + c.typed + "\"\npress 1\n" + answer),
            Step::kIntervalStep);
  EXPECT_EQ(simChanged_, c.simChanged);
  ASSERT_EQ(user_->boxes.size(), c.answer.empty() ? 0u : 1u);
  if (!c.answer.empty()) {
    EXPECT_EQ(user_->boxes[0].text, "The SIM number changed.\n\nWas the SIM card replaced?");
    EXPECT_EQ(user_->boxes[0].caption, "The SIM number changed.");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, UploadChannelsMobile, ::testing::ValuesIn(kMobiles), test_names::ByName());

// --- step 88: another location with the same numbers -------------------------------------------------

bool Stored(const std::string& key) {
  const StoreEnvironment& env = CurrentStoreEnvironment();
  CLocationTable table(env);
  table.Open(env.dataFolder, false);
  LocationRecord record;
  const bool found = table.Read(key, record) == 0;
  table.Close();
  return found;
}

TEST_F(UploadChannelsTest, SaveLocation_SameNumbers_AskedUnlessOnTheCable) {
  job_.loggerType = 1;
  job_.channelCount = 2;
  session_.SetType(1, 1, 0);
  const auto save = [this](const char* location, int kind) {
    CUploadWizardDlg wizard(&job_, nullptr, nullptr, 0, &session_, nullptr);
    wizard.SetIdentity("0002", location);
    wizard.SetLocationKind(kind);
    wizard.SetMobileNumber("07700900123");
    return wizard.SaveLocation();
  };
  ASSERT_TRUE(save("003", 0));
  page_test::RecordingDriver& user = Play(
      "answer message box containing \"0002003 has the same numbers\" with no\n"
      "answer message box containing \"0002003 has the same numbers\" with yes\n");
  // No: nothing is saved.
  EXPECT_FALSE(save("004", 0));
  EXPECT_FALSE(Stored("0002004"));
  EXPECT_TRUE(save("004", 0));
  EXPECT_TRUE(Stored("0002004"));
  ASSERT_EQ(user.boxes.size(), 2u);
  EXPECT_EQ(user.boxes[0].caption, "Numbers in use");
  // A location on the cable is saved without the search.
  EXPECT_TRUE(save("005", 1));
  EXPECT_TRUE(Stored("0002005"));
  EXPECT_EQ(user.boxes.size(), 2u);
}

// --- identities longer than the block holds ---------------------------------------------------------

struct LongIdCase {
  const char* name;
  int type;
};

const LongIdCase kLongIds[] = {{"Type12_426ExtBlock", 12}, {"Type53_224Block", 53}, {"Type11_426Block", 11}};

class UploadChannelsLongId : public UploadChannelsTest, public ::testing::WithParamInterface<LongIdCase> {};

// The view keeps what its id fields hold; the wizard goes on with that.
TEST_P(UploadChannelsLongId, ComeBackShortened) {
  const LongIdCase& c = GetParam();
  job_.loggerType = static_cast<std::uint8_t>(c.type);
  logger_ = {c.type, nullptr, nullptr};
  Play("when dialog 7055 is shown\npress 1\npress 1\npress 1\n"
       "set edit 7331 to \"ABCDEFG\"\nset edit 7337 to \"HIJKLMN\"\npress 1\npress 2\n");
  CUploadWizardDlg wizard(&job_, nullptr, nullptr, 0, &session_, nullptr);
  wizard.DoModal();
  EXPECT_EQ(wizard.GetTopStep(), Step::kLocationConnectionStep);
  EXPECT_EQ(wizard.GetZoneId(), "ABCD");
  EXPECT_EQ(wizard.GetLocationId(), "HIJ");
  EXPECT_TRUE(user_->boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, UploadChannelsLongId, ::testing::ValuesIn(kLongIds), test_names::ByName());

}  // namespace
