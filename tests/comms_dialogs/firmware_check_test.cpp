#include "comms_dialogs/firmware_check.h"

#include <gtest/gtest.h>

#include "comms_dialogs/link_dialog_test_support.h"
#include "platform/ui/message_loop.h"
#include "platform/ui/window.h"

namespace {

using linktest::LinkFixture;
using Argv = std::vector<std::string>;

// --- command lines -------------------------------------------------------------------

struct CommandCase {
  // Used as the suffix of the generated test name.
  const char* name;
  int type;
  std::uint32_t baud;
  // The whole command line as one string, with the path quoted because it may hold spaces.
  const char* text;
  Argv argv;  // after the program
};

class LoaderCommand : public ::testing::TestWithParam<CommandCase> {};

// Checks that the string form and the argument-vector form agree for port 3. In the vector the
// path is one element with no quotes. Only the file name of argv[0] is compared, since the program
// may carry a folder.
TEST_P(LoaderCommand, TextAndArguments) {
  const CommandCase& c = GetParam();
  const std::string path = "./upd_files/LOGGER V3_20.upd";
  EXPECT_EQ(BuildLoaderCommandLine(c.type, c.baud, 3, path), c.text);
  Argv argv = LoaderArguments(c.type, c.baud, 3, path);
  ASSERT_FALSE(argv.empty());
  EXPECT_EQ(platform::files::FileNameOf(argv[0]), "quibrex.exe");
  argv.erase(argv.begin());
  EXPECT_EQ(argv, c.argv);
}

// Type 14 gives -CS and type 15 gives -CS3, both with -B and the baud rate. Type 56 gives -C3 and
// no baud, so its text ends with the path's closing quote.
INSTANTIATE_TEST_SUITE_P(
    Rows, LoaderCommand,
    ::testing::Values(
        CommandCase{"Type14At115200", 14, 115200,
                    "quibrex.exe -CS -Q -N\"./upd_files/LOGGER V3_20.upd\" -B115200",
                    {"-CS", "-Q", "-N./upd_files/LOGGER V3_20.upd", "-B115200"}},
        CommandCase{"Type15At19200", 15, 19200, "quibrex.exe -CS3 -Q -N\"./upd_files/LOGGER V3_20.upd\" -B19200",
                    {"-CS3", "-Q", "-N./upd_files/LOGGER V3_20.upd", "-B19200"}},
        CommandCase{"Type56EndsWithQuote", 56, 115200, "quibrex.exe -C3 -Q -N\"./upd_files/LOGGER V3_20.upd\"",
                    {"-C3", "-Q", "-N./upd_files/LOGGER V3_20.upd"}}),
    [](const auto& p) { return std::string(p.param.name); });

// The recovery command puts -Q before the port switch, the reverse of the loader's order, and has
// no type or baud switch.
TEST(RecoveryCommand, PortAndPathOnly) {
  EXPECT_EQ(BuildRecoveryCommandLine(4, "/a b/f.upd"), "quibrex.exe -Q -C4 -N\"/a b/f.upd\"");
  Argv argv = RecoveryArguments(4, "/a b/f.upd");
  argv.erase(argv.begin());
  EXPECT_EQ(argv, (Argv{"-Q", "-C4", "-N/a b/f.upd"}));
}

// --- page dumps ---------------------------------------------------------------------------

std::string DumpRow(unsigned page, unsigned row, unsigned first, int count = 16) {
  // Builds a label from the low byte of the page as two hex digits, then the row digit, then "0".
  // For example, page 0x1F7 row 2 gives "F720 ". Then come count values counting up from first,
  // each masked to a byte, and a CRLF.
  std::string s = text::Format("%02X%X0 ", page & 0xFF, row);
  for (int i = 0; i < count; ++i) s += text::Format("%02X ", (first + static_cast<unsigned>(i)) & 0xFF);
  return s + "\r\n";
}

// Rows 0 to 2 give 48 bytes valued 0 to 47. The next label is row 4 rather than row 3, so parsing
// stops before it.
TEST(HexDump, RowsInOrderUntilALabelIsMissing) {
  // The echoed page command comes first and must be skipped by the parser.
  std::string text = "..1F7PDAPF\r\n";
  for (unsigned row = 0; row < 3; ++row) text += DumpRow(0x1F7, row, row * 16);
  text += DumpRow(0x1F7, 4, 0x40);  // row 3 missing: not reached
  const std::vector<std::uint8_t> bytes = ParseHexDump(text, 0x1F7);
  ASSERT_EQ(bytes.size(), 48u);
  for (std::size_t i = 0; i < bytes.size(); ++i) EXPECT_EQ(bytes[i], i);
}

// Sixteen full rows fill the 256-byte page. Row 1 starts at 0x81, so byte 16 is 0x81.
TEST(HexDump, WholePageOfSixteenRows) {
  std::string text;
  for (unsigned row = 0; row < 16; ++row) text += DumpRow(0, row, 0x80 + row);
  const std::vector<std::uint8_t> bytes = ParseHexDump(text, 0);
  ASSERT_EQ(bytes.size(), 256u);
  EXPECT_EQ(bytes[16], 0x81);
}

// Removing the last three characters cuts " \r\n" after the final "14". Row 0's 16 values plus row
// 1's 5 give 21 bytes. An empty text, or a bare label with no values, gives nothing.
TEST(HexDump, RowCutShortEndsTheDumpWithWhatItHeld) {
  std::string text = DumpRow(2, 0, 0) + DumpRow(2, 1, 0x10, 5);
  text.resize(text.size() - 3);  // the last value's blank and line end gone
  const std::vector<std::uint8_t> bytes = ParseHexDump(text, 2);
  ASSERT_EQ(bytes.size(), 21u);
  EXPECT_EQ(bytes.back(), 0x14);
  EXPECT_TRUE(ParseHexDump("", 0).empty());
  EXPECT_TRUE(ParseHexDump("0000", 0).empty());
}

// --- version list and filter ------------------------------------------------------------------

TEST(FirmwareFilter, NewestVersionPerPrefixThenFamilies) {
  // PRESSAV3_21 replaces V3_19 and outranks V2_40, and FLOWBBV12 opens a second prefix. NOFIRM and
  // the name with the trailing x leave no entry, so the list holds two.
  FirmwareVersionList list;
  for (const char* name : {"PRESSAV3_19.upd", "PRESSAV3_21.upd", "PRESSAV2_40.upd", "FLOWBBV12.upd", "NOFIRM.upd",
                           "PRESSAV3_21x.upd"})
    AddFirmwareVersion(name, list);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].prefix, "PRESSA");
  EXPECT_EQ(list[0].versionText, "V3_21");
  EXPECT_EQ(list[0].major, 3);
  EXPECT_EQ(list[0].minor, 21);
  // A version with no underscore part keeps the digits as major and has minor 0.
  EXPECT_EQ(list[1].versionText, "V12");
  EXPECT_EQ(list[1].minor, 0);
  // Two description|pattern| pairs: the newest file of each prefix first, then every file of each
  // prefix.
  EXPECT_EQ(BuildFirmwareFilter(list),
            "Latest Firmware Files (PRESSAV3_21*.upd;FLOWBBV12*.upd)|PRESSAV3_21*.upd;FLOWBBV12*.upd|"
            "Firmware Files (PRESSA*.upd;FLOWBB*.upd)|PRESSA*.upd;FLOWBB*.upd|");
  // BuildFirmwareFilter empties the list it is given, and an empty list yields an empty filter.
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(BuildFirmwareFilter(list), "");
}

