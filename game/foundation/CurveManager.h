#pragma once
// Durations, scale targets and ease curves of the postcard-event animations (collect, trophy,
// award), held once per scene. Only values: the scene may set others than these starting ones;
// the curves start without keys, which eases with the tween library's default.
#include "engine/core/Math.h"
#include "engine/scene/Singleton.h"
#include "engine/tween/AnimationCurve.h"

namespace game {

class CurveManager : public engine::MonoSingleton<CurveManager> {
 public:
  static engine::MonoSingletonAttribute SingletonAttribute() {
    return {engine::EMonoSingletonType::ExitsInScene, true, "", true};
  }
  void Awake() override {
    if (!InstanceExists()) SetInstance(this);
  }

  engine::AnimationCurve TipViewCurve;
  float debrisXiaoShitime = 0.35f;
  engine::Vector3 debrisStartScale{0.5f, 0.5f, 1};
  engine::Vector3 midScale{1.5f, 1.5f, 1};
  float midTime = 0.2f;
  engine::Vector3 debrisEndScale{1, 1, 1};
  float debrisEndTime = 0.15f;
  float debrisWaitTime = 0.15f;
  float debrisFlyTimeCoefficient = 0.11f;
  float debrisFlyMaxTime = 0.6f;
  float debrisFlyMinTime = 0.2f;
  engine::AnimationCurve debrisFlyCurve;
  float debrisAngle = 15;
  float debrisOffsetTime = 0.15f;
  float xiaoshiTime = 0.5f;
  float tuoweixiaoshiTime = 0.35f;
  float chestFlyTime = 0.5f;
  engine::AnimationCurve chestFlyCurve;
  float chestAngle = 30;
  float coinFlyTime = 0.66f;
  engine::AnimationCurve coinFlyCurve;
  float waitTime3 = 0.6f;                          // postcard collect flight: shrink and path duration
  engine::AnimationCurve animationCurve;           // postcard collect flight and award card pop: ease
  engine::Vector3 endScale1{1.5f, 1.5f, 1};        // trophy button bump: scale reached
  float scaleTime1 = 0.15f;                        // trophy button bump: time to endScale1
  float scaleTime2 = 0.15f;                        // trophy button bump: time back to rest
  engine::Vector3 gameplayBtnEndScale{1.1f, 1.1f, 1};
  float gameplayBtnScaleTime1 = 0.0618f;
  float gameplayBtnScaleTime2 = 0.1f;
  float propAppearTime = 0.25f;
  engine::Vector3 propStartScale{0.5f, 0.5f, 1};
  engine::Vector3 propMidScale{1.3f, 1.3f, 1};
  float propMidTime = 0.15f;
  engine::Vector3 propEndScale{1.1f, 1.1f, 1};
  float propEndTime = 0.3f;
  float propWaitTime = 0.3f;
  engine::Vector3 propStartJumpScale{1.15f, 1.1f, 1};
  float propStartJumpTime = 0.09f;
  engine::Vector3 propMidJumpScale{1.1f, 1.15f, 1};
  float propMidJumpTime = 0.07f;
  engine::Vector3 propEndJumpScale{0.85f, 0.85f, 1};
  float propEndJumpTime = 0.2f;
  float propFlyTime = 0.35f;
  engine::AnimationCurve mainPropAnimationCurve;
  float gouziTime = 0.35f;
  engine::Vector3 scaleMax{1.1f, 1.1f, 1};  // award card pop: first scale (from 0)
  engine::Vector3 scaleMin{0.95f, 0.95f, 1};  // award card pop: second scale
  float m_waitTime1 = 0.2f;                   // award card pop: time to scaleMax
  float m_waitTime2 = 0.05f;                  // award card pop: time to scaleMin
  float m_waitTime3 = 0.02f;                  // award card pop: time back to 1
  engine::AnimationCurve m_animationCurve;
  float m_waitTime4 = 0.2f;                 // award centre fade-in: duration
  engine::AnimationCurve animationCurve1;   // award centre fade-in: ease
};

}  // namespace game
