#pragma once
// The drawn background of a picture: a sky with sun and clouds, distant hills and the
// ground the objects stand on, in one of a few themes. Everything comes from the
// backdrop's own seed, so the base and the changed picture get the same background.
#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace contentgen {

struct Backdrop {
  std::string theme;     // "meadow", "beach", "sunset", "snow", "autumn"
  double horizon = 380;  // y of the line where the ground begins
  uint64_t seed = 0;

  static const std::vector<std::string>& Themes();
  // The highest y where the ground lies under every x (below the sea and the ground's wavy
  // top edge): the feet of an object standing lower than this touch the ground.
  double GroundTop() const;
  void Draw(cairo_t* cr, int width, int height) const;
};

}  // namespace contentgen
