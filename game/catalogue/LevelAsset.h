#pragma once
// One level picture: its id, the kind of level it is played as, and its load state.
// So far only packaged pictures load (the bundle "Android/<id>" in the streaming-assets
// folder); downloads come with the picture assets' own feature.
#include <functional>
#include <optional>
#include <memory>
#include <string>

#include "game/catalogue/LevelData.h"
#include "game/catalogue/LevelType.h"

namespace engine {
class AssetBundle;
}

namespace game {

class LevelAsset {
 public:
  LevelAsset(std::string pictureId, LevelType type) : _pictureId(std::move(pictureId)), _type(type) {}

  const std::string& PictureId() const { return _pictureId; }
  LevelType AssetsType() const { return _type; }
  // A packaged picture's bundle opens at once; `onComplete` runs when it opened.
  void LoadAsset(std::function<void()> onComplete = {});
  bool IsAssetLoadComplete() const { return _loaded; }
  // The picture's bundle once loaded ("Data", "base", "mix_<n>", "mix_<n>_frame").
  const std::shared_ptr<engine::AssetBundle>& Bundle() const { return _bundle; }
  // The bundle's level record; nothing before the load or when "Data" is not one.
  std::optional<LevelData> GetLevelData() const;

 private:
  std::string _pictureId;
  LevelType _type;
  bool _loaded = false;
  std::shared_ptr<engine::AssetBundle> _bundle;
};

}  // namespace game
