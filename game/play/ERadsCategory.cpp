/*
 * Turns an ad placement value into its name by table lookup, with a numeric fallback.
 */
#include "game/play/ERadsCategory.h"

#include <array>

namespace game {

std::string ToString(ERadsCategory category) {
  // Indexed by the enum's value, so the order must match the enum: 6 gives "chest_multiple", while
  // 14 is past the end and gives "14".
  static constexpr std::array<const char*, 14> kNames = {
      "main_hint",   "main_continue",  "event_hint",   "event_continue", "special_hint",
      "special_continue", "chest_multiple", "special_start", "special_reward", "atlas_continue",
      "atlas_hint",  "atlas_reward",   "skip_level",   "daily_task"};
  const int index = static_cast<int>(category);
  if (index < 0 || index >= static_cast<int>(kNames.size())) return std::to_string(index);
  return kNames[static_cast<std::size_t>(index)];
}

}  // namespace game
