#pragma once
// The four small loaders through which the declarative builders load templates, sprites, fonts
// and texts, and the kit's defaults that read the resource folder.
#include <memory>
#include <optional>
#include <string>

#include "uikit/Util/IResources.h"

namespace mavo::ui {

// Where a sprite comes from: a sprite of an atlas, or a single image.
struct ISprintSrc {
  bool IsAtlasSprint = false;
  std::optional<std::string> AtlasPath;
  std::optional<std::string> SpriteName;
  std::optional<std::string> ImagePath;
};

// A font as the text engine names it.
struct UIFont {
  std::string family;
};

class IGameObjectLoader {
 public:
  virtual ~IGameObjectLoader() = default;
  virtual Prefab LoadPrefab(const std::string* path) = 0;
};

class ISpriteLoader {
 public:
  virtual ~ISpriteLoader() = default;
  virtual std::shared_ptr<engine::Sprite> LoadSprite(const ISprintSrc* src) = 0;
};

class IFontLoader {
 public:
  virtual ~IFontLoader() = default;
  virtual std::shared_ptr<UIFont> LoadFont(const std::string* fontPath) = 0;
};

class ILocalizationLoader {
 public:
  virtual ~ILocalizationLoader() = default;
  virtual std::string Language() const = 0;
  virtual void SetLanguage(std::string language) = 0;
  virtual std::string LoadText(const std::string& textKey) = 0;
};

class DefaultGameObjectLoader : public IGameObjectLoader {
 public:
  Prefab LoadPrefab(const std::string* path) override;
};

class DefaultSpriteLoader : public ISpriteLoader {
 public:
  std::shared_ptr<engine::Sprite> LoadSprite(const ISprintSrc* src) override;
};

class DefaultFontLoader : public IFontLoader {
 public:
  std::shared_ptr<UIFont> LoadFont(const std::string* fontPath) override;
};

class DefaultLocalizationLoader : public ILocalizationLoader {
 public:
  std::string Language() const override { return _language; }
  void SetLanguage(std::string language) override { _language = std::move(language); }
  std::string LoadText(const std::string& textKey) override { return textKey; }

 private:
  std::string _language;
};

}  // namespace mavo::ui
