// [Collections] a collection picture played on the real screens: the mode's names and title, its
// start reports with the play count, a win and a skip recorded in the collection progress before
// the end screen, the chest of the end screen, and the end screen's collection road (continue and
// return).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/storage/FileSystem.h"
#include "engine/ui/Button.h"
#include "framework/core/LegacySDKProxy.h"
#include "game/collections/AtlasAssetMgr.h"
#include "game/collections/AtlasGamePlay.h"
#include "game/collections/AtlasLocalData.h"
#include "game/collections/views/AtlasView.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/foundation/ILConsts.h"
#include "game/catalogue/GameConfig.h"
#include "game/foundation/ILTranslate.h"
#include "game/integration/Analytics.h"
#include "game/play/LevelManager.h"
#include "game/play/PictureDiff.h"
#include "game/play/views/LevelView.h"
#include "game/play/views/SpecialAtlasLevelEndView.h"
#include "game/play/views/SpecialChestView.h"
#include "game/play/widgets/LevelRectPictureWidget.h"
#include "game/progression/UserInfoManager.h"
#include "game/progression/views/MainView.h"
#include "game/startup/GameMgr.h"
#include "game/tests/collections/CollectionsFixture.h"

namespace game {
namespace {

using S = ESpecialLevelState;

// Plays pictures of one five-picture collection, "garden", through the loading, play and end
// screens. SetUp puts the remote values, player data, list, progress record and level list in
// place before the screens start, because the tests use them from the first frame. A test then
// starts a picture with Start, ends it by finding the differences, skipping, failing or going
// back, and checks the views, the saved state of the picture and the newest analytics report.
// Picture indexes count from 0 in the helpers, while level numbers and reported names count from
// 1.
class AtlasPlayTest : public testing::CollectionsTest {
 protected:
  void SetUp() override {
    CollectionsTest::SetUp();
    GameMgr::ResetStatics();
    FirebaseExtension::Enable();
    Analytics::InitAnalytics();
    // Past the interstitial threshold only after 100 levels: these tests are about what follows.
    mavo::sdk::framework::LegacySDKProxy::SetRemoteValues(std::map<std::string, std::string>{
        {"level_interstitial", "100"}, {"interstitial_cold_time", "120"}, {"level_end_success_num", "100"},
        {"events_open", "30"}, {"special_chest_coins", "30"}});
    // Comes after the remote values, so that the config is read afresh with them, among them the
    // 30 chest coins that the skip test expects.
    GameConfig::Reset();
    UserInfoManager::Instance().InitLocalUserData();
    UserInfoManager::Instance().Data().SetPlayerLevel(12, false);
    const AtlasConfig list = ListOf({"garden"}, 5);
    AtlasConfigMgr::Instance().SetAtlasConfig(std::make_shared<AtlasConfig>(list));
    // Passing the list entry lets the record for "garden" be made. State and SetStates later look
    // it up with a null entry and dereference the result at once, so it must exist by then.
    Progress().GetAtlasItemPlayerData("garden", &list.datas[0]);
    levels = OnDevice(list.datas[0], 5);
    AtlasConfigMgr::Instance().SetAtlasLevelConfig("garden", std::make_shared<AtlasLevelConfig>(levels));
    Progress().UnlockAtlasItem("garden");
    StartScreens();
    // Tests wait on views being shown, so none begins before the view cache has finished.
    FramesUntil([&] { return views->IsCacheFinish(); });
  }
  void TearDown() override {
    // Undone in the reverse order of SetUp: the game's statics go before the fixture beneath them.
    GameMgr::ResetStatics();
    CollectionsTest::TearDown();
  }
  static AtlasLocalData& Progress() { return AtlasLocalData::Instance(); }
  static LevelManager& Lm() { return LevelManager::Instance(); }
  static S State(int index) {
    return Progress().GetAtlasItemPlayerData("garden", nullptr)->GetPlayerLevelData(index)->atlasLevelState;
  }
  // Writes straight into the progress records, first state to picture 0, without going through a
  // win or an unlock. The list may hold at most five states, one per picture of the collection.
  static void SetStates(std::initializer_list<S> states) {
    int i = 0;
    for (S state : states) Progress().GetAtlasItemPlayerData("garden", nullptr)->GetPlayerLevelData(i++)->atlasLevelState = state;
  }
  // Picture `index` on the device and started through the collection's loading road.
  void PutOnDevice(int index) {
    const AtlasPic& pic = levels.datas[static_cast<std::size_t>(index)];
    auto asset = AtlasAssetMgr::Instance().GetOrCreateAtlasPictureAsset("garden", index, &pic);
    // A failed ASSERT leaves only this helper, not the test or Start, which goes on to its own
    // null checks.
    ASSERT_TRUE(asset);
    // The bundle goes to the path the asset itself names, so loading finds the picture locally.
    ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(asset->LocalABPath(), Bundle(pic.id)));
  }
  LevelView* Start(int index) {
    PutOnDevice(index);
    std::shared_ptr<AtlasPictureAsset> loaded;
    const AtlasPic& pic = levels.datas[static_cast<std::size_t>(index)];
    // No frame is stepped between this call and the check below, so the callback must run before
    // the call returns; that relies on PutOnDevice having written the bundle first.
    AtlasAssetMgr::Instance().LoadAtlasPictureAsset("garden", index, &pic, [&](auto asset) { loaded = std::move(asset); });
    if (!loaded) return nullptr;
    Lm().LoadLevel(loaded, nullptr, false);
    // Waits for the view and also for difference 1 on its board, since a view that shows may not
    // have its differences yet. On a timeout the result is null, which callers assert on.
    if (!FramesUntil([&] { return views->IsViewShow<LevelView>() && Diff(1); })) return nullptr;
    return views->GetView<LevelView>();
  }
  // Gives null while the view, the board or the id is missing, so it can be polled from a wait
  // condition.
  PictureDiff* Diff(int id) const {
    LevelView* view = views->GetView<LevelView>();
    LevelRectPictureWidget* board = view ? view->Board() : nullptr;
    if (!board) return nullptr;
    auto it = board->MixDiffDict().find(id);
    return it == board->MixDiffDict().end() ? nullptr : it->second.Get();
  }
  void FindAll() {
    // Difference ids run from 1 to DiffNum() inclusive. Those already shown are not clicked again,
    // and the half second after each gives the game time to react before the next.
    for (int id = 1; id <= Lm().DiffNum(); ++id) {
      PictureDiff* diff = Diff(id);
      ASSERT_NE(diff, nullptr);
      if (!diff->IsShow) Lm().ClickPictureDiff(*diff);
      Seconds(0.5);
    }
  }
  SpecialAtlasLevelEndView* EndScreen() {
    // Null means the end screen did not show within the limit, so callers must assert before using
    // it.
    return FramesUntil([&] { return views->IsViewShow<SpecialAtlasLevelEndView>(); }, 180)
               ? views->GetView<SpecialAtlasLevelEndView>()
               : nullptr;
  }
  // Searches from the newest report back, so repeated starts see their own event and not an
  // earlier one. The pointer refers into the analytics list: read it before anything else is
  // reported.
  static const Analytics::EventReport* Last(const std::string& event) {
    const auto& reports = Analytics::EventReports();
    for (auto it = reports.rbegin(); it != reports.rend(); ++it)
      if (it->name == event) return &*it;
    return nullptr;
  }
  static int Coins() { return UserInfoManager::Instance().Gold(); }

