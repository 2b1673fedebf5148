// [GamesService] the device's games service: the run's account and how its automatic sign-in
// answers (--device games-player, games-auto), a sign-in remembered on the device, the sign-in
// sheet of the sign-in the player asks for, single-use auth codes, the player's achievements and
// the answers' delivery, the achievements page with its rows, close and back key, and a test's
// account until the reset.
#include "platform/gamesservice/GamesService.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "engine/device/DeviceSettings.h"
#include "engine/input/BackKey.h"
#include "engine/input/InputInjector.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/Paths.h"
#include "engine/testing/TempDir.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "platform/gamesservice/GamesAchievements.h"

namespace platform::gamesservice {
namespace {

// The service and the device settings belong to the process, so the fixture isolates each test by
// a temporary data directory and a registry reset on both sides. Time moves only when a test steps
// the engine, which makes the frame of every answer exact.
class GamesServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The old path is kept for TearDown, and the temporary one is in place before the reset runs.
    previousData = engine::Paths::PersistentDataPath();
    engine::Paths::SetPersistentDataPath(data.Path());
    engine::ResetRegistry::ResetAll();
  }
  void TearDown() override {
    // The run's account and sign-in are the process's.
    ASSERT_TRUE(engine::DeviceSettings::Apply("games-player", ""));
    // Settings applied by a test survive a registry reset, so both are put back by hand to the
    // values the other tests start from.
    ASSERT_TRUE(engine::DeviceSettings::Apply("games-auto", "success"));
    // Answers still on their way land now, before the reset; the data path goes back last, so
    // nothing done here touches the previous directory.
    engine.Settle();
    engine::ResetRegistry::ResetAll();
    engine::Paths::SetPersistentDataPath(previousData);
  }
  // Steps n frames of a sixtieth of a second. Tests that care about the exact frame of an answer
  // pass 1.
  void Frames(int n = 2) {
    for (int i = 0; i < n; ++i) engine.Step(1.0f / 60);
  }
  static engine::GameObject* Find(const std::string& path) { return engine::FindObject(path); }
  // Invokes the button's handler directly, without a pointer event or a hit test. A failed ASSERT
  // leaves only this helper, so the calling test goes on after the failure is recorded.
  static void Press(const std::string& path) {
    engine::GameObject* object = Find(path);
    ASSERT_NE(object, nullptr) << path;
    object->GetComponent<engine::Button>()->onClick.Invoke();
  }
  static std::string TextOf(const std::string& path) {
    engine::GameObject* object = Find(path);
    return object ? object->GetComponent<engine::Text>()->text : "<none>";
  }
  std::optional<SignInStatus> Manual() {
    std::optional<SignInStatus> answer;
    service.ManualAuthenticate([&answer](SignInStatus s) { answer = s; });
    return answer;
  }
  // The code of a server-side access request, once answered.
  std::string AuthCode() {
    // With nobody signed in the service answers with an empty code, so the start value is a
    // different text: a request that was never answered cannot pass for a refused one.
    std::string code = "<none>";
    service.RequestServerSideAccess(true, [&code](std::string c) { code = std::move(c); });
    Frames(1);
    return code;
  }
  engine::TempDir data{"games-service-test"};
  std::filesystem::path previousData;
  GamesService& service = GamesService::Instance();
  engine::Engine engine;
};

