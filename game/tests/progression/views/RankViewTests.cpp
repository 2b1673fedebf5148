// The leaderboard screen over the real layout: medals, the pinned row off the board, names as plain
// text, a board filled after opening or shown empty when nobody is there, and the tab's analytics.
#include <gtest/gtest.h>

#include "engine/ui/ListViewItem.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/foundation/ILTranslate.h"
#include "game/foundation/TimeUtility.h"
#include "game/integration/Analytics.h"
#include "game/progression/RankManager.h"
#include "game/progression/UserInfoManager.h"
#include "game/progression/views/RankContent.h"
#include "game/progression/views/RankListItemView.h"
#include "game/progression/views/RankView.h"
#include "game/tests/GameScreensFixture.h"
#include "platform/firestore/EmbeddedDocumentBackend.h"
#include "platform/firestore/FirebaseFirestore.h"

namespace game {
namespace {

class RankViewTest : public testing::GameScreensTest {
 protected:
  void SetUp() override {
    GameScreensTest::SetUp();
    Analytics::InitAnalytics();
    UserInfoManager::Instance().InitLocalUserData();
    UserInfoManager::Instance().Data().SetPlayerID("me", false);
    UserInfoManager::Instance().Data().SetPlayerLevel(90, false);
    // Fresh boards stand for a refresh not yet due.
    UserInfoManager::Instance().LocalUserData().LastWorldRankTime = TimeNow();
    UserInfoManager::Instance().LocalUserData().LastCountryRankTime = TimeNow();
  }
  static int TimeNow();
  static void Fill(std::vector<std::shared_ptr<UserData>>& list, std::initializer_list<std::pair<const char*, int>> rows) {
    for (auto [id, level] : rows) {
      auto entry = std::make_shared<UserData>();
      entry->SetPlayerID(id, false);
      entry->SetPlayerName(id, false);
      entry->SetPlayerLevel(level, false);
      list.push_back(entry);
    }
  }
  RankView* Open() {
    views->ShowView<RankView>();
    return FramesUntil([&] { return views->IsViewShow<RankView>(); }) ? views->GetView<RankView>() : nullptr;
  }
  static RankListItemView* Row(RankContent& content, int index) {
    engine::ListViewItem* item = content._scroller->GetShownItemByItemIndex(index);
    return item ? item->GetGameObject()->GetComponent<RankListItemView>() : nullptr;
  }
};

int RankViewTest::TimeNow() { return TimeUtility::GetCurrentTimeStamp(); }

TEST_F(RankViewTest, TheSecondPlaceShowsTheSecondMedalInItsRowAndThePinnedRow) {
  Fill(RankManager::Instance().WorldDatas(), {{"a", 120}, {"me", 90}, {"<color=red>x</color>", 80}});
  RankView* view = Open();
  ASSERT_NE(view, nullptr);
  RankContent& world = *view->_rankContentWorld;
  EXPECT_TRUE(world.IsDataShown());
  EXPECT_EQ(world.SelfRankNumber, 2);
  RankListItemView* second = Row(world, 1);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->IsSelfItem);
  EXPECT_TRUE(second->ImgRankNumber->Enabled());
  EXPECT_EQ(second->ImgRankNumber->sprite, view->ImgNumbers[1]);
  EXPECT_FALSE(second->TxtRankNumber->Enabled());
  EXPECT_EQ(world.SelfRank()->ImgRankNumber->sprite, view->ImgNumbers[1]);
  EXPECT_EQ(second->TxtLevel->text, "89");

  RankListItemView* third = Row(world, 2);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->TxtPlayerName->text, "<color=red>x</color>");
  EXPECT_FALSE(third->TxtPlayerName->supportRichText) << "another player's name is never read as markup";

  const auto& reports = Analytics::EventReports();
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back().name, "rank_imp");
  EXPECT_EQ(reports.back().parameters,
            (std::vector<std::pair<std::string, std::string>>{{"item_category", "World"}, {"item_name", "2"}}));
}

