// [Collections] the event picture library: the built-in buckets by difference count and median
// time, the event's own buckets by difference count, the pick tables and their fallbacks, the used
// list across runs and events, and the one reset a pick may make.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Log.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"
#include "game/catalogue/EventCacheLevel.h"
#include "game/collections/EventLevelLibrary.h"
#include "game/collections/UseLibrary.h"
#include "game/foundation/GameAssetManager.h"
#include "game/tests/FoundationFixture.h"

namespace game {
namespace {

// Short form of a library entry: point is the difference count and time the median time. The
// helpers widen it to a full EventLevelPic with the same fixed strings in the other fields, so a
// test states just what decides the bucket.
struct Pic {
  std::string id;
  int point;
  int time;
};

class EventLevelLibraryTest : public testing::FoundationTest {
 protected:
  // The base fixture is set up first and the old assets path is saved before it is replaced, so
  // TearDown can put it back. The one catalogue entry maps the library's key to library.json, the
  // file WriteLibrary rewrites; the empty library written last lets a test that needs no built-in
  // pictures skip that step.
  void SetUp() override {
    FoundationTest::SetUp();
    _previousAssets = engine::Paths::AssetsPath();
    engine::Paths::SetAssetsPath(assets.Path());
    ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(assets / "catalogue.json", R"({"entries": [
        {"key": "Configs/Event/JXEventLibraryLevelConfig", "path": "library.json", "type": "json"}]})"));
    WriteLibrary({});
  }
  // The assets path is global, so it is put back for later tests. The default catalogue is dropped
  // after that, so that the next lookup cannot use the one read from the temporary folder.
  void TearDown() override {
    FoundationTest::TearDown();
    engine::Paths::SetAssetsPath(_previousAssets);
    engine::AssetCatalogue::ResetDefault();
  }

  // The built-in library, each list sorted by median time as the packaged file is.
  void WriteLibrary(std::vector<Pic> pics) {
    // The time windows are cut by binary search, which gives wrong indexes on an unsorted list.
    // Sorting here lets tests name their pictures in any order.
    std::sort(pics.begin(), pics.end(), [](const Pic& a, const Pic& b) { return a.time < b.time; });
    JXEventLibraryLevelConfig library;
    // List is dereferenced without a check, so a picture's point must be a count the library keeps
    // a list for; the tests stay within 5 to 10.
    for (const Pic& pic : pics) library.List(pic.point)->push_back({pic.id, "g", "", pic.point, pic.time});
    ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(assets / "library.json", library.ToJson(false)));
    // Both the catalogue and the assets already loaded must be forgotten, or a second WriteLibrary
    // in one test would still be answered with the earlier library.
    engine::AssetCatalogue::ResetDefault();
    if (GameAssetManager* loader = GameAssetManager::Instance()) loader->UnloadAllAddressableAssets();
  }
  // Event pictures keep the order given and are not sorted by time, because their buckets depend
  // on points alone.
  static std::string EventLibrary(const std::vector<Pic>& pics) {
    std::vector<EventLevelPic> list;
    for (const Pic& pic : pics) list.push_back({pic.id, "g", "", pic.point, pic.time});
    return SerializeTools::ObjToString(list);
  }
  // A returning player whose event picture cache is full, so preparing takes nothing from the buckets.
  void FullCache(const std::string& eventName) {
    // Both halves matter: filled slots leave nothing to take, and the matching event name keeps
    // Init from emptying them as another event's cache. Call it after NextRun, which discards both
    // instances, and before Prepare.
    for (auto& slot : EventCacheLevel::Instance().CacheEventPictureAssetsDic) slot = AssetConfig{"cached", "", ""};
    UseLibrary::Instance().eventName = eventName;
  }
  // The library loaded as the event screen's entry loads it, then prepared for the event.
  void Prepare(const std::string& eventName, const std::vector<Pic>& eventPics = {},
               const EventLevelDifficulty& ranges = EventLevelDifficulty::DefData()) {
    // The flag proves the callback ran before LoadJxEventLibrary returned. Init follows directly
    // and cuts its buckets from the loaded library.
    bool loaded = false;
    EventLevelLibrary::LoadJxEventLibrary([&] { loaded = true; });
    ASSERT_TRUE(loaded) << "the packaged library loads at once";
    EventLevelLibrary::Init(eventName, EventLibrary(eventPics), {}, ranges);
  }
  // A later run of the game: the library's state is gone, the used list is read from its file.
  void NextRun() {
    // All three are reset together: Init works once per run until Reset, and the two singletons
    // would otherwise carry values in memory and hide whether they had really been stored.
    EventLevelLibrary::Reset();
    UseLibrary::ResetInstance();
    EventCacheLevel::ResetInstance();
  }
  // Casts 1 to 5 to LevelDifficulty, giving the counts in the order Low, Middle, High, High_P,
  // High_PP that BucketCase uses.
  static std::vector<std::size_t> JxCounts() {
    std::vector<std::size_t> counts;
    for (int k = 1; k <= 5; ++k) counts.push_back(EventLevelLibrary::JxBucketCount(static_cast<LevelDifficulty>(k)));
    return counts;
  }
  // Turns "no picture" into an empty string for easy comparison. A successful pick has a side
  // effect: the picture enters the used list, so the order of picks in a test matters.
  static std::string Pick(LevelDifficulty difficulty) {
    auto pic = EventLevelLibrary::GetCacheEventLevelAsset(difficulty);
    return pic ? pic->name : "";
  }
  // Five buckets of their own by median time, each with every difference count.
  static EventLevelDifficulty ByTime() {
    // With points 5 to 10 allowed everywhere, time alone decides, and the windows neither overlap
    // nor leave gaps from 0 to 499. A picture of 201 falls in 200-299, the third bucket.
    EventLevelDifficulty ranges = EventLevelDifficulty::DefData();
    ranges._1_point_low = ranges._2_point_low = ranges._3_point_low = ranges._4_point_low = ranges._5_point_low = 5;
    ranges._1_point_hight = ranges._2_point_hight = ranges._3_point_hight = ranges._4_point_hight =
        ranges._5_point_hight = 10;
    ranges._1_time_low = 0, ranges._1_time_hight = 99;
    ranges._2_time_low = 100, ranges._2_time_hight = 199;
    ranges._3_time_low = 200, ranges._3_time_hight = 299;
    ranges._4_time_low = 300, ranges._4_time_hight = 399;
    ranges._5_time_low = 400, ranges._5_time_hight = 499;
    return ranges;
  }

  engine::TempDir assets{"event-library-assets"};
  std::filesystem::path _previousAssets;
};

