/*
 * Turns a frame's touches, mouse and typed input into calls on the handlers of UI objects. Process
 * is the entry: it leaves pointers to an active input module when there is one, and otherwise
 * walks the touches, forgets those that are gone, then handles the mouse. Pointer state lives in a
 * map by pointer id from first contact until release or Forget, and enter, press, drag and release
 * all work on that shared state. Handlers may destroy objects, disable the system or drop pointers
 * at any call, so the code holds handles and shared pointers and reads them again after calls.
 * Selection follows presses, and typed text goes to the focused field last.
 */
#include "engine/input/EventSystem.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/Engine.h"
#include "engine/input/ExecuteEvents.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/StandaloneInputModule.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/UiFingerprint.h"

namespace engine {
namespace {

// The time allowed from one press to the next, in unscaled seconds, so a paused or slowed game
// doesn't change it.
constexpr double kMultiClickSeconds = 0.3;

// Every event system that has woken and not been destroyed, the most recently enabled last.
std::vector<Ref<EventSystem>>& Systems() {
  static std::vector<Ref<EventSystem>> systems;
  return systems;
}

// Clears out empty handles along the way, so the list doesn't gather dead entries.
void Unlist(const EventSystem* system) {
  std::erase_if(Systems(), [system](const Ref<EventSystem>& r) { return r.IsEmpty() || r.Get() == system; });
}

// The object and its ancestors, nearest first, stopping before `stop`.
std::vector<Ref<GameObject>> ChainUpTo(GameObject* from, const GameObject* stop) {
  std::vector<Ref<GameObject>> chain;
  for (GameObject* at = from; at && at != stop; at = at->Parent()) chain.emplace_back(at);
  return chain;
}

// An object counts as its own ancestor: for a parent and its child the answer is the parent.
GameObject* CommonAncestor(GameObject* a, GameObject* b) {
  if (!a || !b) return nullptr;
  for (GameObject* x = a; x; x = x->Parent())
    for (GameObject* y = b; y; y = y->Parent())
      if (x == y) return x;
  return nullptr;
}

double Now() { return Engine::Current().Time().unscaledTime; }

}  // namespace

// Copies the settings only. Pointers, selection, press history and the hover cache belong to the
// original and start out fresh in the copy.
EventSystem::EventSystem(const EventSystem& other)
    : Behaviour<EventSystem>(other),
      pixelDragThreshold(other.pixelDragThreshold),
      singleTouch(other.singleTouch),
      ignoreEventsWithoutFocus(other.ignoreEventsWithoutFocus),
      sendNavigationEvents(other.sendNavigationEvents) {}

// Goes from the back, so the system enabled last wins; entries whose object is gone are passed
// over.
EventSystem* EventSystem::Current() {
  auto& systems = Systems();
  for (auto it = systems.rbegin(); it != systems.rend(); ++it)
    if (EventSystem* live = it->Get()) return live;
  return nullptr;
}

void EventSystem::Awake() {
  // Removing first keeps the system listed once, though both Awake and OnEnable add it; in
  // OnEnable it also moves the system to the end.
  Unlist(this);
  Systems().emplace_back(this);
  InputSystem::Current();  // the input hook drives this system
}

void EventSystem::OnEnable() {
  Unlist(this);
  Systems().emplace_back(this);
}

// Ends presses, drags and hovers while the handlers can still hear of it. The system stays in the
// list; OnDestroy takes it out.
void EventSystem::OnDisable() { ForgetAll(); }

void EventSystem::OnDestroy() {
  ForgetAll();
  Unlist(this);
}

// The canvas groups and the object's enabled selectable components must all agree. An object
// without such a component is decided by the groups alone.
bool EventSystem::IsInteractable(const GameObject* object) {
  if (!object || !CanvasGroup::IsInteractable(object)) return false;
  for (const auto& component : object->AllComponents()) {
    auto* selectable = dynamic_cast<ISelectable*>(component.get());
    if (selectable && !component->IsDestroyed() && component->Enabled() && !selectable->IsInteractable()) return false;
  }
  return true;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  if (!IsActiveAndEnabled()) return false;
  auto it = _pointers.find(pointerId);
  // The handle reads null once the object is destroyed, so a pointer doesn't count as being over
  // something that no longer exists.
  return it != _pointers.end() && it->second->data.pointerEnter.Get() != nullptr;
}

bool EventSystem::IsPointerOverGameObject() const {
  if (!IsActiveAndEnabled()) return false;
  return std::any_of(_pointers.begin(), _pointers.end(),
                     [](const auto& entry) { return entry.second->data.pointerEnter.Get() != nullptr; });
}

GameObject* EventSystem::CurrentSelectedGameObject() const { return _selected.Get(); }

void EventSystem::SetSelectedGameObject(GameObject* object) { _selected = Ref<GameObject>(object); }

const PointerEventData* EventSystem::FindPointer(int pointerId) const {
  auto it = _pointers.find(pointerId);
  return it == _pointers.end() ? nullptr : &it->second->data;
}

// Creates the state on first use. Callers hold the shared pointer, so the state outlives its map
// entry if a handler makes the system forget the pointer midway.
EventSystem::StatePtr EventSystem::StateFor(int pointerId) {
  auto& slot = _pointers[pointerId];
  if (!slot) {
    slot = std::make_shared<PointerState>();
    slot->data.pointerId = pointerId;
  }
  return slot;
}

void EventSystem::Process() {
  if (!IsActiveAndEnabled()) return;
  auto keepAlive = shared_from_this();  // a handler may destroy this system
  InputSystem* input = InputSystem::Current();
  if (!input) return;
  std::shared_ptr<Component> module;
  if (auto* found = GetComponent<StandaloneInputModule>(); found && found->IsActiveAndEnabled())
    module = found->shared_from_this();  // a handler may destroy it
  const bool ignoreWithoutFocus =
      module ? static_cast<StandaloneInputModule*>(module.get())->ShouldIgnoreEventsOnNoFocus() : ignoreEventsWithoutFocus;
  // Without focus, the pointers are ended rather than frozen, so no press or drag is left hanging
  // until focus returns.
  if (ignoreWithoutFocus && !Engine::Current().HasFocus()) {
    ForgetAll();
    return;
  }
  if (module) {
    static_cast<StandaloneInputModule*>(module.get())->Process();
    if (IsActiveAndEnabled() && !IsDestroyed()) ProcessTextEntry(*input);
    return;
  }

  const std::vector<Touch> touches = input->Touches();
  std::set<int> seen;
  for (const Touch& touch : touches) {
    // With singleTouch only the first touch is seen; a pointer kept from any other touch then
    // counts as vanished below and is forgotten.
    if (singleTouch && !seen.empty()) break;
    seen.insert(touch.fingerId);
    ProcessTouch(touch);
    if (!IsActiveAndEnabled() || IsDestroyed()) return;
  }
  // Touches that left the input without an end phase. The ids are gathered first because Forget
  // erases from the map being walked.
  std::vector<int> vanished;
  for (const auto& [id, state] : _pointers)
    if (id >= 0 && !seen.count(id)) vanished.push_back(id);
  for (int id : vanished) Forget(id);

  ProcessMouse(!seen.empty());
  if (IsActiveAndEnabled()) ProcessTextEntry(*input);
}

// Meant for a caller that handles touches itself: whatever it doesn't name is ended as if it had
// vanished.
void EventSystem::ForgetTouchesOtherThan(const std::vector<int>& kept) {
  std::vector<int> gone;
  for (const auto& [id, state] : _pointers)
    if (id >= 0 && std::find(kept.begin(), kept.end(), id) == kept.end()) gone.push_back(id);
  // A held button is a touch now; the hover pointer steps aside until it lifts.
  if (!kept.empty()) gone.push_back(kMousePointerId);
  for (int id : gone) Forget(id);
}

// The result is the event's `used` flag, so it tells whether a handler consumed the event, not
// whether there was one.
bool EventSystem::SendUpdateEventToSelectedObject() {
  GameObject* selected = _selected.Get();
  if (!selected) return false;
  BaseEventData data;
  data.selectedObject = _selected;
  ExecuteEvents::Execute<IUpdateSelectedHandler>(selected, [&data](IUpdateSelectedHandler& h) { h.OnUpdateSelected(data); });
  return data.used;
}

bool EventSystem::SendMoveEventToSelectedObject() {
  InputSystem* input = InputSystem::Current();
  if (!input) return false;
  // Opposite keys cancel out: left and right together give 0, which counts as no movement on that
  // axis.
  auto axis = [input](KeyCode negative, KeyCode positive) {
    return (input->KeyDown(positive) ? 1.0f : 0.0f) - (input->KeyDown(negative) ? 1.0f : 0.0f);
  };
  AxisEventData data;
  data.moveVector = {axis(KeyCode::LeftArrow, KeyCode::RightArrow), axis(KeyCode::DownArrow, KeyCode::UpArrow)};
  if (data.moveVector == Vector2{}) return false;
  // The larger axis decides and a tie goes to the vertical one: right and up together give (1, 1),
  // which is sent as Up.
  if (std::fabs(data.moveVector.x) > std::fabs(data.moveVector.y))
    data.moveDir = data.moveVector.x > 0 ? MoveDirection::Right : MoveDirection::Left;
  else
    data.moveDir = data.moveVector.y > 0 ? MoveDirection::Up : MoveDirection::Down;
  data.selectedObject = _selected;
  ExecuteEvents::Execute<IMoveHandler>(_selected.Get(), [&data](IMoveHandler& h) { h.OnMove(data); });
  return data.used;
}

bool EventSystem::SendSubmitEventToSelectedObject() {
  InputSystem* input = InputSystem::Current();
  if (!input || !input->KeyDown(KeyCode::Return)) return false;
  BaseEventData data;
  data.selectedObject = _selected;
  ExecuteEvents::Execute<ISubmitHandler>(_selected.Get(), [&data](ISubmitHandler& h) { h.OnSubmit(data); });
  return data.used;
}

void EventSystem::ProcessTextEntry(const InputSystem& input) {
  for (const auto& edit : input.TextEdits()) {
    // Looked up again for each edit, since the one before may have ended the editing; the rest of
    // the frame's edits are then dropped.
    InputField* field = InputField::Focused();
    if (!field) return;
    if (!edit.text.empty()) {
      field->AppendText(edit.text);
      continue;
    }
    switch (edit.key) {
      case KeyCode::Backspace: field->ProcessKey(InputField::Key::Backspace); break;
      case KeyCode::Delete: field->ProcessKey(InputField::Key::Delete); break;
      case KeyCode::LeftArrow: field->ProcessKey(InputField::Key::Left); break;
      case KeyCode::RightArrow: field->ProcessKey(InputField::Key::Right); break;
      case KeyCode::Home: field->ProcessKey(InputField::Key::Home); break;
      case KeyCode::End: field->ProcessKey(InputField::Key::End); break;
      case KeyCode::Return: field->ProcessKey(InputField::Key::Return); break;
      case KeyCode::Escape: field->ProcessKey(InputField::Key::Escape); break;
      default: break;
    }
  }
}

// Runs one touch through its phase: a press on Began, a release on Ended or Canceled, otherwise
// hover and drag. On Began it goes on to those too, but Press has cleared the delta, so no drag
// starts in that frame.
void EventSystem::ProcessTouch(const Touch& touch) {
  StatePtr state = StateFor(touch.fingerId);
  PointerEventData& data = state->data;
  data.position = touch.position;
  data.delta = touch.deltaPosition;
  data.scrollDelta = {};
  data.used = false;
  // Handlers may destroy the target at once, so it is read back through the handle after each call.
  const Ref<GameObject> target(UiRaycaster::RaycastTop(data.position));

  const bool released = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
  if (touch.phase == TouchPhase::Began) Press(*state, target);
  if (released) {
    Release(*state, target, touch.phase == TouchPhase::Canceled);
    _pointers.erase(touch.fingerId);
    return;
  }
  EnterExit(*state, target.Get());
  ProcessDrag(*state);
}

// The order matters to handlers: enter comes first, then the selection changes, then pointer-down,
// and last the notice of a possible drag.
void EventSystem::Press(PointerState& state, const Ref<GameObject>& target) {
  PointerEventData& data = state.data;
  data.eligibleForClick = true;
  data.delta = {};
  data.dragging = false;
  data.pressPosition = data.position;
  EnterExit(state, target.Get());
  UpdateSelection(target.Get());

  GameObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
      target.Get(), [&data](IPointerDownHandler& h) { h.OnPointerDown(data); });
  // If nothing takes the pointer-down, the object that would take the click counts as pressed, so
  // click-only objects work as well.
  if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(target.Get());
  const Ref<GameObject> pressedRef(pressed);

