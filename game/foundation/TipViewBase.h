#pragma once
// The staged help panels: a title, three picture-and-text pairs joined by two arrows, and a bottom
// line, revealed one after another (7 steps of `waitTime`) when the panel opens; its button closes
// it. Closing stops the reveal: no step starts after the panel closed.
//
// A panel class derives through engine::Behaviour; its layout type takes the parts below.
#include <deque>
#include <functional>
#include <vector>

#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"
#include "game/foundation/ViewBase.h"

namespace engine {
class Button;
class ComponentSchema;
class Image;
class Text;
}  // namespace engine

namespace game {

class TipViewBase : public ViewBase {
 public:
  engine::Ref<engine::Image> image1, image2, image3;
  engine::Ref<engine::Image> arrow1, arrow2;
  engine::Ref<engine::Text> text1, text2, text3;
  engine::Ref<engine::Text> textTitle, textBottom;
  engine::Ref<engine::Button> button;
  std::deque<std::function<void()>> _queueShowGraduallyActions;
  float waitTime = 0.325f;


  // Runs the next reveal step, if any.
  void PlayQueueAction();
  virtual void ActionShowFirst();
  virtual void ActionShowSecond();
  virtual void ActionShowThird();
  virtual void ActionShowFourth();
  virtual void ActionShowFifth();
  virtual void ActionShowSixth();
  virtual void ActionShowSeventh();

  // The panel's parts, which every panel class's layout type takes.
  static void Describe(engine::ComponentSchema& schema);

 protected:
  TipViewBase() = default;
  TipViewBase(const TipViewBase& other);

  void OnInitView() override;
  void OnShow() override;
  void OnClose() override;

  // A scale tween of the element to 1 over `waitTime`, kept so a close can stop it.
  engine::Tween ScaleIn(engine::Component* element);
  // A colour tween of the text to opaque white over `waitTime`.
  engine::Tween FadeIn(engine::Text* text);
  // The completion of `tween` continues the reveal.
  void ContinueAfter(engine::Tween& tween);

 private:
  void StopReveal();
  std::vector<engine::Tween> _revealTweens;
};

}  // namespace game
