#pragma once
// The collections screen: the free cell of the special levels, then every collection with its
// cover, name and progress, locked until bought; the coin balance at the top. Leaving it goes
// back to the home screen.
#include "engine/scene/Ref.h"
#include "game/foundation/ViewBase.h"

namespace engine {
class Button;
class ComponentSchema;
}  // namespace engine

namespace game {

class AtlasList;
class ItemLabelView;

class AtlasSystemView : public engine::Behaviour<AtlasSystemView, ViewBase> {
 public:
  static void Describe(engine::ComponentSchema& schema);

  engine::Ref<engine::Button> returnButton;
  engine::Ref<AtlasList> atlasList;
  engine::Ref<ItemLabelView> _itemLabelView;

  void Back() override;

 protected:
  void OnInitView() override;
  void OnShow() override;
  void OnClose() override {}
};

}  // namespace game
