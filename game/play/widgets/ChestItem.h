#pragma once
// One chest marker on a track of chests: level, reward bubble, open or closed look. Tapping a
// chest not yet reached shows its reward bubble for a moment.
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class Button;
class CanvasGroup;
class ComponentSchema;
class Image;
class RectTransform;
class Sprite;
class Text;
}  // namespace engine

namespace game {

class ChestItem : public engine::Behaviour<ChestItem> {
 public:
  static void Describe(engine::ComponentSchema& schema);

  engine::Ref<engine::RectTransform> _rect;
  engine::Ref<engine::Text> _level;
  engine::Ref<engine::CanvasGroup> _reward;
  engine::Ref<engine::Text> _rewardNum;
  // Sprites named "blue_open", "blue_close", "purple_open", "purple_close" (by name or in that order).
  std::vector<std::shared_ptr<engine::Sprite>> _chestSpriteAtlas;
  engine::Ref<engine::Image> _imgChest;
  engine::Ref<engine::Button> _btnChestItem;

  void InitShowItem(int level, float posX, int successLevel, bool isLastChest);
  void Open();
  void OnChestItemBtnClick();
  void Reset();
  const std::shared_ptr<engine::Sprite>& SpriteChestOpen() const { return _spriteChestOpen; }
  const std::shared_ptr<engine::Sprite>& SpriteChestClose() const { return _spriteChestClose; }

 private:
  std::shared_ptr<engine::Sprite> AtlasSprite(const std::string& name, std::size_t fallbackIndex) const;

  std::shared_ptr<engine::Sprite> _spriteChestOpen;
  std::shared_ptr<engine::Sprite> _spriteChestClose;
};

}  // namespace game
