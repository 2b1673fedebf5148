// [Catalogue] special levels: the list's queries, the picture and thumbnail files and their
// downloads through the queue, the thumbnail decode, and the manager's load and pre-download.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/media/ImageCodec.h"
#include "engine/storage/FileSystem.h"
#include "game/catalogue/FirebaseConst.h"
#include "game/catalogue/NetworkTools.h"
#include "game/catalogue/SpecialLevelAsset.h"
#include "game/catalogue/SpecialRemoteLevelConfig.h"
#include "game/foundation/StorageTool.h"
#include "game/foundation/EventMgr.h"
#include "game/tests/catalogue/DownloadFixture.h"
#include "game/tests/catalogue/SpecialFixture.h"

namespace game {
namespace {

using S = ESpecialLevelState;

// Covers special levels from the list's queries to bundles and thumbnails on disk. Use() installs
// a list in the manager singleton, which supplies the links and file names of the assets a test
// builds. Downloads run through the shared queue while frames are stepped, and each served bundle
// raises an event that SetUp's listener records. The second fixture, further down, starts from a
// list stored on disk instead and checks which list the manager picks.
class SpecialLevelTest : public testing::DownloadTest {
 protected:
  void SetUp() override {
    DownloadTest::SetUp();
    EventMgr::Instance().AddListener<EventABAssetDownloadComplete>(
        EventDelegate<EventABAssetDownloadComplete>([this](const EventABAssetDownloadComplete& e) {
          events.push_back(e.LevelAsset->PictureId());
        }));
  }
  SpecialLevelManager& Manager() { return SpecialLevelManager::Instance(); }
  void Use(SpecialLevelConfig list) { Manager().SetSpecialLevelConfig(std::move(list)); }
  // Makes a real PNG of 30 by 20 pixels; the decode test expects these sizes back in the texture
  // and the sprite.
  static std::string ThumbnailPng() {
    engine::Texture texture(30, 20);
    texture.Fill(engine::Color{0.1f, 0.6f, 0.9f, 1});
    auto bytes = engine::ImageCodec::EncodePng(texture);
    return std::string(bytes.begin(), bytes.end());
  }
  std::vector<std::string> events;
};

TEST_F(SpecialLevelTest, PathsAndLinksOfASpecialPicture) {
  SpecialLevelConfig list = testing::SpecialListOf(3);
  list.pics[2].id = "abc";
  list.pics[2].a_g = "123";
  Use(list);
  // The list has to be installed first, since the file names contain its second value: level 2, id
  // abc and 123 give SpecialLevel-2-abc-123. Bundle and thumbnail share that name in different
  // folders.
  SpecialLevelAsset asset("abc", 2);
  EXPECT_EQ(asset.LocalABPath(), (dir.Path() / "SpecialLevelAssets" / "SpecialLevel-2-abc-123").string());
  EXPECT_EQ(asset.LocalThumbnailPath(), (dir.Path() / "LevelThumbnail" / "SpecialLevel-2-abc-123").string());
  EXPECT_EQ(asset.LevelName(), "SpecialLevel-2");
  EXPECT_EQ(asset.AssetsType(), LevelType::Special);
  EXPECT_EQ(asset.StorageABPath(), list.pics[2].GetStorageLinkUrl());
  // Thumbnails have the lower number, so the queue serves them before the bundles.
  EXPECT_EQ(asset.abDownLoadTask->priority, 20);
  EXPECT_EQ(asset.thumbnailDownLoadTask->priority, 15);
  EXPECT_TRUE(asset.StorageThumbnailPath().ends_with("/PicAssets/thumbnail/abc/base.0.3.thumbnail.jpg"));
  SpecialLevelAsset first(list.pics[0].id, 0);
  EXPECT_TRUE(first.StorageThumbnailPath().ends_with("/base.0.7.thumbnail.jpg"));

  // An id that would lead out of the asset folder gets empty paths; building the asset still
  // succeeds.
  SpecialLevelAsset unsafe("../x", 1);
  EXPECT_TRUE(unsafe.LocalABPath().empty());
  EXPECT_TRUE(unsafe.LocalThumbnailPath().empty());
}

TEST_F(SpecialLevelTest, ListQueriesAnswerNoneOutsideTheList) {
  SpecialLevelConfig list = testing::SpecialListOf(5);
  // Entries 1 and 3 now share an id, so a lookup by id has two candidates and must answer with
  // entry 1.
  list.pics[3].id = list.pics[1].id;
  list.pics[3].a_g = "99";
  Use(list);
  // Five entries have the indexes 0 to 4, so 5 is the first one outside.
  EXPECT_FALSE(Manager().GetThumbnailLinkUrl(5, true));
  EXPECT_FALSE(Manager().GetStorageLinkUrl(-1));
  EXPECT_EQ(Manager().GetStorageLinkUrl(4), list.pics[4].GetStorageLinkUrl());
  EXPECT_EQ(Manager().GetStorageLinkUrl(list.pics[1].id), list.pics[1].GetStorageLinkUrl()) << "the first of two";
  EXPECT_FALSE(Manager().GetStorageLinkUrl(std::string("15_0_none")));
  // The id query answers an unknown level with an empty string, where the link queries return no
  // value.
  EXPECT_EQ(Manager().GetLevelID(9), "");
  // Main levels have no storage path here whatever their number, although 0 and 1 are valid
  // indexes in the special list.
  for (int level : {0, 1, 99999}) EXPECT_FALSE(FirebaseConst::GetPicAssetStoragePath(level, LevelType::Main));
  EXPECT_EQ(FirebaseConst::GetPicAssetStoragePath(1, LevelType::Special), list.pics[1].GetStorageLinkUrl());
}

TEST_F(SpecialLevelTest, ABundleAskedForTwiceIsOneDownloadAndTwoEvents) {
  Use(testing::SpecialListOf(2));
  const std::string id = "15_901_special";
  Serve(id);
  SpecialLevelAsset asset(id, 1);
  int called = 0;
  asset.DownSpecialABAsset([&] { ++called; }, false, false);
  // The second request finds the first on its way and joins it: one hit on the server, but a
  // callback and an event for each request.
  asset.DownSpecialABAsset([&] { ++called; }, true, false);
  ASSERT_TRUE(StepUntil([&] { return called == 2; }));
  EXPECT_EQ(Hits(MainPath(id)), 1);
  EXPECT_EQ(events, (std::vector<std::string>{id, id}));
  EXPECT_TRUE(asset.IsABAssetExists());
  asset.DownSpecialABAsset([&] { ++called; }, false, false);  // present: nothing
  EXPECT_EQ(NetworkTools::WaitingCount(), 0u);
}

TEST_F(SpecialLevelTest, ABundleUnlikeItsDownloadIsDeletedAndFetchedAgain) {
  Use(testing::SpecialListOf(4));
  // Each row uses its own level, so neither files nor hit counts carry over from one row to the
  // next.
  struct Case {
    int level;
    bool downloadedBefore;  // else the file took its name and its record never reached the disk
    std::function<std::string(const std::string&)> left;  // what a power cut left under the name
  };
  const Case cases[] = {
      {0, true, [](const std::string&) { return std::string(); }},
      {1, true, [](const std::string& body) { return body.substr(0, body.size() / 2); }},
      {2, true,
       [](std::string body) {
         // Flips the lowest bit of the middle byte. The length stays right, so only a check of the
         // content can notice it.
         body[body.size() / 2] ^= 0x01;
         return body;
       }},
      {3, false, [](const std::string& body) { return body; }},
  };
  for (const Case& c : cases) {
    const std::string id = Manager().CurrentConfig()->pics[c.level].id;
    SCOPED_TRACE(id);
    const std::string body = Bundle(id);
    Serve(id);
    SpecialLevelAsset asset(id, c.level);
    bool done = false;
    if (c.downloadedBefore) {
      asset.DownSpecialABAsset([&] { done = true; }, false, false);
      ASSERT_TRUE(StepUntil([&] { return done; }));
    }
    // Is 1 for the rows that were downloaded before and 0 for the last one, so the later check
    // asks for exactly one more request.
    const int hits = Hits(MainPath(id));
    // Written past the download code, so whatever record the download left still describes the
    // earlier body.
    ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(asset.LocalABPath(), c.left(body)));

    // A new object is used so that nothing the first asset remembers can answer for the disk.
    SpecialLevelAsset next(id, c.level);  // the next look at the level, after the power cut
    // This query also changes the disk: a file that does not match its record is deleted during
    // the check, which is what lets the next download go ahead.
    EXPECT_FALSE(next.IsABAssetExists());
    EXPECT_FALSE(engine::FileSystem::Exists(next.LocalABPath())) << "deleted";
    done = false;
    next.DownSpecialABAsset([&] { done = true; }, false, false);
    ASSERT_TRUE(StepUntil([&] { return done; }));
    EXPECT_EQ(Hits(MainPath(id)), hits + 1);
    EXPECT_TRUE(next.IsABAssetExists());
    EXPECT_EQ(*engine::FileSystem::ReadText(next.LocalABPath()), body);
  }
}

TEST_F(SpecialLevelTest, AThumbnailDecodesOnceAndABadOneIsDroppedForAnotherDownload) {
  Use(testing::SpecialListOf(2));
  SpecialLevelAsset asset("15_900_special", 0);
  int calls = 0;
  std::shared_ptr<engine::Texture> got;
  auto collect = [&](std::shared_ptr<engine::Texture> t) {
    ++calls;
    got = std::move(t);
  };
  // With no file there is nothing to report, so the callback is not run at all; a file that fails
  // to decode does run it, with a null texture.
  asset.LoadThumbnail(collect);
  EXPECT_EQ(calls, 0) << "no file: no callback";

  ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(asset.LocalThumbnailPath(), std::string_view("not an image")));
  // A failed decode also removes the file. If it stayed, it would count as present and no new
  // download would replace it.
  asset.LoadThumbnail(collect);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(got, nullptr);
  EXPECT_FALSE(asset.IsThumbnailAssetLoaded());
  EXPECT_FALSE(asset.IsThumbnailAssetExists()) << "deleted, so it is fetched again";

  ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(asset.LocalThumbnailPath(), ThumbnailPng()));
  asset.LoadThumbnail(collect);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->Width(), 30);
  EXPECT_TRUE(asset.IsThumbnailAssetLoaded());
  // The sprite shares the decoded texture instead of copying it and covers it whole, with its
  // pivot at the origin.
  auto sprite = asset.GetThumbnailSprite();
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->GetTexture(), got);
  EXPECT_EQ(sprite->Pivot(), (engine::Vector2{0, 0}));
  EXPECT_EQ(sprite->Size(), (engine::Vector2{30, 20}));
}

