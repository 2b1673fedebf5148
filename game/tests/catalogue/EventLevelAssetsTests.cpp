// [Catalogue] event pictures: their files and links, the postcard download's retries while
// someone waits, and the event cache's slots.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/storage/FileSystem.h"
#include "engine/storage/Json.h"
#include "game/catalogue/EventCacheLevel.h"
#include "game/catalogue/EventLevelManager.h"
#include "game/catalogue/NetworkTools.h"
#include "game/collections/EventLevelLibrary.h"
#include "game/tests/catalogue/DownloadFixture.h"

namespace game {
namespace {

// Drives event pictures against the fixture's local server and temporary folder, from asset paths
// through the download queue to the event cache's file. Managers and cache are singletons, so a
// test gets its asset or slot from them, sets abAction, and then steps frames until the server's
// answers have come through. Request counts on both hosts show when a retry ran, and the JSON read
// back from disk shows what the cache stored.
class EventPictureTest : public testing::DownloadTest {
 protected:
  // Workers are drained before every frame, so finished background work is there for that frame to
  // pick up. Adding 0.5 rounds to the nearest frame: 1.5 seconds gives 90.5, cut to 90 frames.
  void StepSeconds(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) {
      engine.DrainWorkers();
      engine.Step(1.0f / 60);
    }
  }
  // Sums both hosts because one failed round of two attempts hits each host once.
  int Requests(const std::string& id) { return Hits(MainPath(id)) + Hits(FallbackPath(id)); }
};

TEST_F(EventPictureTest, FilesAndLinksByLevelType) {
  EXPECT_EQ(LevelAsset::EventABPath(LevelType::Event, "15_5_ev"), (dir.Path() / "Res" / "LevelAssets" / "15_5_ev.ab").string());
  EXPECT_EQ(LevelAsset::EventABPath(LevelType::Main, "15_5_ev"), "");
  EXPECT_EQ(LevelAsset::EventABPath(LevelType::Special, "15_5_ev"), "");
  // Hard has no entry at all and throws, while Main and Special are known types that answer with
  // an empty path.
  EXPECT_THROW(LevelAsset::EventABPath(LevelType::Hard, "15_5_ev"), std::out_of_range);

  // The first call fixes card index and coordinate. The second passes 9 and "Z" for the same name
  // and gets the existing asset, still holding 3 and "B4".
  auto postcard = EventLevelManager::Instance().GetOrCreateEventPictureAsset({"15_5_ev", "1", "2"}, 3, "B4");
  EXPECT_EQ(EventLevelManager::Instance().GetOrCreateEventPictureAsset({"15_5_ev", "", ""}, 9, "Z"), postcard)
      << "one asset per picture name";
  EXPECT_EQ(postcard->CardIndex(), 3);
  EXPECT_EQ(postcard->Coordinate(), "B4");
  EXPECT_EQ(postcard->ABdownLoadTask->url, server.Url(MainPath("15_5_ev")));
  EXPECT_EQ(postcard->ABdownLoadTask->priority, 0);
  EXPECT_EQ(postcard->ABdownLoadTask->timeout, 20);
  // An asset built directly gets priority 20 and timeout 0, against 0 and 20 for a postcard. The
  // queue serves lower numbers first, so a postcard someone is looking at goes ahead of cached
  // pictures.
  LevelAsset cached(LevelType::Event, "15_5_ev");
  EXPECT_EQ(cached.ABdownLoadTask->priority, 20);
  EXPECT_EQ(cached.ABdownLoadTask->timeout, 0);
}

TEST_F(EventPictureTest, APresentBundleCallsBackAtOnceAndQueuesNothing) {
  ASSERT_TRUE(engine::FileSystem::CreateDirectories(dir.Path() / "Res" / "LevelAssets"));
  ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(LevelAsset::EventABPath(LevelType::Event, "15_6_ev"), Bundle("15_6_ev")));
  LevelAsset asset(LevelType::Event, "15_6_ev");
  std::vector<bool> calls;
  asset.abAction = [&](bool ok) { calls.push_back(ok); };
  EXPECT_EQ(asset.ABStatus(), LevelAsset::AssetStatus::Complete);
  // No frame is stepped after this call, so the callback has to run inside DownloadAB itself. The
  // vector also shows that it ran exactly once.
  asset.DownloadAB();
  EXPECT_EQ(calls, std::vector<bool>{true});
  EXPECT_EQ(NetworkTools::WaitingCount(), 0u);
}

