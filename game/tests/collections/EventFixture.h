/*
 * Gives tests a player for whom postcard events are open, and builds what an event needs: its
 * schedule entry, a real bundle file and the server route that delivers it. A test usually passes
 * Event values through Schedule into SetRemote, calls ServeEvent, then steps frames with Run until
 * a condition holds. Remote values are shared by the whole process, so TearDown clears them before
 * the base fixture goes down.
 */
#pragma once
// Postcard events against the loopback download server: event bundles built in the test, the
// remote schedule set as remote values, and a player past the level where events open.
#include <functional>
#include <map>
#include <string>
#include <thread>

#include "engine/assets/BundleBuilder.h"
#include "engine/media/Texture.h"
#include "engine/storage/FileSystem.h"
#include "framework/core/LegacySDKProxy.h"
#include "game/collections/EventResource.h"
#include "game/collections/PostcardEvent.h"
#include "game/foundation/GameAssetManager.h"
#include "game/foundation/SerializeTools.h"
#include "game/progression/UserInfoManager.h"
#include "game/tests/catalogue/DownloadFixture.h"

namespace game::testing {

class EventTest : public DownloadTest {
 protected:
  void SetUp() override {
    DownloadTest::SetUp();
    ASSERT_NE(GameAssetManager::Instance(), nullptr);
    SetLevel(31);
  }
  void TearDown() override {
    mavo::sdk::framework::LegacySDKProxy::SetRemoteValues(std::nullopt);
    DownloadTest::TearDown();
  }

  static void SetLevel(int level) { UserInfoManager::Instance().Data().SetPlayerLevel(level, false); }
  static void SetRemote(std::map<std::string, std::string> values) {
    mavo::sdk::framework::LegacySDKProxy::SetRemoteValues(std::move(values));
  }

  static PostcardEvent Event(const std::string& name, const std::string& start = "20240101T000000",
                             const std::string& end = "20991231T235959", const std::string& generation = "7") {
    return PostcardEvent{AssetConfig{name, generation, ""}, start, end};
  }
  static std::string Schedule(const std::vector<PostcardEvent>& events) { return SerializeTools::ObjToString(events); }

  // An event bundle: the title, the three postcards and the pop-up picture.
  std::string EventBundle(const std::string& name, bool withTitle = true) {
    engine::BundleBuilder builder;
    // Leaving the title out gives a bundle that opens normally but lacks one asset, for tests of
    // an incomplete event.
    if (withTitle) builder.AddText(EventResource::IlDataFileName, R"({"en": ")" + name + R"( days", "ja": "祭り"})");
    builder.AddText("color", "#112233\n#445566");
    engine::Texture card(8, 6);
    card.Fill(engine::Color{0.9f, 0.4f, 0.1f, 1});
    for (const char* asset : {"1", "2", "3", "guide"}) builder.AddSprite(asset, card);
    // The builder writes to a file, so the bundle is written under "built" and read back as bytes
    // that can be served or stored elsewhere. If reading fails the result is an empty string.
    const auto file = dir.Path() / "built" / (name + ".ab");
    engine::FileSystem::CreateDirectories(file.parent_path());
    EXPECT_TRUE(builder.Write(file));
    auto bytes = engine::FileSystem::ReadText(file);
    return bytes ? *bytes : std::string();
  }
  static std::string ServerPath(const std::string& name, bool fallback = false) {
    return std::string(fallback ? "/fb/" : "/main/") + "jix/postcard_resource/Android/" + name + ".ab";
  }
  // Adds the requests on the main and the fallback path, so a retry on the other one counts as a
  // second request.
  int BundleRequests(const std::string& name) const { return Hits(ServerPath(name)) + Hits(ServerPath(name, true)); }
  void ServeEvent(const std::string& name) { server.Route(ServerPath(name), {200, EventBundle(name)}); }

  // Frames of `dt` seconds of game time, the transfer thread given a moment between them.
  bool Run(const std::function<bool()>& done, double seconds, float dt = 1.0f / 60) {
    // The condition is tested before each frame and once more after the last, so a result that
    // arrives in the final frame still counts. Two seconds at the default step is about 120
    // frames.
    for (double t = 0; t < seconds; t += dt) {
      if (done()) return true;
      engine.DrainWorkers();
      engine.Step(dt);
      // Game time is simulated but the transfer thread runs in real time; without this pause the
      // frames could be used up before a download finishes.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
  }
};

}  // namespace game::testing
