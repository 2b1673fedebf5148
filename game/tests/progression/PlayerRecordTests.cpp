// The player record, the device record and their manager: first start, restart, coins, merge, counters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/ResetRegistry.h"
#include "engine/device/DeviceInfo.h"
#include "engine/storage/FileSystem.h"
#include "framework/core/LegacySDKProxy.h"
#include "game/collections/AtlasLocalData.h"
#include "game/foundation/EventMgr.h"
#include "game/foundation/GameAssetManager.h"
#include "game/foundation/StorageTool.h"
#include "game/foundation/TimeUtility.h"
#include "game/integration/Analytics.h"
#include "engine/storage/RecordJson.h"
#include "game/progression/FireStoreUserData.h"
#include "game/progression/GloryConfig.h"
#include "game/progression/UserInfoManager.h"
#include "game/tests/FoundationFixture.h"
#include "game/tests/progression/EarlierPlayerRecords.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// Fixture for the tests of the player and device records. They share one temporary folder, so a
// test can write a file there, start the manager on it and look at what is left afterwards. Coin
// events are collected in `changes`, while the analytics helpers look up single values by key.
class PlayerRecordTest : public testing::FoundationTest {
 protected:
  void SetUp() override {
    FoundationTest::SetUp();
    // Set before a test starts the manager, because a first start copies the device's country into
    // the new record, where the first test expects "BR".
    engine::DeviceInfo::Instance().SetCountry("BR");
    Analytics::InitAnalytics();
    // Keeps the item type, the signed change and the balance after it. A grant of 30 on top of 10
    // coins arrives as {0, 30, 40}, a spend of 136 as {0, -136, 4}.
    EventMgr::Instance().AddListener<ChangeItemEvent>(
        EventDelegate<ChangeItemEvent>([this](const ChangeItemEvent& e) {
          changes.push_back({static_cast<int>(e.ChangeItemType), e.ChangeNumber, e.CurrentNumber});
        }));
  }

  // The path on disk of a record: "UserData" gives UserData_RELEASE.data in the test folder. Tests
  // use it to plant files before a load and to compare bytes after a save.
  fs::path RecordFile(const std::string& name) const { return dir / (name + "_RELEASE.data"); }

  // A new process on the same folder: whatever reached the disk is read again.
  UserInfoManager& Restart() {
    // Saves run on worker threads, so pending ones have to finish before the singletons are reset;
    // otherwise the new start could read an older file.
    engine.DrainWorkers();
    engine::ResetRegistry::ResetAll();
    // The reset also covers what SetUp prepared, so country, preferences and analytics are set up
    // again before the manager loads its records. Callers go on with the returned manager and
    // compare it with values copied beforehand, such as the name and the JSON in the first test.
    engine::DeviceInfo::Instance().SetCountry("BR");
    engine::Preferences::Instance().Reset(dir.Path());
    StorageTool::Init();
    Analytics::InitAnalytics();
    UserInfoManager::Instance().InitLocalUserData();
    return UserInfoManager::Instance();
  }

  // The loop does not stop at a match, so the last value reported for a key wins. A key that was
  // not reported gives "(none)", which a failing expectation then prints.
  static std::string Property(const std::string& key) {
    std::string value = "(none)";
    for (const auto& [k, v] : Analytics::UserProperties())
      if (k == key) value = v;
    return value;
  }
  // Unlike Property, this returns the first match within one report.
  static std::string Parameter(const Analytics::EventReport& report, const std::string& key) {
    for (const auto& [k, v] : report.parameters)
      if (k == key) return v;
    return "(none)";
  }

  // The defaulted comparison lets a test compare the whole list at once, so an extra, missing or
  // reordered event fails it as well as a wrong number.
  struct Change {
    int type, change, balance;
    bool operator==(const Change&) const = default;
  };
  std::vector<Change> changes;
};

