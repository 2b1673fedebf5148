// [GooglePlayGamesService] the games service's synchronisation after the launch's first sign-in
// (player id, the counts of before moved, bindings checked, remote into local without lowering,
// local into remote by deltas and single unlocks, Ready or Error), its data store's snapshot, and
// its achievement provider's ready paths and refusals.
#include "framework/gameservices/GooglePlayGamesService.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/account/AuthCredentialManager.h"
#include "framework/gameservices/Achievements.h"
#include "framework/gameservices/GameServiceDatabase.h"
#include "framework/gameservices/GameServiceErrors.h"
#include "framework/gameservices/GameServicePackage.h"
#include "framework/gameservices/GameServices.h"
#include "framework/gameservices/GamesCredentialDelegate.h"
#include "framework/gameservices/GooglePlayGamesServiceBuilder.h"
#include "framework/gameservices/LocalAchievementProvider.h"
#include "framework/tests/gameservices/GamesSignInFixture.h"

namespace mavo::sdk::framework::gameservices {
namespace {

using platform::gamesservice::RemoteAchievement;
using State = GameServiceDataStoreState;
using testing::GamesSignInTest;

// Checks the synchronisation between the local achievement database, the data store's snapshot and
// the games service. The first group of tests starts a package, signs in and waits until the whole
// flow settles in Ready or Error. The second group marks the bindings verified by hand and calls
// the merge, the push and the provider one at a time. The snapshot is the hinge: merge, push and
// provider all compare against it and not against live service values, so a test loads or sets it
// before the call it checks.
constexpr const char* kTag = "GooglePlayGamesService";
constexpr const char* kGames = "google_play_games";

// Tests name achievements by their local definition, while the service knows them only by the id
// in this binding.
std::string RemoteId(const Achievement& a) { return a.GetBinding(kGames).RemoteId(); }

class GamesSyncTest : public GamesSignInTest {
 protected:
  // The package with the games sign-in method and the games service, started.
  void Start() {
    Run(AuthCredentialManager::Initialize({std::make_shared<GamesCredentialDelegate>()}));
    // Kept apart from the package so that tests can reach the data store, the provider and the
    // single sync steps directly.
    service = GooglePlayGamesServiceBuilder::Build(nullptr);
    pkg = GameServicePackage::Builder().AddService(service).UseLocalAchievements(Achievements::AllAchievements()).Build();
    Run(pkg->InitializeAsync());
  }
  // Frames (a tenth of a second each) until the condition holds; false after `seconds`.
  bool Until(const std::function<bool()>& condition, double seconds = 10) {
    // The condition is tested before each step, so one that already holds costs no frame.
    for (double t = 0; t < seconds && !condition(); t += 0.1) engine.Step(0.1f);
    return condition();
  }
  // Relies on the order of the state enum: Ready and Error must both come after Initialized and
  // Updating. It is therefore true for a failed flow too, and each test checks which of the two it
  // got.
  bool Settled() { return Until([&] { return service->DataStore()->State() >= State::Ready; }); }
  std::optional<AchievementItem> Row(const std::string& key) {
    // Keys have the form "player:achievement", such as "P1:Object_Seeker_II", with "local_player"
    // as the owner before any sign-in.
    return Run(GameServiceDatabase::Instance()->GetAchievementByKey(key));
  }
  // A stored record of the player.
  void Store(const std::string& player, const Achievement& a, int progress, bool unlocked) {
    // The record is created first if it is missing, so a test can store progress without caring
    // whether the row exists.
    AchievementItem record = Run(GameServiceDatabase::Instance()->GetOrCreateAchievementRecord(
        player, "", kGames, a, a.GetBinding(kGames)));
    Run(GameServiceDatabase::Instance()->SaveAchievement(record.UpdateProgress(progress, unlocked)));
  }
  RemoteAchievement Remote(const Achievement& a) {
    for (const RemoteAchievement& r : games.Progress())
      if (r.id == RemoteId(a)) return r;
    // An id the service does not list gives a default record, not a failure.
    return {};
  }
  // Sends the service's steps (and waits for the answer).
  void Count(const Achievement& a, int steps) {
    if (a.IsIncremental()) {
      games.IncrementAchievement(RemoteId(a), steps, {});
    } else {
      // A single achievement has no steps, so the argument is ignored and any count unlocks it.
      games.UnlockAchievement(RemoteId(a), {});
    }
    // The call passes no callback, so a frame is stepped to let the service handle it before the
    // test goes on.
    Frames(1);
  }

