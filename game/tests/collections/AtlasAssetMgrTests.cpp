// [Collections] the collection files: where covers, level lists, bundles and thumbnails live,
// their downloads through the queue, and the opening of a picture for play.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/media/Texture.h"
#include "engine/storage/DownloadLedger.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Preferences.h"
#include "game/catalogue/NetworkTools.h"
#include "game/collections/AtlasAssetMgr.h"
#include "game/collections/AtlasLocalData.h"
#include "game/foundation/EventMgr.h"
#include "game/foundation/GameEvents.h"
#include "game/progression/views/LoadingView.h"
#include "game/progression/views/TipView.h"
#include "game/tests/collections/CollectionsFixture.h"

namespace game {
namespace {

// Walks collection assets from lookup to use: the manager hands out an asset object per collection
// or picture, its downloads run through the shared queue while the tests step frames, and a
// finished bundle reaches the consumer callback or, if it cannot be loaded, ends in a tip. The
// managers and the queue are process-wide, so an asset fetched by hand in a test is the same
// object the manager works on afterwards. Files are placed on disk before the call or event that
// should find them. Tests that look at a loading screen or tip call StartScreens first.
class AtlasAssetMgrTest : public testing::CollectionsTest {
 protected:
  AtlasAssetMgr& Mgr() { return AtlasAssetMgr::Instance(); }
  // Compares path text without touching the disk, so the expected places can be checked before
  // anything has been downloaded.
  static std::filesystem::path Rel(const std::string& path, const std::filesystem::path& root) {
    return std::filesystem::path(path).lexically_relative(root);
  }
  // The server routes begin with "/main", which the addresses built by Item do not have, so a
  // route added without that prefix would not match the others. The level list is real JSON with
  // `pictures` entries and the cover a real PNG, because both are parsed later.
  void ServeCollection(const std::string& id, int pictures) {
    server.Route("/main" + LevelListPath(id), {200, LevelsOf(id, pictures).ToJson()});
    server.Route("/main" + CoverPath(id), {200, Png()});
  }
};

TEST_F(AtlasAssetMgrTest, FilesLieUnderTheCollectionFolderByCollectionPictureAndGeneration) {
  const AtlasItemConfig item = Item("garden");
  auto cover = Mgr().GetOrCreatAtlasItemAsset(&item);
  ASSERT_NE(cover, nullptr);
  EXPECT_EQ(Rel(cover->LocalThumbnailPath, Atlas()), "AtlasItemThumbnail/garden.png");
  EXPECT_EQ(Rel(cover->configLocalPath, Atlas()), "Configs/garden.json");
  EXPECT_EQ(cover->thumbnailDownLoadTask->priority, 15);
  EXPECT_EQ(cover->thumbnailDownLoadTask->restartCount, 2);
  EXPECT_EQ(Mgr().GetOrCreatAtlasItemAsset(&item), cover);

  // Two pictures of generation "123", the second then stripped of it, so one list covers both file
  // name forms: "<id>_123" and plain "<id>".
  AtlasLevelConfig levels = LevelsOf("garden", 2, "123");
  levels.datas[1].a_g.clear();
  auto first = Mgr().GetOrCreateAtlasPictureAsset("garden", 0, &levels.datas[0]);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(Rel(first->LocalABPath(), Atlas()), "Assets/garden/" + levels.datas[0].id + "_123");
  EXPECT_EQ(Rel(first->LocalThumbnailPath(), Atlas()), "LevelThumbnail/garden/" + levels.datas[0].id + "_123.png");
  EXPECT_EQ(first->LevelName(), "AtlasLevel-garden-0");
  EXPECT_EQ(first->AssetsType(), LevelType::Collection);
  EXPECT_EQ(first->StorageABPath(), levels.datas[0].GetStorageLinkUrl());
  EXPECT_EQ(first->abDownLoadTask->priority, 20);
  EXPECT_EQ(first->thumbnailDownLoadTask->priority, 15);
  auto plain = Mgr().GetOrCreateAtlasPictureAsset("garden", 1, &levels.datas[1]);
  EXPECT_EQ(Rel(plain->LocalABPath(), Atlas()), "Assets/garden/" + levels.datas[1].id) << "no generation part";
  EXPECT_EQ(Rel(plain->LocalThumbnailPath(), Atlas()), "LevelThumbnail/garden/" + levels.datas[1].id + ".png");

  // Kept per collection and picture, and made again for a new generation.
  EXPECT_EQ(Mgr().GetOrCreateAtlasPictureAsset("garden", 0, &levels.datas[0]), first);
  // The very same picture entry under another collection id gives another asset, so the picture id
  // alone is not the key.
  EXPECT_NE(Mgr().GetOrCreateAtlasPictureAsset("other", 0, &levels.datas[0]), first);
  // The entry is changed in place, from "123" to "124". The lookup must notice the new generation
  // rather than return the kept asset, whose path still ends in "_123".
  levels.datas[0].a_g = "124";
  auto newer = Mgr().GetOrCreateAtlasPictureAsset("garden", 0, &levels.datas[0]);
  ASSERT_NE(newer, first);
  EXPECT_EQ(Rel(newer->LocalABPath(), Atlas()), "Assets/garden/" + levels.datas[0].id + "_124");

  // Names that are no safe file names get no asset.
  AtlasItemConfig bad = Item("../x");
  EXPECT_EQ(Mgr().GetOrCreatAtlasItemAsset(&bad), nullptr);
  EXPECT_EQ(Mgr().GetOrCreatAtlasItemAsset(nullptr), nullptr);
  // A valid picture copied so that one part can be spoilt at a time: first the collection id, then
  // the generation, then the picture id.
  AtlasPic pic = levels.datas[0];
  EXPECT_EQ(Mgr().GetOrCreateAtlasPictureAsset("../x", 0, &pic), nullptr);
  pic.a_g = "../../g";
  EXPECT_EQ(Mgr().GetOrCreateAtlasPictureAsset("garden", 0, &pic), nullptr);
  // Restores the good generation. Without it the next null could come from "../../g" and would say
  // nothing about the id "a/b".
  pic = levels.datas[0];
  pic.id = "a/b";
  EXPECT_EQ(Mgr().GetOrCreateAtlasPictureAsset("garden", 0, &pic), nullptr);
  pic.id.clear();
  EXPECT_EQ(Mgr().GetOrCreateAtlasPictureAsset("garden", 0, &pic), nullptr);
}

TEST_F(AtlasAssetMgrTest, ACollectionIsReadyOnceItsCoverAndItsLevelListBothArrived) {
  ServeCollection("garden", 3);
  const AtlasItemConfig item = Item("garden", 3);
  auto asset = Mgr().GetOrCreatAtlasItemAsset(&item);
  EXPECT_FALSE(asset->IsAssetReady());
  int ready = 0;
  asset->DownloadAsset([&] { ++ready; });
  ASSERT_TRUE(StepUntil([&] { return ready > 0; }));
  // Half a second more of frames, so that a callback from each download would show up as a count
  // of 2.
  engine.RunFrames(30, 1.0f / 60);
  EXPECT_EQ(ready, 1) << "from the second of the two downloads only";
  EXPECT_TRUE(asset->IsAssetReady());
  EXPECT_EQ(asset->CurAtlasLevelConfig()->GetPicCount(), 3);
  // The address the list was fetched from is remembered by collection id.
  EXPECT_EQ(AtlasConfigMgr::GetLastFetchAtlasItemConfigUrl("garden"), item.config_url);
  EXPECT_TRUE(engine::FileSystem::IsFile(asset->configLocalPath));

  std::shared_ptr<engine::Texture> got;
  int calls = 0;
  // Two requests made before the decode has finished. Both callbacks must be answered, hence the
  // wait for a count of 2 and not 1.
  for (int i = 0; i < 2; ++i) {
    asset->LoadThumbnail([&](std::shared_ptr<engine::Texture> t) {
      got = std::move(t);
      ++calls;
    });
  }
  EXPECT_EQ(got, nullptr) << "decoded on a worker, handed over in a later frame";
  // The frames wait for the decode, so a busy machine needs no more of them.
  engine.SetLockstep(true);
  ASSERT_TRUE(StepUntil([&] { return calls == 2; }, 10));
  engine.SetLockstep(false);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->Width(), 12);
  // No frame is stepped after this call, so the count of 3 below proves the callback ran inside
  // it, with the texture already decoded.
  asset->LoadThumbnail([&](std::shared_ptr<engine::Texture> t) { EXPECT_EQ(t, got) << "at once once decoded"; ++calls; });
  EXPECT_EQ(calls, 3);

