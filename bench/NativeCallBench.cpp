// The costs of calling into the Android side: a synchronous round trip through the native call
// gate, converting a large event map into plain values (at runtime level Info, and at Verbose
// where every map and list is also dumped to the log), and a 1,000-row query through the SQLite
// transport and plug-in. Each prints the ratio its goal is stated in (at most 1 meets it).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <semaphore>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "framework/core/log/Log.h"
#include "framework/core/native/AndroidConvertor.h"
#include "framework/core/native/AndroidNativeGate.h"
#include "framework/core/storage/AndroidSqliteApi.h"
#include "platform/native/JavaStandardLibrary.h"

namespace {

using mavo::sdk::framework::Log;
using mavo::sdk::framework::storage::AndroidSqliteApi;
using mavo::sdk::framework::storage::NativeList;
using mavo::sdk::framework::storage::NativeMap;
using mavo::sdk::framework::storage::NativeValue;
using mavo::varozu::platform::native::AndroidConvertor;
using mavo::varozu::platform::native::AndroidNativeGate;
using ::platform::native::JavaValue;
namespace jdk = ::platform::native::jdk;

// Fresh process state with the framework log at one runtime level and no offline log.
class NativeBenchSetup {
 public:
  explicit NativeBenchSetup(int32_t runtimeLevel) {
    engine::ResetRegistry::ResetAll();
    engine::Log::SetStderrEnabled(false);
    Log::Init("Quorrel", 10485760, 7, Log::NoPersistentLevel, runtimeLevel);
  }
  ~NativeBenchSetup() {
    engine::ResetRegistry::ResetAll();
    engine::Log::SetStderrEnabled(true);
  }
};

template <class T>
void Wait(const engine::Task<T>& task) {
  std::binary_semaphore done(0);
  task.OnCompleted([&done] { done.release(); });
  done.acquire();
}

// Goal: at least 20,000 InvokeVoid round trips (call, run on the looper, completion seen) a second.
void BM_InvokeVoidRoundTrip(benchmark::State& state) {
  NativeBenchSetup setup(2);
  AndroidNativeGate gate;
  int64_t calls = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    Wait(gate.InvokeVoid([&calls] { ++calls; }));
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double perSecond = static_cast<double>(state.iterations()) / seconds;
  state.counters["round_trips_per_s"] = perSecond;
  state.counters["ratio_to_20k_per_s_goal"] = 20000.0 / perSecond;
  benchmark::DoNotOptimize(calls);
}
BENCHMARK(BM_InvokeVoidRoundTrip);

// An event map of 1,000 entries, each a list of an Integer, a Double and a String.
JavaValue LargeEventMap() {
  std::vector<std::pair<JavaValue, JavaValue>> entries;
  entries.reserve(1000);
  for (int i = 0; i < 1000; ++i) {
    entries.emplace_back("key" + std::to_string(i),
                         jdk::NewArrayList({jdk::Box(int32_t{i}), jdk::Box(i * 0.5), JavaValue("value" + std::to_string(i))}));
  }
  return jdk::NewHashMap(entries);
}

// Goal: the 1,000-entry map converted in at most 5 ms at runtime level Info; the Verbose figure
// (every map and list dumped to the log) is reported beside it.
void ConvertLargeMap(benchmark::State& state, int32_t runtimeLevel) {
  NativeBenchSetup setup(runtimeLevel);
  const JavaValue map = LargeEventMap();
  std::size_t entries = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    NativeValue value = AndroidConvertor::ConvertJavaObjectToCSharp(map);
    entries += value.If<mavo::varozu::platform::native::NativeMap>()->size();
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
                    static_cast<double>(state.iterations());
  state.counters["ms_per_map"] = ms;
  state.counters["ratio_to_5ms_goal"] = ms / 5;
  benchmark::DoNotOptimize(entries);
}
void BM_ConvertMapOf1000EntriesAtInfo(benchmark::State& state) { ConvertLargeMap(state, 2); }
void BM_ConvertMapOf1000EntriesAtVerbose(benchmark::State& state) { ConvertLargeMap(state, 0); }
BENCHMARK(BM_ConvertMapOf1000EntriesAtInfo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertMapOf1000EntriesAtVerbose)->Unit(benchmark::kMillisecond);

// Goal: a 1,000-row "query" (three columns) through the SQLite transport in at most 10 ms,
// from the call to its converted answer.
void BM_SqliteQueryOf1000Rows(benchmark::State& state) {
  NativeBenchSetup setup(2);
  AndroidSqliteApi api;
  auto opened = api.InvokeMethod<NativeValue>("openDatabase", NativeMap{{"path", ":memory:"}, {"singleInstance", false}});
  Wait(opened);
  const int32_t id = *opened.Result().Find("id")->If<int32_t>();
  auto call = [&](const std::string& method, NativeMap arguments) {
    arguments.emplace("id", id);
    auto task = api.InvokeMethod<NativeValue>(method, std::move(arguments));
    Wait(task);
    return task.Result();
  };
  call("execute", {{"sql", "CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, score REAL)"}});
  const NativeValue transaction = *call("execute", {{"sql", "BEGIN"}, {"inTransactionChange", true}}).Find("transactionId");
  for (int i = 0; i < 1000; ++i) {
    call("insert", {{"sql", "INSERT INTO t (name, score) VALUES (?, ?)"},
                    {"arguments", NativeList{"name" + std::to_string(i), i * 0.25}},
                    {"transactionId", transaction}});
  }
  call("execute", {{"sql", "COMMIT"}, {"transactionId", transaction}, {"inTransactionChange", false}});

  std::size_t rows = 0;
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    const NativeValue answer = call("query", {{"sql", "SELECT id, name, score FROM t"}});
    rows += answer.Find("rows")->If<NativeList>()->size();
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
                    static_cast<double>(state.iterations());
  state.counters["ms_per_query"] = ms;
  state.counters["rows"] = static_cast<double>(rows / state.iterations());
  state.counters["ratio_to_10ms_goal"] = ms / 10;
}
BENCHMARK(BM_SqliteQueryOf1000Rows)->Unit(benchmark::kMillisecond);

}  // namespace