  std::shared_ptr<GooglePlayGamesService> service;
  std::shared_ptr<GameServicePackage> pkg;
};

TEST_F(GamesSyncTest, AfterTheFirstSignInTheDevicesCountsMoveToThePlayerAndReachTheService) {
  Device("P1", "none");
  Start();
  EXPECT_EQ(service->DataStore()->State(), State::Initialized);
  // Nobody is signed in yet, so these two counts are stored under "local_player". The flow later
  // has to move them to P1.
  EXPECT_TRUE(Run(pkg->Increment(Achievements::Object_Seeker_II, 2)));
  EXPECT_TRUE(Run(pkg->Unlock(Achievements::Object_Seeker_I)));
  games.SetPlayer("P1");  // the player's counts at the service: some ahead, some behind
  Count(Achievements::Object_Seeker_III, 4);
  Count(Achievements::Treasure_Hunter_I, 1);
  // Signing out leaves the counts at the service but makes the sign-in below the first one the
  // package sees.
  games.SignOut();

  engine::Task<GooglePlayGamesAuthStatus> signIn = agent.ManualAuthenticateAsync();
  Frames(2);
  SignInSheet(true);
  EXPECT_EQ(Run(signIn), GooglePlayGamesAuthStatus::Success);
  Frames(3);
  EXPECT_EQ(service->DataStore()->State(), State::Updating) << "the flow waits half a second first";
  ASSERT_TRUE(Settled());
  EXPECT_EQ(service->DataStore()->State(), State::Ready);
  EXPECT_TRUE(pkg->IsGameServiceReady());
  EXPECT_EQ(GameServices::Instance().Context().CurrentPlayerId(), "P1");

  EXPECT_FALSE(Row("local_player:Object_Seeker_II")) << "moved to the player";
  EXPECT_EQ(Row("P1:Object_Seeker_II")->Progress(), 2);
  EXPECT_EQ(Row("P1:Object_Seeker_III")->Progress(), 4) << "restored from the service";
  EXPECT_TRUE(Row("P1:Treasure_Hunter_I")->Unlocked());
  // The device had 2 and the service 0, so the flow sends an increment of 2.
  EXPECT_EQ(Remote(Achievements::Object_Seeker_II).currentSteps, 2) << "sent as a delta";
  EXPECT_TRUE(Remote(Achievements::Object_Seeker_I).completed) << "a single unlock";
  EXPECT_TRUE(Achievements::Object_Seeker_II.IsBindingVerified(kGames));
  // Each step must be logged exactly once, which also shows that one sign-in starts one flow.
  for (const char* step : {"Sync flow: verify bindings.", "Sync flow: update data.",
                           "Sync flow: sync from Google Play Games to local database.", "Sync flow: sync from local database.",
                           "Sync flow completed; data store state is Ready."})
    EXPECT_EQ(Lines(kTag, step).size(), 1u) << step;

  // Ready: counts now reach the service too; a later login starts nothing.
  EXPECT_TRUE(Run(pkg->Increment(Achievements::Object_Seeker_II, 1)));
  Frames(2);
  // The 2 steps from the flow plus the 1 just counted.
  EXPECT_EQ(Remote(Achievements::Object_Seeker_II).currentSteps, 3);
  agent.SetPlayer("P1");
  // Calls the login handler directly, as a second login would, and expects it to stop at the state
  // check.
  Run(GooglePlayGamesService::HandleLoginSucceededAsync(service));
  EXPECT_EQ(Lines(kTag, "Skip sync flow; data store state is Ready.").size(), 1u);
}

TEST_F(GamesSyncTest, ASignInBeforeTheStartRunsTheFlowAndALoginDuringItIsSkipped) {
  Device("P1", "success");
  EXPECT_TRUE(Run(agent.EnsureAuthenticatedAsync()));
  // The login goes out one frame after the sign-in ends. Stepping past it means the service must
  // pick it up from the stream's latest value when it subscribes.
  Frames(2);  // published before the service subscribes
  Start();
  Frames(1);
  EXPECT_EQ(service->DataStore()->State(), State::Updating);
  // The state is already Updating, and that alone keeps a second flow from running beside the
  // first.
  Run(GooglePlayGamesService::HandleLoginSucceededAsync(service));
  EXPECT_EQ(Lines(kTag, "Skip sync flow; data store state is Updating.").size(), 1u);
  ASSERT_TRUE(Settled());
  EXPECT_EQ(service->DataStore()->State(), State::Ready) << "not stuck at Initialized";
}

TEST_F(GamesSyncTest, ElevenEmptyLoadsLeaveTheBindingsAloneAndTheFlowStillEndsReady) {
  Device("P1", "success");
  // Eleven is the first load plus all ten retries, so verification runs out of attempts.
  games.SetEmptyLoads(11);
  Start();
  Store("local_player", Achievements::Object_Seeker_II, 3, false);
  EXPECT_TRUE(Run(agent.EnsureAuthenticatedAsync()));
  // Ten retries of 500 ms take about 5 s, which fits in the 10 s that Settled allows.
  ASSERT_TRUE(Settled());
  EXPECT_EQ(service->DataStore()->State(), State::Ready);
  std::vector<std::string> retries = Lines(kTag, "Loaded 0 achievements from Google Play Games while verifying bindings.");
  ASSERT_EQ(retries.size(), 10u);
  EXPECT_NE(retries.front().find("Retry 1/10 after 500ms."), std::string::npos) << retries.front();
  EXPECT_NE(retries.back().find("Retry 10/10 after 500ms."), std::string::npos) << retries.back();
  EXPECT_EQ(Lines(kTag, "Failed to load Google Play Games achievements for binding verification after retries.").size(), 1u);
  EXPECT_FALSE(Achievements::Object_Seeker_II.IsBindingVerified(kGames));
  EXPECT_EQ(Lines(kTag, "Skipping sync for achievement Object_Seeker_II: binding not verified.").size(), 1u);
  EXPECT_EQ(Remote(Achievements::Object_Seeker_II).currentSteps, 0) << "nothing sent";
  // Ready does not imply verified bindings: the provider checks the binding separately and throws
  // at the call, before there is a task.
  EXPECT_THROW((void)service->AchievementProvider()->Unlock(Achievements::Object_Seeker_I), InvalidOperationError)
      << "every later count is refused as not verified";
}

TEST_F(GamesSyncTest, ADatabaseErrorDuringTheMergeEndsInError) {
  Device("P1", "success");
  Start();
  games.SetPlayer("P1");
  // The player has no local row for this achievement, so the merge has to insert one and runs into
  // the trigger below.
  Count(Achievements::Object_Seeker_III, 4);  // to restore: an insert
  // Created only after Start, so that the package's own start is not disturbed. It refuses inserts
  // alone; reads and updates still work.
  Exec("CREATE TRIGGER refuse BEFORE INSERT ON achievements BEGIN SELECT RAISE(ABORT, 'disk refused'); END;");
  EXPECT_TRUE(Run(agent.EnsureAuthenticatedAsync()));
  ASSERT_TRUE(Settled());
  EXPECT_EQ(service->DataStore()->State(), State::Error);
  EXPECT_FALSE(pkg->IsGameServiceReady());
  const std::vector<std::string> failed = Lines(kTag, "Google Play Games initialization failed: ");
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_NE(failed[0].find("disk refused"), std::string::npos) << failed[0];
  // Error is final for the login handler: another login does not start the flow again.
  Run(GooglePlayGamesService::HandleLoginSucceededAsync(service));
  EXPECT_EQ(Lines(kTag, "Skip sync flow; data store state is Error.").size(), 1u) << "no second flow";
}

// The merge and the push on their own, over a snapshot the test sets.
class GamesMergeTest : public GamesSyncTest {
 protected:
  void SetUp() override {
    // Without an automatic sign-in the flow does not start by itself, so the tests decide which
    // step runs and when.
    Device("P1", "none");
    Start();
    // Verification is part of the flow, which has not run here, and an unverified binding would be
    // skipped by the merge and the push.
    for (const Achievement* a : Achievements::AllAchievements()) a->MarkBindingVerified(kGames);
  }
};

TEST_F(GamesMergeTest, RemoteProgressRaisesTheDevicesRecordsAndNeverLowersThem) {
  struct Case {
    const char* name;
    const Achievement& achievement;
    // No value means no row exists before the merge. In the last field it means none may be
    // created either.
    std::optional<std::pair<int, bool>> local;  // progress, unlocked
    RemoteAchievement remote;
    bool verified;
    std::optional<std::pair<int, bool>> after;
  } cases[] = {
      {"ahead of the target", Achievements::Object_Seeker_III, std::nullopt, {"", 12, 10, false}, true, {{10, true}}},
      {"ahead of the device", Achievements::Object_Seeker_IV, {{3, false}}, {"", 12, 100, false}, true, {{12, false}}},
      {"behind the device", Achievements::Object_Seeker_V, {{7, false}}, {"", 3, 1000, false}, true, {{7, false}}},
      {"nothing on either side", Achievements::Booster_Expert_II, std::nullopt, {"", 0, 100, false}, true, std::nullopt},
      {"completed single", Achievements::Object_Seeker_I, {{0, false}}, {"", 0, 1, true}, true, {{1, true}}},
      {"completed, steps short", Achievements::Booster_Expert_III, {{5, false}}, {"", 2, 800, true}, true, {{800, true}}},
      {"unverified", Achievements::Booster_Expert_IV, {{1, false}}, {"", 50, 2000, false}, false, {{1, false}}},
  };
  std::vector<RemoteAchievement> snapshot;
  // The cases are not const because the remote id is filled in here from the achievement's
  // binding.
  for (Case& c : cases) {
    c.remote.id = RemoteId(c.achievement);
    snapshot.push_back(c.remote);
    if (c.local) Store("P1", c.achievement, c.local->first, c.local->second);
    if (!c.verified) c.achievement.MarkBindingUnverified(kGames);
  }
  // Puts the snapshot in place directly, so the merge sees these values and not the service's own.
  service->DataStore()->UpdateAchievements(snapshot);
  Run(service->SyncFromGooglePlayGamesToLocalDatabase("P1"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<AchievementItem> row = Row("P1:" + c.achievement.Id());
    // Also catches a row made for nothing, as in the case with zero progress on both sides.
    ASSERT_EQ(row.has_value(), c.after.has_value());
    if (!row) continue;
    EXPECT_EQ(row->Progress(), c.after->first);
    EXPECT_EQ(row->Unlocked(), c.after->second);
  }
  // "Restored" is for a row that did not exist, "Updated" for one that did. The service's 12 of 10
  // is cut to 10 and counts as unlocked, though its completed flag is false.
  EXPECT_EQ(Lines(kTag, "Restored local achievement Object_Seeker_III from Google Play Games: 10/10").size(), 1u);
  EXPECT_EQ(Lines(kTag, "Updated local achievement Object_Seeker_IV from Google Play Games: 12/100").size(), 1u);
}

TEST_F(GamesMergeTest, LocalProgressReachesTheServiceAsDeltasAndSingleUnlocks) {
  games.SetPlayer("P1");
  // Gives the service 3 steps, so the stored 7 must be sent as 4 and not as 7.
  Count(Achievements::Object_Seeker_III, 3);
  Store("P1", Achievements::Object_Seeker_III, 7, false);   // 7 vs 3: +4
  Store("P1", Achievements::Object_Seeker_IV, 0, false);    // nothing to send
  Store("P1", Achievements::Object_Seeker_I, 1, true);      // a single unlock
  Store("P1", Achievements::Booster_Expert_I, 0, false);    // locked single: nothing
  Store("P1", Achievements::Booster_Expert_II, 9, false);   // unverified: skipped
  Achievements::Booster_Expert_II.MarkBindingUnverified(kGames);
  // The service no longer knows this achievement, so its increment fails. The push must still
  // finish and deliver the others.
  games.SetMissing(RemoteId(Achievements::Object_Seeker_V));
  Store("P1", Achievements::Object_Seeker_V, 5, false);     // the service refuses: ignored
  // Has to come before the push, which takes the remote 3 from this snapshot to work out the
  // delta.
  Run(service->UpdateData());
  Run(service->SyncFromLocalDatabase("P1"));
  EXPECT_EQ(Remote(Achievements::Object_Seeker_III).currentSteps, 7);
  EXPECT_EQ(Lines(kTag, "Syncing achievement Object_Seeker_III: local 7 > remote 3, incrementing by 4").size(), 1u);
  EXPECT_EQ(Remote(Achievements::Object_Seeker_IV).currentSteps, 0);
  EXPECT_TRUE(Remote(Achievements::Object_Seeker_I).completed);
  EXPECT_FALSE(Remote(Achievements::Booster_Expert_I).completed);
  EXPECT_EQ(Remote(Achievements::Booster_Expert_II).currentSteps, 0);
  EXPECT_EQ(Lines(kTag, "Skipping sync for achievement Booster_Expert_II: binding not verified.").size(), 1u);
  // The push only sends. It does not mark the record as synchronised afterwards.
  EXPECT_EQ(Row("P1:Object_Seeker_III")->SyncState(), AchievementSyncState::LocalOnly) << "records are not rewritten";
}

TEST_F(GamesMergeTest, TheProviderServesOnlyWhenReadyAndComputesFromTheSnapshot) {
  games.SetPlayer("P1");
  auto provider = service->AchievementProvider();
  // Not ready (the flow has not run): refusals with the state's name.
  ASSERT_TRUE(service->DataStore()->TryTransitionTo(State::Initialized, State::Updating));
  EXPECT_EQ(Run(provider->Unlock(Achievements::Object_Seeker_I)).Status, AchievementUnlockStatus::Failed);
  EXPECT_FALSE(Run(provider->Increment(Achievements::Object_Seeker_III, 1)));
  EXPECT_EQ(Lines("AchievementProvider", "Google Play Games DataStore is not ready (current state: Updating); operation skipped.").size(), 2u);
  // The transition names the state it expects to leave, so it fails if the store is in another
  // one.
  ASSERT_TRUE(service->DataStore()->TryTransitionTo(State::Updating, State::Ready));

  // Object_Seeker_III at 8 of 10 in the snapshot, which the calls do not change.
  Count(Achievements::Object_Seeker_III, 8);
  Count(Achievements::Object_Seeker_I, 1);
  // Fixes the snapshot at 8 of 10. The increments below reach the service, but the provider goes
  // on computing from 8.
  Run(service->UpdateData());
  struct Case {
    int step;
    bool completes;
  } cases[] = {{2, true}, {1, false}, {1, false}, {0, false}, {-3, false}};
  int sent = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.step);
    // From 8, a step of 2 reaches the target of 10 and completes. The next step of 1 gives 9 and
    // does not, although the service already stands at 10.
    EXPECT_EQ(Run(provider->Increment(Achievements::Object_Seeker_III, c.step)), c.completes);
    // A step below 1 is sent as 1, so the five calls send 2+1+1+1+1 = 6. With the 8 before, that
    // would be 14 without the service's cap.
    sent += std::max(1, c.step);
  }
  EXPECT_EQ(Remote(Achievements::Object_Seeker_III).currentSteps, 10) << "sent " << sent << ", capped by the service";
  // The four are the two steps of 1 and the steps 0 and -3, which were raised to 1.
  EXPECT_EQ(Lines("AchievementProvider", "Incrementing achievement Object_Seeker_III by 1. Current progress: 8, Target: 10, Will complete: False").size(), 4u);

