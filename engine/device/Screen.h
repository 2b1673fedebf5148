#pragma once
// Screen power setting the game chooses at start: how long the display may stay idle
// before it dims. Kept for the platform layer to apply; a desktop run only records it.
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
