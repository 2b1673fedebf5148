// [Coin label] follows coin changes at once, or, detached, counts up with the coin flight.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/foundation/EventMgr.h"
#include "game/integration/Analytics.h"
#include "game/progression/UserInfoManager.h"
#include "game/progression/widgets/ItemLabelView.h"
#include "game/tests/FoundationFixture.h"

namespace game {
namespace {

// Each test gets one label with an icon and a number but no add button, over a fresh player's
// balance of 10.
class ItemLabelViewTest : public testing::FoundationTest {
 protected:
  void SetUp() override {
    FoundationTest::SetUp();
    Analytics::InitAnalytics();
    UserInfoManager::Instance().InitLocalUserData();  // a new player: 10 coins
    engine::GameObject* root = engine::GameObject::Create("CoinLabel");
    label = root->AddComponent<ItemLabelView>();
    label->_imgItemIcon = engine::GameObject::Create("Icon", root)->AddComponent<engine::Image>();
    label->_txtItemNum = engine::GameObject::Create("Num", root)->AddComponent<engine::Text>();
    engine.Step(1.0f / 60);  // Start: listening
  }
  // Steps n frames of 1/60 s, so the timings below read as n / 60 seconds: 24 frames are 0.4 s.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step(1.0f / 60);
  }
  std::string Shown() const { return label->_txtItemNum->text; }

  ItemLabelView* label = nullptr;
};

TEST_F(ItemLabelViewTest, ALabelShowsEveryGrantAndSpendAtOnce) {
  auto& users = UserInfoManager::Instance();
  users.AddItem(UserItemType::Gold, 30, "chest");
  // 10 + 30 = 40, then 40 - 25 = 15. No frame is stepped after either change, so the label has to
  // update inside the AddItem or CostItem call itself.
  EXPECT_EQ(Shown(), "40");
  users.CostItem(UserItemType::Gold, 25, "hint");
  EXPECT_EQ(Shown(), "15");
  // Started twice (a screen shown again) it still reacts once per change: one listener each.
  label->Start();
  EXPECT_EQ(EventMgr::Instance().ListenerCount<ChangeItemEvent>(), 1u);
  EXPECT_EQ(EventMgr::Instance().ListenerCount<EventCoinFly>(), 1u);
}

TEST_F(ItemLabelViewTest, ADetachedLabelWaitsForTheCoinFlightAndCountsUpOverItsDuration) {
  // Puts a number on the label first: the flight needs one to count up from, here 10.
  label->RefreshItem();
  ASSERT_EQ(Shown(), "10");
  // Detaches the label from coin changes only. It still hears the flight event, which is what
  // moves the number later on.
  label->RemoveCoinChangeEventListener();
  UserInfoManager::Instance().AddItem(UserItemType::Gold, 30, "chest");
  EXPECT_EQ(Shown(), "10") << "a reward screen's label does not jump";

  EventMgr::Instance().Raise(EventCoinFly(/*delay=*/0.5f, /*duration=*/1.0f));
  Frames(24);  // 0.4 s: still waiting
  EXPECT_EQ(Shown(), "10");
  // 60 frames have passed, 1.0 s: the 0.5 s delay and half of the 1.0 s count. Only a value
  // strictly between 10 and 40 is asked for, so the test does not depend on rounding at this
  // frame.
  Frames(36);  // halfway through the count
  const int halfway = std::stoi(Shown());
  EXPECT_GT(halfway, 10);
  EXPECT_LT(halfway, 40);
  // 100 frames are about 1.67 s, past the end of delay and count at 1.5 s, so the exact balance
  // must show.
  Frames(40);
  EXPECT_EQ(Shown(), "40");
}

TEST_F(ItemLabelViewTest, ALabelWithoutANumberIgnoresTheFlightUntilRefreshed) {
  UserInfoManager::Instance().Data().SetPlayerGold(25, true);
  // Empty text, digits followed by a letter, and no digits at all. "12a" shows that a leading
  // number is not enough to start a count.
  for (const char* text : {"", "12a", "--"}) {
    SCOPED_TRACE(text);
    label->_txtItemNum->text = text;
    EventMgr::Instance().Raise(EventCoinFly(0, 0.2f));
    // 30 frames are 0.5 s, well past the 0.2 s count, so a label that did react would have changed
    // its text by now.
    Frames(30);
    EXPECT_EQ(Shown(), text);
  }
  label->RefreshItem();
  EXPECT_EQ(Shown(), "25");
}

TEST_F(ItemLabelViewTest, ADestroyedLabelStopsListening) {
  engine::Destroy(label->GetGameObject());
  // The listener counts are read only after a full frame, which leaves room for a destruction that
  // takes effect within the frame.
  Frames(1);
  EXPECT_EQ(EventMgr::Instance().ListenerCount<ChangeItemEvent>(), 0u);
  EXPECT_EQ(EventMgr::Instance().ListenerCount<EventCoinFly>(), 0u);
  UserInfoManager::Instance().AddItem(UserItemType::Gold, 5, "chest");  // nothing left to reach
}

TEST_F(ItemLabelViewTest, TheAddButtonIsOptionalAndRunsItsAction) {
  label->SetBtnActive(false);  // no button: nothing happens
  label->SetBtnClickAction([] {});
  engine::Button* add = engine::GameObject::Create("Add", label->GetGameObject())->AddComponent<engine::Button>();
  label->_btnAddItem = add;
  int clicks = 0;
  // The action is set again because the earlier call was made while the label had no button.
  // `clicks` is captured by reference, so the single Invoke must leave it at exactly 1.
  label->SetBtnClickAction([&] { ++clicks; });
  add->onClick.Invoke();
  EXPECT_EQ(clicks, 1);
  label->SetBtnClickEnable(false);
  EXPECT_FALSE(add->Interactable());
  label->SetBtnActive(false);
  EXPECT_FALSE(add->GetGameObject()->ActiveSelf());
  // The target is the icon's rectangle, not the one of the label's own object.
  EXPECT_EQ(label->GetTargetTrans(), engine::RectTransform::Of(label->_imgItemIcon->GetGameObject()));
}

}  // namespace
}  // namespace game