// Off the board, the pinned row says where the player stands: behind a full board of 100 "100+";
// on a shorter one, which lists everybody, the place among them by level. The rank analytics
// still say "-1", off the board.
TEST_F(RankViewTest, APlayerOffTheBoardIsPinnedWhereTheyStand) {
  struct Case {
    const char* name;
    int above, below;  // players with more and fewer levels than the player's 90
    std::string shown;
  };
  for (const Case& c : {Case{"three ahead, one behind", 3, 1, "4"}, Case{"full board", 100, 0, "100+"}}) {
    SCOPED_TRACE(c.name);
    auto& board = RankManager::Instance().WorldDatas();
    board.clear();
    for (int i = 0; i < c.above; ++i) Fill(board, {{"ahead", 300 - i}});
    for (int i = 0; i < c.below; ++i) Fill(board, {{"behind", 10}});
    RankView* view = Open();
    ASSERT_NE(view, nullptr);
    RankContent& world = *view->_rankContentWorld;
    EXPECT_EQ(world.SelfRankNumber, -1);
    RankListItemView* pinned = world.SelfRank();
    ASSERT_NE(pinned, nullptr);
    EXPECT_TRUE(world.SelfItemIsShowing());
    EXPECT_FALSE(pinned->ImgRankNumber->Enabled());
    EXPECT_EQ(pinned->TxtRankNumber->text, c.shown);
    EXPECT_EQ(pinned->TxtPlayerName->text, UserInfoManager::Instance().Data().Name());
    EXPECT_FALSE(world._objEmpty->ActiveSelf());
    EXPECT_EQ(Analytics::EventReports().back().parameters.back().second, "-1");
    FramesUntil([] { return false; }, 40);  // opened: a screen still opening does not close
    views->CloseView<RankView>();
    ASSERT_TRUE(FramesUntil([&] { return !views->IsViewShow<RankView>(); }));
  }
}

// A board the cloud has not answered (no sign-in, no network) is not known: the pinned row makes
// no claim, and the notice says it could not be loaded rather than that nobody plays.
TEST_F(RankViewTest, ABoardNotYetKnownSaysSoAndRanksNobody) {
  RankView* view = Open();
  ASSERT_NE(view, nullptr);
  RankContent& world = *view->_rankContentWorld;
  ASSERT_FALSE(RankManager::Instance().HasAnswered(true));
  world.UpdateDatas();
  EXPECT_EQ(world.SelfRank()->TxtRankNumber->text, RankListItemView::kUnknownRankText);
  EXPECT_TRUE(world._objEmpty->ActiveSelf());
  EXPECT_EQ(world._txtEmpty->text, ILTranslate::Translate(RankContent::kNotLoadedTerm));
}

TEST_F(RankViewTest, ABoardEmptyAtOpeningIsShownWithinASecondOfItsRowsArriving) {
  RankView* view = Open();
  ASSERT_NE(view, nullptr);
  RankContent& country = *view->_rankContentCountry;
  EXPECT_TRUE(view->UpdateCheckCountry());
  EXPECT_FALSE(country.IsDataShown());
  Fill(RankManager::Instance().CountryDatas(), {{"a", 300}});
  for (int i = 0; i < 5 && !country.IsDataShown(); ++i) engine.Step(0.25f);
  EXPECT_TRUE(country.IsDataShown());
  EXPECT_FALSE(view->UpdateCheckCountry());
}

TEST_F(RankViewTest, ARefreshThatFindsNobodyShowsTheEmptyBoardAndAsksAgainWhileOpen) {
  namespace fb = platform::firebase;
  FirebaseExtension::Enable();
  UserInfoManager::Instance().LocalUserData().LastWorldRankTime = 0;
  RankView* view = Open();
  ASSERT_NE(view, nullptr);
  RankContent& world = *view->_rankContentWorld;
  EXPECT_TRUE(FramesUntil([&] { return world.IsDataShown(); }, 150)) << "no endless loading";
  EXPECT_TRUE(RankManager::Instance().WorldDatas().empty());
  EXPECT_TRUE(world.SelfItemIsShowing()) << "the player's own row stands on the empty board";
  EXPECT_TRUE(world._objEmpty->ActiveSelf());
  EXPECT_EQ(world._txtEmpty->text, ILTranslate::Translate(RankContent::kEmptyTerm));
  // Alone on the cloud's board, the player is its first, not "100+".
  EXPECT_TRUE(world.SelfRank()->ImgRankNumber->Enabled());
  EXPECT_EQ(world.SelfRank()->ImgRankNumber->sprite, view->ImgNumbers[0]);

  // Someone uploads while the board is open: the next ask finds them.
  fb::FirebaseFirestore::DefaultInstance().Backend()->Set(
      "users", "a", {{"_udid", "a"}, {"_name", "a"}, {"_country", "BR"}, {"_level", 300}}, fb::SetOptions::Overwrite);
  ASSERT_TRUE(FramesUntil([&] { return Row(world, 0) != nullptr; },
                          static_cast<int>(60 * (RankView::kAskAgainSeconds + 2))));
  EXPECT_EQ(Row(world, 0)->TxtPlayerName->text, "a");
}

}  // namespace
}  // namespace game
