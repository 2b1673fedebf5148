/*
 * Builds partly filled rectangles with AppendFilledMesh, adds up the areas of their triangles and
 * checks that radial, horizontal and vertical fills cover the expected share of the rectangle.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Mesh.h"
#include "engine/tests/render/RenderFixture.h"

namespace engine {
namespace {

using namespace engine::render_test;

TEST(RenderMeshTest, RadialFillsCoverTheirShareOfTheRectangle) {
  auto area = [](const Mesh& m) {
    double sum = 0;
    for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
      Vector2 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
              c = m.vertices[m.indices[i + 2]].position;
      // Half the absolute cross product is the triangle's area whichever way it winds; overlapping
      // triangles would count twice and raise the sum.
      sum += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    return sum;
  };
  // In normalised space, an eighth of a 360 fill ends at a corner: an eighth of the area.
  struct Case {
    FillMethod method;
    int origin;
    float amount;
    bool clockwise;
    double share;
  } cases[] = {{FillMethod::Radial360, 0, 0.125f, true, 0.125}, {FillMethod::Radial360, 2, 0.5f, false, 0.5},
               {FillMethod::Radial360, 1, 0.75f, true, 0.75},   {FillMethod::Radial180, 0, 0.5f, true, 0.5},
               {FillMethod::Radial180, 3, 0.25f, false, 0.125}, {FillMethod::Radial90, 0, 0.5f, true, 0.5},
               {FillMethod::Radial90, 2, 0.5f, false, 0.5},     {FillMethod::Horizontal, 1, 0.3f, true, 0.3},
               {FillMethod::Vertical, 0, 0.6f, true, 0.6},      {FillMethod::Radial360, 0, 0.0f, true, 0.0}};
  for (const Case& c : cases) {
    Mesh mesh;
    AppendFilledMesh(mesh, {0, 0, 40, 20}, {0, 0, 1, 1}, kWhite, {c.method, c.origin, c.amount, c.clockwise});
    // A full share is 40 * 20 = 800. Radial180 at 0.25 sweeps 45 degrees from the middle of a
    // side: in the unit square that is a triangle of 0.5 * 0.5 / 2 = 0.125.
    EXPECT_NEAR(area(mesh), c.share * 800, 0.5) << static_cast<int>(c.method) << " origin " << c.origin;
  }
}

}  // namespace
}  // namespace engine
