/*
 * Turns raw input events into the touch, mouse, key and text state of one frame. RunFrame drives
 * it all: it clears last frame's edges, runs the feeders, gathers deferred and due events, and
 * applies them in order until Blocks finds one that would hide a press or release already recorded
 * in this frame. That event and those behind it wait for the next frame, so a quick tap still
 * shows its press and its release. Mouse presses can also drive contacts 0 and 1, which share the
 * contact list with real fingers. The touch list is built from the contacts last, just before the
 * event system runs.
 */
#include "engine/input/InputSystem.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/input/EventSystem.h"

namespace engine {
namespace {

// Measured from the last release to the next press.
constexpr double kMultiTapSeconds = 0.3;
constexpr float kMultiTapPixels = 50;
constexpr float kPinchMinOffset = 10;   // pointer nearer the centre than this restarts the pinch...
constexpr float kPinchStartOffset = 50; // ...with the centre this far left of it
constexpr std::size_t kMaxInputStringBytes = 4096;

// Weak, so that it expires together with the frame hook that owns the system.
std::weak_ptr<InputSystem> g_system;
const Engine* g_systemEngine = nullptr;

// A key without a left or right twin is its own partner, so callers can test both without a
// special case.
KeyCode Partner(KeyCode key) {
  switch (key) {
    case KeyCode::LeftControl: return KeyCode::RightControl;
    case KeyCode::RightControl: return KeyCode::LeftControl;
    case KeyCode::LeftShift: return KeyCode::RightShift;
    case KeyCode::RightShift: return KeyCode::LeftShift;
    case KeyCode::LeftAlt: return KeyCode::RightAlt;
    case KeyCode::RightAlt: return KeyCode::LeftAlt;
    default: return key;
  }
}

bool IsEditingKey(KeyCode key) {
  switch (key) {
    case KeyCode::Backspace:
    case KeyCode::Delete:
    case KeyCode::LeftArrow:
    case KeyCode::RightArrow:
    case KeyCode::Home:
    case KeyCode::End:
    case KeyCode::Return:
    case KeyCode::Escape: return true;
    default: return false;
  }
}

}  // namespace

const char* TouchPhaseName(TouchPhase phase) {
  switch (phase) {
    case TouchPhase::Began: return "Began";
    case TouchPhase::Moved: return "Moved";
    case TouchPhase::Stationary: return "Stationary";
    case TouchPhase::Ended: return "Ended";
    case TouchPhase::Canceled: return "Canceled";
  }
  return "?";
}

// Creates the system on first use for the current engine. A system made for another engine is not
// reused, even if it is still alive.
InputSystem* InputSystem::Current() {
  Engine* engine = Engine::TryCurrent();
  if (!engine) return nullptr;
  auto live = g_system.lock();
  if (live && g_systemEngine == engine) return live.get();
  // The frame hook owns the system, so it goes away with its engine.
  auto made = std::make_shared<InputSystem>(*engine);
  engine->AddFrameHook(FramePhase::Input, [made] { made->RunFrame(); });
  g_system = made;
  g_systemEngine = engine;
  return made.get();
}

InputSystem::InputSystem(Engine& engine) : _engine(engine) {}

int64_t InputSystem::NextInputFrame() const {
  // While feeders run, the current frame still counts as next, so what they schedule for it is
  // applied without a frame of delay.
  return _collectingFrame >= 0 ? _collectingFrame : _engine.Time().frameCount + 1;
}

void InputSystem::Schedule(int64_t frame, RawInputEvent event) {
  // A frame already past is moved up: asking for 5 when the next input frame is 9 files the event
  // under 9.
  _scheduled.emplace(std::max(frame, NextInputFrame()), std::move(event));
}

void InputSystem::AddFeeder(Feeder feeder) {
  if (feeder) _feeders.push_back(std::move(feeder));
}

void InputSystem::RunFrame() {
  const int64_t frame = _engine.Time().frameCount;
  BeginFrame();

  _collectingFrame = frame;
  RunFeeders(frame);
  std::deque<RawInputEvent> batch;
  // Deferred events are older than the ones due now and must go first, or a release could overtake
  // its own press.
  batch.swap(_deferred);
  auto due = _scheduled.upper_bound(frame);
  for (auto it = _scheduled.begin(); it != due; ++it) batch.push_back(std::move(it->second));
  _scheduled.erase(_scheduled.begin(), due);
  // From here on, newly scheduled events go to the next frame at the earliest, as this frame's
  // batch is already taken.
  _collectingFrame = -1;

  // The first event of a frame can never block, so every frame makes progress.
  while (!batch.empty()) {
    // Stops at the blocked event instead of skipping it, which keeps the order of all events. With
    // a touch down and up both due in frame 10, the down is applied in 10 and the up in 11.
    if (Blocks(batch.front())) break;
    RawInputEvent event = std::move(batch.front());
    batch.pop_front();
    Apply(event);
  }
  _deferred = std::move(batch);

  FinishTouches();
  if (EventSystem* events = EventSystem::Current()) events->Process();
}

void InputSystem::BeginFrame() {
  // Contacts that ended or were canceled stay listed for the rest of that frame so their last
  // phase can be reported; they go here.
  std::erase_if(_contacts, [](const Contact& c) { return !c.Held(); });
  for (auto& contact : _contacts) {
    // The baseline for this frame's movement delta.
    contact.framePosition = contact.position;
    contact.began = false;
  }
  _mouse.framePosition = _mouse.position;
  // Only the edges are cleared; held buttons and held keys carry over.
  _mouse.down.fill(false);
  _mouse.up.fill(false);
  _mouse.scroll = {};
  _keysDown.reset();
  _keysUp.reset();
  _inputString.clear();
  _textEdits.clear();
}

void InputSystem::RunFeeders(int64_t frame) {
  // Feeders added while feeding start next frame.
  std::vector<Feeder> running;
  // Swapped out because a feeder may call AddFeeder, which would otherwise change the vector being
  // iterated.
  running.swap(_feeders);
  std::vector<Feeder> keep;
  for (auto& feeder : running) {
    // Stays false when the feeder throws, which removes it.
    bool more = false;
    try {
      more = feeder(frame);
    } catch (const std::exception& e) {
      Log::Error(std::string("Input: an input feeder failed and was removed: ") + e.what());
    }
    if (more) keep.push_back(std::move(feeder));
  }
  for (auto& added : _feeders) keep.push_back(std::move(added));
  _feeders = std::move(keep);
}

InputSystem::Contact* InputSystem::FindContact(int id) {
  for (auto& contact : _contacts)
    if (contact.id == id) return &contact;
  return nullptr;
}

const InputSystem::Contact* InputSystem::FindContact(int id) const {
  for (const auto& contact : _contacts)
    if (contact.id == id) return &contact;
  return nullptr;
}

// BeginFrame has dropped older ones, so a listed contact that is no longer held must have ended in
// this frame.
bool InputSystem::EndedThisFrame(int id) const {
  const Contact* contact = FindContact(id);
  return contact && !contact->Held();
}

bool InputSystem::BeganThisFrame(int id) const {
  const Contact* contact = FindContact(id);
  return contact && contact->began && contact->Held();
}

bool InputSystem::PinchModifierHeld() const {
  return KeyHeld(pinchModifier) || KeyHeld(Partner(pinchModifier));
}

// Tells whether applying the event now would swallow an edge of this frame. It relies on the
// per-frame flags that BeginFrame clears, so a blocked event gets through at the start of the next
// frame.
bool InputSystem::Blocks(const RawInputEvent& event) const {
  switch (event.type) {
    // The new contact would replace the ended one with the same id, and its end would go
    // unreported.
    case RawInputType::TouchDown: return EndedThisFrame(event.id);
    case RawInputType::TouchUp:
    case RawInputType::TouchCancel: return BeganThisFrame(event.id);
    case RawInputType::MouseDown:
      if (!ValidButton(event.id)) return false;
      if (_mouse.up[event.id]) return true;
      // An emulated press may need contact 0 and, for a pinch, contact 1, so neither may have just
      // ended.
      return event.id == 0 && mouseEmulatesTouch && !_mouse.held[0] && (EndedThisFrame(0) || EndedThisFrame(1));
    case RawInputType::MouseUp: return ValidButton(event.id) && _mouse.down[event.id];
    case RawInputType::KeyDown: return _keysUp.test(KeyIndex(event.key));
    case RawInputType::KeyUp: return _keysDown.test(KeyIndex(event.key));
    case RawInputType::Focus:
      if (event.focused) return false;
      // Losing focus releases everything held, so it waits until this frame's new presses have
      // been seen for a frame.
      if (_keysDown.any()) return true;
      if (std::any_of(_mouse.down.begin(), _mouse.down.end(), [](bool d) { return d; })) return true;
      return std::any_of(_contacts.begin(), _contacts.end(), [](const Contact& c) { return c.began && c.Held(); });
    default: return false;
  }
}

void InputSystem::Apply(const RawInputEvent& event) {
  switch (event.type) {
    case RawInputType::MouseMove: MouseMoveTo(event.position); break;
    case RawInputType::MouseDown: {
      MouseMoveTo(event.position);
      // A second press of a held button only moves the mouse.
      if (!ValidButton(event.id) || _mouse.held[event.id]) break;
      _mouse.held[event.id] = _mouse.down[event.id] = true;
      if (event.id != 0 || !mouseEmulatesTouch) break;
      _mouseContact = true;
      if (PinchModifierHeld()) {
        // A press almost on the centre would put both fingers on one spot. With the centre at
        // (300, 400), a press there moves it to (250, 400) and the second finger lands at (200,
        // 400).
        if (Vector2::Distance(event.position, _pinchCentre) < kPinchMinOffset)
          _pinchCentre = event.position - Vector2{kPinchStartOffset, 0};
        _mousePinch = true;
        ContactDown(0, event.position, true);
        ContactDown(1, _pinchCentre * 2 - event.position, true);
      } else {
        ContactDown(0, event.position, true);
      }
      break;
    }
    case RawInputType::MouseUp: {
      MouseMoveTo(event.position);
      if (!ValidButton(event.id) || !_mouse.held[event.id]) break;
      _mouse.held[event.id] = false;
      _mouse.up[event.id] = true;
      if (event.id == 0 && _mouseContact) {
        ContactUp(0, event.position, false);
        // Decided by the flag set at the press, not by the modifier key, so letting go of the key
        // in mid-pinch still leaves the second finger to be released here.
        if (_mousePinch) ContactUp(1, _pinchCentre * 2 - event.position, false);
        _mouseContact = _mousePinch = false;
      }
      break;
    }
    case RawInputType::MouseWheel:
      _mouse.present = true;
      // Summed, since several wheel events can arrive in one frame.
      _mouse.scroll += event.wheel;
      break;
    case RawInputType::TouchDown:
      if (event.id < 0) {
        Log::Error("Input: finger ids start at 0; a touch with id " + std::to_string(event.id) + " is ignored");
        break;
      }
      ContactDown(event.id, event.position, false, event.touchType);
      break;
    case RawInputType::TouchMove: ContactMove(event.id, event.position); break;
    case RawInputType::TouchUp: ContactUp(event.id, event.position, false); break;
    case RawInputType::TouchCancel: {
      const Contact* contact = FindContact(event.id);
      // A canceled touch stays where it was last seen. For an unknown id the position does not
      // matter, as ContactUp then changes no contact.
      ContactUp(event.id, contact ? contact->position : event.position, true);
      break;
    }
    case RawInputType::KeyDown: {
      std::size_t index = KeyIndex(event.key);
      if (index == 0) break;
      if (IsEditingKey(event.key)) _textEdits.push_back({{}, event.key});
      if (event.key == KeyCode::Backspace) _inputString += '\b';
      if (event.key == KeyCode::Return) _inputString += '\n';
      if (_keysHeld.test(index)) break;  // auto-repeat edits text but is not a new press
      _keysHeld.set(index);
      _keysDown.set(index);
      // Pressing the modifier sets the pinch centre at the mouse. During a running pinch it stays
      // put, or the mirrored finger would jump.
      if ((event.key == pinchModifier || event.key == Partner(pinchModifier)) && !_mousePinch)
        _pinchCentre = _mouse.position;
      break;
    }
    case RawInputType::KeyUp: {
      std::size_t index = KeyIndex(event.key);
      if (index == 0 || !_keysHeld.test(index)) break;
      _keysHeld.reset(index);
      _keysUp.set(index);
      break;
    }
    case RawInputType::Text:
      // An event that does not fit is dropped whole, not cut. With 4090 bytes collected, one of 10
      // bytes is lost, while a later one of 6 still fits.
      if (_inputString.size() + event.text.size() > kMaxInputStringBytes) {
        Log::Warning("Input: more than " + std::to_string(kMaxInputStringBytes) +
                     " bytes of text in one frame; the rest is dropped");
        break;
      }
      _inputString += event.text;
      if (!event.text.empty()) _textEdits.push_back({event.text, KeyCode::None});
      break;
    case RawInputType::Focus:
      // Held input is let go before the engine is told about the change.
      if (!event.focused) LoseFocus();
      _engine.SetApplicationFocus(event.focused);
      break;
    case RawInputType::Visibility:
      if (!event.focused) LoseFocus();
      _engine.SetApplicationVisible(event.focused);
      break;
  }
}

void InputSystem::MouseMoveTo(Vector2 position) {
  _mouse.present = true;
  _mouse.position = position;
  if (!_mouseContact) return;
  ContactMove(0, position);
  // The second finger mirrors the mouse through the centre: centre (250, 400) and mouse (350, 400)
  // put it at (150, 400).
  if (_mousePinch) ContactMove(1, _pinchCentre * 2 - position);
}

void InputSystem::ContactDown(int id, Vector2 position, bool fromMouse, TouchType type) {
  if (Contact* existing = FindContact(id); existing && existing->Held()) {
    existing->position = position;  // a repeated down is a move
    return;
  }
  // An ignored finger stays ignored until its release, even if the others have lifted meanwhile.
  if (std::find(_ignoredContacts.begin(), _ignoredContacts.end(), id) != _ignoredContacts.end()) return;
  bool anotherHeld = std::any_of(_contacts.begin(), _contacts.end(), [](const Contact& c) { return c.Held(); });
  if (!multiTouchEnabled && anotherHeld) {
    // Remembered so that its later release is used up in ContactUp; its moves find no contact and
    // do nothing.
    _ignoredContacts.push_back(id);
    return;
  }
  const double now = _engine.Time().unscaledTime;
  Contact contact;
  contact.id = id;
  contact.position = contact.framePosition = position;
  contact.began = true;
  contact.fromMouse = fromMouse;
  contact.type = type;
  // After a release at 1.0 s, a press 30 pixels away at 1.2 s counts as tap 2; at 1.5 s, or 60
  // pixels away, it starts again at 1.
  bool repeat = _lastTapCount > 0 && now - _lastTapTime <= kMultiTapSeconds &&
                Vector2::Distance(position, _lastTapPosition) <= kMultiTapPixels;
  contact.tapCount = repeat ? _lastTapCount + 1 : 1;
  // Keeps ids unique in the list, since FindContact returns the first match.
  std::erase_if(_contacts, [id](const Contact& c) { return c.id == id; });
  _contacts.push_back(contact);
}

void InputSystem::ContactMove(int id, Vector2 position) {
  // Moves of unknown or already ended contacts are ignored.
  if (Contact* contact = FindContact(id); contact && contact->Held()) contact->position = position;
}

void InputSystem::ContactUp(int id, Vector2 position, bool canceled) {
  if (auto it = std::find(_ignoredContacts.begin(), _ignoredContacts.end(), id); it != _ignoredContacts.end()) {
    _ignoredContacts.erase(it);
    return;
  }
  Contact* contact = FindContact(id);
  if (!contact || !contact->Held()) return;
  contact->position = position;
  if (canceled) {
    contact->canceled = true;
    // A canceled touch breaks the multi-tap chain, so the next press counts as 1.
    _lastTapCount = 0;
    return;
  }
  contact->ended = true;
  _lastTapTime = _engine.Time().unscaledTime;
  _lastTapPosition = position;
  _lastTapCount = contact->tapCount;
}

void InputSystem::LoseFocus() {
  // The window will not report releases that happen while it is away.
  for (auto& contact : _contacts)
    if (contact.Held()) contact.canceled = true;
  _ignoredContacts.clear();
  _lastTapCount = 0;
  for (int b = 0; b < 3; ++b) {
    if (_mouse.held[b]) _mouse.up[b] = true;
    _mouse.held[b] = false;
  }
  _mouseContact = _mousePinch = false;
  // Must come before the reset, which wipes the keys to be reported as released. A real release
  // arriving later finds the key not held and is ignored.
  _keysUp |= _keysHeld;
  _keysHeld.reset();
}

// Rebuilds the touch list from the contacts, one touch each, once no more events will be applied
// in this frame.
void InputSystem::FinishTouches() {
  _touches.clear();
  _touches.reserve(_contacts.size());
  for (const auto& contact : _contacts) {
    Touch touch;
    touch.fingerId = contact.id;
    touch.position = contact.position;
    touch.tapCount = contact.tapCount;
    touch.fromMouse = contact.fromMouse;
    touch.type = contact.type;
    // A new touch reports Began without a delta, even if it also moved in this frame.
    if (contact.began) {
      touch.phase = TouchPhase::Began;
    } else {
      // Covers all moves of the frame: from (100, 100) via (110, 100) to (130, 100) gives (30, 0)
      // and Moved. Going away and back to the same point counts as Stationary.
      touch.deltaPosition = contact.position - contact.framePosition;
      if (contact.canceled) touch.phase = TouchPhase::Canceled;
      else if (contact.ended) touch.phase = TouchPhase::Ended;
      else touch.phase = touch.deltaPosition == Vector2{} ? TouchPhase::Stationary : TouchPhase::Moved;
    }
    _touches.push_back(touch);
  }
}

}  // namespace engine