  // A present cover is never fetched again and calls nothing back.
  const auto requests = server.RequestCount();
  // The callback adds to `ready`, which stands at 1 from the first download and must stay there.
  asset->DownloadThumbnail([&] { ++ready; }, true, false);
  engine.RunFrames(30, 1.0f / 60);
  EXPECT_EQ(server.RequestCount(), requests);
  EXPECT_EQ(ready, 1);

  // The next process reads the level list from its file.
  AtlasAssetMgr::Reset();
  AtlasConfigMgr::Reset();
  EXPECT_TRUE(Mgr().GetOrCreatAtlasItemAsset(&item)->IsAssetReady());
}

TEST_F(AtlasAssetMgrTest, APictureOnDiskReachesTheConsumerAtOnceWithoutALoadingScreen) {
  StartScreens();
  const AtlasLevelConfig levels = LevelsOf("garden", 2);
  auto asset = Mgr().GetOrCreateAtlasPictureAsset("garden", 1, &levels.datas[1]);
  // The bundle must be in place before the load call, which decides between the file and a
  // download.
  ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(asset->LocalABPath(), Bundle(levels.datas[1].id)));
  std::shared_ptr<AtlasPictureAsset> loaded;
  Mgr().LoadAtlasPictureAsset("garden", 1, &levels.datas[1], [&](auto a) { loaded = std::move(a); });
  ASSERT_EQ(loaded, asset) << "before LoadAtlasPictureAsset returned";
  EXPECT_TRUE(loaded->IsAssetLoadComplete());
  EXPECT_FALSE(views->IsViewShow<LoadingView>());
  EXPECT_EQ(NetworkTools::WaitingCount(), 0u);
  EXPECT_EQ(server.RequestCount(), 0u);
}