struct BucketCase {
  const char* name;
  std::vector<Pic> pics;
  std::vector<std::size_t> counts;  // Low, Middle, High, High_P, High_PP
};

// Each row is a run of its own. The rows fix the default limits at their edges: Low takes 5-6
// differences in 0-30 s and Middle 7-10 in 31-60 s, both ends included, so 6 differences in 31 s
// miss Low by time and Middle by points.
TEST_F(EventLevelLibraryTest, TheDefaultRangesCutTheBuiltInLibraryByPointsAndTime) {
  const std::vector<BucketCase> cases = {
      {"6 differences in 30 s is Low", {{"a", 6, 30}}, {1, 0, 0, 0, 0}},
      {"6 differences in 31 s is in no bucket", {{"a", 6, 31}}, {0, 0, 0, 0, 0}},
      {"8 differences in 45 s is Middle", {{"a", 8, 45}}, {0, 1, 0, 0, 0}},
      {"7s all faster than Middle give it nothing", {{"a", 7, 5}, {"b", 7, 20}, {"c", 7, 30}}, {0, 0, 0, 0, 0}},
      {"7s all within Middle's times all go", {{"a", 7, 31}, {"b", 7, 40}, {"c", 7, 60}}, {0, 3, 0, 0, 0}},
      {"both ends of a time range are in it", {{"a", 5, 0}, {"b", 5, 30}, {"c", 10, 31}, {"d", 10, 60}, {"e", 10, 61}},
       {2, 2, 0, 0, 0}},
      {"High and above are off by points", {{"a", 9, 75}, {"b", 9, 100}, {"c", 9, 200}}, {0, 0, 0, 0, 0}},
  };
  for (const BucketCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Without a new run, Init would ignore every case after the first. The full cache then keeps
    // pictures from leaving the buckets before they are counted.
    NextRun();
    FullCache("ev");
    WriteLibrary(c.pics);
    Prepare("ev");
    EXPECT_EQ(JxCounts(), c.counts);
  }
}

// The built-in library is empty here, so just the event's own pictures count. Middle ends with
// "seven" and "nine", High with "twelve" alone; "three" lies below every range and the last entry
// has no id.
TEST_F(EventLevelLibraryTest, EventPicturesGoToTheFirstBucketWhosePointsHoldThem) {
  FullCache("ev");
  EventLevelDifficulty ranges = EventLevelDifficulty::DefData();
  ranges._3_point_low = 9, ranges._3_point_hight = 12;  // overlaps Middle's 7-10: a 9 still goes to Middle
  Prepare("ev", {{"five", 5, 0}, {"seven", 7, 0}, {"nine", 9, 0}, {"twelve", 12, 0}, {"three", 3, 0}, {"", 5, 0}},
          ranges);
  EXPECT_EQ(EventLevelLibrary::EventBucketCount(1), 1u);
  EXPECT_EQ(EventLevelLibrary::EventBucketCount(2), 2u);
  EXPECT_EQ(EventLevelLibrary::EventBucketCount(3), 1u);
  EXPECT_EQ(EventLevelLibrary::EventBucketCount(4), 0u) << "a picture no bucket holds, and one without id, are not used";
  EXPECT_EQ(Pick(LevelDifficulty::Low), "five") << "the event's own pictures come first";
}

