/*
 * Derives one visual state from the interactable flag, the canvas groups and the pointer flags,
 * and shows it as a tint or a swapped sprite on the target graphic. Pointer events change a flag
 * and call RefreshState, which does nothing while the state stays the same unless told to apply it
 * at once. A tint change with a duration starts a fade that Update carries on; OnEnable skips the
 * fade, and OnDisable resets the look.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/layout/LayoutRegistry.h"

namespace engine {

// Takes over the settings only. Pointer flags, a running fade and the remembered graphic belong to
// the source and are not copied.
Selectable::Selectable(const Selectable& other)
    : Component(other),
      transition(other.transition),
      colors(other.colors),
      spriteState(other.spriteState),
      targetGraphic(other.targetGraphic),
      _interactable(other._interactable) {}

void Selectable::SetInteractable(bool interactable) {
  if (_interactable == interactable) return;
  _interactable = interactable;
  // Otherwise switching it back on could show a press that is long over. _pointerInside stays, so
  // a pointer still there highlights it again.
  if (!interactable) _pointerDown = false;
  if (IsActiveAndEnabled()) RefreshState(false);
}

bool Selectable::IsInteractable() const {
  return _interactable && _groups.IsInteractable(GetGameObject());
}

Graphic* Selectable::TargetGraphic() const {
  if (Graphic* explicitTarget = targetGraphic.Get()) return explicitTarget;
  return GetComponent<Graphic>();
}

Selectable::SelectionState Selectable::EvaluateState() const {
  // Order is priority: disabled hides a press, and a press hides the highlight, so a held control
  // stays pressed even after the pointer leaves it.
  if (!IsInteractable()) return SelectionState::Disabled;
  if (_pointerDown) return SelectionState::Pressed;
  if (_pointerInside) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

void Selectable::RefreshState(bool instant) {
  SelectionState next = EvaluateState();
  if (next == _state && !instant) return;
  _state = next;
  if (transition == Transition::SpriteSwap) {
    ApplySprite(next);
    return;
  }
  if (transition != Transition::ColorTint) return;
  Color target;
  switch (next) {
    case SelectionState::Normal: target = colors.normalColor; break;
    case SelectionState::Highlighted: target = colors.highlightedColor; break;
    case SelectionState::Pressed: target = colors.pressedColor; break;
    case SelectionState::Disabled: target = colors.disabledColor; break;
  }
  float m = colors.colorMultiplier;
  target = {target.r * m, target.g * m, target.b * m, target.a * m};
  if (instant || colors.fadeDuration <= 0) {
    // Cancels a fade still running, which Update would otherwise paint over this colour.
    _fadeDuration = 0;
    ApplyTint(target);
    return;
  }
  // Starts from the tint shown now, so a fade cut short by a new state goes on without a jump.
  _fadeFrom = _tint;
  _fadeTo = target;
  _fadeElapsed = 0;
  _fadeDuration = colors.fadeDuration;
}

void Selectable::ApplyTint(Color tint) {
  Graphic* graphic = TargetGraphic();
  if (graphic != _tinted.Get()) {
    // A new target: the old one gets its own colour back unless someone has recoloured it.
    if (Graphic* old = _tinted.Get(); old && old->color == _written) old->color = _baseColor;
    _tinted = Ref<Graphic>(graphic);
    if (graphic) _baseColor = graphic->color;
  } else if (graphic && graphic->color != _written) {
    _baseColor = graphic->color;  // recoloured since the last tint: that is the new own colour
  }
  _tint = tint;
  if (!graphic) return;
  graphic->color = _baseColor * tint;
  // Kept to tell our own colour from an outside one: base 0.8 with tint 0.5 writes 0.4, and if the
  // graphic later holds 1, that becomes the base and the same tint gives 0.5.
  _written = graphic->color;
}

void Selectable::ApplySprite(SelectionState state) {
  auto* image = dynamic_cast<Image*>(TargetGraphic());
  if (!image) return;
  switch (state) {
    case SelectionState::Normal: image->overrideSprite = nullptr; break;
    case SelectionState::Highlighted: image->overrideSprite = spriteState.highlightedSprite; break;
    case SelectionState::Pressed: image->overrideSprite = spriteState.pressedSprite; break;
    case SelectionState::Disabled: image->overrideSprite = spriteState.disabledSprite; break;
  }
}

void Selectable::OnPointerDown(PointerEventData& data) {
  if (!IsPrimaryPointer(data) || !IsInteractable()) return;
  _pointerDown = true;
  RefreshState(false);
}

void Selectable::OnPointerUp(PointerEventData& data) {
  if (!IsPrimaryPointer(data)) return;
  // Cleared even when not interactable, so a press cut off by a canvas group does not come back
  // when the group allows input again.
  _pointerDown = false;
  RefreshState(false);
}

void Selectable::OnPointerEnter(PointerEventData&) {
  // Noted even while disabled, so the highlight appears once the control becomes interactable
  // under a resting pointer.
  _pointerInside = true;
  RefreshState(false);
}

void Selectable::OnPointerExit(PointerEventData&) {
  _pointerInside = false;
  RefreshState(false);
}

void Selectable::OnEnable() { RefreshState(true); }

void Selectable::OnDisable() {
  _pointerDown = false;
  _pointerInside = false;
  _state = SelectionState::Normal;
  _fadeDuration = 0;
  // Multiplying by white leaves the base colour as it is, so the graphic gets it back.
  if (transition == Transition::ColorTint) ApplyTint({1, 1, 1, 1});
  if (transition == Transition::SpriteSwap) ApplySprite(SelectionState::Normal);
}

void Selectable::Update() {
  // Canvas groups above give no notice when their fields change, so the state is re-read every
  // frame (from the cached list of groups, which is cheap).
  RefreshState(false);
  if (_fadeDuration <= 0) return;
  Engine* engine = Engine::TryCurrent();
  // Without an engine the whole duration is added, which ends the fade in this step.
  _fadeElapsed += engine ? engine->Time().unscaledDeltaTime : _fadeDuration;
  float t = Clamp01(_fadeElapsed / _fadeDuration);
  ApplyTint(Color::Lerp(_fadeFrom, _fadeTo, t));
  if (t >= 1) _fadeDuration = 0;
}

void Selectable::Describe(ComponentSchema& schema) {
  // Goes through SetInteractable, so a value set this way also drops a press and updates the
  // visual state.
  schema.Field("interactable", &Selectable::_interactable, [](Selectable& s, bool on) { s.SetInteractable(on); })
      .Enum("transition", &Selectable::transition,
            {{"None", Transition::None}, {"ColorTint", Transition::ColorTint}, {"SpriteSwap", Transition::SpriteSwap}})
      .Nested("colors", &Selectable::colors,
              RecordSchema<ColorBlock>()
                  .Field("normalColor", &ColorBlock::normalColor)
                  .Field("highlightedColor", &ColorBlock::highlightedColor)
                  .Field("pressedColor", &ColorBlock::pressedColor)
                  .Field("selectedColor", &ColorBlock::selectedColor)
                  .Field("disabledColor", &ColorBlock::disabledColor)
                  .Field("colorMultiplier", &ColorBlock::colorMultiplier)
                  .Field("fadeDuration", &ColorBlock::fadeDuration))
      .Nested("spriteState", &Selectable::spriteState,
              RecordSchema<SpriteState>()
                  .Field("highlightedSprite", &SpriteState::highlightedSprite)
                  .Field("pressedSprite", &SpriteState::pressedSprite)
                  .Field("selectedSprite", &SpriteState::selectedSprite)
                  .Field("disabledSprite", &SpriteState::disabledSprite))
      .Field("targetGraphic", &Selectable::targetGraphic);
}

}  // namespace engine
