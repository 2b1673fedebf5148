// Picture library costs: one stage pick over a library list of 1,000 / 10,000 / 100,000
// pictures (goal: at most 50 us, growing no faster than log n), one normal pick from the
// 400-picture stack filled from such a library, and the save of a 400-entry stack.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "bench/GameBench.h"
#include "engine/assets/AssetCatalogue.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Preferences.h"
#include "game/catalogue/DifferenceLibraryManager.h"
#include "game/catalogue/HardLevelSelect.h"
#include "game/catalogue/NormalLevelSelect.h"

namespace {

// Times picks and stack saves against a generated library in a temporary folder. The setup points
// the global paths there, writes a list of the requested size for 15 and loads the player models,
// so it must finish before a select object is used. The normal pick and the save also need
// FillStack first, since they work on the filled stack. Building the library stays outside the
// timed loops.
struct LibrarySetup {
  bench::RestoredPaths restoredPaths;  // destroyed last
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "spotdiff-library-bench";
  // Declared after the paths and the folder, so it is destroyed before them, and the destructor
  // body can still drain its workers.
  engine::Engine engine;
  explicit LibrarySetup(int pictures) {
    engine::Log::SetStderrEnabled(false);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "assets");
    engine::Paths::SetPersistentDataPath(dir);
    engine::Paths::SetAssetsPath(dir / "assets");
    engine::FileSystem::WriteFileAtomic(dir / "assets" / "catalogue.json", R"({"entries": []})");
    engine::AssetCatalogue::ResetDefault();
    engine::Preferences::Instance().Reset(dir);
    game::DifferenceLibraryManager::Reset();
    game::DifferenceLibraryConfig list;
    for (int i = 0; i < pictures; ++i) {
      game::DifferenceLibraryPic pic;
      pic.id = "15_" + std::to_string(i) + "_bench";
      pic.a_g = "1732";
      pic.diff = 15;
      // The score cycles through 1, 2 and 3: pictures 0, 1, 2 and 3 get 1, 2, 3 and 1.
      pic.rate_score = 1 + i % 3;
      list.datas.push_back(pic);
    }
    engine::FileSystem::WriteFileAtomic(game::DifferenceLibraryManager::GetDifferenceLibraryPersistentPath(15),
                                        list.ToJson());
    Library().LoadPlayerModels();
  }
  ~LibrarySetup() {
    // Workers finish first, before the state and the folder they may be using go away.
    engine.DrainWorkers();
    game::DifferenceLibraryManager::Reset();
    engine::Preferences::Instance().Reset();
    engine::Log::SetStderrEnabled(true);
    std::error_code ignored;
    // The error_code overload keeps a failed delete from throwing out of the destructor, which
    // would end the process.
    std::filesystem::remove_all(dir, ignored);
  }
  static game::DifferenceLibraryManager& Library() { return game::DifferenceLibraryManager::Instance(); }
  // Filling is asynchronous, so workers are drained and frames stepped in turn until the task
  // completes.
  void FillStack() {
    auto starting = Library().InitPlayerPictureStack();
    while (!starting.IsCompleted()) {
      engine.DrainWorkers();
      engine.Step(1.0f / 60);
    }
  }
};

void BM_StagePickFromLibrary(benchmark::State& state) {
  LibrarySetup setup(static_cast<int>(state.range(0)));
  // Must be the same 15 the setup wrote its list for.
  game::HardLevelSelect select(15);
  benchmark::DoNotOptimize(select.SelectPic());  // the first pick reads the list
  for (auto _ : state) benchmark::DoNotOptimize(select.SelectPic());
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_StagePickFromLibrary)
    ->Arg(1000)->Arg(10000)->Arg(100000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oLogN);

void BM_NormalPickFromStack(benchmark::State& state) {
  LibrarySetup setup(static_cast<int>(state.range(0)));
  setup.FillStack();
  game::NormalLevelSelect select;
  for (auto _ : state) benchmark::DoNotOptimize(select.SelectPic());
  state.SetComplexityN(state.range(0));
}
// Picks draw on the filled stack, so the cost is fitted as constant over the library sizes.
BENCHMARK(BM_NormalPickFromStack)
    ->Arg(1000)->Arg(10000)->Arg(100000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::o1);

void BM_SaveStackOf400(benchmark::State& state) {
  LibrarySetup setup(1000);
  setup.FillStack();
  const auto& stack = setup.Library().PlayerNotUsedPictureStackModel();
  for (auto _ : state) stack->Save();
  // The rate counts entries, not saves: 10 saves of a 400-entry stack report 4,000 items.
  state.SetItemsProcessed(state.iterations() * stack->Count());
}
BENCHMARK(BM_SaveStackOf400)->Unit(benchmark::kMicrosecond);

}  // namespace
