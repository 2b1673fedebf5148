#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/media/Texture.h"

namespace engine::render_test {

inline constexpr int kW = 200;
inline constexpr int kH = 160;

// No display in CI: every renderer here is offscreen, and SDL is told so before anything starts it.
inline void UseHeadlessDrivers() {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// Screen space has y up; screenshots have row 0 at the top.
inline Color At(const Texture& shot, int x, int yUp) { return shot.GetPixel(x, shot.Height() - 1 - yUp); }

inline std::shared_ptr<Texture> Solid(int w, int h, Color c) {
  auto t = std::make_shared<Texture>(w, h);
  t->Fill(c);
  return t;
}

inline ::testing::AssertionResult Near(Color actual, Color expected, float tolerance = 1.5f / 255) {
  if (std::fabs(actual.r - expected.r) <= tolerance && std::fabs(actual.g - expected.g) <= tolerance &&
      std::fabs(actual.b - expected.b) <= tolerance && std::fabs(actual.a - expected.a) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "got (" << actual.r * 255 << ", " << actual.g * 255 << ", " << actual.b * 255
                                       << ", " << actual.a * 255 << "), expected (" << expected.r * 255 << ", "
                                       << expected.g * 255 << ", " << expected.b * 255 << ", " << expected.a * 255
                                       << ")";
}

inline const Color kRed{1, 0, 0, 1};
inline const Color kBlue{0, 0, 1, 1};
inline const Color kBlack{0, 0, 0, 1};
inline const Color kWhite{1, 1, 1, 1};

}  // namespace engine::render_test
