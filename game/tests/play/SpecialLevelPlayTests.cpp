// Special levels on the real screens: the play mode's names and chains, the end screen it opens
// after a win or a skip, and the special chest that screen offers while the level's chest is
// untaken.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/catalogue/SpecialLocalData.h"
#include "game/catalogue/views/SpecialView.h"
#include "engine/ui/Image.h"
#include "game/play/LevelEndMixBase.h"
#include "game/play/SpecialLevelGamePlay.h"
#include "game/play/views/ADLoadingView.h"
#include "game/play/views/SpecialAtlasLevelEndView.h"
#include "game/play/views/SpecialChestView.h"
#include "game/play/widgets/LevelRectPictureWidget.h"
#include "game/progression/DailyTask.h"
#include "game/progression/PlayerNoFinishLevelData.h"
#include "game/progression/views/MainView.h"
#include "game/tests/catalogue/SpecialFixture.h"
#include "game/tests/play/PlayFixture.h"
#include "platform/adnetwork/TestAdNetwork.h"

namespace game {
namespace {

// A packaged picture played as special level `index`, so that no download is needed.
class PackagedSpecialAsset : public LevelAsset {
 public:
  // Keeps the picture's own id and link but takes the Special type. The index counts from zero,
  // while the level names shown to the player count from one.
  PackagedSpecialAsset(const PicConfig& pic, int index) : LevelAsset(pic.id, LevelType::Special, pic.GetStorageLinkUrl()) {
    _level = index;
  }
};

class SpecialPlayTest : public testing::PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    // Main level 12 is past the interstitial threshold; these tests are about what follows it.
    Remote({{"special_chest_coins", "30"}, {"level_interstitial", "100"}});
    UserInfoManager::Instance().InitLocalUserData();
    UserInfoManager::Instance().Data().SetPlayerLevel(12, false);
    // The list is set before the refresh, so that the local entries can be opened below. All five
    // become playable, which lets a test start at any index and gives the end screen a next level
    // to find.
    SpecialLevelManager::Instance().SetSpecialLevelConfig(testing::SpecialListOf(5));
    SpecialLocalData::Instance().RefreshSpecialData();
    for (auto& entry : SpecialLocalData::Instance().SpecialData.SpecialLevelDatas)
      entry.SpecialLevelState = ESpecialLevelState::Play;
  }
  static LevelManager& Lm() { return LevelManager::Instance(); }
  // Loads the asset straight through the level manager. The screen can show before its pictures
  // are ready, so it also waits for the first difference on the lower picture, and returns null if
  // that does not come within the frame limit.
  LevelView* Start(int index) {
    const PicConfig pic = DifferenceLibraryManager::Instance().GetLevelDatas(1)->front();
    auto asset = std::make_shared<PackagedSpecialAsset>(pic, index);
    asset->LoadAsset();
    Lm().LoadLevel(asset, nullptr, false);
    if (!FramesUntil([&] { return views->IsViewShow<LevelView>() && DiffArea(2, 1); })) return nullptr;
    return views->GetView<LevelView>();
  }
  // Finds every difference from id 1 up through the level manager, leaving half a second after
  // each. A failed ASSERT ends only this helper, so the callers go on and check for the end screen
  // themselves.
  void FindAll() {
    for (int id = 1; id <= Lm().DiffNum(); ++id) {
      PictureDiff* diff = DiffArea(2, id);
      ASSERT_NE(diff, nullptr);
      // A difference already shown is passed over, so it is not reported as found twice.
      if (!diff->IsShow) Lm().ClickPictureDiff(*diff);
      Seconds(0.5f);
    }
  }
  SpecialAtlasLevelEndView* EndScreen() {
    // 120 frames of 1/60 s give the screen two seconds to appear; after that the answer is null,
    // which callers must check before use.
    return FramesUntil([&] { return views->IsViewShow<SpecialAtlasLevelEndView>(); }, 120)
               ? views->GetView<SpecialAtlasLevelEndView>()
               : nullptr;
  }
  // The picture and title steps run before the chest.
  SpecialChestView* Chest() {
    return FramesUntil([&] { return views->IsViewShow<SpecialChestView>(); }, 120) ? views->GetView<SpecialChestView>()
                                                                                    : nullptr;
  }
  static ESpecialLevelState State(int index) {
    return SpecialLocalData::Instance().GetSpecialLevelData(index)->SpecialLevelState;
  }
  static int Coins() { return UserInfoManager::Instance().GetItemValue(UserItemType::Gold); }
  // Needs the object and all its parents to be active. Null counts as not shown, so a false answer
  // does not tell a hidden object from a missing one.
  static bool Shown(engine::Component* c) { return c && c->GetGameObject()->ActiveInHierarchy(); }
  static bool Shown(engine::GameObject* o) { return o && o->ActiveInHierarchy(); }
  // Lets the chest's flight land and the chest close.
  void LetTheChestClose() {
    // 400 frames are about 6.7 s, longer than the default limit, as the coins must land before the
    // chest closes.
    ASSERT_TRUE(FramesUntil([&] { return !views->IsViewShow<SpecialChestView>(); }, 400));
  }
};

