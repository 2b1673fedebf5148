#pragma once
// The play screen's status widgets: lives, the hint button with its price, the countdown of a
// timed level, and a coin-or-ad button. They only show and animate; the level manager, the play
// mode and the play screen decide lives, hints and time-outs.
#include <functional>
#include <optional>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "game/catalogue/LevelType.h"
#include "game/play/ERadsCategory.h"

namespace engine {
class Button;
class ComponentSchema;
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class LevelHeartWidget : public engine::Behaviour<LevelHeartWidget> {
 public:
  static void Describe(engine::ComponentSchema& schema);
  // Hidden while lives are off remotely, and for event and review levels.
  bool IsShielded() const;
  void Init(LevelType type, int maxValue, int currentValue);
  void SetNum(int num);
  void ChangeNum(int change);
  int CurrentValue() const { return _currentValue; }

  engine::Ref<engine::Image> _imgHeart;
  engine::Ref<engine::Text> _txtNum;
  engine::Ref<engine::Text> _txtChange;

 private:
  int _maxValue = 0;
  int _currentValue = 0;
  LevelType _levelType = LevelType::Main;
  engine::Sequence _sequence;
  std::optional<engine::Vector2> _originHeartPos;
  engine::Vector2 _originTxtChangePos{};
};

// The hint button: free (tutorial), 10 coins, or a rewarded ad when the balance is short.
class LevelHintWidget : public engine::Behaviour<LevelHintWidget> {
 public:
  static constexpr int kHintPrice = 10;
  static void Describe(engine::ComponentSchema& schema);
  // `levelScale` is the pinch-zoom component, switched off while the ad gate is open.
  void InitHintButton(ERadsCategory adCategory, engine::Component* levelScale, std::function<bool()> checkCanUsePropFunc,
                      std::function<void()> propUseAction);
  void RefreshButtonStatus();
  void SetFree(bool free);
  void SetBtnClickable(bool clickable);
  void OnPropItemClick();

  engine::Ref<engine::GameObject> _rectFree;
  engine::Ref<engine::GameObject> _rectAD;
  engine::Ref<engine::GameObject> _rectCoin;
  engine::Ref<engine::Text> _txtCoinCostNum;
  engine::Ref<engine::Button> _btnHint;
  bool isFree = false;

 private:
  void SetZoomEnabled(bool enabled);

  ERadsCategory _adCategory = ERadsCategory::main_hint;
  std::function<bool()> _checkCanUsePropFunc;
  std::function<void()> _propUseAction;
  engine::Ref<engine::Component> _levelScale;
  int _clickListener = 0;
};

// The countdown of a timed event level.
class TimeCountdownWidget : public engine::Behaviour<TimeCountdownWidget> {
 public:
  static void Describe(engine::ComponentSchema& schema);
  bool IsShielded() const { return _levelType != LevelType::Event; }
  float Time() const { return _time; }
  bool IsTimeOut() const { return _isTimeOut; }
  bool IsTimeRed() const { return _isTimeRed; }
  void Init(LevelType levelType, float totalTime, float shakeTime, std::function<void(float)> updateCallback,
            std::function<void()> timeOutCallback);
  void StartCountdown();
  void StopCountDown() { _isEnableCountdown = false; }
  void UpdateActive(bool active);
  // Once per frame while the level runs, with the frame's delta time.
  void UpdateCountDownTime(float deltaTime);
  void SetCountDownTime(int time);
  void AddCountdownTime(float addTime, bool showTextAnim);
  void MinusCountdownTime(int minusTime);
  void MoveTextAnimation(int time);
  // "13s" for 12.3 s, "0s" at or below 0.
  static std::string FormatTime(float seconds);

  engine::Ref<engine::Text> _txtTime;
  engine::Ref<engine::Text> _txtChange;
  engine::Ref<engine::RectTransform> _transChangeBeginPos;
  engine::Ref<engine::RectTransform> _transChangeEndPos;
  engine::Color _redColor{1, 0, 0, 1};
  engine::Color _greenColor{0, 1, 0, 1};
  engine::Color _timeRedColor = engine::Color::FromRgba8(255, 58, 58, 255);

 private:
  void ShakeTime(bool isShowRed);
  void RefreshText();

  bool _isEnableCountdown = false;
  bool _isTimeOut = false;
  bool _isTimeRed = false;
  float _totalTime = 0;
  float _time = 0;
  float _shakeTime = 0;
  LevelType _levelType = LevelType::Main;
  engine::Tween _tweenTxtMove;
  engine::Tween _tweenTimeShake;
  std::function<void(float)> _updateCallback;
  std::function<void()> _timeOutCallback;
};

// A button whose mark shows a coin price or a rewarded ad by the balance.
class LevelADButton : public engine::Behaviour<LevelADButton> {
 public:
  static void Describe(engine::ComponentSchema& schema);
  void InitButtonStatus(std::function<void()> btnClickAction);
  void RefreshButtonStatus();
  void SetButtonInteractable(bool interactable);

  engine::Ref<engine::RectTransform> ButtonRect;
  engine::Ref<engine::Button> _button;
  engine::Ref<engine::GameObject> _transAD;
  engine::Ref<engine::GameObject> _transCoin;

 private:
  bool _isInit = false;
};

}  // namespace game
