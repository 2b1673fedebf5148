// [AchievementService] every provider asked, newest first, one unlock or increment at a time for
// the process; a provider that fails or cannot do it gets its own entry and line and the next one
// is still asked; showing runs beside the counts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/gameservices/AchievementDiagnostics.h"
#include "framework/gameservices/AchievementService.h"
#include "framework/gameservices/Achievements.h"
#include "framework/gameservices/LocalAchievementProvider.h"
#include "framework/tests/gameservices/AchievementStoreFixture.h"
#include "framework/tests/gameservices/GameServiceFakes.h"

namespace mavo::sdk::framework::gameservices {
namespace {

using testing::Answer;
using testing::FakeProvider;

// Runs unlocks, increments and showing through the one AchievementService, with the real local
// provider writing to the test's database and fake ones standing in for remote stores. The fakes
// share a journal, so their entries show in which order providers were asked and whether two
// operations overlapped. Each operation yields a result with an entry per provider; the tests
// compare it with the log, the stored records and the diagnostics, which keep only the last
// provider step.
class AchievementServiceTest : public testing::AchievementStoreTest {
 protected:
  // One instance serves the whole process, and the tests expect it to begin with the local
  // provider alone, so nothing a test adds may last into the next.
  AchievementService& service = AchievementService::Instance();
  testing::Journal journal = testing::NewJournal();

  // The caller gets the same object the service holds, so a test can change its answer between
  // operations without registering it again.
  std::shared_ptr<FakeProvider> Remote(Answer answer = Answer::Succeed, const std::string& id = "remote") {
    auto provider = std::make_shared<FakeProvider>(id, journal, answer);
    service.AddProvider(provider);
    return provider;
  }
  // The ids come in the order in which the providers are asked, newest first.
  std::vector<std::string> Ids() const {
    std::vector<std::string> ids;
    for (const auto& provider : service.SnapshotProviders()) ids.push_back(provider->Id());
    return ids;
  }
};

TEST_F(AchievementServiceTest, TheLocalProviderCountsToTheTargetAndRefusesToCountAOneStepAchievement) {
  EXPECT_EQ(Ids(), std::vector<std::string>{"local"}) << "registered by the service itself";
  for (int i = 1; i <= 5; ++i) {
    SCOPED_TRACE(i);
    const AchievementIncrementResult r = Run(service.Increment(Achievements::Object_Seeker_II, 1));
    ASSERT_TRUE(r.IsSuccess());
    ASSERT_NE(r.Find("local"), nullptr);
    // The target is 5, so the counts 1 to 4 leave it open and the fifth completes it.
    EXPECT_EQ(r.Find("local")->Completed, i == 5) << "unlocked at 5 of 5";
  }
  const auto stored = Run(Db()->GetAchievementByKey("local_player:Object_Seeker_II"));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->Progress(), 5);
  EXPECT_TRUE(stored->Unlocked());

  // A one-step achievement can only be unlocked. The local provider is the only one here, so its
  // refusal makes the whole result a failure.
  const AchievementIncrementResult single = Run(service.Increment(Achievements::Object_Seeker_I, 1));
  EXPECT_FALSE(single.IsSuccess());
  ASSERT_EQ(single.Count(), 1u);
  EXPECT_EQ(single.Find("local")->Status, AchievementIncrementStatus::NotSupported);
  EXPECT_EQ(single.Find("local")->Description, "Achievement Object_Seeker_I does not support incremental progress.");
  EXPECT_TRUE(Logged("AchievementService", "Provider local does not support incrementing achievements: "
                                           "mavo::sdk::framework::gameservices::NotSupportedError: Achievement "
                                           "Object_Seeker_I does not support incremental progress."));
  // The refusal comes before anything is written: no record with progress 0 is left behind, and
  // the unlock below starts from nothing.
  EXPECT_FALSE(Run(Db()->GetAchievementByKey("local_player:Object_Seeker_I")));

