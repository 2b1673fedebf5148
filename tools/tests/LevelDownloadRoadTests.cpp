// A player past the packaged levels taps play on the home screen and the level's picture comes
// from the development content server, behind the loading screen: plain, failing now and then,
// not there at all, and never answering.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "engine/input/InputInjector.h"
#include "engine/net/WebRequest.h"
#include "framework/core/LegacySDKProxy.h"
#include "game/tests/GameRunFixture.h"
#include "game/catalogue/DifferenceLibraryManager.h"
#include "game/catalogue/FirebaseConst.h"
#include "game/catalogue/LevelAssetManager.h"
#include "game/catalogue/NetworkTools.h"
#include "game/play/LevelManager.h"
#include "game/play/views/LevelView.h"
#include "game/progression/UserInfoManager.h"
#include "game/progression/views/LoadingView.h"
#include "game/progression/views/MainView.h"
#include "game/progression/views/MessageView.h"
#include "game/progression/views/TipView.h"
#include "tools/content-server/ContentServer.h"

namespace contentserver {
namespace {

using namespace std::chrono_literals;

class LevelDownloadRoadTest : public game::testing::GameRunTest {
 protected:
  void TearDown() override {
    GameRunTest::TearDown();
    engine::WebRequest::SetExtraCaFile("");
    game::FirebaseConst::SetCDNRoot("");
  }
  void Serve(int failEvery, std::chrono::milliseconds delay) {
    ContentServerOptions options;
    options.root = SAMPLE_CONTENT_DIR;
    options.certFolder = tls.Path();
    options.failEvery = failEvery;
    options.delay = delay;
    server = std::make_unique<ContentServer>(options);
    engine::WebRequest::SetExtraCaFile(server->CaFile().string());
    game::FirebaseConst::SetCDNRoot(server->Url());
  }
  // A returning player at main level 5, the first level past the packaged ones, on the home screen
  // once the picture library has its queue.
  void StartAtLevelFive() {
    mavo::sdk::framework::LegacySDKProxy::SetRemoteValues(std::map<std::string, std::string>{{"level_interstitial", "10"}});
    StartReturning(5);
    ASSERT_GE(Until([] { return game::DifferenceLibraryManager::Instance().IsInitialized(); }), 0);
  }
  // The start-up fetches pictures ahead, which holds no frame: frames 5 ms of wall time apart
  // until `done`, however long the server takes.
  bool PrefetchedUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (!done() && std::chrono::steady_clock::now() < end) {
      engine.Step(1.0f / 60);
      std::this_thread::sleep_for(5ms);
    }
    return done();
  }
  // Once the start-up's downloads are over, the level's picture is taken off the device again, so
  // the next tap on play asks for it, and that tap's request is the only one.
  void RemoveLevelFivePicture() {
    ASSERT_TRUE(PrefetchedUntil([] { return game::NetworkTools::WaitingCount() + game::NetworkTools::RunningCount() == 0; }));
    auto pictures = game::DifferenceLibraryManager::Instance().GetLevelDatas(5);
    ASSERT_TRUE(pictures && !pictures->empty());
    auto asset = game::LevelAssetManager::Instance()->GetOrCreateMainPictureAsset(game::LevelType::Main, &pictures->front());
    ASSERT_NE(asset, nullptr);
    ASSERT_TRUE(PrefetchedUntil([&] { return !asset->IsDownloading(); }));
    std::error_code ignored;
    std::filesystem::remove(asset->LocalABPath(), ignored);
  }
  void TapPlay() { engine::InputInjector::Tap({540, 630}); }
  // The play screen shows with the level's picture loaded.
  bool LevelOpen() {
    const auto& asset = game::LevelManager::Instance().CurLevelAsset();
    return Views()->IsViewShow<game::LevelView>() && asset && asset->IsAssetLoadComplete();
  }
  void Shot(const std::string& name) {
    if (const char* folder = std::getenv("SPOTDIFF_SHOTS")) {
      scene->DrawFrame();
      renderer->SaveScreenshot(std::string(folder) + "/" + name + ".png");
    }
  }

