#pragma once
// The developer tools sit above the game, so the game reaches them through hooks that
// the tools install when they are linked in. Without them the calls do nothing.
#include <functional>

namespace game {

struct DebugToolsGate {
  // Initialises the in-game debug panel of the debug options page.
  static inline std::function<void()> InitDebugPanel;
  // Shows the in-game debug panel.
  static inline std::function<void()> ShowDebugPanel;
  // Destroys the in-game debug panel (developer mode switched off).
  static inline std::function<void()> DestroyDebugPanel;
  // Declares the level review tool's screens and play mode, as the game declares its own.
  static inline std::function<void()> DeclareReviewScreens;
  // The debug watermark check.
  static inline std::function<void()> CheckAndroidProp;

  // The debug options' developer mode: a developer build and the preference "Cheat_IsOpenCheat" is 1.
  static bool IsOpenCheat();

  static void Reset() {
    InitDebugPanel = nullptr;
    ShowDebugPanel = nullptr;
    CheckAndroidProp = nullptr;
    DestroyDebugPanel = nullptr;
    DeclareReviewScreens = nullptr;
  }
};

}  // namespace game
