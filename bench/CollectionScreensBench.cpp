// Flinging through the collection screens, headless: the collections list of 200 collections and
// the grid of a 31-picture collection, with their covers and thumbnails on the device (sample
// sizes: covers 540 x 360, thumbnails 270 x 180), scrolled end to end and back by the argument in
// tenths of a cell a frame (12: a fling). Goal: a frame (the engine's step, as a headless run
// without a screenshot does it) costs at most 0.33 ms on average; "worst_ms" is the slowest frame,
// the first decode of a cover or thumbnail included.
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
#include "engine/media/ImageCodec.h"
#include "engine/media/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/FileSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ListView.h"
#include "game/collections/AtlasConfig.h"
#include "game/collections/AtlasConfigMgr.h"
#include "game/collections/AtlasItemAsset.h"
#include "game/collections/AtlasLocalData.h"
#include "game/collections/AtlasPictureAsset.h"
#include "game/collections/views/AtlasLevelList.h"
#include "game/collections/views/AtlasList.h"
#include "game/collections/views/AtlasSystemView.h"
#include "game/collections/views/AtlasView.h"
#include "game/foundation/ViewMgr.h"
#include "game/startup/GameViewRegistry.h"

namespace {

constexpr double kBudgetMs = 0.33;

std::string Png(int width, int height, float shade) {
  engine::Texture texture(width, height);
  texture.Fill(engine::Color{shade, 0.6f, 1 - shade, 1});
  const auto bytes = engine::ImageCodec::EncodePng(texture);
  return std::string(bytes.begin(), bytes.end());
}

// `collections` collections of `pictures` pictures each with every file on the device, the last
// one bought; its level list is returned.
std::shared_ptr<game::AtlasLevelConfig> PutOnDevice(int collections, int pictures) {
  auto list = std::make_shared<game::AtlasConfig>();
  const std::string cover = Png(540, 360, 0.3f);
  const std::string thumbnail = Png(270, 180, 0.7f);
  std::shared_ptr<game::AtlasLevelConfig> last;
  for (int c = 0; c < collections; ++c) {
    game::AtlasItemConfig item;
    item.id = "collection_" + std::to_string(c);
    item.levelCount = pictures;
    item.price_coin = 10;
    item.nameIL.en = "Collection " + std::to_string(c);
    auto levels = std::make_shared<game::AtlasLevelConfig>();
    levels->id = item.id;
    for (int p = 0; p < pictures; ++p) {
      game::AtlasPic pic;
      pic.id = "15_" + std::to_string(p) + "_" + item.id;
      pic.a_g = "1";
      levels->datas.push_back(pic);
    }
    const game::AtlasItemAsset files(item);
    engine::FileSystem::WriteFileAtomic(files.LocalThumbnailPath, cover);
    engine::FileSystem::WriteFileAtomic(files.configLocalPath, levels->ToJson());
    list->datas.push_back(item);
    last = levels;
  }
  for (int p = 0; p < pictures; ++p) {
    const game::AtlasPictureAsset picture(last->id, p, last->datas[static_cast<std::size_t>(p)]);
    engine::FileSystem::WriteFileAtomic(picture.LocalThumbnailPath(), thumbnail);
    engine::FileSystem::WriteFileAtomic(picture.LocalABPath(), std::string_view("bundle"));  // no prefetch
  }
  game::AtlasConfigMgr::Instance().SetAtlasConfig(list);
  for (const auto& item : list->datas) game::AtlasLocalData::Instance().GetAtlasItemPlayerData(item.id, &item);
  game::AtlasLocalData::Instance().UnlockAtlasItem(last->id);
  return last;
}

// Scrolls `list` end to end and back, `step` a frame, one frame per iteration.
void Fling(benchmark::State& state, engine::Engine& engine, engine::ListView& list, float step) {
  double worst = 0, total = 0;
  int frames = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    float next = list.ScrollPosition() + step;
    if (next <= 0 || next >= list.MaxScrollPosition()) step = -step;
    list.SetScrollPosition(std::clamp(next, 0.0f, list.MaxScrollPosition()));
    engine.Step(1.0f / 60);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    worst = std::max(worst, ms);
    total += ms;
    ++frames;
  }
  state.counters["cells"] = list.ItemCount();
  state.counters["live_cells"] = list.CreatedItemCount();
  state.counters["mean_ms"] = frames ? total / frames : 0;
  state.counters["worst_ms"] = worst;
  state.counters["budget_ms"] = kBudgetMs;
}

struct ScreensRun {
  explicit ScreensRun(const char* name) : data(bench::StartGameRun(name)) {
    engine::DeviceInfo::Instance().SetScreenSize(1080, 2400);
    views = bench::CreateGameViews();
  }
  ~ScreensRun() { game::ViewMgr::ClearViewClasses(); }
  template <class V>
  void Open(const std::function<void()>& show) {
    show();
    bench::StepUntil(engine, [&] { return views->IsViewShow<V>(); }, 120);
    bench::StepUntil(engine, [] { return false; }, 30);  // its opening animation
  }

  bench::RestoredPaths restoredPaths;
  std::filesystem::path data;
  engine::Engine engine;
  game::ViewMgr* views = nullptr;
};

void BM_CollectionListFlingFrame(benchmark::State& state) {
  std::filesystem::path data;
  {
    ScreensRun run("collection-list");
    data = run.data;
    PutOnDevice(200, 31);
    run.Open<game::AtlasSystemView>([&] { run.views->ShowView<game::AtlasSystemView>(); });
    engine::ListView& list = *run.views->GetView<game::AtlasSystemView>()->atlasList->_levelScroller;
    Fling(state, run.engine, list, 756.0f * static_cast<float>(state.range(0)) / 10);
  }
  engine::ResetRegistry::ResetAll();
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_CollectionListFlingFrame)->Arg(12)->Unit(benchmark::kMicrosecond);

void BM_CollectionGridFlingFrame(benchmark::State& state) {
  std::filesystem::path data;
  {
    ScreensRun run("collection-grid");
    data = run.data;
    std::shared_ptr<game::AtlasLevelConfig> levels = PutOnDevice(1, 31);
    run.Open<game::AtlasView>([&] { run.views->ShowView<game::AtlasView>(game::AtlasViewArgs{levels, "Garden"}); });
    engine::ListView& grid = *run.views->GetView<game::AtlasView>()->_atlasLevelList->_levelScroller;
    Fling(state, run.engine, grid, 320.0f * static_cast<float>(state.range(0)) / 10);
  }
  engine::ResetRegistry::ResetAll();
  std::filesystem::remove_all(data);
}
BENCHMARK(BM_CollectionGridFlingFrame)->Arg(12)->Unit(benchmark::kMicrosecond);

}  // namespace
