#pragma once
// A named set of sprites loaded by resource path. On disk an atlas is a JSON manifest in the
// resource folder ("<path>.json": {"sprites": {"name": "file stem beside the manifest"}}),
// each sprite a PNG next to it.
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {
class Sprite;
}

namespace mavo::ui {

class SpriteAtlas {
 public:
  explicit SpriteAtlas(std::string name) : _name(std::move(name)) {}

  // Null when no manifest is at the path or it is unreadable (logged).
  static std::shared_ptr<SpriteAtlas> Load(std::string_view path);

  const std::string& Name() const { return _name; }
  // Null when the atlas holds no sprite of that name.
  std::shared_ptr<engine::Sprite> GetSprite(std::string_view name) const;
  void Add(std::string name, std::shared_ptr<engine::Sprite> sprite) { _sprites[std::move(name)] = std::move(sprite); }
  int SpriteCount() const { return static_cast<int>(_sprites.size()); }

 private:
  std::string _name;
  std::map<std::string, std::shared_ptr<engine::Sprite>, std::less<>> _sprites;
};

}  // namespace mavo::ui
