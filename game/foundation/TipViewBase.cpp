/*
 * Reveals a panel's parts step by step and closes the panel from its button. OnShow hides the
 * parts, fills a queue with seven steps and starts the first; a step starts its tweens and passes
 * one of them to ContinueAfter, whose completion takes the next step off the queue. Started tweens
 * are also kept in a list, so that StopReveal can end a reveal both when the panel closes and
 * before a new one begins.
 */
#include "game/foundation/TipViewBase.h"

#include "engine/ui/layout/ComponentSchema.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace game {

// Copies the parts that Describe lets a layout set. The queue and the tween list start empty,
// since queued steps hold the `this` of the panel that filled them.
TipViewBase::TipViewBase(const TipViewBase& other)
    : ViewBase(other),
      image1(other.image1),
      image2(other.image2),
      image3(other.image3),
      arrow1(other.arrow1),
      arrow2(other.arrow2),
      text1(other.text1),
      text2(other.text2),
      text3(other.text3),
      textTitle(other.textTitle),
      textBottom(other.textBottom),
      button(other.button),
      waitTime(other.waitTime) {}

void TipViewBase::Describe(engine::ComponentSchema& schema) {
  ViewBase::Describe(schema);
  schema.Field("image1", &TipViewBase::image1)
      .Field("image2", &TipViewBase::image2)
      .Field("image3", &TipViewBase::image3)
      .Field("arrow1", &TipViewBase::arrow1)
      .Field("arrow2", &TipViewBase::arrow2)
      .Field("text1", &TipViewBase::text1)
      .Field("text2", &TipViewBase::text2)
      .Field("text3", &TipViewBase::text3)
      .Field("textTitle", &TipViewBase::textTitle)
      .Field("textBottom", &TipViewBase::textBottom)
      .Field("button", &TipViewBase::button)
      .Field("waitTime", &TipViewBase::waitTime);
}

void TipViewBase::OnInitView() {
  if (engine::Button* close = button.Get()) {
    // The listener holds a Ref and tests it on each click, so it does not depend on the panel
    // outliving the button.
    engine::Ref<TipViewBase> self(this);
    close->onClick.AddListener([self] {
      if (TipViewBase* view = self.Get()) view->CloseSelf();
    });
  }
}

void TipViewBase::OnShow() {
  for (engine::Component* element : std::initializer_list<engine::Component*>{
           image1.Get(), image2.Get(), image3.Get(), arrow1.Get(), arrow2.Get(), textTitle.Get(), textBottom.Get()}) {
    if (element) engine::RectTransform::Of(element->GetGameObject())->localScale = {0, 0, 0};
  }
  // These three start transparent because FadeIn brings them in by colour; their scale is left
  // alone.
  for (engine::Text* text : {text1.Get(), text2.Get(), text3.Get()})
    if (text) text->color = {0, 0, 0, 0};

  // Ends what an earlier opening left behind, so that its completions cannot take steps from the
  // new queue.
  StopReveal();
  // Each step runs as the panel's own, possibly replaced, virtual.
  _queueShowGraduallyActions = {[this] { ActionShowFirst(); },  [this] { ActionShowSecond(); },
                                [this] { ActionShowThird(); },  [this] { ActionShowFourth(); },
                                [this] { ActionShowFifth(); },  [this] { ActionShowSixth(); },
                                [this] { ActionShowSeventh(); }};
  // Only the first step starts here. With the parts present and `waitTime` at 0.325, the seven
  // steps take 7 * 0.325 = 2.275 s.
  PlayQueueAction();
}

void TipViewBase::OnClose() { StopReveal(); }

void TipViewBase::StopReveal() {
  for (engine::Tween& tween : _revealTweens) tween.Kill();
  _revealTweens.clear();
  _queueShowGraduallyActions.clear();
}

void TipViewBase::PlayQueueAction() {
  if (_queueShowGraduallyActions.empty()) return;
  // Moved out and popped before it runs: a step whose element is missing calls PlayQueueAction
  // again from inside itself and must find the following step at the front.
  std::function<void()> step = std::move(_queueShowGraduallyActions.front());
  _queueShowGraduallyActions.pop_front();
  step();
}

engine::Tween TipViewBase::ScaleIn(engine::Component* element) {
  // The empty tween tells ContinueAfter that there is nothing to wait for.
  if (!element) return {};
  engine::Tween tween = engine::Tweens::Scale(engine::RectTransform::Of(element->GetGameObject()), 1.0f, waitTime);
  _revealTweens.push_back(tween);
  return tween;
}

engine::Tween TipViewBase::FadeIn(engine::Text* text) {
  if (!text) return {};
  engine::Tween tween = engine::Tweens::Tint(text, engine::Color::White(), waitTime);
  _revealTweens.push_back(tween);
  return tween;
}

void TipViewBase::ContinueAfter(engine::Tween& tween) {
  engine::Ref<TipViewBase> self(this);
  if (!tween) {
    // A missing element does not end the reveal.
    PlayQueueAction();
    return;
  }
  tween.OnComplete([self] {
    if (TipViewBase* view = self.Get()) view->PlayQueueAction();
  });
}

void TipViewBase::ActionShowFirst() {
  engine::Tween tween = ScaleIn(textTitle.Get());
  ContinueAfter(tween);
}

void TipViewBase::ActionShowSecond() {
  // The picture scales beside the text and is not waited for; the text's tween, which lasts as
  // long, decides when the next step starts.
  ScaleIn(image1.Get());
  engine::Tween tween = FadeIn(text1.Get());
  ContinueAfter(tween);
}

void TipViewBase::ActionShowThird() {
  engine::Tween tween = ScaleIn(arrow1.Get());
  ContinueAfter(tween);
}

void TipViewBase::ActionShowFourth() {
  ScaleIn(image2.Get());
  engine::Tween tween = FadeIn(text2.Get());
  ContinueAfter(tween);
}

void TipViewBase::ActionShowFifth() {
  engine::Tween tween = ScaleIn(arrow2.Get());
  ContinueAfter(tween);
}

void TipViewBase::ActionShowSixth() {
  ScaleIn(image3.Get());
  engine::Tween tween = FadeIn(text3.Get());
  ContinueAfter(tween);
}

void TipViewBase::ActionShowSeventh() {
  engine::Tween tween = ScaleIn(textBottom.Get());
  ContinueAfter(tween);
}

}  // namespace game