  const AchievementUnlockResult unlocked = Run(service.Unlock(Achievements::Object_Seeker_I));
  EXPECT_TRUE(unlocked.IsSuccess());
  EXPECT_TRUE(Run(Db()->GetAchievementByKey("local_player:Object_Seeker_I"))->Unlocked());
}

TEST_F(AchievementServiceTest, TheNewestProviderIsAskedFirstAndOneWithTheSameIdTakesItsPlace) {
  auto first = Remote(Answer::Succeed, "remote");
  Remote(Answer::Succeed, "other");
  EXPECT_EQ(Ids(), (std::vector<std::string>{"other", "remote", "local"}));
  // A new id goes to the front, but a known one keeps its index, here 1, and with it its turn
  // among the providers.
  auto replacement = std::make_shared<FakeProvider>("remote", journal);
  service.AddProvider(replacement);
  EXPECT_EQ(Ids(), (std::vector<std::string>{"other", "remote", "local"})) << "replaced in its place";
  EXPECT_EQ(service.SnapshotProviders()[1], replacement);
  try {
    service.AddProvider(nullptr);
    ADD_FAILURE() << "a null provider was taken";
  } catch (const ArgumentError& e) {
    EXPECT_EQ(e.ParamName(), "provider");
  }

  // The device's store is asked last.
  service.AddProvider(std::make_shared<FakeProvider>("google_play_games", journal));
  EXPECT_TRUE(Run(service.Increment(Achievements::Search_Master_II, 1)).IsSuccess());
  EXPECT_EQ(*journal, (std::vector<std::string>{"google_play_games:increment", "google_play_games:increment done",
                                                "other:increment", "other:increment done", "remote:increment",
                                                "remote:increment done"}));
  // The local provider writes nothing to the journal; that it came last shows here, and that it
  // did count shows in the stored progress of 1.
  EXPECT_EQ(AchievementDiagnostics::Current().LastProviderId, "local");
  EXPECT_EQ(Run(Db()->GetAchievementByKey("local_player:Search_Master_II"))->Progress(), 1);
}

TEST_F(AchievementServiceTest, EachProvidersFailureIsItsOwnEntryAndTheRestStillRun) {
  // An operation succeeds when at least one provider does. In the first row the local count makes
  // up for the remote's failure; in the second both fail, so the whole fails.
  struct Case {
    const char* name;
    Answer remote;
    const Achievement* achievement;
    bool unlock;
    bool success;
    const char* line;  // the service's line for the remote provider ("" for none)
  } cases[] = {
      {"remote down, local counts", Answer::Fail, &Achievements::Perseverance_I, false, true,
       "Failed to increment achievement on provider remote: std::runtime_error: remote is down"},
      {"remote down, local refuses a one-step count", Answer::Fail, &Achievements::Booster_Expert_I, false, false,
       "Failed to increment achievement on provider remote: "},
      {"remote cannot unlock, local unlocks", Answer::NotSupported, &Achievements::Booster_Expert_I, true, true,
       "Provider remote does not support unlocking achievements: mavo::sdk::framework::gameservices::NotSupportedError: "
       "remote cannot unlock"},
      {"remote unlocks, local too", Answer::Succeed, &Achievements::Treasure_Hunter_I, true, true, ""},
  };
  auto remote = Remote();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same provider stays registered for all rows and only its answer changes, so the order
    // and the two entries per result stay the same.
    remote->answer = c.remote;
    journal->clear();
    bool success = false;
    std::string localStatus;
    if (c.unlock) {
      const AchievementUnlockResult r = Run(service.Unlock(*c.achievement));
      success = r.IsSuccess();
      ASSERT_EQ(r.Count(), 2u);
      EXPECT_EQ(r.Find("remote")->Status == AchievementUnlockStatus::Success, c.remote == Answer::Succeed);
    } else {
      const AchievementIncrementResult r = Run(service.Increment(*c.achievement, 1));
      success = r.IsSuccess();
      ASSERT_EQ(r.Count(), 2u);
      // Both increment rows have a failing remote, so the status is fixed here; an increment row
      // with another answer would need its own expectation.
      EXPECT_EQ(r.Find("remote")->Status, AchievementIncrementStatus::Failed);
      // The entry holds the bare message of the exception, while the log line puts the type's name
      // before it.
      EXPECT_EQ(r.Find("remote")->Description, "remote is down");
      EXPECT_TRUE(r.Find("remote")->Cause);
    }
    EXPECT_EQ(success, c.success);
    // The second row gives only the beginning of its line, so a partial match has to do. An empty
    // text skips the check and does not prove that nothing was logged.
    if (*c.line) EXPECT_TRUE(Logged("AchievementService", c.line)) << c.line;
  }
  // The last provider step of any operation, in one record.
  remote->answer = Answer::Fail;
  // Having the same id, this fake takes the real local provider's place at the end of the order,
  // so the test now decides how the last step turns out.
  service.AddProvider(std::make_shared<FakeProvider>("local", journal, Answer::Succeed));
  (void)Run(service.Unlock(Achievements::Postcard_Collector_I));
  // Asked last, the stand-in for "local" succeeded; the remote's failure came before it.
  EXPECT_EQ(AchievementDiagnostics::Current().LastProviderId, "local");
  EXPECT_TRUE(AchievementDiagnostics::Current().LastSucceeded);
  service.AddProvider(std::make_shared<FakeProvider>("local", journal, Answer::Fail));
  (void)Run(service.Increment(Achievements::Postcard_Collector_II, 1));
  const AchievementDiagnostics::Snapshot last = AchievementDiagnostics::Current();
  EXPECT_EQ(last.LastOperation, AchievementOperation::Increment);
  EXPECT_FALSE(last.LastSucceeded);
  // Both providers failed this time; the remote was asked first, so its error has been overwritten
  // by that of the last one.
  EXPECT_EQ(last.LastError, "local is down");
}

