#pragma once
// Whether the app's activity is started (on screen): minimising the window stops it and restoring
// starts it again, as a phone's home button and app switcher do. The Java side's application
// object listens to raise its activity-lifecycle callbacks. Starts started; thread-safe; listeners
// run on the changing thread, after the change.
#include <functional>

namespace engine {

class ActivityState {
 public:
  static bool IsStarted();
  // Notifies the listeners when the state changes; the same state again does nothing.
  static void SetStarted(bool started);
  static int AddListener(std::function<void(bool started)> listener);
  static void RemoveListener(int id);
};

}  // namespace engine
