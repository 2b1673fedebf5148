// [LevelWarnView] [LevelTimeWarnView] the fail dialogs: 5 s of ad offer only, then the coin offer
// and the skip; a coin revive, too few coins, and giving up.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/foundation/ILConsts.h"
#include "game/foundation/ILTranslate.h"
#include "game/play/LevelManager.h"
#include "game/play/views/LevelTimeWarnView.h"
#include "game/play/views/LevelView.h"
#include "game/play/views/LevelWarnView.h"
#include "game/play/widgets/LevelStatusWidgets.h"
#include "game/progression/UserInfoManager.h"
#include "game/progression/views/MainView.h"
#include "game/progression/views/TipView.h"
#include "game/catalogue/DifferenceLibraryManager.h"
#include "game/catalogue/LevelAssetManager.h"
#include "game/tests/play/PlayFixture.h"
#include "platform/adnetwork/TestAdNetwork.h"

namespace game {
namespace {

// Checks both fail dialogs by running a level out of lives or out of time, then choosing one of
// the offers and reading the coins, lives, revive count and analytics that follow. The life tests
// share OutOfLives, which sets the lives before the level starts and then misses until the dialog
// opens. The button's event is invoked on the dialog object itself, and waits of about 5 s move
// the dialog from its ad offer to its coin offer. A last test checks the wording of the time offer
// without any screen.
class LevelWarnViewTest : public testing::PlayTest {
 protected:
  static LevelManager& Lm() { return LevelManager::Instance(); }
  // A main level with two lives, both missed away.
  LevelWarnView* OutOfLives() {
    // The life rule is set before the level starts, so the level opens with two lives.
    Lives(true, 2);
    if (!StartMainLevel(12)) return nullptr;
    MissUntilDialog();
    return views->GetView<LevelWarnView>();
  }
  // Works again after a revive, since it misses for as long as any life is left. It relies on each
  // run of misses bringing the lives down to 0. The result of the wait is dropped, so callers
  // check for themselves that the dialog is up.
  void MissUntilDialog() {
    while (Lm().GetLevelLife() > 0) Lm().ClickMiss({10, 10}, {-400, 300}, {});
    FramesUntil([&] { return views->IsViewShow<LevelWarnView>(); }, 30);
  }
  // An unset reference counts as not shown. The test looks at the button and its parents in the
  // scene, not at whether the dialog is open, which is why a closed dialog's buttons can still be
  // asked about.
  static bool Shown(const engine::Ref<engine::Button>& button) {
    return button && button->GetGameObject()->ActiveInHierarchy();
  }
};

TEST_F(LevelWarnViewTest, OnlyTheAdReviveShowsForFiveSecondsThenTheCoinReviveAndTheSkip) {
  LevelWarnView* dialog = OutOfLives();
  ASSERT_NE(dialog, nullptr);
  // The second round goes through the same dialog pointer, so it would catch a phase, a text or a
  // button state left over from the first.
  for (int opening = 0; opening < 2; ++opening) {  // every opening starts from the ad offer
    EXPECT_TRUE(dialog->InAdPhase()) << opening;
    EXPECT_TRUE(Shown(dialog->_btnADContinue));
    EXPECT_FALSE(Shown(dialog->_btnCoinContinue));
    EXPECT_FALSE(Shown(dialog->_btnADSkip));
    EXPECT_TRUE(Shown(dialog->_btnClose)) << "giving up is always offered";
    EXPECT_EQ(dialog->_txtWarnContent->text, ILTranslate::Translate(ILConsts::Level_WarnContentAD));
    Seconds(4.8f);
    EXPECT_TRUE(dialog->InAdPhase());
    // The mask drains along with the 5 s. A steady drain would stand at 1 - 4.8 / 5 = 0.04 here.
    EXPECT_LT(dialog->_imgMaskADContinue->FillAmount(), 0.1f);
    // Brings the total to 5.1 s, just past the change of offer.
    Seconds(0.3f);
    EXPECT_FALSE(Shown(dialog->_btnADContinue));
    EXPECT_TRUE(Shown(dialog->_btnCoinContinue));
    EXPECT_TRUE(Shown(dialog->_btnADSkip));
    EXPECT_EQ(dialog->_txtWarnContent->text, ILTranslate::Translate(ILConsts::Level_WarnContent));
    if (opening == 0) {
      // Only the first round revives. That refills the lives, which is what lets the misses below
      // open the dialog a second time.
      UserInfoManager::Instance().Data().SetPlayerGold(10, false);
      dialog->_btnCoinContinue->onClick.Invoke();
      ASSERT_TRUE(FramesUntil([&] { return !views->IsViewShow<LevelWarnView>(); }, 60));
      MissUntilDialog();
      ASSERT_TRUE(views->IsViewShow<LevelWarnView>());
    }
  }
}

TEST_F(LevelWarnViewTest, ACoinReviveAtExactlyTenCoinsLeavesNoneAndRefillsTheLives) {
  LevelWarnView* dialog = OutOfLives();
  ASSERT_NE(dialog, nullptr);
  // Exactly the price, so the test covers the limit itself: 10 - 10 = 0 is allowed, while the next
  // test is refused with 9.
  UserInfoManager::Instance().Data().SetPlayerGold(10, false);
  Seconds(5.1f);
  dialog->_btnCoinContinue->onClick.Invoke();
  // Coins, revive count, lives and touch are all checked before any frame passes, so the revive
  // takes effect within the click. Only the closing of the dialog needs time.
  EXPECT_EQ(UserInfoManager::Instance().Gold(), 0);
  EXPECT_EQ(Lm().ReviveCount, 1);
  EXPECT_EQ(Lm().GetLevelLife(), 2);
  EXPECT_TRUE(views->GetView<LevelView>()->IsTouchScaleMoveEnabled());
  ASSERT_TRUE(FramesUntil([&] { return !views->IsViewShow<LevelWarnView>(); }, 60));
  const auto* spend = Last("spend_virtual_currency");
  ASSERT_NE(spend, nullptr);
  EXPECT_EQ(Analytics::ParameterOf(*spend, "item_category"), "click_5_fail");
}

TEST_F(LevelWarnViewTest, NineCoinsShowTheNoCoinsTipAndKeepTheDialog) {
  LevelWarnView* dialog = OutOfLives();
  ASSERT_NE(dialog, nullptr);
  UserInfoManager::Instance().Data().SetPlayerGold(9, false);
  Seconds(5.1f);
  dialog->_btnCoinContinue->onClick.Invoke();
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<TipView>(); }, 30));
  EXPECT_EQ(UserInfoManager::Instance().Gold(), 9);
  EXPECT_EQ(Lm().ReviveCount, 0);
  EXPECT_TRUE(views->IsViewShow<LevelWarnView>());
  EXPECT_TRUE(Shown(dialog->_btnCoinContinue)) << "the dialog keeps its phase";
}

