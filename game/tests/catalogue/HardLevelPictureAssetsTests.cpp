// [Catalogue] hard-stage picture assets: the stage cache, downloads through the queue, the
// stage-complete event, loading and unloading.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/storage/FileSystem.h"
#include "game/catalogue/HardLevelAssetMgr.h"
#include "game/catalogue/HardLevelPictureAssets.h"
#include "game/catalogue/NetworkTools.h"
#include "game/foundation/EventMgr.h"
#include "game/tests/catalogue/DownloadFixture.h"

namespace game {
namespace {

// Runs hard-stage picture sets through the shared stage cache, the download queue and the event
// manager. Stage() asks the manager for a set, DownloadAB queues the pictures that are not on
// disk, and the listeners from SetUp record an event per downloaded picture and one for the
// completed stage. Tests compare those records with the server's request count and then load or
// unload the set.
class HardLevelAssetsTest : public testing::DownloadTest {
 protected:
  void SetUp() override {
    DownloadTest::SetUp();
    EventMgr::Instance().AddListener<EventHardLevelPictureDownloaded>(
        EventDelegate<EventHardLevelPictureDownloaded>([this](const EventHardLevelPictureDownloaded& e) {
          stageEvents.push_back(e.pictureAssets);
          // The event carries the type given to DownloadAB, not the type the stage was created
          // with; the tests create stages as Hard and download them as SuperHard.
          EXPECT_EQ(e.playType, LevelType::SuperHard);
        }));
    EventMgr::Instance().AddListener<EventABAssetDownloadComplete>(
        EventDelegate<EventABAssetDownloadComplete>([this](const EventABAssetDownloadComplete& e) {
          pictureEvents.push_back(e.LevelAsset->PictureId());
        }));
  }
  std::shared_ptr<HardLevelPictureAssets> Stage(const std::vector<PicConfig>& pics, LevelType type = LevelType::Hard) {
    // The pointer refers to the caller's vector, which for a call such as Stage({}) is gone once
    // the full expression ends.
    return HardLevelAssetMgr::Instance().GetOrCreateHardLevelPictureAssets(&pics, type);
  }
  std::vector<HardLevelPictureAssets*> stageEvents;
  std::vector<std::string> pictureEvents;
  const std::vector<PicConfig> pics{{"15_1_h", "7"}, {"15_2_h", "7"}, {"15_3_h", "7"}};
};

TEST_F(HardLevelAssetsTest, AStageWithOnePictureOnDiskQueuesTheOthersAndCompletesOnce) {
  // The file name is the picture id and its second value joined by an underscore, so {"15_2_h",
  // "7"} is found as 15_2_h_7.
  engine::FileSystem::WriteFileAtomic(dir.Path() / "Assets" / "15_2_h_7", Bundle("15_2_h"));
  for (const char* id : {"15_1_h", "15_3_h"}) Serve(id);
  auto stage = Stage(pics);
  ASSERT_TRUE(stage);
  EXPECT_EQ(stage->firstPicID, "15_1_h");
  EXPECT_EQ(stage->GetPictureAsset(0)->LocalABPath(), (dir.Path() / "Assets" / "15_1_h_7").string());
  EXPECT_FALSE(stage->IsAllAssetExists());

  std::vector<std::string> landed;
  auto collect = [&](LevelAsset* asset) { landed.push_back(asset->PictureId()); };
  stage->DownloadAB(collect, LevelType::SuperHard, true);
  stage->DownloadAB(collect, LevelType::SuperHard, false);  // joins the downloads on their way
  // Two calls times two missing pictures make four callbacks, although only two requests go out.
  ASSERT_TRUE(StepUntil([&] { return landed.size() >= 4; }));
  // The extra frames give a surplus callback, event or request time to show up before the counts
  // are compared.
  engine.RunFrames(5, 1.0f / 60);
  EXPECT_EQ(server.RequestCount(), 2u);
  EXPECT_EQ(stageEvents, std::vector<HardLevelPictureAssets*>{stage.get()});
  EXPECT_EQ(pictureEvents.size(), 2u);
  EXPECT_EQ(landed.size(), 4u) << "each request is called back once per picture";
  EXPECT_TRUE(stage->IsAllAssetExists());

  int loaded = 0;
  HardLevelAssetMgr::Instance().LoadHardLevelPictureLevelAsset(stage, LevelType::Hard, {});
  // Checked without stepping a frame: with all bundles on disk, loading finishes inside the
  // manager's call.
  EXPECT_TRUE(stage->IsAllAssetLoaded());
  stage->LoadAllAB([&] { ++loaded; });
  stage->LoadAllAB([&] { ++loaded; });
  EXPECT_EQ(loaded, 2) << "a loaded stage runs its action on every call";
  EXPECT_EQ(stage->GetPictureAsset(2)->GetLevelData()->ID, "15_3_h");

  // Unloading also drops the stage from the manager's cache. The local pointer keeps the old
  // object alive, so the later comparison with the new stage cannot be fooled by a reused address.
  stage->UnloadAllAssets();
  EXPECT_FALSE(stage->isLoadedAllAssets);
  EXPECT_FALSE(stage->IsAllAssetLoaded());
  EXPECT_EQ(HardLevelAssetMgr::Instance().CachedCount(), 0u);
  auto again = Stage(pics);
  EXPECT_NE(again, stage);
  EXPECT_TRUE(again->IsAllAssetExists()) << "hard-stage bundles stay on disk";
}

TEST_F(HardLevelAssetsTest, StagesAreCachedByTheirPicturesInOrder) {
  auto stage = Stage(pics);
  // The play type is not part of the cache key, so asking as SuperHard returns the stage first
  // created as Hard, and its pictures keep that type.
  EXPECT_EQ(stage, Stage(pics, LevelType::SuperHard));
  EXPECT_EQ(stage->GetPictureAsset(0)->AssetsType(), LevelType::Hard);
  EXPECT_NE(stage, Stage({pics[2], pics[1], pics[0]}));
  // The key joins the ids with # in the given order, which is why the reversed list makes another
  // stage.
  EXPECT_EQ(HardLevelAssetMgr::StageKey({"a", "b", "c"}), "a#b#c");
  EXPECT_EQ(HardLevelAssetMgr::StageKey({"a"}), "a");
  EXPECT_FALSE(HardLevelAssetMgr::Instance().GetOrCreateHardLevelPictureAssets(nullptr, LevelType::Hard));
  EXPECT_FALSE(stage->GetPictureAsset(-1));
  EXPECT_FALSE(stage->GetPictureAsset(3));

  // An empty list still yields a stage, unlike a null pointer, which yields none.
  auto empty = Stage({});
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->HardLevelLegth(), 0);
  EXPECT_EQ(empty->firstPicID, "");
  // With no pictures, "all exist" and "all loaded" are both false rather than trivially true, so
  // LoadAllAB does not run its action either.
  EXPECT_FALSE(empty->IsAllAssetExists());
  EXPECT_FALSE(empty->IsAllAssetLoaded());
  bool ran = false;
  empty->LoadAllAB([&] { ran = true; });
  EXPECT_FALSE(ran);
}

TEST_F(HardLevelAssetsTest, APictureThatFailsTwiceLeavesTheStageIncompleteUntilAskedAgain) {
  server.Route(MainPath("15_1_h"), {503, "busy"});
  server.Route(FallbackPath("15_1_h"), {503, "busy"});
  for (const char* id : {"15_2_h", "15_3_h"}) Serve(id);
  auto stage = Stage(pics);
  std::vector<std::string> landed;
  stage->DownloadAB([&](LevelAsset* asset) { landed.push_back(asset->PictureId()); }, LevelType::SuperHard, false);
  // Waits for both outcomes, the two good pictures landing and the first one failing, so the
  // missing stage event is checked only after all three have finished.
  ASSERT_TRUE(StepUntil([&] {
    return landed.size() == 2 && stage->GetPictureAsset(0)->abDownLoadTask->status() == DownLoadTaskStatus::Fail;
  }));
  EXPECT_TRUE(stageEvents.empty());
  // The main host keeps answering 503, so the new download has to reach its last attempt to
  // succeed.
  server.Route(FallbackPath("15_1_h"), {200, Bundle("15_1_h")});
  // The other two pictures are already on disk; the one still missing completes the stage and
  // raises its event.
  stage->DownloadAB({}, LevelType::SuperHard, false);
  ASSERT_TRUE(StepUntil([&] { return !stageEvents.empty(); }));
  EXPECT_TRUE(stage->IsAllAssetExists());
}

}  // namespace
}  // namespace game