TEST_F(AtlasAssetMgrTest, AMissingPictureIsFetchedFirstBehindTheLoadingScreen) {
  StartScreens();
  const AtlasLevelConfig levels = LevelsOf("garden", 2);
  const std::string id = levels.datas[0].id;
  server.Route(MainPath(id), {200, Bundle(id), {}, std::chrono::milliseconds(300)});  // the screen opens first
  auto asset = Mgr().GetOrCreateAtlasPictureAsset("garden", 0, &levels.datas[0]);
  asset->DownAtlasABAsset(nullptr, false, false);  // the grid's prefetch
  // Kept because the opening puts a new task into abDownLoadTask, after which the asset no longer
  // leads to the prefetch.
  const std::shared_ptr<DownLoadTask> prefetch = asset->abDownLoadTask;
  std::vector<std::shared_ptr<DownLoadTask>> others;
  for (const char* name : {"one", "two"}) {
    others.push_back(std::make_shared<DownLoadTask>((dir.Path() / name).string(), std::string(kOrigin) + "/" + name,
                                                    NetworkTools::HighPriority));
    NetworkTools::AddTask(others.back(), false);
  }
  // No frame has been stepped, so nothing has left the queue: the prefetch and the two
  // high-priority tasks. The opening then adds a fourth.
  ASSERT_EQ(NetworkTools::WaitingCount(), 3u);

  std::shared_ptr<AtlasPictureAsset> loaded;
  Mgr().LoadAtlasPictureAsset("garden", 0, &levels.datas[0], [&](auto a) { loaded = std::move(a); });
  EXPECT_EQ(asset->abDownLoadTask->priority, 0);
  EXPECT_EQ(NetworkTools::WaitingCount(), 4u) << "the prefetch stays queued";
  EXPECT_EQ(Mgr().CurLevelAsset(), asset);
  ASSERT_TRUE(StepUntil([&] { return Mgr().IsLoadingViewOpen(); }));
  // Two workers: the opened bundle went first, before the other top-priority task queued earlier.
  EXPECT_EQ(asset->abDownLoadTask->status(), DownLoadTaskStatus::DownLoading);
  EXPECT_EQ(prefetch->status(), DownLoadTaskStatus::LineUping);
  EXPECT_EQ(others[1]->status(), DownLoadTaskStatus::LineUping);
  LoadingView* loading = views->GetView<LoadingView>();
  EXPECT_EQ(loading->PictureId(), id);
  // The screen's level name has no collection id, unlike the asset's own "AtlasLevel-garden-0".
  EXPECT_EQ(loading->LevelName(), "AtlasLevel-0");
  EXPECT_EQ(loading->LoadingLevelType(), LevelType::Collection);

  // Another picture's bundle does not finish this opening.
  auto another = Mgr().GetOrCreateAtlasPictureAsset("garden", 1, &levels.datas[1]);
  // The event goes to every listener and carries the asset it is about, so the manager has to
  // compare it with the picture being opened.
  EventMgr::Instance().Raise(EventABAssetDownloadComplete(another.get()));
  EXPECT_EQ(loaded, nullptr);

  ASSERT_TRUE(StepUntil([&] { return loaded != nullptr; }));
  EXPECT_TRUE(loaded->IsAssetLoadComplete());
  EXPECT_FALSE(Mgr().IsLoadingViewOpen());
  // Listening ends with the opening, so a later bundle event cannot call the consumer a second
  // time.
  EXPECT_FALSE(Mgr().IsListening());
}

