// [ComponentExtensions] delayed calls owned by a component, and the fluent setters.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "framework/core/runtime/ComponentExtensions.h"
#include "framework/tests/FrameworkTest.h"

namespace mavo::sdk::framework {
namespace {

// An empty behaviour, needed only as a component that can own delayed calls.
class Probe : public engine::Behaviour<Probe> {};

class ComponentExtensionsTest : public FrameworkTest {
 protected:
  // Each probe gets a game object of its own, so hiding, destroying or moving one leaves the
  // others as they were.
  Probe* NewProbe(const char* name) { return engine::GameObject::Create(name)->AddComponent<Probe>(); }
};

TEST_F(ComponentExtensionsTest, FrameDelaysCountFramesAndZeroRunsInsideTheCall) {
  Probe* probe = NewProbe("probe");
  int calls = 0;
  // The argument's type picks the kind of delay: an int counts frames, a float counts seconds, and
  // an engine wait object is waited on as it is. Zero or a negative count calls back before
  // StartDelayed returns.
  ComponentExtensions::StartDelayed(*probe, 0, [&] { ++calls; });
  EXPECT_EQ(calls, 1);
  ComponentExtensions::StartDelayed(*probe, -2, [&] { ++calls; });
  EXPECT_EQ(calls, 2);
  ComponentExtensions::StartDelayed(*probe, 2, [&] { ++calls; });
  engine.Step(0.016f);
  EXPECT_EQ(calls, 2);
  engine.Step(0.016f);
  EXPECT_EQ(calls, 3);
  // The weights tell the callbacks apart: 3 calls so far, plus 10 and 100, make 113 only if each
  // ran exactly once. Ten frames of 0.016 s cover 0.16 s, past the 0.1 s delay.
  ComponentExtensions::StartDelayed(*probe, 0.1f, [&] { calls += 10; });
  ComponentExtensions::StartDelayed(*probe, engine::WaitForFrames(1), [&] { calls += 100; });
  engine.RunFrames(10, 0.016f);
  EXPECT_EQ(calls, 113);
}

TEST_F(ComponentExtensionsTest, ADelayEndsWithoutCallingBackWhenItsObjectGoes) {
  Probe* hidden = NewProbe("hidden");
  Probe* destroyed = NewProbe("destroyed");
  int calls = 0;
  ComponentExtensions::StartDelayed(*hidden, 3, [&] { ++calls; });
  ComponentExtensions::StartDelayed(*destroyed, 0.05f, [&] { ++calls; });
  // Both ways of losing the owner come before any frame has run. The ten frames after them outlast
  // both delays, 3 frames and 0.05 s, so a call that survived would be counted.
  hidden->GetGameObject()->SetActive(false);
  engine::Destroy(destroyed->GetGameObject());
  engine.RunFrames(10, 0.016f);
  EXPECT_EQ(calls, 0);
}

TEST_F(ComponentExtensionsTest, SettersReturnTheirComponentAndParentKeepsTheWorldPlace) {
  Probe* probe = NewProbe("child");
  Probe* holder = NewProbe("holder");
  // The holder sits away from the origin, so a child that merely kept its local position would
  // move by (100, 50) in the world and fail the comparison below.
  engine::RectTransform::Of(holder->GetGameObject())->anchoredPosition = {100, 50};
  auto* rect = engine::RectTransform::Of(probe->GetGameObject());
  rect->anchoredPosition = {30, 40};
  const auto before = rect->WorldMatrix();
  EXPECT_EQ(ComponentExtensions::Disable(probe), probe);
  EXPECT_FALSE(probe->Enabled());
  ComponentExtensions::Enable(probe);
  EXPECT_TRUE(probe->Enabled());
  ComponentExtensions::Parent(probe, holder);
  EXPECT_EQ(probe->GetGameObject()->Parent(), holder->GetGameObject());
  const auto after = rect->WorldMatrix();
  EXPECT_FLOAT_EQ(after.Apply({0, 0}).x, before.Apply({0, 0}).x);
  EXPECT_FLOAT_EQ(after.Apply({0, 0}).y, before.Apply({0, 0}).y);
  // A null parent detaches the object and leaves it at the root.
  ComponentExtensions::Parent(probe, nullptr);
  EXPECT_EQ(probe->GetGameObject()->Parent(), nullptr);
  // The inner call returns the probe, which lets the calls nest. Scales are set, not multiplied: y
  // ends at 3, where 2 times 3 would give 6.
  ComponentExtensions::LocalScale(ComponentExtensions::LocalScale(probe, 2.0f), engine::Vector3{1, 3, 1});
  EXPECT_FLOAT_EQ(rect->localScale.y, 3);
  ComponentExtensions::LocalScale(probe, 0.5f);
  EXPECT_FLOAT_EQ(rect->localScale.z, 0.5f);
}

}  // namespace
}  // namespace mavo::sdk::framework
