/*
 * Translates between key codes and their names through one table indexed by the enum value. Code
 * to name is a bounds-checked lookup; name to code tries a single letter or digit, then the
 * aliases, then a case-blind scan of the table. Both directions depend on the table following the
 * enum's order.
 */
#include "engine/input/KeyCode.h"

#include <array>
#include <cctype>
#include <string>

namespace engine {
namespace {

constexpr std::array<std::string_view, kKeyCodeCount> kNames = {
    "None",      "Escape",     "Backspace",   "Return",       "Tab",       "Space",      "Delete",
    "Home",      "End",        "LeftArrow",   "RightArrow",   "UpArrow",   "DownArrow",  "LeftControl",
    "RightControl", "LeftShift", "RightShift", "LeftAlt",     "RightAlt",
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "Alpha0", "Alpha1", "Alpha2", "Alpha3", "Alpha4", "Alpha5", "Alpha6", "Alpha7", "Alpha8", "Alpha9",
    "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
};
// A forgotten name would shift the later ones and leave the last slot empty, which fails here.
static_assert(kNames[kKeyCodeCount - 1] == "F12", "one name per key, in enum order");

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // tolower is undefined for negative char values, hence the casts.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

}  // namespace

std::string_view KeyCodeName(KeyCode key) {
  auto index = static_cast<std::size_t>(key);
  return index < kNames.size() ? kNames[index] : std::string_view("None");
}

std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
  // 'c' becomes 'C', 2 past 'A', giving KeyCode::A + 2; letters and digits must stay contiguous in
  // the enum.
  if (name.size() == 1) {
    char c = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (c >= 'A' && c <= 'Z') return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (c - 'A'));
    if (c >= '0' && c <= '9') return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (c - '0'));
  }
  if (EqualsIgnoreCase(name, "Back")) return KeyCode::Escape;
  if (EqualsIgnoreCase(name, "Enter")) return KeyCode::Return;
  if (EqualsIgnoreCase(name, "Ctrl")) return KeyCode::LeftControl;
  // Starting at 1 makes "None" an unknown name.
  for (std::size_t i = 1; i < kNames.size(); ++i)
    if (EqualsIgnoreCase(name, kNames[i])) return static_cast<KeyCode>(i);
  return std::nullopt;
}

}  // namespace engine
