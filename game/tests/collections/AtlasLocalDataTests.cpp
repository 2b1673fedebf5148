// [Collections] the player's collection progress: its records, the picture states, purchases and
// cloud restores, its coalesced save, and what survives a file that cannot be read.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/storage/FileSystem.h"
#include "engine/storage/Json.h"
#include "game/collections/AtlasConfigMgr.h"
#include "game/collections/AtlasLocalData.h"
#include "game/progression/UserInfoManager.h"
#include "game/tests/collections/CollectionsFixture.h"

namespace game {
namespace {

using S = ESpecialLevelState;

class AtlasLocalDataTest : public testing::CollectionsTest {
 protected:
  AtlasLocalData& Progress() { return AtlasLocalData::Instance(); }
  // Hands out a reference into the store itself, so a test can change a record in place. An
  // unknown id fails the test but still returns the shared static `none`, which keeps the run from
  // dereferencing null; anything written to it lasts until the process ends.
  AtlasItemPlayerData& Record(const std::string& id) {
    AtlasItemPlayerData* record = Progress().GetAtlasItemPlayerData(id, nullptr);
    EXPECT_NE(record, nullptr) << id;
    static AtlasItemPlayerData none;
    return record ? *record : none;
  }
  static std::vector<S> States(const AtlasItemPlayerData& record) {
    std::vector<S> states;
    for (const auto& level : record.atlasLevelPlayerDatas) states.push_back(level.atlasLevelState);
    return states;
  }
  bool FileExists() { return engine::FileSystem::IsFile(Atlas() / AtlasLocalData::kFileName); }
  // The store as the next process reads it.
  AtlasLocalData& Reopen() {
    // Dropping the instance makes the next Progress() call build the store again from the file.
    // Records fetched before this belong to the old store, so fetch them again afterwards.
    AtlasLocalData::Reset();
    return Progress();
  }
};

TEST_F(AtlasLocalDataTest, AFirstStartMakesARecordPerCollectionAllPlayableAndSaves3sLater) {
  Package(ListOf({"a", "b"}, 4));
  // The first Progress() call creates the store, so the list has to be packaged before it. The 3
  // second wait for the save also starts here, since no frame has been stepped yet.
  EXPECT_TRUE(Progress().IsInitialized());
  ASSERT_EQ(Progress().AllItemPlayerData.atlasItemPlayerDatas.size(), 2u);
  EXPECT_EQ(States(Record("b")), (std::vector<S>(4, S::Play)));
  EXPECT_FALSE(Record("a").isUnlocked);
  EXPECT_EQ(Record("a").atlasLevelPlayerDatas[3].index, 3);
  // Seconds steps whole frames at 60 a second: 2.9 s is 174 frames, just short of the 180 that
  // make 3 s. The next 0.2 s adds 12, so the total of 186 passes the mark and the file must be
  // there.
  Seconds(2.9);
  EXPECT_FALSE(FileExists());
  Seconds(0.2);
  EXPECT_TRUE(FileExists());
  EXPECT_EQ(Reopen().AllItemPlayerData.ToJson(), Progress().AllItemPlayerData.ToJson());
  EXPECT_EQ(Record("a").Count(), 4);
}

TEST_F(AtlasLocalDataTest, AWinCountsOnceAndTheTakenRewardStaysFinish) {
  Package(ListOf({"a"}, 5));
  // SetCurLevelFinish takes no id: it works on the picture last passed to CompleteLevel in this
  // run. With none completed it must leave all five states at Play.
  Progress().SetCurLevelFinish();
  EXPECT_EQ(States(Record("a")), (std::vector<S>(5, S::Play))) << "nothing completed in this run";

  Progress().CompleteLevel("a", 3);
  EXPECT_EQ(Record("a").playedLevelCount, 1);
  EXPECT_TRUE(Progress().GetLevelIsPlayed("a", 3));
  EXPECT_FALSE(Progress().GetLevelIsGetReward("a", 3));
  // A repeated win must neither raise the count nor move the state on. Just SetCurLevelFinish
  // turns FinishButNotGetChest into Finish, so the reward stays open until then.
  Progress().CompleteLevel("a", 3);
  EXPECT_EQ(Record("a").playedLevelCount, 1) << "won twice before the reward";
  EXPECT_EQ(Record("a").GetPlayerLevelData(3)->atlasLevelState, S::FinishButNotGetChest);

  Progress().SetCurLevelFinish();
  EXPECT_TRUE(Progress().GetLevelIsGetReward("a", 3));
  // Replaying a picture whose reward was taken must not put it back to FinishButNotGetChest, or
  // the same reward could be taken twice.
  Progress().CompleteLevel("a", 3);
  EXPECT_EQ(Record("a").GetPlayerLevelData(3)->atlasLevelState, S::Finish);
  EXPECT_EQ(Record("a").playedLevelCount, 1);

  // Picture 0 is a new win and brings the count from 1 to 2. The win for an unknown collection is
  // ignored and leaves the count of "a" alone.
  Progress().CompleteLevel("a", 0);
  Progress().CompleteLevel("nowhere", 0);
  EXPECT_EQ(Record("a").playedLevelCount, 2);
  // Index 9 lies past the five pictures and "nowhere" has no record. Both questions answer false
  // for such input instead of failing.
  for (auto [id, index] : {std::pair{"a", 9}, std::pair{"nowhere", 0}}) {
    EXPECT_FALSE(Progress().GetLevelIsPlayed(id, index));
    EXPECT_FALSE(Progress().GetLevelIsGetReward(id, index));
  }
  Seconds(3.1);
  EXPECT_EQ(Reopen().GetAtlasItemPlayerData("a", nullptr)->playedLevelCount, 2);
}

TEST_F(AtlasLocalDataTest, TheGridStartsAtTheFirstPlayableOrLockedPicture) {
  Package(ListOf({"a"}, 4));
  AtlasItemPlayerData& record = Record("a");
  struct Case {
    std::vector<S> states;
    int expected;
  };
  // The search stops at the first state that is Play, PlayedButNotFinish or Lock. Row one gives 2
  // because Play comes before Lock, row two gives 2 because Lock comes before Play, and row three
  // gives 1 for the half played picture. Row four has no match and falls back to the last index,
  // 3.
  const Case cases[] = {
      {{S::Finish, S::FinishButNotGetChest, S::Play, S::Lock}, 2},
      {{S::Finish, S::Finish, S::Lock, S::Play}, 2},
      {{S::Finish, S::PlayedButNotFinish, S::Play, S::Play}, 1},
      {{S::Finish, S::Finish, S::FinishButNotGetChest, S::Finish}, 3},
  };
  for (const Case& c : cases) {
    // Each row overwrites all four states through the reference into the store, so nothing is
    // carried over from the row before.
    for (std::size_t i = 0; i < c.states.size(); ++i) record.atlasLevelPlayerDatas[i].atlasLevelState = c.states[i];
    EXPECT_EQ(record.GetCanPlayOrFirstLockLevel(), c.expected);
  }
  // A record without pictures has no last index to fall back on and gives -1, which must not be
  // used as an index.
  EXPECT_EQ(AtlasItemPlayerData{}.GetCanPlayOrFirstLockLevel(), -1);
}

TEST_F(AtlasLocalDataTest, AListUpdateAddsRecordsOnlyWhileTheStoreHoldsFewer) {
  Package(ListOf({"a", "b"}));
  // This call creates the records for "a" and "b" before the list changes. Without it the first
  // access would come after the update and there would be no older store to compare with.
  Progress();
  // The check compares numbers, not ids: two collections listed and two records held means nothing
  // is added, although "c" is new. The later list of three exceeds the two records held, and then
  // "c" gets its record.
  Progress().RefreshAtlasData(ListOf({"a", "c"}));
  EXPECT_EQ(Progress().GetAtlasItemPlayerData("c", nullptr), nullptr) << "as many records as collections";
  Progress().RefreshAtlasData(ListOf({"c", "a", "b"}));
  EXPECT_NE(Progress().GetAtlasItemPlayerData("c", nullptr), nullptr);

  // A cell shown for a collection without a record makes it.
  const AtlasItemConfig d = Item("d", 2);
  // With a config the lookup creates a missing record, here with the config's two pictures; with
  // nullptr it just answers null. A second call must find that same record and not add another.
  AtlasItemPlayerData* made = Progress().GetAtlasItemPlayerData("d", &d);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Count(), 2);
  EXPECT_EQ(Progress().GetAtlasItemPlayerData("d", &d), made);
  Progress().SetIsEnter("d");
  EXPECT_TRUE(made->isEnter) << "records stay where they are while others are added";
}

TEST_F(AtlasLocalDataTest, ACloudRestoreUnlocksTheListedCollectionsItHoldsAndSavesAtOnce) {
  Package(ListOf({"a", "b", "c"}));
  // The restored ids come unordered and include "zz", which is not listed and is passed over.
  // Unlocked collections move to the front in the list's own order, so {"c", "a"} gives a, c, b.
  Progress().SetServerUserPurchasedAtlas({"zz", "c", "a"});
  EXPECT_TRUE(Record("a").isUnlocked);
  EXPECT_FALSE(Record("b").isUnlocked);
  EXPECT_TRUE(Record("c").isUnlocked);
  EXPECT_EQ(Ids(*AtlasConfigMgr::Instance().GetAtlasConfig()), (std::vector<std::string>{"a", "c", "b"}));
  // No frame has been stepped since the restore, so the file cannot come from the delayed 3 second
  // save.
  EXPECT_TRUE(FileExists()) << "saved at once";
  EXPECT_TRUE(Reopen().GetAtlasItemPlayerData("c", nullptr)->isUnlocked);
}

TEST_F(AtlasLocalDataTest, AnUnreadableFileIsKeptAndTheBoughtCollectionsStayBought) {
  Package(ListOf({"a", "b", "c"}));
  UserInfoManager::Instance().Data().AddPurchasedAtlas("b");
  const std::string broken = R"({"atlasItemPlayerDatas": [{"id": "b", "isUnlocked": tr)";
  // The broken file, the purchase and the log capture must all be in place before the first
  // Progress() access, because that access reads the file and logs the failure.
  ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(Atlas() / AtlasLocalData::kFileName, broken));
  engine::LogCapture log;
  EXPECT_TRUE(Record("b").isUnlocked);
  EXPECT_FALSE(Record("a").isUnlocked);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "AllAtlasItemPlayerData Read Persistent File Exception ___ "));
  std::vector<std::string> kept;
  const auto files = engine::FileSystem::ListFiles(Atlas());
  ASSERT_TRUE(files);
  for (const auto& file : *files)
    if (file.filename().string().rfind("AtlasLocalData.json.corrupt-", 0) == 0) kept.push_back(file.string());
  // Exactly one copy is expected under the ".corrupt-" name, with the broken text unchanged, so
  // the player's old data can still be looked at after the store starts anew.
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(*engine::FileSystem::ReadText(kept[0]), broken);

  // A file that reads but says otherwise, and collections listed later, follow the player record.
  Record("b").isUnlocked = false;
  // The store now says that "b" is locked while the player record still lists it as bought. After
  // reopening, the purchase wins over the stored flag.
  Progress().SaveData();
  EXPECT_TRUE(Reopen().GetAtlasItemPlayerData("b", nullptr)->isUnlocked);
  UserInfoManager::Instance().Data().AddPurchasedAtlas("late");
  const AtlasItemConfig late = Item("late");
  // The purchase was added after the store was loaded, so the unlock has to be worked out when the
  // record is made, not just at load.
  EXPECT_TRUE(Progress().GetAtlasItemPlayerData("late", &late)->isUnlocked);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

