/*
 * Turns the packaged chest record into loaded sprites and hands them out by chest grade.
 * `FromAssetText` first decodes the sprite keys and then loads a sprite for each key, keeping the
 * order, because the position in an array is the grade. `Instance` keeps one shared record for
 * later callers, and the getters read from it through `Clamped`.
 */
#include "game/play/ChestResConfig.h"

#include <string>

#include "engine/core/ResetRegistry.h"
#include "game/foundation/GameAssetManager.h"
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
  // One entry is stored per key whatever the load returns, so a sprite that is missing does not
  // shift the grades after it.
  std::vector<std::shared_ptr<engine::Sprite>> sprites;
  sprites.reserve(keys.size());
  for (const auto& key : keys) sprites.push_back(PackagedSprite(key));
  return sprites;
}

std::shared_ptr<ChestResConfig>& Held() {
  static std::shared_ptr<ChestResConfig> held;
  return held;
}
// Dropping the held record makes the next `Instance()` load it again.
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { Held().reset(); });

// With three entries, grade -1 gives the first and grade 5 the last. The empty check has to come
// first, since `front()` and `back()` need an entry; an empty array gives a null sprite, or a part
// with three null sprites.
template <class T>
T Clamped(const std::vector<T>& entries, int grade) {
  if (entries.empty()) return T{};
  if (grade < 0) return entries.front();
  if (grade >= static_cast<int>(entries.size())) return entries.back();
  return entries[static_cast<std::size_t>(grade)];
}

}  // namespace

std::shared_ptr<ChestResConfig> ChestResConfig::Instance() {
  auto& held = Held();
  // A failed load leaves the holder null and is not remembered, so the next call tries again.
  if (!held) {
    if (GameAssetManager* assets = GameAssetManager::Instance()) held = assets->LoadAsset<ChestResConfig>(kAssetKey);
  }
  return held;
}

// Passing null empties the holder, and the next `Instance()` then loads the asset.
void ChestResConfig::SetInstance(std::shared_ptr<ChestResConfig> config) { Held() = std::move(config); }

std::shared_ptr<engine::Sprite> ChestResConfig::GetChestSprite(int grade) const { return Clamped(chestSpriteArr, grade); }

std::shared_ptr<engine::Sprite> ChestResConfig::GetChestSpriteInverted(int grade) const {
  return Clamped(chestInvertedSpriteArr, grade);
}

ChestPartSprite ChestResConfig::GetChestPartSprite(int grade) const { return Clamped(chestPartSpriteArr, grade); }

bool ChestResConfig::IsLargestBox(int grade) const {
  // Counts the part array, not the closed-chest array: with three parts, grade 2 and above is the
  // largest. The cast comes before the subtraction so that an empty array gives -1 and not a huge
  // unsigned number.
  return grade >= static_cast<int>(chestPartSpriteArr.size()) - 1;
}

std::shared_ptr<ChestResConfig> ChestResConfig::FromAssetText(std::string_view text) {
  auto keys = DecodePackagedRecord<ChestResKeys>(text);
  auto config = std::make_shared<ChestResConfig>();
  config->chestSpriteArr = Sprites(keys->chestSpriteArr);
  config->chestInvertedSpriteArr = Sprites(keys->chestInvertedSpriteArr);
  for (const auto& part : keys->chestPartSpriteArr) {
    // The three values fill `ChestPartSprite` by position, so their order must match its
    // declaration: open lid, closed lid, bottom.
    config->chestPartSpriteArr.push_back(
        {PackagedSprite(part.chestTopOpen), PackagedSprite(part.chestTopClose), PackagedSprite(part.chestBottom)});
  }
  return config;
}

}  // namespace game
