/*
 * Turns property records into live objects: small builders resolve colours, sprites, fonts and
 * texts through the shared loaders, and larger ones load a view from its prefab, apply the record
 * and finish the view. A missing record or prefab is not an error to the caller; the builder
 * leaves its result at the default, usually null. ButtonBuilder joins the most steps, using the
 * gap and part builders for its children before it shows the button.
 */
#include "uikit/Component/ComponentBuilders.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "uikit/Component/AbstractUIComponent.h"
#include "uikit/Component/ComponentViews.h"
#include "uikit/Util/MavoUIResourcesManager.h"

namespace mavo::ui {

namespace {
util::MavoUIResourcesManager& Loaders() { return util::MavoUIResourcesManager::Instance(); }
}  // namespace

// A null record leaves transparent black, so whatever is drawn with it is invisible.
ColorBuilder::ColorBuilder(const ColorProps* props) {
  if (!props) {
    engine::Log::Info("ColorBuilder props is null");
    return;
  }
  _color = props->ToColor();
}

SpriteBuilder::SpriteBuilder(const ISpriteSrcProps* src) {
  if (!src) {
    engine::Log::Info("SpriteBuilder props is null");
    return;
  }
  // The loader gets a pointer to this local, which is valid only during the call.
  const ISprintSrc plain = src->ToSrc();
  _sprite = Loaders().GetSpriteLoad()->LoadSprite(&plain);
}

FontBuilder::FontBuilder(const std::string* fontKey) {
  if (!fontKey || fontKey->empty()) {
    engine::Log::Info("FontBuilder FontBuilder fontKey is null");
    return;
  }
  _font = Loaders().GetFontLoad()->LoadFont(fontKey);
}

TextBuilder::TextBuilder(const std::string& textKey) : _text(Loaders().GetLocalizationLoad()->LoadText(textKey)) {}

GameObjectBuilder::GameObjectBuilder(const std::string* prefabPath, engine::RectTransform* parent) {
  if (!prefabPath || prefabPath->empty()) {
    engine::Log::Info("GameObjectBuilder prefabPath is null");
    return;
  }
  Prefab prefab = Loaders().GetGameObjectLoad()->LoadPrefab(prefabPath);
  if (!prefab) {
    engine::Log::Info("GameObjectBuilder prefab is null prefabPath: " + *prefabPath);
    return;
  }
  _object = engine::Instantiate(prefab.Get(), parent ? parent->GetGameObject() : nullptr);
}

// With a rect but no record, the existing image is returned untouched. With a record, each missing
// piece has its own effect: no sprite clears the old one, no colour makes the image transparent,
// and no position puts it at 0, 0.
ImageBuilder::ImageBuilder(engine::RectTransform* rect, const ImageProps* props) {
  if (!rect) return;
  _image = rect->GetGameObject()->GetComponent<engine::Image>();
  if (!_image || !props) return;
  _image->sprite = SpriteBuilder(props->Sprite.get()).GetSprite();
  _image->color = ColorBuilder(props->ImageColor.get()).GetColor();
  rect->anchoredPosition = Vector2Builder(props->Position.get()).GetVector2();
  rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, props->Width);
  rect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, props->Height);
  rect->localEulerZ = 0;
  rect->localScale = {1, 1, 1};
  // Unless the record asks for it, the image takes no touches, so they can reach what lies behind
  // it.
  _image->raycastTarget = props->RaycastTarget.value_or(false);
}

TextAreaBuilder::TextAreaBuilder(engine::RectTransform* parent, TextAreaProps* props) {
  _area = UIComponentLoader::Load<UITextArea>(parent, props);
  // The loader has already applied the record at this point, so this works on a filled view.
  if (_area) _area->DebugMode();
}

ButtonPartBuilder::ButtonPartBuilder(engine::RectTransform* parent, ButtonPartProps* props) {
  _part = UIComponentLoader::Load<UIButtonPart>(parent, props);
  if (_part) _part->Show();
}

ButtonBuilder::ButtonBuilder(engine::RectTransform* parent, PropsRef<ButtonProps> props) {
  _button = UIComponentLoader::Load<UIButton>(parent, props.get());
  // The loader returns null for a null record, so from here on `props` can be dereferenced without
  // a check.
  if (!_button) return;
  if (_button->button) _button->button->onClick.AddListener([props] {
    if (props->ButtonHandler) props->ButtonHandler();
  });
  engine::RectTransform* own = engine::RectTransform::Of(_button->GetGameObject());
  // The order of this array is the order of building: the first part, then the second. The flag
  // picks which slot of the button receives the part.
  const std::pair<ButtonPartProps*, bool> parts[] = {{props->FirstPart.get(), true}, {props->SecondPart.get(), false}};
  for (const auto& [part, first] : parts) {
    if (!part) continue;
    // A gap is added before its own part, and only the margin that fits the style counts. In
    // DoubleColumn, a second part with MarginLeft 8 gives first part, gap of 8, second part; its
    // MarginTop is ignored.
    if (props->Style == ButtonStyle::DoubleColumn && part->MarginLeft > 0) {
      // This record dies at the end of the block while the gap view lives on, so the view can read
      // it only during Instantiate.
      HorizontalGapProps gap(part->MarginLeft);
      _button->AddHorizontalGap(HorizontalGapBuilder(_button->Container(), &gap).GetGap());
    }
    if (props->Style == ButtonStyle::DoubleRow && part->MarginTop > 0) {
      VerticalGapProps gap(part->MarginTop);
      _button->AddVerticalGap(VerticalGapBuilder(_button->Container(), &gap).GetGap());
    }
    // Parts are created under the button's own rect, whereas gaps go into its Container(). The
    // result is null if the part could not be loaded, and that null is handed on.
    UIButtonPart* built = ButtonPartBuilder(own, part).GetButtonPart();
    if (first) _button->AddFirstButtonPart(built);
    else _button->AddSecondButtonPart(built);
  }
  // Comes last, when all parts and gaps have been added.
  _button->Show();
}

namespace {
// Gaps need no prefab: an empty object is created and the component added in code. Instantiate is
// called by hand because the component loader, which normally does it, is not involved.
template <class TGap, class TProps>
TGap* BuildGap(const char* name, engine::RectTransform* parent, TProps* props) {
  engine::GameObject* object = engine::GameObject::Create(name, parent ? parent->GetGameObject() : nullptr);
  TGap* gap = object->AddComponent<TGap>();
  gap->Instantiate(props);
  return gap;
}
}  // namespace

HorizontalGapBuilder::HorizontalGapBuilder(engine::RectTransform* parent, HorizontalGapProps* props)
    : _gap(BuildGap<UIHorizontalGap>("horizontal_gap", parent, props)) {}

VerticalGapBuilder::VerticalGapBuilder(engine::RectTransform* parent, VerticalGapProps* props)
    : _gap(BuildGap<UIVerticalGap>("vertical_gap", parent, props)) {}

ToggleBuilder::ToggleBuilder(engine::RectTransform* parent, ToggleProps* props) {
  _toggle = UIComponentLoader::Load<UIToggle>(parent, props);
  // A loaded toggle implies a non-null record. Sizing after the load lets the record's width and
  // height replace those the prefab brought.
  if (_toggle && _toggle->rectTransform) {
    _toggle->rectTransform->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Horizontal, props->Width);
    _toggle->rectTransform->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, props->Height);
  }
}

}  // namespace mavo::ui
