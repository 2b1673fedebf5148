#pragma once
// Base of the widgets a player operates (buttons, toggles, sliders, input fields): the
// interactable switch, which canvas groups above can override, and the visual transition of
// a target graphic through the normal, highlighted, pressed and disabled states.
#include <memory>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {

class ComponentSchema;

class Graphic;
class Sprite;

struct ColorBlock {
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.9608f, 0.9608f, 0.9608f, 1};
  Color pressedColor{0.7843f, 0.7843f, 0.7843f, 1};
  Color selectedColor{0.9608f, 0.9608f, 0.9608f, 1};
  Color disabledColor{0.7843f, 0.7843f, 0.7843f, 0.502f};
  float colorMultiplier = 1;
  float fadeDuration = 0.1f;  // seconds of unscaled time
};

struct SpriteState {
  std::shared_ptr<Sprite> highlightedSprite;
  std::shared_ptr<Sprite> pressedSprite;
  std::shared_ptr<Sprite> selectedSprite;
  std::shared_ptr<Sprite> disabledSprite;
};

class Selectable : public Component,
                   public ISelectable,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
 public:
  // Its fields, for layouts, copies and the UI dump.
  static void Describe(ComponentSchema& schema);
  enum class Transition { None, ColorTint, SpriteSwap };
  enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

  Transition transition = Transition::ColorTint;
  ColorBlock colors;
  SpriteState spriteState;  // SpriteSwap: override sprites of a target image
  // The graphic the transition acts on; the graphic on the same object when empty.
  Ref<Graphic> targetGraphic;

  bool Interactable() const { return _interactable; }
  void SetInteractable(bool interactable);
  // Interactable, enabled and allowed by every canvas group above.
  bool IsInteractable() const override;
  SelectionState CurrentSelectionState() const { return _state; }
  Graphic* TargetGraphic() const;
  // The tint the transition currently applies (white when none).
  Color CurrentTint() const { return _tint; }

  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;
  void OnPointerEnter(PointerEventData& data) override;
  void OnPointerExit(PointerEventData& data) override;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 protected:
  Selectable() = default;
  Selectable(const Selectable& other);
  // Left mouse button or a finger.
  static bool IsPrimaryPointer(const PointerEventData& data) { return data.pointerId >= -1; }
  bool IsPointerDown() const { return _pointerDown; }
  // Re-evaluates the state and starts its transition (at once when `instant`).
  void RefreshState(bool instant);

 private:
  SelectionState EvaluateState() const;
  void ApplyTint(Color tint);
  void ApplySprite(SelectionState state);

  bool _interactable = true;
  bool _pointerDown = false;
  bool _pointerInside = false;
  SelectionState _state = SelectionState::Normal;
  // Colour tint: the graphic's own colour is kept apart from the tint laid over it.
  Ref<Graphic> _tinted;
  Color _baseColor;
  Color _written;
  Color _tint{1, 1, 1, 1};
  Color _fadeFrom{1, 1, 1, 1};
  Color _fadeTo{1, 1, 1, 1};
  float _fadeElapsed = 0;
  float _fadeDuration = 0;
  mutable CanvasGroupChain _groups;  // not copied: a copy finds its own
};

}  // namespace engine
