#pragma once
// Downloads against the loopback HTTPS test server: links of the origin "https://origin.test"
// go to "/main/..." on the server, and a last attempt to "/fb/...". Picture bundles are built
// in memory with BundleBuilder.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "engine/assets/BundleBuilder.h"
#include "engine/media/Texture.h"
#include "engine/net/WebRequest.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/FileSystem.h"
#include "engine/testing/HttpsTestServer.h"
#include "game/catalogue/CDNConfig.h"
#include "game/catalogue/ContentLayout.h"
#include "game/catalogue/FirebaseConst.h"
#include "game/catalogue/GameConfig.h"
#include "game/catalogue/LevelData.h"
#include "game/foundation/CoroutineTools.h"
#include "game/tests/FoundationFixture.h"

namespace game::testing {

// Sends the content links of `origin` to "/main/..." on `server`, and a last attempt to "/fb/...".
inline void ServeContentFrom(const engine::HttpsTestServer& server, const std::string& origin) {
  engine::WebRequest::SetExtraCaFile(server.CaFile());
  FirebaseConst::SetCDNRoot(origin);
  auto cdn = std::make_shared<CDNConfig>();
  cdn->main = server.Url("/main/");
  cdn->fallback = server.Url("/fb/");
  cdn->replace = {origin + "/", cdn->main};
  GameConfig::RegisterConfig<CDNConfig>(cdn);
}

class DownloadTest : public FoundationTest {
 protected:
  static constexpr const char* kOrigin = "https://origin.test";

  void SetUp() override {
    FoundationTest::SetUp();
    ServeContentFrom(server, kOrigin);
    tools = engine::GameObject::Create("GameRoot")->AddComponent<CoroutineTools>();
  }
  void TearDown() override {
    engine::WebRequest::SetExtraCaFile("");
    FoundationTest::TearDown();
  }

  // Steps frames until `done`, giving the transfer thread a moment between frames.
  bool StepUntil(const std::function<bool()>& done, int frames = 3000) {
    std::mutex mutex;
    std::condition_variable never;
    for (int i = 0; i < frames; ++i) {
      engine.Step(1.0f / 60);
      if (done()) return true;
      std::unique_lock lock(mutex);
      never.wait_for(lock, std::chrono::milliseconds(2));
    }
    return false;
  }

  // The link a picture of this id has on the origin, and the server path it is fetched from.
  static std::string Link(const std::string& id, const std::string& generation = {}) {
    std::string link = std::string(kOrigin) + "/" + content::BundlePath(id);
    if (!generation.empty()) link += "?generation=" + generation + "&alt=media";
    return link;
  }
  static std::string MainPath(const std::string& id) { return "/main/" + content::BundlePath(id); }
  static std::string FallbackPath(const std::string& id) { return "/fb/" + content::BundlePath(id); }

  // A picture bundle with `count` patches (and frames) and its level record.
  std::string Bundle(const std::string& id, int count = 2, bool frames = true) {
    LevelData data;
    data.ID = id;
    data.DiffCount = count;
    data.DesignSize = {64, 48};
    for (int i = 0; i < count; ++i) data.DiffPos.push_back({10.0f + 10.0f * i, 10});
    engine::BundleBuilder builder;
    builder.AddText(std::string(content::kDataAsset), data.ToJson());
    engine::Texture base(64, 48);
    base.Fill(engine::Color{0.2f, 0.5f, 0.3f, 1});
    builder.AddSprite(std::string(content::kBaseSprite), base);
    engine::Texture patch(8, 8);
    patch.Fill(engine::Color{1, 0, 0, 1});
    for (int d = 1; d <= count; ++d) {
      builder.AddSprite(content::PatchSpriteName(d), patch);
      if (frames) builder.AddSprite(content::FrameSpriteName(d), patch);
    }
    builder.AddSprite("mix_10_a_b", patch);
    builder.AddSprite("mixed", patch);
    const auto file = dir.Path() / "built" / id;
    engine::FileSystem::CreateDirectories(file.parent_path());
    EXPECT_TRUE(builder.Write(file));
    auto bytes = engine::FileSystem::ReadText(file);
    return bytes ? *bytes : std::string();
  }

  void Serve(const std::string& id, int count = 2) { server.Route(MainPath(id), {200, Bundle(id, count)}); }

  int Hits(const std::string& path) const {
    int n = 0;
    for (const auto& r : server.Requests()) n += r.path == path ? 1 : 0;
    return n;
  }

  engine::HttpsTestServer server;
  CoroutineTools* tools = nullptr;
};

}  // namespace game::testing