TEST_F(PlayerRecordTest, AFirstStartWritesBothRecordsWhichARestartReadsBackFieldForField) {
  UserInfoManager& users = UserInfoManager::Instance();
  users.InitLocalUserData();
  engine.DrainWorkers();
  ASSERT_TRUE(fs::is_regular_file(RecordFile("UserData")));
  ASSERT_TRUE(fs::is_regular_file(RecordFile("LocalUserInfo")));
  UserData& data = users.Data();
  EXPECT_EQ(data.Gold(), 10);
  EXPECT_EQ(data.Level(), 1);
  EXPECT_EQ(data.PlayLevel(), 0);
  EXPECT_EQ(data.Country(), "BR");
  // Asserted, not just expected, because the character check on the next line passes on an empty
  // name. The lambda takes unsigned char since std::isalnum is undefined for negative values.
  ASSERT_EQ(data.Name().size(), 8u);
  EXPECT_TRUE(std::all_of(data.Name().begin(), data.Name().end(), [](unsigned char c) { return std::isalnum(c); }));
  EXPECT_TRUE(data.IsNewUser());
  EXPECT_EQ(users.LocalUserData().EventTestIndex(), -1);
  EXPECT_EQ(users.LocalUserData().GapDays(), 1);

  // Every kind of field changes, then a new process reads them.
  const std::string name = data.Name();
  data.SetPlayerID("uid-1", true);
  // A new player has 10 coins, so this makes 40. The 30 also count as coins not bought with money,
  // which is why noniap_coin is 30 after the restart.
  users.AddItem(UserItemType::Gold, 30, "chest");
  users.IncreaseUserLevel();
  data.AddPlayerPlayLevel(true);
  data.SetPlayerChestBonusFinishLevel(3, true);
  data.SetIsNoUesTaskButton(true);
  data.SetIsEventNewOld(true);
  users.UpdateUserNoADProperty(true);
  data.AddPurchasedAtlas("atlas-2");
  data.SaveUserData(true);
  LocalUserInfo& local = users.LocalUserData();
  local.SetIsDisableVibration(true);
  local.SetEventTestIndex(4);
  local.SetLastPopRateGameTime(DateTime::FromCivil(2024, 3, 1, 12, 0, 0, DateTimeKind::Utc));
  local.UpdateWorldRankTime(1700000000);
  users.RefreshUploadUserTime();
  // Taken by value after the last change, so the restarted manager is compared with the state that
  // had to reach the disk and not with a live object.
  const engine::Json before = data.ToJson();

  UserInfoManager& again = Restart();
  EXPECT_EQ(again.Data().ToJson(), before);
  EXPECT_EQ(again.Data().Name(), name);
  EXPECT_EQ(again.Gold(), 40);
  EXPECT_EQ(again.Level(), 2);
  EXPECT_EQ(again.LocalUserData().noniap_coin, 30);
  EXPECT_TRUE(again.LocalUserData().IsDisableVibration());
  EXPECT_EQ(again.LocalUserData().EventTestIndex(), 4);
  // The ticks are compared with a time built without a kind, so this line checks the moment alone.
  // The next one checks that the Utc kind came back too.
  EXPECT_EQ(again.LocalUserData().LastPopRateGameTime().Ticks(),
            DateTime::FromCivil(2024, 3, 1, 12, 0, 0).Ticks());
  EXPECT_EQ(again.LocalUserData().LastPopRateGameTime().Kind(), DateTimeKind::Utc);
  EXPECT_EQ(again.LocalUserData().LastWorldRankTime, 1700000000);
  // Holds because the test clock stands still between RefreshUploadUserTime and this line.
  EXPECT_EQ(again.LocalUserData().LastUploadUserTime, TimeUtility::GetCurrentTimeStamp());
  EXPECT_EQ(again.LocalUserData().LevelEndSuccessCount(), 1);  // covers the one level done
  EXPECT_EQ(again.LocalUserData().GapDays(), 1);                // the same day again
}