TEST(AtlasProgressRecordTest, TheStoredFormReadsBackLenientlyAndRefusesWhatIsNoJsonObject) {
  AllAtlasItemPlayerData data;
  AtlasItemPlayerData record;
  // The quote and the backslash need escaping in JSON, so an id written out raw would break the
  // round trip checked below.
  record.id = "g\"a\\rden";
  record.isUnlocked = true;
  record.playedLevelCount = 2;
  record.atlasLevelPlayerDatas = {{0, ESpecialLevelState::Finish}, {1, ESpecialLevelState::PlayedButNotFinish}};
  data.atlasItemPlayerDatas.push_back(record);
  // A default record covers the empty id and the empty picture list in the same round trip.
  data.atlasItemPlayerDatas.push_back({});
  const std::string text = data.ToJson();
  EXPECT_EQ(text, engine::DumpJson(*engine::ParseJson(text), 4)) << "indented as the engine's JSON utility writes";
  AllAtlasItemPlayerData back = AllAtlasItemPlayerData::FromJson(text);
  EXPECT_EQ(back.ToJson(), text);
  EXPECT_EQ(back.atlasItemPlayerDatas[0].id, record.id);

  // Read as leniently as every stored record (a member of another kind keeps its value); only text
  // that is no JSON object is refused.
  const AllAtlasItemPlayerData lenient = AllAtlasItemPlayerData::FromJson(
      R"({"atlasItemPlayerDatas": [{"id": 5, "playedLevelCount": 2, "atlasLevelPlayerDatas": [{"index": "1"}, 7]}]})");
  ASSERT_EQ(lenient.atlasItemPlayerDatas.size(), 1u);
  // The id is a number where text is expected, so the field keeps its default "". The rest of the
  // record is still read, as the count of 2 shows.
  EXPECT_EQ(lenient.atlasItemPlayerDatas[0].id, "");
  EXPECT_EQ(lenient.atlasItemPlayerDatas[0].playedLevelCount, 2);
  // {"index": "1"} is an object and stays, although its index is text; the bare 7 is no object and
  // is dropped. That leaves one entry of two.
  EXPECT_EQ(lenient.atlasItemPlayerDatas[0].Count(), 1) << "the entry of another kind is dropped";
  // The refused texts are an empty one, two valid JSON values that are not objects, an object cut
  // short, and an object followed by extra text. Each must throw, because the store relies on the
  // exception to notice an unreadable file.
  for (const char* refused : {"", "[]", "null", R"({"atlasItemPlayerDatas": [)", R"({"atlasItemPlayerDatas": []} x)"}) {
    SCOPED_TRACE(refused);
    EXPECT_THROW(AllAtlasItemPlayerData::FromJson(refused), std::exception);
  }
}

}  // namespace
}  // namespace game
