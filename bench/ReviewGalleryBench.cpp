// The level review gallery with 500 records from the development review server, headless: opened,
// filled from the server's list, then scrolled end to end at 1/60 s frames, stepped and drawn
// offscreen. Every frame from the opening on counts against the 16 ms goal ("worst_ms",
// "budget_ms"); "open_ms", "fill_ms" and "scroll_ms" are the worst frames of the opening, of the
// wait for the list and of the scroll. "ratio_to_bare" compares a scroll frame with one of the same
// gallery showing no records. Thumbnails load lazily: only the tiles in view ask for their files
// ("queued_files" stays a screenful, not 1,000); "worst_cpu_ms" is the main thread's own time in its
// worst frame. The process is set up as the game's start leaves it: its language chosen and a frame
// drawn.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "bench/FrameworkBench.h"
#include "bench/GameBench.h"
#include "devtools/review/AcceptanceLevelGalleryView.h"
#include "devtools/review/FirebaseServerHelper.h"
#include "devtools/review/ReviewTool.h"
#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "engine/device/DeviceInfo.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/TextEngine.h"
#include "engine/storage/FileSystem.h"
#include "engine/ui/ListView.h"
#include "game/catalogue/NetworkTools.h"
#include "game/foundation/ILTranslate.h"
#include "game/foundation/ViewMgr.h"
#include "tools/review-server/ReviewServer.h"

namespace {

namespace review = devtools::review;

struct FrameTimes {
  double total = 0, worst = 0;
  double worstCpu = 0;  // the main thread's own time, which a loaded machine's waits leave out
  int frames = 0;
  double Mean() const { return frames ? total / frames : 0; }
};

// One 1/60 s frame stepped and drawn, in real time as the app runs it.
void TimedFrame(engine::Engine& engine, engine::SceneRenderer& scene, FrameTimes& times,
                const std::function<void()>& before = {}) {
  const auto start = std::chrono::steady_clock::now();
  const double cpuStart = bench::ThreadCpuMs();
  if (before) before();
  engine.Step(1.0f / 60);
  scene.DrawFrame();
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  times.total += ms;
  times.worst = std::max(times.worst, ms);
  times.worstCpu = std::max(times.worstCpu, bench::ThreadCpuMs() - cpuStart);
  ++times.frames;
}

// Timed frames until `done`, for at most ten seconds: the server and the workers answer meanwhile.
bool FramesUntil(engine::Engine& engine, engine::SceneRenderer& scene, FrameTimes& times,
                 const std::function<bool()>& done) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done() && std::chrono::steady_clock::now() < limit) TimedFrame(engine, scene, times);
  return done();
}

// `frames` scroll frames over the gallery's list, to its end and back.
FrameTimes ScrollFrames(engine::Engine& engine, engine::SceneRenderer& scene, engine::ListView* list, int frames) {
  float step = 140;
  FrameTimes times;
  for (int i = 0; i < frames; ++i) {
    TimedFrame(engine, scene, times, [&] {
      float next = list->ScrollPosition() + step;
      if (next <= 0 || next >= list->MaxScrollPosition()) step = -step;
      list->SetScrollPosition(next);
    });
  }
  return times;
}

