#pragma once
// The end of a reviewed picture: titled "<id> 验收"; every button returns to the gallery, which
// shows its kept list. No verdict is sent from here.
#include <string>

#include "engine/scene/Ref.h"
#include "game/foundation/ViewBase.h"

namespace engine {
class Button;
class ComponentSchema;
class GameObject;
class Text;
}  // namespace engine

namespace devtools::review {

struct AcceptanceLevelEndArgs {
  std::string levelId;
};

class AcceptanceLevelEndView
    : public engine::Behaviour<AcceptanceLevelEndView, game::ViewWithArgs<AcceptanceLevelEndArgs>> {
 public:
  static void Describe(engine::ComponentSchema& schema);

  engine::Ref<engine::Text> txtTitle;
  engine::Ref<engine::Button> btnPass;
  engine::Ref<engine::Button> btnUnPass;
  engine::Ref<engine::Button> btnClose;
  engine::Ref<engine::Text> txtDesc;
  engine::Ref<engine::GameObject> objRotate;

  const std::string& LevelId() const { return _levelId; }
  void SetBtnShow(bool shown);
  void OnPassBtnClick();
  void OnUnPassBtnClick();

 protected:
  void OnInitView() override;
  void OnShow(const AcceptanceLevelEndArgs& args) override;
  void OnClose() override {}

 private:
  void BackToGallery();
  std::string _levelId;
};

}  // namespace devtools::review
