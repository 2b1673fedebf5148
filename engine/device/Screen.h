#pragma once
// Screen power setting the game chooses at start: how long the display may stay idle
// before it dims. The desktop window applies NeverSleep by keeping the screen saver off.
namespace engine {

struct SleepTimeout {
  static constexpr int NeverSleep = -1;
  static constexpr int SystemSetting = -2;
};

class Screen {
 public:
  static int SleepTimeoutSeconds();
  static void SetSleepTimeout(int value);
};

}  // namespace engine