TEST_F(SpecialPlayTest, TheModeNamesTheLevelByItsIndexAndUsesTheSpecialPlacements) {
  struct Case {
    std::shared_ptr<LevelAsset> asset;
    int level;
    std::string name;
  };
  const PicConfig pic = DifferenceLibraryManager::Instance().GetLevelDatas(1)->front();
  // The mode's level is the asset's index plus one, so index 2 gives 3. Zero stands for no level,
  // which both a null asset and one of another type must produce without failing.
  const Case cases[] = {
      {std::make_shared<PackagedSpecialAsset>(pic, 0), 1, "SpecialLevel-1"},
      {std::make_shared<PackagedSpecialAsset>(pic, 2), 3, "SpecialLevel-3"},
      // An asset of another kind leaves the mode without a level.
      {std::make_shared<LevelAsset>(pic.id, LevelType::Main, pic.GetStorageLinkUrl()), 0, "SpecialLevel-0"},
      {nullptr, 0, "SpecialLevel-0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpecialLevelGamePlay mode(c.asset);
    EXPECT_EQ(mode.Level(), c.level);
    EXPECT_EQ(mode.LevelName(), c.name);
    EXPECT_EQ(mode.LevelCategory(), "SpecialLevel");
    EXPECT_EQ(mode.RadsCategory_Continue(), ERadsCategory::special_continue);
    EXPECT_EQ(mode.RadsCategory_Hint(), ERadsCategory::special_hint);
  }
  EXPECT_EQ(SpecialLevelGamePlay(cases[0].asset).InitLevelTitle(), "Special Level 1");
}

TEST_F(SpecialPlayTest, TheFirstWinOfLevelThreeOffersTheChestThroughAnAdAndTheAdPaysThirtyCoins) {
  auto& ads = platform::adnetwork::TestAdNetwork::Instance();
  // The ad counts as watched after one second. The two claims below rely on this: the first closes
  // the ad at once, the second after 1.1 s.
  ads.GetSettings().adDuration = 1;
  AdsUp();
  ASSERT_NE(Start(2), nullptr);
  ASSERT_NE(dynamic_cast<SpecialLevelGamePlay*>(Lm().GamePlay.get()), nullptr);
  // Kept now, while the level is loaded, to compare with the id that the award event reports after
  // the end screen has taken over.
  const std::string pictureId = Lm().LevelID();
  const auto* start = Last("level_start");
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(Analytics::ParameterOf(*start, "item_category"), "SpecialLevel");
  EXPECT_EQ(Analytics::ParameterOf(*start, "level_name"), "SpecialLevel-3");
  EXPECT_EQ(Analytics::ParameterOf(*start, "difficulty"), "");

  FindAll();
  SpecialAtlasLevelEndView* end = EndScreen();
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->ShownLevelType(), LevelType::Special);
  EXPECT_FALSE(end->IsPlayedLevel());
  EXPECT_TRUE(end->ChestShowsAd());
  EXPECT_FALSE(views->IsViewShow<LevelView>()) << "the play screen closes once the end screen shows";
  // Winning alone does not finish the level: its state stays here until the chest is claimed, and
  // only then becomes Finish.
  EXPECT_EQ(State(2), ESpecialLevelState::FinishButNotGetChest);
  EXPECT_EQ(UserInfoManager::Instance().Level(), 12) << "a special win leaves the main level alone";
  EXPECT_EQ(PlayerNoFinishLevelData::Instance().levelPlayedCountDic.count("SpecialLevel-3"), 1u);
  const auto* levelEnd = Last("level_end");
  ASSERT_NE(levelEnd, nullptr);
  EXPECT_EQ(Analytics::ParameterOf(*levelEnd, "level_name"), "SpecialLevel-3");
  EXPECT_EQ(Analytics::ParameterOf(*levelEnd, "result"), "success");
  // The continue target is the next playable level, marked started.
  EXPECT_EQ(end->NextSpecialIndex(), 3);
  // Opening the end screen already changes the state of the level after this one, before Continue
  // is pressed.
  EXPECT_EQ(State(3), ESpecialLevelState::PlayedButNotFinish);
  EXPECT_FALSE(end->_btnContinue->IsInteractable()) << "buttons wait for their step";

  SpecialChestView* chest = Chest();
  ASSERT_NE(chest, nullptr);
  EXPECT_TRUE(Shown(chest->_claimADImage.Get()));
  EXPECT_TRUE(Shown(chest->_returnBtn.Get()));
  EXPECT_EQ(chest->_txtCoinNum->text, "+30");
  EXPECT_EQ(chest->_txtClaimCoinNum->text, "30");
  EXPECT_EQ(chest->CurRads(), ERadsCategory::special_reward);

  // An ad left early pays nothing and leaves the offer as it was.
  const int before = Coins();
  chest->_claimBtn->onClick.Invoke();
  ASSERT_TRUE(FramesUntil([&] { return ads.IsShowing(); }, 240));  // after the last find's flight and wave
  ads.CloseAd();
  Seconds(0.2f);
  EXPECT_EQ(Coins(), before);
  EXPECT_TRUE(views->IsViewShow<SpecialChestView>());

  // The same button is pressed again, which proves that the abandoned ad left the claim usable.
  chest->_claimBtn->onClick.Invoke();
  ASSERT_TRUE(FramesUntil([&] { return ads.IsShowing(); }, 240));  // after the last find's flight and wave
  Seconds(1.1f);
  ads.CloseAd();
  // The payment follows the closing of the ad by some frames, so the coins are read only once the
  // award event has been reported.
  ASSERT_TRUE(FramesUntil([&] { return Last("special_award_imp") != nullptr; }, 30));
  EXPECT_EQ(Coins(), before + 30);
  EXPECT_EQ(Analytics::ParameterOf(*Last("earn_virtual_currency"), "item_category"), "special_reward");
  const auto* award = Last("special_award_imp");
  // An item name of "1" reports a chest taken; the declined chest further down reports "0".
  EXPECT_EQ(Analytics::ParameterOf(*award, "item_name"), "1");
  EXPECT_EQ(Analytics::ParameterOf(*award, "level_name"), "SpecialLevel-3");
  EXPECT_EQ(Analytics::ParameterOf(*award, "item_id"), pictureId);
  EXPECT_EQ(State(2), ESpecialLevelState::Finish);
  LetTheChestClose();
  ASSERT_TRUE(FramesUntil([&] { return end->_btnContinue->IsInteractable(); }, 60)) << "the chain goes on after the chest";
  EXPECT_TRUE(Shown(end->_btnContinue.Get()));
  // A next special level exists, so Continue is shown in place of the main-line button. The last
  // level of the list gives the reverse.
  EXPECT_FALSE(Shown(end->_btnMainPlayLevel.Get()));
}

