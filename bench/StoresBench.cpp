// The stores' costs: what a record save costs the main thread, and how JSON loading grows
// with the number of keys. Each prints the ratio its goal is stated in.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/storage/Json.h"
#include "engine/storage/Paths.h"
#include "game/foundation/NrbfWriter.h"
#include "game/foundation/StorageTool.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct BenchEntry {
  std::string id;
  int diff = 0;
  bool found = false;
  static void DescribeRecord(game::RecordSchema<BenchEntry>& schema) {
    schema.Name("BenchEntry").Field("id", &BenchEntry::id).Field("diff", &BenchEntry::diff).Field("found", &BenchEntry::found);
  }
};

struct BenchRecord {
  std::vector<BenchEntry> entries;
  static void DescribeRecord(game::RecordSchema<BenchRecord>& schema) {
    schema.Name("BenchRecord").Field("entries", &BenchRecord::entries);
  }
};

// Goal: a save of a 2,000-entry record costs the main thread at most 0.1 ms. The ratio is the
// main thread's share of what the whole save (snapshot, encoding) costs.
void BM_SaveRecordMainThread(benchmark::State& state) {
  const fs::path folder = fs::temp_directory_path() / ("spotdiff-bench-stores-" + std::to_string(::getpid()));
  engine::Engine engine;
  engine::Paths::SetPersistentDataPath(folder);
  game::StorageTool::Init();
  BenchRecord record;
  for (int i = 0; i < 2000; ++i) record.entries.push_back({"15_" + std::to_string(1000 + i) + "_meadow", i % 15, i % 2 == 0});

  double mainSeconds = 0, encodeSeconds = 0;
  std::int64_t saves = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    game::StorageTool::SaveClassToLocal(record);
    mainSeconds += std::chrono::duration<double>(Clock::now() - start).count();
    ++saves;
    state.PauseTiming();
    engine.DrainWorkers();
    auto encodeStart = Clock::now();
    game::NrbfDocument doc;
    doc.rootId = game::RecordSchema<BenchRecord>::Get().AddTo(doc, record);
    benchmark::DoNotOptimize(game::NrbfWriter::Write(doc));
    encodeSeconds += std::chrono::duration<double>(Clock::now() - encodeStart).count();
    state.ResumeTiming();
  }
  const double mainMs = mainSeconds * 1000 / static_cast<double>(saves);
  state.counters["main_thread_ms"] = mainMs;
  state.counters["encode_ms"] = encodeSeconds * 1000 / static_cast<double>(saves);
  state.counters["main_share_of_encode"] = mainSeconds / encodeSeconds;
  state.counters["ratio_to_0.1ms_goal"] = mainMs / 0.1;
  std::error_code ec;
  fs::remove_all(folder, ec);
}
BENCHMARK(BM_SaveRecordMainThread)->Unit(benchmark::kMicrosecond);

std::string PreferencesText(int keys) {
  std::string text = "{\"format\": 1, \"ints\": {";
  for (int i = 0; i < keys; ++i) text += (i ? ",\"key_" : "\"key_") + std::to_string(i) + "\": " + std::to_string(i);
  return text + "}}";
}

// Goal: loading grows linearly with the keys. The ratio is the time per key at 80,000 keys over
// the time per key at 20,000 (about 1 when linear; it was about 4 when quadratic).
void BM_JsonParseGrowth(benchmark::State& state) {
  const std::string small = PreferencesText(20000);
  const std::string large = PreferencesText(80000);
  double smallSeconds = 0, largeSeconds = 0;
  for (auto _ : state) {
    auto a = Clock::now();
    benchmark::DoNotOptimize(engine::ParseJson(small));
    auto b = Clock::now();
    benchmark::DoNotOptimize(engine::ParseJson(large));
    auto c = Clock::now();
    smallSeconds += std::chrono::duration<double>(b - a).count();
    largeSeconds += std::chrono::duration<double>(c - b).count();
  }
  state.counters["per_key_ratio_80k_to_20k"] = (largeSeconds / 80000) / (smallSeconds / 20000);
}
BENCHMARK(BM_JsonParseGrowth)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