// --- the check after a parameter download ------------------------------------------------------

class FirmwareCheck : public LinkFixture {
 protected:
  // Job(1, 0, 56) gives connection kind 1 and logger type 56. Block bytes 0 and 1 match
  // Firmware(9, 23, …), and the logger runs 3.18.
  FirmwareCheck() {
    job_ = Job(1, 0, 56);
    SetVersion(3, 18);
    working_.blockArea[0] = 9;
    working_.blockArea[1] = 23;
  }
  // The version is kept as four decimal digits. A special build puts 9 in the first digit, so
  // special 5.10 is stored as 9, 5, 1, 0 and shown as v95.10.
  void SetVersion(int major, int minor, bool special = false) {
    working_.blockArea[286] = static_cast<std::uint8_t>(special ? 9 : major / 10);
    working_.blockArea[287] = static_cast<std::uint8_t>(major % 10);
    working_.blockArea[288] = static_cast<std::uint8_t>(minor / 10);
    working_.blockArea[289] = static_cast<std::uint8_t>(minor % 10);
  }
  int Check(ui::Window* parent = nullptr) { return CheckLoggerFirmware(job_, working_, parent); }

  ConnectionJob job_;
  ParameterImage working_{};
};

// Each gate is changed alone and then restored: connection kind 0, the settings switch, type 57,
// and a block byte 0 that no file matches. Every one returns 0 with no box and no loader run.
TEST_F(FirmwareCheck, NothingDoneOffCableOrSwitchedOffOrUnlistedType) {
  PutUpdate("A.upd", {Firmware(9, 23, 4, 0)});
  Play("");
  job_.connectionKind = 0;
  EXPECT_EQ(Check(), 0);
  job_.connectionKind = 1;
  settings.Bytes()[settings_pos::kFirmwareCheckOff] = 1;
  EXPECT_EQ(Check(), 0);
  settings.Bytes()[settings_pos::kFirmwareCheckOff] = 0;
  job_.loggerType = 57;
  EXPECT_EQ(Check(), 0);
  job_.loggerType = 56;
  working_.blockArea[0] = 0;
  EXPECT_EQ(Check(), 0);
  EXPECT_TRUE(Events("message_box").empty());
  EXPECT_TRUE(LoaderRuns().empty());
}

