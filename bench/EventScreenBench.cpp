// Paging the postcard event screen, headless: a returning level-31 player's game with a running
// event of three postcards of 30 level slots each, its screen open, the strip turned from one
// postcard to the next and back at every arrival. One iteration is one 1/60 s frame stepped, not
// drawn (a headless run's frame); goal: at most 0.33 ms of it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/GameBench.h"
#include "engine/assets/BundleBuilder.h"
#include "engine/core/Engine.h"
#include "engine/device/DeviceInfo.h"
#include "engine/media/Texture.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/scene/GameObject.h"
#include "game/collections/EventLevelPic.h"
#include "game/collections/EventResource.h"
#include "game/collections/PostcardLevelConfig.h"
#include "game/collections/views/EventView.h"
#include "game/foundation/GameAssetManager.h"
#include "game/foundation/SerializeTools.h"
#include "game/foundation/ViewMgr.h"
#include "game/progression/views/MainView.h"
#include "game/startup/GameScene.h"
#include "game/tests/ReturningPlayer.h"

namespace {

constexpr int kSlots = 30;

// Gives null while no manager exists, so the wait conditions below can be polled from the first
// frame on.
game::ViewMgr* Views() { return game::ViewMgr::InstanceExists() ? game::ViewMgr::Instance() : nullptr; }

// An event bundle of three postcards of `kSlots` slots in rows of five.
bool WriteEventBundle(const std::filesystem::path& file) {
  std::vector<game::PostcardLevelConfig> postcards(3);
  for (auto& postcard : postcards) {
    postcard.size = 5;
    // With 30 slots, indices 0 to 14 become Low and 15 to 29 Middle.
    for (int i = 0; i < kSlots; ++i)
      postcard.LevelDifficulty.push_back(i < kSlots / 2 ? game::LevelDifficulty::Low : game::LevelDifficulty::Middle);
  }
  std::vector<game::EventLevelPic> library;
  // Forty entries with distinct ids, 15_900_bench to 15_939_bench.
  for (int i = 0; i < 40; ++i) library.push_back({"15_" + std::to_string(900 + i) + "_bench", "1", "", 6, 40});
  engine::BundleBuilder builder;
  builder.AddText("il_data", R"({"en": "Bench Garden"})");
  builder.AddText("color", "#7FCF8A\n#F6E7A8");
  builder.AddText("level_difficulty", game::SerializeTools::ObjToString(postcards));
  builder.AddText("event_library", game::SerializeTools::ObjToString(library));
  // The sprites are named "1" to "3", one for each postcard, and their red share rises from 0.3
  // through 0.6 to 0.9, so the three pictures differ.
  for (int card = 1; card <= 3; ++card) {
    engine::Texture picture(960, 960);
    picture.Fill(engine::Color{0.3f * static_cast<float>(card), 0.6f, 0.5f, 1});
    builder.AddSprite(std::to_string(card), picture);
  }
  // The target's parent folder has to exist before the bundle is written into it.
  std::filesystem::create_directories(file.parent_path());
  return builder.Write(file);
}

void BM_EventScreenPagingFrame(benchmark::State& state) {
  const auto data = bench::StartGameRun("event-screen");
  {
    // The inner block destroys the engine, renderer and scene before the run's data folder is
    // deleted at the end.
    engine::Engine engine;
    engine::DeviceInfo::Instance().SetScreenSize(1080, 1920);
    auto renderer = engine::Renderer::Create({});
    engine::SceneRenderer scene(*renderer);
    game::testing::SeedReturningPlayer(engine, 31);
    game::GameScene::Register();
    engine.Scenes().LoadScene(game::GameScene::kFirstScene);
    // Steps frames until the home screen is up and the splash canvas is gone; the event is set up
    // only after that.
    if (!bench::StepUntil(engine, [] {
          return Views() && Views()->IsViewShow<game::MainView>() && !engine::FindObject("SplashCanvas");
        })) {
      state.SkipWithError("the home screen did not show");
      return;
    }
    const auto file = data / "built" / "bench_garden.ab";
    auto resource = game::EventResource::Create(game::PostcardEvent{
        game::AssetConfig{"bench_garden", "1", ""}, "20240101T000000", "20991231T000000"});
    // A failed write leaves the bundle null just as a failed load does, so the one test below
    // covers both.
    auto bundle = WriteEventBundle(file) ? game::GameAssetManager::Instance()->LoadAssetBundle(file.string()) : nullptr;
    if (!resource || !bundle) {
      state.SkipWithError("the event did not start");
      return;
    }
    // The bundle built here is handed straight to the resource, and frames are then stepped until
    // it reports ready, because the event screen is to be opened on a ready event.
    resource->ABLoadeComplete(bundle);
    bench::StepUntil(engine, [&] { return resource->IsReady(); });
    Views()->ShowView<game::NewEvent::EventView>();
    bench::StepUntil(engine, [] { return Views()->IsViewShow<game::NewEvent::EventView>(); });
    // Sixty frames, one second of game time, pass before measuring so that the work of opening the
    // screen stays out of the figures.
    engine.RunFrames(60, 1.0f / 60);
    game::NewEvent::EventView* view = Views()->GetView<game::NewEvent::EventView>();
    game::NewEvent::MoveScrollRectScript* pager = view ? view->moveScrollRectScript.Get() : nullptr;
    // A pager that is not null implies a view that is not null, so the postcard count is read only
    // from an existing screen. Exactly three are required because the paging below turns between
    // pages 0 and 2.
    if (!pager || view->AllPostcards().size() != 3) {
      state.SkipWithError("the event screen has no postcards");
      return;
    }
    int direction = 1;
    double worst = 0;
    int turns = 0;
    for (auto _ : state) {
      // The clock starts before a turn is requested, so the worst frame includes the cost of
      // starting the turn as well as the step.
      const auto start = std::chrono::steady_clock::now();
      // A new turn starts only once the previous animation has ended; the frames in between just
      // advance it.
      if (!pager->tweener.IsActive()) {
        // Turns back at either end: on page 2 going forward, 2 + 1 exceeds 2, so the direction
        // becomes -1 and the next page is 1. From page 0 the pages run 0, 1, 2, 1, 0.
        if (pager->page + direction < 0 || pager->page + direction > 2) direction = -direction;
        pager->SetPageAnim(pager->page + direction, false);
        ++turns;
      }
      engine.Step(1.0f / 60);
      // Keeps the slowest single frame, which the average time per iteration would hide.
      worst = std::max(worst, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["turns"] = turns;
    state.counters["worst_ms"] = worst;
    // Reported beside the measured figures for comparison; nothing here fails when a frame exceeds
    // it.
    state.counters["budget_ms"] = 0.33;
    engine.Quit();
  }
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_EventScreenPagingFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
