/*
 * Turns presses, drags and calls from code into one value held inside the range, and shows it by
 * writing the anchors of the fill and the handle. A pointer event passes MayDrag, UpdateDrag reads
 * its position as a fraction of ClickRect, and Set clamps, stores, redraws and then notifies. The
 * press decides the grab offset that later drags subtract, so a drag relies on the press before
 * it.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/LayoutRegistry.h"

namespace engine {

// Accepts a range given backwards: with _min 10 and _max 0 the value is held in 0 to 10. NaN
// becomes _min, since it would otherwise pass through comparisons unpredictably. In the default
// rounding mode halves go to the even number, so 2.5 gives 2 and 3.5 gives 4.
float Slider::ClampValue(float value) const {
  if (std::isnan(value)) value = _min;
  float lo = std::min(_min, _max), hi = std::max(_min, _max);
  float clamped = Clamp(value, lo, hi);
  if (_wholeNumbers) clamped = std::nearbyint(clamped);
  return clamped;
}

void Slider::Set(float value, bool notify) {
  float next = ClampValue(value);
  // An unchanged value neither redraws nor notifies, so dragging within one whole-number step
  // stays silent.
  if (next == _value) return;
  _value = next;
  UpdateVisuals();
  if (notify) onValueChanged.Invoke(_value);
}

void Slider::SetMinValue(float value) {
  if (value == _min) return;
  _min = value;
  Set(_value, true);
  // Set returns early when the value still fits, yet its place has moved: 5 in 0 to 10 sits at
  // 0.5, but at 0.375 once the minimum is 2.
  UpdateVisuals();
}

void Slider::SetMaxValue(float value) {
  if (value == _max) return;
  _max = value;
  Set(_value, true);
  UpdateVisuals();
}

void Slider::SetWholeNumbers(bool whole) {
  if (whole == _wholeNumbers) return;
  _wholeNumbers = whole;
  Set(_value, true);
  UpdateVisuals();
}

float Slider::NormalizedValue() const {
  // A range without length has no fraction to compute; the start is shown.
  if (Approximately(_min, _max)) return 0;
  return InverseLerp(_min, _max, _value);
}

void Slider::UpdateVisuals() {
  const int axis = Axis();
  const float n = NormalizedValue();
  if (RectTransform* fill = fillRect.Get()) {
    Vector2 anchorMin{0, 0}, anchorMax{1, 1};
    auto* image = fill->GetComponent<Image>();
    if (image && image->type == Image::Type::Filled) {
      // A filled image keeps its full rectangle and shows the value by its amount; moving the
      // anchors too would apply the value twice.
      image->SetFillAmount(n);
    } else if (Reversed()) {
      // The fill grows from the far end: at n = 0.25 it spans 0.75 to 1 along the axis.
      AxisOf(anchorMin, axis) = 1 - n;
    } else {
      AxisOf(anchorMax, axis) = n;
    }
    fill->anchorMin = anchorMin;
    fill->anchorMax = anchorMax;
  }
  if (RectTransform* handle = handleRect.Get()) {
    Vector2 anchorMin{0, 0}, anchorMax{1, 1};
    // Both anchors meet at one point along the axis, while across it the handle stays anchored to
    // both edges of its parent.
    AxisOf(anchorMin, axis) = AxisOf(anchorMax, axis) = Reversed() ? 1 - n : n;
    handle->anchorMin = anchorMin;
    handle->anchorMax = anchorMax;
  }
}

bool Slider::MayDrag(const PointerEventData& data) const {
  return IsActiveAndEnabled() && IsInteractable() && IsPrimaryPointer(data);
}

// The parent is measured, not the handle or fill itself, because those move with the value and
// would shift the scale during a drag.
RectTransform* Slider::ClickRect() const {
  if (RectTransform* handle = handleRect.Get())
    if (RectTransform* parent = handle->ParentRect()) return parent;
  if (RectTransform* fill = fillRect.Get())
    if (RectTransform* parent = fill->ParentRect()) return parent;
  return nullptr;
}

void Slider::UpdateDrag(const PointerEventData& data) {
  RectTransform* clickRect = ClickRect();
  if (!clickRect) return;
  Rect r = clickRect->GetRect();
  float size = AxisOf(r.Size(), Axis());
  if (size <= 0) return;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(clickRect, data.position, local)) return;
  local -= r.Min();
  // Once counted from the rectangle's minimum corner, a position of 150 with a grab offset of 10
  // on a length of 200 gives 0.7, or 0.3 when reversed. Positions beyond the ends stop at 0 or 1.
  float t = Clamp01((AxisOf(local, Axis()) - AxisOf(_offset, Axis())) / size);
  SetNormalizedValue(Reversed() ? 1 - t : t);
}

void Slider::OnPointerDown(PointerEventData& data) {
  if (!MayDrag(data)) return;
  Selectable::OnPointerDown(data);
  // Cleared on each press, so a press on the track isn't shifted by an earlier grab of the handle.
  _offset = {0, 0};
  RectTransform* handle = handleRect.Get();
  if (handle && RectTransformUtility::RectangleContainsScreenPoint(handle, data.position)) {
    // Grabbing the handle keeps it under the finger instead of jumping its centre there.
    Vector2 local;
    if (RectTransformUtility::ScreenPointToLocalPointInRectangle(handle, data.position, local)) _offset = local;
  } else {
    UpdateDrag(data);
  }
}

void Slider::OnDrag(PointerEventData& data) {
  if (!MayDrag(data)) return;
  UpdateDrag(data);
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  // Fields such as direction and the two rectangles are plain members that redraw nothing when
  // set, so the anchors are brought up to date here.
  UpdateVisuals();
}

void Slider::Describe(ComponentSchema& schema) {
  Selectable::Describe(schema);
  schema.Field("fillRect", &Slider::fillRect)
      .Field("handleRect", &Slider::handleRect)
      .Enum("direction", &Slider::direction,
            {{"LeftToRight", Direction::LeftToRight},
             {"RightToLeft", Direction::RightToLeft},
             {"BottomToTop", Direction::BottomToTop},
             {"TopToBottom", Direction::TopToBottom}})
      // The range before the value, so the value is clamped to the range the file gives.
      .Field("minValue", &Slider::_min, [](Slider& s, float v) { s.SetMinValue(v); })
      .Field("maxValue", &Slider::_max, [](Slider& s, float v) { s.SetMaxValue(v); })
      .Field("wholeNumbers", &Slider::_wholeNumbers, [](Slider& s, bool v) { s.SetWholeNumbers(v); })
      .Field("value", &Slider::_value, [](Slider& s, float v) { s.SetValueWithoutNotify(v); });
}
SPOTDIFF_COMPONENT(Slider, "Slider");

}  // namespace engine