// With no upd_files folder the result is -1 and no box is shown.
TEST_F(FirmwareCheck, MissingFolderIsMinusOneWithoutABox) {
  Play("");
  EXPECT_EQ(Check(), -1);
  EXPECT_TRUE(Events("message_box").empty());
}

// The file's second byte is 24 while the logger's block holds 23, so no file fits the hardware.
TEST_F(FirmwareCheck, NoFileForTheHardware) {
  PutUpdate("A.upd", {Firmware(9, 24, 4, 0)});
  Play("answer message box containing \"t1399\" with ok\n");
  EXPECT_EQ(Check(), -1);
  const auto boxes = Events("message_box");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].Has("\"text\":\"t1399\\n\\nt1400\""));
  EXPECT_TRUE(boxes[0].Has("\"caption\":\"t1394\""));
  EXPECT_TRUE(boxes[0].Has("\"icon\":\"information\""));
}

// The only fitting file, 3.17, is older than the logger's 3.18.
TEST_F(FirmwareCheck, AllFilesOlderThanTheLogger) {
  PutUpdate("A.upd", {Firmware(9, 23, 3, 17)});
  Play("answer message box containing \"t1401\" with ok\n");
  EXPECT_EQ(Check(), -1);
  const auto boxes = Events("message_box");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].Has("\"text\":\"t1401\\n\\nt1402\""));
  EXPECT_TRUE(boxes[0].Has("\"caption\":\"\""));
}

// A file of the logger's own version gives 0 silently, unlike an older one, which gives -1 with a
// box.
TEST_F(FirmwareCheck, SameVersionAsTheLoggerDoesNothing) {
  PutUpdate("A.upd", {Firmware(9, 23, 3, 18)});
  Play("");
  EXPECT_EQ(Check(), 0);
  EXPECT_TRUE(Events("message_box").empty());
}

struct OfferCase {
  const char* name;
  const char* script;
  int loaderExit;
  int result;
  bool loaderRan;
};

class FirmwareOffer : public FirmwareCheck, public ::testing::WithParamInterface<OfferCase> {};

