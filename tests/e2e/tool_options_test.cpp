// The simulator and the word-file builder as a user meets them at the shell:
// --help explains, a wrong command line is refused naming what was wrong,
// with the exit statuses brelvinor-host gives (64 usage, 65 data, 66 input,
// 73 output).
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "platform/files.h"
#include "support/command_run.h"
#include "support/temp_folder.h"
#include "support/test_names.h"

namespace {

// One command line a tool must refuse with status 64; says is the message expected right after
// "<tool name>: ".
struct RefusalCase {
  const char* name;
  const char* tool;  // its path; the name it gives itself is the file name
  const char* args;
  const char* says;
};

// A tool run with the arguments; streams says where its output goes.
CommandRun RunTool(const char* tool, const std::string& args, const char* streams) {
  // streams is appended as it stands, so it must begin with a space: " 2>&1" folds standard error
  // into out, " 2>/dev/null" leaves only standard output to check.
  std::string command = tool;
  command.append(" ").append(args).append(streams);
  return RunCommand(command);
}

// Paths of both tools; ToolRefusal takes each tool's own name from the part after the last slash.
constexpr const char* kLoggersim = BRELVINOR_LOGGERSIM_PATH;
constexpr const char* kWordfile = BRELVINOR_WORDFILE_PATH;

// By default standard error is folded into out, since refusals and file errors are checked from
// there.
CommandRun Loggersim(const std::string& args, const char* streams = " 2>&1") {
  return RunTool(kLoggersim, args, streams);
}

// Every option, its unit and its default.
constexpr const char* kHelpSays[] = {"--script FILE",
                                     "--logger TYPE",
                                     "type code",
                                     "--pager",
                                     "--rate BAUD",
                                     "bits per second",
                                     "default 0: any rate",
                                     "--memory FILE",
                                     "--base ADDR",
                                     "--reads N",
                                     "--extra N",
                                     "--modem",
                                     "--dial-result WORD",
                                     "CONNECT (default)",
                                     "\"NO DIALTONE\"",
                                     "--limit MS",
                                     "milliseconds",
                                     "default 30000",
                                     "--linger MS",
                                     "default 200",
                                     "--trace",
                                     "--transceiver",
                                     "--radio ADDR",
                                     "--radio-chunk N",
                                     "default 245",
                                     "--save FILE",
                                     "learns types 1, 3, 4, 5,\n"
                                     "                      10-15, 49, 53, 56, 61, 62, 65-68, 71, 72 and 84",
                                     "Types 4 and 5 hear at 1200 baud",
                                     "exit status",
                                     "\n  64  usage error",
                                     "\n  65  the exchange file has an error",
                                     "\n  66  a file named cannot be read",
                                     "\n  69  no pseudo-terminal",
                                     "\n  73  the files of --save cannot be written"};

// Standard error is discarded, so every phrase must be on standard output; "--logger 56 --help"
// checks that --help still explains when it comes after another option. The long multi-line entry
// must match the help's line break and indentation exactly.
TEST(LoggersimOptions, Help_ExplainsEveryOptionWithItsUnitAndDefault) {
  for (const char* args : {"--help", "-h", "--logger 56 --help"}) {
    // Names which of the three command lines a failing phrase came from.
    SCOPED_TRACE(args);
    const CommandRun run = Loggersim(args, " 2>/dev/null");
    EXPECT_EQ(run.status, 0);
    for (const char* said : kHelpSays)
      EXPECT_NE(run.out.find(said), std::string::npos) << said << "\n" << run.out;
  }
}

// The options a text names: in the usage, every --word; in the explanations,
// those that begin a line.
std::set<std::string> OptionsIn(const std::string& text, const char* pattern) {
  // With std::regex::multiline, '^' matches at each line start; only capture group 1, the option
  // itself, is kept, and the set drops repeats, so an option named twice counts once.
  std::set<std::string> found;
  const std::regex option(pattern, std::regex::multiline);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it)
    found.insert((*it)[1].str());
  return found;
}