  // The level list as set up on the device; datas[i] is picture i, and its id is what the reports
  // carry as item_id.
  AtlasLevelConfig levels;
};

TEST_F(AtlasPlayTest, TheModeNamesThePictureByCollectionAndNumberFromOne) {
  const AtlasPic& pic = levels.datas[2];
  // Index 2 becomes level 3 in the name and the title, but the play count key below keeps the
  // index, "garden-2".
  AtlasGamePlay mode(std::make_shared<AtlasPictureAsset>("garden", 2, pic));
  EXPECT_EQ(mode.Level(), 3);
  EXPECT_EQ(mode.LevelName(), "AtlasLevel-garden-3");
  EXPECT_EQ(mode.LevelCategory(), "AtlasLevel");
  EXPECT_EQ(mode.RadsCategory_Continue(), ERadsCategory::atlas_continue);
  EXPECT_EQ(mode.RadsCategory_Hint(), ERadsCategory::atlas_hint);
  EXPECT_EQ(mode.InitLevelTitle(), "Level 3");
  EXPECT_EQ(AtlasGamePlay::PlayCountKey("garden", 2), "garden-2");
  // The asset keeps its own name, with the index from 0.
  EXPECT_EQ(mode.PictureAsset()->LevelName(), "AtlasLevel-garden-2");

  AtlasGamePlay none(std::make_shared<LevelAsset>(pic.id, LevelType::Main, ""));
  // 0 cannot be mistaken for a real picture, since index 0 already gives level 1.
  EXPECT_EQ(none.Level(), 0) << "an asset of another kind binds no picture";

  ILTranslate::ChangeLanguage(ILLanguage::Arabic);
  // The picture is still datas[2], yet the title says 7: the number comes from the index 6 given
  // to the asset.
  AtlasGamePlay seventh(std::make_shared<AtlasPictureAsset>("garden", 6, pic));
  EXPECT_EQ(seventh.InitLevelTitle(), "7 " + ILTranslate::Translate(ILConsts::Level_Level)) << "the number first";
  // The language is shared by the whole process, so it is put back for the tests that follow.
  ILTranslate::ChangeLanguage(ILLanguage::English);
}

TEST_F(AtlasPlayTest, EveryStartOfAPictureReportsOneMorePlay) {
  for (const int expected : {1, 2, 3}) {
    ASSERT_NE(Start(1), nullptr);
    ASSERT_NE(dynamic_cast<AtlasGamePlay*>(Lm().GamePlay.get()), nullptr);
    const auto* start = Last("level_start");
    ASSERT_NE(start, nullptr);
    // The count carries over between starts of the same picture: the three rounds report 1, 2 and
    // 3.
    EXPECT_EQ(Analytics::ParameterOf(*start, "play_count"), std::to_string(expected));
    EXPECT_EQ(Analytics::ParameterOf(*start, "item_category"), "AtlasLevel");
    EXPECT_EQ(Analytics::ParameterOf(*start, "level_name"), "AtlasLevel-garden-2");
    EXPECT_EQ(Analytics::ParameterOf(*start, "level"), "2");
    EXPECT_EQ(Analytics::ParameterOf(*start, "start_type"), "play");
    EXPECT_EQ(Analytics::ParameterOf(*start, "item_id"), levels.datas[1].id);
    const auto* picture = Last("picture_start");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(Analytics::ParameterOf(*picture, "item_id"), levels.datas[1].id);
    // Back out to the collection: a failed level, and the collection screen shows.
    Lm().GamePlay->OnBackBtnClick();
    EXPECT_TRUE(FramesUntil([&] { return views->IsViewShow<AtlasView>(); }, 60));
    // The old play screen must be gone before the next round, or Start's wait could be met by it
    // instead of the new one.
    views->TryCloseView<LevelView>();
    FramesUntil([&] { return !views->IsViewShow<LevelView>(); }, 60);
  }
}

TEST_F(AtlasPlayTest, AFirstWinOffersTheChestThroughAnAdAndAWinAfterTheRewardOffersNone) {
  // PlayLevel is compared with its value before the win, because the test needs only the rise by
  // one.
  const int won = UserInfoManager::Instance().Data().PlayLevel();
  ASSERT_NE(Start(0), nullptr);
  FindAll();
  SpecialAtlasLevelEndView* end = EndScreen();
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->ShownLevelType(), LevelType::Collection);
  EXPECT_FALSE(end->IsPlayedLevel());
  EXPECT_TRUE(end->ChestShowsAd());
  EXPECT_EQ(State(0), S::FinishButNotGetChest);
  EXPECT_EQ(UserInfoManager::Instance().Data().PlayLevel(), won + 1);
  EXPECT_EQ(UserInfoManager::Instance().Level(), 12) << "a collection win leaves the main level alone";
  EXPECT_TRUE(FramesUntil([&] { return !views->IsViewShow<LevelView>(); }, 60)) << "the play screen closes";

