// [Bubble] shown through its canvas group; with the pop-in it hides on the next tap anywhere.
#include <gtest/gtest.h>

#include "engine/assets/AssetCatalogue.h"
#include "engine/input/InputInjector.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/CoroutineTools.h"
#include "game/foundation/BubbleBase.h"
#include "game/tests/FoundationFixture.h"

namespace game {
namespace {

// The fixture builds a canvas with one bubble on it and leaves that bubble hidden, so a test only
// has to set flags and call ShowBubble.
class BubbleBaseTest : public testing::FoundationTest {
 protected:
  void SetUp() override {
    FoundationTest::SetUp();
    engine::AssetCatalogue::ResetDefault();
    engine::GameObject::Create("Tools")->AddComponent<CoroutineTools>();
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* object = engine::GameObject::Create("Bubble", canvas);
    group = object->AddComponent<engine::CanvasGroup>();
    bubble = object->AddComponent<BubbleBase>();
    bubble->cg = group;
    // The group has to be assigned first, since ResetBubble writes the hidden state that Hidden()
    // reads back from it.
    bubble->ResetBubble();
    engine.Step(1.0f / 60);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step(1.0f / 60);
  }
  // Shown and Hidden are not opposites: a group at alpha 0.5, or visible but not interactable,
  // fails both, so a half-done change can't pass as either.
  bool Shown() const { return group->alpha == 1 && group->interactable && group->blocksRaycasts; }
  bool Hidden() const { return group->alpha == 0 && !group->interactable && !group->blocksRaycasts; }

  engine::CanvasGroup* group = nullptr;
  BubbleBase* bubble = nullptr;
};

TEST_F(BubbleBaseTest, APoppedBubbleHidesOnTheFirstTapAnywhereTheBubbleIncluded) {
  struct Case {
    const char* where;
    engine::Vector2 at;
  };
  // Both rows use the same bubble, so the second also proves that a bubble hidden by a tap can be
  // shown again.
  for (const Case& c : {Case{"elsewhere", {100, 1800}}, Case{"on the bubble", {540, 960}}}) {
    SCOPED_TRACE(c.where);
    bubble->isShowAnim = true;
    bubble->ShowBubble();
    EXPECT_TRUE(Shown());
    // Frames without a tap rule out that the bubble goes away by itself once the pop-in has run.
    Frames(5);
    EXPECT_TRUE(Shown()) << "nothing tapped yet";
    engine::InputInjector::Tap(c.at);
    Frames(3);
    EXPECT_TRUE(Hidden());
    EXPECT_FALSE(bubble->IsWatchingTaps());
  }
}

TEST_F(BubbleBaseTest, WithoutThePopInOrTheTapCheckTheBubbleStays) {
  struct Case {
    const char* what;
    bool anim, checkClick;
  };
  // Each row switches off just one of the two conditions and writes both flags, so nothing carries
  // over from the row before.
  for (const Case& c : {Case{"no pop-in", false, true}, Case{"no tap check", true, false}}) {
    SCOPED_TRACE(c.what);
    bubble->isShowAnim = c.anim;
    bubble->_isCheckClickOther = c.checkClick;
    bubble->ShowBubble();
    engine::InputInjector::Tap({100, 100});
    Frames(5);
    EXPECT_TRUE(Shown());
    bubble->ResetBubble();
    EXPECT_TRUE(Hidden());
  }
}

TEST_F(BubbleBaseTest, ThePopInSetsThePivotOfItsAnimatedPart) {
  engine::GameObject* part = engine::GameObject::Create("Arrow", bubble->GetGameObject());
  auto* rect = engine::RectTransform::Of(part);
  auto* second = engine::GameObject::Create("Second")->AddComponent<BubbleBase>();
  second->animationTransform = rect;
  second->pivot = {0.2f, 0.0f};
  second->isShowAnim = true;
  second->_isCheckClickOther = false;
  // The pivot is checked with no frame in between, so ShowBubble must set it during the call.
  second->ShowBubble();
  EXPECT_FLOAT_EQ(rect->pivot.x, 0.2f);
  EXPECT_FLOAT_EQ(rect->pivot.y, 0.0f);
}

}  // namespace
}  // namespace game