TEST_F(PlayerRecordTest, FilesOfTheEarlierVersionLoadAndSaveAgainByteForByte) {
  struct File {
    const char* record;
    std::string_view hex;
  };
  for (const File& file : {File{"UserData", testing::kEarlierUserDataFile},
                           File{"LocalUserInfo", testing::kEarlierLocalUserInfoFile}})
    ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(RecordFile(file.record), testing::BytesOfHex(file.hex)));

  // Loaded through StorageTool and not through the manager, whose start counts a start day and
  // would change the device record before its bytes are compared.
  UserData data;
  ASSERT_TRUE(StorageTool::LoadClassFromLocal(data));
  EXPECT_EQ(data.UDID(), "cloud-uid-7");
  EXPECT_EQ(data.Name(), "Ana Maria");
  EXPECT_EQ(data.Country(), "PT");
  EXPECT_EQ(data.Gold(), 1234);
  EXPECT_EQ(data.ChestBonusFinishLevel(), 3);
  EXPECT_EQ(data.Level(), 57);
  EXPECT_EQ(data.PlayLevel(), 88);
  EXPECT_TRUE(data.NoAD() && data.HasBuyProp() && data.IsNoUseTaskButton() && data.EventTest() && data.IsEventNewOld());
  // The one flag that is off in this file. It lies between _eventTest and _isEventNewOld, both on,
  // so reading these flags shifted by one place would show here.
  EXPECT_FALSE(data.IsNewOldEventIsTest());
  EXPECT_EQ(data.PurchasedAtlas(), (std::vector<std::string>{"atlas_2", "atlas_5"}));
  LocalUserInfo local;
  ASSERT_TRUE(StorageTool::LoadClassFromLocal(local));
  EXPECT_TRUE(local.IsDisableVibration());
  EXPECT_EQ(local.SpecialADNum(), 4);
  EXPECT_EQ(local.LastLoginGameTime(), 1700000000);
  EXPECT_EQ(local.GapDays(), 9);
  EXPECT_EQ(local.LastGameTime().Ticks(), 638400000000000000LL);
  // The file holds one time of Local kind and one of Utc kind, so the kind has to be read from the
  // stored value and cannot be assumed.
  EXPECT_EQ(local.LastGameTime().Kind(), DateTimeKind::Local);
  EXPECT_EQ(local.TchTime().Kind(), DateTimeKind::Utc);
  EXPECT_EQ(local.EventTestIndex(), 2);
  EXPECT_EQ(local.LastWorldRankTime, 1700000100);
  EXPECT_TRUE(local.IsShowEventTrophyRedDot);
  EXPECT_EQ(local.iap_coin, 50);
  EXPECT_EQ(local.noniap_coin, 70);

  // Saved again, both files are what the earlier version wrote; so is a record whose list is still null.
  StorageTool::SaveClassToLocal(data);
  local.SaveLocalUserData();
  // The files may be read only once the workers have written them; before that the comparison
  // would see the planted bytes and pass without proving a save.
  engine.DrainWorkers();
  EXPECT_EQ(*engine::FileSystem::ReadBytes(RecordFile("UserData")).value, testing::BytesOfHex(testing::kEarlierUserDataFile));
  EXPECT_EQ(*engine::FileSystem::ReadBytes(RecordFile("LocalUserInfo")).value,
            testing::BytesOfHex(testing::kEarlierLocalUserInfoFile));
  ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(RecordFile("UserData"),
                                                  testing::BytesOfHex(testing::kEarlierFreshUserDataFile)));
  UserData fresh;
  ASSERT_TRUE(StorageTool::LoadClassFromLocal(fresh));
  EXPECT_EQ(fresh.Name(), "Fresh");
  // A list that is null is kept apart from one that is empty. The difference has to survive the
  // load, since the file is saved again below and compared byte for byte.
  EXPECT_FALSE(fresh.HasPurchasedAtlasList());
  StorageTool::SaveClassToLocal(fresh);
  engine.DrainWorkers();
  EXPECT_EQ(*engine::FileSystem::ReadBytes(RecordFile("UserData")).value,
            testing::BytesOfHex(testing::kEarlierFreshUserDataFile));

  // The JSON form and the cloud document of the same record keep their text too.
  EXPECT_EQ(engine::DumpJson(data.ToJson()), testing::kEarlierUserDataJson);
  EXPECT_EQ(engine::DumpJson(FireStoreUserData::FromUserData(data).ToDocument()), testing::kEarlierCloudDocument);
  // Both sides have gone through the cloud form, so the check is that parsing the document loses
  // nothing, without asking the cloud form to hold each field of the record.
  EXPECT_EQ(FireStoreUserData::FromDocument(*engine::ParseJson(testing::kEarlierCloudDocument))->ToUserData().ToJson(),
            FireStoreUserData::FromUserData(data).ToUserData().ToJson());
}