TEST_F(LevelWarnViewTest, GivingUpClosesTheDialogAndFailsTheLevel) {
  LevelWarnView* dialog = OutOfLives();
  ASSERT_NE(dialog, nullptr);
  Seconds(1);  // the dialog has scaled in
  dialog->Back();  // the back key does nothing here
  // One frame gives the back key the chance to close the dialog, so the check after it means
  // something.
  Step();
  EXPECT_TRUE(views->IsViewShow<LevelWarnView>());
  dialog->_btnClose->onClick.Invoke();
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<MainView>() && !views->IsViewShow<LevelWarnView>(); }, 60));
  EXPECT_EQ(Analytics::ParameterOf(*Last("level_end"), "result"), "fail");
  EXPECT_FALSE(views->IsViewShow<LevelView>());
}

TEST_F(LevelWarnViewTest, AnAdReviveInTheFirstSecondsClosesTheDialogBeforeTheCoinOfferShows) {
  AdsUp();
  auto& ads = platform::adnetwork::TestAdNetwork::Instance();
  // A 1 s ad lets the 1.2 s wait below run past its end before it is closed, which makes it count
  // as watched.
  ads.GetSettings().adDuration = 1;
  LevelWarnView* dialog = OutOfLives();
  ASSERT_NE(dialog, nullptr);
  // Well inside the first 5 s, so the change of offer is still pending when the ad revive closes
  // the dialog.
  Seconds(1);
  dialog->_btnADContinue->onClick.Invoke();
  ASSERT_TRUE(FramesUntil([&] { return ads.IsShowing(); }, 60));
  EXPECT_EQ(ads.ShowingPlacement(), "main_continue");
  Seconds(1.2f);  // watched to the end
  ads.CloseAd();
  ASSERT_TRUE(FramesUntil([&] { return !views->IsViewShow<LevelWarnView>(); }, 60));
  EXPECT_EQ(Lm().ReviveCount, 1);
  EXPECT_EQ(Lm().GetLevelLife(), 2);
  // Passes the moment at which the pending change would have come. If it had survived the closing,
  // the ad button would now be hidden and the coin button shown.
  Seconds(5);
  EXPECT_TRUE(Shown(dialog->_btnADContinue)) << "the killed phase change never switched the closed dialog";
  EXPECT_FALSE(Shown(dialog->_btnCoinContinue));
}