TEST_F(AtlasAssetMgrTest, APictureThatArrivesBeforeItsLoadingScreenLeavesNoLoadingScreen) {
  StartScreens();
  const AtlasLevelConfig levels = LevelsOf("garden", 1);
  std::shared_ptr<AtlasPictureAsset> loaded;
  // No route is set for this bundle. The test plays the download itself, writing the file and
  // raising the event before a single frame has run.
  Mgr().LoadAtlasPictureAsset("garden", 0, &levels.datas[0], [&](auto a) { loaded = std::move(a); });
  auto asset = Mgr().CurLevelAsset();
  ASSERT_NE(asset, nullptr);
  // The file comes before the event, because the event makes the manager load the bundle from disk
  // at once.
  ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(asset->LocalABPath(), Bundle(levels.datas[0].id)));
  EventMgr::Instance().Raise(EventABAssetDownloadComplete(asset.get()));
  ASSERT_EQ(loaded, asset);
  // Gives a screen whose opening was already under way half a second to appear wrongly.
  engine.RunFrames(30, 1.0f / 60);
  EXPECT_FALSE(views->IsViewShow<LoadingView>());
  EXPECT_FALSE(Mgr().IsLoadingViewOpen());
}

TEST_F(AtlasAssetMgrTest, ABundleThatDoesNotLoadIsDeletedAndTheLoadingScreenClosesAtOnceWithATip) {
  StartScreens();
  const AtlasLevelConfig levels = LevelsOf("garden", 2);
  // The transfer succeeds with content that is no bundle, so the failure lies in loading it. The
  // 300 ms leave time for the loading screen to open first.
  server.Route(MainPath(levels.datas[0].id), {200, "not a bundle", {}, std::chrono::milliseconds(300)});
  int calls = 0;
  Mgr().LoadAtlasPictureAsset("garden", 0, &levels.datas[0], [&](auto) { ++calls; });
  ASSERT_TRUE(StepUntil([&] { return Mgr().IsLoadingViewOpen(); }));
  auto asset = Mgr().CurLevelAsset();
  // From here the frames wait for the transfer: the game time it takes does not grow with the machine's load.
  engine.SetLockstep(true);
  // Game time is taken once the screen is open, so the limit below measures the wait on the screen
  // and not the opening.
  const float opened = engine.Time().time;
  ASSERT_TRUE(StepUntil([&] { return !Mgr().IsLoadingViewOpen(); }, 600));
  engine.SetLockstep(false);
  EXPECT_LT(engine.Time().time - opened, LoadingView::kTimeOutSeconds / 2) << "not the loading screen's own time-out";
  EXPECT_TRUE(StepUntil([&] { return views->IsViewShow<TipView>(); }, 30));
  EXPECT_FALSE(asset->IsABAssetExists()) << "deleted, so the next opening fetches it again";
  EXPECT_EQ(calls, 0);

  // The same for a broken file already on disk.
  views->CloseView<TipView>();
  engine.RunFrames(5, 1.0f / 60);
  auto second = Mgr().GetOrCreateAtlasPictureAsset("garden", 1, &levels.datas[1]);
  ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(second->LocalABPath(), std::string_view("broken")));
  // Entered in the ledger as a whole file, so this case is about content that does not load and
  // not about an interrupted transfer.
  ASSERT_TRUE(engine::DownloadLedger::Adopt(second->LocalABPath())) << "taken whole as it was served";
  Mgr().LoadAtlasPictureAsset("garden", 1, &levels.datas[1], [&](auto) { ++calls; });
  EXPECT_TRUE(StepUntil([&] { return views->IsViewShow<TipView>(); }, 30));
  EXPECT_FALSE(views->IsViewShow<LoadingView>());
  EXPECT_FALSE(second->IsABAssetExists());
  EXPECT_EQ(calls, 0);
}

