#pragma once
// Tween helpers: the reward-collect effect and a cancellable delayed call.
#include <functional>

#include "engine/tween/Tween.h"

namespace engine {
class RectTransform;
}

namespace game {

class TweenUtility {
 public:
  // Grows to 1.5 and back (0.3 s each), then flies to where `targetPos` is now while shrinking
  // to 0.3 (0.5 s); `EndCallBack` runs at 1.1 s.
  static void PlayRewardCollectEffect(engine::RectTransform* animTrans, engine::RectTransform* targetPos,
                                      std::function<void()> EndCallBack);
  // Runs `action` after `delay` seconds; kill the returned tween to cancel it.
  static engine::Tween DODelay(float delay, std::function<void()> action);
};

}  // namespace game