TEST_F(LevelWarnViewTest, AnAdSkipRefillsTheLivesThenEndsTheLevelAsSkippedWithoutARevive) {
  AdsUp();
  auto& ads = platform::adnetwork::TestAdNetwork::Instance();
  ads.GetSettings().adDuration = 1;
  LevelWarnView* dialog = OutOfLives();
  ASSERT_NE(dialog, nullptr);
  Seconds(5.1f);
  dialog->_btnADSkip->onClick.Invoke();
  ASSERT_TRUE(FramesUntil([&] { return ads.IsShowing(); }, 60));
  EXPECT_EQ(ads.ShowingPlacement(), "skip_level");
  Seconds(1.2f);
  ads.CloseAd();
  ASSERT_TRUE(FramesUntil([&] { return !views->IsViewShow<LevelWarnView>(); }, 60));
  EXPECT_EQ(Lm().GetLevelLife(), 2) << "refilled before the level ends";
  EXPECT_EQ(Lm().ReviveCount, 0);
  // A skip is reported as a success and moves the player on from level 12 to 13, but it does not
  // count as a revive.
  EXPECT_EQ(Analytics::ParameterOf(*Last("level_end"), "result"), "success");
  EXPECT_EQ(UserInfoManager::Instance().Level(), 13);
}

TEST_F(LevelWarnViewTest, TheTimeOutDialogStopsTheClockAndACoinContinueAddsItsTime) {
  Remote({});
  UserInfoManager::Instance().Data().SetPlayerLevel(12, false);
  const PicConfig pic = DifferenceLibraryManager::Instance().GetLevelDatas(1)->front();
  auto asset = LevelAssetManager::Instance()->GetOrCreateMainPictureAsset(LevelType::Event, &pic);
  asset->LoadAsset();
  Lm().LoadLevel(asset, nullptr, false);
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<LevelView>() && DiffArea(2, 1); }));
  LevelView* view = views->GetView<LevelView>();
  // The event countdown allows 90 s, so this runs it out.
  Seconds(91);
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<LevelTimeWarnView>(); }, 30));
  EXPECT_FALSE(view->IsUpdateRegistered()) << "the level is halted while the dialog asks";
  // Kept to show that the level's clock stands still through the 5.1 s the dialog needs to reach
  // its coin offer.
  const float clock = Lm().GameCurrentTime;
  auto* dialog = views->GetView<LevelTimeWarnView>();
  EXPECT_EQ(dialog->_textADContinue->text, LevelTimeWarnView::OfferText(ILTranslate::Translate("get30s"), dialog->_addTime));
  EXPECT_TRUE(Shown(dialog->_btnADContinue));
  EXPECT_FALSE(Shown(dialog->_btnCoinContinue));
  Seconds(5.1f);
  EXPECT_NEAR(Lm().GameCurrentTime, clock, 1e-3f);
  UserInfoManager::Instance().Data().SetPlayerGold(10, false);
  ASSERT_TRUE(Shown(dialog->_btnCoinContinue));
  dialog->_btnCoinContinue->onClick.Invoke();
  EXPECT_EQ(UserInfoManager::Instance().Gold(), 0);
  EXPECT_EQ(Lm().ReviveCount, 1);
  EXPECT_TRUE(view->IsUpdateRegistered());
  // The countdown had run out, so what it shows now is the added time alone, give or take half a
  // second.
  EXPECT_NEAR(view->CountdownWidget()->Time(), dialog->_addTime, 0.5f);
  ASSERT_TRUE(FramesUntil([&] { return !views->IsViewShow<LevelTimeWarnView>(); }, 60));
}

TEST(LevelTimeWarnOffer, EveryThirtyOfTheOfferBecomesTheAddedTime) {
  struct Case {
    const char* translated;
    int addTime;
    const char* shown;
  };
  // Each "30" in the translated text is swapped for the added seconds, and a text without one
  // stays as it is. The 300 case matters because the new number itself contains "30": the search
  // has to go on after the inserted text, or it would keep replacing its own output.
  for (Case c : {Case{"+30s", 60, "+60s"}, Case{"30 + 30", 45, "45 + 45"}, Case{"More time", 60, "More time"},
                 Case{"+30s", 300, "+300s"}})
    EXPECT_EQ(LevelTimeWarnView::OfferText(c.translated, c.addTime), c.shown) << c.translated;
}

}  // namespace
}  // namespace game
