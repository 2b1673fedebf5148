#pragma once
// The splash screen of the game scene: a bar with its percentage, filled while the
// start-up root and the screen manager get ready. When the framework has reported ready
// and the pre-created screens exist, it opens the background screen, then the home
// screen or, on the first start, the tutorial level, and removes itself.
//
// It never stays for ever: when the tutorial picture cannot be loaded it opens the home
// screen at once, and when the hand-over has not happened by the deadline it reports
// that and opens the home screen.
#include <string>

#include "engine/core/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace game {

class SplashView : public engine::Behaviour<SplashView> {
 public:
  static constexpr float kDefaultDeadlineSeconds = 20.0f;
  static constexpr const char* kDeadlineMessage = "Splash screen deadline passed while ";

  engine::Ref<engine::Slider> _loadingSlider;
  engine::Ref<engine::Text> _sliderValue;
  engine::Ref<engine::Image> _imgLogo;

  // Seconds of game time from the splash's start to the deadline (tests).
  static void SetDeadlineSeconds(float seconds);
  static float DeadlineSeconds();

  void Start() override;
  void Update() override;
  // Removes the splash (its parent object) and lets go of assets nothing uses any more.
  void DestroySplash();

  float TargetValue() const { return _targetValue; }
  // What the splash waits for now, for the deadline report and diagnostics.
  const std::string& Waiting() const { return _waiting; }

 private:
  engine::Routine WaitSequence();
  void OnBackgroundShown();
  void OpenHome();
  void OnDeadline();

  float _targetValue = 0.8f;
  float _addSliderValue = 0.02f;
  float _elapsed = 0;
  bool _handedOver = false;  // the home screen or the tutorial level was asked for
  // Set by DestroySplash; the deadline also removes a splash whose hand-over never completed.
  bool _destroyed = false;
  std::string _waiting = "starting";
};

}  // namespace game