TEST_F(AchievementServiceTest, TwoIncrementsRunOneAfterTheOtherAndShowingDoesNotWait) {
  // With Hold the fake notes that it was asked and then stays in the call until Release, which
  // keeps the first increment unfinished for as long as the test needs.
  auto remote = Remote(Answer::Hold);
  auto a = service.Increment(Achievements::Perseverance_I, 1);
  auto b = service.Increment(Achievements::Perseverance_II, 1);
  // Five frames give the second increment ample time to reach the remote if nothing held it back.
  for (int i = 0; i < 5; ++i) engine.Step(1.0f / 60);
  EXPECT_EQ(*journal, std::vector<std::string>{"remote:increment"}) << "the second waits at the gate";

  // Showing is not held up by the count in progress; a failing screen does not stop the next.
  auto shower = std::make_shared<FakeProvider>("shower", journal);
  // Only showing fails for this provider; its answer to increments is separate and still succeeds,
  // as the journal at the end shows.
  shower->showAnswer = Answer::Fail;
  service.AddProvider(shower);
  // This has to finish while the first increment is still held; if showing waited at the same
  // gate, it could not end before Release.
  Run(service.ShowUI());
  EXPECT_TRUE(Logged("AchievementService",
                     "Failed to show achievements from provider shower with exception : std::runtime_error: shower is down"));
  EXPECT_EQ(*journal, (std::vector<std::string>{"remote:increment", "shower:show", "remote:show"}))
      << "every provider asked, newest first";

  // Emptied so that the last list starts with the moment the first increment is let go.
  journal->clear();
  remote->answer = Answer::Succeed;  // for the second; the first is past its hold
  // The answer has to be changed before this call, or the second increment could find the remote
  // still on Hold and stop there with nobody to release it.
  remote->Release();
  EXPECT_TRUE(Run(std::move(a)).IsSuccess());
  // The first increment keeps to the providers it started with and has no shower entry. The second
  // was called before shower was added but asks it, so it takes its list only after passing the
  // gate.
  EXPECT_TRUE(Run(std::move(b)).IsSuccess());
  // The second's first provider (registered meanwhile) is asked only after the first is done.
  EXPECT_EQ(*journal, (std::vector<std::string>{"remote:increment done", "shower:increment", "shower:increment done",
                                                "remote:increment", "remote:increment done"}));
  // The wait at the gate neither lost nor doubled the second increment: the local provider counted
  // it exactly once.
  EXPECT_EQ(Run(Db()->GetAchievementByKey("local_player:Perseverance_II"))->Progress(), 1);
}

}  // namespace
}  // namespace mavo::sdk::framework::gameservices