TEST_F(EventPictureTest, APostcardDownloadIsRetriedWithPausesWhileSomeoneWaitsAndThenStops) {
  const std::string id = "15_7_ev";
  server.Route(MainPath(id), {503, "busy"});
  server.Route(FallbackPath(id), {503, "busy"});
  auto asset = EventLevelManager::Instance().GetOrCreateEventPictureAsset({id, "", ""}, 1, "A1");
  std::vector<bool> calls;
  asset->abAction = [&](bool ok) { calls.push_back(ok); };
  asset->DownloadAB();
  ASSERT_TRUE(StepUntil([&] { return asset->ABStatus() == LevelAsset::AssetStatus::Fail; }));
  EXPECT_EQ(Requests(id), 2) << "two attempts, the last on the fallback host";
  // 90 frames pass without a new request, so the pause after a failed round is longer than 1.5
  // seconds.
  StepSeconds(1.5);
  EXPECT_EQ(Requests(id), 2) << "not at once";
  // A second round adds two more requests, one per host, without another DownloadAB call.
  ASSERT_TRUE(StepUntil([&] { return Requests(id) == 4 && asset->ABStatus() == LevelAsset::AssetStatus::Fail; }));

  // A set abAction is what marks somebody as waiting; clearing it ends the retries.
  asset->abAction = nullptr;  // the postcard's loading screen gave up
  StepSeconds(10);
  EXPECT_EQ(Requests(id), 4) << "nobody waits: no more tries";

  // Only the main host recovers, so the new round has to succeed on its first attempt.
  server.Route(MainPath(id), {200, Bundle(id)});
  asset->abAction = [&](bool ok) { calls.push_back(ok); };
  asset->DownloadAB();
  ASSERT_TRUE(StepUntil([&] { return !calls.empty(); }));
  // The vector was not cleared since the start, so a single true also proves that the failed
  // rounds did not call back.
  EXPECT_EQ(calls, std::vector<bool>{true});
  EXPECT_EQ(asset->ABStatus(), LevelAsset::AssetStatus::Complete);
}

TEST_F(EventPictureTest, TheEventCacheKeepsOnePicturePerDifficulty) {
  const auto file = dir.Path() / "NativeData" / "EventCacheLevel.json";
  EventCacheLevel& cache = EventCacheLevel::Instance();
  cache.Save();
  auto fresh = engine::ParseJson(*engine::FileSystem::ReadText(file));
  ASSERT_TRUE(fresh);
  const auto& slots = (*fresh)["CacheEventPictureAssetsDic"];
  std::vector<std::string> keys;
  for (auto it = slots.begin(); it != slots.end(); ++it) {
    keys.push_back(it.key());
    EXPECT_TRUE(it.value().is_null());
  }
  // The comparison depends on order: the file lists the difficulties from Low to High_PP, each
  // with a null slot while empty.
  EXPECT_EQ(keys, (std::vector<std::string>{"Low", "Middle", "High", "High_P", "High_PP"}));

  // Only the two hardest difficulties have event pictures; the others find none anywhere.
  EventLevelDifficulty ranges = EventLevelDifficulty::DefData();
  ranges._1_point_low = ranges._1_point_hight = ranges._2_point_low = ranges._2_point_hight = -1;
  // Each range holds a single value, so 8 points puts 15_8_ev into High_P and 9 points puts
  // 15_9_ev into High_PP.
  ranges._4_point_low = ranges._4_point_hight = 8;
  ranges._5_point_low = ranges._5_point_hight = 9;
  EventLevelLibrary::Init("ev", R"([{"id": "15_8_ev", "a_g": "4", "point": 8}, {"id": "15_9_ev", "point": 9}])", {},
                          ranges);
  // Init alone has filled the slots and saved them; the test makes no call on the cache in
  // between.
  ASSERT_TRUE(cache.Slot(LevelDifficulty::High_P)->has_value());
  EXPECT_EQ((*cache.Slot(LevelDifficulty::High_P))->name, "15_8_ev");
  EXPECT_EQ((*cache.Slot(LevelDifficulty::High_PP))->name, "15_9_ev");
  EXPECT_FALSE(cache.Slot(LevelDifficulty::Low)->has_value());
  EXPECT_EQ(NetworkTools::WaitingCount(), 2u) << "each cached picture is queued";
  auto stored = engine::ParseJson(*engine::FileSystem::ReadText(file));
  EXPECT_EQ((*stored)["CacheEventPictureAssetsDic"]["High_P"]["name"], "15_8_ev");
  EXPECT_EQ((*stored)["CacheEventPictureAssetsDic"]["High_P"]["a_g"], "4");

  // Taking a picture empties its slot and rewrites the file in the same call. A refill would need
  // a second High_P picture, and the list has only 15_8_ev.
  const std::optional<AssetConfig> taken = cache.GetAssetConfig(LevelDifficulty::High_P, std::nullopt);
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->name, "15_8_ev");
  EXPECT_FALSE(cache.Slot(LevelDifficulty::High_P)->has_value()) << "no other picture of that difficulty";
  EXPECT_TRUE((*engine::ParseJson(*engine::FileSystem::ReadText(file)))["CacheEventPictureAssetsDic"]["High_P"].is_null());

  cache.RestDic();
  EXPECT_FALSE(cache.Slot(LevelDifficulty::High_PP)->has_value());
  // 15_9_ev is the list's only High_PP picture and has already filled this slot once, so asking
  // for cache levels again leaves it empty.
  cache.GetCacheLevel();
  EXPECT_FALSE(cache.Slot(LevelDifficulty::High_PP)->has_value()) << "a handed-out picture is not handed out again";
}

}  // namespace
}  // namespace game
