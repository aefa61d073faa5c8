// The download wizard's channel pages by logger family: which page, with
// which set-up and texts, and the bytes written back, over blocks the test
// places byte by byte.
#include "wizards/download_channel_pages.h"

#include <gtest/gtest.h>

#include "support/test_names.h"

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "params/model/logger_session.h"
#include "wizards/channel_config_units_pulse_wizard_page.h"

namespace {

// Tests treat the block area as at least 512 bytes: each clears that many with memset before
// placing bytes, and the write-back test compares all 512.
std::uint8_t* Block(CLoggerSession& session) {
  return session.GetWorkingImage().blockArea;
}

// One logger type's expectations. page holds the dynamic type the channel page factory must
// return, or null when it must return none; both descriptions are compared as plain ints.
struct FamilyCase {
  const char* name;
  int type;
  const std::type_info* page;  // null: no page
  int description;
  bool calibrationPage;
  int calibrationDescription;
};

// In this table every type that gets a Pulse or Pulse184 page also gets a calibration page, and no
// other type does. Types 50, 51 and 52 expect 1187 for both descriptions; all the others expect
// 1204 for the calibration description, including those that get no calibration page.
const FamilyCase kFamilyCases[] = {
    {"Type51_OwnDescriptionOnBothPages", 51, &typeid(CChannelConfigPulseWizardPage), 1187, true, 1187},
    {"Type52_OwnDescriptionOnBothPages", 52, &typeid(CChannelConfigPulseWizardPage), 1187, true, 1187},
    {"Type1_PageDescriptionAndCalibrationText", 1, &typeid(CChannelConfigPulseWizardPage), 1048, true, 1204},
    {"Type2", 2, &typeid(CChannelConfigPulseWizardPage), 1048, true, 1204},
    {"Type145", 145, &typeid(CChannelConfigPulseWizardPage), 1048, true, 1204},
    {"Type4", 4, &typeid(CChannelConfigPulseWizardPage), 1048, true, 1204},
    {"Type3_The184Twin", 3, &typeid(CChannelConfigPulse184WizardPage), 1048, true, 1204},
    {"Type50", 50, &typeid(CChannelConfigPulse184WizardPage), 1187, true, 1187},
    {"Type61_LogMode", 61, &typeid(CChannelConfigLogModeWizardPage), 1048, false, 1204},
    {"Type10", 10, &typeid(CChannelConfigLogModeWizardPage), 1187, false, 1204},
    {"Type62", 62, &typeid(CChannelConfigLogModeWizardPage), 1187, false, 1204},
    {"Type11_Units", 11, &typeid(CChannelConfigUnitsWizardPage), 1186, false, 1204},
    {"Type73", 73, &typeid(CChannelConfigUnitsWizardPage), 1186, false, 1204},
    {"Type56_UnitsPulse", 56, &typeid(CChannelConfigUnitsPulseListWizardPage), 1186, false, 1204},
    {"Type13", 13, &typeid(CChannelConfigUnitsPulseListWizardPage), 1187, false, 1204},
    {"Type84", 84, &typeid(CChannelConfigUnitsPulseListWizardPage), 1186, false, 1204},
    {"Type49_Pulse32", 49, &typeid(CChannelConfigPulse32WizardPage), 1186, false, 1204},
    {"Type53", 53, &typeid(CChannelConfigPulse32WizardPage), 1186, false, 1204},
    {"Type71_Plain", 71, &typeid(CChannelConfigPlainWizardPage), 1186, false, 1204},
    {"Type48_None", 48, nullptr, 1048, false, 1204},
};

class ChannelFamilies : public ::testing::TestWithParam<FamilyCase> {};

TEST_P(ChannelFamilies, PageAndTexts) {
  const FamilyCase& c = GetParam();
  CLoggerSession session;
  // The session is set to the case's type before any factory call, since each factory is given the
  // session.
  session.SetType(c.type, 0, 0);
  std::unique_ptr<CChannelConfigWizardPage> page = MakeChannelConfigPage(c.type, nullptr, 15, 0, session, nullptr);
  if (c.page) {
    ASSERT_TRUE(page);
    // typeid on the dereferenced pointer yields the dynamic type, so a page of the base class or
    // of a sibling class fails here even though the pointer's static type is the base.
    EXPECT_EQ(typeid(*page), *c.page);
  } else {
    EXPECT_FALSE(page);
  }
  EXPECT_EQ(ChannelPageDescription(c.type), c.description);
  // Only whether a calibration page is made is checked, through the pointer's bool conversion; its
  // class is not compared.
  EXPECT_EQ(static_cast<bool>(MakeCalibrationValuePage(c.type, nullptr, 16, 0, session)), c.calibrationPage);
  // Checked for every type, so types without a calibration page, such as 61, must still answer
  // 1204.
  EXPECT_EQ(CalibrationPageDescription(c.type), c.calibrationDescription);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChannelFamilies, ::testing::ValuesIn(kFamilyCases), test_names::ByName());

TEST(ChannelCodes, UnitsLogCodesAndRecordModes) {
  // UnitsOfLogCode maps codes 0, 1, 2, 4 and 8 to 1, 2, 4, 8 and 10 units; any other code here, 3
  // or 16, gives 100.
  const std::pair<int, int> codes[] = {{0, 1}, {1, 2}, {2, 4}, {4, 8}, {8, 10}, {3, 100}, {16, 100}};
  for (const auto& [code, units] : codes) EXPECT_EQ(UnitsOfLogCode(code), units) << code;
  // LogCodeOfUnits inverts those five pairs and sends 100, 32 and an unlisted 3 to code 16, so 100
  // units survive a round trip but 32 comes back as 100.
  const std::pair<int, int> units[] = {{100, 16}, {1, 0}, {2, 1}, {4, 2}, {8, 4}, {10, 8}, {32, 16}, {3, 16}};
  for (const auto& [u, code] : units) EXPECT_EQ(LogCodeOfUnits(u), code) << u;
  // Page and block record modes are swapped: page 0 is block 2, page 1 is block 0, page 2 is block
  // 1; page 7 also gives 1, and block 5 gives page 2.
  const std::pair<int, int> modes[] = {{0, 2}, {1, 0}, {2, 1}, {7, 1}};
  for (const auto& [page, block] : modes) EXPECT_EQ(BlockRecordMode(page), block) << page;
  const std::pair<int, int> back[] = {{0, 1}, {2, 0}, {1, 2}, {5, 2}};
  for (const auto& [block, page] : back) EXPECT_EQ(PageRecordMode(block), page) << block;
}

// enabled or secondChoice at -1 is not checked; place may be null, which leaves the block all
// zero.
struct SetupCase {
  const char* name;
  int type;
  std::function<void(std::uint8_t*)> place;
  int channel;
  int enabled, secondChoice, units, recordMode;
};

// By these cases, type 1 keeps channel n's enabled bit at byte 2 + n and type 3 at byte 22 + n;
// types 49 and 53 read one byte at 21, where 0 gives 1 unit and no second choice.
const SetupCase kSetupCases[] = {
    {"Type49_LogMode3_Units32", 49, [](std::uint8_t* b) { b[21] = 3; }, 1, -1, 1, 32, 0},
    {"Type49_LogMode0_Units1WithoutChoice", 49, [](std::uint8_t* b) { b[21] = 0; }, 0, -1, 0, 1, 0},
    {"Type53_LogMode16", 53, [](std::uint8_t* b) { b[21] = 16; }, 0, -1, 1, 16, 0},
    {"Type1_EnabledBit", 1, [](std::uint8_t* b) { b[3] = 1; }, 1, 1, 0, 0, 0},
    {"Type3_EnabledBit", 3, [](std::uint8_t* b) { b[22 + 2] = 1; }, 2, 1, 0, 0, 0},
    {"Type11_LogFlagCodeAndRecordMode", 11,
     [](std::uint8_t* b) {
       // Channel 0 of type 11: byte 30's high bit gives secondChoice 1 and its low code 8 gives 10
       // units, as UnitsOfLogCode(8); byte 56's high bit gives enabled 1.
       b[30] = 0x80 | 8;
       b[56] = 0x80 | 0x01;
     },
     0, 1, 1, 10, 1},
    {"Type56_UnknownCodeGives100_RecordModeBits0", 56,
     [](std::uint8_t* b) {
       // Channel 1 of type 56 uses bytes 31 and 58: code 5 is not a listed code, so units fall
       // back to 100; the clear high bit gives secondChoice 0, and 0x80 gives enabled 1 with
       // record mode 0.
       b[31] = 5;
       b[58] = 0x80;
     },
     1, 1, 0, 100, 0},
    {"Type61_LoggedWithMode0", 61, nullptr, 0, -1, -1, 0, 0},
};

class ChannelSetups : public ::testing::TestWithParam<SetupCase> {};

TEST_P(ChannelSetups, FromTheWorkingBlock) {
  const SetupCase& c = GetParam();
  CLoggerSession session;
  session.SetType(c.type, 0, 0);
  // Clearing first means only the placed bytes can make a field non-zero.
  std::memset(Block(session), 0, 512);
  if (c.place) c.place(Block(session));
  const ChannelSetupRecord setup = BuildChannelSetup(c.type, session, c.channel);
  if (c.enabled >= 0) {
    EXPECT_EQ(setup.enabled, c.enabled);
  }
  if (c.secondChoice >= 0) {
    EXPECT_EQ(setup.secondChoice, c.secondChoice);
  }
  EXPECT_EQ(setup.unitsPerPulse, c.units);
  EXPECT_EQ(setup.recordMode, c.recordMode);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChannelSetups, ::testing::ValuesIn(kSetupCases), test_names::ByName());

// The page's fields as the user left them.
class LeftPage : public CChannelConfigWizardPage {
 public:
  // The record reaches the base through Make, a static helper, because it must be built in the
  // base initializer before this object exists.
  LeftPage(int enabled, int secondChoice, int units, int recordMode)
      : CChannelConfigWizardPage(nullptr, 15, Make(enabled, secondChoice, units, recordMode), 0, nullptr, nullptr,
                                 nullptr, 1, nullptr) {}

