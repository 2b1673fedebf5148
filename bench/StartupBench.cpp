// Cold start of the game, headless: from the first scene to the first screen shown with the
// splash gone (a first start's tutorial level, otherwise the home screen), at 1/60 s frames in
// lockstep, then the home screen drawn offscreen once (as the app's headless run does), or with
// every frame drawn (argument 1, as a window does). Reports the frames it took and the longest of
// them (the start-up must fit every frame in 16.6 ms) beside the wall time.
//
// And the whole process, as a player meets it: the app run headless to its first screen (frame
// 53) and quit, against the same binary printing its --help, in turn, a pair an iteration; for a
// returning player (argument 0: the data folder of an earlier run) or a fresh install (1: an
// empty one each time). Reports the wall ratio of each pair: min, median, max.
#include <benchmark/benchmark.h>

#include <fcntl.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "engine/device/DeviceInfo.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Preferences.h"
#include "game/startup/GameMgr.h"
#include "game/startup/GameScene.h"
#include "engine/ui/loader/LayoutLoader.h"
#include "game/collections/EventManager.h"
#include "game/foundation/FirebaseExtension.h"
#include "bench/GameBench.h"
#include "game/foundation/ViewMgr.h"
#include "game/play/views/LevelView.h"
#include "game/progression/views/MainView.h"

namespace {

using bench::ResetProcessState;

bool FirstScreenShown() {
  if (!game::ViewMgr::InstanceExists()) return false;
  game::ViewMgr* views = game::ViewMgr::Instance();
  return (views->IsViewShow<game::MainView>() || views->IsViewShow<game::LevelView>()) &&
         !engine::FindObject("SplashCanvas");
}

void BM_ColdStartToFirstScreen(benchmark::State& state) {
  const auto data = bench::StartGameRun("start");
  const bool drawEveryFrame = state.range(0) != 0;
  int64_t frames = 0;
  double longestFrameMs = 0;
  for (auto _ : state) {
    ResetProcessState(data);
    engine::Engine engine;
    engine.SetLockstep(true);
    engine::DeviceInfo::Instance().SetScreenSize(1080, 1920);
    auto renderer = engine::Renderer::Create({});
    engine::SceneRenderer scene(*renderer);
    if (drawEveryFrame) scene.Attach(engine);
    game::GameScene::Register();
    engine.Scenes().LoadScene(game::GameScene::kFirstScene);
    frames = 0;
    while (!FirstScreenShown() && frames < 2000) {
      const auto began = std::chrono::steady_clock::now();
      engine.Step(1.0f / 60);
      longestFrameMs = std::max(
          longestFrameMs, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count());
      ++frames;
    }
    if (!FirstScreenShown()) state.SkipWithError("no first screen showed");
    if (!drawEveryFrame) scene.DrawFrame();
    scene.Detach();
    engine.Quit();
  }
  state.counters["frames"] = static_cast<double>(frames);
  state.counters["longest_frame_ms"] = longestFrameMs;
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_ColdStartToFirstScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

extern "C" char** environ;

// Wall milliseconds of one run of the app with `args`, its output thrown away; negative when it
// could not start or did not exit cleanly.
double RunApp(std::vector<std::string> args) {
  args.insert(args.begin(), SPOTDIFF_APP_BINARY);
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const auto began = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
}

void BM_ColdStartProcessAgainstHelp(benchmark::State& state) {
  const bool fresh = state.range(0) != 0;
  const auto data = std::filesystem::temp_directory_path() / ("spotdiff-bench-process-" + std::to_string(getpid()));
  const std::vector<std::string> start = {"--headless", "--frames", "53", "--data-dir", data.string()};
  std::filesystem::remove_all(data);
  // The warm-up pair, uncounted; it also leaves a returning player's folder.
  if (RunApp(start) < 0 || RunApp({"--help"}) < 0) {
    state.SkipWithError("the app did not run");
    return;
  }
  std::vector<double> ratios, starts, helps;
  for (auto _ : state) {
    state.PauseTiming();
    if (fresh) std::filesystem::remove_all(data);
    state.ResumeTiming();
    const double startMs = RunApp(start);
    const double helpMs = RunApp({"--help"});
    if (startMs < 0 || helpMs <= 0) {
      state.SkipWithError("the app did not run");
      break;
    }
    starts.push_back(startMs);
    helps.push_back(helpMs);
    ratios.push_back(startMs / helpMs);
  }
  std::filesystem::remove_all(data);
  if (ratios.empty()) return;
  auto median = [](std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
  };
  state.counters["start_ms"] = median(starts);
  state.counters["help_ms"] = median(helps);
  state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
  state.counters["ratio_median"] = median(ratios);
  state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
}
BENCHMARK(BM_ColdStartProcessAgainstHelp)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(7);

}  // namespace
