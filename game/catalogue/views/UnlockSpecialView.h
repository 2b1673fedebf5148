#pragma once
// The announcement of a special level that chest fragments unlocked, with its picture (the
// bundle's base picture when present, else its thumbnail) and a button that plays it.
#include <string>

#include "engine/scene/Ref.h"
#include "game/foundation/ViewBase.h"

namespace engine {
class Button;
class ComponentSchema;
class Image;
}  // namespace engine

namespace game {

class UnlockSpecialView : public engine::Behaviour<UnlockSpecialView, ViewBase> {
 public:
  static void Describe(engine::ComponentSchema& schema);


  engine::Ref<engine::Button> maskBtn;
  engine::Ref<engine::Button> closeBtn;
  engine::Ref<engine::Button> skipBtn;
  engine::Ref<engine::Button> playBtn;
  engine::Ref<engine::Image> _specialThumbnail;

  void PlayUnlockedLevel();

 protected:
  void OnInitView() override;
  void OnShow() override;
  void OnClose() override {}
};

}  // namespace game
