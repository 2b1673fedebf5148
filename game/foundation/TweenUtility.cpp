/*
 * Builds the reward flight as one tween sequence and wraps the engine's delayed call.
 */
#include "game/foundation/TweenUtility.h"

#include "engine/tween/Tweens.h"
#include "engine/ui/RectTransform.h"

namespace game {

void TweenUtility::PlayRewardCollectEffect(engine::RectTransform* animTrans, engine::RectTransform* targetPos,
                                           std::function<void()> EndCallBack) {
  // With either transform missing nothing plays, and `EndCallBack` is not called.
  if (!animTrans || !targetPos) return;
  const engine::Vector3 one{1, 1, 1};
  engine::Sequence sequence = engine::Sequence::Create();
  // The two scalings end at 0.3 + 0.3 = 0.6 s, which is why the shrink is inserted at 0.6 to run
  // beside the flight.
  sequence.Append(engine::Tweens::Scale(animTrans, one * 1.5f, 0.3f))
      .Append(engine::Tweens::Scale(animTrans, one, 0.3f))
      .Append(engine::Tweens::Position(animTrans, targetPos->Position(), 0.5f))
      .Insert(0.6f, engine::Tweens::Scale(animTrans, one * 0.3f, 0.5f))
      .SetLink(animTrans->GetGameObject());
  if (EndCallBack) sequence.AppendCallback(std::move(EndCallBack));
}

engine::Tween TweenUtility::DODelay(float delay, std::function<void()> action) {
  return engine::Tweens::DelayedCall(delay, std::move(action));
}

}  // namespace game
