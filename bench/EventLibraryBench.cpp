// Postcard event picture library: the built-in buckets of a 10,000-picture library cut again by
// points and median time (a reset of the used list), plus 1,000 picks of Low, Middle and High
// (goal: at most 10 ms together); and the first read of that library from its packaged text, which
// happens once, when the event screen first opens.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>

#include "bench/GameBench.h"
#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Preferences.h"
#include "game/catalogue/EventCacheLevel.h"
#include "game/collections/EventLevelLibrary.h"
#include "game/collections/UseLibrary.h"
#include "game/foundation/GameAssetManager.h"

namespace {

struct EventLibrarySetup {
  bench::RestoredPaths restoredPaths;  // destroyed last
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "spotdiff-event-library-bench";
  engine::Engine engine;
  game::EventLevelDifficulty ranges;

  explicit EventLibrarySetup(int pictures) {
    engine::Log::SetStderrEnabled(false);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "assets");
    engine::Paths::SetPersistentDataPath(dir);
    engine::Paths::SetAssetsPath(dir / "assets");
    engine::FileSystem::WriteFileAtomic(dir / "assets" / "catalogue.json", R"({"entries": [
        {"key": "Configs/Event/JXEventLibraryLevelConfig", "path": "library.json", "type": "json"}]})");
    // Points 5 to 10 and median times 0 to 119 s in equal shares, each list sorted by time.
    game::JXEventLibraryLevelConfig library;
    for (int i = 0; i < pictures; ++i)
      library.List(5 + i % 6)->push_back({"ev_" + std::to_string(i), "1732", "", 5 + i % 6, (i / 6) % 120});
    for (int point = 5; point <= 10; ++point)
      std::stable_sort(library.List(point)->begin(), library.List(point)->end(),
                       [](const auto& a, const auto& b) { return a.medianTime < b.medianTime; });
    engine::FileSystem::WriteFileAtomic(dir / "assets" / "library.json", library.ToJson(false));
    engine::AssetCatalogue::ResetDefault();
    engine::Preferences::Instance().Reset(dir);
    ranges = game::EventLevelDifficulty::DefData();
    // A returning player whose picture cache is full: preparing picks nothing.
    for (auto& slot : game::EventCacheLevel::Instance().CacheEventPictureAssetsDic) slot = game::AssetConfig{"c", "", ""};
    game::UseLibrary::Instance().eventName = "bench";
    game::GameAssetManager::Instance()->LoadAsset<engine::TextAsset>(game::GameAssetManager::kEventJxLibrary);
    game::EventLevelLibrary::LoadJxEventLibrary({});
    game::EventLevelLibrary::Init("bench", "[]", {}, ranges);
  }
  ~EventLibrarySetup() {
    engine.DrainWorkers();
    game::EventLevelLibrary::Reset();
    game::UseLibrary::ResetInstance();
    game::EventCacheLevel::ResetInstance();
    engine::Preferences::Instance().Reset();
    engine::Log::SetStderrEnabled(true);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  static void Picks(int count) {
    static constexpr game::LevelDifficulty kOrder[] = {game::LevelDifficulty::Low, game::LevelDifficulty::Middle,
                                                       game::LevelDifficulty::High};
    for (int i = 0; i < count; ++i) benchmark::DoNotOptimize(game::EventLevelLibrary::GetEventLevelPic(kOrder[i % 3]));
  }
};

void BM_EventLibraryBucketsAndPicks(benchmark::State& state) {
  EventLibrarySetup setup(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // Clears the used list, takes the library as its text gave it and cuts the five buckets again.
    benchmark::DoNotOptimize(game::EventLevelLibrary::RestUseLevel());
    EventLibrarySetup::Picks(1000);
  }
}
BENCHMARK(BM_EventLibraryBucketsAndPicks)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_EventLibraryFirstRead(benchmark::State& state) {
  EventLibrarySetup setup(static_cast<int>(state.range(0)));
  auto text = game::GameAssetManager::GetAddressAsset<engine::TextAsset>(game::GameAssetManager::kEventJxLibrary);
  for (auto _ : state) benchmark::DoNotOptimize(game::JXEventLibraryLevelConfig::Parse(text->Text()));
}
BENCHMARK(BM_EventLibraryFirstRead)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
