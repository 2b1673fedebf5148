// The leaderboards: the due check, the queries and their cache files, the live record put in
// place, and the retry on the background tick.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/foundation/GameLoopCoroutine.h"
#include "game/foundation/TimeUtility.h"
#include "game/progression/RankManager.h"
#include "game/progression/UserInfoManager.h"
#include "game/tests/FoundationFixture.h"
#include "platform/firestore/EmbeddedDocumentBackend.h"
#include "platform/auth/FirebaseAuth.h"
#include "platform/firestore/FirebaseFirestore.h"

namespace game {
namespace {

namespace fb = platform::firebase;

// Checks how the world and country boards are filled from the document store, cached in files and
// refreshed. The tests put player documents straight into the store, start a query and call Settle
// before they look at the rows, since answers may come later. Failed queries are repeated by a
// handler on the background tick, which the tests run by hand with Tick. Throughout, the row with
// the player's own id is the live record, not a copy.
class RankManagerTest : public testing::FoundationTest {
 protected:
  // Gives the live record the id "me", country BR and level 20. The rows expected in the tests
  // depend on these values, above all on where level 20 falls among the others.
  void SetUp() override {
    FoundationTest::SetUp();
    FirebaseExtension::Enable();
    Users().InitLocalUserData();
    Users().Data().SetPlayerID("me", false);
    Users().Data().SetPlayerCountry("BR", false);
    Users().Data().SetPlayerLevel(20, false);
  }
  static UserInfoManager& Users() { return UserInfoManager::Instance(); }
  static RankManager& Ranks() { return RankManager::Instance(); }
  static fb::IDocumentBackend& Store() { return *fb::FirebaseFirestore::DefaultInstance().Backend(); }
  // Writes to the backend directly, without the game's own upload. Overwrite replaces the whole
  // document, so no field of an earlier one with the same id remains.
  static void Put(const std::string& id, int level, const std::string& country = "BR") {
    Store().Set("users", id, {{"_udid", id}, {"_name", id}, {"_country", country}, {"_level", level}},
                fb::SetOptions::Overwrite);
  }
  static std::vector<std::string> Ids(const std::vector<std::shared_ptr<UserData>>& list) {
    std::vector<std::string> ids;
    for (const auto& entry : list) ids.push_back(entry->UDID());
    return ids;
  }
  // Runs each handler subscribed to the background tick once, so a test decides exactly when a
  // retry may happen.
  static void Tick() {
    for (const auto& action : *GameLoopCoroutine::OnBackUpdateEvent.Snapshot()) action();
  }
  std::filesystem::path CacheFile(const char* name) const { return engine::Paths::PersistentDataPath() / name; }
  engine::LogCapture log;
};

TEST_F(RankManagerTest, TheWorldBoardQueriesOncePerIntervalAndCachesItsRows) {
  Put("a", 50);
  Put("me", 12);  // the cloud copy is behind: the live record takes its place
  Put("b", 30, "PT");
  Ranks().QueryWorldRank();
  // A second call while the first runs is dropped, and once it is done the board is not due: one query
  // either way (the store may answer before the first call returns).
  Ranks().QueryWorldRank();
  engine.Settle();
  EXPECT_FALSE(Ranks().IsQueryingWorld());
  EXPECT_EQ(log.Count("Start QueryWorld"), 1);
  // The live level 20 puts the player below b at 30.
  EXPECT_EQ(Ids(Ranks().WorldDatas()), (std::vector<std::string>{"a", "b", "me"}));
  Users().Data().SetPlayerLevel(40, false);
  // Raising the level and sorting again moves the player between 50 and 30 without a new query,
  // which works only if the row points to the live record.
  RankManager::InsertUserDataAndSort(Ranks().WorldDatas());
  EXPECT_EQ(Ids(Ranks().WorldDatas()), (std::vector<std::string>{"a", "me", "b"})) << "the entry is the live record";
  EXPECT_EQ(Users().LocalUserData().LastWorldRankTime, TimeUtility::GetCurrentTimeStamp());
  auto cached = engine::FileSystem::ReadText(CacheFile("WorldRank"));
  ASSERT_TRUE(cached);
  EXPECT_NE(cached->find("\"Datas\""), std::string::npos);

  // c is in the store from now on, so whether it shows up tells if a query was made: not after 23
  // hours, but at exactly 24.
  Put("c", 90);
  SetNow(2024, 3, 6, 16, 8, 9);  // 23 h later
  Ranks().QueryWorldRank();
  engine.Settle();
  EXPECT_EQ(Ranks().WorldDatas().size(), 3u);
  SetNow(2024, 3, 6, 17, 8, 9);  // 24 h
  Ranks().QueryWorldRank();
  engine.Settle();
  EXPECT_EQ(Ids(Ranks().WorldDatas()).front(), "c");
}

TEST_F(RankManagerTest, TheCountryBoardHoldsThePlayersCountryOnlyAndAtMostAHundred) {
  // Odd numbers are BR, giving 60 rows for the country board, and levels run from 100 to 219. The
  // world board keeps the 100 highest, 219 down to 120.
  std::vector<std::pair<std::string, engine::Json>> many;
  for (int i = 0; i < 120; ++i)
    many.push_back({"p" + std::to_string(i), {{"_udid", "p" + std::to_string(i)}, {"_country", i % 2 ? "BR" : "PT"},
                                              {"_level", 100 + i}}});
  std::static_pointer_cast<fb::EmbeddedDocumentBackend>(fb::FirebaseFirestore::DefaultInstance().Backend())
      ->SetMany("users", many);
  Ranks().QueryCountry();
  Ranks().QueryWorld();
  engine.Settle();
  // Exactly 60 also shows that the player, who has no document here, is not added to the board.
  ASSERT_EQ(Ranks().CountryDatas().size(), 60u);
  for (const auto& entry : Ranks().CountryDatas()) EXPECT_EQ(entry->Country(), "BR");
  EXPECT_EQ(Ranks().WorldDatas().size(), 100u);
  EXPECT_EQ(Ranks().WorldDatas().front()->Level(), 219);
  EXPECT_EQ(Ranks().WorldDatas().back()->Level(), 120);
}

TEST_F(RankManagerTest, AnEmptyResultStoresNothingSoTheNextOpeningQueriesAgain) {
  Ranks().QueryWorldRank();
  engine.Settle();
  EXPECT_TRUE(Ranks().WorldDatas().empty());
  // The time stays 0, so the interval does not start and the next opening finds the board due.
  EXPECT_EQ(Users().LocalUserData().LastWorldRankTime, 0);
  EXPECT_FALSE(engine::FileSystem::Exists(CacheFile("WorldRank")));
}

// Both cases follow one course: a query that gives no rows, a tick while signed out, a tick after
// sign-in that queries again, and one more tick that must do nothing.
TEST_F(RankManagerTest, WithoutAPlayerIdOrAfterAFailureTheTickRetriesOnceSignedIn) {
  struct Case {
    const char* name;
    void (*arrange)();
  };
  const Case cases[] = {
      {"no player id", [] { UserInfoManager::Instance().Data().SetPlayerID("", false); }},
      {"query fails",
       [] { fb::FirebaseFirestore::DefaultInstance().SetNextOutcome(fb::FirebaseFirestore::Outcome::Fail); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Drops the rows and the retry of the previous case, which would otherwise satisfy the checks
    // of this one.
    RankManager::Reset();
    Put("a", 50);
    fb::FirebaseAuth::Instance().SignOut();
    FirebaseExtension::Reset();
    FirebaseExtension::Enable();
    // Comes after Put and directly before the query, so that the failure set for the next
    // operation is not used up by anything else.
    c.arrange();
    Ranks().QueryWorld();
    Ranks().QueryWorld();  // a second start subscribes no second retry
    engine.Settle();
    EXPECT_TRUE(Ranks().WorldDatas().empty());
    fb::FirebaseFirestore::DefaultInstance().SetNextOutcome(fb::FirebaseFirestore::Outcome::Normal);
    Tick();  // nobody signed in: stays subscribed, queries nothing
    engine.Settle();
    EXPECT_TRUE(Ranks().WorldDatas().empty());

    fb::FirebaseAuth::Instance().SignIn("uid-7");
    log.Clear();
    Tick();
    engine.Settle();
    // The player gets the id of the signed-in account during the tick, which is what lets the
    // query go ahead in the first case.
    EXPECT_EQ(Users().Data().UDID(), "uid-7");
    EXPECT_EQ(log.Count("Start QueryWorld"), 1);
    ASSERT_FALSE(Ranks().WorldDatas().empty());  // the tick's upload may have added the player
    // Only the first row is compared: a at 50 stays above the player at 20, whether or not the
    // upload has added that row.
    EXPECT_EQ(Ids(Ranks().WorldDatas()).front(), "a");
    log.Clear();
    Tick();
    engine.Settle();
    EXPECT_FALSE(log.Contains("Start QueryWorld")) << "unsubscribed after the re-query";
  }
}

TEST_F(RankManagerTest, StartUpLoadsTheCachesWithTheLiveRecordInPlaceAndSkipsUnreadableOnes) {
  RankData board;
  // The cached row for "me" says 5, which would sort last. Replaced by the live record at 20, it
  // lands between 30 and 10.
  for (auto [id, level] : {std::pair{"x", 30}, {"me", 5}, {"y", 10}}) {
    UserData entry;
    entry.SetPlayerID(id, false);
    entry.SetPlayerLevel(level, false);
    board.Datas.push_back(std::make_shared<UserData>(entry));
  }
  ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(CacheFile("WorldRank"), RankManager::ToCacheText(board)));
  // One unreadable cache must leave its own board empty without stopping the other from loading.
  ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(CacheFile("CountryRank"), std::string_view("{not json")));
  RankManager::InitRankData();
  EXPECT_EQ(Ids(Ranks().WorldDatas()), (std::vector<std::string>{"x", "me", "y"}));  // the player is at 20 now
  // Compares addresses, so a copy with equal fields would not pass.
  EXPECT_EQ(Ranks().WorldDatas()[1].get(), &Users().Data());
  EXPECT_TRUE(Ranks().CountryDatas().empty());
}

}  // namespace
}  // namespace game
