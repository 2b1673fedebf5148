#pragma once
// Only the start-up entry exists so far; it acts once per process.
namespace game {

class GlorySystem {
 public:
  static void Initialize();
  static bool IsInitialized();
  static void Reset();
};

}  // namespace game
