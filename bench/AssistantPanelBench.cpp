// The diagnostics panel, headless: a frame (stepped and drawn offscreen) with the remote config page of
// 1,000 keys open (its rows virtualised, nothing changing) against a bare frame of the same
// engine. Goal: 0.33 ms a frame with the page open; the ratio to the bare frame says what the
// panel itself costs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/GameBench.h"
#include "devtools/diagnostics/AssistantManager.h"
#include "devtools/diagnostics/AssistantRemoteConfigPage.h"
#include "devtools/diagnostics/AssistantUidocumentHost.h"
#include "engine/ui/elements/ElementPanel.h"
#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/device/DeviceInfo.h"
#include "engine/ui/elements/ListView.h"
#include "framework/core/settings/MavoSettings.h"

namespace {

// Two benchmarks share one timing loop, so the bare frame and the frame with the page open are
// measured alike. For the second, generated items come from an in-memory provider that is
// registered before the manager is initialised. The page is then opened through the gate, and the
// engine is stepped until the list can be checked; only then does timing start. Engine, renderer
// and manager live in an inner block, so they are gone before ResetAll runs.
class ThousandKeys : public devtools::AssistantRemoteConfigProvider {
 public:
  // Nothing is awaited here, so the items are ready in a single run of the coroutine.
  engine::Task<std::vector<devtools::AssistantRemoteConfigItem>> LoadAllAsync() override {
    std::vector<devtools::AssistantRemoteConfigItem> items;
    // Keys run from key_1000 to key_1999, equally wide, so text order is also number order. Where
    // i divides by 3 the source is Default: 334 items, against 666 Remote.
    for (int i = 0; i < 1000; ++i)
      items.push_back({"key_" + std::to_string(1000 + i), "{\"value\":" + std::to_string(i) + "}",
                       i % 3 ? devtools::AssistantRemoteConfigSource::Remote : devtools::AssistantRemoteConfigSource::Default,
                       std::nullopt});
    co_return items;
  }
};

// Frames in lockstep, as a headless run steps them.
double TimeFrames(benchmark::State& state, engine::Engine& engine, engine::SceneRenderer& scene) {
  engine.SetLockstep(true);
  double total = 0;
  int64_t frames = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    engine.Step(1.0f / 60);
    scene.DrawFrame();
    total += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    ++frames;
  }
  // In milliseconds, while the benchmark's own time column is in microseconds: 0.25 here stands
  // beside about 250 there. The zero avoids a division when no frame ran.
  return frames ? total / static_cast<double>(frames) : 0;
}

void BM_AssistantBareFrame(benchmark::State& state) {
  bench::StartGameRun("assistant-bare");
  {
    engine::Engine engine;
    engine::DeviceInfo::Instance().SetScreenSize(1080, 1920);
    auto renderer = engine::Renderer::Create({});
    engine::SceneRenderer scene(*renderer);
    state.counters["frame_ms"] = TimeFrames(state, engine, scene);
  }
  engine::ResetRegistry::ResetAll();
}
BENCHMARK(BM_AssistantBareFrame)->Unit(benchmark::kMicrosecond);

void BM_AssistantRemoteConfigFrame(benchmark::State& state) {
  bench::StartGameRun("assistant-remote-config");
  {
    engine::Engine engine;
    engine::DeviceInfo::Instance().SetScreenSize(1080, 1920);
    auto renderer = engine::Renderer::Create({});
    engine::SceneRenderer scene(*renderer);
    mavo::sdk::framework::MavoSettings::Instance().DebugMode.Set(true);
    devtools::AssistantManager manager;
    manager.Providers().Register<devtools::AssistantRemoteConfigProvider>(std::make_shared<ThousandKeys>());
    manager.Initialize();
    engine.SetLockstep(true);
    // The gate is used as soon as it is fetched, so it has to exist by the end of these five
    // frames.
    for (int i = 0; i < 5; ++i) engine.Step(1.0f / 60);
    devtools::AssistantGate* gate = manager.Gate();
    gate->GateViewModel().ShowToolbox();
    gate->ToolboxViewModel().OpenEntry(manager.Registry().GetEntry("remoteConfig"));
    for (int i = 0; i < 60; ++i) engine.Step(1.0f / 60);  // past the window's slide
    auto* host = devtools::AssistantUidocumentHost::Current();
    // A missing host, panel or list ends up as null here, and the check below turns that into a
    // skip.
    auto* list = host && host->Panel() ? host->Panel()->root().Q<engine::elements::ListView>() : nullptr;
    // Without the count check, a page that had not loaded would be timed while empty and look
    // cheap.
    if (!list || list->itemCount() != 1000) {
      state.SkipWithError("the remote config page did not list its 1,000 keys");
    } else {
      state.counters["frame_ms"] = TimeFrames(state, engine, scene);
      state.counters["rows_bound"] = static_cast<double>(list->VisibleItems().size());
      state.counters["goal_ms"] = 0.33;
    }
    // Reached after a skip as well as after a measurement, while the engine is still alive.
    manager.Dispose();
  }
  engine::ResetRegistry::ResetAll();
}
BENCHMARK(BM_AssistantRemoteConfigFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
