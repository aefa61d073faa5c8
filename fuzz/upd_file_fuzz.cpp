// Firmware update files and logger page dumps as they come from a disk or a
// line: the readers must stay inside the file and the caller's buffer, and
// report only the spans they filled.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/upd_file_header.h"
#include "comms_dialogs/firmware_check.h"
#include "fuzz_folder.h"
#include "platform/files.h"

namespace {

// Makes the first header's words sum to 0 through its spare word, so that
// mutated inputs reach the records behind the check.
void FixFirstSum(std::vector<std::uint8_t>& b) {
  if (b.size() < 0x22) return;
  const std::size_t length = std::min<std::size_t>(b[0x10] | (b[0x11] << 8), b.size());
  b[0x20] = b[0x21] = 0;
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i + 1 < length; i += 2) sum += b[i] | (b[i + 1] << 8);
  if (length & 1) sum += b[length - 1];
  const std::uint16_t fix = static_cast<std::uint16_t>(0x10000 - (sum & 0xFFFF));
  b[0x20] = static_cast<std::uint8_t>(fix);
  b[0x21] = static_cast<std::uint8_t>(fix >> 8);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  fuzz_support::InFreshFolder folder;
  const std::uint8_t mode = data[0];
  std::vector<std::uint8_t> bytes(data + 1, data + size);
  if (mode & 1) FixFirstSum(bytes);
  const std::string path = fuzz_support::PutFile("firmware.upd", bytes.data(), bytes.size());

  UpdFileHeader header;
  const int valid = header.ReadFromFile(path);
  if (valid != 0 && valid != 1) __builtin_trap();

  // Buffers of several sizes, with guard bytes the loader must not touch.
  const std::uint32_t sizes[] = {0, 1, 16, static_cast<std::uint32_t>(mode) * 64 + 3};
  for (std::uint32_t n : sizes) {
    std::vector<std::uint8_t> buffer(n + 8, 0xA5);
    std::uint32_t base = 0, low = 0, high = 0;
    const std::uint16_t code = LoadUpdImage(path, buffer.data(), n, (mode >> 1) & 3, (mode & 8) != 0, &base, &low,
                                            &high);
    if (code > 7) __builtin_trap();
    for (std::size_t i = n; i < buffer.size(); ++i)
      if (buffer[i] != 0xA5) __builtin_trap();
    if (low != 0xFFFFFFFFu && low >= n) __builtin_trap();
    std::uint16_t a = 0, b = 0, major = 0, minor = 0;
    if (GetUpdImageVersion(&a, &b, &major, &minor) != 1 || major > 255 || minor > 255) __builtin_trap();
  }

  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::vector<std::uint8_t> dump = ParseHexDump(text, mode);
  if (dump.size() > 256) __builtin_trap();
  FirmwareVersionList list;
  AddFirmwareVersion(std::string(text.substr(0, 64)), list);
  AddFirmwareVersion(std::string(text.substr(text.size() / 2, 64)), list);
  (void)BuildFirmwareFilter(list);
  return 0;
}
