/*
 * Parses and carries out the logger's register text commands. Hear looks through the heard bytes
 * for the "PDAE" mark with three dots shortly before it, cuts that command out and passes it to
 * ParseRegisterCommand. A write goes into the settings pages and the write log, and a dump is
 * answered with RegisterDumpText. When TakeRegisterOption has set silentAtWrite, the first write
 * instead makes the logger silent from then on.
 */
#include "loggersim/register_write.h"

#include "platform/text.h"

namespace loggersim {

namespace {

constexpr std::string_view kDots = "...";
constexpr std::string_view kMark = "PDAE";
// The mark, the kind letter and the CR.
constexpr std::size_t kTail = 6;
constexpr std::int64_t kAnswerDelayMs = 20;
// A write's six digits and a few more: what a garbled command may hold.
constexpr std::size_t kLongestField = 8;

// Upper-case hex digits only: what the host sends is "%04X%02X" or "%03X".
std::optional<unsigned> HexField(std::string_view digits) {
  // For "0123" the loop gives ((1*16)+2)*16+3 = 291. A lower-case digit or any other character
  // gives no value.
  unsigned v = 0;
  for (char c : digits) {
    int d = -1;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    if (d < 0) return std::nullopt;
    v = v * 16 + static_cast<unsigned>(d);
  }
  return v;
}

}  // namespace

std::optional<RegisterCommand> ParseRegisterCommand(std::string_view text) {
  // The shortest text accepted here is the dots and the six-byte tail with an empty field, and
  // neither kind below takes that.
  if (text.size() < kDots.size() + kTail || text.substr(0, kDots.size()) != kDots) return std::nullopt;
  const std::string_view tail = text.substr(text.size() - kTail);
  if (tail.substr(0, kMark.size()) != kMark || tail.back() != '\r') return std::nullopt;
  const char kind = tail[kMark.size()];
  const std::string_view field = text.substr(kDots.size(), text.size() - kDots.size() - kTail);
  RegisterCommand command;
  // "...0123ABPDAEW" CR gives address 0x0123 and value 0xAB. A field of any other length is no
  // write.
  if (kind == 'W' && field.size() == 6) {
    const auto address = HexField(field.substr(0, 4));
    const auto value = HexField(field.substr(4));
    if (!address || !value) return std::nullopt;
    command.kind = RegisterCommand::Kind::Write;
    command.address = static_cast<std::uint16_t>(*address);
    command.value = static_cast<std::uint8_t>(*value);
    return command;
  }
  if (kind == '0' && field.size() == 3) {
    const auto page = HexField(field);
    if (!page) return std::nullopt;
    command.kind = RegisterCommand::Kind::Dump;
    // A page has three hex digits, so it is at most 0xFFF and fits the 16-bit field.
    command.address = static_cast<std::uint16_t>(*page);
    return command;
  }
  return std::nullopt;
}

std::string RegisterDumpText(const PageMemory& pages, std::uint16_t page) {
  const wire::Bytes bytes = pages.Page(page);
  std::string text;
  for (unsigned row = 0; row < PageMemory::kPageSize / 16; ++row) {
    // Each row is labelled with the address of its first byte: page 2, row 1 gives "0210".
    text += text::Format("%04x", static_cast<unsigned>(page) * 256u + row * 16u);
    for (unsigned i = 0; i < 16; ++i) text += text::Format(" %02X", bytes[row * 16 + i]);
    text += "\r\n";
  }
  return text;
}

bool RegisterCommands::Hear(wire::Bytes& heard, PageMemory& pages, WriteLog& writes,
                            platform::serial::PeerOutput& out) {
  if (silent_) {
    // Once silent, every byte heard is swallowed, and the result is true only when there was
    // something to take.
    if (heard.empty()) return false;
    heard.clear();
    return true;
  }
  const std::string_view seen(reinterpret_cast<const char*>(heard.data()), heard.size());
  // The command runs from the dots before its digits to the CR after the
  // mark; a mark without dots a few characters before it is no command
  // (the bytes of a frame, say) and is left to the others.
  std::size_t mark = 0;
  std::size_t start = 0;
  for (;; ++mark) {
    mark = seen.find(kMark, mark);
    // If the first mark found has no kind letter and CR after it yet, Hear waits; it does not skip
    // ahead to a later mark.
    if (mark == std::string_view::npos || seen.size() < mark + kTail) return false;
    // Walks back from the mark over at most eight field characters and stops early at a dot.
    start = mark;
    while (start > 0 && mark - start < kLongestField && seen[start - 1] != '.') --start;
    // For "xx...0123ABPDAEW" CR the mark is at 11, the walk stops at 5 and the dots at 2 to 4
    // match, so the command spans 2 to 17.
    if (start >= kDots.size() && seen.substr(start - kDots.size(), kDots.size()) == kDots) break;
  }
  start -= kDots.size();
  const std::size_t end = mark + kTail;
  const std::optional<RegisterCommand> command = ParseRegisterCommand(seen.substr(start, end - start));
  // Everything up to the command's CR is removed, including bytes before the dots. A malformed
  // command is removed the same way and only counted.
  heard.erase(heard.begin(), heard.begin() + static_cast<long>(end));
  if (!command) {
    ++refused_;
    return true;
  }
  if (command->kind == RegisterCommand::Kind::Dump) {
    out.SendText(RegisterDumpText(pages, command->address), kAnswerDelayMs);
    return true;
  }
  if (silentAtWrite) {
    // The write that sets off the silence is neither stored nor logged.
    silent_ = true;
    heard.clear();
    return true;
  }
  pages.Put(command->address, command->value);
  writes.Add('E', 0, command->address, {command->value});
  return true;
}

int TakeRegisterOption(int /*argc*/, char** argv, int i, RegisterCommands& registers) {
  // This option takes no value, so argc is not needed to bound it.
  if (std::string_view(argv[i]) != "--registers-silent") return 0;
  registers.silentAtWrite = true;
  return 1;
}

const char* RegisterOptionsSynopsis() {
  return "register option: [--registers-silent]\n";
}

const char* RegisterOptionsHelp() {
  return "register text commands (logger options, the framed types): \"...AAAAVVPDAEW\" CR\n"
         "writes the byte VV at settings address AAAA (saved as an 'E' write in\n"
         "FILE.writes and in FILE.pages; no answer), \"...NNNPDAE0\" CR answers page NNN\n"
         "as sixteen rows \"aaaa XX XX ...\"; a malformed one is ignored.\n"
         "  --registers-silent  from the first register write on, the logger takes\n"
         "                      nothing and answers nothing\n";
}

}  // namespace loggersim
