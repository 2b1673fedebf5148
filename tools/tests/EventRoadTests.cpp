// A level-31 player starts the real game against the development content server: the remote
// configuration it fetches schedules the sample events, the running one's bundle downloads and
// loads, and the home screen's event entry opens the event screen. With the bundle missing on
// the server, the launch asks for it a bounded number of times.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "engine/input/InputInjector.h"
#include "engine/input/UiDump.h"
#include "engine/net/WebRequest.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/Json.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/LegacySDKProxy.h"
#include "game/catalogue/FirebaseConst.h"
#include "game/collections/EventResource.h"
#include "game/collections/views/EventView.h"
#include "game/integration/Analytics.h"
#include "game/tests/GameRunFixture.h"
#include "tools/content-server/ContentServer.h"

namespace contentserver {
namespace {

constexpr const char* kEntryLock = "UIRoot/FixedRoot/MainView/SafeArea/BottomBar/Entries/Event/EventButton/Lock";

class EventRoadTest : public game::testing::GameRunTest {
 protected:
  void TearDown() override {
    GameRunTest::TearDown();
    mavo::sdk::framework::LegacySDKProxy::SetRemoteValues(std::nullopt);
    engine::WebRequest::SetExtraCaFile("");
    game::FirebaseConst::SetCDNRoot("");
  }
  // The sample content, its remote-configuration document fetched as the app fetches it.
  void Serve(std::vector<std::string> failPaths = {}) {
    ContentServerOptions options;
    options.root = SAMPLE_CONTENT_DIR;
    options.certFolder = tls.Path();
    options.failPaths = std::move(failPaths);
    options.failStatus = 404;
    options.log = [this](const std::string& line) {
      if (line.find("/jix/postcard_resource/") == std::string::npos) return;
      std::lock_guard lock(mutex);
      bundleRequests.push_back(line);
    };
    server = std::make_unique<ContentServer>(options);
    engine::WebRequest::SetExtraCaFile(server->CaFile().string());
    game::FirebaseConst::SetCDNRoot(server->Url());
    mavo::sdk::framework::LegacySDKProxy::Apply({false, server->Url("/RemoteConfig/remote_config.json")});
  }
  std::size_t BundleRequests() {
    std::lock_guard lock(mutex);
    return bundleRequests.size();
  }
  static bool EventReady() {
    const auto& running = game::EventResource::NeedLoadEventResource();
    return running && running->IsReady();
  }
  // The node of the UI dump at `path`.
  static engine::Json Node(const std::string& path) {
    std::function<engine::Json(const engine::Json&)> find = [&](const engine::Json& node) -> engine::Json {
      if (node.value("path", "") == path) return node;
      for (const auto& child : node.value("children", engine::Json::array()))
        if (auto found = find(child); !found.is_null()) return found;
      return nullptr;
    };
    const auto dump = engine::ParseJson(engine::DumpUi());
    if (!dump) return nullptr;
    for (const auto& canvas : (*dump)["canvases"])
      if (auto found = find(canvas); !found.is_null()) return found;
    return nullptr;
  }

  void Shot(const std::string& name) {
    if (const char* folder = std::getenv("SPOTDIFF_SHOTS")) {
      scene->DrawFrame();
      renderer->SaveScreenshot(std::string(folder) + "/" + name + ".png");
    }
  }

  engine::TempDir tls{"event-road-tls"};
  std::unique_ptr<ContentServer> server;
  std::mutex mutex;
  std::vector<std::string> bundleRequests;
};

TEST_F(EventRoadTest, TheRunningSampleEventDownloadsAndTheHomeScreensEntryOpensIt) {
  Serve();
  StartReturning(31);
  ASSERT_GE(Until([] { return EventReady(); }, 1200), 0) << BundleRequests() << " bundle requests";
  const auto& running = game::EventResource::NeedLoadEventResource();
  EXPECT_EQ(running->GetPostcardEvent().GetEventID(), "spring_garden");
  EXPECT_EQ(running->IlData()->en, "Spring Garden");
  EXPECT_EQ(BundleRequests(), 1u) << "the later event is not fetched";

  engine.Step(1.0f / 60);
  const engine::Json lock = Node(kEntryLock);
  ASSERT_FALSE(lock.is_null()) << kEntryLock;
  EXPECT_FALSE(lock["activeSelf"].get<bool>()) << "the entry is open";
  Shot("home-event-open");

  // A tap on the entry opens the event screen and leaves the home screen.
  engine::GameObject* entry = engine::FindObject("UIRoot/FixedRoot/MainView/SafeArea/BottomBar/Entries/Event/EventButton");
  ASSERT_NE(entry, nullptr);
  auto corners = engine::RectTransform::Of(entry)->GetWorldCorners();
  engine::InputInjector::Tap({(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2});
  ASSERT_GE(Until([&] { return Views()->IsViewShow<game::NewEvent::EventView>(); }, 600), 0);
  EXPECT_GE(Until([&] { return !Views()->IsViewShow<game::MainView>(); }, 600), 0);
  bool clicked = false;
  for (const auto& report : game::Analytics::EventReports())
    clicked = clicked || (report.name == "event_icon_click" &&
                          game::Analytics::ParameterOf(report, "item_category") == "spring_garden");
  EXPECT_TRUE(clicked);
}

TEST_F(EventRoadTest, AMissingBundleIsAskedForAtMostEightTimesInALaunch) {
  Serve({"jix/postcard_resource/*"});
  StartReturning(31);
  ASSERT_GE(Until([&] { return BundleRequests() >= 2; }, 1800), 0);
  // Two attempts a queueing, then three timed retries over 16 + 32 + 64 s of game time.
  for (int i = 0; i < 500 * 4 && BundleRequests() < 8; ++i) engine.Step(0.25f);
  EXPECT_EQ(BundleRequests(), 8u);
  engine.RunFrames(300 * 2, 0.5f);
  EXPECT_EQ(BundleRequests(), 8u) << "then the launch asks no more";
  EXPECT_FALSE(EventReady());
  ASSERT_FALSE(Node(kEntryLock).is_null());
  EXPECT_FALSE(Node(kEntryLock)["activeSelf"].get<bool>()) << "the event runs; its entry leads to the loading screen";
}

}  // namespace
}  // namespace contentserver