// Each pick removes its picture, so the second High finds Middle empty and moves on to Low. By the
// third pick nothing is left, and High_P returns none while the used list keeps both names in the
// order they were handed out.
TEST_F(EventLevelLibraryTest, HighWithoutItsBucketsTakesMiddleThenLow) {
  FullCache("ev");
  WriteLibrary({{"low", 6, 20}, {"middle", 8, 45}});
  Prepare("ev");
  EXPECT_EQ(Pick(LevelDifficulty::High), "middle");
  EXPECT_EQ(Pick(LevelDifficulty::High), "low");
  EXPECT_EQ(Pick(LevelDifficulty::High_P), "") << "High_P and High_PP never reset";
  EXPECT_EQ(UseLibrary::Instance().usedLevelID, (std::vector<std::string>{"middle", "low"}));
}

TEST_F(EventLevelLibraryTest, AHandedOutPictureStaysOutInLaterRunsAndEvents) {
  std::vector<Pic> pics;
  // Fifteen pictures, three to a bucket: k chooses the time window and i the place in it. For k =
  // 2 and i = 1 the time is 201 and the points are 6, the third bucket of ByTime.
  for (int k = 0; k < 5; ++k)
    for (int i = 0; i < 3; ++i) pics.push_back({"p" + std::to_string(k) + std::to_string(i), 5 + i, k * 100 + i});
  WriteLibrary(pics);
  Prepare("spring", {}, ByTime());  // a first start: the cache takes one picture of each bucket
  std::set<std::string> handedOut(UseLibrary::Instance().usedLevelID.begin(), UseLibrary::Instance().usedLevelID.end());
  EXPECT_EQ(handedOut.size(), 5u);
  // This sixth picture comes from Low, whose three are now down to one. The winter cache needs
  // exactly that one, so no reset is forced and the total below can reach 5 + 1 + 5 = 11.
  handedOut.insert(Pick(LevelDifficulty::Low));

  NextRun();
  Prepare("winter", {}, ByTime());  // another event: its cache starts empty and takes five more
  for (const auto& slot : EventCacheLevel::Instance().CacheEventPictureAssetsDic) {
    ASSERT_TRUE(slot);
    EXPECT_FALSE(handedOut.count(slot->name)) << slot->name << " was handed out in the first run";
    // Adding each name as it is checked also catches a picture that fills two winter slots.
    handedOut.insert(slot->name);
  }
  EXPECT_EQ(UseLibrary::Instance().usedLevelID.size(), 11u);
  EXPECT_EQ(UseLibrary::Instance().eventName, "winter");
}

// After the first pick the single picture is used up. The Middle pick finds Middle and its
// fallbacks empty, clears the used list and rebuilds the buckets, then reaches "only" through Low.
// The list holds the name once, which shows it was cleared before the new pick was added.
TEST_F(EventLevelLibraryTest, WhenLowMiddleAndHighAreEmptyOnePickResetsTheUsedList) {
  FullCache("ev");
  WriteLibrary({{"only", 6, 10}});
  Prepare("ev");
  EXPECT_EQ(Pick(LevelDifficulty::Low), "only");
  // Capturing starts after the first pick, so the count covers the second pick alone.
  engine::LogCapture log;
  EXPECT_EQ(Pick(LevelDifficulty::Middle), "only") << "the list was cleared and the buckets built again";
  EXPECT_EQ(log.Count("RestUseLevel"), 1);
  EXPECT_EQ(UseLibrary::Instance().usedLevelID, (std::vector<std::string>{"only"}));
  // The message names the difficulty asked for, Middle, although the picture sits in the Low
  // bucket.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "获取到JX库到关卡是 Middle-only"));
}

// A reset cannot help when the library itself is empty, so the pick must give up after one try.
// The count runs on across both picks: 1 after Low, 2 after High.
TEST_F(EventLevelLibraryTest, AnEmptyLibraryResetsOnceAndGivesNone) {
  FullCache("ev");
  Prepare("ev");
  engine::LogCapture log;
  EXPECT_EQ(Pick(LevelDifficulty::Low), "");
  EXPECT_EQ(log.Count("RestUseLevel"), 1);
  EXPECT_EQ(Pick(LevelDifficulty::High), "");
  EXPECT_EQ(log.Count("RestUseLevel"), 2) << "one reset per pick, never a loop";
}