// Each row pairs an account with the automatic sign-in's setting. Only an account together with
// "success" is signed in from the start; the other settings decide which status the silent sign-in
// reports, and without an account even "success" ends as Failed.
TEST_F(GamesServiceTest, TheRunsAccountIsSignedInUnlessTheAutomaticSignInSaysOtherwise) {
  struct Case {
    const char* player;
    const char* automatic;
    bool signedIn;  // from the start
    SignInStatus silent;
  } cases[] = {{"P1", "success", true, SignInStatus::Success},
               {"", "success", false, SignInStatus::Failed},
               {"P1", "none", false, SignInStatus::Failed},
               {"P1", "canceled", false, SignInStatus::Canceled},
               {"P1", "error", false, SignInStatus::InternalError}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.player) + " " + c.automatic);
    ASSERT_TRUE(engine::DeviceSettings::Apply("games-auto", c.automatic));
    ASSERT_TRUE(engine::DeviceSettings::Apply("games-player", c.player));
    // Checked before Authenticate is called: the state follows from the two settings alone.
    EXPECT_EQ(service.IsSignedIn(), c.signedIn);
    EXPECT_EQ(service.PlayerId(), c.signedIn ? c.player : "");
    // The code request is a second witness of the same state, since a code is given out only to a
    // signed-in player.
    EXPECT_EQ(AuthCode().empty(), !c.signedIn);
    std::optional<SignInStatus> silent;
    service.Authenticate([&](SignInStatus s) { silent = s; });
    EXPECT_FALSE(silent) << "not in the asking frame";
    Frames(1);
    EXPECT_EQ(silent, c.silent);
    service.SignOut();  // the next case's device has not signed in before
  }
  std::string error;
  // A value outside the known ones is refused by the setting itself, with false as the result.
  EXPECT_FALSE(engine::DeviceSettings::Apply("games-auto", "maybe", &error));
}

// Covers each way out of the sheet: the sign-in button, cancel, the back key, and the sheet shown
// when the device has no account.
TEST_F(GamesServiceTest, TheSignInTheAskedForIsTheSheetsAnswer) {
  struct Case {
    const char* name;
    const char* player;
    const char* button;  // "" for the back key
    SignInStatus answer;
  } cases[] = {{"signs in", "P1", "SignIn", SignInStatus::Success},
               {"cancels", "P1", "Cancel", SignInStatus::Canceled},
               {"goes back", "P1", "", SignInStatus::Canceled},
               {"no account", "", "Ok", SignInStatus::Failed}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one service, so each starts from a reset; otherwise the first case's sign-in
    // would carry over.
    engine::ResetRegistry::ResetAll();
    service.SetPlayer(c.player);
    // SetPlayer also signs the player in. Signing out again leaves the account on the device with
    // nobody signed in, which is the state that brings up the sheet.
    service.SignOut();
    std::vector<SignInStatus> answers;
    // Asked twice before any frame runs: the second request joins the sheet of the first, and both
    // callbacks must get the one answer.
    for (int i = 0; i < 2; ++i) service.ManualAuthenticate([&](SignInStatus s) { answers.push_back(s); });
    Frames();
    ASSERT_TRUE(service.SignInSheetShowing());
    EXPECT_TRUE(answers.empty()) << "waits for the player";
    // The sign-in button exists only when there is an account to sign in with; for the empty
    // player the sheet offers "Ok" instead.
    EXPECT_EQ(Find(std::string(GamesService::kSignInSheetName) + "/Card/SignIn") != nullptr, *c.player != '\0');
    EXPECT_TRUE(engine::BackKey::Claimed()) << "the game below leaves the back key alone";
    if (*c.button) {
      Press(std::string(GamesService::kSignInSheetName) + "/Card/" + c.button);
    } else {
      engine::InputInjector::Back();
    }
    Frames(3);
    EXPECT_FALSE(service.SignInSheetShowing());
    EXPECT_EQ(answers, (std::vector<SignInStatus>{c.answer, c.answer})) << "one sheet answers both";
    // Cancel, back and the missing account must leave the player signed out, not merely report a
    // failure.
    EXPECT_EQ(service.IsSignedIn(), c.answer == SignInStatus::Success);
  }
  // Signed in: no sheet, an answer in the next frame.
  service.SetPlayer("P2");
  EXPECT_FALSE(Manual());
  Frames(1);
  EXPECT_FALSE(service.SignInSheetShowing());
}

