// Decoding a long compressed download: a random walk of 4,000,000 logged
// values, bit-coded, fed byte by byte to the object decoder and converted
// from block records into series parts. Figures count compressed input
// bytes. The reference beside them sums the same bytes, one core, one pass.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/files.h"
#include "store/compressed_code.h"
#include "store/compressed_data_decoder.h"
#include "store/compressed_file_converter.h"

namespace {

constexpr std::size_t kValues = 4000000;

// In memory where the system has such a folder: the part files' syncs to
// disk would measure the disk, not the decoding.
const std::string& Folder() {
  static std::string folder;
  if (!folder.empty()) return folder;
  const std::filesystem::path base =
      std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm") : std::filesystem::temp_directory_path();
  std::string pattern = (base / "compressedbench.XXXXXX").string();
  if (!::mkdtemp(pattern.data())) std::abort();
  folder = pattern;
  static struct Cleanup {
    ~Cleanup() { std::filesystem::remove_all(folder); }
  } cleanup;
  return folder;
}

// A bit writer over the character code: class, then index bits, MSB first.
class BitWriter {
 public:
  void Put(std::uint32_t bits, int count) {
    for (int i = count - 1; i >= 0; --i) {
      current_ = static_cast<std::uint8_t>((current_ << 1) | ((bits >> i) & 1));
      if (++filled_ == 8) {
        out_.push_back(current_);
        filled_ = 0;
      }
    }
  }
  void Character(std::uint8_t c) {
    const auto [cls, index] = Codes()[c];
    Put(static_cast<std::uint32_t>(cls), 3);
    if (c == 0x81) {
      Put(127, 7);
      Put(0, 1);
      return;
    }
    Put(static_cast<std::uint32_t>(index), compressed_code::IndexBits(cls));
  }
  std::vector<std::uint8_t> Finish() {
    Put(0x7FF, 11);  // the stop code
    while (filled_ != 0) Put(0, 1);
    return std::move(out_);
  }

 private:
  // Class and index of every character, from the decoder's own table.
  static const std::array<std::pair<int, int>, 256>& Codes() {
    static const auto table = [] {
      std::array<std::pair<int, int>, 256> t{};
      for (int cls = 0; cls < 8; ++cls)
        for (int index = 0; index < (1 << compressed_code::IndexBits(cls)); ++index)
          if (cls != 7 || index != 127) t[compressed_code::Character(cls, index)] = {cls, index};
      return t;
    }();
    return table;
  }

  std::vector<std::uint8_t> out_;
  std::uint8_t current_ = 0;
  int filled_ = 0;
};

// A walk of changes of -15 to +15 and now and then a run of equal values,
// with no shift or escape needed after the first value.
const std::vector<std::uint8_t>& Stream() {
  static const std::vector<std::uint8_t> stream = [] {
    std::mt19937 rng(1);
    std::uniform_int_distribution<int> step(-15, 15);
    BitWriter w;
    for (std::uint8_t c : {0x60, 0x00, 0x40}) w.Character(c);  // start at 0x4000
    std::size_t values = 1;
    std::uint8_t last = 0x40;
    int repeats = 0;
    while (values < kValues) {
      auto c = static_cast<std::uint8_t>(step(rng));
      if (c == last && ++repeats == 2) c = static_cast<std::uint8_t>(c + 1);  // no runs to count
      if (c != last) repeats = 0;
      w.Character(c);
      last = c;
      ++values;
    }
    return w.Finish();
  }();
  return stream;
}

class SumSink final : public CCompressedDataDecoder {
 public:
  void OnValue(std::uint16_t value) override { sum += value; }
  std::uint64_t sum = 0;
};

void BM_ObjectDecoderPutByte(benchmark::State& state) {
  const std::vector<std::uint8_t>& in = Stream();
  for (auto _ : state) {
    SumSink d;
    d.Reset();
    for (std::uint8_t b : in) d.PutByte(b);
    benchmark::DoNotOptimize(d.sum);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}

// The stream in long block records, as the engine leaves a framed download.
const std::string& FramedInput() {
  static const std::string path = [] {
    const std::vector<std::uint8_t>& in = Stream();
    std::vector<std::uint8_t> file;
    std::uint32_t number = 0;
    for (std::size_t at = 0; at < in.size(); at += 8192) {
      const std::size_t n = std::min<std::size_t>(8192, in.size() - at);
      std::vector<std::uint8_t> r(8201, 0);
      r[0] = 64;
      for (int i = 0; i < 4; ++i) {
        r[1 + i] = static_cast<std::uint8_t>(number >> (8 * i));
        r[5 + i] = static_cast<std::uint8_t>(n >> (8 * i));
      }
      std::copy_n(in.begin() + static_cast<long>(at), n, r.begin() + 9);
      file.insert(file.end(), r.begin(), r.end());
      ++number;
    }
    const std::string p = Folder() + "/coma0000.tmp";
    if (!platform::files::WriteFileAtomic(p, file.data(), file.size())) std::abort();
    return p;
  }();
  return path;
}

void BM_ConvertCompressedFileBitCode(benchmark::State& state) {
  const std::string& input = FramedInput();
  const std::string out = Folder() + "/series";
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(out);
    std::filesystem::create_directory(out);
    state.ResumeTiming();
    std::vector<std::int32_t> counts;
    int channels = 0;
    const std::int32_t n = ConvertCompressedFile(input, out, 'M', 1, 0, 0, 7, 1, counts, channels, 0);
    if (n != static_cast<std::int32_t>(kValues) - 1) state.SkipWithError("values lost");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Stream().size()));
}

void BM_ReferenceByteSum(benchmark::State& state) {
  const std::vector<std::uint8_t>& in = Stream();
  for (auto _ : state) {
    std::uint64_t sum = 0;
    for (std::uint8_t b : in) {
      sum += b;
      benchmark::DoNotOptimize(sum);
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * in.size()));
}

}  // namespace

BENCHMARK(BM_ObjectDecoderPutByte)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertCompressedFileBitCode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceByteSum)->Unit(benchmark::kMillisecond);