TEST_F(EventLevelLibraryTest, WithoutTheLibraryLoadedTheFirstPickResetsFromTheCachedAsset) {
  FullCache("ev");
  WriteLibrary({{"a", 5, 10}});
  // Loading the asset beforehand leaves it with the asset manager, where the reset finds it
  // although LoadJxEventLibrary was never called.
  GameAssetManager::Instance()->LoadAsset<engine::TextAsset>(GameAssetManager::kEventJxLibrary);
  EventLevelLibrary::Init("ev", "[]", {}, EventLevelDifficulty::DefData());
  EXPECT_FALSE(EventLevelLibrary::IsJxEventLibraryLoaded()) << "the event screen was opened without its entry";
  EXPECT_EQ(Pick(LevelDifficulty::High_PP), "") << "no reset for High_PP";
  // Marking "a" as used makes the next pick prove two things: the reset builds the buckets from
  // the asset, and it clears the used list, without which "a" would stay out.
  UseLibrary::Instance().usedLevelID.push_back("a");
  EXPECT_EQ(Pick(LevelDifficulty::Low), "a");
  EXPECT_TRUE(EventLevelLibrary::IsJxEventLibraryLoaded());
}

// The cache starts full but belongs to "spring", so preparing "winter" must replace it. Slot 0 is
// filled from Low (5 differences, 10 s) and slot 1 from Middle (8 differences, 40 s).
TEST_F(EventLevelLibraryTest, PreparingRunsOncePerRunAndANewEventEmptiesTheCache) {
  for (auto& slot : EventCacheLevel::Instance().CacheEventPictureAssetsDic) slot = AssetConfig{"old", "", ""};
  UseLibrary::Instance().eventName = "spring";
  WriteLibrary({{"a", 5, 10}, {"b", 8, 40}});
  Prepare("winter");
  const auto& cache = EventCacheLevel::Instance().CacheEventPictureAssetsDic;
  EXPECT_EQ(cache[0]->name, "a") << "another event's cache is emptied and filled again";
  EXPECT_EQ(cache[1]->name, "b");
  // Reads the file itself rather than the instance, since a later run has nothing else to learn
  // the event's name from.
  const auto stored = engine::FileSystem::ReadText(dir.Path() / "NativeData" / "UseLibrary.json");
  ASSERT_TRUE(stored.Ok());
  EXPECT_NE(stored->find("\"winter\""), std::string::npos);

  EventLevelLibrary::Init("summer", EventLibrary({{"x", 5, 0}}), {}, EventLevelDifficulty::DefData());
  EXPECT_EQ(EventLevelLibrary::EventBucketCount(1), 0u) << "a second call in the run does nothing";
  EXPECT_EQ(UseLibrary::Instance().eventName, "winter");
}

// The buckets cover 1 to 5. A value outside them throws instead of returning no picture, so a
// caller's mistake is not taken for an empty library.
TEST_F(EventLevelLibraryTest, ADifficultyOutsideTheBucketsFails) {
  EXPECT_THROW(EventLevelLibrary::GetEventLevelPic(LevelDifficulty::None), std::invalid_argument);
  EXPECT_THROW(EventLevelLibrary::GetEventLevelPic(static_cast<LevelDifficulty>(9)), std::invalid_argument);
}

TEST_F(EventLevelLibraryTest, TheDefaultRangesAreWrittenToTheLogWhenRead) {
  // The capture has to start before DefData, because reading the defaults is what writes the log
  // line.
  engine::LogCapture log;
  const EventLevelDifficulty ranges = EventLevelDifficulty::DefData();
  EXPECT_EQ(ranges.PointLow(2), 7);
  EXPECT_EQ(ranges.TimeHight(5), 65536);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "\"_1_point_hight\": 6"));
}

// LowerBound gives the first index whose time is at least the value, UpperBound the last whose
// time is at most it. For 20 in 10, 20, 20, 30 they give 1 and 2, a window of 2 - 1 + 1 = 2
// pictures. Past the ends they give the list's size and -1, so a lower index above the upper one
// means an empty window.
TEST_F(EventLevelLibraryTest, TheBinarySearchesFindTheTimeWindow) {
  std::vector<EventLevelPic> list;
  for (int time : {10, 20, 20, 30}) list.push_back({"", "", "", 5, time});
  EXPECT_EQ(JXEventLibraryLevelConfig::LowerBound(list, 20), 1);
  EXPECT_EQ(JXEventLibraryLevelConfig::UpperBound(list, 20), 2);
  EXPECT_EQ(JXEventLibraryLevelConfig::LowerBound(list, 31), 4);
  EXPECT_EQ(JXEventLibraryLevelConfig::UpperBound(list, 5), -1);
  EXPECT_EQ(JXEventLibraryLevelConfig::LowerBound({}, 0), 0);
  EXPECT_EQ(JXEventLibraryLevelConfig::UpperBound({}, 0), -1);
}

}  // namespace
}  // namespace game
