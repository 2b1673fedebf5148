#pragma once
// How a screen opens (ViewBase::Show).
#include <cstdint>

namespace game {

enum class EViewShow : std::uint8_t {
  None = 0,
  Fade = 1,
  Scale = 2,
  FullScreen = 3,
  Shake = 4,
  MoveFade = 5,
};

}  // namespace game
