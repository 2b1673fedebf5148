// The app property store over the framework database: a warm read (the value cached), 1,000
// pairs written in one SetProperties (one transaction through the SQLite bridge), and the
// start-up load of 5,000 stored properties into MavoProperty. Each prints the ratio its goal is
// stated in (at most 1 meets it).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <semaphore>
#include <string>

#include "bench/GameBench.h"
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

}  // namespace
