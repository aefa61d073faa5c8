// The uploads of type 63 and of types 67, 69 and 72: rows and choices,
// steps, the records of each step and the text messages.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "comms_dialogs/comms_dialog_test_support.h"
#include "common/comms_settings_image.h"
#include "params/model/block426_ext_view.h"
#include "params/model/logger_session.h"
#include "support/test_names.h"
#include "transfer/record_test_support.h"
#include "transfer/type63_upload_dlg.h"
#include "transfer/type67_upload_dlg.h"

namespace {

using commstest::CommsDialogFixture;
using Group = CFramedBlockUploadSessionDlg::Group;
using Records = std::vector<command_records::Record>;
using record_test::Codes;

// Builds a choice from nine 32-bit flags, setting the listed indexes to 1. The static_assert keeps
// the choice's size in step with the nine-slot array copied into it.
template <class Choice>
Choice FlagsOf(std::initializer_list<int> set) {
  std::int32_t f[9] = {};
  for (int i : set) f[i] = 1;
  Choice c;
  static_assert(sizeof c == sizeof f);
  std::memcpy(&c, f, sizeof c);
  return c;
}
// The reverse of FlagsOf: the nine flags of a choice, in field order.
template <class Choice>
std::vector<int> FieldsOf(const Choice& c) {
  std::int32_t f[9];
  std::memcpy(f, &c, sizeof f);
  return std::vector<int>(f, f + 9);
}
// Expected flags as nine slots. The order of the listed indexes does not matter.
std::vector<int> Set(std::initializer_list<int> set) {
  std::vector<int> out(9, 0);
  for (int i : set) out[static_cast<std::size_t>(i)] = 1;
  return out;
}
// Text ids of the rows, in row order.
std::vector<int> Texts(const std::vector<UploadRow>& rows) {
  std::vector<int> out;
  for (const UploadRow& r : rows) out.push_back(r.text);
  return out;
}
// Tick states for up to 100 rows, with the listed rows set to 1.
std::array<std::int32_t, 100> Checked(std::initializer_list<int> rows) {
  std::array<std::int32_t, 100> s{};
  for (int r : rows) s[static_cast<std::size_t>(r)] = 1;
  return s;
}

// --- rows and choices ----------------------------------------------------------------------------

TEST(Type63UploadRows, EveryRowForType63AndTheSetsForOthers) {
  // Kind 3 gives four rows and kind 1 gives seven. A type other than 63 turns some rows to -1: row
  // 5 for type 60, rows 1 and 3 for type 56. Row 3 of kind 1 is the time row and row 5 the SIM
  // row. Ticking only row 3 of kind 1 sets flag 5 alone.
  EXPECT_EQ(Texts(CType63UploadDlg::Rows(3, 63)), (std::vector<int>{891, 1301, 1024, 1224}));
  EXPECT_EQ(Texts(CType63UploadDlg::Rows(1, 63)), (std::vector<int>{884, 894, 890, 1225, 1301, 1224, 889}));
  EXPECT_EQ(Texts(CType63UploadDlg::Rows(1, 60)), (std::vector<int>{884, 894, 890, 1225, 1301, -1, 889}));
  EXPECT_EQ(Texts(CType63UploadDlg::Rows(3, 56)), (std::vector<int>{891, -1, 1024, -1}));
  EXPECT_EQ(CType63UploadDlg::Rows(1, 63)[3].timeRow, 1);
  EXPECT_EQ(CType63UploadDlg::Rows(1, 63)[5].simRow, 1);
  EXPECT_EQ(FieldsOf(CType63UploadDlg::ChoiceOf(3, Checked({0, 1, 2, 3}), 1)), Set({4, 6, 5, 7, 8}));
  EXPECT_EQ(FieldsOf(CType63UploadDlg::ChoiceOf(1, Checked({0, 1, 2, 3, 4, 5, 6}), 0)),
            Set({4, 0, 3, 5, 6, 7, 1}));
  EXPECT_EQ(FieldsOf(CType63UploadDlg::ChoiceOf(1, Checked({3}), 0)), Set({5}));
}

TEST(Type67UploadRows, RowsAndTheMeterFlagOfEveryOtherKind) {
  // The fourth row reads 1301 when the last argument is 0 and 1302 for 2 and 3. The call-out row
  // text follows the type: -1 for 14, 1318 for 65 and 895 for 60.
  EXPECT_EQ(Texts(CType67UploadDlg::Rows(3, 67, 0)), (std::vector<int>{891, 1301, 1024, 1107, 1224}));
  EXPECT_EQ(Texts(CType67UploadDlg::Rows(3, 69, 2)), (std::vector<int>{891, 1302, 1024, 1107, 1224}));
  EXPECT_EQ(Texts(CType67UploadDlg::Rows(1, 72, 0)), (std::vector<int>{884, 894, 1225, 1301, 1224, 889}));
  EXPECT_EQ(Texts(CType67UploadDlg::Rows(1, 67, 3)), (std::vector<int>{884, 894, 1225, 1302, 1224, 889}));
  EXPECT_EQ(CType67UploadDlg::CallOutRowText(14, 0), -1);
  EXPECT_EQ(CType67UploadDlg::CallOutRowText(65, 0), 1318);
  EXPECT_EQ(CType67UploadDlg::CallOutRowText(60, 0), 895);
  // Kind 3: flag 7 only from the meter row.
  EXPECT_EQ(FieldsOf(CType67UploadDlg::ChoiceOf(3, Checked({0}), 0)), Set({3}));
  EXPECT_EQ(FieldsOf(CType67UploadDlg::ChoiceOf(3, Checked({3}), 0)), Set({7}));
  // Every other kind: flag 7 whatever is ticked.
  EXPECT_EQ(FieldsOf(CType67UploadDlg::ChoiceOf(6, Checked({0}), 0)), Set({3, 7}));
  // With the last argument 1, flag 8 is set as well.
  EXPECT_EQ(FieldsOf(CType67UploadDlg::ChoiceOf(1, Checked({1, 2, 3, 4, 5}), 1)), Set({0, 7, 4, 5, 6, 1, 8}));
}

// --- steps ---------------------------------------------------------------------------------------

TEST(Type63Steps, FollowTheChoice) {
  using C = UploadChoice63;
  // Steps returns step numbers in order. Flag 4 gives 36, flag 5 adds 41 after 36, flag 6 puts 40
  // first, and flags 1, 0 and 3 give 38 then 36.
  const auto steps = [](std::initializer_list<int> flags) {
    return CType63UploadSessionDlg::Steps(FlagsOf<C>(flags), 63);
  };
  using V = std::vector<std::int32_t>;
  EXPECT_EQ(steps({4}), V({36}));
  EXPECT_EQ(steps({5}), V({36, 41}));
  EXPECT_EQ(steps({6, 5}), V({40, 41, 36}));
  EXPECT_EQ(steps({7}), V({})) << "the SIM voice number has no session step";
  EXPECT_EQ(steps({1, 0, 3}), V({38, 36}));
}

TEST(Type67Steps, FollowTheChoice) {
  using C = UploadChoice67;
  using V = std::vector<std::int32_t>;
  // Flag 7 adds step 39 for type 67 but not for 65. Flag 6 yields step 41 only when the SIM
  // argument is true, and capability 4 on type 69 adds 37 and 42.
  const auto steps = [](std::initializer_list<int> flags, int type, int capability, bool sim) {
    return CType67UploadSessionDlg::Steps(FlagsOf<C>(flags), type, capability, sim);
  };
  EXPECT_EQ(steps({4, 7}, 67, 0, false), V({36, 39}));
  EXPECT_EQ(steps({4}, 65, 0, false), V({36}));
  EXPECT_EQ(steps({5}, 67, 0, false), V({38, 39}));
  EXPECT_EQ(steps({5, 3, 1}, 69, 4, false), V({37, 36, 38, 42, 39}));
  EXPECT_EQ(steps({6}, 72, 0, true), V({41}));
  EXPECT_EQ(steps({6}, 72, 0, false), V({}));
  EXPECT_EQ(steps({0, 6}, 67, 0, true), V({41, 36}));
}

// --- records of each step ------------------------------------------------------------------------

const std::uint8_t kClock[6] = {20, 30, 22, 28, 2, 126};

class TwoChannelRecords : public CommsDialogFixture {
 protected:
  // The 536-byte block is filled with i*7+3 (mod 256) so that every expected record value can be
  // worked out. The comms bits are cleared so capability-dependent records start from none.
  TwoChannelRecords() {
    std::uint8_t* b = Block();
    for (int i = 0; i < 536; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + 3);
    b[block426ext::kCommsBits] = 0;
  }
  std::uint8_t* Block() { return session_.GetWorkingImage().blockArea; }
  CLoggerSession session_;
};

// With the recording flag alone, the first step has no identity records; Codes lists the record
// codes in group order.
TEST_F(TwoChannelRecords, Type63RecordingAloneHasNoIdentity) {
  ConnectionJob job = Job(1, 0, 63);
  const auto choice = FlagsOf<UploadChoice63>({4});
  CType63UploadSessionDlg dlg(&choice, 0, nullptr, &job, nullptr, session_);
  EXPECT_EQ(Codes(dlg.StepGroups(36, 0, kClock, 0)), (std::vector<int>{'@', '@', 0x10, 0x11, 0x1F, '#', 0x1C}));
  // The setting form: bit 5 set from bit 7 of the channel byte, else as stored.
  const auto g = dlg.StepGroups(36, 0, kClock, 0);
  const std::uint8_t* b = Block();
  // With the fill pattern, b[31] is 220 (0xDC) and b[58] is 153 (0x99), which has bit 7 set, so
  // the record is expected to hold 0xDC | 0x20 = 0xFC.
  const std::uint8_t v = b[31];
  EXPECT_EQ(g.back().records[1], (command_records::Record{'@', 2, static_cast<std::uint8_t>((b[58] & 0x80) ? v | 0x20 : v)}));
}

TEST_F(TwoChannelRecords, Type63ClockAloneAndIdentityWithCounters) {
  ConnectionJob job = Job(1, 0, 63);
  const auto clock = FlagsOf<UploadChoice63>({5});
  CType63UploadSessionDlg dlg(&clock, 0, nullptr, &job, nullptr, session_);
  EXPECT_EQ(Codes(dlg.StepGroups(36, 0, kClock, 0)), std::vector<int>{0x01});
  // The second argument is the step that came before. Step 41 after 36 gives only the 'd' record.
  const auto d = dlg.StepGroups(41, 36, kClock, 0);
  EXPECT_EQ(Codes(d), std::vector<int>{'d'});
  const auto identity = FlagsOf<UploadChoice63>({0, 3});
  CType63UploadSessionDlg dlg2(&identity, 0, nullptr, &job, nullptr, session_);
  EXPECT_EQ(Codes(dlg2.StepGroups(36, 0, kClock, 0)), (std::vector<int>{0x09, 0x0D, 0x12, 'J', 'J', 'A', 'A'}));
  // Step 40 holds just the call-out record in its narrow form (last argument false).
  const auto callOut = dlg2.StepGroups(40, 0, kClock, 0);
  ASSERT_EQ(callOut.size(), 1u);
  EXPECT_EQ(callOut[0].records[0], command_records::CallOut(session_.GetCommsSettings(), 63, false))
      << "the narrow form";
}

TEST_F(TwoChannelRecords, Type67FirstStepCarriesMeterValuesByType) {
  // Types 67, 69 and 72 all give the same first-step codes for flag 4. Type 60 with flags 3 and 2
  // gives the recording records ending in 0x0B instead.
  for (const int type : {67, 69, 72}) {
    SCOPED_TRACE(type);
    ConnectionJob job = Job(1, 0, type);
    const auto clock = FlagsOf<UploadChoice67>({4});
    CType67UploadSessionDlg dlg(&clock, 0, nullptr, &job, nullptr, session_);
    EXPECT_EQ(Codes(dlg.StepGroups(36, 0, kClock, 0)), (std::vector<int>{0x01, 'I', 'J', 'I', 'J', 'o', 'o'}));
  }
  ConnectionJob job = Job(1, 0, 60);
  const auto recording = FlagsOf<UploadChoice67>({3, 2});
  CType67UploadSessionDlg dlg(&recording, 0, nullptr, &job, nullptr, session_);
  EXPECT_EQ(Codes(dlg.StepGroups(36, 0, kClock, 0)), (std::vector<int>{'@', '@', 0x10, 0x11, 0x1F, '#', 0x0B}));
}

TEST_F(TwoChannelRecords, Type67GprsSetByCapability) {
  ConnectionJob job = Job(1, 0, 67);
  const auto choice = FlagsOf<UploadChoice67>({5});
  struct Case {
    std::uint8_t bits;
    std::uint8_t firmware;  // hundreds-tens digit pair of 2xx
    std::vector<int> codes;
  };
  // Type 67 reaches capability 3 only; the short and long texts otherwise.
  for (const Case& c : {Case{0x02, 0, {'s', 's', 't', 'u'}}, Case{0x04, 0, {'s', 's', 't', 'v'}},
                        Case{0x12, 0, {'s', 's', 't', 'c', 't', 0x80, 0x80, 0x81, 'v'}}}) {
    // The comms bits are set before a fresh dialog is built for each case, and the codes of step
    // 42 change with them.
    Block()[block426ext::kCommsBits] = c.bits;
    CType67UploadSessionDlg dlg(&choice, 0, nullptr, &job, nullptr, session_);
    EXPECT_EQ(Codes(dlg.StepGroups(42, 0, kClock, 0)), c.codes);
  }
}

// --- text messages -------------------------------------------------------------------------------

TEST_F(TwoChannelRecords, Type63RecordingAndClockFillOneMessage) {
  // With flags 4 and 5, the clock and recording records fit in the first message. Flags 6 and 7
  // with the number "0555" split into a 'j' first message and a call-out second message.
  ConnectionJob job = Job(3, 0, 63);
  const auto choice = FlagsOf<UploadChoice63>({4, 5});
  CType63SMSUploadDlg dlg(&choice, 0, nullptr, &job, nullptr, session_);
  EXPECT_EQ(Codes(dlg.FirstMessageRecords()), (std::vector<int>{0x12, 'A', 'A', 'l', '@', '@', 0x0B}));
  EXPECT_TRUE(dlg.SecondMessageRecords().empty()) << "no second message";
  const auto callOut = FlagsOf<UploadChoice63>({6, 7});
  CType63SMSUploadDlg dlg2(&callOut, 0, "0555", &job, nullptr, session_);
  EXPECT_EQ(Codes(dlg2.FirstMessageRecords()), std::vector<int>{'j'});
  EXPECT_EQ(Codes(dlg2.SecondMessageRecords()), (std::vector<int>{'f', 'h', 'i'}));
}

TEST_F(TwoChannelRecords, Type67MessagesAndTheirCallOutRecord) {
  ConnectionJob job = Job(6, 0, 67);
  // Kind 6 always holds the meter flag: even row 0 alone sends 'J' and 'o'.
  const auto row0 = CType67UploadDlg::ChoiceOf(6, Checked({0}), 0);
  CType67SMSUploadDlg dlg(&row0, 0, nullptr, &job, nullptr, session_);
  EXPECT_EQ(Codes(dlg.FirstMessageRecords()), (std::vector<int>{0x12, 'J', 'J', '@', '@', 0x1F, 0x0B, 'o', 'o'}));
  const auto callOut = FlagsOf<UploadChoice67>({5});
  CType67SMSUploadDlg dlg2(&callOut, 0, nullptr, &job, nullptr, session_);
  EXPECT_EQ(Codes(dlg2.SecondMessageRecords()), (std::vector<int>{'h', 'f'}));
  // The same dialog gives different second-message records once the comms bits change, so the bits
  // are read when the records are built.
  Block()[block426ext::kCommsBits] = 0x02;
  EXPECT_EQ(Codes(dlg2.SecondMessageRecords()), (std::vector<int>{'h', 's', 's', 't'}));
  // Windows 1-7 cleared: only window 0 (bytes 161-164) stays.
  std::uint8_t* windows = session_.GetCommsSettings().bytes + CommsSettingsImage::kCallWindows;
  // Each call window is 6 bytes, and all eight are filled with distinct values so that any window
  // carried past the first would show in the SMS record.
  for (int w = 0; w < 8; ++w) {
    std::uint8_t* e = windows + 6 * w;
    e[0] = 1;
    e[2] = 0;
    e[3] = static_cast<std::uint8_t>(w + 1);
    e[4] = 30;
    e[5] = static_cast<std::uint8_t>(w + 2);
  }
  const auto wide = command_records::CallOut(session_.GetCommsSettings(), 67, true);
  const auto sms = dlg2.BuildCallOutRecordSms();
  // The 193-byte SMS record must match the first 165 bytes of the wide call-out record, with every
  // byte after them zero.
  ASSERT_EQ(sms.size(), 193u);
  EXPECT_TRUE(std::equal(sms.begin(), sms.begin() + 165, wide.begin()));
  EXPECT_TRUE(std::all_of(sms.begin() + 165, sms.end(), [](std::uint8_t b) { return b == 0; }));
}

}  // namespace
