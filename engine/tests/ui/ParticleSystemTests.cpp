/*
 * Drives a non-looping particle system and a looping child through engine steps, checking when it
 * stops by itself and how stop, play, pause and deactivation change its state.
 */
#include <gtest/gtest.h>

#include "engine/tests/ui/WidgetFixture.h"
#include "engine/ui/ParticleSystem.h"

using namespace engine;
using namespace engine::ui_test;

using WidgetParticleSystem = WidgetTest;

TEST_F(WidgetParticleSystem, RunsItsDurationAndStopsWhenHidden) {
  auto* object = GameObject::Create("fx", canvas);
  auto* child = GameObject::Create("sparks", object)->AddComponent<ParticleSystem>();
  auto* fx = object->AddComponent<ParticleSystem>();
  fx->loop = false;
  fx->duration = 1;
  int stopped = 0;
  fx->onStopped.AddListener([&] { ++stopped; });
  EXPECT_TRUE(fx->IsPlaying());  // plays on awake
  // Two steps reach 0.8 s, short of the 1 s duration; the third reaches 1.2 s and ends it.
  engine.RunFrames(2, 0.4f);
  EXPECT_TRUE(fx->IsPlaying());
  engine.Step(0.4f);
  EXPECT_FALSE(fx->IsPlaying());
  EXPECT_EQ(stopped, 1);
  EXPECT_TRUE(child->IsPlaying());  // looping

  fx->Stop();  // with its children
  EXPECT_FALSE(child->IsPlaying());
  fx->Play();
  EXPECT_TRUE(child->IsPlaying());
  engine.Step(0.3f);
  fx->Pause(false);
  // The clock stays at 0.3 s through this step, because the system is paused.
  engine.Step(0.3f);
  EXPECT_NEAR(fx->Time(), 0.3f, 1e-5f);
  EXPECT_TRUE(fx->IsPaused());

  object->SetActive(false);
  EXPECT_TRUE(fx->IsStopped());
  EXPECT_FLOAT_EQ(fx->Time(), 0);
  object->SetActive(true);
  EXPECT_TRUE(fx->IsPlaying());
}