TEST_F(SpecialLevelTest, LoadLevelCallsBackAtOnceWithTheBundleThere) {
  Use(testing::SpecialListOf(3));
  const SpecialLevelConfig& list = *Manager().CurrentConfig();
  // Built only to learn where the bundle belongs on disk; the callback delivers a different asset
  // object.
  SpecialLevelAsset target(list.pics[1].id, 1);
  ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(target.LocalABPath(), Bundle(list.pics[1].id)));
  std::shared_ptr<LevelAsset> loaded;
  Manager().LoadLevel(&list.pics[1], 1, [&](std::shared_ptr<LevelAsset> asset) { loaded = std::move(asset); });
  ASSERT_NE(loaded, nullptr) << "called back before LoadLevel returned";
  EXPECT_TRUE(loaded->IsAssetLoadComplete());
  EXPECT_EQ(loaded->Level(), 1);
  EXPECT_FALSE(Manager().IsUnlockView2Level);
}

TEST_F(SpecialLevelTest, AMissingBundleDownloadsThenLoadsAndCallsBack) {
  Use(testing::SpecialListOf(2));
  const SpecialLevelConfig& list = *Manager().CurrentConfig();
  Serve(list.pics[0].id);
  std::shared_ptr<LevelAsset> loaded;
  Manager().LoadLevel(&list.pics[0], 0, [&](std::shared_ptr<LevelAsset> asset) { loaded = std::move(asset); });
  // LoadLevel returns before the bundle is there; the callback comes only after download and load,
  // in a later frame.
  EXPECT_EQ(loaded, nullptr);
  ASSERT_TRUE(StepUntil([&] { return loaded != nullptr; }));
  EXPECT_EQ(loaded->PictureId(), list.pics[0].id);
  EXPECT_EQ(Manager().CurLevelIndex(), 0);
}