// The usage lines at the head of --help name the same options that it
// explains, and the command line takes each of them (a value it wants may be
// wrong or a file missing here, the option itself is known).
TEST(LoggersimOptions, UsageAndHelp_NameTheSameOptionsAndEveryOneIsTaken) {
  const CommandRun help = Loggersim("--help", " 2>/dev/null");
  ASSERT_EQ(help.status, 0);
  // The first blank line ends the usage lines; substr(split) keeps the "\n\n", so the first
  // explained option also sits at a line start for '^'.
  const std::size_t split = help.out.find("\n\n");
  ASSERT_NE(split, std::string::npos) << help.out;
  const std::string explained = help.out.substr(split);
  // Explained options are only those at the start of a line after two spaces; in the usage any
  // --word counts. Option names are lower-case letters and hyphens only.
  const std::set<std::string> inHelp = OptionsIn(explained, "^  (--[a-z-]+)");
  const std::set<std::string> inUsage = OptionsIn(help.out.substr(0, split), "(--[a-z-]+)");
  // Requiring more than 40 keeps a pattern that matches almost nothing from passing the equality
  // check with two near-empty sets.
  EXPECT_GT(inHelp.size(), 40u) << explained;
  EXPECT_EQ(inUsage, inHelp) << help.out;
  for (const std::string& option : inHelp) {
    SCOPED_TRACE(option);
    // A last option whose value is wrong ends every run at once.
    const CommandRun run = Loggersim(option + " --limit soon");
    EXPECT_EQ(run.out.find("unknown option " + option), std::string::npos) << run.out;
    // 0 allows --help and -h, 64 a refused value, and 66 an option that takes the next word as a
    // file name that cannot be read.
    EXPECT_TRUE(run.status == 0 || run.status == 64 || run.status == 66) << run.out;
  }
}

// A file or folder the command line names that is not there is told before
// the run, a file that does not hold what its option wants too; a --save
// that cannot be written is told at the end.
TEST(LoggersimOptions, FilesThatCannotBeRead_AreInputErrorsToldBeforeTheRun) {
  // empty.bin has no bytes, bad.exchange holds a line the exchange reader must refuse, and taken
  // is a folder, so a --save run there cannot write its files.
  CurrentTempFolder folder;
  ASSERT_TRUE(platform::files::WriteFileAtomic(folder.Path("empty.bin"), std::string()));
  ASSERT_TRUE(platform::files::WriteFileAtomic(folder.Path("bad.exchange"), std::string("expect zz\n")));
  ASSERT_TRUE(platform::files::CreateFolderPath(folder.Path("taken")));
  // args is the command line, status the exit status wanted, and says the text the first output
  // line must start with after "loggersim: ".
  struct Case {
    std::string args;
    int status;
    std::string says;
  } cases[] = {
      {"--logger 56 --memory absent.bin", 66, "cannot read the memory image absent.bin"},
      {"--logger 56 --params absent.bin", 66, "--params: cannot read absent.bin"},
      {"--logger 56 --settings absent.bin", 66, "--settings: cannot read absent.bin"},
      {"--logger 12 --instant-values absent.txt", 66, "--instant-values: cannot read absent.txt"},
      {"--logger 12 --check-lines absent.txt", 66, "--check-lines: cannot read absent.txt"},
      {"--logger 14 --area 4096=absent.bin", 66, "--area: cannot read absent.bin"},
      {"--transceiver --radio 1 --radio-memory 3 absent.bin", 66, "cannot read absent.bin"},
      {"--script absent.exchange", 66, "cannot read the exchange file absent.exchange"},
      {"--logger 56 --save " + folder.Path("nowhere/run"), 66, "--save: no folder " + folder.Path("nowhere")},
      {"--logger 56 --params " + folder.Path("empty.bin"), 65,
       "--params: " + folder.Path("empty.bin") + " is empty"},
      {"--script " + folder.Path("bad.exchange"), 65, folder.Path("bad.exchange") + ": "},
      {"--logger 56 --limit 100 --save " + folder.Path("taken"), 73, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const CommandRun run = Loggersim(c.args);
    EXPECT_EQ(run.status, c.status) << run.out;
    // Status 73 comes after a run has happened, so its message is not the first line of output;
    // only a "loggersim: " line after a newline is required, and says stays empty.
    if (c.status == 73) {
      EXPECT_NE(run.out.find("\nloggersim: "), std::string::npos) << run.out;
      continue;
    }
    // Nothing ran: no terminal was opened.
    EXPECT_EQ(run.out.rfind("loggersim: " + c.says, 0), 0u) << run.out;
    // The rfind(..., 0) check above passes only when the message opens the output; here no pty
    // path may appear, so nothing ran before the refusal.
    EXPECT_EQ(run.out.find("/dev/pts/"), std::string::npos) << run.out;
    // A usage error would point at --help, so its absence shows these are input or data errors,
    // not refusals of the command line.
    EXPECT_EQ(run.out.find("--help"), std::string::npos) << "not a usage error: " << run.out;
  }
}

// The word-file builder run the same way as Loggersim, standard error folded in unless told
// otherwise.
CommandRun Wordfile(const std::string& args, const char* streams = " 2>&1") {
  return RunTool(kWordfile, args, streams);
}

// Standard error is discarded, so the usage must come on standard output, starting with its first
// line; the bare command "help" and "words --help" also count as asking for it.
TEST(WordfileOptions, Help_PrintsTheUsageOnStandardOutput) {
  for (const char* args : {"--help", "-h", "help", "words --help"}) {
    SCOPED_TRACE(args);
    const CommandRun run = Wordfile(args, " 2>/dev/null");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.rfind("usage:\n  brelvinor-wordfile words", 0), 0u) << run.out;
  }
}