// OTHERV9_99 has the highest version but device 8, so it is skipped. The newest fitting file,
// 3.20, is offered against the logger's 3.18.
TEST_P(FirmwareOffer, AnswersAndLoaderResult) {
  const OfferCase& c = GetParam();
  PutUpdate("PRESSAV3_19.upd", {Firmware(9, 23, 3, 19)});
  PutUpdate("PRESSAV3_20.upd", {Firmware(9, 23, 3, 20)});
  PutUpdate("OTHERV9_99.upd", {Firmware(8, 23, 9, 99)});
  LoaderExits(c.loaderExit);
  Play(c.script);
  EXPECT_EQ(Check(), c.result);
  const auto runs = LoaderRuns();
  if (c.loaderRan) {
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0], (Argv{"-C3", "-Q", "-N./upd_files/PRESSAV3_20.upd"}));
  } else {
    EXPECT_TRUE(runs.empty());
  }
  const auto boxes = Events("message_box");
  ASSERT_GE(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].Has("\"text\":\"t1500 v03.18\\nt1501 v03.20\\n\\nt1497\\nt1498\\n\\nt1393\\n\\nt1499\""))
      << boxes[0].line;
  EXPECT_TRUE(boxes[0].Has("\"icon\":\"question\",\"buttons\":\"yesnocancel\""));
}

// Yes then ok runs the loader, and exit 0 gives 1 while exit 3 gives -1. No, cancel, or a cancel
// at the second box gives 0 with no run.
INSTANTIATE_TEST_SUITE_P(
    Answers, FirmwareOffer,
    ::testing::Values(OfferCase{"YesOkLoaderEndsWell",
                                "answer message box containing \"t1499\" with yes\n"
                                "answer message box containing \"t1397\" with ok\n",
                                0, 1, true},
                      OfferCase{"YesOkLoaderFails",
                                "answer message box containing \"t1499\" with yes\n"
                                "answer message box containing \"t1397\" with ok\n",
                                3, -1, true},
                      OfferCase{"No", "answer message box containing \"t1499\" with no\n", 0, 0, false},
                      OfferCase{"Cancel", "answer message box containing \"t1499\" with cancel\n", 0, 0, false},
                      OfferCase{"YesThenCancel",
                                "answer message box containing \"t1499\" with yes\n"
                                "answer message box containing \"t1397\" with cancel\n",
                                0, 0, false}),
    [](const auto& p) { return std::string(p.param.name); });

// A window that counts the WM_CLOSE messages it is sent.
class ClosingParent : public ui::Window {
 public:
  // Handles WM_CLOSE itself, so the window stays alive and the closes can be counted.
  std::intptr_t OnMessage(std::uint32_t msg, std::uintptr_t w, std::intptr_t l, bool& handled) override {
    if (msg == ui::WM_CLOSE) {
      ++closes;
      handled = true;
      return 0;
    }
    return ui::Window::OnMessage(msg, w, l, handled);
  }
  int closes = 0;
};

// Check returns 0 in all three cases. Only the cancel answers close the parent. The count is read
// after pumping messages, so a close that was queued during Check has been delivered by then.
TEST_F(FirmwareCheck, CancelClosesTheParentAndNoDoesNot) {
  PutUpdate("A.upd", {Firmware(9, 23, 4, 0)});
  struct Case {
    const char* script;
    int closes;
  } cases[] = {{"answer message box containing \"t1499\" with cancel\n", 1},
               {"answer message box containing \"t1499\" with no\n", 0},
               {"answer message box containing \"t1499\" with yes\n"
                "answer message box containing \"t1397\" with cancel\n",
                1}};
  for (const Case& c : cases) {
    ClosingParent parent;
    ASSERT_TRUE(parent.CreateEx(ui::Kind::Window, nullptr, 0, "host", ui::Rect{}, 0));
    Play(c.script);
    EXPECT_EQ(Check(&parent), 0);
    ui::PumpMessages();
    EXPECT_EQ(parent.closes, c.closes) << c.script;
    parent.DestroyWindow();
  }
  EXPECT_TRUE(LoaderRuns().empty());
}

