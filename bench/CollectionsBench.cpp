// The collection catalogue's costs at 200 collections of 100 pictures each. Goal: reading the
// cached list and the progress file, sorting the list and saving both costs the main thread at
// most 20 ms of work; the ratio is that thread's CPU time over 20 ms. The saves are atomic
// writes, each flushed to disk (file and folder), and "disk_wait_ms" is the wall time beyond
// the CPU time, which the disk decides. The level lists, read by the collections' assets when
// the screen first asks for them, are measured beside it.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "bench/GameBench.h"
#include "engine/assets/AssetCatalogue.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Preferences.h"
#include "game/collections/AtlasAssetMgr.h"
#include "game/collections/AtlasConfigMgr.h"
#include "game/collections/AtlasLocalData.h"

namespace {

namespace fs = std::filesystem;

// A generated catalogue is written to a temporary folder and then read back through the game's own
// managers. The fixture points the paths at that folder before it saves anything, and writes the
// level lists, the cached list and the progress file. The benchmarks reset the managers with the
// timer paused, so an iteration does not start with the instances of the one before. The first
// benchmark separates CPU time from waiting; the second times the level lists alone.
constexpr int kCollections = 200;
constexpr int kPictures = 100;

// Members are destroyed in reverse order after the destructor body has run, so the engine goes
// before the paths are restored.
struct CollectionsSetup {
  bench::RestoredPaths restoredPaths;  // destroyed last
  // The process id keeps two runs at the same time out of each other's folder.
  fs::path dir = fs::temp_directory_path() / ("spotdiff-bench-collections-" + std::to_string(::getpid()));
  engine::Engine engine;
  // Kept after the files are written, because the level list benchmark walks it and hands out
  // pointers to its items. It must not grow or shrink while they are in use.
  game::AtlasConfig list;

  CollectionsSetup() {
    engine::Log::SetStderrEnabled(false);
    engine::ResetRegistry::ResetAll();
    fs::remove_all(dir);
    fs::create_directories(dir / "assets");
    engine::Paths::SetPersistentDataPath(dir);
    engine::Paths::SetAssetsPath(dir / "assets");
    // Written before the reset below, so that a catalogue loaded afterwards finds a valid file
    // with no entries.
    engine::FileSystem::WriteFileAtomic(dir / "assets" / "catalogue.json", std::string_view(R"({"entries": []})"));
    engine::AssetCatalogue::ResetDefault();
    engine::Preferences::Instance().Reset(dir);
    game::AllAtlasItemPlayerData progress;
    for (int c = 0; c < kCollections; ++c) {
      game::AtlasItemConfig item;
      item.id = "collection_" + std::to_string(c);
      item.config_url = "jix/atlas/config/" + item.id + ".json";
      item.thumbnail_url = "jix/atlas/cover/" + item.id + ".png";
      item.levelCount = kPictures;
      item.nameIL.en = "Collection " + std::to_string(c);
      item.nameIL.fr = "Collection " + std::to_string(c);
      item.price_coin = 10 + c;
      // Built from the item once its levelCount is set; the picture loop below indexes up to 98
      // and relies on the record having that many entries.
      game::AtlasItemPlayerData record = game::AtlasItemPlayerData::FromConfig(item);
      // Unlocks collections 0, 3, 6 and so on up to 198, which makes 67 of the 200.
      record.isUnlocked = c % 3 == 0;
      // The step of two finishes the even pictures, 50 of the 100, so the progress file holds both
      // states.
      for (int p = 0; p < kPictures; p += 2) record.atlasLevelPlayerDatas[static_cast<std::size_t>(p)].atlasLevelState = game::ESpecialLevelState::Finish;
      progress.atlasItemPlayerDatas.push_back(std::move(record));
      game::AtlasLevelConfig levels;
      levels.id = item.id;
      for (int p = 0; p < kPictures; ++p) {
        game::AtlasPic pic;
        // The running number keeps ids unique across collections: picture 5 of collection 2
        // becomes 15_205_bench.
        pic.id = "15_" + std::to_string(c * kPictures + p) + "_bench";
        pic.a_g = "1730000000000000";
        pic.diff = 15;
        pic.thumbnail = "jix/atlas/thumbnail/" + pic.id + ".png";
        levels.datas.push_back(pic);
      }
      levels.SaveData();
      // Moved only here, since the record and the level list above still read the item's fields.
      list.datas.push_back(std::move(item));
    }
    engine::FileSystem::WriteFileAtomic(game::AtlasConfig::CacheFilePath(), list.ToJson());
    engine::FileSystem::WriteFileAtomic(game::AtlasConfigMgr::AtlasConfigLocalPath() / game::AtlasLocalData::kFileName,
                                        progress.ToJson());
  }
  ~CollectionsSetup() {
    // The resets run while the engine and the folder still exist; the folder is deleted last in
    // this body.
    engine::ResetRegistry::ResetAll();
    engine::Preferences::Instance().Reset();
    engine::Log::SetStderrEnabled(true);
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
};

// Counts the calling thread only. Time it spends blocked, as on a disk flush, is left out, and so
// is work done on other threads.
double ThreadCpuSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void BM_CollectionsReadSortSave(benchmark::State& state) {
  CollectionsSetup setup;
  double cpu = 0, wall = 0;
  std::int64_t runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    game::AtlasLocalData::Reset();
    game::AtlasConfigMgr::Reset();
    state.ResumeTiming();
    // The wall clock starts before the CPU clock and stops after it, so the wall span encloses the
    // CPU span and their difference can be read as waiting.
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ThreadCpuSeconds();
    game::AtlasLocalData& progress = game::AtlasLocalData::Instance();
    game::AtlasConfigMgr& catalogue = game::AtlasConfigMgr::Instance();
    std::shared_ptr<game::AtlasConfig> list = catalogue.GetAtlasConfig();
    catalogue.SortAtlasItemConfig();
    list->SaveData();
    progress.SaveData();
    benchmark::DoNotOptimize(list->GetItemCount());
    cpu += ThreadCpuSeconds() - cpuStart;
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ++runs;
  }
  const double cpuMs = cpu * 1000 / static_cast<double>(runs);
  state.counters["main_thread_cpu_ms"] = cpuMs;
  // With 50 runs, 0.5 s of CPU and 0.8 s of wall time, this gives 6 ms of waiting beside 10 ms of
  // CPU, and a goal ratio of 0.5.
  state.counters["disk_wait_ms"] = (wall - cpu) * 1000 / static_cast<double>(runs);
  state.counters["ratio_to_20ms_goal"] = cpuMs / 20;
}
BENCHMARK(BM_CollectionsReadSortSave)->Unit(benchmark::kMillisecond);

void BM_CollectionLevelListsRead(benchmark::State& state) {
  CollectionsSetup setup;
  for (auto _ : state) {
    state.PauseTiming();
    // Both managers are dropped, so the 200 level lists are requested through new instances in
    // each iteration.
    game::AtlasAssetMgr::Reset();
    game::AtlasConfigMgr::Reset();
    state.ResumeTiming();
    for (const game::AtlasItemConfig& item : setup.list.datas)
      benchmark::DoNotOptimize(game::AtlasAssetMgr::Instance().GetOrCreatAtlasItemAsset(&item)->CurAtlasLevelConfig());
  }
}
BENCHMARK(BM_CollectionLevelListsRead)->Unit(benchmark::kMillisecond);

}  // namespace
