#pragma once
// Routes pointer input to the UI. One event system is current: the most recently enabled one
// that still exists. It stays current while disabled (so the code that switched input off
// can switch it on again) but then routes nothing and reports no pointer over the UI.
//
// Each frame, after the input state is refreshed (Input phase), the current system takes every
// touch (the first only with singleTouch), raycasts it (UiRaycaster) and sends, to the handler
// on the hit object or its nearest ancestor:
//   - press: enter (to each newly entered object up to the common ancestor), selection change,
//     pointer down, initialize-potential-drag;
//   - move: enter / exit as the finger crosses objects; begin drag once the finger is
//     pixelDragThreshold from where it pressed, then drag with the frame's delta. When the drag
//     handler is not the pressed object, the pressed object gets pointer up and no click;
//   - release: pointer up to the pressed object, click when the finger lifts over the same
//     handler, the press was still eligible and that object is interactable (no ISelectable on it
//     says otherwise and its CanvasGroups allow it), end drag, then exit. A canceled touch never clicks.
// Without touches the mouse pointer (id -1) gets enter / exit while it hovers; the wheel scrolls
// whatever is under the mouse. Down and up reach objects that are not interactable (widgets give
// their own feedback); only the click is withheld.
// Switching the system off, losing application focus (with ignoreEventsWithoutFocus) or a touch
// vanishing sends pointer up (no click), end drag and exit, and forgets the pointer.
// An enabled StandaloneInputModule on the same object takes over the routing above (its steps
// use the same press, release, move and drag handling) and adds the navigation events: update
// to the selected object every frame, move on the arrow keys, submit on Return.
// Text entry: the frame's typed text and editing keys go, in order, to the focused InputField;
// a press that selects anything else ends its edit.
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/UiRaycaster.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/ui/EventInterfaces.h"

namespace engine {

class InputSystem;
struct Touch;

class EventSystem : public Behaviour<EventSystem> {
 public:
  static constexpr int kMousePointerId = -1;

  int pixelDragThreshold = 10;  // screen pixels, not scaled by the screen density
  bool singleTouch = false;  // only the first touch of the frame acts on the UI
  bool ignoreEventsWithoutFocus = true;  // without a module; a module answers for itself
  bool sendNavigationEvents = true;     // move and submit, when a module routes

  EventSystem() = default;
  EventSystem(const EventSystem& other);

  static EventSystem* Current();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // One frame of routing; the input system calls it.
  void Process();

  bool IsPointerOverGameObject(int pointerId) const;
  // Any pointer.
  bool IsPointerOverGameObject() const;
  GameObject* CurrentSelectedGameObject() const;
  void SetSelectedGameObject(GameObject* object);
  std::vector<RaycastResult> RaycastAll(Vector2 screenPoint) const { return UiRaycaster::RaycastAll(screenPoint); }
  // The data of a pointer being tracked, or null.
  const PointerEventData* FindPointer(int pointerId) const;

  // Whether clicks may reach the object: its CanvasGroups allow interaction and no enabled
  // ISelectable on it says otherwise.
  static bool IsInteractable(const GameObject* object);

 private:
  friend class StandaloneInputModule;

  struct PointerState {
    PointerEventData data;
    std::vector<Ref<GameObject>> hovered;
  };
  using StatePtr = std::shared_ptr<PointerState>;

  StatePtr StateFor(int pointerId);
  void ProcessTouch(const Touch& touch);
  void Press(PointerState& state, const Ref<GameObject>& target);
  void Release(PointerState& state, const Ref<GameObject>& target, bool canceled);
  void ProcessDrag(PointerState& state);
  void ProcessMouse(bool touchesActive);
  void ForgetTouchesOtherThan(const std::vector<int>& kept);
  bool SendUpdateEventToSelectedObject();
  bool SendMoveEventToSelectedObject();
  bool SendSubmitEventToSelectedObject();
  // Typed text and editing keys go to the focused InputField.
  void ProcessTextEntry(const InputSystem& input);
  void EnterExit(PointerState& state, GameObject* target);
  // The top object under the hovering mouse: the last answer while neither the pointer nor the UI moved.
  GameObject* HoverTarget(Vector2 position);
  void UpdateSelection(GameObject* target);
  // Pointer up (no click), end drag and exit, then forgets the pointer.
  void Forget(int pointerId);
  void ForgetAll();

  std::map<int, StatePtr> _pointers;
  struct LastPress {
    Ref<GameObject> object;
    double time = 0;
    int count = 0;
  };
  std::map<int, LastPress> _lastPresses;
  Ref<GameObject> _selected;
  struct Hover {
    bool valid = false;
    Vector2 position;
    uint64_t look = 0;  // UiFingerprint when `target` was found
    Ref<GameObject> target;
    bool hadTarget = false;  // a target that is gone since is looked for again
  } _hover;
};

}  // namespace engine
