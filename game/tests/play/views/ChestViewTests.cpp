// [ChestView] the level chest on the real screens: what its buttons offer before and after the
// pointer moves, what claiming grants and reports, the coin flight's timing and the close;
// [CoinRewardItem] the flight's arrival times and its pool item.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/Haptics.h"
#include "engine/pool/SpawnPool.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/gameservices/Achievements.h"
#include "framework/gameservices/GameServicePackage.h"
#include "game/foundation/AreaHooks.h"
#include "engine/ui/Animator.h"
#include "game/play/CoinRewardItem.h"
#include "game/play/PlayerChestData.h"
#include "game/play/widgets/ChestWidget.h"
#include "platform/adnetwork/TestAdNetwork.h"
#include "game/play/UIPool.h"
#include "game/play/views/ChestView.h"
#include "game/play/widgets/MulSliderWidget.h"
#include "game/progression/AchievementTool.h"
#include "game/tests/play/PlayFixture.h"

namespace game {
namespace {

// Read by the vibration hook, which may outlive a test's fixture.
bool gVibration = true;

// Opens the real chest screen and works its buttons through onClick, then checks the coins, the
// analytics events, the haptics and the animation against the game clock. Open shows the screen
// and waits until it is up; tests that press a button also wait for the button group to reach full
// alpha. Remote settings and hooks must be set before Open, since the screen is built from them.
// The last test skips the screen and flies the coins straight from the pool.
class ChestViewTest : public testing::PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    // Starts from empty remote settings; a test that needs other values calls Remote again before
    // it opens the chest.
    Remote({});
    UserInfoManager::Instance().InitLocalUserData();
    gVibration = true;
    // The lambda captures nothing and reads the global, so it stays valid if it is called after
    // the fixture has gone.
    AreaHooks::IsVibrationOn = [] { return gVibration; };
    engine::Haptics::Reset();
  }
  // Returns null if the screen doesn't appear within the frames allowed, so callers assert on the
  // result before they use it.
  ChestView* Open(ChestBonusItem chest) {
    views->ShowView<ChestView>([this] { ++closeActions; }, ChestViewArgs{std::move(chest)});
    return FramesUntil([&] { return views->IsViewShow<ChestView>(); }) ? views->GetView<ChestView>() : nullptr;
  }
  // A missing text gives a marker string, so the comparison fails with a readable message instead
  // of dereferencing null.
  static std::string TextOf(const engine::Ref<engine::Text>& text) { return text ? text->text : "<none>"; }
  // Counts the light impacts delivered since the last Haptics::Reset, so a test that wants only
  // new ones must subtract a starting count or reset first.
  static int LightTicks() {
    const auto delivered = engine::Haptics::Delivered();
    return static_cast<int>(std::count(delivered.begin(), delivered.end(), engine::HapticType::LightImpact));
  }
  static int Coins() { return UserInfoManager::Instance().GetItemValue(UserItemType::Gold); }

  int closeActions = 0;
  // The third value is the coin reward and the list holds the multipliers, the first of which
  // applies when the screen opens: 3 coins at x5 make the 15 on the ad button.
  const ChestBonusItem chest{1, 5, 3, {5, 4, 3, 2}};
};