TEST_F(PlayerRecordTest, CoinsAreGrantedAndSpentWithTheirEventCountersAndAnalytics) {
  UserInfoManager& users = UserInfoManager::Instance();
  users.InitLocalUserData();

  users.AddItem(UserItemType::Gold, 30, "chest");
  EXPECT_EQ(users.Gold(), 40);
  EXPECT_EQ(changes, (std::vector<Change>{{0, 30, 40}}));
  ASSERT_FALSE(Analytics::EventReports().empty());
  const auto& earn = Analytics::EventReports().back();
  EXPECT_EQ(earn.name, "earn_virtual_currency");
  EXPECT_EQ(Parameter(earn, "balance"), "40");
  EXPECT_EQ(Parameter(earn, "value"), "30");
  EXPECT_EQ(Parameter(earn, "item_category"), "chest");
  // No level name is stored under kLastLevelNameKey yet, so the report falls back to "no_start".
  // Once the key holds "Main-7", the spend below reports that name.
  EXPECT_EQ(Parameter(earn, "level_name"), "no_start");
  EXPECT_EQ(users.LocalUserData().noniap_coin, 30);
  EXPECT_EQ(Property("noniap_coin"), "30");
  EXPECT_EQ(Property("coin"), "40");

  // The category decides the counter: EarnIAPCategory adds to iap_coin and leaves noniap_coin at
  // 30, while "chest" did the opposite. The balance is now 140.
  users.AddItem(UserItemType::Gold, 100, Analytics::EarnIAPCategory);
  EXPECT_EQ(users.LocalUserData().iap_coin, 100);
  EXPECT_EQ(users.LocalUserData().noniap_coin, 30);

  // A spend is applied with its event; one above the balance changes nothing at all.
  engine::Preferences::Instance().SetString(Analytics::kLastLevelNameKey, "Main-7");
  // Cleared so that the list compared below covers both spends: 140 - 136 leaves 4 with one event,
  // and the refused spend of 10 must add none.
  changes.clear();
  EXPECT_TRUE(users.CostItem(UserItemType::Gold, 136, "hint"));
  EXPECT_EQ(users.Gold(), 4);
  EXPECT_EQ(Analytics::EventReports().back().name, "spend_virtual_currency");
  EXPECT_EQ(Parameter(Analytics::EventReports().back(), "level_name"), "Main-7");
  // Remembered before the refused spend, to show that it sends no analytics report either.
  const std::size_t reports = Analytics::EventReports().size();
  EXPECT_FALSE(users.CostItem(UserItemType::Gold, 10, "hint"));
  EXPECT_EQ(users.Gold(), 4);
  EXPECT_EQ(changes, (std::vector<Change>{{0, -136, 4}}));
  EXPECT_EQ(Analytics::EventReports().size(), reports);
  EXPECT_EQ(Restart().Gold(), 4);
}