  EXPECT_EQ(Run(provider->Unlock(Achievements::Object_Seeker_I)).Status, AchievementUnlockStatus::Success);
  EXPECT_EQ(Lines("AchievementProvider", "Achievement Object_Seeker_I is already completed on Google Play Games.").size(), 1u);
  EXPECT_TRUE(Lines("AchievementProvider", "Unlocking achievement Object_Seeker_I").empty()) << "not sent again";
  // This one is not completed in the snapshot, so unlike the one above it is really sent.
  EXPECT_EQ(Run(provider->Unlock(Achievements::Treasure_Hunter_I)).Status, AchievementUnlockStatus::Success);
  EXPECT_TRUE(Remote(Achievements::Treasure_Hunter_I).completed);

  EXPECT_FALSE(Run(provider->Increment(Achievements::Object_Seeker_I, 1)));
  EXPECT_NE(AllLines().find("AchievementProvider: Achievement Object_Seeker_I does not support incremental progress."),
            std::string::npos);

  Achievements::Treasure_Hunter_II.MarkBindingUnverified(kGames);
  EXPECT_THROW((void)provider->Unlock(Achievements::Treasure_Hunter_II), InvalidOperationError) << "at the call";
  // Unlock throws at the call, while Increment returns a task that fails. Callers have to handle
  // the two differently.
  EXPECT_EQ(Failure(provider->Increment(Achievements::Treasure_Hunter_II, 1)),
            "Achievement Treasure_Hunter_II binding is not verified on provider google_play_games");
  // An empty list replaces the snapshot with nothing. The binding below is still verified, so the
  // error must come from the missing platform data.
  service->DataStore()->UpdateAchievements(std::vector<RemoteAchievement>{});
  try {
    (void)provider->Unlock(Achievements::Treasure_Hunter_III);
    ADD_FAILURE() << "no error";
  } catch (const InvalidOperationError& e) {
    EXPECT_STREQ(e.what(), "No platform data found for achievement Treasure_Hunter_III on Google Play Games.");
  }
  // No value is treated differently from a list: it does not bring the earlier entries back.
  service->DataStore()->UpdateAchievements(std::nullopt);  // none: the snapshot stays empty
  RemoteAchievementRecord record;
  EXPECT_FALSE(service->DataStore()->TryGetAchievement(RemoteId(Achievements::Object_Seeker_III), record));

  // The page opens in every state.
  Run(provider->Show());
  EXPECT_TRUE(games.AchievementsShowing());
}

TEST_F(GamesMergeTest, PlatformAnswersOnAWorkerThreadReachTheFlowOnTheMainThread) {
  games.SetPlayer("P1");
  Count(Achievements::Object_Seeker_III, 3);
  Store("P1", Achievements::Object_Seeker_III, 5, false);
  // Set after the remote count is in place, so only the load and the push are answered from the
  // worker.
  games.SetDelivery(platform::gamesservice::Delivery::Worker);
  Run(service->UpdateData());
  Run(service->SyncFromLocalDatabase("P1"));
  // Lets the work still under way finish before the remote count is read. The push sends 5 - 3 = 2
  // steps.
  engine.Settle();
  EXPECT_EQ(Remote(Achievements::Object_Seeker_III).currentSteps, 5);
}

}  // namespace
}  // namespace mavo::sdk::framework::gameservices
