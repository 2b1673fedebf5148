// Group faders, switching objects only on change, component lookup and sprite measures.
#include <gtest/gtest.h>

#include <memory>

#include "engine/media/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/ExtensionFounction.h"
#include "game/foundation/GroupFaderExtensions.h"
#include "game/foundation/SceneObjectExtension.h"
#include "game/foundation/SpriteExtension.h"
#include "game/foundation/TransformExtension.h"
#include "game/tests/FoundationFixture.h"

namespace game::testing {
namespace {

using engine::CanvasGroup;
using engine::GameObject;

// Counts the enable and disable callbacks, so a redundant switch shows up as a count that should
// not have moved.
class EnableCounter : public engine::Behaviour<EnableCounter> {
 public:
  int enables = 0;
  int disables = 0;
  void OnEnable() override { ++enables; }
  void OnDisable() override { ++disables; }
};

using DisplayExtensionTest = FoundationTest;

TEST_F(DisplayExtensionTest, UpdateActiveChangesOnlyWhatDiffersFromTheObjectsOwnFlag) {
  GameObject* parent = GameObject::Create("Parent");
  GameObject* child = GameObject::Create("Child", parent);
  auto* counter = child->AddComponent<EnableCounter>();
  // Adding a component to an active object enables it at once, so the counts below start from 1.
  ASSERT_EQ(counter->enables, 1);

  SceneObjectExtension::UpdateActive(child, true);
  EXPECT_EQ(counter->enables, 1) << "already on: no second enable";
  parent->SetActive(false);
  EXPECT_EQ(counter->disables, 1);
  // The child is off in the scene only because of its parent. The helpers compare with the child's
  // own flag, which is on, so neither has anything to do.
  SceneObjectExtension::UpdateActive(child, true);
  ExtensionFounction::SetActiveExtension(child, true);
  EXPECT_TRUE(child->ActiveSelf());
  EXPECT_EQ(counter->disables, 1) << "the own flag is on, though the parent is off";
  // The child comes back with its parent because its own flag was never changed.
  parent->SetActive(true);
  EXPECT_EQ(counter->enables, 2);

  // Given a component, the helper switches the whole object that carries it.
  SceneObjectExtension::UpdateActive(counter, false);
  EXPECT_FALSE(child->ActiveSelf());
  EXPECT_EQ(counter->disables, 2);
  ExtensionFounction::SetActiveExtension(child, true);
  EXPECT_EQ(counter->enables, 3);
  // The cast states that the GameObject form is meant, which a bare nullptr does not say.
  SceneObjectExtension::UpdateActive(static_cast<GameObject*>(nullptr), true);  // nothing to do
}

TEST_F(DisplayExtensionTest, GroupFaderStatesAndAlphaChangesAboveTheThreshold) {
  auto* group = GameObject::Create("Group")->AddComponent<CanvasGroup>();
  GroupFaderExtensions::Disable(group);
  EXPECT_EQ(group->alpha, 0);
  EXPECT_FALSE(group->interactable);
  EXPECT_FALSE(group->blocksRaycasts);
  GroupFaderExtensions::Enable(group);
  EXPECT_EQ(group->alpha, 1);
  EXPECT_TRUE(group->interactable);
  EXPECT_TRUE(group->blocksRaycasts);
  // The three values are independent: a group can be half transparent and not interactable and
  // still block raycasts.
  GroupFaderExtensions::SetData(group, 0.4f, false, true);
  EXPECT_FLOAT_EQ(group->alpha, 0.4f);
  EXPECT_FALSE(group->interactable);
  EXPECT_TRUE(group->blocksRaycasts);
  GroupFaderExtensions::SetData(nullptr, 1, true, true);  // no fader: nothing, no failure

  // A change of 0.005 is dropped and one of 0.02 is written, so the threshold lies between the
  // two. Small steps are lost as long as each is compared with the same stored alpha.
  group->alpha = 0.5f;
  ExtensionFounction::SetCanvasGroupAlpha(group, 0.505f);
  EXPECT_FLOAT_EQ(group->alpha, 0.5f);
  ExtensionFounction::SetCanvasGroupAlpha(group, 0.52f);
  EXPECT_FLOAT_EQ(group->alpha, 0.52f);
}

TEST_F(DisplayExtensionTest, DoAlphaRunsFromItsStartValueAndThenItsCompleteAction) {
  auto* group = GameObject::Create("Group")->AddComponent<CanvasGroup>();
  // The alpha in place must not matter. The fade runs from 0.2 to 0.6 in 0.2 s on a linear curve,
  // so after 0.1 s it is at 0.4; starting from 0.9 it would be at 0.75.
  group->alpha = 0.9f;
  int done = 0;
  engine::Tween fade = GroupFaderExtensions::DoAlpha(group, 0.2f, 0.6f, 0.2f, [&] { ++done; },
                                                     engine::AnimationCurve::Linear(0, 0, 1, 1));
  EXPECT_TRUE(fade.IsPlaying());
  engine.Step(0.1f);
  EXPECT_NEAR(group->alpha, 0.4f, 1e-4f) << "halfway from the start value, not from 0.9";
  EXPECT_EQ(done, 0);
  // The second step lands on the end value, and the complete action has run once by then, not at
  // the halfway step.
  engine.Step(0.1f);
  EXPECT_FLOAT_EQ(group->alpha, 0.6f);
  EXPECT_EQ(done, 1);
}

TEST_F(DisplayExtensionTest, GetOrAddComponentAndSpriteAspectRatio) {
  GameObject* object = GameObject::Create("Panel");
  auto* rect = engine::RectTransform::Of(object);
  CanvasGroup* added = TransformExtension::GetOrAddComponent<CanvasGroup>(rect);
  ASSERT_NE(added, nullptr);
  // A second call must find the component it added before, otherwise the object would end up with
  // two groups.
  EXPECT_EQ(TransformExtension::GetOrAddComponent<CanvasGroup>(rect), added);
  EXPECT_EQ(object->GetComponents<CanvasGroup>().size(), 1u);

  auto texture = std::make_shared<engine::Texture>(64, 32);
  engine::Sprite wide(texture, {0, 0, 60, 30});
  // 60 / 30 gives 2. A sprite without height, or no sprite, gives 0, so callers never see a
  // division by zero.
  EXPECT_FLOAT_EQ(SpriteExtension::GetAspectRatio(&wide), 2);
  engine::Sprite flat(texture, {0, 0, 10, 0});
  EXPECT_FLOAT_EQ(SpriteExtension::GetAspectRatio(&flat), 0);
  EXPECT_FLOAT_EQ(SpriteExtension::GetAspectRatio(nullptr), 0);
}

}  // namespace
}  // namespace game::testing
