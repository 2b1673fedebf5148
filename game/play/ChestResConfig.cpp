#include "game/play/ChestResConfig.h"

#include <string>

#include "game/foundation/PackagedRecordJson.h"

namespace game {
namespace {

// The asset as written: sprite keys in place of sprites.
struct ChestPartKeys {
  std::string chestTopOpen;
  std::string chestTopClose;
  std::string chestBottom;
};
struct ChestResKeys {
  std::vector<std::string> chestSpriteArr;
  std::vector<ChestPartKeys> chestPartSpriteArr;
  std::vector<std::string> chestInvertedSpriteArr;
};
SPOTDIFF_JSON_FIELDS(ChestPartKeys, chestTopOpen, chestTopClose, chestBottom)
SPOTDIFF_JSON_FIELDS(ChestResKeys, chestSpriteArr, chestPartSpriteArr, chestInvertedSpriteArr)

std::vector<std::shared_ptr<engine::Sprite>> Sprites(const std::vector<std::string>& keys) {
  std::vector<std::shared_ptr<engine::Sprite>> sprites;
  sprites.reserve(keys.size());
  for (const auto& key : keys) sprites.push_back(PackagedSprite(key));
  return sprites;
}

}  // namespace

std::shared_ptr<ChestResConfig> ChestResConfig::FromAssetText(std::string_view text) {
  auto keys = DecodePackagedRecord<ChestResKeys>(text);
  auto config = std::make_shared<ChestResConfig>();
  config->chestSpriteArr = Sprites(keys->chestSpriteArr);
  config->chestInvertedSpriteArr = Sprites(keys->chestInvertedSpriteArr);
  for (const auto& part : keys->chestPartSpriteArr) {
    config->chestPartSpriteArr.push_back(
        {PackagedSprite(part.chestTopOpen), PackagedSprite(part.chestTopClose), PackagedSprite(part.chestBottom)});
  }
  return config;
}

}  // namespace game
