// Foundation costs: saving a record of 2,000 entries (what the calling thread pays,
// and the whole save with the worker's write), and raising an event to 100 listeners.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/storage/Paths.h"
#include "game/foundation/EventMgr.h"
#include "game/foundation/StorageTool.h"

namespace {

// A nested entry of the record. Its members reach the schema through DescribeRecord, so a new
// member needs its own Field call there.
struct BenchPic {
  std::string id;
  int diff = 0;
  static void DescribeRecord(game::RecordSchema<BenchPic>& schema) {
    schema.Name("BenchPic").Field("id", &BenchPic::id).Field("diff", &BenchPic::diff);
  }
};

struct BenchRecord {
  std::string _name = "Player";
  int _level = 1;
  std::vector<std::string> _purchasedAtlas;
  std::vector<BenchPic> _pics;
  static void DescribeRecord(game::RecordSchema<BenchRecord>& schema) {
    schema.Name("BenchRecord")
        .Field("_name", &BenchRecord::_name)
        .Field("_level", &BenchRecord::_level)
        .Field("_purchasedAtlas", &BenchRecord::_purchasedAtlas)
        .Field("_pics", &BenchRecord::_pics);
  }
};

// 1,000 texts and 1,000 nested records.
BenchRecord MakeRecord() {
  BenchRecord record;
  for (int i = 0; i < 1000; ++i) {
    record._purchasedAtlas.push_back("atlas_" + std::to_string(i));
    // At i = 7 this adds id "5_100007" with diff 5 + 7 % 5 = 7, so ids are unique while diff
    // cycles through 5 to 9.
    record._pics.push_back({"5_" + std::to_string(100000 + i), 5 + i % 5});
  }
  return record;
}

// A scratch persistent folder, removed afterwards.
struct SaveSetup {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "spotdiff-foundation-bench";
  engine::Engine engine;
  SaveSetup() {
    engine::Log::SetStderrEnabled(false);  // every load writes its info line
    std::filesystem::create_directories(dir);
    engine::Paths::SetPersistentDataPath(dir);
    game::StorageTool::Init();
  }
  ~SaveSetup() {
    // Pending saves must finish before the folder is deleted, or a late write could meet a folder
    // that is half removed.
    engine.DrainWorkers();
    engine::Log::SetStderrEnabled(true);
    // With an error code remove_all reports a filesystem error instead of throwing, which would
    // end the process from a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

void BM_SaveRecordCallerCost(benchmark::State& state) {
  SaveSetup setup;
  BenchRecord record = MakeRecord();
  for (auto _ : state) {
    game::StorageTool::SaveClassToLocal(record);
    // The clock stops while the worker writes, so only the call is measured, and draining each
    // round keeps saves from piling up.
    state.PauseTiming();
    setup.engine.DrainWorkers();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_SaveRecordCallerCost)->Unit(benchmark::kMicrosecond);

void BM_SaveRecordTotal(benchmark::State& state) {
  SaveSetup setup;
  BenchRecord record = MakeRecord();
  for (auto _ : state) {
    game::StorageTool::SaveClassToLocal(record);
    // Here the drain stays inside the timed part, which adds the worker's write to the figure.
    setup.engine.DrainWorkers();
  }
  state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_SaveRecordTotal)->Unit(benchmark::kMicrosecond);

void BM_LoadRecord(benchmark::State& state) {
  SaveSetup setup;
  game::StorageTool::SaveClassToLocal(MakeRecord());
  // The one save has to be finished before the first load reads it.
  setup.engine.DrainWorkers();
  for (auto _ : state) {
    // A new record each round keeps one load's entries out of the next; making and destroying it
    // is timed too.
    BenchRecord loaded;
    benchmark::DoNotOptimize(game::StorageTool::LoadClassFromLocal(loaded));
  }
  state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_LoadRecord)->Unit(benchmark::kMicrosecond);

struct Counter {
  long long sum = 0;
  void OnCount(const game::EventPlayedLevelCountChange& e) { sum += e.playedLevel; }
};

void BM_RaiseEventToListeners(benchmark::State& state) {
  engine::Engine engine;
  const int count = static_cast<int>(state.range(0));
  // Sized once and never grown, because the bus is given pointers to these elements and a
  // reallocation would leave them dangling.
  std::vector<Counter> listeners(static_cast<std::size_t>(count));
  auto& bus = game::EventMgr::Instance();
  for (auto& listener : listeners) bus.AddListener<game::EventPlayedLevelCountChange>({&listener, &Counter::OnCount});
  int level = 0;
  for (auto _ : state) bus.Raise(game::EventPlayedLevelCountChange(++level));
  benchmark::DoNotOptimize(listeners.front().sum);
  // Items are deliveries, not raises: 10 iterations with 100 listeners count as 1,000.
  state.SetItemsProcessed(state.iterations() * count);
  // The bus outlives this function, so it must let go of the listeners before the vector is
  // destroyed.
  bus.Clear();
}
// The argument is the listener count and must be at least 1, since the benchmark reads
// listeners.front().
BENCHMARK(BM_RaiseEventToListeners)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
