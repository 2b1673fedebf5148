// The app property store over the framework database: a warm read (the value cached), 1,000
// pairs written in one SetProperties (one transaction through the SQLite bridge), and the
// start-up load of 5,000 stored properties into MavoProperty. Each prints the ratio its goal is
// stated in (at most 1 meets it).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <semaphore>
#include <string>

#include "bench/GameBench.h"
#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "framework/core/log/Log.h"
#include "framework/core/storage/AppProperty.h"
#include "framework/core/storage/MavoDatabase.h"
#include "framework/core/storage/MavoProperty.h"
#include "framework/core/storage/SqliteDatabase.h"
#include "framework/core/storage/SqlitePropertyStorage.h"

namespace {

using mavo::sdk::framework::Log;
using namespace mavo::sdk::framework::storage;

template <class T>
void Wait(const engine::Task<T>& task) {
  std::binary_semaphore done(0);
  task.OnCompleted([&done] { done.release(); });
  done.acquire();
}

// A fresh data folder with the framework database open (no engine: answers resume where they
// arrive), and a quiet log.
class PropertyBench {
 public:
  explicit PropertyBench(const std::string& name) : _data(bench::StartGameRun("props-" + name)) {
    Log::Init("Quorrel", 10485760, 7, Log::NoPersistentLevel, 3);
    Wait(MavoDatabase::Instance().InitDatabase());
    storage = std::make_shared<SqlitePropertyStorage>(MavoDatabase::Instance().GetDatabase());
  }
  ~PropertyBench() {
    engine::ResetRegistry::ResetAll();
    std::filesystem::remove_all(_data);
  }
  PropertyBench(const PropertyBench&) = delete;
  PropertyBench& operator=(const PropertyBench&) = delete;

  static PropertyBundle Pairs(int count, const std::string& prefix) {
    PropertyBundle bundle;
    for (int i = 0; i < count; ++i) bundle.SetString(PropertyKey::General(prefix + std::to_string(i), "bench"), "value " + std::to_string(i));
    return bundle;
  }

  std::shared_ptr<SqlitePropertyStorage> storage;

 private:
  std::filesystem::path _data;
};

// Goal: a warm GetString (the value in the cache) in at most 1 µs.
void BM_WarmGetString(benchmark::State& state) {
  PropertyBench setup("warm");
  Wait(AppProperty::Initialize(setup.storage, 256));
  AppProperty& store = AppProperty::Instance();
  const PropertyKey key = PropertyKey::General("bench_warm");
  Wait(store.SetString(key, "cached value"));
  std::size_t length = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    engine::Task<std::string> read = store.GetString(key, "");
    length += read.Result().size();
  }
  const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() /
                    static_cast<double>(state.iterations());
  state.counters["us_per_read"] = us;
  state.counters["ratio_to_1us_goal"] = us;
  benchmark::DoNotOptimize(length);
}
BENCHMARK(BM_WarmGetString);

// Goal: 1,000 pairs in one SetProperties in at most 50 ms, from the call to the commit.
void BM_SetPropertiesOf1000Pairs(benchmark::State& state) {
  PropertyBench setup("set");
  Wait(AppProperty::Initialize(setup.storage, 256));
  AppProperty& store = AppProperty::Instance();
  const PropertyBundle pairs = PropertyBench::Pairs(1000, "bench_pair_");
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    engine::Task<bool> written = store.SetProperties(pairs);
    Wait(written);
    if (!written.Result()) state.SkipWithError("the write failed");
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
                    static_cast<double>(state.iterations());
  state.counters["ms_per_1000"] = ms;
  state.counters["ratio_to_50ms_goal"] = ms / 50;
}
BENCHMARK(BM_SetPropertiesOf1000Pairs)->Unit(benchmark::kMillisecond);

// Goal: start-up's load of 5,000 stored properties (one "SELECT * FROM properties") into the
// store and MavoProperty's full cache in at most 100 ms.
void BM_StartupLoadOf5000Properties(benchmark::State& state) {
  PropertyBench setup("load");
  Wait(setup.storage->SetProperties(PropertyBench::Pairs(5000, "bench_stored_")));
  std::size_t loaded = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    engine::Task<PropertyBundle> all = AppProperty::Initialize(setup.storage, 256);
    Wait(all);
    loaded = all.Result().Count();
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
                    static_cast<double>(state.iterations());
  if (loaded != 5000 || MavoProperty::Instance().Cache().Count() != 5000) state.SkipWithError("not every property loaded");
  state.counters["ms_per_load"] = ms;
  state.counters["ratio_to_100ms_goal"] = ms / 100;
}
BENCHMARK(BM_StartupLoadOf5000Properties)->Unit(benchmark::kMillisecond);

