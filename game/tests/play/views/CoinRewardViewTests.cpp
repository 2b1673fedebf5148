// [CoinRewardView] a coin reward grants at once, flies the coins and closes itself; arguments left
// out keep the last showing's.
#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "game/play/views/CoinRewardView.h"
#include "game/tests/play/PlayFixture.h"

namespace game {
namespace {

class CoinRewardViewTest : public testing::PlayTest {
 protected:
  void SetUp() override {
    PlayTest::SetUp();
    UserInfoManager::Instance().InitLocalUserData();
  }
  CoinRewardView* Open(CoinRewardViewArgs args) {
    views->ShowView<CoinRewardView>([this] { ++closeActions; }, std::move(args));
    return FramesUntil([&] { return views->IsViewShow<CoinRewardView>(); }) ? views->GetView<CoinRewardView>() : nullptr;
  }
  static int Coins() { return UserInfoManager::Instance().GetItemValue(UserItemType::Gold); }
  int closeActions = 0;
};

TEST_F(CoinRewardViewTest, GrantsAtOnceAndClosesAfterTheFlight) {
  const int before = Coins();
  CoinRewardView* view = Open({20, "dailyTask", std::nullopt});
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->_txtCoinNum->text, "+20");
  EXPECT_EQ(Coins(), before + 20);
  EXPECT_EQ(Analytics::ParameterOf(*Last("earn_virtual_currency"), "item_category"), "dailyTask");
  float t = 0;
  while (views->IsViewShow<CoinRewardView>() && t < 5) {
    Step(0.01f);
    t += 0.01f;
  }
  EXPECT_NEAR(t, 0.6f + 1.3f + 1.0f, 0.1f);
  EXPECT_EQ(closeActions, 1);

  // Only the coins this time: the category of the last showing is used again.
  ASSERT_NE(Open({5, std::nullopt, std::nullopt}), nullptr);
  EXPECT_EQ(view->AddCoinCategory(), "dailyTask");
  EXPECT_EQ(Analytics::ParameterOf(*Last("earn_virtual_currency"), "item_category"), "dailyTask");
}

}  // namespace
}  // namespace game