TEST_F(GamesServiceTest, ThePageListsEveryAchievementWithItsProgressAndClosesByBackOrItsClose) {
  service.SetPlayer("P1");
  const std::vector<GamesAchievement>& all = GamesAchievements();
  // Later checks index the list directly, up to all[34] as the last entry, so the size is asserted
  // before anything else.
  ASSERT_EQ(all.size(), 35u);
  std::vector<bool> answers;
  auto answer = [&answers](bool ok) { answers.push_back(ok); };
  // Four requests whose answers arrive in order within one frame: a plain unlock, 2 steps of 5, 99
  // steps that overshoot their target, and an id the service does not know, the only one answered
  // false.
  service.UnlockAchievement(all[0].id, answer);
  service.IncrementAchievement(all[1].id, 2, answer);
  service.IncrementAchievement(all[2].id, 99, answer);
  service.UnlockAchievement("unknown", answer);
  Frames(1);
  EXPECT_EQ(answers, (std::vector<bool>{true, true, true, false}));
  service.ShowAchievements();
  ASSERT_TRUE(service.AchievementsShowing());
  // A row's object name ends in the achievement's id, so the rows are found by id and not by their
  // place in the list.
  const std::string rows = std::string(GamesService::kAchievementsPageName) + "/Page/List/Content/Row_";
  EXPECT_EQ(TextOf(rows + all[0].id + "/Title"), "Object Seeker I");
  EXPECT_EQ(TextOf(rows + all[0].id + "/Unlocked"), "Unlocked");
  // The icon's child shows the state: a check for an unlocked achievement, a lock for one still
  // open such as all[1].
  EXPECT_NE(Find(rows + all[0].id + "/Icon/Check"), nullptr);
  EXPECT_EQ(TextOf(rows + all[1].id + "/Progress"), "2/5");
  EXPECT_EQ(TextOf(rows + all[1].id + "/Description"), "Complete 5 main levels");
  EXPECT_NE(Find(rows + all[1].id + "/Icon/Lock"), nullptr);
  EXPECT_EQ(TextOf(rows + all[2].id + "/Unlocked"), "Unlocked") << "steps stop at the target, which completes it";
  EXPECT_EQ(TextOf(rows + all[5].id + "/Description"), "Use 1 hint");
  EXPECT_EQ(Find(rows + all[5].id + "/Progress"), nullptr) << "a one-step achievement shows no count";
  EXPECT_EQ(TextOf(rows + all[34].id + "/Progress"), "0/365");
  EXPECT_EQ(TextOf(rows + all[34].id + "/Points"), "25 XP");
  // The two are all[0], unlocked directly, and all[2], completed by its steps; all[1] stands at 2
  // of 5 and does not count.
  EXPECT_EQ(TextOf(std::string(GamesService::kAchievementsPageName) + "/Page/Header/Summary"), "2 of 35 unlocked") << "by the service's own list";
  // Increments add to what is stored, so 2 and 1 make 3. The empty callback shows that a caller
  // may do without the answer.
  service.IncrementAchievement(all[1].id, 1, {});
  Frames(1);
  EXPECT_EQ(TextOf(rows + all[1].id + "/Progress"), "3/5") << "the open page follows a change";

  // The page is closed twice, first by the back key and then, after being opened again, by its own
  // button.
  engine::InputInjector::Back();
  Frames(3);
  EXPECT_FALSE(service.AchievementsShowing());
  service.ShowAchievements();
  Press(std::string(GamesService::kAchievementsPageName) + "/Page/Header/Close");
  Frames();
  EXPECT_FALSE(service.AchievementsShowing());
  // The page claims the back key while it is open, so closing must give it up or the game below
  // would never get the key again.
  EXPECT_FALSE(engine::BackKey::Claimed());
}

