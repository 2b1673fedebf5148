#pragma once
// The chest pictures per chest grade: a packaged record (key "ChestResConfig") whose
// JSON names each sprite by its catalogue key; the sprites are loaded with the record.
#include <memory>
#include <string_view>
#include <vector>

#include "engine/media/Texture.h"

namespace game {

struct ChestPartSprite {
  std::shared_ptr<engine::Sprite> chestTopOpen;
  std::shared_ptr<engine::Sprite> chestTopClose;
  std::shared_ptr<engine::Sprite> chestBottom;
};

struct ChestResConfig {
  static constexpr const char* kAssetKey = "ChestResConfig";
  // Sprites are catalogue loads, which belong to the main thread.
  static constexpr bool kDecodeOnMainThread = true;

  std::vector<std::shared_ptr<engine::Sprite>> chestSpriteArr;          // closed chest per grade
  std::vector<ChestPartSprite> chestPartSpriteArr;                      // lid and bottom per grade
  std::vector<std::shared_ptr<engine::Sprite>> chestInvertedSpriteArr;  // inverted chest per grade

  static std::shared_ptr<ChestResConfig> FromAssetText(std::string_view text);

  // The held asset, loaded on first use (null when it does not load).
  static std::shared_ptr<ChestResConfig> Instance();
  static void SetInstance(std::shared_ptr<ChestResConfig> config);

  // Entries at the grade clamped into the array: below 0 the first, past the end the last.
  std::shared_ptr<engine::Sprite> GetChestSprite(int grade) const;
  std::shared_ptr<engine::Sprite> GetChestSpriteInverted(int grade) const;
  ChestPartSprite GetChestPartSprite(int grade) const;
  bool IsLargestBox(int grade) const;
};

}  // namespace game