TEST_F(PlayerRecordTest, LevelAndEntitlementsReportTheirUserProperties) {
  UserInfoManager& users = UserInfoManager::Instance();
  users.InitLocalUserData();
  int played = 0, levelChanges = 0;
  EventMgr::Instance().AddListener<EventPlayedLevelCountChange>(EventDelegate<EventPlayedLevelCountChange>(
      [&](const EventPlayedLevelCountChange& e) { played = e.playedLevel; }));
  EventMgr::Instance().AddListener<EventPlayerLevelChange>(
      EventDelegate<EventPlayerLevelChange>([&](const EventPlayerLevelChange&) { ++levelChanges; }));
  users.IncreaseUserLevel();
  EXPECT_EQ(users.Level(), 2);
  EXPECT_EQ(played, 2);
  EXPECT_EQ(levelChanges, 1);
  // The property counts levels finished, one less than the level now open: moving from 1 to 2
  // reports "1", while the played-level event carries 2.
  EXPECT_EQ(Property("b_level"), "1");
  EXPECT_EQ(mavo::sdk::framework::LegacySDKProxy::ReportedUserProperties().back(),
            (std::pair<std::string, std::string>{"b_level", "1"}));

  users.UpdateUserNoADProperty(true);
  users.UpdateUserHasBuyProperty(true);
  EXPECT_TRUE(users.IsNoAD());
  EXPECT_TRUE(users.IsBuyProp());
  EXPECT_EQ(Property("no_ads"), "true");
  EXPECT_EQ(Property("is_iap_user"), "true");
  // A value outside the known item types gives -1, which cannot be mistaken for an empty balance
  // of 0.
  EXPECT_EQ(users.GetItemValue(static_cast<UserItemType>(7)), -1);

  // A negative amount is raised to 0 before it is stored and reported, so the property reads "0"
  // and not "-5".
  users.Data().SetPlayerGold(-5, true);
  EXPECT_EQ(users.Gold(), 0);
  EXPECT_EQ(Property("coin"), "0");
}

TEST_F(PlayerRecordTest, ACloudCopyMergesTheHigherProgressAndAnyEntitlement) {
  // `expect` names just the fields a case is about; other fields of the merged record are not
  // compared with it.
  struct Case {
    const char* what;
    engine::Json own, cloud, expect;
  };
  // Fields merge one by one, not record against record: own {level 40, gold 5} and cloud {level
  // 20, gold 90} give level 40 with gold 90. No-ads in either copy also sets the purchase flag,
  // but a purchase alone does not grant no-ads. Collections keep the player's order and append the
  // cloud's new ones: a, b with c, b, d gives a, b, c, d.
  const Case cases[] = {
      {"lower level, more coins", {{"_level", 40}, {"_gold", 5}}, {{"_level", 20}, {"_gold", 90}},
       {{"_level", 40}, {"_gold", 90}, {"_noAD", false}, {"_hasBuyProp", false}}},
      {"no-ads in the cloud", {{"_playLevel", 9}}, {{"_noAD", true}, {"_playLevel", 3}},
       {{"_noAD", true}, {"_hasBuyProp", true}, {"_playLevel", 9}}},
      {"a purchase at home", {{"_hasBuyProp", true}}, {}, {{"_noAD", false}, {"_hasBuyProp", true}}},
      {"collections", {{"_purchasedAtlas", {"a", "b"}}}, {{"_purchasedAtlas", {"c", "b", "d"}}},
       {{"_purchasedAtlas", {"a", "b", "c", "d"}}}},
      {"identity stays", {{"_name", "Me"}, {"_udid", "u1"}}, {{"_name", "Them"}, {"_udid", "u2"}},
       {{"_name", "Me"}, {"_udid", "u1"}}},
  };
  // Progress records for three collections: "b" is owned on both sides, "c" only in the cloud and
  // "e" by neither. "d" is bought in the cloud but has no record, so the merge also has to cope
  // with a missing one.
  for (const char* id : {"b", "c", "e"}) AtlasLocalData::Instance().AllItemPlayerData.atlasItemPlayerDatas.push_back({id});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    UserData own = UserData::FromJson(c.own);
    own.SetServerUserData(UserData::FromJson(c.cloud));
    const engine::Json merged = own.ToJson();
    for (const auto& [key, value] : c.expect.items()) EXPECT_EQ(merged.at(key), value) << key;
    // The test makes no save call of its own: the merge has to store its result, which is read
    // back here once the workers are done.
    engine.DrainWorkers();
    UserData stored;
    ASSERT_TRUE(StorageTool::LoadClassFromLocal(stored));
    EXPECT_EQ(stored.ToJson(), merged);
  }
  // The collection progress unlocks the cloud's bought collections it holds records of.
  AtlasLocalData& progress = AtlasLocalData::Instance();
  EXPECT_TRUE(progress.GetAtlasItemPlayerData("c", nullptr)->isUnlocked);
  EXPECT_TRUE(progress.GetAtlasItemPlayerData("b", nullptr)->isUnlocked);
  // The merge unlocks by the cloud's list, not whatever has a progress record.
  EXPECT_FALSE(progress.GetAtlasItemPlayerData("e", nullptr)->isUnlocked);

  UserData data;
  // The result tells whether the collection was new; adding it again returns false and leaves a
  // single entry.
  EXPECT_TRUE(data.AddPurchasedAtlas("x"));
  EXPECT_FALSE(data.AddPurchasedAtlas("x"));
  EXPECT_EQ(data.PurchasedAtlas(), std::vector<std::string>{"x"});
}

