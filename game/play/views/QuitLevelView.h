#pragma once
// The question whether to leave the level: quit, or stay (the mask, the close button, the stay
// button and the back key all stay). Every closing runs the dismiss action, after the quit action
// when the player quit.
#include <functional>
#include <string>

#include "engine/scene/Ref.h"
#include "game/foundation/ViewBase.h"

namespace engine {
class Button;
class ComponentSchema;
}  // namespace engine

namespace game {

class QuitLevelView : public engine::Behaviour<QuitLevelView, ViewBase> {
 public:
  static void Describe(engine::ComponentSchema& schema);

  static void ShowQuitLevelView(std::function<void()> quitAction, std::function<void()> closeAction);

  engine::Ref<engine::Button> Btnmask;
  engine::Ref<engine::Button> BtnClose;
  engine::Ref<engine::Button> BtnStay;
  engine::Ref<engine::Button> BtnClaim;

 protected:
  void OnInitView() override;
  void OnShow() override {}
  void OnClose() override;

 private:
  void OnQuit();

  std::function<void()> _quitAction;
  std::function<void()> _dismissAction;
};

}  // namespace game
