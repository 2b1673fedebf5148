/*
 * Sets up one chest on a track from its level and the player's level, then changes it in place as
 * the player advances. InitShowItem comes first: it picks the open and closed sprites that Open
 * later relies on, wires the tap and switches the object on. A tap only flashes the reward bubble
 * and changes no progress. Reset hides the object, and the next InitShowItem can bring it back
 * with other values.
 */
#include "game/play/widgets/ChestItem.h"

#include "engine/media/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "game/progression/GlorySystem.h"

namespace game {

void ChestItem::Describe(engine::ComponentSchema& schema) {
  schema.Field("_rect", &ChestItem::_rect)
      .Field("_level", &ChestItem::_level)
      .Field("_reward", &ChestItem::_reward)
      .Field("_rewardNum", &ChestItem::_rewardNum)
      .Field("_chestSpriteAtlas", &ChestItem::_chestSpriteAtlas)
      .Field("_imgChest", &ChestItem::_imgChest)
      .Field("_btnChestItem", &ChestItem::_btnChestItem);
}
SPOTDIFF_COMPONENT(ChestItem, "ChestItem");

// Matches on the end of the sprite's name, so "ui_blue_open" answers to "blue_open", and the first
// match in the list wins. With no match the slot at fallbackIndex is used; a shorter list gives
// null.
std::shared_ptr<engine::Sprite> ChestItem::AtlasSprite(const std::string& name, std::size_t fallbackIndex) const {
  for (const auto& sprite : _chestSpriteAtlas) {
    if (!sprite) continue;
    const std::string& own = sprite->Name();
    if (own.size() >= name.size() && own.compare(own.size() - name.size(), name.size(), name) == 0) return sprite;
  }
  return fallbackIndex < _chestSpriteAtlas.size() ? _chestSpriteAtlas[fallbackIndex] : nullptr;
}

void ChestItem::InitShowItem(int level, float posX, int successLevel, bool isLastChest) {
  if (!_rect) _rect = engine::RectTransform::Of(GetGameObject());
  _rect->anchoredPosition.x = posX;
  if (!_btnChestItem) _btnChestItem = GetGameObject()->GetComponent<engine::Button>();
  if (engine::Button* button = _btnChestItem.Get()) {
    // An item can be set up more than once; without this each setup would add another tap
    // listener.
    button->onClick.RemoveAllListeners();
    engine::Ref<ChestItem> self(this);
    button->onClick.AddListener([self] {
      if (ChestItem* item = self.Get()) item->OnChestItemBtnClick();
    });
    // A chest exactly at successLevel counts neither as passed nor as ahead. With successLevel 20,
    // chest 10 is open, chest 20 is closed and takes no tap, and chest 30 is closed and can be
    // tapped.
    button->SetInteractable(successLevel < level);
  }
  if (engine::Text* text = _level.Get()) text->text = "Lv " + std::to_string(level);
  const auto config = GlorySystem::GloryConfig();
  if (engine::Text* text = _rewardNum.Get())
    text->text = std::to_string(isLastChest ? config->end_chest_coin : config->chest_coin);
  _spriteChestOpen = isLastChest ? AtlasSprite("purple_open", 2) : AtlasSprite("blue_open", 0);
  _spriteChestClose = isLastChest ? AtlasSprite("purple_close", 3) : AtlasSprite("blue_close", 1);
  const bool passed = level < successLevel;
  if (engine::Image* image = _imgChest.Get()) {
    image->sprite = passed ? _spriteChestOpen : _spriteChestClose;
    image->SetNativeSize();
    if (!isLastChest) {
      const float scale = passed ? 0.6f : 0.7f;
      engine::RectTransform::Of(image->GetGameObject())->localScale = {scale, scale, 1};
    }
  }
  GetGameObject()->SetActive(true);
}

void ChestItem::Open() {
  if (engine::Button* button = _btnChestItem.Get()) button->SetInteractable(false);
  if (engine::Image* image = _imgChest.Get()) {
    image->sprite = _spriteChestOpen;
    engine::RectTransform::Of(image->GetGameObject())->localScale = {0.6f, 0.6f, 1};
    image->SetNativeSize();
  }
}

// Killing the running fade first lets a second tap start over: full alpha, one second of hold,
// then half a second of fading. Otherwise the earlier fade would go on lowering the alpha.
void ChestItem::OnChestItemBtnClick() {
  engine::CanvasGroup* reward = _reward.Get();
  if (!reward) return;
  engine::Tweens::KillTweensOf(reward);
  reward->alpha = 1;
  engine::Tweens::Alpha(reward, 0, 0.5f).SetDelay(1.0f);
}

void ChestItem::Reset() { GetGameObject()->SetActive(false); }

}  // namespace game