// Stored and cloud numbers at the ends of their type used to overflow the sums made from them
// (the next levels, the grade band, coins plus a reward).
TEST_F(PlayerRecordTest, NumbersOutOfRangeInAnyCopyAreBroughtIntoRange) {
  constexpr int kTop = std::numeric_limits<int>::max();
  constexpr int kBottom = std::numeric_limits<int>::min();
  struct Case {
    engine::Json stored;
    int level, gold, playLevel, chestLevel;
    int cloudLevel;  // a cloud copy keeps 0 (no level); the player's own record starts at the first
    bool damaged;    // the own record held a number out of range: kept as it was, with an error line
  };
  // Level 0 shows the two lower bounds: the player's own record is raised to 1, while a cloud copy
  // keeps 0. The last case is in range throughout and must cause neither an error line nor a kept
  // copy.
  const Case cases[] = {
      {{{"_level", kTop}, {"_gold", kTop}, {"_playLevel", kTop}, {"_chestBonusFinishLevel", kTop}},
       UserData::kMaxLevel, UserData::kMaxGold, UserData::kMaxLevel, UserData::kMaxLevel, UserData::kMaxLevel, true},
      {{{"_level", kBottom}, {"_gold", kBottom}, {"_playLevel", -1}, {"_chestBonusFinishLevel", kBottom}}, 1, 0, 0, 0, 0,
       true},
      {{{"_level", 0}, {"_gold", 7}, {"_playLevel", 3}, {"_chestBonusFinishLevel", 2}}, 1, 7, 3, 2, 0, true},
      {{{"_level", 5}, {"_gold", 7}, {"_playLevel", 3}, {"_chestBonusFinishLevel", 2}}, 5, 7, 3, 2, 5, false},
  };
  // The contents of the damaged files set aside, found by the start of their names; what follows
  // "corrupt-" does not matter.
  const auto copies = [this] {
    std::vector<std::string> texts;
    for (const auto& entry : fs::directory_iterator(dir.Path()))
      if (entry.path().filename().string().rfind("UserData_RELEASE.data.corrupt-", 0) == 0)
        texts.push_back(*engine::FileSystem::ReadText(entry.path()));
    return texts;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored.dump());
    // The file as another build (or a damaged copy) left it: written without the bounds.
    UserData raw;
    // Fills the record without applying bounds, unlike UserData::FromJson further down. Going
    // through FromJson here would put corrected numbers in the file and leave nothing to detect.
    engine::RecordFromJson(c.stored, raw, engine::RecordForms::Json);
    StorageTool::SaveClassToLocal(raw);
    engine.DrainWorkers();
    // Read before the restart, which may replace the file with a corrected one. The kept copy has
    // to match these contents exactly.
    const std::string written = *engine::FileSystem::ReadText(RecordFile("UserData"));
    // Copies left by the case before are removed, so that the check below sees just what this
    // restart sets aside.
    for (const auto& entry : fs::directory_iterator(dir.Path()))
      if (entry.path().filename().string().rfind("UserData_RELEASE.data.corrupt-", 0) == 0) fs::remove(entry.path());
    engine::LogCapture log;
    const UserData& local = Restart().Data();
    EXPECT_EQ(log.Contains(engine::LogLevel::Error, "the player record is damaged"), c.damaged);
    EXPECT_EQ(copies(), c.damaged ? std::vector<std::string>{written} : std::vector<std::string>{});
    const UserData cloud = UserData::FromJson(c.stored);
    EXPECT_EQ(local.Level(), c.level);
    EXPECT_EQ(cloud.Level(), c.cloudLevel);
    // The remaining bounds are the same for both copies; only the level, checked above, differs
    // between them.
    for (const UserData* copy : {&local, &cloud}) {
      EXPECT_EQ(copy->Gold(), c.gold);
      EXPECT_EQ(copy->PlayLevel(), c.playLevel);
      EXPECT_EQ(copy->ChestBonusFinishLevel(), c.chestLevel);
    }
  }
  UserData data;
  data.SetPlayerGold(kTop, false);
  data.SetPlayerLevel(kTop, false);
  EXPECT_EQ(data.Gold(), UserData::kMaxGold);
  EXPECT_EQ(data.Level(), UserData::kMaxLevel);
  // The grade band of the highest level is a band of levels, not an overflow.
  const GloryGradeConfig band = GloryConfig().GetGradeConfig(UserData::kMaxLevel);
  // Together the two checks say that the highest level lies inside its band, start <= kMaxLevel <=
  // end, with neither end wrapped round to a negative number.
  EXPECT_LT(band.start_level, UserData::kMaxLevel + 1);
  EXPECT_GE(band.end_level, UserData::kMaxLevel);
  // The level is brought down to kMaxLevel before the grade is worked out, so the largest int
  // gives the same grade as the highest level.
  EXPECT_EQ(GloryGradeConfig::ComputedBand(kTop).grade, UserData::kMaxLevel / 100 + 6);
}

