#pragma once
// Screens on a running engine: a scratch packaged-assets folder with small screen layouts
// (and the real animation presets), a screen manager in the scene, analytics switched on,
// and a few test screen classes declared to the manager.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>

#include "engine/assets/AssetCatalogue.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"
#include "engine/testing/TempDir.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/loader/LayoutLoader.h"
#include "game/foundation/CommonAnimMgr.h"
#include "game/foundation/ViewBase.h"
#include "game/foundation/ViewMgr.h"
#include "game/integration/Analytics.h"
#include "game/tests/FoundationFixture.h"

namespace game::testing {

// Counts its hooks; the screen classes below only declare layer, animations and keeping.
class CountingView : public ViewBase {
 public:
  int initCount = 0;
  int showCount = 0;
  int closeCount = 0;
  std::function<void()> onShow;

 protected:
  void OnInitView() override { ++initCount; }
  void OnShow() override {
    ++showCount;
    if (onShow) onShow();
  }
  void OnClose() override { ++closeCount; }
};

// Each test screen's constants, as its registration gives them (under any full name and key).
#define SPOTDIFF_TEST_VIEW(Name, Layer, Show, Close, Kept)                                           \
  class Name : public engine::Behaviour<Name, CountingView> {                                        \
   public:                                                                                           \
    static ViewAttribute Declared(std::string key, bool preCache = false) {                          \
      return {.ViewAssetKey = std::move(key), .IsPreCache = preCache, .ViewName = #Name,              \
              .ViewLayer = EViewLayer::Layer, .ViewShow = EViewShow::Show, .ViewClose = EViewClose::Close, \
              .DontDestroy = Kept};                                                                  \
    }                                                                                                \
  };

SPOTDIFF_TEST_VIEW(FadeView, PopLayer, Fade, Fade, false)
SPOTDIFF_TEST_VIEW(HomeView, FixedLayer, None, None, true)
SPOTDIFF_TEST_VIEW(ShakeView, PopLayer, Shake, None, false)
SPOTDIFF_TEST_VIEW(ScaleView, PopLayer, Scale, Scale, true)
SPOTDIFF_TEST_VIEW(PanelView, PopLayer, MoveFade, MoveFade, true)
SPOTDIFF_TEST_VIEW(ToastView, TipLayer, None, None, true)
SPOTDIFF_TEST_VIEW(FirstCachedView, FixedLayer, None, None, true)
SPOTDIFF_TEST_VIEW(SecondCachedView, PopLayer, None, None, false)
SPOTDIFF_TEST_VIEW(LostView, PopLayer, None, None, false)

#undef SPOTDIFF_TEST_VIEW

class ViewTest : public FoundationTest {
 protected:
  void SetUp() override {
    FoundationTest::SetUp();
    _previousAssets = engine::Paths::AssetsPath();
    auto presets = engine::FileSystem::ReadText(_previousAssets / "Configs/CommonAnimMgr.json");
    ASSERT_TRUE(presets.Ok()) << presets.error;
    Write("Configs/CommonAnimMgr.json", *presets);
    Write("catalogue.json", R"({"entries": [
        {"key": "CommonAnimMgr", "path": "Configs/CommonAnimMgr.json", "type": "text"},
        {"key": "Views/FadeView", "path": "Views/FadeView.layout", "type": "layout"},
        {"key": "Views/HomeView", "path": "Views/HomeView.layout", "type": "layout"},
        {"key": "Views/ShakeView", "path": "Views/ShakeView.layout", "type": "layout"},
        {"key": "Views/ScaleView", "path": "Views/ScaleView.layout", "type": "layout"},
        {"key": "Views/PanelView", "path": "Views/PanelView.layout", "type": "layout"},
        {"key": "Views/ToastView", "path": "Views/ToastView.layout", "type": "layout"},
        {"key": "Views/Cached/FirstCachedView", "path": "Views/FirstCachedView.layout", "type": "layout"},
        {"key": "Views/SecondCachedView", "path": "Views/SecondCachedView.layout", "type": "layout"},
        {"key": "Views/LostView", "path": "Views/LostView.layout", "type": "layout"},
        {"key": "Views/ArgsView", "path": "Views/ArgsView.layout", "type": "layout"},
        {"key": "Views/DefaultArgsView", "path": "Views/DefaultArgsView.layout", "type": "layout"},
        {"key": "Views/Plain", "path": "Views/Plain.layout", "type": "layout"}]})");
    for (const char* name : {"FadeView", "HomeView", "ShakeView", "ScaleView", "FirstCachedView", "SecondCachedView",
                             "ArgsView", "DefaultArgsView"})
      Write(std::string("Views/") + name + ".layout", ScreenLayout(name));
    // A layout names a screen by its class name, the last part of its declared full name.
    Write("Views/ToastView.layout", ScreenLayout("TipView"));
    // The animated part sits away from the origin; the background stays where it is.
    Write("Views/PanelView.layout", R"({"version": 1, "root": {"name": "PanelView",
        "components": [{"type": "PanelView", "PanelAnimRoot": {"ref": "Panel"}}],
        "children": [{"name": "Panel", "anchoredPosition": [10, 20]}]}})");
    Write("Views/Plain.layout", R"({"version": 1, "root": {"name": "Plain"}})");
    engine::Paths::SetAssetsPath(assets.Path());
    engine::AssetCatalogue::ResetDefault();
    engine::LayoutLoader::ClearCache();

    Analytics::InitAnalytics();
    ViewMgr::RegisterViewClass<FadeView>("FadeView", FadeView::Declared("Views/FadeView"));
    ViewMgr::RegisterViewClass<HomeView>("HomeView", HomeView::Declared("Views/HomeView"));
    ViewMgr::RegisterViewClass<ShakeView>("ShakeView", ShakeView::Declared("Views/ShakeView"));
    ViewMgr::RegisterViewClass<ScaleView>("ScaleView", ScaleView::Declared("Views/ScaleView"));
    ViewMgr::RegisterViewClass<PanelView>("Tests.Panels.PanelView", PanelView::Declared("Views/PanelView"));
    // Keyed on the full name the real tip screen is declared with.
    ViewMgr::RegisterViewClass<ToastView>("TipView", ToastView::Declared("Views/ToastView"));
  }

  void TearDown() override {
    engine.Settle();
    engine::Paths::SetAssetsPath(_previousAssets);
    FoundationTest::TearDown();
  }

  static std::string ScreenLayout(const std::string& type) {
    return R"({"version": 1, "root": {"name": ")" + type + R"(", "components": [{"type": ")" + type + R"("}]}})";
  }

  void Write(const std::filesystem::path& relative, const std::string& text) {
    ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(assets / relative, text));
  }

  // The manager in the scene, initialised.
  ViewMgr* MakeManager() {
    engine::GameObject* root = engine::GameObject::Create("ViewMgr");
    root->AddComponent<engine::Canvas>();
    ViewMgr* manager = root->AddComponent<ViewMgr>();
    manager->InitViewMgr();
    return manager;
  }

  // Zero-length frames until `done` (asset loads finish on workers and land on a later frame).
  bool Until(const std::function<bool()>& done, int frames = 50) {
    for (int i = 0; i < frames; ++i) {
      if (done()) return true;
      engine.DrainWorkers();
      engine.Step(0);
    }
    return done();
  }

  // Frames of 0.05 s until `done`, for at most 5 s.
  bool Animated(const std::function<bool()>& done) {
    for (int i = 0; i < 100 && !done(); ++i) engine.Step(0.05f);
    return done();
  }

  template <class T>
  T* Open(ViewMgr* manager) {
    manager->ShowView<T>();
    return Until([&] { return manager->GetView<T>() != nullptr; }) ? manager->GetView<T>() : nullptr;
  }

  std::filesystem::path _previousAssets;
  engine::TempDir assets{"views-assets"};
  engine::LogCapture log;
};

}  // namespace game::testing
