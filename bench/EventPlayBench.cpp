// The whole sample postcard event played headless in lockstep, as `spotdiff --headless` runs: a
// returning level-31 player enters the event from its pop-up and wins its 24 level slots, each by an
// input script tapping the differences of its picture, through the awards to the completed event.
// The remote configuration and the pictures are read from the sample content as files. Reports
// the wall time per level (goal: at most 0.5 s), downloads and decodes the frames wait on included.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "bench/GameBench.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/device/DeviceInfo.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/scene/GameObject.h"
#include "framework/core/LegacySDKProxy.h"
#include "game/catalogue/FirebaseConst.h"
#include "game/collections/EventResource.h"
#include "game/collections/views/EventPopupWindow.h"
#include "game/progression/views/MainView.h"
#include "game/startup/GameScene.h"
#include "game/tests/ReturningPlayer.h"
#include "game/tests/collections/WholeEventPlayer.h"

namespace {

using bench::StepUntil;

game::ViewMgr* Views() { return game::ViewMgr::InstanceExists() ? game::ViewMgr::Instance() : nullptr; }

void BM_WholeSampleEventPlayedByScript(benchmark::State& state) {
  const auto data = bench::StartGameRun("event");
  const std::string content = std::string("file://") + SPOTDIFF_SAMPLE_CONTENT_DIR;
  double secondsPerLevel = 0;
  int levels = 0;
  for (auto _ : state) {
    bench::ResetProcessState(data);
    engine::Random::SetRunSeed(31);
    game::FirebaseConst::SetCDNRoot(content);
    mavo::sdk::framework::LegacySDKProxy::Apply({false, content + "/RemoteConfig/remote_config.json"});
    engine::Engine engine;
    engine::DeviceInfo::Instance().SetScreenSize(1080, 1920);
    auto renderer = engine::Renderer::Create({});
    engine::SceneRenderer scene(*renderer);
    game::testing::SeedReturningPlayer(engine, 31);
    game::GameScene::Register();
    engine.Scenes().LoadScene(game::GameScene::kFirstScene);
    if (!StepUntil(engine, [] {
          const auto& running = game::EventResource::NeedLoadEventResource();
          return Views() && Views()->IsViewShow<game::MainView>() && !engine::FindObject("SplashCanvas") && running &&
                 running->IsReady() && Views()->IsViewShow<game::NewEvent::EventPopupWindow>();
        })) {
      state.SkipWithError("the event's pop-up did not show");
      break;
    }
    engine.RunFrames(30, 1.0f / 60);
    game::testing::WholeEventPlayer::TapOn(Views()->GetView<game::NewEvent::EventPopupWindow>()->enterButton.Get());
    if (!StepUntil(engine, [] {
          auto* screen = game::NewEvent::EventView::Instance();
          return screen && Views()->IsViewShow<game::NewEvent::EventView>() && !screen->controlViewClick->blocksRaycasts;
        })) {
      state.SkipWithError("the event screen did not open");
      break;
    }
    engine.SetLockstep(true);
    const auto started = std::chrono::steady_clock::now();
    const game::testing::WholeEventRun run = game::testing::WholeEventPlayer(engine, game::EventResource::NeedLoadEventResource()->GetPostcardEvent().GetEventID()).Play();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    if (!run.error.empty() || run.levels != 24) {
      state.SkipWithError(("the event was not played whole: " + run.error).c_str());
      break;
    }
    levels = run.levels;
    secondsPerLevel = wall / levels;
    scene.DrawFrame();
    engine.Quit();
  }
  game::FirebaseConst::SetCDNRoot("");
  mavo::sdk::framework::LegacySDKProxy::Apply({});
  state.counters["levels"] = levels;
  state.counters["s_per_level"] = secondsPerLevel;
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_WholeSampleEventPlayedByScript)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