 private:
  static ChannelSetupRecord Make(int enabled, int secondChoice, int units, int recordMode) {
    ChannelSetupRecord s;
    s.enabled = enabled;
    s.secondChoice = secondChoice;
    s.unitsPerPulse = units;
    s.recordMode = recordMode;
    return s;
  }
};

// bytes lists only the bytes the write must change; every other byte of the 512 must keep its
// cleared value.
struct WriteCase {
  const char* name;
  int type;
  int channel;
  int enabled, secondChoice, units, recordMode;
  std::vector<std::pair<int, int>> bytes;  // offset, expected value
};

// For types 11 and 56 the log code from LogCodeOfUnits (100 gives 16, 10 gives 8, 4 gives 2) goes
// to byte 30 for channel 0 or 31 for channel 1, with secondChoice as its high bit; enabled is the
// high bit of byte 56 or 58. Type 1 writes only the channel's enabled byte, and type 71 writes
// nothing.
const WriteCase kWriteCases[] = {
    {"Type49_SecondChoiceWithUnits32_LogMode32", 49, 0, 1, 1, 32, 0, {{21, 32}}},
    {"Type49_UnitsOutsideTheList_LogMode32", 49, 0, 1, 1, 3, 0, {{21, 32}}},
    {"Type53_NoSecondChoice_LogMode0", 53, 1, 1, 0, 8, 0, {{21, 0}}},
    {"Type53_Units16", 53, 1, 1, 1, 16, 0, {{21, 16}}},
    {"Type56_Units100_LogCode16", 56, 1, 1, 1, 100, 0, {{31, 0x80 | 16}, {58, 0x80}}},
    {"Type56_Units10_RecordMode1", 56, 0, 0, 0, 10, 1, {{30, 8}, {56, 0x01}}},
    {"Type11_Units4_RecordMode2", 11, 0, 1, 1, 4, 2, {{30, 0x80 | 2}, {56, 0x80 | 0x03}}},
    {"Type1_Disabled", 1, 1, 0, 0, 0, 0, {{3, 0}}},
    {"Type1_Enabled", 1, 0, 1, 0, 0, 0, {{2, 1}}},
    {"Type71_WritesNothing", 71, 0, 0, 1, 32, 0, {}},
};

class ChannelWriteBack : public ::testing::TestWithParam<WriteCase> {};

TEST_P(ChannelWriteBack, BlockBytesAfterNext) {
  const WriteCase& c = GetParam();
  CLoggerSession session;
  session.SetType(c.type, 0, 0);
  std::memset(Block(session), 0, 512);
  // The snapshot plus the overlay below turns any stray write anywhere in the 512 bytes into a
  // failure.
  std::vector<std::uint8_t> before(Block(session), Block(session) + 512);
  WriteBackChannelPage(c.type, session, c.channel, LeftPage(c.enabled, c.secondChoice, c.units, c.recordMode));
  std::vector<std::uint8_t> expected = before;
  for (const auto& [at, value] : c.bytes) expected[static_cast<std::size_t>(at)] = static_cast<std::uint8_t>(value);
  EXPECT_EQ(std::vector<std::uint8_t>(Block(session), Block(session) + 512), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ChannelWriteBack, ::testing::ValuesIn(kWriteCases), test_names::ByName());

// Channel 1 of type 1: the page's 40000, 7 and -3 must land as little-endian 16-bit values at 20,
// 22 and 26, and 9 as one byte at 37; -3 in 16 bits reads back as 0xFFFD.
TEST(CalibrationWriteBack, Type1_WritesTheFourValuesOfTheChannel) {
  CLoggerSession session;
  session.SetType(1, 0, 0);
  std::memset(Block(session), 0, 512);
  CCalibrationValueWizardPage page(nullptr, 20, 1, 40000, 7, -3, 9, 1, 1, nullptr);
  WriteBackCalibrationPage(1, session, 1, page);
  const std::uint8_t* b = Block(session);
  EXPECT_EQ(b[20] | b[21] << 8, 40000);
  EXPECT_EQ(b[22] | b[23] << 8, 7);
  EXPECT_EQ(b[26] | b[27] << 8, 0xFFFD);
  EXPECT_EQ(b[37], 9);
}

}  // namespace
