#pragma once
// The special levels screen: the list of special pictures in rows of two, opened at the level
// to play; a button slides back there, another opens the help panel. Leaving it goes back to
// the collections screen.
#include <string>

#include "engine/scene/Ref.h"
#include "game/foundation/ViewBase.h"

namespace engine {
class Button;
class ComponentSchema;
}  // namespace engine

namespace game {

class SpecialList;

class SpecialView : public engine::Behaviour<SpecialView, ViewBase> {
 public:
  static void Describe(engine::ComponentSchema& schema);

  void Back() override;
  // The slide-back button shows only while the list is away from the place it slides back to,
  // so at rest it covers no picture.
  void Update() override;

  engine::Ref<SpecialList> _specialList;
  engine::Ref<engine::Button> _returnBtn;
  engine::Ref<engine::Button> _topBtn;
  engine::Ref<engine::Button> _specialTipBtn;

 protected:
  void OnInitView() override;
  void OnShow() override;
  void OnClose() override;
};

}  // namespace game