  engine::TempDir tls{"road-tls"};
  std::unique_ptr<ContentServer> server;
};

class LevelDownloadRoadServedTest : public LevelDownloadRoadTest, public ::testing::WithParamInterface<int> {};

// A picture comes in one request with no retry of its own: when that request fails the loading screen
// ends in its time-out tip, and the next tap on play asks again.
TEST_P(LevelDownloadRoadServedTest, PlayDownloadsTheLevelBehindTheLoadingScreenAndOpensIt) {
  const int failEvery = GetParam();
  Serve(failEvery, 300ms);
  StartAtLevelFive();
  const int timeOut = static_cast<int>(game::LoadingView::kTimeOutSeconds * 60);
  float seen = 0;
  bool loadingShown = false;
  int tips = 0;
  for (int tap = 0; tap < 3 && !LevelOpen(); ++tap) {
    RemoveLevelFivePicture();
    TapPlay();
    // A picture already on the device opens after the home screen's 0.5 s enter sequence.
    ASSERT_GE(Until([&] { return Views()->IsViewShow<game::LoadingView>() || LevelOpen(); }, 120), 0);
    if (auto* loading = Views()->GetView<game::LoadingView>(); loading && Views()->IsViewShow<game::LoadingView>()) {
      EXPECT_EQ(loading->LevelName(), "Main-5");
    }
    bool shot = false;
    ASSERT_GE(Until([&] {
      auto* shown = Views()->IsViewShow<game::LoadingView>() ? Views()->GetView<game::LoadingView>() : nullptr;
      if (shown) seen = std::max(seen, shown->ShownProgress());
      loadingShown = loadingShown || shown;
      if (shown && seen > 0 && !shot && !failEvery) {
        shot = true;
        Shot("level5-loading");
      }
      return LevelOpen() || Views()->IsViewShow<game::TipView>();
    }, timeOut + 600), 0);
    if (LevelOpen()) break;
    ++tips;
    EXPECT_FALSE(Views()->IsViewShow<game::LoadingView>());
    ASSERT_GE(Until([&] { return !Views()->IsViewShow<game::TipView>() && HomeShown(); }, 600), 0);
  }
  ASSERT_TRUE(LevelOpen()) << tips << " tips, " << server->RequestCount() << " requests";
  if (!failEvery) {
    EXPECT_EQ(tips, 0);
    // Whether a frame drew a share between 0 and 1 depends on how fast the body comes.
    EXPECT_TRUE(loadingShown) << "the picture is downloaded behind the loading screen";
  }
  // Once nothing else is in flight two taps in a row make two requests in a row, and one of them is let through.
  EXPECT_LE(tips, 2) << "a tap after a failed request asks again";
  EXPECT_FALSE(Views()->IsViewShow<game::LoadingView>());
  EXPECT_GT(game::LevelManager::Instance().DiffNum(), 0);
  EXPECT_GT(server->RequestCount(), 0u) << "the picture came from the server";
  Shot(failEvery ? "level5-failing" : "level5-plain");
}

INSTANTIATE_TEST_SUITE_P(Servers, LevelDownloadRoadServedTest, ::testing::Values(0, 2),
                         [](const auto& info) { return info.param ? "EverySecondRequestFails" : "Plain"; });

TEST_F(LevelDownloadRoadTest, WithTheServerGoneTheLoadingScreenGivesUpWithATipAndHomeStaysUsable) {
  // The server is gone from the start, so no request of the start-up can still bring the picture.
  Serve(0, 0ms);
  server->Stop();
  server.reset();  // the port is closed: every request is refused
  StartAtLevelFive();
  TapPlay();
  ASSERT_GE(Until([&] { return Views()->IsViewShow<game::LoadingView>(); }, 30), 0);
  const int timeOut = static_cast<int>(game::LoadingView::kTimeOutSeconds * 60);
  ASSERT_GE(Until([&] { return Views()->IsViewShow<game::TipView>(); }, timeOut + 60), 0);
  EXPECT_FALSE(Views()->IsViewShow<game::LoadingView>());
  EXPECT_FALSE(LevelOpen());
  Shot("level5-offline-tip");
  ASSERT_GE(Until([&] { return !Views()->IsViewShow<game::TipView>(); }, 600), 0);
  EXPECT_TRUE(HomeShown());
  // Still usable: the back key asks whether to quit.
  engine::InputInjector::Back();
  ASSERT_GE(Until([&] { return Views()->IsViewShow<game::MessageView>(); }, 30), 0);
}

// A frame waits for a download only as long as it can end: one that never does holds a frame up to
// the limit, then the loading screen's time-out runs its 15 s of game time as on a device.
TEST_F(LevelDownloadRoadTest, AServerThatNeverAnswersStillEndsInTheTimeOutTipAfterFifteenSecondsOfFrames) {
  engine.SetLockstep(true, 200ms);
  Serve(0, std::chrono::hours(1));
  engine::LogCapture log;
  StartAtLevelFive();
  TapPlay();
  ASSERT_GE(Until([&] { return Views()->IsViewShow<game::LoadingView>(); }, 60), 0);
  const int timeOut = static_cast<int>(game::LoadingView::kTimeOutSeconds * 60);
  const int frames = Until([&] { return Views()->IsViewShow<game::TipView>(); }, timeOut + 60);
  EXPECT_GE(frames, timeOut - 60) << "the time-out counts frames of game time";
  EXPECT_FALSE(LevelOpen());
  const auto lines = log.Lines();
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const engine::LogCapture::Line& line) {
    return line.level == engine::LogLevel::Error && line.text.find("going on without it") != std::string::npos &&
           line.text.find("/PicAssets/Android/") != std::string::npos;
  })) << "the frame that gave up on the picture names it";
  server->Stop();
}

// Play asked again while the picture is still coming (a second tap that got through, a second
// caller): the download in flight is shared, one loading screen shows, and the level opens once.
TEST_F(LevelDownloadRoadTest, ASecondLoadDuringTheDownloadSharesItAndOpensTheLevelOnce) {
  Serve(0, 300ms);
  StartAtLevelFive();
  RemoveLevelFivePicture();
  TapPlay();
  ASSERT_GE(Until([&] { return Views()->IsViewShow<game::LoadingView>(); }, 120), 0);
  auto* home = Views()->GetView<game::MainView>();
  ASSERT_NE(home, nullptr);
  home->OnLevelStartBtnClick();
  int opened = 0;
  bool wasOpen = false;
  auto watch = [&] {
    const bool open = LevelOpen();
    opened += open && !wasOpen;
    wasOpen = open;
  };
  const int timeOut = static_cast<int>(game::LoadingView::kTimeOutSeconds * 60);
  ASSERT_GE(Until([&] {
    watch();
    return LevelOpen();
  }, timeOut), 0);
  Until([&] {
    watch();
    return false;
  }, 120);
  EXPECT_EQ(opened, 1);
  EXPECT_TRUE(LevelOpen());
  EXPECT_FALSE(Views()->IsViewShow<game::LoadingView>()) << "no second loading screen is left behind";
  auto pictures = game::DifferenceLibraryManager::Instance().GetLevelDatas(5);
  EXPECT_EQ(game::LevelManager::Instance().CurLevelAsset()->PictureId(), pictures->front().id);
}

}  // namespace
}  // namespace contentserver
