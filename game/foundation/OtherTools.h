#pragma once
// Image files of the persistent folder as sprites, read off the main thread and kept by path for
// the rest of the process; readable copies of textures.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>

#include "engine/media/ImageCodec.h"

namespace engine {
class Sprite;
class Texture;
}  // namespace engine

namespace game {

class OtherTools {
 public:
  using SpriteCallback = std::function<void(std::shared_ptr<engine::Sprite>)>;

  // Main thread only.
  static inline std::map<std::string, std::shared_ptr<engine::Sprite>> allSprite;

  // A task icon is drawn at most a few hundred pixels a side: four times its design side bounds it.
  static constexpr engine::ImageBudget kIconBudget{int64_t{1024} * 1024, std::size_t{4} << 20};

  // Calls back before returning for a cached path or a missing file (with none), else later on
  // the main thread: with the sprite, or with none when the file cannot be read or decoded or is
  // over `budget` (checked before the file is read whole).
  static void GetSprite(const std::string& filePath, SpriteCallback callBackFunction, engine::ImageBudget budget = {});
  // Decodes PNG or JPEG bytes into a sprite with one pixel cut off every edge, pivot (0, 0).
  static void ToSprite(const std::string& filePath, std::span<const std::uint8_t> data, SpriteCallback callBackFunction,
                       engine::ImageBudget budget = {});
  static std::shared_ptr<engine::Texture> DuplicateTexture(const engine::Texture& source);
};

}  // namespace game