TEST_F(SpecialPlayTest, AWinAfterTheChestWasTakenOffersNoChestAndTheButtonsFollowTheTitle) {
  ASSERT_NE(Start(2), nullptr);
  // Set after the start and before the finds, so that the win meets a level whose chest is already
  // taken.
  SpecialLocalData::Instance().GetSpecialLevelData(2)->SpecialLevelState = ESpecialLevelState::Finish;
  FindAll();
  SpecialAtlasLevelEndView* end = EndScreen();
  ASSERT_NE(end, nullptr);
  EXPECT_TRUE(end->IsPlayedLevel());
  // Covers the picture's flight and two pops with 0.1 s to spare. The return button must be ready
  // by then, since no chest step holds up the chain.
  Seconds(SpecialAtlasLevelEndView::kPictureFlyTime + 2 * SpecialAtlasLevelEndView::kPopTime + 0.1f);
  EXPECT_FALSE(views->IsViewShow<SpecialChestView>());
  EXPECT_TRUE(end->_btnReturn->IsInteractable());
  EXPECT_EQ(PlayerNoFinishLevelData::Instance().levelPlayedCountDic["SpecialLevel-3"], 1);
  // The play count keeps growing over replays of a won level.
  ASSERT_NE(Start(2), nullptr);
  // Nothing is found between the two checks, so the start alone raises the count from 1 to 2.
  EXPECT_EQ(PlayerNoFinishLevelData::Instance().levelPlayedCountDic["SpecialLevel-3"], 2);
}

