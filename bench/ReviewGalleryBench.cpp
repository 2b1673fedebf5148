// The level review gallery with 500 records from the development review server, headless: opened,
// then scrolled end to end at 1/60 s frames, stepped and drawn offscreen. The goal is 16 ms a frame
// ("worst_ms", "budget_ms"); "ratio_to_bare" compares a frame with the one of the same gallery showing
// no records. Thumbnails load lazily: only the tiles in view ask for their files ("queued_files"
// stays a screenful, not 1,000).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "bench/GameBench.h"
#include "devtools/review/AcceptanceLevelGalleryView.h"
#include "devtools/review/FirebaseServerHelper.h"
#include "devtools/review/ReviewTool.h"
#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "engine/device/DeviceInfo.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/storage/FileSystem.h"
#include "engine/ui/ListView.h"
#include "game/catalogue/NetworkTools.h"
#include "game/foundation/ViewMgr.h"
#include "tools/review-server/ReviewServer.h"

namespace {

namespace review = devtools::review;

// Mean and worst milliseconds of `frames` scroll frames over the gallery's list.
std::pair<double, double> ScrollFrames(engine::Engine& engine, engine::SceneRenderer& scene, engine::ListView* list,
                                       int frames) {
  float step = 140;
  double total = 0, worst = 0;
  for (int i = 0; i < frames; ++i) {
    const auto start = std::chrono::steady_clock::now();
    float next = list->ScrollPosition() + step;
    if (next <= 0 || next >= list->MaxScrollPosition()) step = -step;
    list->SetScrollPosition(next);
    engine.Step(1.0f / 60);
    scene.DrawFrame();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    total += ms;
    worst = std::max(worst, ms);
  }
  return {total / frames, worst};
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
    review::RegisterReviewTool();
    game::ViewMgr::ClearViewClasses();
    game::GameViewRegistry::RegisterGameViews();
    review::DeclareReviewScreens();
    engine::GameObject* root = engine::GameObject::Create("UIRoot");
    root->AddComponent<engine::Canvas>();
    game::ViewMgr* views = root->AddComponent<game::ViewMgr>();
    views->InitViewMgr();

    // The bare reference: the gallery open with no records.
    views->ShowView<review::AcceptanceLevelGalleryView>(review::AcceptanceLevelGalleryArgs{true});
    bench::StepUntil(engine, [&] { return views->IsViewShow<review::AcceptanceLevelGalleryView>(); }, 300);
    engine::ListView* list = views->GetView<review::AcceptanceLevelGalleryView>()->_levelScroller.Get();
    const double bare = ScrollFrames(engine, scene, list, 60).first;

    review::FirebaseServerHelper::Instance().InitAllLevelList();
    bench::StepUntil(engine, [&] { return list->ItemCount() == 250; }, 600);
    const std::size_t queuedAtOpen = game::NetworkTools::WaitingCount() + game::NetworkTools::RunningCount();
    double mean = 0, worst = 0;
    for (auto _ : state) std::tie(mean, worst) = ScrollFrames(engine, scene, list, 240);
    state.counters["rows"] = list->ItemCount();
    state.counters["frame_ms"] = mean;
    state.counters["worst_ms"] = worst;
    state.counters["budget_ms"] = 16.0;
    state.counters["ratio_to_bare"] = bare > 0 ? mean / bare : 0;
    state.counters["queued_files"] = static_cast<double>(queuedAtOpen);
    game::NetworkTools::Reset();
    review::FirebaseServerHelper::Configure({});
    game::ViewMgr::ClearViewClasses();
  }
  engine::ResetRegistry::ResetAll();
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_ReviewGalleryOf500Scrolled)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
