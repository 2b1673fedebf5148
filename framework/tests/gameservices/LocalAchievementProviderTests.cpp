// [LocalAchievementProvider] counting on the device: steps of at least 1 that stop at the target,
// unlocks that fill it, records filed under a binding of the definition for the current player,
// and an initialisation that is tried again after a failure.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "framework/gameservices/AchievementDiagnostics.h"
#include "framework/gameservices/Achievements.h"
#include "framework/gameservices/GameServices.h"
#include "framework/gameservices/LocalAchievementProvider.h"
#include "framework/tests/gameservices/AchievementStoreFixture.h"
#include "platform/sqlite/SqliteDatabase.h"

namespace mavo::sdk::framework::gameservices {
namespace {

// Counts and unlocks through the provider, then reads the written record straight from the store,
// so a check sees what was persisted and not only what the call returned. StoreProgress seeds a
// record part way to its target, the provider takes it further, and Stored fetches it back by
// player and achievement id. The provider comes from Instance, so its initialised state carries
// over from one call of a test to the next. The last test relies on this state: it has to begin
// before any initialisation has succeeded.
class LocalAchievementProviderTest : public testing::AchievementStoreTest {
 protected:
  std::shared_ptr<LocalAchievementProvider> provider = LocalAchievementProvider::Instance();