// With nobody signed in, a request for the page brings up the sign-in sheet first, and the page
// opens only if that sign-in succeeds.
TEST_F(GamesServiceTest, WithNobodySignedInThePageFollowsASignInOnly) {
  service.SetPlayer("P1");
  service.SignOut();
  service.ShowAchievements();
  Frames();
  EXPECT_FALSE(service.AchievementsShowing());
  Press(std::string(GamesService::kSignInSheetName) + "/Card/Cancel");
  Frames(3);
  EXPECT_FALSE(service.AchievementsShowing()) << "canceled: nothing follows";
  // Asked anew after the cancel: the first request ended with its sheet, and this one gets a sheet
  // of its own.
  service.ShowAchievements();
  Press(std::string(GamesService::kSignInSheetName) + "/Card/SignIn");
  Frames(3);
  EXPECT_TRUE(service.AchievementsShowing());
  EXPECT_TRUE(service.IsSignedIn());
}

TEST_F(GamesServiceTest, ASignInIsRememberedOnTheDeviceAndSignOutForgetsIt) {
  // With "none" the account is not signed in automatically, so a later silent success can come
  // only from the sign-in remembered on the device.
  ASSERT_TRUE(engine::DeviceSettings::Apply("games-auto", "none"));
  ASSERT_TRUE(engine::DeviceSettings::Apply("games-player", "P1"));
  std::optional<SignInStatus> silent;
  service.Authenticate([&](SignInStatus s) { silent = s; });
  Frames(1);
  EXPECT_EQ(silent, SignInStatus::Failed) << "never signed in here";
  Manual();
  Press(std::string(GamesService::kSignInSheetName) + "/Card/SignIn");
  Frames(2);
  ASSERT_TRUE(service.IsSignedIn());
  EXPECT_EQ(service.PlayerName(), "Player P1");

  engine::ResetRegistry::ResetAll();  // a restart of the game
  // The remembered sign-in does not make the player signed in by itself; after a restart the game
  // has to call Authenticate first.
  EXPECT_FALSE(service.IsSignedIn());
  // Cleared so that the earlier Failed cannot be mistaken for the answer to the next call.
  silent.reset();
  service.Authenticate([&](SignInStatus s) { silent = s; });
  Frames(1);
  EXPECT_EQ(silent, SignInStatus::Success) << "silent, whatever games-auto says";
  // Signing out must erase the remembered sign-in too, which shows only after another restart,
  // when the silent sign-in fails as it did at first.
  service.SignOut();
  engine::ResetRegistry::ResetAll();
  service.Authenticate([&](SignInStatus s) { silent = s; });
  Frames(1);
  EXPECT_EQ(silent, SignInStatus::Failed);
}

TEST_F(GamesServiceTest, AuthCodesAreRandomAndRedeemedOnce) {
  service.SetPlayer("P1");
  // Both codes are requested before either is redeemed: a newer code does not cancel an older one,
  // and using up the first leaves the second valid.
  const std::string first = AuthCode(), second = AuthCode();
  EXPECT_FALSE(first.empty());
  EXPECT_NE(first, second);
  EXPECT_EQ(first.find("P1"), std::string::npos) << "nothing of the player in the code";
  EXPECT_EQ(service.RedeemServerAuthCode(first), "P1");
  EXPECT_EQ(service.RedeemServerAuthCode(first), "") << "single use";
  // A code that was never issued gives the same empty answer as one already used.
  EXPECT_EQ(service.RedeemServerAuthCode("made-up"), "");
  EXPECT_EQ(service.RedeemServerAuthCode(second), "P1");
}

