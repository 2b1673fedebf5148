#pragma once
// A small text panel with a continue button, for lessons that only need the player to read on.
#include <functional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Button;
class ComponentSchema;
class Text;
}  // namespace engine

namespace game {

class TutorialToast : public engine::Behaviour<TutorialToast> {
 public:
  static void Describe(engine::ComponentSchema& schema);

  engine::Ref<engine::Text> TxtContent;
  engine::Ref<engine::Button> BtnContinue;

  // Shows the panel with `textContent`; the continue button runs `onBtnAction` and then hides it.
  void Show(const std::string& textContent, std::function<void()> onBtnAction);
  void AnimHideToast();
};

}  // namespace game
