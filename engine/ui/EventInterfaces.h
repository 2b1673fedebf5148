#pragma once
// Pointer events and the handler interfaces the event system calls. A component
// receives an event by deriving from the matching handler interface; the event
// system finds the handler on the hit object or its nearest ancestor.
#include "engine/core/Math.h"
#include "engine/scene/Ref.h"

namespace engine {

class GameObject;

struct PointerEventData {
  int pointerId = 0;            // touch id; -1 left mouse, -2 right, -3 middle
  Vector2 position;             // screen pixels, origin bottom left
  Vector2 delta;                // since the previous frame
  Vector2 pressPosition;
  Vector2 scrollDelta;
  int clickCount = 0;
  bool dragging = false;
  bool eligibleForClick = false;
  bool used = false;
  Ref<GameObject> pointerEnter;   // top-most object under the pointer
  Ref<GameObject> pointerPress;   // object that took the down event
  Ref<GameObject> pointerDrag;    // object that takes the drag events
  Ref<GameObject> rawPointerPress;
  void Use() { used = true; }
};

struct IPointerDownHandler {
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& data) = 0;
};
struct IPointerUpHandler {
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& data) = 0;
};
struct IPointerClickHandler {
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& data) = 0;
};
struct IPointerEnterHandler {
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& data) = 0;
};
struct IPointerExitHandler {
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& data) = 0;
};
struct IInitializePotentialDragHandler {
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& data) = 0;
};
struct IBeginDragHandler {
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& data) = 0;
};
struct IDragHandler {
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& data) = 0;
};
struct IEndDragHandler {
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& data) = 0;
};
struct IScrollHandler {
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(PointerEventData& data) = 0;
};

// Events sent to the selected object rather than to what a pointer hits.
struct BaseEventData {
  bool used = false;
  Ref<GameObject> selectedObject;
  void Use() { used = true; }
};

enum class MoveDirection { Left, Up, Right, Down, None };

// A navigation step (arrow keys): the direction and its axis vector.
struct AxisEventData : BaseEventData {
  Vector2 moveVector;
  MoveDirection moveDir = MoveDirection::None;
};

// Every frame, while the object is selected.
struct IUpdateSelectedHandler {
  virtual ~IUpdateSelectedHandler() = default;
  virtual void OnUpdateSelected(BaseEventData& data) = 0;
};
struct IMoveHandler {
  virtual ~IMoveHandler() = default;
  virtual void OnMove(AxisEventData& data) = 0;
};
// The submit key (Return) while the object is selected.
struct ISubmitHandler {
  virtual ~ISubmitHandler() = default;
  virtual void OnSubmit(BaseEventData& data) = 0;
};

// Widgets that take part in selection and can be switched off as a whole (buttons, toggles, sliders...).
struct ISelectable {
  virtual ~ISelectable() = default;
  virtual bool IsInteractable() const = 0;
};

}  // namespace engine
