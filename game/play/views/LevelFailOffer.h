#pragma once
// The two phases shared by the out-of-lives and time-out dialogs: for the first seconds only the
// rewarded-ad offer shows, under a mask that empties; then the coin offer and the ad skip take
// its place. A payment kills the phase change, so a closed dialog never switches its buttons.
#include <functional>

#include "engine/scene/Ref.h"
#include "engine/tween/Sequence.h"

namespace engine {
class Button;
class GameObject;
class Image;
}  // namespace engine

namespace game {

struct LevelFailOffer {
  static constexpr float kAdOnlySeconds = 5;
  static constexpr int kContinueCoins = 10;

  struct Buttons {
    engine::Ref<engine::Button> adContinue;
    engine::Ref<engine::Image> maskADContinue;
    engine::Ref<engine::Button> coinContinue;
    engine::Ref<engine::Button> adSkip;
  };

  // Back to the ad phase; `onChoice` runs when the mask is empty.
  void Begin(engine::GameObject* owner, Buttons buttons, std::function<void()> onChoice);
  void Kill() { showSequence.Kill(); }

  engine::Sequence showSequence;
};

}  // namespace game
