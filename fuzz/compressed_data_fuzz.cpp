// Compressed data and decoded downloads as a logger, a line or a damaged disk
// may leave them: the object decoder fed any bytes, the converter reading
// any file framed and unframed, and every reader of the decoded download
// over any file must stay inside their buffers, give their documented
// results, and write only series files named as the series says.
//
// Input: a selector byte, a flags byte, then the bytes (the decoded file).
#include <array>
#include <cstdlib>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_folder.h"
#include "platform/files.h"
#include "platform/ui/driver.h"
#include "store/compressed_data_decoder.h"
#include "store/compressed_file_converter.h"
#include "store/decoded_download_readers.h"

namespace files = platform::files;

namespace {

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

// Error boxes are answered at once.
class OkDriver : public ui::Driver {
 public:
  ui::InputResult Input(ui::Dialog&, const ui::InputContext&) override { return ui::InputResult::Nothing; }
  int AnswerMessageBox(const ui::MessageBoxRequest&) override { return 1; }
};

// In memory where the system has such a folder and TMPDIR names none:
// every input writes series parts, and syncing them to a disk would make the
// runs few.
const std::string& Folder() {
  static const fuzz_support::ProcessFolder folder([] {
    ui::InstallDriver(std::make_unique<OkDriver>());
    return std::getenv("TMPDIR") || !files::IsDirectory("/dev/shm") ? fuzz_support::TempBase()
                                                                     : std::string("/dev/shm");
  }());
  return folder.path;
}

void ClearFolder(const std::string& folder) {
  for (const std::string& name : files::ListFolder(folder)) files::DeleteFile(folder + "/" + name);
}

class Sink : public CCompressedDataDecoder {
 public:
  void OnValue(std::uint16_t) override { ++values; }
  int values = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string& folder = Folder();
  const std::string series = folder + "/series";
  files::CreateFolder(series);
  ClearFolder(series);
  const std::uint8_t selector = data[0];
  const std::uint8_t flags = data[1];
  const std::uint8_t* body = data + 2;
  const std::size_t n = size - 2;
  const std::string input = folder + "/coma0000.tmp";
  files::WriteFileAtomic(input, body, n);

  // The object decoder: 2 per value, and the sum of the results is what it
  // handed on (a stop code gives 0 for its byte).
  Sink sink;
  int produced = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const int r = (selector & 1) ? sink.PutChar(body[i]) : sink.PutByte(body[i]);
    Check(r >= 0 && r % 2 == 0);
    produced += r;
  }
  Check(produced <= 2 * sink.values);

  // The converter: framed or not, raw characters or the bit code.
  const int mode = (selector & 2) ? kRawCharacterMode : 7;
  const int framed = (selector & 4) ? 1 : 0;
  std::vector<std::int32_t> counts;
  int channels = -1;
  const std::int32_t r = ConvertCompressedFile(input, series, 'M', 1, selector >> 5, flags & 0x1F, mode, framed,
                                               counts, channels, flags >> 7);
  Check(r >= -2);
  if (r != -2) Check(channels >= 1 && channels <= 255);
  Check(counts.empty() || static_cast<int>(counts.size()) == channels);
  for (std::int32_t c : counts) Check(c >= 0 && c <= r);

  // The readers over the same file as a decoded download.
  ClearFolder(series);
  std::array<std::int32_t, kSettingsChannels> valueCounts{};
  std::array<std::uint8_t, kSettingsChannels> enabled{};
  for (int k = 0; k < 8; ++k) enabled[static_cast<std::size_t>(k * 2 + (selector >> 7))] = (flags >> k) & 1;
  std::vector<std::uint8_t> image(7924, 0);
  for (std::size_t i = 0; i < n && i < 64; ++i) image[(i * 131) % image.size()] = body[i];
  const std::array<int, kSettingsChannels> logFlags{0x80, 0x80};
  DownloadSeriesTarget target{series + "/M0001001", series, 'M', 1};
  static const int kTypes[] = {1, 53, 3, 61, 66, 14, 73, 71, 75, 48, 53};
  const int type = kTypes[(selector >> 3) % std::size(kTypes)];
  CDecodedDownloadReaders readers(type, flags & 1, input, nullptr);
  const int results[] = {
      readers.SplitTwoChannelRecords(target, valueCounts, enabled),
      readers.SplitSevenChannelRecords(target, valueCounts, enabled, flags & 2),
      readers.SplitInterleavedRecords(target, valueCounts, enabled, flags & 2, (flags & 4) ? n / 2 : 0),
      readers.SplitRecordBuffer(target, valueCounts, enabled, image, (flags & 8) ? 4 : 0, flags & 0x70,
                                (flags & 4) ? n / 3 : 0),
      readers.SplitWordFile(target, valueCounts, enabled, image, logFlags),
      readers.DecodeCompressedChannel(target, valueCounts),
      readers.DecodeBlockChannel(target, valueCounts, 1 + (selector & 15)),
      readers.DecodeHeaderedChannel(target, valueCounts, 1 + (flags & 15), flags >> 7),
  };
  for (int result : results) Check(result == 0 || result == -1 || result == -2);
  for (std::int32_t c : valueCounts) Check(c >= 0);
  return 0;
}
