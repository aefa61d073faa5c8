/*
 * Tests the calibration entry in layers. CalibrationWordsFor turns three typed values and four
 * reference points into two 16-bit words. MemoryDumpText reads words from hex dump text.
 * CLoggerCalEntryDialog checks bounds and shows rows by channel, and RunCalibrationEntryOperation
 * ties these together. The operation's outside work goes through CalibrationEntryServices, whose
 * lambdas here count link runs and uploads and keep the byte writes, so each test checks what
 * would be sent. Channel kinds live in block bytes 282 to 285, with 2 meaning analogue and 1
 * counter in these fixtures.
 */
#include "operations/calibration_entry.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/connection_job.h"
#include "operations/calibration_entry_operation.h"
#include "operations/operations_test_support.h"
#include "params/model/logger_session.h"
#include "platform/bytes.h"
#include "platform/files.h"
#include "support/temp_folder.h"
#include "support/test_names.h"

namespace {

using commstest::CommsDialogFixture;

struct WordsCase {
  const char* name;
  double e1, e2, e3;
  ReferencePoints points;
  bool countsSigned;
  bool ok;
  std::uint16_t word1, word2;
};

class CalibrationWords : public ::testing::TestWithParam<WordsCase> {};

TEST_P(CalibrationWords, FromTheLineThroughTheReferencePoints) {
  const WordsCase& c = GetParam();
  // 7 is a sentinel: when the call returns false, both words must still be 7, which shows that
  // nothing is written on failure.
  std::uint16_t w1 = 7, w2 = 7;
  EXPECT_EQ(CalibrationWordsFor(c.e1, c.e2, c.e3, c.points, c.countsSigned, w1, w2), c.ok);
  EXPECT_EQ(w1, c.ok ? c.word1 : 7);
  EXPECT_EQ(w2, c.ok ? c.word2 : 7);
}

// With the same points, typing 0.5 and 2.0 gives 1500 and 2000, while 0 and 1.0 give 1000 and
// 1000. Equal first and third points return false, as does the unprogrammed case whose last point
// is 0xFFFF.
INSTANTIATE_TEST_SUITE_P(
    Points, CalibrationWords,
    ::testing::Values(WordsCase{"HalfAndTwo", 0.5, 2.0, 10, {0, 1000, 10000, 11000}, false, true, 1500, 2000},
                      WordsCase{"ZeroAndOne", 0, 1.0, 10, {0, 1000, 10000, 11000}, false, true, 1000, 1000},
                      WordsCase{"SignedCountsBelowZero", 0, 1.0, 10, {0, 0xFC18, 10000, 1000}, true, true,
                                0xFC19, 200},
                      WordsCase{"EqualPoints_NothingWritten", 0.5, 2.0, 10, {5000, 1000, 5000, 2000}, false, false, 0,
                                0},
                      WordsCase{"Unprogrammed_WordOutOfRange", 0.5, 2.0, 10, {0, 1000, 1, 0xFFFF}, false, false, 0,
                                0}),
    test_names::ByName());

// Each row is a hex address followed by up to 16 hex bytes; the 0150 row is short, with 12 bytes,
// so its readable range ends before 0x15C.
const char kDump[] =
    "0270 ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff ff\r\n"
    "0280 00 00 e8 03 10 27 f8 2a 01 02 03 04 05 06 07 0a\r\n"
    "0150 00 01 02 03 04 05 06 07 34 12 ab cd\r\n";

struct DumpCase {
  const char* name;
  std::uint16_t address;
  bool found;
  std::uint16_t word;
};

class DumpRows : public ::testing::TestWithParam<DumpCase> {};

TEST_P(DumpRows, WordsLowByteFirst) {
  MemoryDumpText dump;
  dump.SetText(kDump);
  // 99 shows that the word is overwritten even on a miss, since the cases that find nothing expect
  // 0.
  std::uint16_t word = 99;
  EXPECT_EQ(dump.ReadWord(GetParam().address, word), GetParam().found);
  EXPECT_EQ(word, GetParam().word);
}

// Words are low byte first: row 0280 (640) reads 0 at 640 and e8 03 = 1000 at 642. At 655 the high
// byte would come from row 0290, which is absent, so 0x0a is returned. At 344 (0x158) the bytes 34
// 12 give 0x1234, while 348 and 0x300 find nothing.
INSTANTIATE_TEST_SUITE_P(Rows, DumpRows,
                         ::testing::Values(DumpCase{"RowStart", 640, true, 0}, DumpCase{"Second", 642, true, 1000},
                                           DumpCase{"Third", 644, true, 10000}, DumpCase{"Fourth", 646, true, 11000},
                                           DumpCase{"LastOfRow_HighByteFromAMissingRow", 655, true, 0x0a},
                                           DumpCase{"OneRecordSet", 344, true, 0x1234},
                                           DumpCase{"PastTheShortRowEnd", 348, false, 0},
                                           DumpCase{"MissingRow", 0x300, false, 0}),
                         test_names::ByName());

TEST(MemoryDump, LoadsTheFirstMatchingFile_MissingFileGivesAnEmptyText) {
  TempFolder folder;
  ASSERT_TRUE(platform::files::WriteFileAtomic(folder.Path("coma0201.tmp"), std::string(kDump)));
  MemoryDumpText dump;
  // The argument is a wildcard pattern; coma02*.tmp matches the one file written.
  dump.Load(folder.Path("coma02*.tmp"));
  std::uint16_t word = 0;
  EXPECT_TRUE(dump.ReadWord(642, word));
  EXPECT_EQ(word, 1000);
  // A pattern matching nothing clears the text left by the previous Load, so 642 now misses and
  // reads 0.
  dump.Load(folder.Path("none*.tmp"));
  EXPECT_FALSE(dump.ReadWord(642, word));
  EXPECT_EQ(word, 0);
}

// A file far longer than any dump (sparse, as a damaged disk leaves it) is
// not read: the text stays empty and every word reads 0.
TEST(MemoryDump, FileLongerThanAnyDump_GivesAnEmptyText) {
  TempFolder folder;
  const std::string path = folder.Path("coma0201.tmp");
  ASSERT_TRUE(platform::files::WriteFileAtomic(path, std::string(kDump)));
  // Extends the file to 64 GiB (64 << 30) without writing data, so the dump's text still sits at
  // its start.
  ASSERT_EQ(::truncate(path.c_str(), std::int64_t{64} << 30), 0);
  MemoryDumpText dump;
  dump.Load(folder.Path("coma02*.tmp"));
  std::uint16_t word = 7;
  EXPECT_FALSE(dump.ReadWord(642, word));
  EXPECT_EQ(word, 0);
}

// --- the dialog -----------------------------------------------------------------------

class TestEntryDialog : public CLoggerCalEntryDialog {
 public:
  using CLoggerCalEntryDialog::CLoggerCalEntryDialog;
  // Whether OK was enabled right after the base initialisation, before the script types anything.
  bool okEnabledAtStart = true;
  // Filled on cancel with the visibility of controls 7141 + k, while rowEnabled gets the enabled
  // state of edits 7149 + k, one entry per row.
  std::vector<bool> rowShown;
  std::vector<bool> rowEnabled;

