#pragma once
// Plays an input script on the live engine, feeding the injector from the Input phase of each
// frame (see InputScript.h for the timing rules). The engine's input system keeps the player
// running until it ends; the returned handle only observes or stops it. Main thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/input/InputScript.h"

namespace engine {

class InputScriptPlayer : public std::enable_shared_from_this<InputScriptPlayer> {
 public:
  enum class State { Playing, Finished, Failed, Stopped };

  // Frame 1 of the script is the next frame whose Input phase runs. Null, with an error logged,
  // without a live engine.
  static std::shared_ptr<InputScriptPlayer> Play(InputScript script);

  explicit InputScriptPlayer(InputScript script);

  State GetState() const { return _state; }
  // Finished (every event applied), failed or stopped.
  bool IsDone() const { return _state != State::Playing; }
  // Why the run failed ("input script line 3: ..."); empty otherwise.
  const std::string& Error() const { return _error; }
  // The line of the step being waited for or run; 0 once done.
  int CurrentLine() const;
  // Engine frame count of script frame 0.
  int64_t Origin() const { return _origin; }
  // Stops feeding; gestures already handed to the injector still complete.
  void Stop();

  // Feeds the steps due by `frame`; false once done.
  bool Step(int64_t frame);

 private:
  bool Ready(const InputScriptStep& step, int64_t frame);
  int64_t Run(const InputScriptStep& step, int64_t frame);
  void Fail(std::string message);

  InputScript _script;
  State _state = State::Playing;
  std::string _error;
  std::size_t _next = 0;
  int64_t _origin = 0;
  int64_t _readyFrame = 0;   // steps without a trigger wait for this frame...
  double _readyTime = 0;     // ...and this unscaled time
  int64_t _waitSince = -1;   // first frame an "after screen" step waited
};

}  // namespace engine