TEST_F(ChestViewTest, ButtonsOfferTheCoinsAndTheMultiplierUnderThePointer) {
  ChestView* view = Open(chest);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(TextOf(view->_txtBtnADCoinNum), "15");
  EXPECT_EQ(TextOf(view->_txtBtnCoinNum), "3");
  EXPECT_EQ(TextOf(view->_txtCoinNum), "+3");

  // The row opens with the chest and labels its zones symmetrically from the centre.
  MulSliderWidget* slider = view->_mulSliderWidget.Get();
  ASSERT_TRUE(FramesUntil([&] { return slider->GetGameObject()->ActiveInHierarchy(); }, 120));
  std::vector<std::string> labels;
  for (const auto& label : slider->allMulTexts) labels.push_back(TextOf(label));
  // Four multipliers fill seven zones: the first sits in the centre and the others are mirrored
  // outwards, so 5, 4, 3, 2 reads 2, 3, 4, 5, 4, 3, 2 from left to right.
  EXPECT_EQ(labels, (std::vector<std::string>{"x2", "x3", "x4", "x5", "x4", "x3", "x2"}));
  const float half = engine::RectTransform::Of(slider->GetGameObject())->sizeDelta.x / 2;
  // The pointer's path is centred on zero and stops 30 units inside each edge; a row 600 wide
  // would give -270 to 270.
  EXPECT_FLOAT_EQ(slider->PointStartX(), 30 - half);
  EXPECT_FLOAT_EQ(slider->PointEndX(), half - 30);

  // Waits for the moving pointer to enter an x3 zone, where the ad button must follow it: 3 coins
  // x 3 = 9.
  ASSERT_TRUE(FramesUntil([&] { return slider->Mul() == 3; }, 240)) << "the sweep passes the x3 zone";
  EXPECT_EQ(TextOf(view->_txtBtnADCoinNum), "9");
  EXPECT_EQ(view->AdCoin(), 9);
}

TEST_F(ChestViewTest, ClaimingGrantsReportsFliesTheCoinsAndClosesAfterTheLastArrival) {
  namespace gs = mavo::sdk::framework::gameservices;
  // Installed before the claim so that the achievement progress reported by it lands in a local
  // record, which the end of the test can read.
  auto pkg = gs::GameServicePackage::Builder().UseLocalAchievements(gs::Achievements::AllAchievements()).Build();
  gs::GameServicePackage::InstallPackage(pkg);
  ChestView* view = Open(chest);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(FramesUntil([&] { return view->_btnCanvasGroup->alpha == 1; }, 120));
  const int before = Coins();
  // The coins and the events are checked with no frame in between: the claim grants at once, and
  // the flight that follows is only for show.
  view->_btnClaim->onClick.Invoke();
  EXPECT_EQ(Coins(), before + 3);
  const Analytics::EventReport* reward = Last("chest_reward");
  ASSERT_NE(reward, nullptr);
  // The category is "0" for a plain claim; the ad test expects "1" for a reward paid after an ad.
  EXPECT_EQ(Analytics::ParameterOf(*reward, "item_category"), "0");
  EXPECT_EQ(Analytics::ParameterOf(*reward, "item_name"), "1");
  EXPECT_EQ(Analytics::ParameterOf(*reward, "reward_coin"), "3");
  EXPECT_EQ(Analytics::ParameterOf(*Last("earn_virtual_currency"), "item_category"), "chest");
  // Frame by frame on the game clock: each coin lands with a light haptic.
  std::vector<float> arrivals;
  float t = 0;
  // Starting count, so that haptics from before the flight aren't taken for landings.
  int ticks = LightTicks();
  // Ends when the screen closes, which leaves the closing time in t; the 5 s limit keeps a screen
  // that stays open from hanging the test.
  while (views->IsViewShow<ChestView>() && t < 5) {
    Step(0.01f);
    t += 0.01f;
    // Adds one entry for each new tick, so two coins landing in the same frame are both recorded,
    // with the same time.
    for (int now = LightTicks(); ticks < now; ++ticks) arrivals.push_back(t);
  }
  ASSERT_EQ(arrivals.size(), 6u);
  // The flight starts 0.5 s after the claim; pieces land from first to last arrival (+ half a fade).
  EXPECT_GE(arrivals.front(), 0.5f + 0.8f - 0.02f);
  EXPECT_LE(arrivals.back(), 0.5f + 1.3f + 0.1f + 0.02f);
  // 0.5 s before the flight, 1.3 s to the last arrival and 1 s of waiting put the close at about
  // 2.8 s.
  EXPECT_NEAR(t, 0.5f + 1.3f + 1.0f, 0.1f) << "closes 1 s after the last arrival";
  EXPECT_EQ(closeActions, 1);
  const auto record = AchievementRecord(*pkg, "Treasure_Hunter_II");
  ASSERT_TRUE(record);
  EXPECT_EQ(record->progress, 1);
}

