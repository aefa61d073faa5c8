// The simulator and the word-file builder as a user meets them at the shell:
// --help explains, a wrong command line is refused naming what was wrong.
#include <gtest/gtest.h>

#include <string>

#include "support/command_run.h"
#include "support/test_names.h"

namespace {

struct RefusalCase {
  const char* name;
  const char* args;
  const char* says;
};

// A tool run with the arguments; streams says where its output goes.
CommandRun RunTool(const char* tool, const std::string& args, const char* streams) {
  std::string command = tool;
  command.append(" ").append(args).append(streams);
  return RunCommand(command);
}

CommandRun Loggersim(const std::string& args, const char* streams = " 2>&1") {
  return RunTool(BRELVINOR_LOGGERSIM_PATH, args, streams);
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
                                     "exit status"};

TEST(LoggersimOptions, Help_ExplainsEveryOptionWithItsUnitAndDefault) {
  for (const char* args : {"--help", "-h", "--logger 56 --help"}) {
    SCOPED_TRACE(args);
    const CommandRun run = Loggersim(args, " 2>/dev/null");
    EXPECT_EQ(run.status, 0);
    for (const char* said : kHelpSays)
      EXPECT_NE(run.out.find(said), std::string::npos) << said << "\n" << run.out;
  }
}

class LoggersimRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(LoggersimRefusal, SaysWhatWasWrongAndExitsWith2) {
  const CommandRun run = Loggersim(GetParam().args);
  EXPECT_EQ(run.status, 2) << run.out;
  EXPECT_EQ(run.out.rfind(std::string("loggersim: ") + GetParam().says + "\n", 0), 0u) << run.out;
  EXPECT_NE(run.out.find("usage: loggersim"), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, LoggersimRefusal,
    ::testing::Values(
        RefusalCase{"missing_limit", "--logger 56 --limit", "--limit needs a value: milliseconds"},
        RefusalCase{"missing_logger_type", "--logger", "--logger needs a value: a type code from 0 to 255"},
        RefusalCase{"missing_dial_result", "--modem --logger 56 --dial-result",
                    "--dial-result needs a value: a result word"},
        RefusalCase{"unknown_dial_result", "--modem --dial-result 'NO REPLY' --logger 56",
                    "--dial-result does not know the word \"NO REPLY\""},
        RefusalCase{"lower_case_dial_result", "--modem --dial-result busy --logger 56",
                    "--dial-result does not know the word \"busy\""},
        RefusalCase{"type_out_of_range", "--logger 256",
                    "--logger wants a type code from 0 to 255, not \"256\""},
        RefusalCase{"limit_not_a_number", "--logger 56 --limit 3s", "--limit wants milliseconds, not \"3s\""},
        RefusalCase{"extra_too_large", "--logger 56 --extra 1001",
                    "--extra wants a count from 0 to 1000, not \"1001\""},
        RefusalCase{"unknown_option", "--logger 56 --speed 9600", "unknown option --speed"},
        RefusalCase{"nothing_to_play", "--modem", "nothing to play: --script, --logger or --pager"},
        RefusalCase{"logger_and_pager", "--logger 56 --pager", "a logger or a pager, not both"},
        RefusalCase{"script_with_a_device", "--script x.txt --logger 56",
                    "--script plays alone, without a simulated device"},
        RefusalCase{"missing_memory_image", "--logger 56 --memory absent.bin",
                    "cannot read the memory image absent.bin"}),
    test_names::ByName());

CommandRun Wordfile(const std::string& args, const char* streams = " 2>&1") {
  return RunTool(BRELVINOR_WORDFILE_PATH, args, streams);
}

TEST(WordfileOptions, Help_PrintsTheUsageOnStandardOutput) {
  for (const char* args : {"--help", "-h", "help", "words --help"}) {
    SCOPED_TRACE(args);
    const CommandRun run = Wordfile(args, " 2>/dev/null");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.rfind("usage:\n  brelvinor-wordfile words", 0), 0u) << run.out;
  }
}

class WordfileRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(WordfileRefusal, SaysWhatWasWrongBeforeTheUsage) {
  const CommandRun run = Wordfile(GetParam().args);
  EXPECT_EQ(run.status, 2) << run.out;
  EXPECT_EQ(run.out.rfind(std::string("brelvinor-wordfile: ") + GetParam().says + "\nusage:", 0), 0u)
      << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, WordfileRefusal,
    ::testing::Values(
        RefusalCase{"no_command", "", "no command given"},
        RefusalCase{"unknown_command", "sentences", "unknown command sentences"},
        RefusalCase{"words_without_first", "words list.txt out.eng", "words needs --first"},
        RefusalCase{"words_first_without_number", "words list.txt out.eng --first", "--first needs a number"},
        RefusalCase{"words_bad_count", "words --first 0 --count many list.txt out.eng",
                    "--count wants a number from 0 to 1000000, not \"many\""},
        RefusalCase{"words_without_output", "words --first 0 list.txt", "words needs an OUTPUT file"},
        RefusalCase{"words_three_files", "words --first 0 a b c",
                    "words takes one LIST and one OUTPUT file, not 3 files"},
        RefusalCase{"words_unknown_option", "words --last 5 a b", "words takes no option --last"},
        RefusalCase{"lan_without_output", "lan --name German --ext deu", "lan needs an OUTPUT file"},
        RefusalCase{"lan_name_without_value", "lan out.lan --name", "--name needs a value"}),
    test_names::ByName());

}  // namespace