  // The chest taken (as the chest screen does once paid), the same picture won again.
  Progress().SetCurLevelFinish();
  ASSERT_EQ(State(0), S::Finish);
  // Both screens are closed first; otherwise EndScreen() could return at once with the screen of
  // the first win.
  views->TryCloseView<SpecialAtlasLevelEndView>();
  views->TryCloseView<SpecialChestView>();
  FramesUntil([&] { return !views->IsViewShow<SpecialAtlasLevelEndView>(); }, 60);
  ASSERT_NE(Start(0), nullptr);
  FindAll();
  end = EndScreen();
  ASSERT_NE(end, nullptr);
  EXPECT_TRUE(end->IsPlayedLevel());
  // The second win must not take the picture back to FinishButNotGetChest, which would offer the
  // chest again.
  EXPECT_EQ(State(0), S::Finish);
}

TEST_F(AtlasPlayTest, ASkipIsRecordedAsAWinAndItsChestPaysWithoutAnAd) {
  const int won = UserInfoManager::Instance().Data().PlayLevel();
  ASSERT_NE(Start(3), nullptr);
  // Ends the picture without finding a difference, yet it counts like a win: the chest is waiting
  // and PlayLevel rises by one.
  Lm().SkipSuccess();
  SpecialAtlasLevelEndView* end = EndScreen();
  ASSERT_NE(end, nullptr);
  EXPECT_FALSE(end->ChestShowsAd());
  EXPECT_FALSE(end->IsPlayedLevel());
  EXPECT_EQ(State(3), S::FinishButNotGetChest);
  EXPECT_EQ(UserInfoManager::Instance().Data().PlayLevel(), won + 1);

  // The chest's claim pays at once, without an ad; taking the coins marks the picture finished.
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<SpecialChestView>(); }, 180));
  SpecialChestView* chest = views->GetView<SpecialChestView>();
  // Read only once the chest shows, so coins paid earlier do not enter the sum. The claim is
  // checked with no frame in between, so it must pay within the click.
  const int coins = Coins();
  chest->_claimBtn->onClick.Invoke();
  EXPECT_EQ(Coins(), coins + 30);
  EXPECT_EQ(State(3), S::Finish);
  const auto* award = Last("atlas_award_imp");
  ASSERT_NE(award, nullptr);
  EXPECT_EQ(Analytics::ParameterOf(*award, "item_name"), "1");
}

