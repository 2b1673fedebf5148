// [WinScreensShot] the win screen, the chest screen with its coins in flight and the glory list,
// drawn offscreen at two screen shapes in a left-to-right, a right-to-left and a CJK language: the
// texts show whole on the screen, and the frames hold the buttons, the chest's progress and the
// coins where the screens put them. SPOTDIFF_WIN_SHOTS=<folder> also writes the frames out as PNG files.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/foundation/ILTranslate.h"
#include "game/play/CoinRewardItem.h"
#include "game/play/views/ChestView.h"
#include "game/play/views/SuccessView.h"
#include "game/progression/views/GloryItemView.h"
#include "game/progression/views/GloryView.h"
#include "game/foundation/TimeUtility.h"
#include "game/tests/play/views/ScreenShotFixture.h"

namespace game {
namespace {

// The layouts' colours the frames are checked for.
constexpr engine::Color kGreen = engine::Color::FromRgba8(0x43, 0xC4, 0x63);
constexpr engine::Color kOrange = engine::Color::FromRgba8(0xFF, 0x9F, 0x43);
constexpr engine::Color kGold = engine::Color::FromRgba8(0xFF, 0xC8, 0x3D);
constexpr engine::Color kCard = engine::Color::FromRgba8(0xF7, 0xFB, 0xFF);
constexpr engine::Color kWhite = engine::Color::FromRgba8(0xFF, 0xFF, 0xFF);

engine::GameObject* ObjectOf(const engine::Component* component) {
  return component ? component->GetGameObject() : nullptr;
}

class WinScreensShotTest : public testing::ScreenShotTest {
 protected:
  std::map<std::string, std::string> RemoteValues() const override {
    return {{"function_remote_config", R"({"isOpenAtlasSystem":true,"isOpenEvent":true,"isOpenTask":true})"}};
  }
};

TEST_P(WinScreensShotTest, WinScreenChestInFlightAndGloryList) {
  UserInfoManager::Instance().Data().SetPlayerChestBonusFinishLevel(3, false);  // the win shown is counted
  UserInfoManager::Instance().LocalUserData().SetHasFinishRate(true);  // no rating dialog over the screen
  // and no store review sheet either: the last one was today
  UserInfoManager::Instance().LocalUserData().SetLastPopRateGameTime(TimeUtility::GetCurrentTime());
  views->ShowView<SuccessView>(SuccessViewArgs{});
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<SuccessView>(); }));
  Seconds(1.5f);
  Shot("win");
  SuccessView* win = views->GetView<SuccessView>();
  ExpectShown(win->TxtLevelName.Get(), "the level's title");
  ExpectShown(win->_txtChestProgress.Get(), "the chest's progress");
  ExpectShown(win->mainPlayText.Get(), "the next level's button");
  EXPECT_GT(ShareNear(ObjectOf(win->TxtLevelName.Get()), kWhite), 0.02f) << "the title is drawn";
  EXPECT_GT(ShareNear(ObjectOf(win->btnMainLevel.Get()), kGreen), 0.5f) << "the next level's button";
  EXPECT_GT(ShareNear(ObjectOf(win->mainPlayText.Get()), kWhite), 0.02f) << "its label is drawn";
  EXPECT_GT(ShareNear(ObjectOf(win->BtnBackMain.Get()), kOrange), 0.5f) << "the back button";
  // Three wins of five toward the chest: the slider's fill reaches past its middle, not its end.
  const engine::Slider* slider = win->chestSlider.Get();
  ASSERT_NE(slider, nullptr);
  EXPECT_NEAR(slider->Value(), 0.6f, 0.01f);
  const float gold = ShareNear(slider->GetGameObject(), kGold);
  EXPECT_GT(gold, 0.35f);
  EXPECT_LT(gold, 0.85f);

  views->ShowView<ChestView>(ChestViewArgs{{1, 5, 3, {5, 4, 3, 2}}});
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<ChestView>(); }));
  Seconds(1.0f);
  Shot("chest-open");
  ChestView* chest = views->GetView<ChestView>();
  ExpectShown(chest->_txtCoinNum.Get(), "the chest's coins");
  ExpectShown(chest->_txtBtnCoinNum.Get(), "the claim button's coins");
  EXPECT_EQ(chest->_txtCoinNum->text, "+3");
  EXPECT_GT(ShareNear(ObjectOf(chest->_btnClaim.Get()), kGreen), 0.5f) << "the claim button";
  chest->_btnClaim->onClick.Invoke();
  Seconds(1.2f);
  Shot("chest-flight");
  // Coins on their way to the coin label, drawn over the chest's card.
  int flying = 0;
  for (CoinRewardItem* flight : chest->GetGameObject()->GetComponentsInChildren<CoinRewardItem>())
    for (const engine::Ref<engine::Image>& coin : flight->coins) {
      if (!coin || !coin->GetGameObject()->ActiveInHierarchy()) continue;
      const engine::Vector3 at = engine::RectTransform::Of(coin->GetGameObject())->Position();
      const testing::Shape shape = std::get<0>(GetParam());
      EXPECT_TRUE(at.x >= 0 && at.x <= shape.width && at.y >= 0 && at.y <= shape.height) << "a coin off the screen";
      EXPECT_LT(ShareNear(coin->GetGameObject(), kCard), 0.5f) << "a coin that is not drawn";
      ++flying;
    }
  EXPECT_GT(flying, 0) << "no coin in flight";
  ASSERT_TRUE(FramesUntil([&] { return !views->IsViewShow<ChestView>(); }, 300));

  views->ShowView<GloryView>();
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<GloryView>(); }));
  Seconds(0.6f);
  Shot("glory");
  GloryView* glory = views->GetView<GloryView>();
  EXPECT_GT(ShareNear(ObjectOf(glory->BtnClose.Get()), kOrange), 0.5f) << "the close button";
  // The rows in view: each shows its grade's name whole, on a card of its own.
  int rows = 0;
  for (GloryItemView* row : glory->GetGameObject()->GetComponentsInChildren<GloryItemView>()) {
    if (!row->GetGameObject()->ActiveInHierarchy()) continue;
    const engine::Rect area = engine::RectTransform::Of(row->GetGameObject())->WorldRect();
    const testing::Shape shape = std::get<0>(GetParam());
    if (area.y < 0 || area.YMax() > shape.height * 0.9f) continue;  // partly scrolled out or under the top bar
    for (engine::Text* text : row->GetGameObject()->GetComponentsInChildren<engine::Text>())
      if (text->GetGameObject()->Name() == "Name") ExpectShown(text, "a grade's name");
    ++rows;
  }
  EXPECT_GE(rows, 4) << "the list shows its rows";
}

INSTANTIATE_TEST_SUITE_P(ShapesAndLanguages, WinScreensShotTest, testing::ShapesAndLanguages(),
                         testing::ScreenShotTest::ParamName);

}  // namespace
}  // namespace game
