#pragma once
// Keeps the scene's pointer routing safe while the panel shows: the event system's standard
// module is swapped for one that folds any pointer id into the range of touch pointers before
// it is looked up (a negative id is the invalid pointer), so ids the panel's element tree hands
// on never reach the routing out of range.
#include "engine/input/StandaloneInputModule.h"

namespace devtools {

class AssistantSafeStandaloneInputModule
    : public engine::Behaviour<AssistantSafeStandaloneInputModule, engine::StandaloneInputModule> {
 public:
  static constexpr int kInvalidPointerId = -1000;
  static constexpr int kTouchPointerCount = 10;
  static constexpr int kFirstTouchPointerId = 0;
  // A missing event or a negative id: the invalid id; else the id folded into the touch range.
  static int ConvertPointerId(const int* pointerId);
  // Takes over the settings of the module it replaces.
  void CopyFrom(const engine::StandaloneInputModule& other);
};

class AssistantEventSystemInputGuard {
 public:
  // Only while the app runs and an event system is current; nothing when the module is safe already.
  static void EnsureSafeInputModule();
};

}  // namespace devtools
