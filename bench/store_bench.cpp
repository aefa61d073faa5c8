// Look-up, replace and listing in location tables of 1,000 and 10,000
// locations. Each size gets its own store in a temporary folder, built once.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <string>

#include "platform/text.h"
#include "store/location_list.h"
#include "store/location_table.h"

namespace {

StoreEnvironment Environment(const std::string& folder) {
  StoreEnvironment env;
  env.dataFolder = folder;
  return env;
}

std::string KeyOf(int i) {
  return text::Format("%04d%03d", i / 1000, i % 1000);
}

// Stores stay for the whole run and are removed at exit.
const std::string& StoreOf(int count) {
  static std::map<int, std::string> stores;
  auto it = stores.find(count);
  if (it != stores.end()) return it->second;
  std::string pattern = (std::filesystem::temp_directory_path() / "storebench.XXXXXX").string();
  if (!::mkdtemp(pattern.data())) std::abort();
  static struct Cleanup {
    std::map<int, std::string>* s;
    ~Cleanup() {
      for (auto& [n, path] : *s) std::filesystem::remove_all(path);
    }
  } cleanup{&stores};
  const StoreEnvironment env = Environment(pattern);
  CRecordStore store;
  store.Open(pattern, "loggerdb", false, false);
  store.Create(4, 3);
  LocationRecord r;
  InitLocationRecord(r, env);
  for (int i = 0; i < count; ++i) {
    const std::string key = KeyOf(i);
    LocationView(r).SetKey(key);
    LocationView(r).SetName("Site " + key);
    // Keys are new, so appending without the key search builds the same files.
    store.Write(r.bytes.data(), kLocationRecordSize, key, "Site " + key, 0, true);
  }
  return stores.emplace(count, pattern).first->second;
}

void BM_LocationLookup(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::string& folder = StoreOf(count);
  CLocationTable table(Environment(folder));
  table.Open(folder, false);
  LocationRecord r;
  int i = 0;
  for (auto _ : state) {
    // Keys spread over the whole index: on average half of it is scanned.
    i = (i + 7919) % count;
    if (table.Read(KeyOf(i), r) != 0) state.SkipWithError("lookup failed");
    benchmark::DoNotOptimize(r.bytes.data());
  }
  state.SetComplexityN(count);
}

void BM_LocationReplace(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::string& folder = StoreOf(count);
  const StoreEnvironment env = Environment(folder);
  CLocationTable table(env);
  table.Open(folder, false);
  LocationRecord r;
  InitLocationRecord(r, env);
  int i = 0;
  for (auto _ : state) {
    i = (i + 7919) % count;
    const std::string key = KeyOf(i);
    LocationView(r).SetKey(key);
    if (table.Write(r, key, "Site " + key, 1) != 0) state.SkipWithError("replace failed");
  }
  state.SetComplexityN(count);
}

void BM_LocationListing(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::string& folder = StoreOf(count);
  const StoreEnvironment env = Environment(folder);
  for (auto _ : state) {
    const auto list = ListLocations(folder, env);
    if (static_cast<int>(list.size()) != count) state.SkipWithError("listing incomplete");
    benchmark::DoNotOptimize(list.data());
  }
  state.SetComplexityN(count);
  state.SetItemsProcessed(state.iterations() * count);
}

BENCHMARK(BM_LocationLookup)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Complexity();
BENCHMARK(BM_LocationReplace)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Complexity();
BENCHMARK(BM_LocationListing)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
