#pragma once
// Packs text assets and sprites into a bundle file that AssetBundle opens. Assets keep
// the order they were added in. Names must be plain relative names (see AssetBundle);
// a refused name, a duplicate or an image that does not decode is logged and reported
// as false, and leaves the builder as it was.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/core/Math.h"
#include "engine/media/Texture.h"

namespace engine {

struct SpriteOptions {
  Vector2 pivot{0.5f, 0.5f};
  Vector4 border{};  // left, bottom, right, top, in pixels
  float pixelsPerUnit = 100.0f;
};

class BundleBuilder {
 public:
  bool AddText(std::string name, std::string text);
  bool AddTextFile(std::string name, const std::filesystem::path& file);
  // Stored as PNG.
  bool AddSprite(std::string name, const Texture& texture, SpriteOptions options = {});
  // PNG or JPEG data, stored as it is.
  bool AddSpriteImage(std::string name, std::vector<uint8_t> encoded, SpriteOptions options = {});
  bool AddSpriteFile(std::string name, const std::filesystem::path& imageFile, SpriteOptions options = {});

  // Writes the bundle so that the target is replaced whole or not at all.
  bool Write(const std::filesystem::path& path, std::string* error = nullptr) const;

  std::size_t Count() const { return _items.size(); }
  std::vector<std::string> Names() const;
  void Clear() { _items.clear(); }

 private:
  struct Item {
    std::string name;
    BundleAssetKind kind;
    std::vector<uint8_t> data;
    std::string extension;
    SpriteOptions options;
  };
  bool Accept(const std::string& name);

  std::vector<Item> _items;
};

}  // namespace engine