// The order matters because the JSON text of a record is compared as a whole in the test of the
// stored files; moving a field changes that text.
TEST_F(PlayerRecordTest, TheJsonFormListsTheFieldsInRecordOrder) {
  const engine::Json json = UserData().ToJson();
  std::vector<std::string> keys;
  for (const auto& [key, value] : json.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"_udid", "_name", "_country", "_gold", "_chestBonusFinishLevel", "_level",
                                            "_noAD", "_hasBuyProp", "_isNoUseTaskButton", "_playLevel", "_eventTest",
                                            "_isNewOldEventIsTest", "_isEventNewOld", "_purchasedAtlas"}));
  EXPECT_EQ(json.at("_purchasedAtlas"), engine::Json::array());
  EXPECT_EQ(json.at("_name"), "Player");
  // Values that cannot be read as an int leave the field at its default: text for the coins, and
  // 1e12 for the level. The latter is not cut to kMaxLevel, as the largest int is in the test
  // above.
  EXPECT_EQ(UserData::FromJson(engine::Json{{"_gold", "lots"}, {"_level", 1e12}}).ToJson(), json);
}

TEST_F(PlayerRecordTest, StartDaysCountOncePerCalendarDay) {
  UserInfoManager::Instance().InitLocalUserData();
  EXPECT_EQ(Restart().LocalUserData().GapDays(), 1);
  // The last second of the same day: another start does not count. Two seconds later the date has
  // changed and the count goes to 2, although far less than 24 hours have passed.
  SetNow(2024, 3, 5, 23, 59, 59);
  EXPECT_EQ(Restart().LocalUserData().GapDays(), 1);
  SetNow(2024, 3, 6, 0, 0, 1);
  LocalUserInfo& local = Restart().LocalUserData();
  EXPECT_EQ(local.GapDays(), 2);
  // The start is stored as the date at midnight, without the one second past it.
  EXPECT_EQ(local.TchTime().Ticks(), DateTime::FromCivil(2024, 3, 6).Ticks());

  local.SetLastPopRateGameTime(DateTime::FromCivil(2024, 2, 28, 12, 0, 0, DateTimeKind::Utc));
  // 2024 has a 29 February, so noon on the 28th to noon on 5 March is six days; the half day left
  // over is dropped, not rounded up.
  EXPECT_EQ(local.GetLastPopGapPassDays(), 6);  // 6 days and 12 hours

  // The day is the player's local one, stored as a local date as earlier versions did.
  engine.GetClock().SetLocalOffset(std::chrono::minutes(9 * 60));
  SetNow(2024, 3, 6, 14, 59, 59);  // 23:59:59 local
  EXPECT_EQ(Restart().LocalUserData().GapDays(), 2);
  SetNow(2024, 3, 6, 15, 0, 1);  // the next local day, still the same UTC day
  LocalUserInfo& later = Restart().LocalUserData();
  EXPECT_EQ(later.GapDays(), 3);
  // Midnight of 7 March, the player's date, while the UTC date is still the 6th.
  EXPECT_EQ(later.LastGameTime().Ticks(), DateTime::FromCivil(2024, 3, 7).Ticks());
  EXPECT_EQ(later.LastGameTime().Kind(), DateTimeKind::Local);
}

