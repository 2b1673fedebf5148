// [GamesService] the device's games service: the run's account and how its automatic sign-in
// answers (--device games-player, games-auto), the sign-in sheet of the sign-in the player asks
// for, the achievements page with its rows, close and back key, and a test's account until the reset.
#include "platform/gamesservice/GamesService.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "engine/device/DeviceSettings.h"
#include "engine/input/BackKey.h"
#include "engine/input/InputInjector.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "platform/gamesservice/GamesAchievements.h"

namespace platform::gamesservice {
namespace {

class GamesServiceTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::ResetRegistry::ResetAll(); }
  void TearDown() override {
    // The run's account and sign-in are the process's.
    ASSERT_TRUE(engine::DeviceSettings::Apply("games-player", ""));
    ASSERT_TRUE(engine::DeviceSettings::Apply("games-auto", "success"));
    engine.Settle();
    engine::ResetRegistry::ResetAll();
  }
  void Frames(int n = 2) {
    for (int i = 0; i < n; ++i) engine.Step(1.0f / 60);
  }
  static engine::GameObject* Find(const std::string& path) { return engine::FindObject(path); }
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
  GamesService& service = GamesService::Instance();
  engine::Engine engine;
};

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
    EXPECT_EQ(service.IsSignedIn(), c.signedIn);
    EXPECT_EQ(service.PlayerId(), c.signedIn ? c.player : "");
    EXPECT_EQ(service.ServerAuthCode(), c.signedIn ? std::string("dev-auth-") + c.player : "");
    std::optional<SignInStatus> silent;
    service.Authenticate([&](SignInStatus s) { silent = s; });
    EXPECT_FALSE(silent) << "not in the asking frame";
    Frames(1);
    EXPECT_EQ(silent, c.silent);
  }
  std::string error;
  EXPECT_FALSE(engine::DeviceSettings::Apply("games-auto", "maybe", &error));
}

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
    engine::ResetRegistry::ResetAll();
    service.SetPlayer(c.player);
    service.SignOut();
    std::vector<SignInStatus> answers;
    for (int i = 0; i < 2; ++i) service.ManualAuthenticate([&](SignInStatus s) { answers.push_back(s); });
    Frames();
    ASSERT_TRUE(service.SignInSheetShowing());
    EXPECT_TRUE(answers.empty()) << "waits for the player";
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
  ASSERT_EQ(all.size(), 35u);
  service.ShowAchievements({{all[0].id, 1, true}, {all[1].id, 2, false}, {all[2].id, 99, false}, {"unknown", 3, true}});
  ASSERT_TRUE(service.AchievementsShowing());
  const std::string rows = std::string(GamesService::kAchievementsPageName) + "/Page/List/Content/Row_";
  EXPECT_EQ(TextOf(rows + all[0].id + "/Title"), "Object Seeker I");
  EXPECT_EQ(TextOf(rows + all[0].id + "/Unlocked"), "Unlocked");
  EXPECT_NE(Find(rows + all[0].id + "/Icon/Check"), nullptr);
  EXPECT_EQ(TextOf(rows + all[1].id + "/Progress"), "2/5");
  EXPECT_EQ(TextOf(rows + all[1].id + "/Description"), "Complete 5 main levels");
  EXPECT_NE(Find(rows + all[1].id + "/Icon/Lock"), nullptr);
  EXPECT_EQ(TextOf(rows + all[2].id + "/Unlocked"), "Unlocked") << "steps at the target count as unlocked";
  EXPECT_EQ(TextOf(rows + all[5].id + "/Description"), "Use 1 hint");
  EXPECT_EQ(Find(rows + all[5].id + "/Progress"), nullptr) << "a one-step achievement shows no count";
  EXPECT_EQ(TextOf(rows + all[34].id + "/Progress"), "0/365");
  EXPECT_EQ(TextOf(rows + all[34].id + "/Points"), "25 XP");
  EXPECT_EQ(TextOf(std::string(GamesService::kAchievementsPageName) + "/Page/Header/Summary"), "2 of 35 unlocked") << "by the service's own list";

  engine::InputInjector::Back();
  Frames(3);
  EXPECT_FALSE(service.AchievementsShowing());
  service.ShowAchievements({});
  Press(std::string(GamesService::kAchievementsPageName) + "/Page/Header/Close");
  Frames();
  EXPECT_FALSE(service.AchievementsShowing());
  EXPECT_FALSE(engine::BackKey::Claimed());
}

TEST_F(GamesServiceTest, WithNobodySignedInThePageFollowsASignInOnly) {
  service.SetPlayer("P1");
  service.SignOut();
  service.ShowAchievements({});
  Frames();
  EXPECT_FALSE(service.AchievementsShowing());
  Press(std::string(GamesService::kSignInSheetName) + "/Card/Cancel");
  Frames(3);
  EXPECT_FALSE(service.AchievementsShowing()) << "canceled: nothing follows";
  service.ShowAchievements({});
  Press(std::string(GamesService::kSignInSheetName) + "/Card/SignIn");
  Frames(3);
  EXPECT_TRUE(service.AchievementsShowing());
  EXPECT_TRUE(service.IsSignedIn());
}

TEST_F(GamesServiceTest, ATestsAccountLastsUntilTheResetAndALongIdIsRefused) {
  ASSERT_TRUE(engine::DeviceSettings::Apply("games-player", "P1"));
  service.SetPlayer("P2");
  EXPECT_EQ(service.PlayerId(), "P2");
  engine::ResetRegistry::ResetAll();
  EXPECT_EQ(service.PlayerId(), "P1") << "the run's account outlives a reset";
  std::string error;
  EXPECT_FALSE(engine::DeviceSettings::Apply("games-player", std::string(GamesService::kMaxPlayerIdLength + 1, 'x'), &error));
  EXPECT_NE(error.find("at most 64 characters"), std::string::npos) << error;
  EXPECT_EQ(service.PlayerId(), "P1");
}

}  // namespace
}  // namespace platform::gamesservice