TEST_F(GamesServiceTest, AchievementsAreKeptPerPlayerAndTheTestControlsShapeTheAnswers) {
  const std::vector<GamesAchievement>& all = GamesAchievements();
  std::optional<std::vector<RemoteAchievement>> loaded;
  auto load = [&] {
    // Starts with a placeholder entry, so an empty optional afterwards means that the service
    // answered without a list, not that no answer came.
    loaded = std::vector<RemoteAchievement>{{"unset"}};
    service.LoadAchievements([&](std::optional<std::vector<RemoteAchievement>> list) { loaded = std::move(list); });
  };
  load();
  Frames(1);
  EXPECT_FALSE(loaded) << "nobody signed in: no list";

  service.SetPlayer("P1");
  std::vector<bool> answers;
  auto answer = [&answers](bool ok) { answers.push_back(ok); };
  service.IncrementAchievement(all[1].id, 3, answer);   // 3/5
  service.IncrementAchievement(all[0].id, 1, answer);   // one-step: refused
  service.IncrementAchievement(all[1].id, 0, answer);   // no steps: refused
  Frames(1);
  EXPECT_EQ(answers, (std::vector<bool>{true, false, false}));
  load();
  Frames(1);
  ASSERT_TRUE(loaded);
  ASSERT_EQ(loaded->size(), 35u);
  // The loaded list keeps the order of the achievement table, so entry 1 is all[1], with the 3
  // steps accepted above; the two refused increments added nothing.
  EXPECT_EQ((*loaded)[1].currentSteps, 3);
  EXPECT_EQ((*loaded)[1].totalSteps, 5);
  EXPECT_FALSE((*loaded)[1].completed);

  // Progress is stored under the player, so switching to P2 shows zero steps and switching back
  // finds P1's 3 again.
  service.SetPlayer("P2");
  EXPECT_EQ(service.Progress()[1].currentSteps, 0) << "another player's own progress";
  service.SetPlayer("P1");
  EXPECT_EQ(service.Progress()[1].currentSteps, 3) << "kept in the device's store";

  // Empty loads, a missing id, late, lost and worker-thread answers.
  service.SetEmptyLoads(1);
  load();
  Frames(1);
  EXPECT_FALSE(loaded);
  // The id disappears from the loaded list, 34 instead of 35, and an unlock for it is answered
  // false.
  service.SetMissing(all[1].id);
  load();
  Frames(1);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(loaded->size(), 34u);
  answers.clear();
  service.UnlockAchievement(all[1].id, answer);
  // Delivery applies to requests made from here on, so the unlock just before still answers in the
  // next frame. The late one is missing after two frames and arrives with the third.
  service.SetDelivery(Delivery::Late, 3);
  service.UnlockAchievement(all[0].id, answer);
  Frames(2);
  EXPECT_EQ(answers, (std::vector<bool>{false})) << "the late one not yet";
  Frames(1);
  EXPECT_EQ(answers, (std::vector<bool>{false, true}));
  service.SetDelivery(Delivery::Lost);
  service.UnlockAchievement(all[0].id, answer);
  // Ten frames are well past the delay of 3 used above, so an answer that was merely late would
  // have shown up.
  Frames(10);
  EXPECT_EQ(answers.size(), 2u) << "never answered";
  service.SetDelivery(Delivery::Worker);
  // Atomic because the callback writes it on a worker thread while the test reads it from the main
  // one.
  std::atomic<bool> onWorker{false};
  service.UnlockAchievement(all[0].id, [&](bool) { onWorker = !engine.IsMainThread(); });
  engine.Settle();
  EXPECT_TRUE(onWorker);
}

TEST_F(GamesServiceTest, ATestsAccountLastsUntilTheResetAndALongIdIsRefused) {
  ASSERT_TRUE(engine::DeviceSettings::Apply("games-player", "P1"));
  service.SetPlayer("P2");
  EXPECT_EQ(service.PlayerId(), "P2");
  engine::ResetRegistry::ResetAll();
  EXPECT_EQ(service.PlayerId(), "P1") << "the run's account outlives a reset";
  std::string error;
  // One character over the limit: 65 where 64 are allowed. The refused value must leave the
  // account as it was, which the last check confirms.
  EXPECT_FALSE(engine::DeviceSettings::Apply("games-player", std::string(GamesService::kMaxPlayerIdLength + 1, 'x'), &error));
  EXPECT_NE(error.find("at most 64 characters"), std::string::npos) << error;
  EXPECT_EQ(service.PlayerId(), "P1");
}

}  // namespace
}  // namespace platform::gamesservice