 protected:
  bool OnInitDialog() override {
    const bool r = CLoggerCalEntryDialog::OnInitDialog();
    okEnabledAtStart = GetDlgItem(ui::IDOK)->IsWindowEnabled();
    return r;
  }
  // The states are read before the base OnCancel closes the dialog; they stay empty if the dialog
  // ends with OK.
  void OnCancel() override {
    for (int k = 0; k < kRows; ++k) rowShown.push_back(GetDlgItem(7141 + k)->IsWindowVisible());
    for (int k = 0; k < kRows; ++k) rowEnabled.push_back(GetDlgItem(7149 + k)->IsWindowEnabled());
    CLoggerCalEntryDialog::OnCancel();
  }
};

class EntryDialog : public CommsDialogFixture {
 protected:
  // Channels 1 and 2 of a type-12 logger analogue, 3 and 4 counters.
  ConnectionJob EntryJob(int type, int channels) {
    ConnectionJob job = Job(1, 0, type);
    // channelCount sets how many rows the dialog shows, as the three-channel test checks.
    job.channelCount = channels;
    std::uint8_t* block = session.GetWorkingImage().blockArea;
    block[282] = 2;
    block[283] = 2;
    block[284] = 1;
    block[285] = 1;
    return job;
  }
  CLoggerSession session;
};

struct BoundsCase {
  const char* name;
  const char* value1;
  const char* value2;
  // Script lines answering the questions the values raise, appended after OK is pressed.
  std::string answers;
  int result;
};

class Bounds : public EntryDialog, public ::testing::WithParamInterface<BoundsCase> {};

// Row 0 gets value1 in 7149, value2 in 7283 and 10 in 7284 before OK is pressed; OK starts
// disabled, and typing checks the row.
TEST_P(Bounds, QuestionsOnlyOutsideTheBounds) {
  const ConnectionJob job = EntryJob(12, 4);
  TestEntryDialog dlg(&job, &session, nullptr);
  Script(std::string("when dialog 7368 is shown\n") + "set edit 7149 to \"" + GetParam().value1 + "\"\n" +
         "set edit 7283 to \"" + GetParam().value2 + "\"\nset edit 7284 to \"10\"\npress 1\n" + GetParam().answers);
  EXPECT_EQ(dlg.DoModal(), GetParam().result);
  EXPECT_TRUE(script_->Finished());
  EXPECT_FALSE(dlg.okEnabledAtStart);
  EXPECT_TRUE(dlg.checked(0)) << "typing checks the row";
}

// The LowEnds (-1.0, 0.2) and HighEnds (1.0, 3.0) pairs pass without a question. 1.01 asks t1377,
// 3.01 asks t1379, and values outside on both sides ask both, in that order. Answering no leaves
// the dialog open until 2 cancels it.
INSTANTIATE_TEST_SUITE_P(
    Values, Bounds,
    ::testing::Values(
        BoundsCase{"LowEnds", "-1.0", "0.2", "", ui::IDOK}, BoundsCase{"HighEnds", "1.0", "3.0", "", ui::IDOK},
        BoundsCase{"FirstAbove_Yes", "1.01", "2", "answer message box containing \"t1377\" with yes\n", ui::IDOK},
        BoundsCase{"SecondAbove_Yes", "0.5", "3.01", "answer message box containing \"t1379\" with yes\n", ui::IDOK},
        BoundsCase{"BothOutside_YesYes", "2", "5",
                   "answer message box containing \"t1377\" with yes\nanswer message box containing \"t1379\" with "
                   "yes\n",
                   ui::IDOK},
        BoundsCase{"FirstAbove_NoKeepsTheDialog", "1.01", "2",
                   "answer message box containing \"t1377\" with no\npress 2\n", ui::IDCANCEL}),
    test_names::ByName());

// With three channels, row 3 is hidden; row 2, a counter, stays visible but its edit is disabled.
TEST_F(EntryDialog, RowsFromTheChannelCountOnAreHidden_CountersDisabled) {
  const ConnectionJob job = EntryJob(12, 3);
  TestEntryDialog dlg(&job, &session, nullptr);
  Script("when dialog 7368 is shown\npress 2\n");
  EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
  EXPECT_TRUE(script_->Finished());
  EXPECT_EQ(dlg.rowShown, (std::vector<bool>{true, true, true, false}));
  EXPECT_EQ(dlg.rowEnabled, (std::vector<bool>{true, true, false, false}));
}

TEST_F(EntryDialog, ActiveRecording_AskedFirst_NoCloses) {
  const ConnectionJob job = EntryJob(12, 4);
  // Setting byte 270 to 1 raises question t1388 before the dialog opens; answering no ends with
  // IDCANCEL and no dialog.
  session.GetWorkingImage().blockArea[270] = 1;
  TestEntryDialog dlg(&job, &session, nullptr);
  Script("answer message box containing \"t1388\" with no\n");
  EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
  EXPECT_TRUE(script_->Finished());
}

TEST_F(EntryDialog, NoAnalogueChannel_ToldAndClosed) {
  const ConnectionJob job = EntryJob(12, 4);
  // Marking all four channels 1 leaves no analogue channel, so only t1124 is shown and the dialog
  // never opens.
  for (int i = 282; i < 286; ++i) session.GetWorkingImage().blockArea[i] = 1;
  TestEntryDialog dlg(&job, &session, nullptr);
  Script("answer message box containing \"t1124\" with ok\n");
  EXPECT_EQ(dlg.DoModal(), ui::IDCANCEL);
  EXPECT_TRUE(script_->Finished());
}

// --- the operation ----------------------------------------------------------------------

class EntryOperation : public EntryDialog {
 protected:
  EntryOperation() {
    // Each link run is counted and returns a copy of link as it stands at that call, so tests can
    // set link after the fixture is built.
    services.runLink = [this](ConnectionJob&, CLoggerSession&) {
      ++links;
      return link;
    };
    // Keeps the last list of byte writes and whether they were to be sent as text, then answers
    // IDOK.
    services.writeBytes = [this](ConnectionJob&, const std::vector<MemoryByteWrite>& w, bool asText) {
      written = w;
      text = asText;
      return ui::IDOK;
    };
    // The upload, parameter-write and record-write services likewise count or keep what they get
    // and answer IDOK.
    services.type12Upload = [this](ConnectionJob&, CLoggerSession&) {
      ++uploads;
      return ui::IDOK;
    };
    services.parameterWrite = [this](ConnectionJob&, const ParameterImage&) {
      ++parameterWrites;
      return ui::IDOK;
    };
    services.recordWrite = [this](ConnectionJob&, const std::vector<EntryRecordWrite>& r) {
      records = r;
      return ui::IDOK;
    };
  }