TEST_F(PlayerRecordTest, AnUnreadablePlayerRecordIsKeptAndTheGameStartsAsANewPlayer) {
  const std::string garbage = "not a record at all";
  // Written before the manager starts, so its first load meets a file that it cannot parse.
  ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(RecordFile("UserData"), garbage));
  engine::LogCapture log;
  UserInfoManager& users = UserInfoManager::Instance();
  users.InitLocalUserData();
  engine.DrainWorkers();
  EXPECT_EQ(users.Gold(), 10);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, StorageTool::kLoadFailedTag));
  std::vector<fs::path> kept;
  for (const auto& entry : fs::directory_iterator(dir.Path()))
    if (entry.path().filename().string().rfind("UserData_RELEASE.data.corrupt-", 0) == 0) kept.push_back(entry.path());
  // Asserted because the next line reads kept[0]. Exactly one copy is expected, holding the
  // unreadable text unchanged.
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(*engine::FileSystem::ReadText(kept[0]), garbage);
  // The start also put a readable record in place of the garbage, so the next load succeeds.
  UserData fresh;
  EXPECT_TRUE(StorageTool::LoadClassFromLocal(fresh));
}

TEST_F(PlayerRecordTest, CountryFlagsComeFromTheFlagsBundleByLowerCaseCode) {
  UserInfoManager& users = UserInfoManager::Instance();
  GameAssetManager* assets = GameAssetManager::Instance();
  ASSERT_NE(assets, nullptr);
  // Has to come before any real lookup: the bundle count of 0 on the next line only proves
  // something while no flag has been loaded.
  EXPECT_EQ(users.GetCountryFlag(""), nullptr);
  EXPECT_EQ(assets->CachedBundleCount(), 0u) << "an empty code loads nothing";
  auto us = users.GetCountryFlag("US");
  ASSERT_NE(us, nullptr);
  // Upper and lower case lead to the same flag object, not just an equal one.
  EXPECT_EQ(users.GetCountryFlag("us"), us);
  EXPECT_EQ(assets->CachedBundleCount(), 1u) << "the bundle is loaded once";
  // A code the bundle has no flag for gives null, so callers must be ready for a missing flag.
  EXPECT_EQ(users.GetCountryFlag("zz-unknown"), nullptr);
}

}  // namespace
}  // namespace game