TEST_F(ChestViewTest, AMultiplierListThatDoesNotFitTheZonesLeavesThePointerStill) {
  // Three multipliers can't fill the seven zones that four of them label. The ad button still
  // shows 4 coins x 5 = 20, from the first one.
  ChestView* view = Open({2, 5, 4, {5, 4, 3}});
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(FramesUntil([&] { return view->_btnCanvasGroup->alpha == 1; }, 120));
  MulSliderWidget* slider = view->_mulSliderWidget.Get();
  const float x = slider->rectPoint->anchoredPosition.x;
  Seconds(0.5f);
  EXPECT_FLOAT_EQ(slider->rectPoint->anchoredPosition.x, x);
  EXPECT_EQ(TextOf(view->_txtBtnADCoinNum), "20") << "the first multiplier stands";
  // The expected log line says that the multiplier array and the number of multipliers the UI can
  // show don't match.
  EXPECT_NE(logs.find("奖励倍数数组和UI上可显示的倍数数量不一致"), std::string::npos);
}

TEST_F(ChestViewTest, AWatchedAdPaysTheMultipliedCoinsAndAnUnfinishedOneLeavesTheChoice) {
  auto& ads = platform::adnetwork::TestAdNetwork::Instance();
  ads.GetSettings().adDuration = 1;
  AdsUp();
  ChestView* view = Open(chest);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(FramesUntil([&] { return view->_btnCanvasGroup->alpha == 1; }, 120));
  MulSliderWidget* slider = view->_mulSliderWidget.Get();

  // Left early: no reward, the pointer stays stopped and both buttons remain.
  view->_btnAD->onClick.Invoke();
  const float stoppedAt = slider->rectPoint->anchoredPosition.x;
  ASSERT_TRUE(FramesUntil([&] { return ads.IsShowing(); }, 60));
  // Closed as soon as it shows, well short of the 1 s duration, so the ad counts as unfinished.
  ads.CloseAd();
  Seconds(0.2f);
  EXPECT_EQ(Last("chest_reward"), nullptr);
  EXPECT_FLOAT_EQ(slider->rectPoint->anchoredPosition.x, stoppedAt);
  EXPECT_EQ(view->_btnCanvasGroup->alpha, 1);

  const int before = Coins();
  // Read from the view because the multiplier depends on where the pointer happened to stop. It
  // can be read before the second press, since the pointer stays where the first press left it.
  const int adCoins = view->AdCoin();
  view->_btnAD->onClick.Invoke();
  ASSERT_TRUE(FramesUntil([&] { return ads.IsShowing(); }, 60));
  // Passes the 1 s ad duration, so this time closing the ad pays out.
  Seconds(1.1f);
  ads.CloseAd();
  ASSERT_TRUE(FramesUntil([&] { return Last("chest_reward") != nullptr; }, 30));
  EXPECT_EQ(Analytics::ParameterOf(*Last("chest_reward"), "item_category"), "1");
  EXPECT_EQ(Coins(), before + adCoins);
  EXPECT_EQ(TextOf(view->_txtCoinNum), "+" + std::to_string(adCoins));
}