  const double now = Now();
  // Kept by pointer id apart from the pointer's state, which is erased on release; without that a
  // second tap could not see the first.
  LastPress& last = _lastPresses[data.pointerId];
  bool repeat = pressedRef.Get() && last.object == pressedRef && now - last.time < kMultiClickSeconds;
  // Each press is measured against the one before it. Presses on the same object at 0.0, 0.2 and
  // 0.4 seconds count 1, 2 and 3; the next at 0.8 is 0.4 seconds later and counts 1 again.
  data.clickCount = repeat ? last.count + 1 : 1;
  last = {pressedRef, now, data.clickCount};

  data.pointerPress = pressedRef;
  data.rawPointerPress = target;
  data.pointerDrag = Ref<GameObject>(ExecuteEvents::GetEventHandler<IDragHandler>(target.Get()));
  ExecuteEvents::Execute<IInitializePotentialDragHandler>(
      data.pointerDrag.Get(), [&data](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
}

// Sends pointer-up, then the click, the end of a drag and the exits. A canceled touch gets all but
// the click.
void EventSystem::Release(PointerState& state, const Ref<GameObject>& target, bool canceled) {
  PointerEventData& data = state.data;
  ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.Get(), [&data](IPointerUpHandler& h) { h.OnPointerUp(data); });
  // Read only after the pointer-up call, which may have destroyed the object.
  GameObject* pressed = data.pointerPress.Get();
  GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(target.Get());
  // The click handler is looked up under the pointer as it lifts, so a press that slides onto
  // another button clicks neither. Sliding between children of the same button still clicks.
  if (!canceled && pressed && pressed == clickHandler && data.eligibleForClick && IsInteractable(pressed))
    ExecuteEvents::Execute<IPointerClickHandler>(pressed, [&data](IPointerClickHandler& h) { h.OnPointerClick(data); });
  data.eligibleForClick = false;
  data.pointerPress = nullptr;
  data.rawPointerPress = nullptr;
  if (data.dragging)
    ExecuteEvents::Execute<IEndDragHandler>(data.pointerDrag.Get(), [&data](IEndDragHandler& h) { h.OnEndDrag(data); });
  data.dragging = false;
  data.pointerDrag = nullptr;
  EnterExit(state, nullptr);
}

void EventSystem::ProcessDrag(PointerState& state) {
  PointerEventData& data = state.data;
  // A pointer that did not move this frame sends no drag events, even in the middle of a drag.
  if (data.delta == Vector2{} || !data.pointerDrag.Get()) return;
  if (!data.dragging) {
    Vector2 moved = data.position - data.pressPosition;
    float threshold = static_cast<float>(std::max(0, pixelDragThreshold));
    // Compares squares to avoid a root. With a threshold of 10, a move of (6, 7) gives 85 against
    // 100 and waits; (6, 8) gives exactly 100 and starts the drag.
    if (moved.x * moved.x + moved.y * moved.y < threshold * threshold) return;
    ExecuteEvents::Execute<IBeginDragHandler>(data.pointerDrag.Get(),
                                              [&data](IBeginDragHandler& h) { h.OnBeginDrag(data); });
    data.dragging = true;
  }
  GameObject* pressed = data.pointerPress.Get();
  // When the drag belongs to another object, such as a scrolling parent, the pressed one gets its
  // pointer-up now and loses the click. An object that is both pressed and dragged keeps its
  // press.
  if (pressed && pressed != data.pointerDrag.Get()) {
    ExecuteEvents::Execute<IPointerUpHandler>(pressed, [&data](IPointerUpHandler& h) { h.OnPointerUp(data); });
    data.eligibleForClick = false;
    data.pointerPress = nullptr;
    data.rawPointerPress = nullptr;
  }
  ExecuteEvents::Execute<IDragHandler>(data.pointerDrag.Get(), [&data](IDragHandler& h) { h.OnDrag(data); });
}

void EventSystem::ProcessMouse(bool touchesActive) {
  InputSystem* input = InputSystem::Current();
  if (!input || !input->MousePresent()) return;
  if (touchesActive) {
    // A held button is a touch now; the hover pointer steps aside until it lifts.
    Forget(kMousePointerId);
  } else {
    StatePtr state = StateFor(kMousePointerId);
    state->data.position = input->MousePosition();
    state->data.delta = input->MouseDelta();
    EnterExit(*state, HoverTarget(state->data.position));
  }
  // Scrolling works during a touch as well: a mouse state is made for this one event and forgotten
  // again at the end.
  Vector2 scroll = input->ScrollDelta();
  if (scroll == Vector2{} || !IsActiveAndEnabled()) return;
  StatePtr state = StateFor(kMousePointerId);
  PointerEventData& data = state->data;
  data.position = input->MousePosition();
  data.scrollDelta = scroll;
  GameObject* target = UiRaycaster::RaycastTop(data.position);
  ExecuteEvents::ExecuteHierarchy<IScrollHandler>(target, [&data](IScrollHandler& h) { h.OnScroll(data); });
  // Cleared so that later events of this pointer don't carry an old scroll.
  data.scrollDelta = {};
  if (touchesActive) Forget(kMousePointerId);
}

GameObject* EventSystem::HoverTarget(Vector2 position) {
  // A pointer at rest over a UI that reads as before has the same object under it. The UI is
  // read as the last frame drew it, what the pointer points at (a change made between frames
  // counts from the frame that draws it); without a drawer, as it is now.
  const std::optional<uint64_t> drawn = UiFingerprint::DrawnIn(Engine::Current().Time().frameCount - 1);
  const uint64_t look =
      drawn ? *drawn : UiFingerprint().Add(UiFingerprint::OfLoadedScenes()).Add(UiFingerprint::Resources()).Value();
  GameObject* last = _hover.target.Get();
  // The last answer is reused only if position and look are unchanged and its object still lives,
  // or there was none. `hadTarget` tells a destroyed target, which needs a new raycast, from empty
  // space, which doesn't.
  if (_hover.valid && position == _hover.position && look == _hover.look && (last || !_hover.hadTarget)) return last;
  GameObject* target = UiRaycaster::RaycastTop(position);
  _hover = {true, position, look, Ref<GameObject>(target), target != nullptr};
  return target;
}

// Only the part of the tree that changes is told. With A holding B and D, and B holding C, moving
// from C to D exits C and B and enters D; A hears nothing and `hovered` goes from C, B, A to A, D.
void EventSystem::EnterExit(PointerState& state, GameObject* target) {
  PointerEventData& data = state.data;
  GameObject* current = data.pointerEnter.Get();
  // With the old object destroyed or no new one, the parent chain can't be used, so the recorded
  // list says who still needs an exit. It is moved out first, as the handlers may come back to
  // this state.
  if (!current || !target) {
    auto hovered = std::move(state.hovered);
    state.hovered.clear();
    for (auto& object : hovered)
      ExecuteEvents::Execute<IPointerExitHandler>(object.Get(), [&data](IPointerExitHandler& h) { h.OnPointerExit(data); });
    if (!target) {
      data.pointerEnter = nullptr;
      return;
    }
    current = nullptr;
  }
  if (current == target) return;

  GameObject* common = CommonAncestor(current, target);
  for (auto& object : ChainUpTo(current, common)) {
    std::erase(state.hovered, object);
    ExecuteEvents::Execute<IPointerExitHandler>(object.Get(), [&data](IPointerExitHandler& h) { h.OnPointerExit(data); });
  }
  data.pointerEnter = Ref<GameObject>(target);
  for (auto& object : ChainUpTo(target, common)) {
    state.hovered.push_back(object);
    ExecuteEvents::Execute<IPointerEnterHandler>(object.Get(),
                                                 [&data](IPointerEnterHandler& h) { h.OnPointerEnter(data); });
  }
}

void EventSystem::UpdateSelection(GameObject* target) {
  _selected = nullptr;
  // The nearest selectable object decides. If it is not interactable the walk still stops, so
  // nothing is selected rather than something behind it.
  for (GameObject* at = target; at; at = at->Parent()) {
    if (!ExecuteEvents::CanHandle<ISelectable>(at)) continue;
    if (IsInteractable(at)) _selected = Ref<GameObject>(at);
    break;
  }
  // A press anywhere but on the field being edited ends the edit, as losing selection does.
  InputField* field = InputField::Focused();
  if (field && field->GetGameObject() != _selected.Get()) field->DeactivateInputField();
}

// Ends a pointer without a click: pointer-up, end of drag, then exits. The entry is erased before
// the first handler runs, so a handler that leads back here finds nothing and nothing is sent
// twice.
void EventSystem::Forget(int pointerId) {
  auto it = _pointers.find(pointerId);
  if (it == _pointers.end()) return;
  StatePtr state = it->second;
  _pointers.erase(it);
  PointerEventData& data = state->data;
  ExecuteEvents::Execute<IPointerUpHandler>(data.pointerPress.Get(), [&data](IPointerUpHandler& h) { h.OnPointerUp(data); });
  data.eligibleForClick = false;
  data.pointerPress = nullptr;
  data.rawPointerPress = nullptr;
  if (data.dragging)
    ExecuteEvents::Execute<IEndDragHandler>(data.pointerDrag.Get(), [&data](IEndDragHandler& h) { h.OnEndDrag(data); });
  data.dragging = false;
  data.pointerDrag = nullptr;
  EnterExit(*state, nullptr);
}

void EventSystem::ForgetAll() {
  // Works from a copy of the ids, since Forget changes the map; an id that a handler has already
  // removed is simply skipped.
  std::vector<int> ids;
  for (const auto& entry : _pointers) ids.push_back(entry.first);
  for (int id : ids) Forget(id);
}

}  // namespace engine