void BM_ReviewGalleryOf500Scrolled(benchmark::State& state) {
  const auto data = bench::StartGameRun("review-gallery");
  {
    std::string library = "{\"datas\": [";
    for (int i = 0; i < 500; ++i) library += (i ? "," : "") + std::string("{\"id\": \"15_") + std::to_string(1000 + i) + "_bench\"}";
    library += "]}";
    engine::FileSystem::WriteFileAtomic(data / "library.json", library);
    reviewserver::ReviewServer server({data / "review", data / "review-tls", data / "library.json"});
    review::FirebaseServerHelper::Configure({server.Url(), server.CaFile().string()});
    engine::Engine engine;
    engine::DeviceInfo::Instance().SetScreenSize(1080, 2400);
    auto renderer = engine::Renderer::Create({});
    engine::SceneRenderer scene(*renderer);
    game::ILTranslate::InitGameLanguage();
    review::RegisterReviewTool();
    game::ViewMgr::ClearViewClasses();
    game::GameViewRegistry::RegisterGameViews();
    review::DeclareReviewScreens();
    engine::GameObject* root = engine::GameObject::Create("UIRoot");
    root->AddComponent<engine::Canvas>();
    game::ViewMgr* views = root->AddComponent<game::ViewMgr>();
    views->InitViewMgr();

    // The app has drawn its screens for a while when the tool opens: the frame's pixels exist.
    scene.DrawFrame();

    // The bare reference: the gallery open with no records.
    FrameTimes open, fill;
    views->ShowView<review::AcceptanceLevelGalleryView>(review::AcceptanceLevelGalleryArgs{true});
    const bool opened = FramesUntil(engine, scene, open, [&] { return views->IsViewShow<review::AcceptanceLevelGalleryView>(); });
    engine::ListView* list = opened ? views->GetView<review::AcceptanceLevelGalleryView>()->_levelScroller.Get() : nullptr;
    const double bare = list ? ScrollFrames(engine, scene, list, 60).Mean() : 0;

    review::FirebaseServerHelper::Instance().InitAllLevelList();
    const bool filled = list && FramesUntil(engine, scene, fill, [&] { return list->ItemCount() == 250; });
    if (!filled) state.SkipWithError(opened ? "the list did not arrive" : "the gallery did not open");
    const std::size_t queuedAtOpen = game::NetworkTools::WaitingCount() + game::NetworkTools::RunningCount();
    FrameTimes scroll;
    if (filled) {
      for (auto _ : state) scroll = ScrollFrames(engine, scene, list, 240);
      state.counters["rows"] = list->ItemCount();
    }
    state.counters["frame_ms"] = scroll.Mean();
    state.counters["open_ms"] = open.worst;
    state.counters["fill_ms"] = fill.worst;
    state.counters["scroll_ms"] = scroll.worst;
    state.counters["worst_ms"] = std::max({open.worst, fill.worst, scroll.worst});
    state.counters["worst_cpu_ms"] = std::max({open.worstCpu, fill.worstCpu, scroll.worstCpu});
    state.counters["budget_ms"] = 16.0;
    state.counters["ratio_to_bare"] = bare > 0 ? scroll.Mean() / bare : 0;
    state.counters["queued_files"] = static_cast<double>(queuedAtOpen);
    game::NetworkTools::Reset();
    review::FirebaseServerHelper::Configure({});
    game::ViewMgr::ClearViewClasses();
  }
  engine::ResetRegistry::ResetAll();
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_ReviewGalleryOf500Scrolled)->Iterations(1)->Unit(benchmark::kMillisecond);

// The gallery's fixed labels fitted and drawn by a text engine that has drawn nothing yet, as on
// the first frame of a process: its fonts opened, their first glyphs loaded. The bare reference
// fits and draws the same labels anew with the fonts already open ("ratio_to_bare").
void BM_ReviewGalleryLabelsFirstDrawn(benchmark::State& state) {
  struct Label {
    const char* text;
    int maxSize;
    engine::Vector2 box;
  };
  const Label labels[] = {{"\u8FD4\u56DE", 44, {180, 80}},          {"\u5173\u5361\u9A8C\u6536", 60, {400, 100}},
                          {"\u5173\u5361\u603B\u6570: 500", 40, {240, 80}}, {"\u5F85\u9A8C\u6536", 42, {150, 80}},
                          {"\u641C\u7D22\u5173\u5361ID", 40, {420, 80}},  {"\u5FFD\u7565\u5217\u8868", 44, {220, 80}},
                          {"\u56DE\u5230\u9876\u90E8", 44, {300, 90}},    {"Android:\u5F85\u9A8C\u6536", 34, {400, 50}}};
  auto draw = [&labels](engine::TextEngine& text) {
    for (const Label& label : labels) {
      engine::TextSettings s;
      s.wrap = true;
      s.bestFit = true;
      s.minSize = label.maxSize / 2;
      s.maxSize = s.fontSize = label.maxSize;
      s.fontSize = text.Layout(label.text, s, label.box).fontSize;
      s.bestFit = false;
      benchmark::DoNotOptimize(text.Render(label.text, s, label.box));
    }
  };
  using Clock = std::chrono::steady_clock;
  double first = 0, warm = 0;
  engine::TextEngine opened;
  draw(opened);
  for (auto _ : state) {
    auto start = Clock::now();
    {
      engine::TextEngine fresh;
      draw(fresh);
    }
    first += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    opened.ClearCache();
    start = Clock::now();
    draw(opened);
    warm += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["first_ms"] = first / n;
  state.counters["warm_ms"] = warm / n;
  state.counters["ratio_to_bare"] = warm > 0 ? first / warm : 0;
}
BENCHMARK(BM_ReviewGalleryLabelsFirstDrawn)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
