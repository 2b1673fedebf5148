#pragma once
// Only the start-up entry exists so far; it acts once per process.
namespace game {

class EventManager {
 public:
  static void Init();
  static bool IsInitialized();
  static void Reset();
};

}  // namespace game
