// [SpecialEndShot] the special chest and the special end screen after a won special level, drawn
// offscreen at two screen shapes in a left-to-right, a right-to-left and a CJK language.
// SPOTDIFF_WIN_SHOTS=<folder> also writes the frames out as PNG files.
#include <gtest/gtest.h>

#include <memory>
#include <map>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/catalogue/SpecialLocalData.h"
#include "game/foundation/ILTranslate.h"
#include "game/play/views/SpecialAtlasLevelEndView.h"
#include "game/play/views/SpecialChestView.h"
#include "game/progression/TaskManager.h"
#include "game/progression/widgets/TaskButton.h"
#include "game/tests/catalogue/SpecialFixture.h"
#include "game/tests/play/views/ScreenShotFixture.h"

namespace game {
namespace {

// Plays a special level through to its win and follows the chest screen into the end screen,
// taking a frame of both. The fixture first sets up five special entries and a daily task with
// progress, because the end screen's task entry is checked too. The level itself is an ordinary
// library picture wrapped as a Special asset with a chosen index. The screens depend on each other
// in order: the win brings up the chest, and the chest's return button leads to the end screen.
class PackagedSpecialAsset : public LevelAsset {
 public:
  PackagedSpecialAsset(const PicConfig& pic, int index) : LevelAsset(pic.id, LevelType::Special, pic.GetStorageLinkUrl()) {
    _level = index;
  }
};


class SpecialEndShotTest : public testing::ScreenShotTest {
 protected:
  std::map<std::string, std::string> RemoteValues() const override {
    return {{"special_chest_coins", "30"},
            {"level_interstitial", "100"},
            {"function_remote_config", R"({"isOpenTask":true})"}};
  }
  void SetUp() override {
    ScreenShotTest::SetUp();
    SpecialLevelManager::Instance().SetSpecialLevelConfig(testing::SpecialListOf(5));
    // Refreshed after the five-item list is set and before the loop, which overwrites the state of
    // the entries present at that moment.
    SpecialLocalData::Instance().RefreshSpecialData();
    for (auto& entry : SpecialLocalData::Instance().SpecialData.SpecialLevelDatas)
      entry.SpecialLevelState = ESpecialLevelState::Play;
    // A daily task done and waiting for its claim: the task entry shows.
    TaskManager::InitDailyTaskData();
    TaskManager::AddTaskSchedule(EDailyTaskConfiguration::logGame, 1);
  }
  static void ExpectFilled(const engine::Ref<engine::Text>& text) {
    // A fatal assert leaves just this helper: it keeps a null text from being read on the next
    // line, while the calling test goes on.
    ASSERT_TRUE(text);
    EXPECT_FALSE(text->text.empty());
  }
};

TEST_P(SpecialEndShotTest, ChestThenEndScreenAfterAWin) {
  const PicConfig pic = DifferenceLibraryManager::Instance().GetLevelDatas(1)->front();
  auto asset = std::make_shared<PackagedSpecialAsset>(pic, 4);
  asset->LoadAsset();
  LevelManager::Instance().LoadLevel(asset, nullptr, false);
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<LevelView>() && DiffArea(2, 1); }));
  Seconds(0.5f);
  LevelManager::Instance().Success();
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<SpecialChestView>(); }, 120));
  Seconds(0.3f);
  SpecialChestView* chest = views->GetView<SpecialChestView>();
  ExpectFilled(chest->_txtCoinNum);
  Shot("special-chest");

  chest->_returnBtn->onClick.Invoke();
  SpecialAtlasLevelEndView* end = views->GetView<SpecialAtlasLevelEndView>();
  // Waits for the return button to accept input, not merely for the view to appear, so the checks
  // and the frame come after that point.
  ASSERT_TRUE(FramesUntil([&] { return end->_btnReturn->IsInteractable(); }, 120));
  Seconds(0.3f);
  ExpectFilled(end->_txtLevel);
  EXPECT_TRUE(end->_taskButton->_taskListbtn->GetGameObject()->ActiveInHierarchy());
  EXPECT_TRUE(end->_taskButton->_taskListbtn->IsInteractable());
  Shot("special-end");
}

INSTANTIATE_TEST_SUITE_P(ShapesAndLanguages, SpecialEndShotTest, testing::ShapesAndLanguages(),
                         testing::ScreenShotTest::ParamName);

}  // namespace
}  // namespace game