TEST_F(AtlasPlayTest, ContinueOpensTheChosenPictureAndTheEndScreenClosesOnceItShows) {
  // Collection of 5, picture 2 played, 3 and 4 finished, 0 playable: continue opens 0.
  SetStates({S::Play, S::Finish, S::PlayedButNotFinish, S::Finish, S::Finish});
  // Continue will open picture 0 by itself, without the Start helper, so its bundle has to be
  // there beforehand.
  PutOnDevice(0);
  ASSERT_NE(Start(2), nullptr);
  Lm().SkipSuccess();
  SpecialAtlasLevelEndView* end = EndScreen();
  ASSERT_NE(end, nullptr);
  // The skip leaves 2 with a waiting chest; 3 and 4 are finished, so the search wraps to the start
  // and finds 0 in Play.
  EXPECT_EQ(end->NextAtlasLevelIndex(), 0);
  EXPECT_EQ(State(0), S::PlayedButNotFinish) << "marked as started when the screen opens";
  EXPECT_TRUE(end->_btnContinue->GetGameObject()->ActiveSelf());
  EXPECT_FALSE(end->_btnMainPlayLevel->GetGameObject()->ActiveSelf());

  end->OnContinueBtnClick();
  ASSERT_TRUE(FramesUntil([&] { return views->IsViewShow<LevelView>(); }, 120));
  auto* mode = dynamic_cast<AtlasGamePlay*>(Lm().GamePlay.get());
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(mode->Level(), 1);
  EXPECT_TRUE(FramesUntil([&] { return !views->IsViewShow<SpecialAtlasLevelEndView>(); }, 60));
  // The progress is saved 3 s later.
  const std::string before = engine::FileSystem::ReadText(Progress().LocalPath()).value.value_or("");
  // Steps past the 3 s save delay. A file missing earlier was read as "", so a first write also
  // counts as a change.
  Seconds(3.1);
  EXPECT_NE(engine::FileSystem::ReadText(Progress().LocalPath()).value.value_or(""), before);
}

TEST_F(AtlasPlayTest, WithNothingLeftToPlayTheEndScreenOffersTheMainLineAndReturnGoesBackToTheCollection) {
  // A locked picture right after the one played, nothing else playable.
  SetStates({S::Finish, S::Finish, S::Lock, S::Play, S::Play});
  ASSERT_NE(Start(1), nullptr);
  Lm().SkipSuccess();
  SpecialAtlasLevelEndView* end = EndScreen();
  ASSERT_NE(end, nullptr);
  // Pictures 3 and 4 are in Play, but the lock at 2 ends the forward search before them, and
  // picture 0 before it is finished with no chest waiting.
  EXPECT_EQ(end->NextAtlasLevelIndex(), -1);
  EXPECT_FALSE(end->_btnContinue->GetGameObject()->ActiveSelf());
  EXPECT_TRUE(end->_btnMainPlayLevel->GetGameObject()->ActiveSelf());

  end->OnReturnBtnClick();
  EXPECT_TRUE(FramesUntil([&] { return views->IsViewShow<AtlasView>() && !views->IsViewShow<LevelView>(); }, 60));
}

TEST_F(AtlasPlayTest, AFailGoesHome) {
  ASSERT_NE(Start(4), nullptr);
  // The counter is static and may hold earlier fails, so only its rise by one is checked.
  const int fails = LevelStatisticsData::ContinueFailNum;
  Lm().GamePlay->GameFail();
  // A fail leads to the main screen, unlike the back button, which returns to the collection.
  EXPECT_TRUE(FramesUntil([&] { return views->IsViewShow<MainView>() && !views->IsViewShow<LevelView>(); }, 60));
  EXPECT_EQ(LevelStatisticsData::ContinueFailNum, fails + 1);
}

}  // namespace
}  // namespace game
