#pragma once
// A value between a minimum and a maximum, shown by a fill and a handle and set by dragging.
#include "engine/scene/Ref.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class ComponentSchema;

class RectTransform;

class Slider : public Behaviour<Slider, Selectable>, public IDragHandler {
 public:
  // Its fields, for layouts, copies and the UI dump.
  static void Describe(ComponentSchema& schema);
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  // Stretched from the start of its parent to the value (a filled image gets the amount instead).
  Ref<RectTransform> fillRect;
  // Anchored at the value inside its parent.
  Ref<RectTransform> handleRect;
  Direction direction = Direction::LeftToRight;
  // Runs once per change of the value, with the new value.
  UIEvent<float> onValueChanged;

  float MinValue() const { return _min; }
  float MaxValue() const { return _max; }
  void SetMinValue(float value);
  void SetMaxValue(float value);
  bool WholeNumbers() const { return _wholeNumbers; }
  void SetWholeNumbers(bool whole);
  float Value() const { return _value; }
  void SetValue(float value) { Set(value, true); }
  void SetValueWithoutNotify(float value) { Set(value, false); }
  // 0 at the minimum, 1 at the maximum.
  float NormalizedValue() const;
  void SetNormalizedValue(float normalized) { SetValue(Lerp(_min, _max, Clamp01(normalized))); }

  // Places the fill and the handle for the current value.
  void UpdateVisuals();

  void OnPointerDown(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnEnable() override;

 private:
  int Axis() const { return direction == Direction::LeftToRight || direction == Direction::RightToLeft ? 0 : 1; }
  bool Reversed() const { return direction == Direction::RightToLeft || direction == Direction::TopToBottom; }
  float ClampValue(float value) const;
  void Set(float value, bool notify);
  bool MayDrag(const PointerEventData& data) const;
  // The rectangle a pointer position is read against: the handle's parent, else the fill's.
  RectTransform* ClickRect() const;
  void UpdateDrag(const PointerEventData& data);

  float _min = 0;
  float _max = 1;
  float _value = 0;
  bool _wholeNumbers = false;
  Vector2 _offset;  // where the handle was grabbed, from its pivot
};

}  // namespace engine