// The forceupdate file name changes the offer to a warning with ok and cancel. The current version
// is shown as 5.10 without the 9 mark of the special build.
TEST_F(FirmwareCheck, ForcedUpdateShowsOkCancelAndTheUnmarkedVersion) {
  SetVersion(5, 10, true);  // digits 9, 5, 1, 0
  PutUpdate("PRESSA forceupdate V6.upd", {Firmware(9, 23, 6, 0)});
  Play("answer message box containing \"t1398\" with ok\n"
       "answer message box containing \"t1397\" with ok\n");
  EXPECT_EQ(Check(), 1);
  const auto boxes = Events("message_box");
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_TRUE(boxes[0].Has("t1500 v05.10\\nt1501 v06.00")) << boxes[0].line;
  EXPECT_TRUE(boxes[0].Has("\"icon\":\"warning\",\"buttons\":\"okcancel\""));
  EXPECT_TRUE(boxes[1].Has("\"caption\":\"t1390\",\"icon\":\"warning\",\"buttons\":\"okcancel\""));
}

// A special build is offered files of its own version. Of the two equal files, B.upd is the one
// passed to the loader.
TEST_F(FirmwareCheck, SpecialBuildIsOfferedTheLaterFileOfItsOwnVersion) {
  SetVersion(5, 10, true);
  PutUpdate("A.upd", {Firmware(9, 23, 5, 10)});
  PutUpdate("B.upd", {Firmware(9, 23, 5, 10)});
  Play("answer message box containing \"t1499\" with yes\n"
       "answer message box containing \"t1397\" with ok\n");
  EXPECT_EQ(Check(), 1);
  const auto boxes = Events("message_box");
  ASSERT_GE(boxes.size(), 1u);
  EXPECT_TRUE(boxes[0].Has("t1500 v95.10\\nt1501 v05.10")) << boxes[0].line;
  ASSERT_EQ(LoaderRuns().size(), 1u);
  EXPECT_EQ(LoaderRuns()[0].back(), "-N./upd_files/B.upd");
}

// Types 14 and 15 take hardware and version as plain bytes at 536 to 539. Here the hardware is 30,
// 2 and the version 1.4, so the file's 1.5 is newer. The loader gets -CS and the job's baud rate.
TEST_F(FirmwareCheck, BinaryVersionOfTypes14And15) {
  job_ = Job(1, 0, 15);
  job_.baudRate = 115200;
  working_.blockArea[536] = 30;
  working_.blockArea[537] = 2;
  working_.blockArea[538] = 1;
  working_.blockArea[539] = 4;
  PutUpdate("G.upd", {Firmware(30, 2, 1, 5)});
  Play("answer message box containing \"t1499\" with yes\n"
       "answer message box containing \"t1397\" with ok\n");
  EXPECT_EQ(Check(), 1);
  ASSERT_EQ(LoaderRuns().size(), 1u);
  EXPECT_EQ(LoaderRuns()[0], (Argv{"-CS", "-Q", "-N./upd_files/G.upd", "-B115200"}));
}

// The loader folder points at a missing path, so the loader cannot start and a third, error box
// follows. The folder is reset before the assertions so later tests use the default.
TEST_F(FirmwareCheck, LoaderThatCannotStartIsReported) {
  PutUpdate("A.upd", {Firmware(9, 23, 4, 0)});
  firmware_testing::SetLoaderFolder(folder_ / "nowhere");
  Play("answer message box containing \"t1499\" with yes\n"
       "answer message box containing \"t1397\" with ok\n"
       "answer message box containing \"t1395\" with ok\n");
  const int r = Check();
  firmware_testing::SetLoaderFolder("");
  EXPECT_EQ(r, -1);
  const auto boxes = Events("message_box");
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_TRUE(boxes[2].Has("\"caption\":\"t1394\",\"icon\":\"error\""));
}

}  // namespace
