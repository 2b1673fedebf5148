#pragma once
// The looks of a postcard's level slots: one sprite and background colour per event
// difficulty, and the pair of the selected slot. A packaged record
// ("GameConfigs/PostcardSkinConfig") whose JSON names sprites by catalogue key and
// colours as "#RRGGBB" or "#RRGGBBAA".
#include <memory>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/media/Texture.h"

namespace game {

struct PostcardSkinConfig {
  static constexpr const char* kAssetKey = "GameConfigs/PostcardSkinConfig";
  static constexpr bool kDecodeOnMainThread = true;

  std::shared_ptr<engine::Sprite> hardPlusPlusSprite;
  engine::Color hardPlusPlusBgColor;
  std::shared_ptr<engine::Sprite> hardPlusSprite;
  engine::Color hardPlusBgColor;
  std::shared_ptr<engine::Sprite> hardSprite;
  engine::Color hardBgColor;
  std::shared_ptr<engine::Sprite> normalSprite;
  engine::Color normalBgColor;
  std::shared_ptr<engine::Sprite> easySprite;
  engine::Color easyBgColor;
  std::shared_ptr<engine::Sprite> selectSprite;
  engine::Color selectBgColor;

  static std::shared_ptr<PostcardSkinConfig> FromAssetText(std::string_view text);
};

}  // namespace game
