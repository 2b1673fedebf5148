// The game's two download roads (a main picture's own request, a hard stage through the
// queue) against the development content server when it is slow or fails now and then.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "engine/net/WebRequest.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"
#include "engine/testing/TempDir.h"
#include "game/catalogue/FirebaseConst.h"
#include "game/catalogue/HardLevelAssetMgr.h"
#include "game/catalogue/LevelAssetManager.h"
#include "game/catalogue/NetworkTools.h"
#include "game/foundation/CoroutineTools.h"
#include "tools/content-server/ContentServer.h"
#include "tools/tests/ContentTreeFixture.h"

namespace contentserver {
namespace {

using namespace std::chrono_literals;

// The server's certificate folder is separate from the tree because ContentServer refuses one
// inside its root. The engine is declared last, so it is destroyed first, before the scratch
// folders it downloads into.
class ContentServerDownloadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetRegistry::ResetAll();
    previous = engine::Paths::PersistentDataPath();
    engine::Paths::SetPersistentDataPath(device.Path());
    // With three differences each, the pictures go into the packaged list for count 3, so
    // WriteLists writes no 15-difference list here.
    for (const std::string& id : mainIds) tree.AddPicture({id, 3});
    for (const std::string& id : stageIds) tree.AddPicture({id, 3});
    tree.WriteLists();
    engine::GameObject::Create("GameRoot")->AddComponent<game::CoroutineTools>();
  }
  void TearDown() override {
    // The engine settles while the scratch data path still applies; only then is the registered
    // state reset and the old path put back.
    engine.Settle();
    engine::ResetRegistry::ResetAll();
    engine::WebRequest::SetExtraCaFile("");
    engine::Paths::SetPersistentDataPath(previous);
  }
  // Checks the condition after each step, so at least one frame always runs. Nothing notifies the
  // condition variable: it only gives the transfer threads about 1 ms of real time a frame,
  // roughly 20 s in all before the answer is false.
  bool StepUntil(const std::function<bool()>& done, int maxFrames = 20000) {
    std::mutex mutex;
    std::condition_variable never;
    for (int i = 0; i < maxFrames; ++i) {
      engine.Step(1.0f / 60);
      if (done()) return true;
      std::unique_lock lock(mutex);
      never.wait_for(lock, 1ms);
    }
    return false;
  }

  const std::vector<std::string> mainIds{"5_1_m", "5_2_m", "5_3_m", "5_4_m"};
  const std::vector<std::string> stageIds{"5_1_h", "5_2_h", "5_3_h", "5_4_h"};
  contentcheck::testing::ContentTree tree;
  engine::TempDir tls{"downloads-tls"};
  engine::TempDir device{"downloads-device"};
  std::filesystem::path previous;
  engine::Engine engine;
};

TEST_F(ContentServerDownloadsTest, SlowAndFailingServersEndWithEveryPictureOnDisk) {
  struct Case {
    const char* name;
    int failEvery;
    std::chrono::milliseconds delay;
  };
  // failEvery fails each request whose number is a multiple of it. With 2, requests 2, 4, 6 and so
  // on fail, so the eighth picture can arrive with request 15 at the earliest.
  const Case cases[] = {{"plain", 0, 0ms}, {"fail every 3rd", 3, 0ms}, {"fail every 2nd, slow", 2, 40ms}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with fresh managers and empty asset folders. Files left from the case
    // before would count as already downloaded, and the server would not be asked at all.
    engine::ResetRegistry::ResetAll();
    engine::FileSystem::DeleteDirectory(device.Path() / "LevelAssets");
    engine::FileSystem::DeleteDirectory(device.Path() / "Assets");
    ContentServerOptions options;
    options.root = tree.Root();
    options.certFolder = tls.Path();
    options.failEvery = c.failEvery;
    options.delay = c.delay;
    ContentServer server(options);
    engine::WebRequest::SetExtraCaFile(server.CaFile().string());
    game::FirebaseConst::SetCDNRoot(server.Url());

    // Main pictures: one request each; a failure is the caller's to repeat.
    std::vector<std::shared_ptr<game::LevelAsset>> assets;
    for (const std::string& id : mainIds) {
      const game::PicConfig pic{id, "9"};
      assets.push_back(game::LevelAssetManager::Instance()->GetOrCreateMainPictureAsset(game::LevelType::Main, &pic));
    }
    // Starts a request only for an asset that is neither on disk nor downloading, so no picture
    // has two at once. A frame that starts one still answers false; success shows on a later poll.
    auto mainDone = [&] {
      bool all = true;
      for (auto& asset : assets) {
        if (asset->IsAssetExit()) continue;
        all = false;
        if (!asset->IsDownloading()) asset->DownloadABCoroutine();
      }
      return all;
    };
    // The stage: asked again while pictures are missing and nothing is on its way.
    std::vector<game::PicConfig> pics;
    for (const std::string& id : stageIds) pics.push_back({id, "9"});
    auto stage = game::HardLevelAssetMgr::Instance().GetOrCreateHardLevelPictureAssets(&pics, game::LevelType::Hard);
    int completions = 0;
    auto stageDone = [&] {
      if (stage->IsAllAssetExists()) return true;
      // The counts cover the whole queue, so the stage is asked again only once every waiting or
      // running download has ended, failed ones included.
      if (game::NetworkTools::WaitingCount() + game::NetworkTools::RunningCount() == 0)
        stage->DownloadAB([&](game::LevelAsset*) { ++completions; }, game::LevelType::Hard, false);
      return false;
    };
    // Both are polled every frame: each asks again for what a failure dropped.
    ASSERT_TRUE(StepUntil([&] {
      // Both results are taken before they are combined. Written as one && expression, the stage
      // would not be polled until the main pictures were done, and the two roads would never run
      // side by side.
      const bool main = mainDone();
      const bool stageReady = stageDone();
      return main && stageReady;
    }));
    // Summed over all repeated DownloadAB calls: four pictures give four callbacks, so neither a
    // failed try nor a picture already on disk may add one.
    EXPECT_EQ(completions, static_cast<int>(stageIds.size()));

    for (auto& asset : assets) {
      asset->LoadAsset();
      EXPECT_EQ(asset->AssetState(), game::LevelAsset::LevelAssetState::LoadSuccess) << asset->PictureId();
    }
    stage->LoadAllAB({});
    EXPECT_TRUE(stage->IsAllAssetLoaded());
    for (const char* folder : {"LevelAssets", "Assets"}) {
      // Four main pictures and four stage pictures, one folder for each kind. A partial file left
      // by a failed try would make the count five.
      EXPECT_EQ(engine::FileSystem::ListFiles(device.Path() / folder)->size(), 4u) << folder << ": no temporaries";
    }
    for (auto& asset : assets) {
      asset->Unload();
      game::LevelAssetManager::Instance()->UnloadPictureAsset(asset);
    }
    stage->UnloadAllAssets();
    server.Stop();
  }
}

}  // namespace
}  // namespace contentserver