TEST_F(SpecialPlayTest, AWinWaitsForTheInterstitialGate) {
  // Each Remote call builds a fresh table, so the threshold of 100 from SetUp falls back to the
  // helper's 10. Main level 12 is past that, and an interstitial becomes due.
  Remote({{"special_chest_coins", "30"}});
  AdsUp();
  ASSERT_NE(Start(2), nullptr);
  FindAll();
  auto& ads = platform::adnetwork::TestAdNetwork::Instance();
  ASSERT_TRUE(FramesUntil([&] { return ads.IsShowing(); }, 240));  // after the last find's flight and wave
  // The end screen is held back while the ad is up and must follow once it closes.
  EXPECT_FALSE(views->IsViewShow<SpecialAtlasLevelEndView>());
  ads.CloseAd();
  ASSERT_NE(EndScreen(), nullptr);
}

TEST_F(SpecialPlayTest, ASkipOpensTheEndScreenAtOnceAndItsChestPaysWithoutAnAdOrADecline) {
  // An interstitial would be due after a win; a skip passes the gate by.
  Remote({{"special_chest_coins", "30"}});
  // The ad network has to be ready here, or the check that no ad is showing would pass for want of
  // one.
  AdsUp();
  ASSERT_NE(Start(2), nullptr);
  Lm().SkipSuccess();
  // Three frames leave no room for the find animations or an ad, so the skip must open the screen
  // directly.
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<SpecialAtlasLevelEndView>(); }, 3));
  EXPECT_FALSE(platform::adnetwork::TestAdNetwork::Instance().IsShowing());
  SpecialAtlasLevelEndView* end = EndScreen();
  ASSERT_NE(end, nullptr);
  EXPECT_FALSE(end->ChestShowsAd());
  EXPECT_FALSE(end->IsPlayedLevel());
  EXPECT_EQ(State(2), ESpecialLevelState::FinishButNotGetChest);
  EXPECT_EQ(Analytics::ParameterOf(*Last("level_end"), "result"), "success");

  SpecialChestView* chest = Chest();
  ASSERT_NE(chest, nullptr);
  EXPECT_FALSE(Shown(chest->_claimADImage.Get()));
  EXPECT_FALSE(Shown(chest->_returnBtn.Get()));
  const int before = Coins();
  chest->_claimBtn->onClick.Invoke();
  // No frame is stepped between the press and this check: without an ad, the coins are paid inside
  // the click itself.
  EXPECT_EQ(Coins(), before + 30) << "claimed at once";
  EXPECT_FALSE(views->IsViewShow<ADLoadingView>());
  EXPECT_EQ(State(2), ESpecialLevelState::Finish);
  // Flight: 0.5 s, the coins' arrivals, then 1 s more.
  Seconds(SpecialChestView::kFlyDelay + 0.1f);
  // The coins are credited already, but the chest must stay open while they fly.
  EXPECT_TRUE(views->IsViewShow<SpecialChestView>());
  LetTheChestClose();
}