TEST_F(AtlasAssetMgrTest, AListEntryWithAnUnsafeIdWritesNothingOutsideTheCollectionFolder) {
  // The good id sits between two bad ones, so the entries after a refused one are still seen to be
  // handled. It is why index 1 is awaited further down.
  AtlasConfig list = ListOf({"../x", "ok", "../../y"});
  for (auto& item : list.datas) {
    // The server answers for the bad ids too, so a write outside the folder could not fail to
    // appear merely for want of a reply.
    server.Route("/main" + LevelListPath(item.id), {200, LevelsOf(item.id, 2).ToJson()});
    server.Route("/main" + CoverPath(item.id), {200, Png()});
  }
  Package(list);
  engine::LogCapture log;
  ASSERT_EQ(Ids(*AtlasConfigMgr::Instance().GetAtlasConfig()), (std::vector<std::string>{"ok"}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "refused collection id '../x'"));
  // From here each entry point is called directly with the raw ids, past the filter of the
  // packaged list, so each has to refuse them by itself.
  AtlasLocalData::Instance().UnlockAtlasItem("../x");
  EXPECT_EQ(AtlasLocalData::Instance().GetAtlasItemPlayerData("../x", nullptr), nullptr);
  for (const auto& item : list.datas) {
    if (auto asset = AtlasAssetMgr::Instance().GetOrCreatAtlasItemAsset(&item)) asset->DownloadAsset(nullptr);
    AtlasConfigMgr::SetLastFetchAtlasItemConfigUrl(item.id, "old");
    AtlasLevelConfig levels = LevelsOf(item.id, 1);
    levels.SaveData();
  }
  // Puts the unfiltered list back in as the current one, so the refresh also meets the bad ids.
  AtlasConfigMgr::Instance().SetAtlasConfig(std::make_shared<AtlasConfig>(list));
  AtlasConfigMgr::Instance().HotUpAtlasItemConfig();
  // Waiting for "ok" shows that downloads really ran, which gives the absence of the other files
  // its meaning.
  ASSERT_TRUE(StepUntil([&] { return AtlasAssetMgr::Instance().GetOrCreatAtlasItemAsset(&list.datas[1])->IsAssetReady(); }));
  Seconds(3.5);

  // "../x" would land inside the collection folder, "../../y" beside it.
  const auto root = dir.Path();
  for (auto it = std::filesystem::recursive_directory_iterator(root); it != std::filesystem::recursive_directory_iterator();
       ++it) {
    // rfind with position 0 tests for a prefix: "x.json" and "x.png" are caught, while a longer
    // name that merely contains "x." is not.
    const std::string name = it->path().filename().string();
    EXPECT_TRUE(name.rfind("x.", 0) != 0 && name.rfind("y.", 0) != 0) << it->path();
  }
  // The walk above covers the scratch folder and what lies below it, so the folder around it is
  // looked at separately.
  for (const char* name : {"x.json", "x.png", "y.json", "y.png"})
    EXPECT_FALSE(engine::FileSystem::Exists(root.parent_path() / name)) << name;
  // The remembered addresses are stored under keys made from the id, so a refused id must leave no
  // key either.
  for (const auto& key : engine::Preferences::Instance().Keys()) EXPECT_EQ(key.find(".."), std::string::npos) << key;
}

}  // namespace
}  // namespace game
