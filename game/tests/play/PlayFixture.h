#pragma once
// Level play on the real screens: a started screen manager, analytics on, the local ad network
// up with instant loads, and a level started from a packaged picture through the level manager.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetCatalogue.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/loader/LayoutLoader.h"
#include "framework/core/LegacySDKProxy.h"
#include "game/catalogue/DifferenceLibraryManager.h"
#include "game/catalogue/GameConfig.h"
#include "game/catalogue/HardLevelAssetMgr.h"
#include "game/catalogue/HardLevelPictureAssets.h"
#include "game/catalogue/LevelAssetManager.h"
#include "game/catalogue/PackageLevelConfig.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/foundation/ViewMgr.h"
#include "game/integration/Analytics.h"
#include "game/play/LevelManager.h"
#include "game/play/PictureDiff.h"
#include "game/play/views/LevelView.h"
#include "game/play/widgets/LevelRectPictureWidget.h"
#include "game/progression/UserInfoManager.h"
#include "game/startup/GameMgr.h"
#include "game/startup/GameViewRegistry.h"
#include "game/tests/FoundationFixture.h"
#include "game/tests/FrameworkStart.h"
#include "platform/adnetwork/TestAdNetwork.h"

namespace game::testing {

class PlayTest : public FoundationTest {
 protected:
  void SetUp() override {
    FoundationTest::SetUp();
    engine::AssetCatalogue::ResetDefault();
    engine::LayoutLoader::ClearCache();
    GameMgr::ResetStatics();
    FirebaseExtension::Enable();
    Analytics::InitAnalytics();
    ViewMgr::ClearViewClasses();
    GameViewRegistry::RegisterGameViews();
    engine::GameObject* root = engine::GameObject::Create("UIRoot");
    root->AddComponent<engine::Canvas>();
    views = root->AddComponent<ViewMgr>();
    views->InitViewMgr();
    FramesUntil([&] { return views->IsCacheFinish(); });
    _logListener = engine::Log::AddListener([this](engine::LogLevel, std::string_view line) { logs += std::string(line) + "\n"; });
  }
  void TearDown() override {
    engine::Log::RemoveListener(_logListener);
    ViewMgr::ClearViewClasses();
    GameMgr::ResetStatics();
    FoundationTest::TearDown();
  }

  // Remote values for this test; every key the level rules read is given, as a fetched table
  // answers 0 for a key it lacks.
  static void Remote(std::map<std::string, std::string> values) {
    std::map<std::string, std::string> table = {{"level_interstitial", "10"},
                                                {"interstitial_cold_time", "120"},
                                                {"level_end_success_num", "100"},
                                                {"events_open", "30"}};
    for (auto& [key, value] : values) table[key] = value;
    mavo::sdk::framework::LegacySDKProxy::SetRemoteValues(table);
    GameConfig::Reset();  // records read before are read again from these values
  }
  static void Lives(bool on, int count) {
    Remote({{"level_remote_config", std::string(R"({"is_use_life":)") + (on ? "true" : "false") +
                                        R"(,"level_life":)" + std::to_string(count) + "}"}});
  }
  // The ad network up, both formats loaded (or as `fill` says) after one frame.
  void AdsUp(const std::string& fill = "all") {
    auto& ads = platform::adnetwork::TestAdNetwork::Instance();
    ads.GetSettings().loadLatency = 0;
    ASSERT_TRUE(ads.ApplySetting("ads-fill", fill));
    StartFramework();
    ASSERT_TRUE(FramesUntil([] { return mavo::sdk::framework::LegacySDKProxy::IsAdsReady(); }));
    // The units' keepers load them once ads are up, after their one-second kick window.
    Seconds(2);
  }

  void Step(float dt = 1.0f / 60) {
    engine.DrainWorkers();
    engine.Step(dt);
  }
  bool FramesUntil(const std::function<bool()>& done, int limit = 300) {
    for (int i = 0; i < limit && !done(); ++i) Step();
    return done();
  }
  void Seconds(float seconds) {
    for (float t = 0; t < seconds - 1e-4f; t += 0.05f) Step(0.05f);
  }

  // Starts main level `level` on its packaged picture and waits for the play screen and its pictures.
  LevelView* StartMainLevel(int level) {
    UserInfoManager::Instance().Data().SetPlayerLevel(level, false);
    const PicConfig pic = DifferenceLibraryManager::Instance().GetLevelDatas(1)->front();
    auto asset = LevelAssetManager::Instance()->GetOrCreateMainPictureAsset(LevelType::Main, &pic);
    asset->LoadAsset();
    LevelManager::Instance().LoadLevel(asset, nullptr, false);
    if (!FramesUntil([&] { return views->IsViewShow<LevelView>() && DiffArea(2, 1); })) return nullptr;
    return views->GetView<LevelView>();
  }
  // A stage of `pictures` packaged pictures from level `first` on, loaded and ready to play.
  static std::shared_ptr<HardLevelPictureAssets> PackagedStage(int pictures, LevelType type, int first = 1) {
    std::vector<PicConfig> pics;
    for (int level = first; level < first + pictures; ++level)
      pics.push_back({PackageLevelConfig::Instance()->GetLevelID(level), "1"});
    auto stage = HardLevelAssetMgr::Instance().GetOrCreateHardLevelPictureAssets(&pics, type);
    if (stage) stage->LoadAllAB({});
    return stage;
  }
  // The item of difference `id` on picture `half` (1 above, 2 below) of the board being played.
  PictureDiff* DiffArea(int half, int id) const {
    LevelView* view = views->GetView<LevelView>();
    LevelRectPictureWidget* board = view ? view->Board() : nullptr;
    if (!board) return nullptr;
    const auto& dict = half == 1 ? board->OriginDiffDict() : board->MixDiffDict();
    auto it = dict.find(id);
    return it == dict.end() ? nullptr : it->second.Get();
  }
  static int Count(const std::string& event) {
    int n = 0;
    for (const auto& name : Analytics::Events()) n += name == event;
    return n;
  }
  static const Analytics::EventReport* Last(const std::string& event) {
    const auto& reports = Analytics::EventReports();
    for (auto it = reports.rbegin(); it != reports.rend(); ++it)
      if (it->name == event) return &*it;
    return nullptr;
  }

  ViewMgr* views = nullptr;
  std::string logs;

 private:
  int _logListener = 0;
};

}  // namespace game::testing
