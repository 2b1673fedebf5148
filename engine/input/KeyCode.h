#pragma once
// The keys the engine reports: Escape doubles as the phone's back key; letters,
// digits, Backspace and Return serve text entry; Ctrl drives the desktop pinch.
#include <cstdint>
#include <optional>
#include <string_view>

namespace engine {

enum class KeyCode : uint8_t {
  None = 0,
  Escape,
  Backspace,
  Return,
  Tab,
  Space,
  Delete,
  Home,
  End,
  LeftArrow,
  RightArrow,
  UpArrow,
  DownArrow,
  LeftControl,
  RightControl,
  LeftShift,
  RightShift,
  LeftAlt,
  RightAlt,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count  // not a key
};

inline constexpr int kKeyCodeCount = static_cast<int>(KeyCode::Count);

// "Escape", "A", "Alpha7", "F3"...
std::string_view KeyCodeName(KeyCode key);
// The inverse of KeyCodeName, ignoring case; also "Back" (Escape), "Enter" (Return), "Ctrl"
// (LeftControl) and single letters or digits ("a", "7"). Empty for anything else.
std::optional<KeyCode> KeyCodeFromName(std::string_view name);

}  // namespace engine
