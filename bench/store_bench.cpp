// Look-up, replace and listing in location tables of 1,000 and 10,000
// locations, each beside the same work on an SQLite database that holds the
// same records under the same keys, so every figure has its reference from
// the same run. Each size gets its store and its database in one temporary
// folder, built once.
//
// The database: one table keyed by the location key (compared without
// regard to case, as the store's keys are), the description and the record
// as a blob; write-ahead log and no syncs, as the store does not sync either.
// Both sides hand over a completed location record.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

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

void Check(int rc, sqlite3* db) {
  if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
    std::fprintf(stderr, "sqlite: %s\n", sqlite3_errmsg(db));
    std::abort();
  }
}

void Exec(sqlite3* db, const char* sql) {
  Check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db);
}

// One prepared statement, finalised with its owner.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    Check(sqlite3_prepare_v2(db, sql, -1, &s_, nullptr), db);
  }
  ~Statement() { sqlite3_finalize(s_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  sqlite3_stmt* get() const { return s_; }
  int Step() {
    const int rc = sqlite3_step(s_);
    Check(rc, db_);
    return rc;
  }
  void Reset() { sqlite3_reset(s_); }

 private:
  sqlite3* db_;
  sqlite3_stmt* s_ = nullptr;
};

class Database {
 public:
  explicit Database(const std::string& path) {
    Check(sqlite3_open(path.c_str(), &db_), db_);
    Exec(db_, "PRAGMA journal_mode=WAL");
    Exec(db_, "PRAGMA synchronous=OFF");
  }
  ~Database() { sqlite3_close(db_); }
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  sqlite3* get() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

std::string DatabasePath(const std::string& folder) {
  return folder + "/locations.sqlite";
}

const char* const kUpsert =
    "INSERT INTO locations(key, description, record) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET description = excluded.description, record = excluded.record";

void BindRecord(Statement& s, const std::string& key, const std::string& description,
                const LocationRecord& r) {
  sqlite3_bind_text(s.get(), 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  sqlite3_bind_text(s.get(), 2, description.c_str(), static_cast<int>(description.size()), SQLITE_TRANSIENT);
  sqlite3_bind_blob(s.get(), 3, r.bytes.data(), kLocationRecordSize, SQLITE_STATIC);
}

// The record of the row's first column, completed as the table completes it.
bool RecordOfRow(Statement& s, int column, LocationRecord& r, const StoreEnvironment& env) {
  if (sqlite3_column_bytes(s.get(), column) != kLocationRecordSize) return false;
  std::memcpy(r.bytes.data(), sqlite3_column_blob(s.get(), column), kLocationRecordSize);
  CompleteLocationRecord(r, env);
  return true;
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
  Database db(DatabasePath(pattern));
  Exec(db.get(),
       "CREATE TABLE locations(key TEXT PRIMARY KEY COLLATE NOCASE, description TEXT, record BLOB NOT NULL)");
  Exec(db.get(), "BEGIN");
  Statement insert(db.get(), kUpsert);
  LocationRecord r;
  InitLocationRecord(r, env);
  for (int i = 0; i < count; ++i) {
    const std::string key = KeyOf(i);
    LocationView(r).SetKey(key);
    LocationView(r).SetName("Site " + key);
    // Keys are new, so appending without the key search builds the same files.
    store.Write(r.bytes.data(), kLocationRecordSize, key, "Site " + key, 0, true);
    BindRecord(insert, key, "Site " + key, r);
    insert.Step();
    insert.Reset();
  }
  Exec(db.get(), "COMMIT");
  return stores.emplace(count, pattern).first->second;
}

int CountOf(const benchmark::State& state) {
  return static_cast<int>(state.range(0));
}

// One operation an iteration, on keys spread over the whole table.
template <class Operation>
void OverKeys(benchmark::State& state, Operation operation) {
  const int count = CountOf(state);
  int i = 0;
  for (auto _ : state) {
    i = (i + 7919) % count;
    if (!operation(KeyOf(i))) state.SkipWithError("operation failed");
  }
  state.SetComplexityN(count);
}

void BM_LocationLookup(benchmark::State& state) {
  const std::string& folder = StoreOf(CountOf(state));
  CLocationTable table(Environment(folder));
  table.Open(folder, false);
  LocationRecord r;
  OverKeys(state, [&](const std::string& key) {
    benchmark::DoNotOptimize(r.bytes.data());
    return table.Read(key, r) == 0;
  });
}

void BM_SqliteLookup(benchmark::State& state) {
  const std::string& folder = StoreOf(CountOf(state));
  const StoreEnvironment env = Environment(folder);
  Database db(DatabasePath(folder));
  Statement select(db.get(), "SELECT record FROM locations WHERE key = ?1");
  LocationRecord r;
  OverKeys(state, [&](const std::string& key) {
    sqlite3_bind_text(select.get(), 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    const bool found = select.Step() == SQLITE_ROW && RecordOfRow(select, 0, r, env);
    select.Reset();
    benchmark::DoNotOptimize(r.bytes.data());
    return found;
  });
}

// What the library's callers do: open the table, read one location, close.
void BM_LocationOpenLookupClose(benchmark::State& state) {
  const std::string& folder = StoreOf(CountOf(state));
  const StoreEnvironment env = Environment(folder);
  LocationRecord r;
  OverKeys(state, [&](const std::string& key) {
    CLocationTable table(env);
    table.Open(folder, false);
    benchmark::DoNotOptimize(r.bytes.data());
    return table.Read(key, r) == 0;
  });
}

void BM_LocationReplace(benchmark::State& state) {
  const std::string& folder = StoreOf(CountOf(state));
  const StoreEnvironment env = Environment(folder);
  CLocationTable table(env);
  table.Open(folder, false);
  LocationRecord r;
  InitLocationRecord(r, env);
  OverKeys(state, [&](const std::string& key) {
    LocationView(r).SetKey(key);
    return table.Write(r, key, "Site " + key, 1) == 0;
  });
}

void BM_SqliteReplace(benchmark::State& state) {
  const std::string& folder = StoreOf(CountOf(state));
  const StoreEnvironment env = Environment(folder);
  Database db(DatabasePath(folder));
  Statement upsert(db.get(), kUpsert);
  LocationRecord r;
  InitLocationRecord(r, env);
  OverKeys(state, [&](const std::string& key) {
    LocationView(r).SetKey(key);
    BindRecord(upsert, key, "Site " + key, r);
    const bool done = upsert.Step() == SQLITE_DONE;
    upsert.Reset();
    return done;
  });
}

void BM_LocationListing(benchmark::State& state) {
  const int count = CountOf(state);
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

// The same list from the database: every row's record completed and its
// fields taken as ListLocations takes them, into a list with room for all.
void BM_SqliteListing(benchmark::State& state) {
  const int count = CountOf(state);
  const std::string& folder = StoreOf(count);
  const StoreEnvironment env = Environment(folder);
  Database db(DatabasePath(folder));
  Statement select(db.get(), "SELECT record FROM locations ORDER BY rowid");
  LocationRecord r;
  for (auto _ : state) {
    std::vector<LocationListEntry> list;
    list.reserve(static_cast<std::size_t>(count));
    while (select.Step() == SQLITE_ROW) {
      if (!RecordOfRow(select, 0, r, env)) continue;
      LocationView v(r);
      if (v.Key().size() != 7) continue;
      list.push_back({std::string(v.Key()), std::string(v.Name()), std::string(v.DataNumber()),
                      std::string(v.MobileNumber()), v.LoggerType()});
    }
    select.Reset();
    if (static_cast<int>(list.size()) != count) state.SkipWithError("listing incomplete");
    benchmark::DoNotOptimize(list.data());
  }
  state.SetComplexityN(count);
  state.SetItemsProcessed(state.iterations() * count);
}

BENCHMARK(BM_LocationLookup)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Complexity();
BENCHMARK(BM_SqliteLookup)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Complexity();
BENCHMARK(BM_LocationOpenLookupClose)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Complexity();
BENCHMARK(BM_LocationReplace)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Complexity();
BENCHMARK(BM_SqliteReplace)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond)->Complexity();
BENCHMARK(BM_LocationListing)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_SqliteListing)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
