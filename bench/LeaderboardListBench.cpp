// Scrolling the leaderboard, headless: the world board's recycling list of 100 players stepped and
// drawn offscreen at 1/60 s frames while it scrolls end to end, by the argument in quarter rows a
// frame (1: a slow drag, 12: a fling). Goal: 4.2 ms a frame, none over 8 ms ("worst_ms").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "bench/GameBench.h"
#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "engine/device/DeviceInfo.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ListView.h"
#include "game/foundation/TimeUtility.h"
#include "game/foundation/ViewMgr.h"
#include "game/integration/Analytics.h"
#include "game/progression/RankManager.h"
#include "game/progression/UserInfoManager.h"
#include "game/progression/views/RankContent.h"
#include "game/progression/views/RankView.h"
#include "game/startup/GameViewRegistry.h"

namespace {

// Fills the world board with made-up players, opens the rank view on it and times frames while its
// list scrolls back and forth. Setup runs in a fixed order: engine and renderer, then views, user
// and board data, and only then the view, so the rows exist when it opens. Each timed frame moves
// the list, steps the engine and draws. Global state and the run's data folder are cleared last.
void BM_LeaderboardScrollFrame(benchmark::State& state) {
  const auto data = bench::StartGameRun("leaderboard");
  {
    // The inner scope destroys the scene renderer, renderer and engine before ResetAll and the
    // folder's removal run.
    engine::Engine engine;
    engine::DeviceInfo::Instance().SetScreenSize(1080, 1920);
    auto renderer = engine::Renderer::Create({});
    engine::SceneRenderer scene(*renderer);
    game::ViewMgr* views = bench::CreateGameViews();
    game::Analytics::InitAnalytics();
    auto& user = game::UserInfoManager::Instance();
    user.InitLocalUserData();
    user.Data().SetPlayerID("me", false);
    user.Data().SetPlayerLevel(60, false);
    // Fresh boards: no refresh is due while the list scrolls.
    user.LocalUserData().LastWorldRankTime = user.LocalUserData().LastCountryRankTime =
        game::TimeUtility::GetCurrentTimeStamp();
    auto& board = game::RankManager::Instance().WorldDatas();
    for (int i = 0; i < 100; ++i) {
      auto entry = std::make_shared<game::UserData>();
      // Entry 40 carries the local user's id, so the board contains the player too. Levels fall
      // from 200 at index 0 to 101 at index 99, already in descending order without ties.
      const std::string id = i == 40 ? "me" : "player" + std::to_string(i);
      entry->SetPlayerID(id, false);
      entry->SetPlayerName(i == 40 ? "me" : "Player " + std::to_string(i), false);
      entry->SetPlayerLevel(200 - i, false);
      board.push_back(entry);
    }
    views->ShowView<game::RankView>();
    for (int i = 0; i < 120 && !views->IsViewShow<game::RankView>(); ++i) {
      // Draining the workers before each step keeps the wait from depending on thread speed; 120
      // steps bound it to two simulated seconds.
      engine.DrainWorkers();
      engine.Step(1.0f / 60);
    }
    auto* view = views->GetView<game::RankView>();
    engine::ListView* list = view ? view->_rankContentWorld->_scroller.Get() : nullptr;
    if (!list || list->ItemCount() == 0) {
      // Skipping here instead of returning lets the cleanup below still run.
      state.SkipWithError("the leaderboard did not show its rows");
    } else {
      for (int i = 0; i < 60; ++i) {  // the opening animation settles
        engine.Step(1.0f / 60);
        scene.DrawFrame();
      }
      // Argument 1 moves a quarter row a frame, 12 moves three rows.
      float step = game::RankContent::kRowHeight * static_cast<float>(state.range(0)) / 4;  // turning back at either end
      double worst = 0, total = 0;
      int64_t frames = 0;
      for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        float next = list->ScrollPosition() + step;
        // Only the direction of later frames changes here; this frame still goes to the computed
        // position.
        if (next <= 0 || next >= list->MaxScrollPosition()) step = -step;
        list->SetScrollPosition(next);
        engine.Step(1.0f / 60);
        scene.DrawFrame();
        // The measured span covers the list update, the engine step and the draw together, so
        // worst_ms is the cost of a whole frame.
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        worst = std::max(worst, ms);
        total += ms;
        ++frames;
      }
      state.counters["rows"] = list->ItemCount();
      // The mean over the same spans that worst_ms is taken from; with no frames it reports 0
      // instead of dividing by zero.
      state.counters["frame_ms"] = frames ? total / static_cast<double>(frames) : 0;
      state.counters["worst_ms"] = worst;
      state.counters["goal_ms"] = 4.2;
    }
    game::ViewMgr::ClearViewClasses();
  }
  engine::ResetRegistry::ResetAll();
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_LeaderboardScrollFrame)->Arg(1)->Arg(12)->Unit(benchmark::kMicrosecond);

}  // namespace
