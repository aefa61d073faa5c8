#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "loggersim/logger_wire.h"
#include "loggersim/page_memory.h"
#include "loggersim/write_log.h"
#include "platform/serial/fake_peer.h"

namespace loggersim {

// A register text command of a framed four-channel logger, as heard from
// its three dots to its CR: "...AAAAVVPDAEW" writes the byte VV at the
// settings-memory address AAAA, "...NNNPDAE0" dumps page NNN as text. The
// digits are upper-case hexadecimal, four and two for a write, three for a
// dump; anything else is no command.
struct RegisterCommand {
  enum class Kind { Write, Dump };
  Kind kind = Kind::Write;
  std::uint16_t address = 0;  // a write's address, a dump's page
  std::uint8_t value = 0;
};
std::optional<RegisterCommand> ParseRegisterCommand(std::string_view text);

// The dump of a 256-byte page: sixteen rows, each the row's address as four
// lower-case hex digits and a blank, then its sixteen bytes as two hex
// digits each, one blank apart, CR LF.
std::string RegisterDumpText(const PageMemory& pages, std::uint16_t page);

// What the logger does with its register commands. A write lands in the
// settings pages (those 'M' reads and {0x83, 'E'} items write) and in the
// write log as an 'E' write of the one byte at its address, and gets no
// answer; a dump is answered with its rows. A malformed command is taken off
// and ignored, as a logger ignores a line it cannot read.
class RegisterCommands {
 public:
  // Fault: from the first register write on the logger takes nothing and
  // answers nothing (it has fallen silent for good).
  bool silentAtWrite = false;

  // Takes one register command (or, once silent, all that was heard) off
  // what the logger heard; false while none is whole.
  bool Hear(wire::Bytes& heard, PageMemory& pages, WriteLog& writes, platform::serial::PeerOutput& out);

  int refused() const { return refused_; }

 private:
  bool silent_ = false;
  int refused_ = 0;
};

// The register options of the command line: how many arguments from argv[i]
// on make one of them, 0 for none.
int TakeRegisterOption(int argc, char** argv, int i, RegisterCommands& registers);
const char* RegisterOptionsSynopsis();
const char* RegisterOptionsHelp();

}  // namespace loggersim