  CalibrationEntryServices services;
  CalibrationEntryLink link;
  // Number of runLink calls.
  int links = 0;
  std::vector<MemoryByteWrite> written;
  // The asText flag of the last byte write.
  bool text = false;
  int uploads = 0;
  int parameterWrites = 0;
  std::vector<EntryRecordWrite> records;
};

TEST_F(EntryOperation, TypeWithoutTheEntry_ReturnsAtOnce) {
  // Type 11 has no calibration entry: the operation returns 1 before the link is run.
  ConnectionJob job = EntryJob(11, 2);
  EXPECT_EQ(RunCalibrationEntryOperation(&job, &session, services), 1);
  EXPECT_EQ(links, 0);
}

TEST_F(EntryOperation, LinkNotOk_EndsQuietly) {
  // link is still default constructed, so after one link run the operation ends with no writes,
  // and no dialog is scripted.
  ConnectionJob job = EntryJob(68, 4);
  Script("");
  EXPECT_EQ(RunCalibrationEntryOperation(&job, &session, services), 1);
  EXPECT_EQ(links, 1);
  EXPECT_TRUE(written.empty());
}

TEST_F(EntryOperation, PageThatCannotBeRead_EndsWithTheReadError_NoWrite) {
  ConnectionJob job = EntryJob(68, 4);
  // The page is reported as read but not good, so the operation shows t999 and writes nothing.
  session.SetType(68, 0, 0);
  link.ok = true;
  link.pageRead = true;
  link.pageOk = false;
  Script("answer message box containing \"t999\" with ok\n");
  EXPECT_EQ(RunCalibrationEntryOperation(&job, &session, services), 1);
  EXPECT_TRUE(script_->Finished());
  EXPECT_TRUE(written.empty());
}

// A logger whose link read left the type, its analogue channels, the block
// indices and the reference points.
class EntryRoad : public EntryOperation {
 protected:
  void Logger(int type, std::vector<int> analogue, std::vector<std::uint8_t> blockIndex = {}) {
    // Replaces runLink. The link run sets the type, marks all four channels as counters (1), then
    // marks the listed ones analogue (2), then ORs in each block index. So {0x20, 0x10} on
    // analogue channels 0 and 1 gives kind bytes 0x22 and 0x12.
    services.runLink = [this, type, analogue, blockIndex](ConnectionJob&, CLoggerSession& s) {
      ++links;
      s.SetType(type, 1, 0);
      std::uint8_t* block = s.Image().BlockArea();
      for (int c = 0; c < 4; ++c) block[282 + c] = 1;
      for (int c : analogue) block[282 + c] = 2;
      // A channel's block index is the high nibble of its kind byte.
      for (std::size_t i = 0; i < blockIndex.size(); ++i) block[282 + i] |= blockIndex[i];
      return link;
    };
    link.ok = true;
  }
  // Marks the page as read and good, and puts the four reference-point words at offset at.
  void Points(std::size_t at, std::uint16_t w0, std::uint16_t w1, std::uint16_t w2, std::uint16_t w3) {
    link.pageRead = true;
    link.pageOk = true;
    bytes::PutU16(link.page.data() + at, w0);
    bytes::PutU16(link.page.data() + at + 2, w1);
    bytes::PutU16(link.page.data() + at + 4, w2);
    bytes::PutU16(link.page.data() + at + 6, w3);
  }
  // Row k's three edits are 7149 + k, 7283 + 2k and 7284 + 2k, so row 1 uses 7150, 7285 and 7286.
  static std::string Row(int k, const char* v1, const char* v2, const char* v3) {
    return "set edit " + std::to_string(7149 + k) + " to \"" + v1 + "\"\nset edit " + std::to_string(7283 + 2 * k) +
           " to \"" + v2 + "\"\nset edit " + std::to_string(7284 + 2 * k) + " to \"" + v3 + "\"\n";
  }
  using Writes = std::vector<std::pair<int, int>>;
  // The byte writes as (address, value) pairs, for comparing in one expectation.
  Writes Written() const {
    Writes out;
    for (const MemoryByteWrite& w : written) out.emplace_back(w.address, w.value);
    return out;
  }
};

TEST_F(EntryRoad, OneRecordGroup_WordsOfTheSet_WrittenAt32To35_ThenTheParameterSession) {
  Logger(68, {0, 1});
  Points(88, 0, 1000, 10000, 11000);
  ConnectionJob job = EntryJob(68, 4);
  Script("when dialog 7368 is shown\n" + Row(0, "0.5", "2.0", "10") +
         "press 1\nanswer message box containing \"t1373\" with ok\n");
  EXPECT_EQ(RunCalibrationEntryOperation(&job, &session, services), 1);
  EXPECT_TRUE(script_->Finished());
  // 1500 is 0x05DC and 2000 is 0x07D0, written low byte first as DC 05 and D0 07.
  EXPECT_EQ(Written(), (Writes{{32, 0xDC}, {33, 0x05}, {34, 0xD0}, {35, 0x07}})) << "1500 and 2000";
  EXPECT_FALSE(text);
  // A single parameter write follows, and type 68 runs no upload.
  EXPECT_EQ(parameterWrites, 1);
  EXPECT_EQ(uploads, 0);
}

TEST_F(EntryRoad, OneRecordGroup_OnlyTheThirdRowChecked_WritesNothing) {
  Logger(68, {0, 1, 2});
  Points(88, 0, 1000, 10000, 11000);
  ConnectionJob job = EntryJob(68, 4);
  // Only row 2 is filled and checked, and nothing is written, not even the parameters.
  Script("when dialog 7368 is shown\n" + Row(2, "0.5", "2.0", "10") + "press 1\n");
  EXPECT_EQ(RunCalibrationEntryOperation(&job, &session, services), 1);
  EXPECT_TRUE(script_->Finished());
  EXPECT_TRUE(written.empty());
  EXPECT_EQ(parameterWrites, 0);
}

TEST_F(EntryRoad, EqualReferencePoints_RowWritesNothing) {
  Logger(68, {0, 1});
  // Equal first and third points give no words, as in the CalibrationWords case, so nothing is
  // written.
  Points(88, 5000, 1000, 5000, 1000);
  ConnectionJob job = EntryJob(68, 4);
  Script("when dialog 7368 is shown\n" + Row(0, "0.5", "2.0", "10") + "press 1\n");
  EXPECT_EQ(RunCalibrationEntryOperation(&job, &session, services), 1);
  EXPECT_TRUE(script_->Finished());
  EXPECT_TRUE(written.empty());
}

TEST_F(EntryRoad, FourChannelGroup_UnprogrammedSetsAskOnce_CancelWritesNothing) {
  Logger(12, {0, 1}, {0x10, 0x20});
  // The point sets at 128 and 136 both start with 0xFFFF; one t1437 question covers both channels,
  // and cancel writes nothing.
  Points(128, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF);
  Points(136, 0xFFFF, 1000, 10000, 11000);
  ConnectionJob job = EntryJob(12, 4);
  Script("when dialog 7368 is shown\n" + Row(0, "0.5", "2.0", "10") + Row(1, "0.5", "2.0", "10") +
         "press 1\nanswer message box containing \"t1437\" with cancel\n");
  EXPECT_EQ(RunCalibrationEntryOperation(&job, &session, services), 1);
  EXPECT_TRUE(script_->Finished()) << "one question for both channels";
  EXPECT_TRUE(written.empty());
}

TEST_F(EntryRoad, FourChannelGroup_TextDump_ChannelBlocksByIndex_ThenTheFamilyUpload) {
  Logger(12, {0, 1}, {0x20, 0x10});
  TempFolder folder;
  const std::string dump =
      "0280 00 00 e8 03 10 27 f8 2a 00 00 e8 03 10 27 f8 2a\r\n"
      "0290 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00\r\n";
  ASSERT_TRUE(platform::files::WriteFileAtomic(folder.Path("coma0201.tmp"), dump));
  // The points come from the text dump named by decodedPath, whose 0280 and 0288 groups both hold
  // 0, 1000, 10000 and 11000.
  link.decodedPath = folder.Path("coma0201.tmp");
  ConnectionJob job = EntryJob(12, 4);
  Script("when dialog 7368 is shown\n" + Row(0, "0", "1.0", "10") +
         "press 1\nanswer message box containing \"t1373\" with ok\n");
  EXPECT_EQ(RunCalibrationEntryOperation(&job, &session, services), 1);
  EXPECT_TRUE(script_->Finished());
  // A run based on a dump sends its writes as text and runs the type-12 upload once.
  EXPECT_TRUE(text);
  // Channel 1 keeps its words in block 1: addresses 36 to 39.
  EXPECT_EQ(Written(), (Writes{{36, 0xE8}, {37, 0x03}, {38, 0xE8}, {39, 0x03}})) << "1000 and 1000";
  EXPECT_EQ(uploads, 1);
}

}  // namespace
