#pragma once
// The layer a screen is placed on. The screen manager's layer parents draw in the order
// background, fixed, level, pop, tutorial, transition, tip; the cache layer is never drawn.
#include <cstdint>

namespace game {

enum class EViewLayer : std::uint8_t {
  BackgroundLayer = 0,
  FixedLayer = 1,
  LevelLayer = 2,
  PopLayer = 3,
  TipLayer = 4,
  TutorialLayer = 5,
  TransitionLayer = 6,
  CacheLayer = 7,
};

inline constexpr int kViewLayerCount = 8;

}  // namespace game
