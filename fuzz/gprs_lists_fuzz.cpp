// The GPRS network lists and the FTP site list, from files the suite and
// the user keep. Input layout: byte 0 picks the file the rest becomes
// (0 "gprs_config.000", 1 "gprs_config.001", 2 "APN_List.txt", 3
// "tnftplist.000" as a repaired container, else raw); every reader then runs
// over the folder and nothing it reads may write.
#include <cstddef>
#include <cstdint>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_folder.h"
#include "platform/files.h"
#include "platform/text.h"
#include "params/gprs_network_list.h"
#include "params/gprs_settings.h"

namespace {

// Traps unless a NUL lies within the field's size bytes, so a reader that fills a text field to
// its end without a terminator is a finding.
void CheckTerminated(const char* field, std::size_t size) {
  if (std::memchr(field, 0, size) == nullptr) __builtin_trap();
}

// Each of the seven text fields of an entry must hold a NUL within kTextSize bytes.
void CheckNetwork(const GPRSNetworkEntry& e) {
  for (const char* t : {e.networkName, e.gprsUser, e.gprsPassword, e.apn, e.smtpServer, e.emailUser, e.emailPassword})
    CheckTerminated(t, GPRSNetworkEntry::kTextSize);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // An empty input has no byte to pick the file with.
  if (size == 0) return 0;
  fuzz_support::InFreshFolder in;
  const std::string folder = platform::files::CurrentFolder();
  static const char* const kNames[] = {"gprs_config.000", "gprs_config.001", "APN_List.txt", "tnftplist.000"};
  // Values 0 to 3 name a file; 4 writes none, so the readers also run over a folder without any of
  // these files. For example, 131 % 5 is 1, which picks "gprs_config.001".
  const unsigned pick = data[0] % 5u;
  std::vector<std::uint8_t> bytes(data + 1, data + size);
  // The fresh folder is shared across inputs, so files left by an earlier input are removed first
  // and only the picked file exists.
  for (const char* name : kNames) platform::files::DeleteFile(platform::files::JoinPath(folder, name));
  if (pick < 4) {
    // 128 % 5 is 3, so 128 is the smallest first byte that picks "tnftplist.000" with repair.
    if (pick == 3 && data[0] >= 128) fuzz_support::RepairContainer(bytes);
    platform::files::WriteFileAtomic(platform::files::JoinPath(folder, kNames[pick]), bytes.data(), bytes.size());
  }

  // The list file is copied before it is read, so any write the reader makes to it shows in the
  // comparison below.
  const bool hadList = platform::files::Exists(platform::files::JoinPath(folder, "gprs_config.001"));
  std::vector<std::uint8_t> listBefore;
  if (hadList) platform::files::ReadWholeFile(platform::files::JoinPath(folder, "gprs_config.001"), listBefore);
  {
    CGPRSNetworkListFile list(folder);
    for (const GPRSNetworkEntry& e : list.ReadAll()) CheckNetwork(e);
  }
  if (hadList) {
    std::vector<std::uint8_t> after;
    platform::files::ReadWholeFile(platform::files::JoinPath(folder, "gprs_config.001"), after);
    if (after != listBefore) __builtin_trap();
  }
  for (const GPRSNetworkEntry& e : ReadApnList(platform::files::JoinPath(folder, "APN_List.txt"))) CheckNetwork(e);
  GPRSNetworkEntry line;
  // The same bytes also go straight to the line parser, whichever file they became; the entry is
  // checked only when the parse succeeds.
  if (ParseApnLine(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), line)) CheckNetwork(line);

  CFtpSiteList sites(platform::files::JoinPath(folder, "tnftplist.000"));
  // Every entry is checked, whether or not the file parsed.
  for (int i = 0; i < CFtpSiteList::kEntries; ++i) {
    const FtpSiteEntry& e = sites.Entry(i);
    CheckTerminated(e.address, sizeof e.address);
    CheckTerminated(e.remoteFolder, sizeof e.remoteFolder);
    CheckTerminated(e.userName, sizeof e.userName);
    CheckTerminated(e.password, sizeof e.password);
    CheckTerminated(e.siteName, sizeof e.siteName);
    if (e.port == 0) __builtin_trap();
  }
  std::array<FtpSiteEntry, CFtpSiteList::kEntries> decoded;
  CFtpSiteList::Decode(bytes.data(), bytes.size(), decoded);
  return 0;
}