  // Looks in the database under the player, a colon and the achievement's id, without going
  // through the provider. An empty result means no record has that key, which is how the tests
  // show that nothing was written.
  std::optional<AchievementItem> Stored(const Achievement& a, const std::string& player = "local_player") {
    return Run(Db()->GetAchievementByKey(player + ":" + a.Id()));
  }
  // A record at the given progress, as an earlier count left it.
  void StoreProgress(const Achievement& a, int32_t progress) {
    // Increment initialises by itself, but this helper calls the static GetOrCreateRecord and
    // saves directly, so it has to initialise first.
    Run(provider->Initialize());
    const AchievementItem made = Run(LocalAchievementProvider::GetOrCreateRecord(
        "", a, a.GetBinding("google_play_games"), "google_play_games"));
    // The record is const and UpdateProgress yields a changed one, so only the saved result
    // carries the new progress.
    Run(Db()->SaveAchievement(made.UpdateProgress(progress)));
  }
};

TEST_F(LocalAchievementProviderTest, StepsCountAtLeastOneAndStopAtTheTarget) {
  const Achievement& a = Achievements::Object_Seeker_IV;  // target 100
  int expected = 0;
  // The steps 0 and -4 count as 1 each and 3 counts as itself, so the stored progress runs 1, 2,
  // 5. That stays below 100, so each call answers false.
  for (const int step : {0, -4, 3}) {
    SCOPED_TRACE(step);
    EXPECT_FALSE(Run(provider->Increment(a, step)));
    expected += step < 1 ? 1 : step;
    EXPECT_EQ(Stored(a)->Progress(), expected);
  }
  const Achievement& b = Achievements::Object_Seeker_III;  // target 10
  StoreProgress(b, 9);
  // 9 + 5 would be 14; the record stops at 10 and the call answers true because the target is
  // reached.
  EXPECT_TRUE(Run(provider->Increment(b, 5)));
  EXPECT_EQ(Stored(b)->Progress(), 10);
  EXPECT_TRUE(Stored(b)->Unlocked());

  // At the target it is written again, LocalOnly and freshly stamped.
  Run(Db()->SaveAchievement(Stored(b)->CopyWith({.syncState = AchievementSyncState::Synced})));
  // Moves the clock 5 seconds past the stored stamp, so a stamp left untouched could not be taken
  // for a fresh one.
  engine.GetClock().SetFixedUnixMs(Stored(b)->LastUpdatedAt() + 5000);
  EXPECT_TRUE(Run(provider->Increment(b, 1)));
  EXPECT_EQ(Stored(b)->Progress(), 10);
  // The record was saved as Synced just before, so LocalOnly can come only from this last
  // increment.
  EXPECT_EQ(Stored(b)->SyncState(), AchievementSyncState::LocalOnly);
  EXPECT_EQ(Stored(b)->LastUpdatedAt(), engine.GetClock().UtcNowMs());
}

TEST_F(LocalAchievementProviderTest, UnlockFillsTheTargetOfEitherKindAndOneStepOnesCannotBeIncremented) {
  const AchievementProviderUnlockResult single = Run(provider->Unlock(Achievements::Object_Seeker_I));
  EXPECT_EQ(single.Status, AchievementUnlockStatus::Success);
  EXPECT_EQ(single.ProviderId, "local");
  EXPECT_EQ(single.Description, "");
  EXPECT_TRUE(Stored(Achievements::Object_Seeker_I)->Unlocked());

  // Starts at 3 of 365, so the unlock has to fill up a record that exists, where the one above had
  // none.
  StoreProgress(Achievements::Perseverance_V, 3);
  EXPECT_EQ(Run(provider->Unlock(Achievements::Perseverance_V)).Status, AchievementUnlockStatus::Success);
  EXPECT_EQ(Stored(Achievements::Perseverance_V)->Progress(), 365);
  EXPECT_TRUE(Stored(Achievements::Perseverance_V)->Unlocked());

  EXPECT_EQ(Failure(provider->Increment(Achievements::Booster_Expert_I, 1)),
            "Achievement Booster_Expert_I does not support incremental progress.");
  // The refusal comes before a record is made, so a failed increment leaves no empty entry behind.
  EXPECT_FALSE(Stored(Achievements::Booster_Expert_I)) << "nothing written";
}

TEST_F(LocalAchievementProviderTest, RecordsAreFiledForTheCurrentPlayerUnderTheResolvedBinding) {
  const Achievement& a = Achievements::Search_Master_II;
  struct Case {
    const char* lastProvider;
    const char* want;
  } cases[] = {{"", "google_play_games"},
               {"local", "google_play_games"},
               {"unbound_service", "google_play_games"},
               {"apple_game_center", "apple_game_center"}};
  for (const Case& c : cases) {
    // The resolver takes the last provider from the diagnostics. A name the definition has a
    // binding for wins; an empty, local or unbound one gives way to google_play_games.
    AchievementDiagnostics::Update(AchievementOperation::Increment, c.lastProvider, true, std::nullopt);
    EXPECT_EQ(LocalAchievementProvider::ResolveBindingProviderId(a), c.want) << c.lastProvider;
  }
  const Achievement onlyOther = Achievement::Create(
      "Other", AchievementRecordType::Incremental, 3, {ServiceBinding::Create("x", "X1"), ServiceBinding::Create("y", "Y1")},
      "", "", "");
  // Clears the apple_game_center left by the loop. The increment for p1 below also needs this,
  // since it expects the google_play_games binding.
  AchievementDiagnostics::Update(AchievementOperation::Increment, "", true, std::nullopt);
  EXPECT_EQ(LocalAchievementProvider::ResolveBindingProviderId(onlyOther), "x") << "the first binding";

  // Set before the increment, because the record is filed under whoever is the current player at
  // that time.
  GameServices::Instance().ContextInternal().SetCurrentPlayerId("p1");
  EXPECT_FALSE(Run(provider->Increment(a, 2)));
  const std::optional<AchievementItem> record = Stored(a, "p1");
  ASSERT_TRUE(record);
  EXPECT_EQ(record->PlayerId(), "p1");
  EXPECT_EQ(record->ProviderId(), "google_play_games");
  EXPECT_EQ(record->PlatformId(), a.GetBinding("google_play_games").RemoteId());
  EXPECT_EQ(record->MetadataJson(), a.GetBinding("google_play_games").MetadataJson());
  EXPECT_EQ(record->Progress(), 2);
  EXPECT_FALSE(Stored(a)) << "nothing under the local player";
  EXPECT_EQ(Run(provider->LoadAchievements("p1")).size(), 1u);
}

TEST_F(LocalAchievementProviderTest, AFailedFirstInitialisationIsTriedAgain) {
  // A sound database of this version without the achievements table: it opens, and the first
  // read of the records fails (a damaged file would be set aside and made anew instead).
  std::filesystem::create_directories(DatabaseFile().parent_path());
  // The database object is a temporary that is destroyed at the end of this statement, so its
  // connection is closed before the provider opens the file.
  platform::sqlite::SqliteDatabase(DatabaseFile()).ExecFixed("PRAGMA user_version = 2");
  EXPECT_NE(Failure(provider->Increment(Achievements::Object_Seeker_II, 1)), "");
  EXPECT_FALSE(provider->IsInitialized());
  // With the faulty file gone, the next increment initialises again and starts from a new
  // database.
  std::filesystem::remove(DatabaseFile());
  EXPECT_FALSE(Run(provider->Increment(Achievements::Object_Seeker_II, 1)));
  EXPECT_TRUE(provider->IsInitialized());
  EXPECT_TRUE(LocalAchievementProvider::Instance()->Initialize().IsCompleted()) << "no wait once initialised";
  EXPECT_EQ(Stored(Achievements::Object_Seeker_II)->Progress(), 1);
}

}  // namespace
}  // namespace mavo::sdk::framework::gameservices