TEST_F(ChestViewTest, FragmentsFlyToTheSpecialButtonAndAnUnlockFillsIt) {
  // Turns the collection system on and sets the fragment setting to 9, replacing the empty
  // settings from SetUp.
  Remote({{"function_remote_config", R"({"isOpenAtlasSystem":true})"}, {"chest_debris", "9"}});
  int unlocks = 0;
  // The third hook takes the place of the real unlock: it counts its calls, sets the level's
  // fragments to 3 and returns true to report an unlock.
  PlayerChestData::SetSpecialProgressHooks({[] { return std::optional<int>(6); }, [] { return false; },
                                            [&](bool) {
                                              ++unlocks;
                                              PlayerChestData::Instance().SetLevelDebris(3);
                                              return true;
                                            }});
  ChestView* view = Open(chest);
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->_btnSpecial->GetGameObject()->ActiveInHierarchy());
  EXPECT_TRUE(view->_chestWidget->GetGameObject()->GetComponent<engine::Animator>()->IsInState(ChestWidget::kOpenState));
  ASSERT_TRUE(FramesUntil([&] { return view->_btnCanvasGroup->alpha == 1; }, 120));
  // The fill before the claim, which must still be showing while the pieces are in the air.
  const float fill = view->_specialFillImage->FillAmount();
  view->_btnClaim->onClick.Invoke();
  EXPECT_EQ(unlocks, 1) << "granted with the coins, so that a quit during the fly keeps them";
  EXPECT_TRUE(PlayerChestData::Instance().IsUnlockNewLevel);
  // 1.75 s after the claim, just before the last piece lands at 0.5 + 1.3 = 1.8 s. The next 0.45 s
  // goes to 2.2 s, by which time the button must be full.
  Seconds(0.5f + 1.25f);
  EXPECT_FLOAT_EQ(view->_specialFillImage->FillAmount(), fill) << "the button fills as the last piece lands";
  Seconds(0.45f);
  EXPECT_FLOAT_EQ(view->_specialFillImage->FillAmount(), 1.0f);
  // The landing only updates the picture; the unlock hook must not run a second time.
  EXPECT_EQ(unlocks, 1);
}

TEST_F(ChestViewTest, WithCollectionsOffTheChestOpensForCoinsOnly) {
  Remote({{"function_remote_config", R"({"isOpenAtlasSystem":false})"}});
  // Besides hiding the special button, the closed system makes the chest play its coins-only
  // opening instead of the normal one.
  PlayerChestData::SetSpecialProgressHooks({nullptr, [] { return false; }});
  ChestView* view = Open(chest);
  ASSERT_NE(view, nullptr);
  EXPECT_FALSE(view->_btnSpecial->GetGameObject()->ActiveInHierarchy());
  EXPECT_TRUE(
      view->_chestWidget->GetGameObject()->GetComponent<engine::Animator>()->IsInState(ChestWidget::kOpenCoinsOnlyState));
}

TEST_F(ChestViewTest, ACoinFlightReportsItsArrivalsAndGoesBackToThePool) {
  engine::SpawnPool* pool = UIPool::Instance()->commonPool.Get();
  for (bool on : {true, false}) {
    gVibration = on;
    // Clears the ticks of the previous pass, so each vibration setting is counted from zero.
    engine::Haptics::Reset();
    // Six coins with the first landing at 0.8 s and the last 0.5 s later. The pool item is still
    // out at 1.25 s, before the last landing, and must be back by 1.55 s.
    const RewardArrivals times = CoinRewardItem::SpawnCoinReward(6, {0, 0, 0}, {300, 600, 0}, 0.8f);
    EXPECT_FLOAT_EQ(times.first, 0.8f);
    EXPECT_FLOAT_EQ(times.last, 1.3f);
    Seconds(1.25f);
    EXPECT_EQ(pool->SpawnedCount(UIPool::PoolItem_CoinReward), 1);
    Seconds(0.3f);
    EXPECT_EQ(pool->SpawnedCount(UIPool::PoolItem_CoinReward), 0);
    // With vibration on there is one light tick per coin. With it off there are none, though the
    // flight and its return to the pool run the same way.
    EXPECT_EQ(LightTicks(), on ? 6 : 0) << "vibration " << on;
  }
}

}  // namespace
}  // namespace game
