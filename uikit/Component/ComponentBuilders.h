/*
 * Declares builders meant to be made as temporaries: construct one, call its getter in the same
 * expression and let it go. Nothing is deferred, so a getter only returns what the constructor
 * stored. Views and scene objects come back as raw pointers that the builder neither owns nor
 * destroys, whereas sprites and fonts are shared and stay alive with whoever keeps them. Callers
 * have to check pointer results, since a failed build is reported as null.
 */
#pragma once
// Throw-away builders: each constructor does the work and keeps the result for its getter.
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "uikit/Component/ComponentProps.h"

namespace engine {
// Declared by name only, which is enough for the pointers and references here and keeps the scene
// and view headers out of files that include this one.
class GameObject;
class RectTransform;
class Image;
class Sprite;
}  // namespace engine

namespace mavo::ui {

class UIButton;
class UIButtonPart;
class UITextArea;
class UIHorizontalGap;
class UIVerticalGap;
class UIToggle;

class ColorBuilder {
 public:
  explicit ColorBuilder(const ColorProps* props);
  engine::Color GetColor() const { return _color; }

 private:
  engine::Color _color{0, 0, 0, 0};
};

// A null record counts as 0, 0, with no log line, unlike the colour and sprite builders.
class Vector2Builder {
 public:
  explicit Vector2Builder(const Vector2Props* props) : _value(props ? props->ToVector2() : engine::Vector2{0, 0}) {}
  engine::Vector2 GetVector2() const { return _value; }

 private:
  engine::Vector2 _value;
};

// The sprite stays null when there is no source record.
class SpriteBuilder {
 public:
  explicit SpriteBuilder(const ISpriteSrcProps* src);
  std::shared_ptr<engine::Sprite> GetSprite() const { return _sprite; }

 private:
  std::shared_ptr<engine::Sprite> _sprite;
};

class FontBuilder {
 public:
  // Null or empty key: no font.
  explicit FontBuilder(const std::string* fontKey);
  std::shared_ptr<UIFont> GetFont() const { return _font; }

 private:
  std::shared_ptr<UIFont> _font;
};

class TextBuilder {
 public:
  explicit TextBuilder(const std::string& textKey);
  // Refers to the builder's own string, so copy it before a temporary builder goes away at the end
  // of the expression.
  const std::string& GetText() const { return _text; }

 private:
  std::string _text;
};

// Makes a bare instance of a prefab and applies no record. A null parent is passed on as null.
class GameObjectBuilder {
 public:
  GameObjectBuilder(const std::string* prefabPath, engine::RectTransform* parent);
  engine::GameObject* GetGameObject() const { return _object; }

 private:
  engine::GameObject* _object = nullptr;
};

// Fills an image that is already on the rect and creates none: the result is null if the rect is
// null or has no image.
class ImageBuilder {
 public:
  ImageBuilder(engine::RectTransform* rect, const ImageProps* props);
  engine::Image* GetImage() const { return _image; }

 private:
  engine::Image* _image = nullptr;
};

// The record is not const because the loader passes it on to the view, which takes a mutable
// pointer.
class TextAreaBuilder {
 public:
  TextAreaBuilder(engine::RectTransform* parent, TextAreaProps* props);
  UITextArea* GetTitleArea() const { return _area; }

 private:
  UITextArea* _area = nullptr;
};

// The part has already been shown when the getter returns it.
class ButtonPartBuilder {
 public:
  ButtonPartBuilder(engine::RectTransform* parent, ButtonPartProps* props);
  UIButtonPart* GetButtonPart() const { return _part; }

 private:
  UIButtonPart* _part = nullptr;
};

class ButtonBuilder {
 public:
  // The click handler is read from `props` at click time, so the record must outlive the button.
  ButtonBuilder(engine::RectTransform* parent, PropsRef<ButtonProps> props);
  UIButton* GetButton() const { return _button; }

 private:
  UIButton* _button = nullptr;
};

// Unlike the prefab-based builders, this one needs a record, since the gap object is created and
// filled without a null check.
class HorizontalGapBuilder {
 public:
  HorizontalGapBuilder(engine::RectTransform* parent, HorizontalGapProps* props);
  UIHorizontalGap* GetGap() const { return _gap; }

 private:
  UIHorizontalGap* _gap = nullptr;
};

class VerticalGapBuilder {
 public:
  VerticalGapBuilder(engine::RectTransform* parent, VerticalGapProps* props);
  UIVerticalGap* GetGap() const { return _gap; }

 private:
  UIVerticalGap* _gap = nullptr;
};

// The toggle gets the record's size only if its view has a rect transform; otherwise it is
// returned with the size it loaded with.
class ToggleBuilder {
 public:
  ToggleBuilder(engine::RectTransform* parent, ToggleProps* props);
  UIToggle* GetToggle() const { return _toggle; }

 private:
  UIToggle* _toggle = nullptr;
};

}  // namespace mavo::ui
