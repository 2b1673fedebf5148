// The collections' downloads against the development content server when every second request
// fails: the list, the level lists, the covers, thumbnails and bundles all arrive, the queued
// files on their second attempt; a list that does not parse changes nothing.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "engine/media/ImageCodec.h"
#include "engine/net/WebRequest.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Preferences.h"
#include "engine/testing/TempDir.h"
#include "game/catalogue/ContentLayout.h"
#include "game/catalogue/FirebaseConst.h"
#include "game/catalogue/GameDefine.h"
#include "game/catalogue/NetworkTools.h"
#include "game/collections/AtlasAssetMgr.h"
#include "game/collections/AtlasConfigMgr.h"
#include "game/foundation/CoroutineTools.h"
#include "tools/content-server/ContentServer.h"
#include "tools/tests/ContentTreeFixture.h"

namespace contentserver {
namespace {

using namespace std::chrono_literals;
namespace content = game::content;

class ContentServerCollectionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetRegistry::ResetAll();
    previous = engine::Paths::PersistentDataPath();
    engine::Paths::SetPersistentDataPath(device.Path());
    engine::Preferences::Instance().Reset(device.Path());
    game::AtlasConfig list;
    for (const auto& [id, count] : std::vector<std::pair<std::string, int>>{{"one", 3}, {"two", 2}}) {
      game::AtlasLevelConfig levels;
      levels.id = id;
      for (int i = 0; i < count; ++i) {
        const std::string picture = "5_" + std::to_string(i) + "_" + id;
        tree.AddPicture({picture, 5}, "77");
        game::AtlasPic pic;
        pic.id = picture;
        pic.a_g = "77";
        pic.diff = 5;
        pic.thumbnail = content::AtlasThumbnailPath(picture);
        levels.datas.push_back(pic);
        WritePng(pic.thumbnail);
      }
      tree.Write(content::AtlasLevelListPath(id), levels.ToJson());
      WritePng(content::AtlasCoverPath(id));
      game::AtlasItemConfig item;
      item.id = id;
      item.config_url = content::AtlasLevelListPath(id);
      item.thumbnail_url = content::AtlasCoverPath(id);
      item.levelCount = count;
      list.datas.push_back(item);
    }
    tree.Write(content::kAtlasListRelease, list.ToJson());
    tree.Write("jix/atlas/broken.json", "{\"datas\": [");
    engine::GameObject::Create("GameRoot")->AddComponent<game::CoroutineTools>();
  }
  void TearDown() override {
    engine.Settle();
    engine::ResetRegistry::ResetAll();
    engine::WebRequest::SetExtraCaFile("");
    engine::Paths::SetPersistentDataPath(previous);
    engine::Preferences::Instance().Reset();
  }
  void WritePng(const std::string& relative) {
    engine::Texture texture(16, 10);
    texture.Fill(engine::Color{0.3f, 0.6f, 0.2f, 1});
    auto bytes = engine::ImageCodec::EncodePng(texture);
    tree.Write(relative, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  }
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
  std::vector<std::string> Lines() {
    std::lock_guard lock(logMutex);
    return log;
  }
  // The answers to a path, in order: "200" or "503".
  std::vector<std::string> Answers(const std::string& path) {
    std::vector<std::string> answers;
    for (const auto& line : Lines())
      if (line.rfind("GET /" + path + " ", 0) == 0) answers.push_back(line.substr(line.find(' ', 4) + 1, 3));
    return answers;
  }
  // Whether a request for `path` is still on its way to the client: not answered yet, or answered
  // 200 (the server logs an answer before the client has it, so a 200 is not yet seen there).
  bool OnItsWay(const std::string& path, std::size_t asked) {
    const auto answers = Answers(path);
    return answers.size() < asked || (!answers.empty() && answers.back() == "200");
  }
  static bool Idle() { return game::NetworkTools::WaitingCount() + game::NetworkTools::RunningCount() == 0; }

  contentcheck::testing::ContentTree tree;
  engine::TempDir tls{"collections-tls"};
  engine::TempDir device{"collections-device"};
  std::filesystem::path previous;
  std::mutex logMutex;
  std::vector<std::string> log;
  engine::Engine engine;
};

TEST_F(ContentServerCollectionsTest, WithEverySecondRequestFailingEveryFileArrivesAndABrokenListChangesNothing) {
  ContentServerOptions options;
  options.root = tree.Root();
  options.certFolder = tls.Path();
  options.failEvery = 2;
  options.log = [this](const std::string& line) {
    std::lock_guard lock(logMutex);
    log.push_back(line);
  };
  ContentServer server(options);
  engine::WebRequest::SetExtraCaFile(server.CaFile().string());
  game::FirebaseConst::SetCDNRoot(server.Url());
  game::AtlasConfigMgr& catalogue = game::AtlasConfigMgr::Instance();
  const std::string release(content::kAtlasListRelease);
  auto applied = [] { return engine::Preferences::Instance().GetString(game::GameDefine::AtlasConfigUrlKey, ""); };

  // The list and the level lists are single requests without retries: asked again while refused.
  std::size_t listAsked = 0;
  ASSERT_TRUE(StepUntil([&] {
    if (applied() == release) return true;
    if (OnItsWay(release, listAsked)) return false;
    ++listAsked;
    catalogue.OnFetchRemoteSuccess(release);
    return false;
  }));
  ASSERT_EQ(catalogue.GetAtlasConfig()->GetItemCount(), 2);

  // Covers and level lists, asked again for what a refusal dropped, as a shown cell would.
  std::vector<std::shared_ptr<game::AtlasItemAsset>> collections;
  for (const auto& item : catalogue.GetAtlasConfig()->datas)
    collections.push_back(game::AtlasAssetMgr::Instance().GetOrCreatAtlasItemAsset(&item));
  std::map<std::string, std::size_t> levelsAsked;
  ASSERT_TRUE(StepUntil([&] {
    bool all = true;
    for (auto& asset : collections) {
      if (asset->IsAssetReady()) continue;
      all = false;
      const auto cover = asset->thumbnailDownLoadTask->status();
      const bool coverBusy = cover == game::DownLoadTaskStatus::LineUping || cover == game::DownLoadTaskStatus::DownLoading;
      const std::string& url = asset->curAtlasItemConfig.config_url;
      if (coverBusy || (!asset->CurAtlasLevelConfig() && OnItsWay(url, levelsAsked[url]))) continue;
      if (!asset->CurAtlasLevelConfig()) levelsAsked[url] = Answers(url).size() + 1;
      asset->DownloadAsset(nullptr);
    }
    return all;
  }));

  // The pictures of the first collection, one queued file at a time so the refusals fall on
  // first attempts: a refused file comes on its second (the fallback host is this server too).
  std::vector<std::shared_ptr<game::AtlasPictureAsset>> pictures;
  const auto levels = collections[0]->CurAtlasLevelConfig();
  for (int i = 0; i < levels->GetPicCount(); ++i)
    pictures.push_back(game::AtlasAssetMgr::Instance().GetOrCreateAtlasPictureAsset("one", i, levels->GetPic(i)));
  int secondAttempts = 0;
  for (auto& picture : pictures) {
    picture->DownAtlasABAsset(nullptr, false, false);
    ASSERT_TRUE(StepUntil([&] { return picture->IsABAssetExists() && Idle(); }));
    picture->DownloadThumbnail(nullptr, false, false);
    ASSERT_TRUE(StepUntil([&] { return picture->IsThumbnailAssetExists() && Idle(); }));
    picture->LoadAsset();
    EXPECT_TRUE(picture->IsAssetLoadComplete()) << picture->PictureId();
    for (const std::string& path : {content::BundlePath(picture->PictureId()), content::AtlasThumbnailPath(picture->PictureId())}) {
      const auto answers = Answers(path);
      const bool first = answers == std::vector<std::string>{"200"};
      const bool second = answers == std::vector<std::string>{"503", "200"};
      EXPECT_TRUE(first || second) << path;
      secondAttempts += second ? 1 : 0;
    }
  }
  EXPECT_GE(secondAttempts, 4);
  for (auto& picture : pictures) picture->Unload();

  // A list that does not parse: the list and the stored address stay.
  const std::string broken = "jix/atlas/broken.json";
  std::size_t brokenAsked = 0;
  ASSERT_TRUE(StepUntil([&] {
    const auto answers = Answers(broken);
    if (!answers.empty() && answers.back() == "200") return true;
    if (answers.size() < brokenAsked) return false;
    ++brokenAsked;
    catalogue.OnFetchRemoteSuccess(broken);
    return false;
  }));
  engine.RunFrames(30, 1.0f / 60);
  EXPECT_EQ(applied(), release);
  EXPECT_EQ(catalogue.GetAtlasConfig()->GetItemCount(), 2);
  server.Stop();
}

}  // namespace
}  // namespace contentserver