TEST_F(SpecialLevelTest, PreDownloadsPickTheLevelsLikelyOpenedNext) {
  // One row gives the stored progress, the level just loaded, the levels to be fetched ahead, and
  // the progress expected afterwards.
  struct Case {
    const char* name;
    std::vector<S> states;
    int loaded;  // -1: the first-play walk
    std::vector<int> cached;
    std::vector<S> after;
  };
  // On first play, level 1 (Play) and level 2 (Lock) are fetched and level 3 is not reached. After
  // level 3, the open level 1 is chosen and marked PlayedButNotFinish, although level 0 still has
  // a chest. With no level in Play, the one with the waiting chest is chosen and its state stays.
  const Case cases[] = {
      {"first play", {S::Finish, S::Play, S::Lock, S::Play}, -1, {1, 2}, {S::Finish, S::Play, S::Lock, S::Play}},
      {"after level 3",
       {S::FinishButNotGetChest, S::Play, S::Finish, S::Finish, S::Lock, S::Play},
       3,
       {1},
       {S::FinishButNotGetChest, S::PlayedButNotFinish, S::Finish, S::Finish, S::Lock, S::Play}},
      {"a chest waits", {S::FinishButNotGetChest, S::Finish, S::Lock}, 1, {0}, {S::FinishButNotGetChest, S::Finish, S::Lock}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The queue is shared, so tasks left from the previous row would be added to this row's count.
    NetworkTools::Reset();
    Use(testing::SpecialListOf(static_cast<int>(c.states.size())));
    // Cleared after the list is installed, so that the progress holds exactly the states of this
    // row, numbered from 0.
    SpecialLocalData::Instance().SpecialData.SpecialLevelDatas.clear();
    for (int i = 0; i < static_cast<int>(c.states.size()); ++i)
      SpecialLocalData::Instance().SpecialData.SpecialLevelDatas.push_back({i, c.states[static_cast<std::size_t>(i)]});
    if (c.loaded < 0) {
      Manager().CacheSpecialFirstPlayPicture();
    } else {
      Manager().CacheSpecialNextPicture(c.loaded);
    }
    // No frame has been stepped, so everything queued still waits: two levels make four tasks, one
    // level makes two.
    EXPECT_EQ(NetworkTools::WaitingCount(), 2 * c.cached.size()) << "a bundle and a thumbnail each";
    std::vector<S> states;
    for (const auto& e : SpecialLocalData::Instance().SpecialLevelDatas()) states.push_back(e.SpecialLevelState);
    EXPECT_EQ(states, c.after);
  }
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// Leaves the list unset so that InitConfig has to choose between the stored, the packaged and the
// served one.
class SpecialCatalogueStartTest : public testing::DownloadTest {
 protected:
  void Store(const SpecialLevelConfig& list) {
    StorageTool::SaveFileToLocal(SpecialLevelManager::kRecordName, list.ToJson());
    // The save may still be with a worker; draining makes sure the record is on disk before
    // InitConfig looks for it.
    engine.DrainWorkers();
  }
  static std::string ReleasePath() { return "/main/" + std::string(content::kSpecialListRelease); }
};

TEST_F(SpecialCatalogueStartTest, AStoredListWithoutCostsStartsOnThePackagedListAndFetchesTheServedOne) {
  // The 0 among the costs makes the whole stored list count as one without costs. It has two
  // levels, which tells it apart from the list put in use.
  Store(testing::SpecialList({0, 6}));
  SpecialLevelConfig served = testing::SpecialListOf(12);
  server.Route(ReleasePath(), {200, served.ToJson()});
  SpecialLevelManager::Instance().InitConfig();
  // Read before any frame is stepped, so this is the list chosen at start, not yet the served one.
  const SpecialLevelConfig* inUse = SpecialLevelManager::Instance().CurrentConfig();
  ASSERT_NE(inUse, nullptr);
  EXPECT_NE(inUse->LevelCount(), 2) << "the packaged list, not the stored one";
  // The manager is asked again on every check, because the pointer taken above belongs to the list
  // that the fetch replaces.
  ASSERT_TRUE(StepUntil([&] { return SpecialLevelManager::Instance().CurrentConfig()->LevelCount() == 12; }));
  // The stored preference now equals the configured release, which records that the served list
  // belongs to it.
  EXPECT_EQ(SpecialLevelManager::PrefSpecialLevel(), GameConfig::GetConfig<SpecialRemoteLevelConfig>()->release);
  EXPECT_EQ(SpecialLocalData::Instance().SpecialLevelDatas().size(), 12u) << "the progress follows the new list";
}

TEST_F(SpecialCatalogueStartTest, AStoredListWithCostsIsUsedAsStoredWithoutAFetch) {
  // Every cost is above 0, so this list is accepted as it is, with its three levels.
  Store(testing::SpecialList({5, 6, 8}));
  SpecialLevelManager::Instance().InitConfig();
  ASSERT_NE(SpecialLevelManager::Instance().CurrentConfig(), nullptr);
  EXPECT_EQ(SpecialLevelManager::Instance().CurrentConfig()->LevelCount(), 3);
  // Half a second of frames gives a fetch the chance to appear before the request count is
  // expected to be zero.
  engine.RunFrames(30, 1.0f / 60);
  EXPECT_EQ(server.RequestCount(), 0u);
  EXPECT_EQ(SpecialLocalData::Instance().SpecialLevelDatas().size(), 3u);
}

}  // namespace
}  // namespace game
