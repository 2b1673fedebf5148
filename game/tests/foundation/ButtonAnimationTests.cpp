// [ButtonFeedback] press sound, haptic tick and press presets of a button.
#include <gtest/gtest.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioRecorder.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/Haptics.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/ButtonAnimation.h"
#include "game/foundation/SoundMgr.h"
#include "game/progression/UserInfoManager.h"
#include "game/tests/FoundationFixture.h"

namespace game {
namespace {

// The tests call the pointer handlers directly with an empty event, so no raycast or input frame
// takes part in the results.
class ButtonAnimationTest : public testing::FoundationTest {
 protected:
  void SetUp() override {
    FoundationTest::SetUp();
    engine::AudioSystem::UseRecorder();
    engine::Haptics::Reset();
    UserInfoManager::Instance().InitLocalUserData();  // the vibration setting
    engine::GameObject* soundObject = engine::GameObject::Create("SoundMgr");
    // The object stays inactive while it is put together. A component added to an active object is
    // enabled at once, which here would be before the clips are filled in.
    soundObject->SetActive(false);
    SoundMgr* sound = soundObject->AddComponent<SoundMgr>();
    sound->clips = {engine::AudioClip::Create("home", 30), engine::AudioClip::Create("level", 30)};
    sound->effectClips = {engine::AudioClip::Create("btn", 0.2)};
    soundObject->SetActive(true);

    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* object = engine::GameObject::Create("Play", canvas);
    // Built inactive for the same reason: the image and the button exist before the feedback
    // component is enabled.
    object->SetActive(false);
    object->AddComponent<engine::Image>();
    button = object->AddComponent<engine::Button>();
    feedback = object->AddComponent<ButtonAnimation>();
    object->SetActive(true);
    rect = engine::RectTransform::Of(object);
  }
  void TearDown() override {
    // Recorder and haptics log are static state, so they are also renewed after a test, not only
    // before the next one.
    FoundationTest::TearDown();
    engine::AudioSystem::UseRecorder();
    engine::Haptics::Reset();
  }
  int Clicks() const { return static_cast<int>(engine::AudioSystem::Recorder()->EventsFor("btn").size()); }
  int Ticks() const { return static_cast<int>(engine::Haptics::Delivered().size()); }
  engine::PointerEventData data;
  engine::Button* button = nullptr;
  ButtonAnimation* feedback = nullptr;
  engine::RectTransform* rect = nullptr;
};

TEST_F(ButtonAnimationTest, PressSoundsTicksAndPlaysTheDownPreset) {
  EXPECT_EQ(feedback->Transform.Get(), rect);
  EXPECT_EQ(button->colors.disabledColor, engine::Color(1, 1, 1, 1));
  feedback->OnPointerDown(data);
  // The sound is checked as at least one event, while the haptic list must hold exactly one
  // Selection tick.
  EXPECT_GE(Clicks(), 1);
  EXPECT_EQ(engine::Haptics::Delivered(), std::vector<engine::HapticType>{engine::HapticType::Selection});
  EXPECT_GT(engine::Tweens::PlayingCount(rect), 0);
  // Five steps of 0.02 s are 0.1 s into the down preset, enough for the scale to have dropped
  // below 1.
  for (int i = 0; i < 5; ++i) engine.Step(0.02f);
  EXPECT_LT(rect->localScale.x, 1);
  // A second press first stops the running preset: one preset at a time.
  feedback->OnPointerUp(data);
  EXPECT_EQ(engine::Tweens::PlayingCount(rect), 1);
  // Another 50 steps make one second, in which the up preset brings the scale back to 1, give or
  // take float error.
  for (int i = 0; i < 50; ++i) engine.Step(0.02f);
  EXPECT_NEAR(rect->localScale.x, 1, 1e-4);
}

// Only the down handler looks at whether the button is interactable. The up handler plays its
// preset regardless, so a button disabled in mid-press still gets back to its resting scale.
TEST_F(ButtonAnimationTest, ADisabledButtonIsSilentOnDownButStillPlaysItsUpPreset) {
  button->SetInteractable(false);
  feedback->OnPointerDown(data);
  EXPECT_EQ(Clicks(), 0);
  EXPECT_EQ(Ticks(), 0);
  EXPECT_EQ(engine::Tweens::PlayingCount(rect), 0);
  feedback->OnPointerUp(data);
  EXPECT_EQ(engine::Tweens::PlayingCount(rect), 1);
}

// The flag covers more than its name says: sound and haptic tick stay away together with both
// presets.
TEST_F(ButtonAnimationTest, SwitchedOffThereIsNoFeedbackAtAll) {
  feedback->ifPlayAnimation = false;
  feedback->OnPointerDown(data);
  feedback->OnPointerUp(data);
  EXPECT_EQ(Clicks(), 0);
  EXPECT_EQ(Ticks(), 0);
  EXPECT_EQ(engine::Tweens::PlayingCount(rect), 0);
}

}  // namespace
}  // namespace game
