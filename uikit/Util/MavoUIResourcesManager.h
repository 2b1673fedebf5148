#pragma once
// Holds the four loaders of the kit's builders; an empty slot receives the kit's default on
// first request. Registered loaders stay owned by whoever registered them.
#include <memory>

#include "uikit/Util/ILoaders.h"

namespace mavo::ui::util {

class MavoUIResourcesManager {
 public:
  static MavoUIResourcesManager& Instance();

  void RegisterGameObjectLoad(IGameObjectLoader* loader);
  void RegisterLocalizationLoad(ILocalizationLoader* loader);
  void RegisterSpriteLoad(ISpriteLoader* loader);
  void RegisterFontLoad(IFontLoader* loader);

  IGameObjectLoader* GetGameObjectLoad();
  ILocalizationLoader* GetLocalizationLoad();
  ISpriteLoader* GetSpriteLoad();
  IFontLoader* GetFontLoad();

  // Back to four empty slots (tests).
  void Reset();

 private:
  ILocalizationLoader* _localizationLoader = nullptr;
  IGameObjectLoader* _gameObjectLoader = nullptr;
  ISpriteLoader* _spriteLoader = nullptr;
  IFontLoader* _fontLoader = nullptr;
  // The defaults this manager made.
  std::unique_ptr<DefaultLocalizationLoader> _ownLocalization;
  std::unique_ptr<DefaultGameObjectLoader> _ownGameObject;
  std::unique_ptr<DefaultSpriteLoader> _ownSprite;
  std::unique_ptr<DefaultFontLoader> _ownFont;
};

}  // namespace mavo::ui::util