TEST_F(SpecialPlayTest, DecliningTheChestPaysNothingAndLeavesItUntaken) {
  ASSERT_NE(Start(2), nullptr);
  FindAll();
  ASSERT_NE(EndScreen(), nullptr);
  SpecialChestView* chest = Chest();
  ASSERT_NE(chest, nullptr);
  const int before = Coins();
  chest->_returnBtn->onClick.Invoke();
  ASSERT_TRUE(FramesUntil([&] { return !views->IsViewShow<SpecialChestView>(); }, 30));
  EXPECT_EQ(Analytics::ParameterOf(*Last("special_award_imp"), "item_name"), "0");
  EXPECT_EQ(Coins(), before);
  // Declining reports the award event with "0" but keeps the chest untaken, the state in which a
  // win can offer it again.
  EXPECT_EQ(State(2), ESpecialLevelState::FinishButNotGetChest);
}

TEST_F(SpecialPlayTest, FailingGoesHomeAndLeavingGoesBackToTheSpecialList) {
  ASSERT_NE(Start(1), nullptr);
  Lm().GameFail();
  // The play screen must be gone too, because Start waits for that same screen and could otherwise
  // take the old one for the new.
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<MainView>() && !views->IsViewShow<LevelView>(); }, 60));
  EXPECT_EQ(State(1), ESpecialLevelState::Play);
  EXPECT_EQ(LevelStatisticsData::ContinueFailNum, 1);

  ASSERT_NE(Start(1), nullptr);
  Lm().GamePlay->OnBackBtnClick();
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<SpecialView>(); }, 60));
  // Leaving through the back button counts as a failure just as GameFail does, so the run of
  // failures goes from 1 to 2.
  EXPECT_EQ(LevelStatisticsData::ContinueFailNum, 2);
}

TEST_F(SpecialPlayTest, TheLastPlayableLevelLeadsBackToTheMainLine) {
  // Index 4 is the last of the five, so there is no next special level: the index is -1 and the
  // main-line button replaces Continue. Its label still reads 12, as a special win does not move
  // the main level.
  ASSERT_NE(Start(4), nullptr);
  FindAll();
  SpecialAtlasLevelEndView* end = EndScreen();
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->NextSpecialIndex(), -1);
  EXPECT_FALSE(Shown(end->_btnContinue.Get()));
  EXPECT_TRUE(Shown(end->_btnMainPlayLevel.Get()));
  EXPECT_EQ(end->_txtLevel->text, "Level 12");
}

// The end screen shows the won picture with every difference marked; its main-line button opens
// the next main level, and the end screen closes once that level shows, its board whole.
TEST_F(SpecialPlayTest, TheEndScreenMarksEveryDifferenceAndOpensTheNextMainLevel) {
  ASSERT_NE(Start(4), nullptr);
  const int diffs = Lm().DiffNum();
  FindAll();
  SpecialAtlasLevelEndView* end = EndScreen();
  ASSERT_NE(end, nullptr);
  const auto& marked = end->levelEndMixBase->MixDiffDict();
  // Comparing the size with the level's own count keeps the loop below from passing on a missing
  // or partly filled set of marks.
  ASSERT_EQ(static_cast<int>(marked.size()), diffs);
  for (const auto& [id, item] : marked) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(Shown(item->GetGameObject()));
    EXPECT_TRUE(item->ImgFrame() && item->ImgFrame()->Enabled()) << "its found frame";
  }
  SpecialChestView* chest = Chest();
  ASSERT_NE(chest, nullptr);
  // The chest holds up the end screen's steps, so it is declined first; the main-line button
  // accepts presses only after that.
  chest->_returnBtn->onClick.Invoke();
  ASSERT_TRUE(FramesUntil([&] { return end->_btnMainPlayLevel->IsInteractable(); }, 120));

  UserInfoManager::Instance().Data().SetPlayerLevel(3, false);  // a packaged picture
  end->OnMainLevelPlayClick();
  ASSERT_TRUE(FramesUntil([&] { return !views->IsViewShow<SpecialAtlasLevelEndView>(); }, 240));
  // Checked without waiting: by the time the end screen has closed, the new level must already be
  // on show.
  ASSERT_TRUE(views->IsViewShow<LevelView>());
  LevelRectPictureWidget* board = views->GetView<LevelView>()->Board();
  // The items arrive later than the screen. Waiting for them also keeps the loop below from
  // passing on an empty board.
  ASSERT_TRUE(FramesUntil([&] { return !board->MixDiffDict().empty(); }));
  for (const auto& [id, item] : board->MixDiffDict()) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(Shown(item->GetGameObject()));
  }
}

}  // namespace
}  // namespace game
