/*
 * Plays a parsed script by starting its steps in order and handing their actions to the input
 * injector. Play registers a feeder with the input system, which then calls Step once per Input
 * phase. Step asks Ready whether the next step may start and lets Run perform it; the end frame
 * Run returns decides when the following step may begin. Once the state leaves Playing, Step
 * returns false and the input system drops the feeder.
 */
#include "engine/input/InputScriptPlayer.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/DeviceInfo.h"
#include "engine/input/InputInjector.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {
namespace {

constexpr float kDesignWidth = 1080;
constexpr float kDesignHeight = 1920;

// Uses the screen size at the moment the step starts. On a 720 x 1280 screen, design point (540,
// 960) becomes (360, 640).
Vector2 ToScreen(Vector2 p, InputScriptUnits units) {
  Vector2 screen = Canvas::ScreenSize();
  switch (units) {
    case InputScriptUnits::Design: return {p.x * screen.x / kDesignWidth, p.y * screen.y / kDesignHeight};
    case InputScriptUnits::Normalized: return {p.x * screen.x, p.y * screen.y};
    case InputScriptUnits::Screen: return p;
  }
  return p;
}

// Scales by width alone, so a pinch keeps its proportions on any aspect ratio: design distance 300
// on a 720 pixel wide screen is 200.
float DistanceToScreen(float d, InputScriptUnits units) {
  float width = Canvas::ScreenSize().x;
  switch (units) {
    case InputScriptUnits::Design: return d * width / kDesignWidth;
    case InputScriptUnits::Normalized: return d * width;
    case InputScriptUnits::Screen: return d;
  }
  return d;
}

bool ScreenActive(const std::string& name) {
  GameObject* object = FindObject(name);
  return object && object->ActiveInHierarchy();
}

}  // namespace

std::shared_ptr<InputScriptPlayer> InputScriptPlayer::Play(InputScript script) {
  InputSystem* system = InputSystem::Current();
  if (!system) {
    Log::Error("Input script: no live engine to play on");
    return nullptr;
  }
  auto player = std::make_shared<InputScriptPlayer>(std::move(script));
  // Makes the next input frame script frame 1: if that is engine frame 101, the origin is 100 and
  // "at 5" is due at 105.
  player->_origin = system->NextInputFrame() - 1;
  player->_readyFrame = player->_origin + 1;
  // The lambda's shared pointer keeps the player alive until Step returns false, even if the
  // caller drops the handle.
  system->AddFeeder([player](int64_t frame) { return player->Step(frame); });
  return player;
}

InputScriptPlayer::InputScriptPlayer(InputScript script) : _script(std::move(script)) {}

int InputScriptPlayer::CurrentLine() const {
  if (IsDone() || _next >= _script.Steps().size()) return 0;
  return _script.Steps()[_next].line;
}

void InputScriptPlayer::Stop() {
  // A run that has already finished or failed keeps that result.
  if (_state == State::Playing) _state = State::Stopped;
}

void InputScriptPlayer::Fail(std::string message) {
  _state = State::Failed;
  _error = std::move(message);
  Log::Error(_error);
}

bool InputScriptPlayer::Ready(const InputScriptStep& step, int64_t frame) {
  using Trigger = InputScriptStep::Trigger;
  // Skips the ready frame and time below, which is what lets an "at" step overlap the gesture
  // before it.
  if (step.trigger == Trigger::AtFrame) return frame >= _origin + step.frame;
  double now = Engine::Current().Time().unscaledTime;
  if (frame < _readyFrame || now < _readyTime) return false;
  if (step.trigger == Trigger::AfterPrevious) return true;
  if (ScreenActive(step.screen)) return true;
  if (_waitSince < 0) _waitSince = frame;
  // Counted from the first frame in which only the screen was missing: with a timeout of 600, a
  // wait begun at frame 100 fails at 700.
  if (step.timeoutFrames > 0 && frame - _waitSince >= step.timeoutFrames)
    Fail("input script line " + std::to_string(step.line) + ": screen '" + step.screen +
         "' did not become active within " + std::to_string(step.timeoutFrames) + " frames");
  return false;
}

bool InputScriptPlayer::Step(int64_t frame) {
  if (_state != State::Playing) return false;
  const auto& steps = _script.Steps();
  // Loops because several steps can start in one frame, such as two "at" steps with the same
  // number.
  while (_next < steps.size()) {
    const InputScriptStep& step = steps[_next];
    // Ready may have called Fail, so the state tells a step still waiting from a failed run.
    if (!Ready(step, frame)) return _state == State::Playing;
    _waitSince = -1;
    // Must be cleared before Run, where a wait in seconds sets it anew.
    _readyTime = 0;
    int64_t end = Run(step, frame);
    if (step.action == InputScriptStep::Action::WaitFrames) {
      // "wait 30" started at frame 100 frees the next step at 130.
      _readyFrame = frame + step.frames;
    } else if (step.action == InputScriptStep::Action::None) {
      // A trigger alone uses up no frame, so the next step may start in this one.
      _readyFrame = frame;
    } else {
      _readyFrame = end + 1;
    }
    ++_next;
  }
  // All steps have started, but the run stays open until the last one's events or wait are over.
  if (frame < _readyFrame || Engine::Current().Time().unscaledTime < _readyTime) return true;
  _state = State::Finished;
  return false;
}

int64_t InputScriptPlayer::Run(const InputScriptStep& step, int64_t frame) {
  using Action = InputScriptStep::Action;
  const Vector2 a = ToScreen(step.a, step.units);
  switch (step.action) {
    case Action::None: return frame;
    case Action::Tap: return InputInjector::Tap(a, frame, step.pointer);
    case Action::Press: return InputInjector::Press(step.pointer, a, frame);
    case Action::Move: return InputInjector::Move(step.pointer, a, frame);
    case Action::Release: return InputInjector::Release(step.pointer, a, frame);
    case Action::Drag: return InputInjector::Drag(a, ToScreen(step.b, step.units), step.frames, frame, step.pointer);
    case Action::Pinch:
      return InputInjector::Pinch(a, DistanceToScreen(step.startDistance, step.units),
                                  DistanceToScreen(step.endDistance, step.units), step.frames, frame);
    case Action::Key: return InputInjector::Key(step.key, frame);
    case Action::Text: return InputInjector::Text(step.text, frame);
    case Action::Scroll: return InputInjector::Scroll(a, {0, step.scroll}, frame);
    case Action::WaitFrames: return frame;
    case Action::Pause: return InputInjector::Visibility(false, frame);
    case Action::Resume: return InputInjector::Visibility(true, frame);
    case Action::Network:
      DeviceInfo::Instance().SetNetworkConnections(step.networks);
      return frame;
    case Action::WaitSeconds:
      _readyTime = Engine::Current().Time().unscaledTime + step.seconds;
      return frame - 1;  // the next step may start this frame once the time has passed
  }
  return frame;
}

}  // namespace engine

