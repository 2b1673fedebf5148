#pragma once
// How a screen closes (ViewBase::Close).
#include <cstdint>

namespace game {

enum class EViewClose : std::uint8_t {
  None = 0,
  Fade = 1,
  Scale = 2,
  MoveFade = 3,
};

}  // namespace game
