// A download of 1,000,000 samples stored as a series: its value file as data
// kind 4 (a record a part) and as kind 84 (16 records a part), the channel
// header (which counts the value file's bytes), and both read back. The
// reference beside them writes and reads the same bytes as one plain file.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/record_file.h"
#include "platform/files.h"
#include "store/channel_series_files.h"
#include "store/channel_series_writer.h"
#include "store/store_environment.h"

namespace {

constexpr std::int32_t kSamples = 1000000;

// One temporary folder for the whole run, removed at exit.
const std::string& Folder() {
  static std::string folder;
  if (!folder.empty()) return folder;
  std::string pattern = (std::filesystem::temp_directory_path() / "seriesbench.XXXXXX").string();
  if (!::mkdtemp(pattern.data())) std::abort();
  folder = pattern;
  static struct Cleanup {
    ~Cleanup() { std::filesystem::remove_all(folder); }
  } cleanup;
  StoreEnvironment env;
  env.dataFolder = folder;
  SetStoreEnvironment(env);
  return folder;
}

const std::vector<std::uint8_t>& Samples() {
  static const std::vector<std::uint8_t> samples = [] {
    std::vector<std::uint8_t> v(2 * static_cast<std::size_t>(kSamples));
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<std::uint8_t>(i * 31 + 7);
    return v;
  }();
  return samples;
}

std::string ValuePath(int number) {
  std::string path;
  SeriesPartPath(Folder(), 'M', number, 1, 1, series_files::kValueLetter, path);
  return path;
}

void RemoveSeries(int number) {
  for (const auto& f : platform::files::Find(SeriesFilesPattern(Folder(), 'M', number)))
    std::filesystem::remove(Folder() + "/" + f.name);
}

void WriteValueFile(benchmark::State& state, std::uint8_t kind, int number) {
  for (auto _ : state) {
    state.PauseTiming();
    RemoveSeries(number);
    state.ResumeTiming();
    CRecordFile file;
    if (!file.WriteSeriesParts(ValuePath(number), kind, Samples().data(), 2, kSamples, 0))
      state.SkipWithError("value file not written");
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 2 * kSamples);
}

void BM_ValueFileKind4(benchmark::State& state) {
  WriteValueFile(state, 4, 1);
}
void BM_ValueFileKind84(benchmark::State& state) {
  WriteValueFile(state, 84, 2);
}

// The header of a 426+110-byte logger's channel 1 over the kind-4 series.
void BM_ChannelHeader(benchmark::State& state) {
  RemoveSeries(3);
  CRecordFile file;
  std::string path;
  SeriesPartPath(Folder(), 'M', 3, 1, 1, series_files::kValueLetter, path);
  file.WriteSeriesParts(path, 4, Samples().data(), 2, kSamples, 0);
  std::vector<std::uint8_t> area(7924, 0);
  area[56] = 0x80;
  std::int32_t counts[16] = {kSamples};
  std::uint8_t enabled[16] = {1};
  DownloadedSeries s;
  s.folder = Folder();
  s.seriesNumber = 3;
  s.locationKey = "0001001";
  s.valueCounts = counts;
  s.enabled = enabled;
  s.block = area;
  const CChannelSeriesWriter writer;
  for (auto _ : state) {
    if (!writer.Write426ExtSeries(12, s, 0)) state.SkipWithError("header not written");
  }
}

void BM_ReadBack(benchmark::State& state) {
  const int number = static_cast<int>(state.range(0)) == 4 ? 1 : 2;
  const auto kind = static_cast<std::uint8_t>(state.range(0));
  {
    RemoveSeries(number);
    CRecordFile file;
    file.WriteSeriesParts(ValuePath(number), kind, Samples().data(), 2, kSamples, 0);
  }
  std::vector<std::uint8_t> out(Samples().size());
  for (auto _ : state) {
    CRecordFile file;
    if (!file.ReadSeriesValues(ValuePath(number), kind, out.data(), 2, kSamples, 0))
      state.SkipWithError("values not read");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 2 * kSamples);
}

// The same 2,000,000 bytes as one plain file, written whole and read back.
void BM_ReferencePlainFile(benchmark::State& state) {
  const std::string path = Folder() + "/plain.bin";
  std::vector<std::uint8_t> in;
  for (auto _ : state) {
    if (!platform::files::WriteFileAtomic(path, Samples().data(), Samples().size()) ||
        !platform::files::ReadWholeFile(path, in))
      state.SkipWithError("plain file failed");
    benchmark::DoNotOptimize(in.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 2 * kSamples);
}

}  // namespace

BENCHMARK(BM_ReferencePlainFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ValueFileKind4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ValueFileKind84)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChannelHeader)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBack)->Arg(4)->Arg(84)->Unit(benchmark::kMillisecond);
