// The achievements road of the real game: the first level won by the app itself with the win
// script, a second level won here, each count filed under "local_player" in "revaruv/gameservicedb.db";
// then the home screen's Achievements button opens the games service: its sign-in sheet first (the
// device has an account nobody signed in to), then its achievements page with what was counted,
// closed by the back key without the home screen taking the key too; the synchronisation after the
// sign-in files the counts under the player, and after a restart the sign-in is silent.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "app/tests/AppRun.h"
#include "engine/device/DeviceSettings.h"
#include "engine/input/InputInjector.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputScriptPlayer.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/core/LegacySDKProxy.h"
#include "game/play/LevelManager.h"
#include "game/play/views/SuccessView.h"
#include "platform/gamesservice/GamesAchievements.h"
#include "platform/gamesservice/GamesService.h"
#include "platform/sqlite/SqliteDatabase.h"

#include "game/tests/GameRunFixture.h"

using namespace engine;

namespace {

using platform::gamesservice::GamesService;

class AchievementsRoadTest : public game::testing::GameRunTest {
 protected:
  void TearDown() override {
    GameRunTest::TearDown();
    ASSERT_TRUE(DeviceSettings::Apply("games-player", ""));
    ASSERT_TRUE(DeviceSettings::Apply("games-auto", "success"));
  }
  static void TapOn(const std::string& path) {
    GameObject* object = FindObject(path);
    ASSERT_NE(object, nullptr) << path;
    const Rect r = RectTransform::Of(object)->WorldRect();
    InputInjector::Tap({r.x + r.width / 2, r.y + r.height / 2});
  }
  // key -> (progress, unlocked), as the next start reads the file.
  std::map<std::string, std::pair<int, bool>> Rows() const {
    std::map<std::string, std::pair<int, bool>> rows;
    platform::sqlite::SqliteDatabase file(data.Path() / "revaruv" / "gameservicedb.db");
    auto all = file.Prepare("SELECT key, prog, ulk FROM achievements");
    while (all.Step()) rows[all.ColumnText(0)] = {static_cast<int>(all.ColumnInt64(1)), all.ColumnInt64(2) != 0};
    return rows;
  }
  static std::string TextAt(const std::string& path) {
    GameObject* object = FindObject(path);
    return object ? object->GetComponent<Text>()->text : "<none>";
  }
};

TEST_F(AchievementsRoadTest, TwoWinsAreCountedForTheLocalPlayerAndTheAchievementsButtonShowsThem) {
  const std::string script = std::string(SPOTDIFF_APP_TEST_SCRIPTS) + "/win-first-level.txt";
  ASSERT_EQ(app_testing::RunApp({"--headless", "--frames", "1200", "--data-dir", data.Path().string(), "--input", script},
                                data.Path() / "first.out"),
            0)
      << app_testing::ReadFile(data.Path() / "first.out");
  EXPECT_TRUE(Rows()["local_player:Object_Seeker_I"].second);
  EXPECT_EQ(Rows()["local_player:Object_Seeker_II"].first, 1);

  // The same data folder in this process: the device has a games account nobody signed in to.
  ResetRegistry::ResetAll();
  Preferences::Instance().Reset(data.Path());
  ASSERT_TRUE(DeviceSettings::Apply("games-auto", "none"));
  ASSERT_TRUE(DeviceSettings::Apply("games-player", "Ana"));
  mavo::sdk::framework::LegacySDKProxy::SetRemoteValues(std::map<std::string, std::string>{
      {"level_interstitial", "10"}, {"interstitial_cold_time", "120"}, {"level_end_success_num", "100"}});
  StartGame();
  ASSERT_GE(Until([&] { return HomeShown(); }), 0);
  Until([] { return false; }, 30);
  InputInjector::Tap({540, 630});  // the home screen's play button: level 2
  ASSERT_GE(Until([&] { return Views()->IsViewShow<game::LevelView>() &&
                               FindObject("UIRoot/FixedRoot/LevelView/SafeArea/Pictures/Boards/Board/Content/ScaleParent/Picture2/Mix/Diffs/Diff1"); }, 300), 0);
  const std::optional<game::LevelData> level = game::LevelManager::Instance().GetLevelData();
  ASSERT_TRUE(level.has_value());
  InputScriptParse parsed = InputScript::Parse(DiffTapScript(*level));
  ASSERT_TRUE(parsed.script.has_value());
  auto player = InputScriptPlayer::Play(std::move(*parsed.script));
  ASSERT_GE(Until([&] { return player->IsDone(); }, 60 + 30 * level->GetDiffCount()), 0);
  ASSERT_GE(Until([&] { return Views()->IsViewShow<game::SuccessView>(); }, 240), 0);
  ASSERT_GE(Until([&] { return Rows()["local_player:Object_Seeker_II"].first == 2; }, 120), 0)
      << "the second win is counted for the local player";
  for (const auto& [key, row] : Rows()) EXPECT_TRUE(key.starts_with("local_player:")) << key;

  // Home, then the Achievements button.
  game::SuccessView* win = Views()->GetView<game::SuccessView>();
  ASSERT_GE(Until([&] { return win->BtnBackMain && win->BtnBackMain->IsInteractable(); }, 300), 0);
  win->BtnBackMain->onClick.Invoke();
  ASSERT_GE(Until([&] { return HomeShown() && !Views()->IsViewShow<game::SuccessView>(); }, 300), 0);
  Until([] { return false; }, 30);
  TapOn("UIRoot/FixedRoot/MainView/SafeArea/BottomBar/Entries/AchievementsButton");
  ASSERT_GE(Until([] { return GamesService::Instance().SignInSheetShowing(); }, 60), 0);
  Until([] { return false; }, 5);
  TapOn(std::string(GamesService::kSignInSheetName) + "/Card/SignIn");
  ASSERT_GE(Until([] { return GamesService::Instance().AchievementsShowing(); }, 60), 0);

  // The page follows the synchronisation that the sign-in started: the counts of before reach the
  // games service half a second later.
  const auto& all = platform::gamesservice::GamesAchievements();
  const std::string rows = std::string(GamesService::kAchievementsPageName) + "/Page/List/Content/Row_";
  ASSERT_GE(Until([&] { return TextAt(rows + all[1].id + "/Progress") == "2/5"; }, 240), 0)
      << "Object Seeker II: " << TextAt(rows + all[1].id + "/Progress");
  EXPECT_EQ(TextAt(rows + all[0].id + "/Unlocked"), "Unlocked") << "Object Seeker I";
  EXPECT_EQ(TextAt(rows + all[5].id + "/Unlocked"), "Unlocked") << "Booster Expert I: the lesson's hint";

  InputInjector::Back();
  ASSERT_GE(Until([] { return !GamesService::Instance().AchievementsShowing(); }, 30), 0);
  Until([] { return false; }, 30);
  EXPECT_TRUE(HomeShown());
  ASSERT_FALSE(Views()->ShowViewStack().empty());
  EXPECT_EQ(Views()->ShowViewStack().back(), Views()->GetView<game::MainView>()) << "the back key closed the page only";
  for (const auto& [key, row] : Rows()) EXPECT_TRUE(key.starts_with("Ana:")) << key << ": moved to the player";
  EXPECT_EQ(Rows()["Ana:Object_Seeker_II"].first, 2);
}

TEST_F(AchievementsRoadTest, AfterARestartThePlayerWhoSignedInBeforeIsSignedInSilently) {
  // The device signed in before (the store of the games service remembers it) and counted a win.
  ResetRegistry::ResetAll();
  ASSERT_TRUE(DeviceSettings::Apply("games-auto", "none"));
  ASSERT_TRUE(DeviceSettings::Apply("games-player", "Ana"));
  GamesService::Instance().SetPlayer("Ana");
  GamesService::Instance().IncrementAchievement(platform::gamesservice::GamesAchievements()[1].id, 3, {});
  ResetRegistry::ResetAll();
  Preferences::Instance().Reset(data.Path());
  StartReturning();
  ASSERT_GE(Until([] { return GamesService::Instance().IsSignedIn(); }, 120), 0) << "no sheet, no tap";
  EXPECT_FALSE(GamesService::Instance().SignInSheetShowing());
  ASSERT_GE(Until([&] { return Rows()["Ana:Object_Seeker_II"].first == 3; }, 300), 0)
      << "the service's count restored under the player's id";
  for (const auto& [key, row] : Rows()) EXPECT_TRUE(key.starts_with("Ana:")) << key;
}

}  // namespace
