#pragma once
// One level picture: its id, the kind of level it is played as, and its load state.
// So far only packaged pictures load (the packaged key "PackagedLevels/<id>"); the
// bundle contents and downloads come with the picture assets' own feature.
#include <functional>
#include <memory>
#include <string>

#include "game/catalogue/LevelType.h"

namespace game {

class LevelAsset {
 public:
  static constexpr const char* kPackagedPrefix = "PackagedLevels/";

  LevelAsset(std::string pictureId, LevelType type) : _pictureId(std::move(pictureId)), _type(type) {}

  const std::string& PictureId() const { return _pictureId; }
  LevelType AssetsType() const { return _type; }
  // A packaged picture loads at once; `onComplete` runs when the load succeeded.
  void LoadAsset(std::function<void()> onComplete = {});
  bool IsAssetLoadComplete() const { return _loaded; }

 private:
  std::string _pictureId;
  LevelType _type;
  bool _loaded = false;
};

}  // namespace game