std::size_t HeapInUse() { return mallinfo2().uordblks; }

// Goal: loading N stored properties at start-up (Initialize: the store, MavoProperty's full
// cache) takes at most 2x a bare "SELECT k, v" of the same file into a std::map, and keeps at
// most 300 bytes a key beyond its key and value texts ("bytes_per_key_beyond_text": the heap the
// loaded store still holds, less the texts, over N).
void BM_PropertyLoadAtScale(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  PropertyBench setup("scale");
  std::size_t textBytes = 0;
  for (int start = 0; start < count; start += 10000) {
    PropertyBundle chunk;
    for (int i = start; i < std::min(count, start + 10000); ++i) {
      const PropertyKey key = PropertyKey::General("bench_scale_" + std::to_string(i), "bench");
      const std::string value = "value " + std::to_string(i);
      textBytes += key.Key().size() + value.size();
      chunk.SetString(key, value);
    }
    Wait(setup.storage->SetProperties(chunk));
  }
  const std::string file = MavoDatabase::Instance().GetDatabase()->Path();
  const PropertyKey probe = PropertyKey::General("bench_scale_0", "bench");
  double storeSeconds = 0, bareSeconds = 0;
  double retainedBytes = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    {
      std::map<std::string, std::string> bare;
      sqlite3* db = nullptr;
      sqlite3_stmt* select = nullptr;
      sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
      sqlite3_prepare_v2(db, "SELECT k, v FROM properties", -1, &select, nullptr);
      while (sqlite3_step(select) == SQLITE_ROW)
        bare.emplace(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)),
                     reinterpret_cast<const char*>(sqlite3_column_text(select, 1)));
      sqlite3_finalize(select);
      sqlite3_close(db);
      if (static_cast<int>(bare.size()) != count) state.SkipWithError("the bare select missed rows");
    }
    const auto bareEnd = std::chrono::steady_clock::now();
    AppProperty::Reset();
    MavoProperty::Reset();
    const std::size_t before = HeapInUse();
    const auto middle = std::chrono::steady_clock::now();
    {
      engine::Task<PropertyBundle> all = AppProperty::Initialize(setup.storage, 256);
      Wait(all);
      if (static_cast<int>(all.Result().Count()) != count) state.SkipWithError("not every property loaded");
    }
    auto end = std::chrono::steady_clock::now();
    // The plug-in answers in order: once a later call is answered, the load's answer has been let
    // go on its thread, and what the heap still holds is the store's.
    Wait(setup.storage->GetProperty(probe));
    retainedBytes = static_cast<double>(HeapInUse()) - static_cast<double>(before);
    bareSeconds += std::chrono::duration<double>(bareEnd - start).count();
    storeSeconds += std::chrono::duration<double>(end - middle).count();
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["store_ms"] = storeSeconds * 1e3 / iterations;
  state.counters["bare_ms"] = bareSeconds * 1e3 / iterations;
  state.counters["ratio_to_bare"] = bareSeconds > 0 ? storeSeconds / bareSeconds : 0;
  state.counters["bytes_per_key_beyond_text"] = (retainedBytes - static_cast<double>(textBytes)) / count;
}
BENCHMARK(BM_PropertyLoadAtScale)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Goal: while N stored properties load at start (Initialize with a running engine, frames
// stepping back to back), no frame takes more than 8 ms ("worst_frame_ms"); "bare_worst_frame_ms"
// is the worst of as many empty frames of the same engine.
void BM_PropertyLoadMainThreadSlice(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::filesystem::path data = bench::StartGameRun("props-slice");
  double worst = 0, bareWorst = 0, worstDrop = 0;
  long frames = 0;
  {
    engine::Engine engine;
    // Each frame advances the clock by the time it really took, as the app's own loop does.
    auto last = std::chrono::steady_clock::now();
    auto step = [&engine, &last] {
      const auto start = std::chrono::steady_clock::now();
      engine.Step(std::chrono::duration<float>(start - last).count());
      last = std::chrono::steady_clock::now();
      return std::chrono::duration<double, std::milli>(last - start).count();
    };
    auto drive = [&](const auto& task) {
      while (!task.IsCompleted()) step();
    };
    Log::Init("Quorrel", 10485760, 7, Log::NoPersistentLevel, 3);
    drive(MavoDatabase::Instance().InitDatabase());
    auto storage = std::make_shared<SqlitePropertyStorage>(MavoDatabase::Instance().GetDatabase());
    for (int start = 0; start < count; start += 10000) {
      PropertyBundle chunk;
      for (int i = start; i < std::min(count, start + 10000); ++i)
        chunk.SetString(PropertyKey::General("bench_slice_" + std::to_string(i), "bench"), "value " + std::to_string(i));
      drive(storage->SetProperties(chunk));
    }
    for (auto _ : state) {
      AppProperty::Reset();
      MavoProperty::Reset();
      long loadFrames = 0;
      auto all = std::make_optional(AppProperty::Initialize(storage, 256));
      while (!all->IsCompleted()) {
        worst = std::max(worst, step());
        ++loadFrames;
      }
      if (static_cast<int>(all->Result().Count()) != count) state.SkipWithError("not every property loaded");
      // The caller lets the loaded bundle go in a frame of its own.
      const auto dropStart = std::chrono::steady_clock::now();
      all.reset();
      const double dropMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - dropStart).count();
      worstDrop = std::max(worstDrop, dropMs);
      worst = std::max(worst, dropMs + step());
      for (long i = 0; i <= loadFrames; ++i) bareWorst = std::max(bareWorst, step());
      frames += loadFrames;
    }
    engine::ResetRegistry::ResetAll();
  }
  std::filesystem::remove_all(data);
  state.counters["worst_frame_ms"] = worst;
  state.counters["bare_worst_frame_ms"] = bareWorst;
  state.counters["drop_ms"] = worstDrop;
  state.counters["frames_per_load"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PropertyLoadMainThreadSlice)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

// Goal: an awaited SetString costs at most 1.5x the same row written bare: one autocommit
// INSERT OR REPLACE through a kept statement into the store's table and indexes, on a connection
// with its journal (WAL) and sync setting (NORMAL), in the same iterations.
void BM_AwaitedPropertyWrite(benchmark::State& state) {
  PropertyBench setup("write");
  Wait(AppProperty::Initialize(setup.storage, 256));
  AppProperty& store = AppProperty::Instance();
  const PropertyKey key = PropertyKey::General("bench_write");
  const std::filesystem::path bareFile =
      std::filesystem::temp_directory_path() / ("bench-bare-" + std::to_string(::getpid()) + ".db");
  sqlite3* bare = nullptr;
  sqlite3_stmt* insert = nullptr;
  if (sqlite3_open(bareFile.c_str(), &bare) != SQLITE_OK ||
      sqlite3_exec(bare,
                   "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                   "CREATE TABLE properties (k TEXT PRIMARY KEY,v TEXT DEFAULT '',g TEXT DEFAULT '',"
                   "u INTEGER DEFAULT 0,t TEXT DEFAULT '',s INTEGER DEFAULT 0,upt INTEGER DEFAULT 0);"
                   "CREATE INDEX property_idx ON properties (k); CREATE INDEX property_group_idx ON properties (g);"
                   "CREATE INDEX property_usage_idx ON properties (u);",
                   nullptr, nullptr, nullptr) != SQLITE_OK ||
      sqlite3_prepare_v2(bare, "INSERT OR REPLACE INTO properties (k,v,g,u,t,s,upt) VALUES (?,?,?,0,'',0,?)", -1,
                         &insert, nullptr) != SQLITE_OK) {
    state.SkipWithError("the bare database could not be set up");
  }
  double storeSeconds = 0, bareSeconds = 0;
  std::int64_t n = 0;
  for (auto _ : state) {
    const std::string value = "value " + std::to_string(++n);
    auto start = std::chrono::steady_clock::now();
    engine::Task<bool> written = store.SetString(key, value);
    Wait(written);
    auto middle = std::chrono::steady_clock::now();
    sqlite3_bind_text(insert, 1, key.Key().c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, value.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 3, key.Group().c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(insert, 4, n);
    const bool bareWritten = sqlite3_step(insert) == SQLITE_DONE;
    sqlite3_reset(insert);
    auto end = std::chrono::steady_clock::now();
    if (!written.Result() || !bareWritten) state.SkipWithError("a write failed");
    storeSeconds += std::chrono::duration<double>(middle - start).count();
    bareSeconds += std::chrono::duration<double>(end - middle).count();
  }
  sqlite3_finalize(insert);
  sqlite3_close(bare);
  for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(bareFile.string() + suffix);
  const double iterations = static_cast<double>(state.iterations());
  state.counters["store_us"] = storeSeconds * 1e6 / iterations;
  state.counters["bare_us"] = bareSeconds * 1e6 / iterations;
  state.counters["ratio_to_bare"] = bareSeconds > 0 ? storeSeconds / bareSeconds : 0;
}
BENCHMARK(BM_AwaitedPropertyWrite)->Unit(benchmark::kMicrosecond);

}  // namespace
