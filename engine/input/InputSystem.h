#pragma once
// The input state of one engine and the frame step that refreshes it. The facades
// (Input, InputBackend, InputInjector, InputScriptPlayer) reach it through Current().
//
// Each frame, in the engine's Input phase:
//   1. touches that ended last frame are dropped; per-frame flags are cleared
//   2. feeders (script players) run and may schedule events for this frame
//   3. events left over from the last frame, then events due by this frame, are applied in order
//      (see Input.h for the rule that keeps a press and its release in separate frames)
//   4. touch phases and deltas are worked out
//   5. the current EventSystem routes pointer events and text entry
// Main thread only.
#include <array>
#include <bitset>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputBackend.h"

namespace engine {

class Engine;

class InputSystem {
 public:
  // Typed text and editing keys of a frame, in the order they came (for the focused text field).
  struct TextEdit {
    std::string text;              // typed characters, or empty for a key
    KeyCode key = KeyCode::None;   // Backspace, Delete, arrows, Home, End, Return, Escape; repeats included
  };

  // Called once per frame with the frame number; returns false when it has nothing more to feed.
  using Feeder = std::function<bool(int64_t frame)>;

  // The live engine's input system, made on first use (it adds the engine's Input frame hook
  // and lives as long as the engine); null without an engine.
  static InputSystem* Current();

  explicit InputSystem(Engine& engine);
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;

  // The first frame whose Input phase has not applied its events yet.
  int64_t NextInputFrame() const;
  // Applies the event in the Input phase of `frame`; a frame already past means the next one.
  void Schedule(int64_t frame, RawInputEvent event);
  void Enqueue(RawInputEvent event) { Schedule(0, std::move(event)); }
  std::size_t PendingEventCount() const { return _scheduled.size() + _deferred.size(); }
  void AddFeeder(Feeder feeder);

  const std::vector<Touch>& Touches() const { return _touches; }
  bool multiTouchEnabled = true;
  bool mouseEmulatesTouch = true;
  KeyCode pinchModifier = KeyCode::LeftControl;

  Vector2 MousePosition() const { return _mouse.position; }
  Vector2 MouseDelta() const { return _mouse.position - _mouse.framePosition; }
  bool MousePresent() const { return _mouse.present; }
  bool MouseHeld(int button) const { return ValidButton(button) && _mouse.held[button]; }
  bool MouseDown(int button) const { return ValidButton(button) && _mouse.down[button]; }
  bool MouseUp(int button) const { return ValidButton(button) && _mouse.up[button]; }
  Vector2 ScrollDelta() const { return _mouse.scroll; }
  bool KeyHeld(KeyCode key) const { return _keysHeld.test(KeyIndex(key)); }
  bool KeyDown(KeyCode key) const { return _keysDown.test(KeyIndex(key)); }
  bool KeyUp(KeyCode key) const { return _keysUp.test(KeyIndex(key)); }
  bool AnyKeyHeld() const { return _keysHeld.any(); }
  const std::string& InputString() const { return _inputString; }
  const std::vector<TextEdit>& TextEdits() const { return _textEdits; }

  // The frame step; the engine hook calls it.
  void RunFrame();

 private:
  struct Contact {
    int id = 0;
    Vector2 position;
    Vector2 framePosition;  // where it was when the frame began
    int tapCount = 1;
    bool began = false;
    bool ended = false;
    bool canceled = false;
    bool fromMouse = false;
    TouchType type = TouchType::Direct;
    bool Held() const { return !ended && !canceled; }
  };
  struct MouseState {
    Vector2 position;
    Vector2 framePosition;
    bool present = false;
    std::array<bool, 3> held{}, down{}, up{};
    Vector2 scroll;
  };

  static bool ValidButton(int button) { return button >= 0 && button < 3; }
  static std::size_t KeyIndex(KeyCode key) {
    auto index = static_cast<std::size_t>(key);
    return index < static_cast<std::size_t>(kKeyCodeCount) ? index : 0;
  }

  void BeginFrame();
  void RunFeeders(int64_t frame);
  bool Blocks(const RawInputEvent& event) const;
  void Apply(const RawInputEvent& event);
  void FinishTouches();

  Contact* FindContact(int id);
  const Contact* FindContact(int id) const;
  bool EndedThisFrame(int id) const;
  bool BeganThisFrame(int id) const;
  void ContactDown(int id, Vector2 position, bool fromMouse, TouchType type = TouchType::Direct);
  void ContactMove(int id, Vector2 position);
  void ContactUp(int id, Vector2 position, bool canceled);
  void MouseMoveTo(Vector2 position);
  bool PinchModifierHeld() const;
  void LoseFocus();

  Engine& _engine;
  int64_t _collectingFrame = -1;  // the frame whose events are being gathered, inside RunFrame

  std::multimap<int64_t, RawInputEvent> _scheduled;
  std::deque<RawInputEvent> _deferred;
  std::vector<Feeder> _feeders;

  std::vector<Contact> _contacts;  // in the order they began
  std::vector<int> _ignoredContacts;
  std::vector<Touch> _touches;
  double _lastTapTime = -1;
  Vector2 _lastTapPosition;
  int _lastTapCount = 0;

  MouseState _mouse;
  bool _mouseContact = false;  // the left button is emulating a touch
  bool _mousePinch = false;
  Vector2 _pinchCentre;

  std::bitset<kKeyCodeCount> _keysHeld, _keysDown, _keysUp;
  std::string _inputString;
  std::vector<TextEdit> _textEdits;
};

}  // namespace engine
