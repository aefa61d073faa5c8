// brelvinor-wordfile: builds binary word files and "default.lan" from text
// lists, for the tests and the demo data folder.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/text.h"
#include "wordfile/word_file_builder.h"

namespace {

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
               "  brelvinor-wordfile --help\n");
}

bool WriteOut(const std::string& path, const std::vector<std::uint8_t>& data) {
  if (!platform::files::WriteFileAtomic(path, data.data(), data.size())) {
    std::fprintf(stderr, "brelvinor-wordfile: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

bool IntArg(const std::string& s, int& out) {
  long long v = 0;
  if (!text::ParseInt(s, v) || v < 0 || v > 1000000) return false;
  out = static_cast<int>(v);
  return true;
}

int Words(const std::vector<std::string>& args) {
  int first = -1, count = -1;
  std::vector<std::string> files;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if ((args[i] == "--first" || args[i] == "--count") && i + 1 < args.size()) {
      if (!IntArg(args[i + 1], args[i] == "--first" ? first : count)) {
        std::fprintf(stderr, "brelvinor-wordfile: bad number %s\n", args[i + 1].c_str());
        return 2;
      }
      ++i;
    } else {
      files.push_back(args[i]);
    }
  }
  if (first < 0 || files.size() != 2) {
    Usage(stderr);
    return 2;
  }
  std::string content;
  if (!platform::files::ReadWholeFile(files[0], content)) {
    std::fprintf(stderr, "brelvinor-wordfile: cannot read %s\n", files[0].c_str());
    return 1;
  }
  std::vector<wordfile::Entry> entries;
  std::vector<std::uint8_t> out;
  std::string error;
  if (!wordfile::ParseList(content, entries, error) || !wordfile::BuildWordFile(entries, first, count, out, error)) {
    std::fprintf(stderr, "brelvinor-wordfile: %s: %s\n", files[0].c_str(), error.c_str());
    return 1;
  }
  return WriteOut(files[1], out) ? 0 : 1;
}

int Lan(const std::vector<std::string>& args) {
  std::string name, ext, output;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--name" && i + 1 < args.size()) {
      name = args[++i];
    } else if (args[i] == "--ext" && i + 1 < args.size()) {
      ext = args[++i];
    } else if (output.empty()) {
      output = args[i];
    } else {
      Usage(stderr);
      return 2;
    }
  }
  if (output.empty()) {
    Usage(stderr);
    return 2;
  }
  std::vector<std::uint8_t> out;
  std::string error;
  if (!wordfile::BuildLanguageFile(name, ext, out, error)) {
    std::fprintf(stderr, "brelvinor-wordfile: %s\n", error.c_str());
    return 1;
  }
  return WriteOut(output, out) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    Usage(args.empty() ? stderr : stdout);
    return args.empty() ? 2 : 0;
  }
  const std::string command = args[0];
  args.erase(args.begin());
  if (command == "words") return Words(args);
  if (command == "lan") return Lan(args);
  Usage(stderr);
  return 2;
}
