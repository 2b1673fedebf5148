#pragma once
// Where the style-driven settings page takes every template and shared sprite from.
#include <memory>

#include "uikit/Util/IResources.h"

namespace mavo::ui {

class ISettingStyle {
 public:
  virtual ~ISettingStyle() = default;
  using SpritePtr = std::shared_ptr<engine::Sprite>;
  // Templates.
  Prefab SettingPrefab, TitlePrefab, FillerPrefab, TogglePrefab, GroupLinePrefab, ItemPrefab, VersionPrefab, GroupPrefab;
  // Sprites.
  SpritePtr RootBackgroundSprite, TitleBgImage, ToggleSwitchOnImage, ToggleSwitchOffImage, PicWhite,
      GroupSpacingLineBgImage, GroupSpacingBgImage, ItemNativeImage, TitleBackImage, VersionBgImage, GroupBgImage;
};

// The kit's own style: its packaged settings templates and atlas.
class DefaultSettingStyle : public ISettingStyle {
 public:
  DefaultSettingStyle();
};

}  // namespace mavo::ui
