/*
 * Drives four independent status widgets of the play screen, each set up by an init call and then
 * fed by its owner. Hearts and countdown keep their own number, write it to a text and animate
 * changes with tweens. The hint and coin-or-ad buttons read the gold balance on each refresh and
 * switch their marks to match, both against the same price. Callbacks that can run later, such as
 * tween ends, clicks and ad results, hold a Ref and check it, since the widget may be gone by
 * then.
 */
#include "game/play/widgets/LevelStatusWidgets.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "game/catalogue/GameConfig.h"
#include "game/catalogue/LevelRemoteConfig.h"
#include "game/play/ADUtil.h"
#include "game/play/LevelManager.h"
#include "game/progression/UserInfoManager.h"

namespace game {
namespace {

// Accepts null, so callers can pass the result of Get() straight in and test only the returned
// rect.
engine::RectTransform* RectOf(engine::Component* component) {
  return component ? component->GetGameObject()->GetComponent<engine::RectTransform>() : nullptr;
}

// Touches the object only when its state differs, so repeated refreshes don't activate or
// deactivate it again.
void SetShown(engine::GameObject* object, bool shown) {
  if (object && object->ActiveSelf() != shown) object->SetActive(shown);
}

}  // namespace

// ---- hearts

void LevelHeartWidget::Describe(engine::ComponentSchema& schema) {
  schema.Field("_imgHeart", &LevelHeartWidget::_imgHeart)
      .Field("_txtNum", &LevelHeartWidget::_txtNum)
      .Field("_txtChange", &LevelHeartWidget::_txtChange);
}
SPOTDIFF_COMPONENT(LevelHeartWidget, "LevelHeartWidget");

bool LevelHeartWidget::IsShielded() const {
  if (!GameConfig::GetConfig<LevelRemoteConfig>()->is_use_life) return true;
  // Besides event and review, every type numbered above SuperHard is shielded, so the order of the
  // LevelType values matters: a type added after SuperHard gets no hearts.
  return _levelType == LevelType::Event || _levelType == LevelType::Review ||
         static_cast<int>(_levelType) > static_cast<int>(LevelType::SuperHard);
}

void LevelHeartWidget::Init(LevelType type, int maxValue, int currentValue) {
  _levelType = type;
  SetShown(GetGameObject(), !IsShielded());
  // Set before SetNum, which caps the count at this maximum.
  _maxValue = maxValue;
  SetNum(currentValue);
  if (engine::RectTransform* heart = RectOf(_imgHeart.Get())) {
    // The first Init records the heart's resting place; later ones put it back there, so an offset
    // left by a shake is never taken for the origin.
    if (!_originHeartPos) _originHeartPos = heart->anchoredPosition;
    else heart->anchoredPosition = *_originHeartPos;
  }
  if (engine::Text* change = _txtChange.Get()) {
    SetShown(change->GetGameObject(), false);
    if (engine::RectTransform* rect = RectOf(change)) _originTxtChangePos = rect->anchoredPosition;
  }
}

void LevelHeartWidget::SetNum(int num) {
  // Caps at the top only: with a maximum of 5, 7 becomes 5.
  _currentValue = std::min(num, _maxValue);
  if (engine::Text* text = _txtNum.Get()) text->text = std::to_string(_currentValue);
}

void LevelHeartWidget::ChangeNum(int change) {
  if (IsShielded()) return;
  // The count is capped but the floating label shows the change as given: at 4 of 5, a change of 3
  // shows 5 and "+3".
  SetNum(_currentValue + change);
  engine::Text* text = _txtChange.Get();
  if (text) {
    text->text = change > 0 ? "+" + std::to_string(change) : std::to_string(change);
    text->color = change > 0 ? engine::Color{0, 1, 0, 1} : engine::Color{1, 0, 0, 1};
    SetShown(text->GetGameObject(), true);
  }
  // A change during a running animation replaces it, so two sequences never move the heart and the
  // label together. Both tweens start at 0 and last half a second, so they play side by side.
  if (_sequence) _sequence.Kill();
  _sequence = engine::Sequence::Create();
  engine::ShakeOptions shake;
  shake.vibrato = 10;
  shake.randomness = 90;
  shake.fadeOut = false;
  if (engine::RectTransform* heart = RectOf(_imgHeart.Get()))
    _sequence.Insert(0, engine::Tweens::ShakeAnchorPos(heart, 0.5f, engine::Vector2{15, 0}, shake));
  if (engine::RectTransform* rect = RectOf(text))
    _sequence.Insert(0, engine::Tweens::AnchorPosY(rect, _originTxtChangePos.y + 50, 0.5f));
  engine::Ref<LevelHeartWidget> self(this);
  // Hides the label and returns label and heart to their recorded places, so the next change
  // starts from rest.
  _sequence.OnComplete([self] {
    LevelHeartWidget* widget = self.Get();
    if (!widget) return;
    if (engine::Text* change = widget->_txtChange.Get()) {
      SetShown(change->GetGameObject(), false);
      if (engine::RectTransform* rect = RectOf(change)) rect->anchoredPosition = widget->_originTxtChangePos;
    }
    if (engine::RectTransform* heart = RectOf(widget->_imgHeart.Get()); heart && widget->_originHeartPos)
      heart->anchoredPosition = *widget->_originHeartPos;
  });
}

// ---- hint button

void LevelHintWidget::Describe(engine::ComponentSchema& schema) {
  schema.Field("_rectFree", &LevelHintWidget::_rectFree)
      .Field("_rectAD", &LevelHintWidget::_rectAD)
      .Field("_rectCoin", &LevelHintWidget::_rectCoin)
      .Field("_txtCoinCostNum", &LevelHintWidget::_txtCoinCostNum)
      .Field("_btnHint", &LevelHintWidget::_btnHint);
}
SPOTDIFF_COMPONENT(LevelHintWidget, "LevelHintWidget");

void LevelHintWidget::InitHintButton(ERadsCategory adCategory, engine::Component* levelScale,
                                     std::function<bool()> checkCanUsePropFunc, std::function<void()> propUseAction) {
  SetShown(GetGameObject(), true);
  _adCategory = adCategory;
  _levelScale = engine::Ref<engine::Component>(levelScale);
  _checkCanUsePropFunc = std::move(checkCanUsePropFunc);
  _propUseAction = std::move(propUseAction);
  if (engine::Text* price = _txtCoinCostNum.Get()) price->text = std::to_string(kHintPrice);
  if (engine::Button* button = _btnHint.Get()) {
    // One binding however many levels the screen serves.
    if (_clickListener) button->onClick.RemoveListener(_clickListener);
    engine::Ref<LevelHintWidget> self(this);
    // The handle is kept so that the next init can unbind this listener; 0 means nothing is bound
    // yet.
    _clickListener = button->onClick.AddListener([self] {
      if (LevelHintWidget* widget = self.Get()) widget->OnPropItemClick();
    });
  }
  RefreshButtonStatus();
}

// Shows exactly one mark: free wins over everything, then the balance decides. With a price of 10,
// 10 coins show the coin mark and 9 show the ad mark.
void LevelHintWidget::RefreshButtonStatus() {
  const bool coins = UserInfoManager::Instance().Gold() >= kHintPrice;
  SetShown(_rectFree.Get(), isFree);
  SetShown(_rectCoin.Get(), !isFree && coins);
  SetShown(_rectAD.Get(), !isFree && !coins);
}

void LevelHintWidget::SetFree(bool free) {
  isFree = free;
  RefreshButtonStatus();
}

void LevelHintWidget::SetBtnClickable(bool clickable) {
  if (engine::Button* button = _btnHint.Get()) button->SetInteractable(clickable);
  // The balance may have changed while the button was off, so its mark is worked out again when it
  // comes back.
  if (clickable) RefreshButtonStatus();
}

void LevelHintWidget::SetZoomEnabled(bool enabled) {
  if (engine::Component* zoom = _levelScale.Get()) zoom->SetEnabled(enabled);
}

// The caller's check comes first, so a refused hint costs nothing and opens no ad. After that the
// order matches RefreshButtonStatus: free, coins, ad, so the click does what the mark shows as
// long as the mark is up to date.
void LevelHintWidget::OnPropItemClick() {
  if (_checkCanUsePropFunc && !_checkCanUsePropFunc()) return;
  if (isFree) {
    if (_propUseAction) _propUseAction();
    return;
  }
  UserInfoManager& user = UserInfoManager::Instance();
  if (user.Gold() >= kHintPrice) {
    user.CostItem(UserItemType::Gold, kHintPrice, "hint");
    if (_propUseAction) _propUseAction();
    // Paying can drop the balance below the price: from 12 coins, 2 are left and the mark turns to
    // the ad.
    RefreshButtonStatus();
    return;
  }
  // Zoom goes off before the ad view opens. Of the two callbacks below, the first runs the hint
  // and the second switches zoom on again.
  SetZoomEnabled(false);
  engine::Ref<LevelHintWidget> self(this);
  ADUtil::ShowADLoadingView(
      _adCategory,
      [self] {
        LevelHintWidget* widget = self.Get();
        if (!widget) return;
        if (widget->_propUseAction) widget->_propUseAction();
        widget->RefreshButtonStatus();
      },
      [self] {
        if (LevelHintWidget* widget = self.Get()) widget->SetZoomEnabled(true);
      });
}

// ---- countdown

void TimeCountdownWidget::Describe(engine::ComponentSchema& schema) {
  schema.Field("_txtTime", &TimeCountdownWidget::_txtTime)
      .Field("_txtChange", &TimeCountdownWidget::_txtChange)
      .Field("_transChangeBeginPos", &TimeCountdownWidget::_transChangeBeginPos)
      .Field("_transChangeEndPos", &TimeCountdownWidget::_transChangeEndPos)
      .Field("_redColor", &TimeCountdownWidget::_redColor)
      .Field("_greenColor", &TimeCountdownWidget::_greenColor)
      .Field("_timeRedColor", &TimeCountdownWidget::_timeRedColor);
}
SPOTDIFF_COMPONENT(TimeCountdownWidget, "TimeCountdownWidget");

std::string TimeCountdownWidget::FormatTime(float seconds) {
  if (seconds <= 0) return "0s";
  // Rounds up so that "0s" appears only once the time is really used up: 0.2 s left still reads
  // "1s".
  return std::to_string(static_cast<long long>(std::ceil(seconds))) + "s";
}

void TimeCountdownWidget::RefreshText() {
  if (engine::Text* text = _txtTime.Get()) text->text = FormatTime(_time);
}

// Loads a level's times and callbacks and shows the widget for event levels only. It does not
// start the clock; StartCountdown does that.
void TimeCountdownWidget::Init(LevelType levelType, float totalTime, float shakeTime,
                               std::function<void(float)> updateCallback, std::function<void()> timeOutCallback) {
  _levelType = levelType;
  _totalTime = totalTime;
  _shakeTime = shakeTime;
  _updateCallback = std::move(updateCallback);
  _timeOutCallback = std::move(timeOutCallback);
  _time = totalTime;
  if (_tweenTimeShake) _tweenTimeShake.Kill();
  _tweenTimeShake = {};
  if (_tweenTxtMove) _tweenTxtMove.Kill();
  _tweenTxtMove = {};
  if (engine::Text* change = _txtChange.Get()) {
    change->text.clear();
    if (engine::RectTransform* rect = RectOf(change); rect && _transChangeBeginPos)
      rect->SetPosition(_transChangeBeginPos->Position());
  }
  _isTimeOut = false;
  SetShown(GetGameObject(), levelType == LevelType::Event);
}

// Leaves the remaining time alone, so calling it after StopCountDown resumes where the clock
// stood.
void TimeCountdownWidget::StartCountdown() {
  if (_levelType != LevelType::Event) return;
  RefreshText();
  SetShown(GetGameObject(), true);
  _isEnableCountdown = true;
}

void TimeCountdownWidget::UpdateActive(bool active) { SetShown(GetGameObject(), active); }

void TimeCountdownWidget::UpdateCountDownTime(float deltaTime) {
  if (_levelType != LevelType::Event || !_isEnableCountdown || _isTimeOut) return;
  // Not clamped: 0.01 s left minus a 0.016 s frame passes about -0.006 to the update callback.
  _time -= deltaTime;
  // With a limit of 10, going from 10.01 to 9.994 s turns the text red while it still reads "10s",
  // because the text rounds up.
  ShakeTime(_time <= _shakeTime);
  RefreshText();
  if (_updateCallback) _updateCallback(_time);
  if (_time <= 0) {
    // Set before the callback, so it fires once per time-out, and a callback that adds time can
    // clear the flag again without it being overwritten here.
    _isTimeOut = true;
    if (_timeOutCallback) _timeOutCallback();
  }
}

void TimeCountdownWidget::SetCountDownTime(int time) {
  _time = static_cast<float>(time);
  // A positive time revives a countdown that had run out. The text follows on the next
  // UpdateCountDownTime.
  if (time > 0) _isTimeOut = false;
}

void TimeCountdownWidget::AddCountdownTime(float addTime, bool showTextAnim) {
  _time += addTime;
  if (_time > 0) _isTimeOut = false;
  // The label shows whole seconds: adding 2.5 s reads "+2", while the clock gains the full 2.5.
  if (showTextAnim) MoveTextAnimation(static_cast<int>(addTime));
}

void TimeCountdownWidget::MinusCountdownTime(int minusTime) {
  // Stops at 0 and does not report the time-out itself; the next UpdateCountDownTime of a running
  // clock does. Taking 10 from 8 s leaves 0, and the label still reads "-10".
  _time = std::max(0.0f, _time - static_cast<float>(minusTime));
  MoveTextAnimation(-minusTime);
}

void TimeCountdownWidget::ShakeTime(bool isShowRed) {
  engine::Text* text = _txtTime.Get();
  // Called on every tick, so _isTimeRed lets the shake start only on the change into red, not once
  // per frame. The shake lasts for the time left at that moment.
  if (isShowRed && !_isTimeRed) {
    engine::ShakeOptions shake;
    shake.vibrato = 10;
    shake.randomness = 90;
    shake.fadeOut = false;
    if (engine::RectTransform* rect = RectOf(text))
      _tweenTimeShake = engine::Tweens::ShakeAnchorPos(rect, std::max(_time, 0.0f), engine::Vector2{3, 3}, shake);
    if (text) text->color = _timeRedColor;
    _isTimeRed = true;
  } else if (!isShowRed && _isTimeRed) {
    if (_tweenTimeShake) _tweenTimeShake.Kill();
    _tweenTimeShake = {};
    // Undoes the offset the killed shake left behind. This takes the text's resting place to be
    // anchored position (0, 0), so the layout has to keep it there.
    if (engine::RectTransform* rect = RectOf(text)) rect->anchoredPosition = {0, 0};
    if (text) text->color = engine::Color::White();
    _isTimeRed = false;
  }
}

void TimeCountdownWidget::MoveTextAnimation(int time) {
  if (_levelType != LevelType::Event) return;
  engine::Text* change = _txtChange.Get();
  engine::RectTransform* rect = RectOf(change);
  // Each run starts from the label's local origin, wherever the previous move had got to.
  if (rect) rect->SetLocalPosition({0, 0});
  if (_tweenTxtMove) _tweenTxtMove.Kill();
  _tweenTxtMove = {};
  if (time == 0 || !change) return;
  change->color = time < 0 ? _redColor : _greenColor;
  // A negative number brings its own minus sign, so only gains need the plus added.
  change->text = time < 0 ? std::to_string(time) : "+" + std::to_string(time);
  if (!rect || !_transChangeEndPos) return;
  engine::Ref<engine::Text> text(change);
  // When the label arrives, it is emptied and moved back to its local origin, ready for the next
  // change.
  _tweenTxtMove = engine::Tweens::Position(rect, _transChangeEndPos->Position(), 0.3f).OnComplete([text] {
    if (engine::Text* t = text.Get()) {
      t->text.clear();
      if (engine::RectTransform* r = RectOf(t)) r->SetLocalPosition({0, 0});
    }
  });
}

// ---- coin-or-ad button

void LevelADButton::Describe(engine::ComponentSchema& schema) {
  schema.Field("ButtonRect", &LevelADButton::ButtonRect)
      .Field("_button", &LevelADButton::_button)
      .Field("_transAD", &LevelADButton::_transAD)
      .Field("_transCoin", &LevelADButton::_transCoin);
}
SPOTDIFF_COMPONENT(LevelADButton, "LevelADButton");

void LevelADButton::InitButtonStatus(std::function<void()> btnClickAction) {
  // The action is added beside the listeners already bound, so pass it once per button and use
  // RefreshButtonStatus for later updates.
  if (engine::Button* button = _button.Get(); button && btnClickAction)
    button->onClick.AddListener(std::move(btnClickAction));
  RefreshButtonStatus();
  _isInit = true;
}

void LevelADButton::RefreshButtonStatus() {
  // Each refresh makes the button clickable again, so a caller that wants it disabled must call
  // SetButtonInteractable(false) after refreshing.
  SetButtonInteractable(true);
  // Tutorial levels show neither mark, whatever the balance.
  if (LevelManager::Instance().IsTutorialLevel()) {
    SetShown(_transAD.Get(), false);
    SetShown(_transCoin.Get(), false);
    return;
  }
  const bool coins = UserInfoManager::Instance().Gold() >= LevelHintWidget::kHintPrice;
  SetShown(_transAD.Get(), !coins);
  SetShown(_transCoin.Get(), coins);
}

void LevelADButton::SetButtonInteractable(bool interactable) {
  if (engine::Button* button = _button.Get()) button->SetInteractable(interactable);
}

}  // namespace game
