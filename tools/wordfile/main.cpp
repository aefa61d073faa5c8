// brelvinor-wordfile: builds binary word files and "default.lan" from text
// lists, for the tests and the demo data folder.
#include <sysexits.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/text.h"
#include "wordfile/word_file_builder.h"

namespace {

// Exit statuses, after sysexits, as brelvinor-host gives them.
constexpr int kExitWritten = EX_OK;
// The values are the sysexits ones the usage text lists: 64, 65, 66 and 73, with 0 for success.
constexpr int kExitUsage = EX_USAGE;
constexpr int kExitBadList = EX_DATAERR;
constexpr int kExitNoInput = EX_NOINPUT;
constexpr int kExitCannotWrite = EX_CANTCREAT;

// Goes to stdout when asked for with --help and to stderr after a usage error.
void Usage(std::FILE* to) {
  std::fprintf(to,
               "usage:\n"
               "  brelvinor-wordfile words --first N [--count C] LIST OUTPUT\n"
               "      Builds a binary word file (e.g. gnrlword.eng: --first 0 --count 788;\n"
               "      manlword.eng: --first 788 --count 788; a translation is the same with\n"
               "      the extension that default.lan names, e.g. gnrlword.deu).\n"
               "      LIST is a text file with one text a line:\n"
               "          <number><TAB><text>\n"
               "      Blank lines and lines starting with '#' are passed over. The text is\n"
               "      stored as it stands; the library drops its first '&' and turns \"<TAB>\"\n"
               "      into a TAB and \"<CR>\" into a line break when it loads it. Numbers the\n"
               "      list lacks get an empty text; without --count the file ends at the\n"
               "      highest number listed (later numbers then read as \"*****\").\n"
               "  brelvinor-wordfile lan --name NAME --ext EXT OUTPUT\n"
               "      Builds default.lan naming the translation's extension EXT (1-3 chars).\n"
               "  brelvinor-wordfile --help\n"
               "exit status:\n"
               "  0   the file was written\n"
               "  64  usage error (a bad NAME or EXT too)\n"
               "  65  the list has an error (the line is named)\n"
               "  66  the list cannot be read\n"
               "  73  the file cannot be written\n");
}

// A usage error: what was wrong, then the usage.
int UsageError(const std::string& what) {
  // Returns the usage status, so callers can return its result straight from main or a command.
  std::fprintf(stderr, "brelvinor-wordfile: %s\n", what.c_str());
  Usage(stderr);
  return kExitUsage;
}

bool WriteOut(const std::string& path, const std::vector<std::uint8_t>& data) {
  // Any write failure is reported here; callers map false to the cannot-write status 73.
  if (!platform::files::WriteFileAtomic(path, data.data(), data.size())) {
    std::fprintf(stderr, "brelvinor-wordfile: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

// Accepts only 0 to 1000000; on any rejection out is left as it was, so the caller's -1 marker
// survives.
bool IntArg(const std::string& s, int& out) {
  long long v = 0;
  if (!text::ParseInt(s, v) || v < 0 || v > 1000000) return false;
  out = static_cast<int>(v);
  return true;
}

int Words(const std::vector<std::string>& args) {
  // -1 marks an option not given: --first is required, while count stays -1 so that BuildWordFile
  // ends at the highest number listed.
  int first = -1, count = -1;
  std::vector<std::string> files;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--first" || args[i] == "--count") {
      if (i + 1 >= args.size()) return UsageError(args[i] + " needs a number");
      // The ternary picks which variable receives the number; a repeated option simply overwrites
      // the earlier value.
      if (!IntArg(args[i + 1], args[i] == "--first" ? first : count))
        return UsageError(args[i] + " wants a number from 0 to 1000000, not \"" + args[i + 1] + "\"");
      ++i;
    } else if (args[i].rfind("--", 0) == 0) {
      return UsageError("words takes no option " + args[i]);
    } else {
      // Positional words keep their order: the first is LIST, the second OUTPUT.
      files.push_back(args[i]);
    }
  }
  if (first < 0) return UsageError("words needs --first");
  if (files.size() < 2)
    return UsageError(files.empty() ? "words needs a LIST and an OUTPUT file" : "words needs an OUTPUT file");
  if (files.size() > 2)
    return UsageError("words takes one LIST and one OUTPUT file, not " + std::to_string(files.size()) +
                      " files");
  std::string content;
  if (!platform::files::ReadWholeFile(files[0], content)) {
    std::fprintf(stderr, "brelvinor-wordfile: cannot read %s\n", files[0].c_str());
    return kExitNoInput;
  }
  std::vector<wordfile::Entry> entries;
  std::vector<std::uint8_t> out;
  std::string error;
  // Short-circuit: the file is built only from a list that parsed. Either step's message lands in
  // error and is printed after the list path, with exit 65.
  if (!wordfile::ParseList(content, entries, error) || !wordfile::BuildWordFile(entries, first, count, out, error)) {
    std::fprintf(stderr, "brelvinor-wordfile: %s: %s\n", files[0].c_str(), error.c_str());
    return kExitBadList;
  }
  return WriteOut(files[1], out) ? kExitWritten : kExitCannotWrite;
}

int Lan(const std::vector<std::string>& args) {
  std::string name, ext, output;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--name" || args[i] == "--ext") {
      if (i + 1 >= args.size()) return UsageError(args[i] + " needs a value");
      (args[i] == "--name" ? name : ext) = args[i + 1];
      ++i;
    } else if (args[i].rfind("--", 0) == 0) {
      return UsageError("lan takes no option " + args[i]);
    } else if (output.empty()) {
      output = args[i];
    } else {
      return UsageError("lan takes one OUTPUT file; " + args[i] + " is one too many");
    }
  }
  if (output.empty()) return UsageError("lan needs an OUTPUT file");
  std::vector<std::uint8_t> out;
  std::string error;
  // Errors here concern NAME or EXT, so they come out as usage errors (64), as the usage text
  // says.
  if (!wordfile::BuildLanguageFile(name, ext, out, error)) return UsageError(error);
  return WriteOut(output, out) ? kExitWritten : kExitCannotWrite;
}

}  // namespace

int main(int argc, char** argv) {
  // Drops the program name; a bare invocation leaves args empty.
  std::vector<std::string> args(argv + 1, argv + argc);
  for (const std::string& arg : args) {
    // A help flag anywhere wins over everything else. The bare word help counts only as the first
    // argument, which is tested by comparing its address with args[0].
    if (arg == "--help" || arg == "-h" || (arg == "help" && &arg == &args[0])) {
      Usage(stdout);
      return kExitWritten;
    }
  }
  if (args.empty()) return UsageError("no command given");
  const std::string command = args[0];
  // Each command parser sees only the words after the command.
  args.erase(args.begin());
  if (command == "words") return Words(args);
  if (command == "lan") return Lan(args);
  return UsageError("unknown command " + command);
}
