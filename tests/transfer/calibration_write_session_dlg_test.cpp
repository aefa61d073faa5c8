/*
 * Checks the calibration write session against a simulated type-14 logger. Each 48-byte record
 * must reach its address byte for byte through a '#' write, and the status line of the last step
 * must carry the right record number. Out-of-range input must write nothing, and a logger that
 * never answers must end in cancel after retries. RecordingSession keeps every step's status line,
 * and Record gives each index bytes of its own.
 */
#include "transfer/calibration_write_session_dlg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comms_dialogs/comms_dialog_test_support.h"
#include "loggersim/sim_logger_peer.h"
#include "support/test_names.h"

namespace {

using commstest::CommsDialogFixture;

// This is the base address of the simulated memory. Record slots start 0x400 past it and lie 48
// bytes apart: 0x43FC00, 0x43FC30, 0x43FC60, 0x43FC90.
constexpr std::uint32_t kSettingsMemory = 0x43F800;

// The session with the status line of every step kept.
class RecordingSession : public CCalibrationWriteSessionDlg {
 public:
  using CCalibrationWriteSessionDlg::CCalibrationWriteSessionDlg;
  std::vector<std::string> statuses;

 protected:
  // The status line is read after the base step has run, so statuses[k] is the text the dialog
  // showed for step k.
  int BeforeStep() override {
    const int r = CCalibrationWriteSessionDlg::BeforeStep();
    statuses.push_back(GetDlgItemText(kStatusLine));
    return r;
  }
};

CalibrationRecordWrite Record(std::int32_t index) {
  CalibrationRecordWrite r;
  r.index = index;
  // The bytes are index*48+i+1, so index 0 gives 1..48 and index 3 gives 145..192. Indexes 0 to 3
  // therefore never share a byte, and none of their bytes equals the 0xEE fill.
  for (int i = 0; i < 48; ++i) r.data[i] = static_cast<std::uint8_t>(index * 48 + i + 1);
  return r;
}

struct WriteCase {
  const char* name;
  std::vector<std::int32_t> indexes;
  std::vector<std::uint32_t> addresses;
  std::string statusOfTheLast;
};

class CalibrationWriteSession : public CommsDialogFixture, public ::testing::WithParamInterface<WriteCase> {
 protected:
  loggersim::SimLoggerPeer::Options Logger14() {
    loggersim::SimLoggerPeer::Options o;
    o.typeCode = 14;
    o.baseAddress = kSettingsMemory;
    // Every byte starts at 0xEE, so any byte the session did not write still reads 0xEE.
    o.memory.assign(2048, 0xEE);
    return o;
  }
};

TEST_P(CalibrationWriteSession, RecordsGoToTheirAddressesByteForByte) {
  const WriteCase& c = GetParam();
  loggersim::SimLoggerPeer logger(Logger14());
  fake.SetPeer(&logger);
  std::vector<CalibrationRecordWrite> list;
  for (const std::int32_t i : c.indexes) list.push_back(Record(i));
  ConnectionJob job = Job(1, 0, 14);
  RecordingSession dlg(&job, static_cast<std::int32_t>(list.size()), list.data(), "t1372", nullptr);
  // The expectations rebuild each record with Record, so this change shows in the writes only if
  // the dialog reads the caller's array after construction.
  list[0].data[0] = 0;  // the session wrote from its own copy
  EXPECT_EQ(Run(dlg), ui::IDOK);
  EXPECT_EQ(logger.Problem(), "");
  ASSERT_EQ(logger.writes().size(), c.addresses.size());
  std::vector<std::string> statuses;
  for (std::size_t k = 0; k < c.addresses.size(); ++k) {
    const auto& w = logger.writes()[k];
    EXPECT_EQ(w.command, '#');
    EXPECT_EQ(w.address, c.addresses[k]);
    const CalibrationRecordWrite expected = Record(c.indexes[k]);
    EXPECT_EQ(w.bytes, std::vector<std::uint8_t>(expected.data, expected.data + 48));
    // This is the slot's offset in the simulated memory; for example, 0x43FC30 gives 0x430, the
    // second slot.
    const std::size_t at = c.addresses[k] - kSettingsMemory;
    EXPECT_EQ(std::vector<std::uint8_t>(logger.memory().begin() + static_cast<long>(at),
                                        logger.memory().begin() + static_cast<long>(at + 48)),
              w.bytes);
  }
  ASSERT_GE(dlg.statuses.size(), c.addresses.size());
  // In OneRecordIndexTwo the single step shows 3, so the number is the record's index plus one,
  // not its place in the list.
  EXPECT_EQ(dlg.statuses[c.addresses.size() - 1], c.statusOfTheLast);
  // Nothing outside the records moved.
  EXPECT_EQ(logger.memory()[0x3FF], 0xEE);
  // 0x3FF is the byte just before the first slot, and 0x400 + 4*48 = 0x4C0 is the byte just after
  // the fourth.
  EXPECT_EQ(logger.memory()[0x400 + 4 * 48], 0xEE);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CalibrationWriteSession,
    ::testing::Values(WriteCase{"FourRecords", {0, 1, 2, 3}, {0x43FC00, 0x43FC30, 0x43FC60, 0x43FC90}, "t830 t1372 4"},
                      WriteCase{"ThirdOfFour_StatusNumberThree", {0, 1, 2}, {0x43FC00, 0x43FC30, 0x43FC60},
                                "t830 t1372 3"},
                      WriteCase{"OneRecordIndexTwo", {2}, {0x43FC60}, "t830 t1372 3"}),
    test_names::ByName());

class CalibrationWriteRefused : public CommsDialogFixture {};

// accepted() must be false right after construction for a count of 0 or 5, and for an index of -1,
// 4 or 7, even when a good record comes first.
TEST_F(CalibrationWriteRefused, CountOutsideOneToFourOrIndexAboveThree_WritesNothing) {
  struct Case {
    const char* name;
    std::int32_t count;
    std::vector<std::int32_t> indexes;
  } cases[] = {
      {"index 4", 1, {4}},
      {"index -1", 1, {-1}},
      {"good then index 7", 2, {1, 7}},
      {"count 5", 5, {0, 1, 2, 3, 0}},
      {"count 0", 0, {0}},
  };
  // A fresh logger for each case keeps the memory check against a clean 2048-byte block of 0xEE.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    loggersim::SimLoggerPeer::Options o;
    o.typeCode = 14;
    o.baseAddress = kSettingsMemory;
    o.memory.assign(2048, 0xEE);
    loggersim::SimLoggerPeer logger(o);
    fake.SetPeer(&logger);
    std::vector<CalibrationRecordWrite> list;
    for (const std::int32_t i : c.indexes) list.push_back(Record(i));
    ConnectionJob job = Job(1, 0, 14);
    CCalibrationWriteSessionDlg dlg(&job, c.count, list.data(), "t1372", nullptr);
    EXPECT_FALSE(dlg.accepted());
    EXPECT_EQ(Run(dlg, ""), ui::IDCANCEL);
    EXPECT_TRUE(logger.writes().empty());
    EXPECT_EQ(logger.memory(), std::vector<std::uint8_t>(2048, 0xEE));
  }
}

// No peer is set, so the write never gets an answer; the script answers the message box of dialog
// 7038 with OK.
TEST_F(CalibrationWriteRefused, SilentLogger_TheWriteRunsThreeTimes_ThenTheStandardText) {
  const CalibrationRecordWrite list[] = {Record(0), Record(1)};
  ConnectionJob job = Job(1, 0, 14);
  CCalibrationWriteSessionDlg dlg(&job, 2, list, "t1372", nullptr);
  EXPECT_EQ(Run(dlg, "when dialog 7038 is shown\nanswer message box with ok\n"), ui::IDCANCEL);
  // Two retries after the first attempt make the three runs the test name counts.
  EXPECT_EQ(dlg.calibrationRetries(), 2);
}

}  // namespace
