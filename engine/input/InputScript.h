#pragma once
// Recorded input as text, one step per line, played frame by frame by InputScriptPlayer.
//
//   # a comment runs to the end of the line
//   units design                 design (default) | normalized | screen
//   at 5 tap 540 960             at frame 5 of the run (the first frame after Play is 1)
//   after screen MainView tap 540 1700
//   after screen LevelView timeout 600     a trigger alone just waits; the run fails after 600 frames
//   drag 100 900 900 900 frames 20
//   pinch 540 800 200 400 frames 10        centre x y, start and end distance
//   press 1 540 960 / move 1 600 960 / release 1 600 960
//   back
//   key Return
//   text "hello \"you\""
//   scroll 540 960 -1            wheel notches at a point
//   wait 30                      frames; "wait 1.5s" waits seconds of unscaled time
//   pause / resume               the window minimised and restored (the app leaves the screen)
//   network wifi,vpn             the device's connections from here on; "network none" drops them
//
// Steps start in order. A step without a trigger starts the frame after the previous step's last
// event. "at N" starts at frame N, or as soon as the step before it has started when that is later;
// it may overlap the gesture before it, and "at" frames may not go back. "after screen NAME" waits
// until the previous step is over and the object NAME (a name or a path from a root) is active. Coordinates have their origin at the bottom left, y up, like the
// screen: design units map 1080 x 1920 onto the screen, normalized ones 1 x 1; pinch distances
// scale with the screen width. Gesture frame plans are those of InputInjector.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/input/KeyCode.h"

namespace engine {

enum class InputScriptUnits { Design, Normalized, Screen };

struct InputScriptStep {
  enum class Trigger { AfterPrevious, AtFrame, AfterScreen };
  enum class Action { None, Tap, Press, Move, Release, Drag, Pinch, Key, Text, Scroll, WaitFrames, WaitSeconds,
                      Pause, Resume, Network };

  int line = 0;
  Trigger trigger = Trigger::AfterPrevious;
  int64_t frame = 0;          // AtFrame
  std::string screen;         // AfterScreen
  int64_t timeoutFrames = 0;  // AfterScreen; 0 waits for ever
  Action action = Action::None;
  InputScriptUnits units = InputScriptUnits::Design;
  Vector2 a, b;               // positions (b: drag end)
  float startDistance = 0, endDistance = 0;
  float scroll = 0;
  int pointer = 0;
  int frames = 0;             // drag, pinch, wait
  double seconds = 0;
  KeyCode key = KeyCode::None;
  std::string text;
  std::vector<std::string> networks;  // Network: the connection kinds, empty for none
};

struct InputScriptParse;

class InputScript {
 public:
  static InputScriptParse Parse(std::string_view text);
  static InputScriptParse Load(const std::filesystem::path& path);

  const std::vector<InputScriptStep>& Steps() const { return _steps; }

 private:
  friend class InputScriptParser;
  std::vector<InputScriptStep> _steps;
};

struct InputScriptParse {
  std::optional<InputScript> script;
  int errorLine = 0;  // 1-based; 0 when parsing succeeded or the file could not be read
  std::string error;  // "input script line 4: expected ..., got '...'"
  bool Ok() const { return script.has_value(); }
};

}  // namespace engine