class ToolRefusal : public ::testing::TestWithParam<RefusalCase> {};

// What was wrong comes first; the status is 64. The simulator then points at
// --help (its usage is long), the word-file builder prints its short usage.
TEST_P(ToolRefusal, SaysWhatWasWrongAndWhereToReadMore) {
  // Each case runs with standard error folded in, since refusals are printed there.
  const RefusalCase& c = GetParam();
  const CommandRun run = RunTool(c.tool, c.args, " 2>&1");
  EXPECT_EQ(run.status, 64) << run.out;
  // rfind('/') gives npos for a path with no slash, and npos + 1 wraps to 0, so the whole string
  // is then the name.
  const std::string name = std::string(c.tool).substr(std::string(c.tool).rfind('/') + 1);
  // loggersim's output must be exactly the two lines; the word-file builder's need only start with
  // the message followed by its usage.
  if (name == "loggersim")
    EXPECT_EQ(run.out, "loggersim: " + std::string(c.says) + "\n(loggersim --help explains every option)\n");
  else
    EXPECT_EQ(run.out.rfind(name + ": " + c.says + "\nusage:", 0), 0u) << run.out;
}

// The cases cover a missing value, a value outside its range or of the wrong kind, an unknown
// option or command, and devices that cannot be played together; "busy" in lower case is refused
// just as "NO REPLY" is.
INSTANTIATE_TEST_SUITE_P(
    CommandLines, ToolRefusal,
    ::testing::Values(
        RefusalCase{"loggersim_missing_limit", kLoggersim, "--logger 56 --limit",
                    "--limit needs a value: milliseconds"},
        RefusalCase{"loggersim_missing_logger_type", kLoggersim, "--logger",
                    "--logger needs a value: a type code from 0 to 255"},
        RefusalCase{"loggersim_missing_dial_result", kLoggersim, "--modem --logger 56 --dial-result",
                    "--dial-result needs a value: a result word"},
        RefusalCase{"loggersim_unknown_dial_result", kLoggersim,
                    "--modem --dial-result 'NO REPLY' --logger 56",
                    "--dial-result does not know the word \"NO REPLY\""},
        RefusalCase{"loggersim_lower_case_dial_result", kLoggersim, "--modem --dial-result busy --logger 56",
                    "--dial-result does not know the word \"busy\""},
        RefusalCase{"loggersim_type_out_of_range", kLoggersim, "--logger 256",
                    "--logger wants a type code from 0 to 255, not \"256\""},
        RefusalCase{"loggersim_limit_not_a_number", kLoggersim, "--logger 56 --limit 3s",
                    "--limit wants milliseconds, not \"3s\""},
        RefusalCase{"loggersim_extra_too_large", kLoggersim, "--logger 56 --extra 1001",
                    "--extra wants a count from 0 to 1000, not \"1001\""},
        RefusalCase{"loggersim_refusal_not_s_or_v", kLoggersim, "--logger 1 --refuse-upload X",
                    "--refuse-upload wants S or V, not \"X\""},
        RefusalCase{"loggersim_refuse_only_zero", kLoggersim, "--logger 10 --refuse-upload V --refuse-only 0",
                    "--refuse-only wants a count from 1 to 1048576, not \"0\""},
        RefusalCase{"loggersim_check_count_too_large", kLoggersim, "--logger 12 --check-count 100001",
                    "--check-count wants a count from 0 to 100000, not \"100001\""},
        RefusalCase{"loggersim_readings_delay_too_long", kLoggersim, "--logger 68 --readings-delay-ms 600001",
                    "--readings-delay-ms wants milliseconds from 0 to 600000, not \"600001\""},
        RefusalCase{"loggersim_registration_out_of_range", kLoggersim, "--logger 14 --modem-registration 6",
                    "--modem-registration wants a status from 0 to 5, not \"6\""},
        RefusalCase{"loggersim_ready_not_a_number", kLoggersim, "--logger 14 --modem-ready-ms soon",
                    "--modem-ready-ms wants milliseconds from 0 to 120000, not \"soon\""},
        RefusalCase{"loggersim_operator_with_a_quote", kLoggersim, "--logger 14 --modem-operator 'A\"B'",
                    "--modem-operator wants a name of 1 to 32 characters without quotes, not \"A\"B\""},
        RefusalCase{"loggersim_unknown_option", kLoggersim, "--logger 56 --speed 9600",
                    "unknown option --speed"},
        RefusalCase{"loggersim_nothing_to_play", kLoggersim, "--modem",
                    "nothing to play: --script, --logger, --pager or --transceiver"},
        RefusalCase{"loggersim_logger_and_pager", kLoggersim, "--logger 56 --pager",
                    "a logger or a pager, not both"},
        RefusalCase{"loggersim_script_with_a_device", kLoggersim, "--script x.txt --logger 56",
                    "--script plays alone, without a simulated device"},
        RefusalCase{"wordfile_no_command", kWordfile, "", "no command given"},
        RefusalCase{"wordfile_unknown_command", kWordfile, "sentences", "unknown command sentences"},
        RefusalCase{"wordfile_words_without_first", kWordfile, "words list.txt out.eng",
                    "words needs --first"},
        RefusalCase{"wordfile_words_first_without_number", kWordfile, "words list.txt out.eng --first",
                    "--first needs a number"},
        RefusalCase{"wordfile_words_bad_count", kWordfile, "words --first 0 --count many list.txt out.eng",
                    "--count wants a number from 0 to 1000000, not \"many\""},
        RefusalCase{"wordfile_words_without_output", kWordfile, "words --first 0 list.txt",
                    "words needs an OUTPUT file"},
        RefusalCase{"wordfile_words_three_files", kWordfile, "words --first 0 a b c",
                    "words takes one LIST and one OUTPUT file, not 3 files"},
        RefusalCase{"wordfile_words_unknown_option", kWordfile, "words --last 5 a b",
                    "words takes no option --last"},
        RefusalCase{"wordfile_lan_without_output", kWordfile, "lan --name German --ext deu",
                    "lan needs an OUTPUT file"},
        RefusalCase{"wordfile_lan_name_without_value", kWordfile, "lan out.lan --name",
                    "--name needs a value"}),
    test_names::ByName());

}  // namespace
