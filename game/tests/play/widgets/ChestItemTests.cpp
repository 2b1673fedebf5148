// [ChestItem] a chest marker on a chest track: passed, coming and last chests, and the reward bubble.
#include <gtest/gtest.h>

#include <memory>

#include "engine/media/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/play/widgets/ChestItem.h"
#include "game/progression/GloryConfig.h"
#include "game/tests/FoundationFixture.h"

namespace game {
namespace {

// Builds a chest item by hand from plain scene objects, then checks how its set-up picks the
// sprite, scale, tap state and reward text, and how a tap shows the reward bubble. SetUp wires the
// item's fields and fills its sprite list, and the tests drive it through InitShowItem, Open and
// the button's click event. The fade is followed by stepping the engine's frames by hand, so no
// real time passes.
class ChestItemTest : public testing::FoundationTest {
 protected:
  void SetUp() override {
    FoundationTest::SetUp();
    GloryConfig::SetInstance(std::make_shared<GloryConfig>());
    engine::GameObject* root = engine::GameObject::Create("Chest");
    item = root->AddComponent<ChestItem>();
    root->AddComponent<engine::Image>();
    button = root->AddComponent<engine::Button>();
    item->_imgChest = engine::GameObject::Create("Image", root)->AddComponent<engine::Image>();
    item->_level = engine::GameObject::Create("Level", root)->AddComponent<engine::Text>();
    item->_rewardNum = engine::GameObject::Create("Reward", root)->AddComponent<engine::Text>();
    item->_reward = engine::GameObject::Create("Bubble", root)->AddComponent<engine::CanvasGroup>();
    // The sprites carry the "Chests/" prefix in their names, and the checks compare the full name,
    // so a name changed here must change in the case table too.
    for (const char* name : {"blue_open", "blue_close", "purple_open", "purple_close"}) {
      auto sprite = std::make_shared<engine::Sprite>(nullptr, engine::Rect{0, 0, 40, 30});
      sprite->SetName(std::string("Chests/") + name);
      item->_chestSpriteAtlas.push_back(sprite);
    }
  }
  std::string SpriteName() const { return item->_imgChest->sprite->Name(); }
  float Scale() const { return engine::RectTransform::Of(item->_imgChest->GetGameObject())->localScale.x; }

  ChestItem* item = nullptr;
  engine::Button* button = nullptr;
};

TEST_F(ChestItemTest, PassedComingAndLastChestsLookAndOfferTheirOwn) {
  struct Case {
    int level, successLevel;
    bool last;
    const char* sprite;
    float scale;
    bool tappable;
    const char* reward;
  };
  // Level 16 lies below the success level 20 and counts as passed: open, small and not tappable.
  // Level 22 is still to come, and 30 is the last one, with the purple chest at full size and its
  // own reward.
  for (const Case& c : {Case{16, 20, false, "Chests/blue_open", 0.6f, false, "12"},
                        Case{22, 20, false, "Chests/blue_close", 0.7f, true, "12"},
                        Case{30, 20, true, "Chests/purple_close", 1.0f, true, "15"}}) {
    // One item serves the three cases, so the scale goes back to 1 first; otherwise the 0.6 of the
    // first case could leak into the second.
    engine::RectTransform::Of(item->_imgChest->GetGameObject())->localScale = {1, 1, 1};
    item->InitShowItem(c.level, 140, c.successLevel, c.last);
    EXPECT_EQ(SpriteName(), c.sprite) << c.level;
    EXPECT_FLOAT_EQ(Scale(), c.scale) << c.level;
    EXPECT_EQ(button->Interactable(), c.tappable) << c.level;
    EXPECT_EQ(item->_rewardNum->text, c.reward) << c.level;
    EXPECT_EQ(item->_level->text, "Lv " + std::to_string(c.level));
    EXPECT_FLOAT_EQ(engine::RectTransform::Of(item->GetGameObject())->anchoredPosition.x, 140);
  }
  // Open works on what the last case left behind, the closed purple chest of level 30, hence the
  // purple open sprite.
  item->Open();
  EXPECT_EQ(SpriteName(), "Chests/purple_open");
  EXPECT_FALSE(button->Interactable());
}

TEST_F(ChestItemTest, TheRewardBubbleShowsThenFadesAfterASecond) {
  item->InitShowItem(22, 0, 20, false);
  // Start from a hidden bubble, so the alpha of 1 below can come only from the click.
  item->_reward->alpha = 0;
  button->onClick.Invoke();
  EXPECT_EQ(item->_reward->alpha, 1);
  // 57 frames are 0.95 s; the 36 below bring it to 93 frames or 1.55 s, which leaves room for the
  // fade after the second is up.
  for (int i = 0; i < 57; ++i) engine.Step(1.0f / 60);
  EXPECT_EQ(item->_reward->alpha, 1) << "still shown just before the second is up";
  for (int i = 0; i < 36; ++i) engine.Step(1.0f / 60);
  EXPECT_NEAR(item->_reward->alpha, 0, 1e-3);
}

}  // namespace
}  // namespace game
