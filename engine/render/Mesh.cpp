/*
 * Appends quads and triangle fans to a mesh, computing positions and texture coordinates from the
 * same fractions of the rectangle. Simple, sliced and straight fills end in Mesh::AddQuad. Radial
 * fills are worked out on a unit square with y up: RadialSweep gives the pivot and angles,
 * SquareExit finds where a ray meets the edge, and LocalAt and UvAt map the points to the
 * rectangle and the texture. Builders only add to the mesh, so several images can share one.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {
namespace {

// Flips y, since v grows downwards: a point at the top (y = 1) gets uv.y and one at the bottom
// gets uv.y + uv.height.
Vector2 UvAt(Rect uv, Vector2 normalised) {
  return {uv.x + normalised.x * uv.width, uv.y + (1.0f - normalised.y) * uv.height};
}

Vector2 LocalAt(Rect local, Vector2 normalised) {
  return {local.x + normalised.x * local.width, local.y + normalised.y * local.height};
}

// Where a ray from `c` (inside or on the unit square) at `degrees` leaves the square.
Vector2 SquareExit(Vector2 c, float degrees) {
  const float rad = degrees * kDeg2Rad;
  const float dx = std::cos(rad), dy = std::sin(rad);
  constexpr float kEps = 1e-6f;
  // Stands for no edge found yet; if it is still there after the four tests, the start point is
  // returned.
  float t = 1e9f;
  auto consider = [&t](float candidate) {
    // Skips the edge that the start point lies on, whose distance is 0. From (0, 0) at 90 degrees,
    // dx is within kEps of 0 and is ignored, and dy gives t = 1, so the exit is (0, 1).
    if (candidate > kEps) t = std::min(t, candidate);
  };
  if (dx > kEps) consider((1.0f - c.x) / dx);
  if (dx < -kEps) consider(-c.x / dx);
  if (dy > kEps) consider((1.0f - c.y) / dy);
  if (dy < -kEps) consider(-c.y / dy);
  if (t > 1e8f) return c;
  // Clamping removes rounding errors that would put the point just outside the square.
  return {Clamp01(c.x + dx * t), Clamp01(c.y + dy * t)};
}

struct Sweep {
  Vector2 centre;
  float start;  // degrees
  float sweep;  // signed degrees; negative turns clockwise
};

// Turns method, origin and amount into a pivot, a start angle and a signed turn. Angles run
// anticlockwise from the right, and origins outside 0 to 3 are clamped.
Sweep RadialSweep(const FillSettings& fill) {
  const float amount = Clamp01(fill.amount);
  const int origin = std::clamp(fill.origin, 0, 3);
  struct Range {
    Vector2 centre;
    float lo, hi;
  };
  if (fill.method == FillMethod::Radial360) {
    static constexpr float kStarts[4] = {-90, 0, 90, 180};
    return {{0.5f, 0.5f}, kStarts[origin], (fill.clockwise ? -360.0f : 360.0f) * amount};
  }
  // Each range covers the directions that point into the square from its pivot: from the top left
  // corner (0, 1) that is -90 (down) to 0 (right).
  static const Range k90[4] = {{{0, 0}, 0, 90}, {{0, 1}, -90, 0}, {{1, 1}, 180, 270}, {{1, 0}, 90, 180}};
  static const Range k180[4] = {{{0.5f, 0}, 0, 180}, {{0, 0.5f}, -90, 90}, {{0.5f, 1}, 180, 360}, {{1, 0.5f}, 90, 270}};
  const Range& r = fill.method == FillMethod::Radial90 ? k90[origin] : k180[origin];
  // Radial180 from the bottom, clockwise at amount 0.5, starts at 180 and turns by -90, which
  // uncovers the left half.
  const float range = r.hi - r.lo;
  // Clockwise turns from the high end of the range towards the low end.
  if (fill.clockwise) return {r.centre, r.hi, -range * amount};
  return {r.centre, r.lo, range * amount};
}

// Draws the swept area as a triangle fan around the pivot. For Radial360 from the top, clockwise
// at 0.25, the boundary is (0.5, 1), the corner (1, 1) at offset 45 and (1, 0.5): two triangles
// that fill the top right quadrant.
void AppendRadial(Mesh& mesh, Rect local, Rect uv, Color color, const FillSettings& fill) {
  const Sweep s = RadialSweep(fill);
  const float span = std::fabs(s.sweep);
  const float dir = s.sweep < 0 ? -1.0f : 1.0f;

  // Boundary points in sweep order: the start, the square's corners inside the sweep, the end.
  std::vector<std::pair<float, Vector2>> boundary;
  boundary.push_back({0.0f, SquareExit(s.centre, s.start)});
  static constexpr std::array<Vector2, 4> kCorners = {Vector2{0, 0}, Vector2{0, 1}, Vector2{1, 1}, Vector2{1, 0}};
  for (Vector2 corner : kCorners) {
    Vector2 d = corner - s.centre;
    // A corner that is itself the pivot has no direction from it.
    if (d.Magnitude() < 1e-6f) continue;
    // Measures how far the sweep must turn to reach the corner. Multiplying by dir makes the
    // offset grow along the sweep either way, and the wrap below brings it into 0 to 360.
    float offset = (std::atan2(d.y, d.x) * kRad2Deg - s.start) * dir;
    offset = std::fmod(offset, 360.0f);
    if (offset < 0) offset += 360.0f;
    // Corners at either end of the sweep are left out, because SquareExit already supplies those
    // points.
    if (offset > 1e-4f && offset < span - 1e-4f) boundary.push_back({offset, corner});
  }
  // kCorners is in a fixed order, while the fan needs its points in sweep order. The end point has
  // the largest offset and is added after sorting.
  std::sort(boundary.begin(), boundary.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  boundary.push_back({span, SquareExit(s.centre, s.start + s.sweep)});

  // Indices count from the vertices already in the mesh. The pivot is at base and the boundary
  // points follow from base + 1.
  const int base = static_cast<int>(mesh.vertices.size());
  mesh.vertices.push_back({LocalAt(local, s.centre), UvAt(uv, s.centre), color});
  for (const auto& [offset, p] : boundary) mesh.vertices.push_back({LocalAt(local, p), UvAt(uv, p), color});
  for (int i = 0; i + 1 < static_cast<int>(boundary.size()); ++i) {
    mesh.indices.insert(mesh.indices.end(), {base, base + 1 + i, base + 2 + i});
  }
}

}  // namespace

void Mesh::AddQuad(Rect position, Rect uv, Color color) {
  const Vector2 corners[4] = {{position.x, position.y},
                              {position.x, position.YMax()},
                              {position.XMax(), position.YMax()},
                              {position.XMax(), position.y}};
  // Same corner order as the positions. The bottom corners take uv.YMax(), because v grows
  // downwards while y grows upwards.
  const Vector2 uvs[4] = {{uv.x, uv.YMax()}, {uv.x, uv.y}, {uv.XMax(), uv.y}, {uv.XMax(), uv.YMax()}};
  AddQuad(corners, uvs, color);
}

void Mesh::AddQuad(const Vector2 (&corners)[4], const Vector2 (&uvs)[4], Color color) {
  const int base = static_cast<int>(vertices.size());
  for (int i = 0; i < 4; ++i) vertices.push_back({corners[i], uvs[i], color});
  // The top-left to bottom-right diagonal: see UIMesh::AddQuad.
  indices.insert(indices.end(), {base, base + 1, base + 3, base + 1, base + 2, base + 3});
}

Rect SpriteUvRect(Rect spritePixels, int textureWidth, int textureHeight) {
  // Without a usable texture size there is nothing to divide by, so the whole texture is taken.
  if (textureWidth <= 0 || textureHeight <= 0) return {0, 0, 1, 1};
  const float w = static_cast<float>(textureWidth), h = static_cast<float>(textureHeight);
  // The top edge of the sprite becomes the smaller v. In a 100 by 200 texture, a sprite at (10,
  // 20) sized 30 by 40 has its top at 60, giving v = (200 - 60) / 200 = 0.7 and a height of 0.2.
  return {spritePixels.x / w, (h - spritePixels.YMax()) / h, spritePixels.width / w, spritePixels.height / h};
}

void AppendSimpleMesh(Mesh& mesh, Rect local, Rect uv, Color color) {
  // Only sizes of exactly zero are dropped; negative ones go on to AddQuad.
  if (local.width == 0 || local.height == 0) return;
  mesh.AddQuad(local, uv, color);
}

// Cuts the rectangle and the sprite with four lines per axis each and pairs the cells by row and
// column, giving up to nine quads.
void AppendSlicedMesh(Mesh& mesh, Rect local, Rect spritePixels, Vector4 border, float borderScale, int textureWidth,
                      int textureHeight, Color color, bool fillCenter) {
  if (local.width <= 0 || local.height <= 0 || spritePixels.width <= 0 || spritePixels.height <= 0) return;
  // Border in sprite pixels, clamped to the sprite.
  float bl = std::clamp(border.x, 0.0f, spritePixels.width), br = std::clamp(border.z, 0.0f, spritePixels.width);
  float bb = std::clamp(border.y, 0.0f, spritePixels.height), bt = std::clamp(border.w, 0.0f, spritePixels.height);
  // The same border in local units, shrunk in proportion when the rectangle is too small for it.
  float scale = borderScale > 0 ? borderScale : 1.0f;
  float ll = bl * scale, lr = br * scale, lb = bb * scale, lt = bt * scale;
  // With scaled borders of 20 and 40 in a width of 30, k is 0.5 and they become 10 and 20. The
  // sprite cuts below still use the unscaled border, so the whole border image is squeezed in.
  if (ll + lr > local.width && ll + lr > 0) {
    float k = local.width / (ll + lr);
    ll *= k;
    lr *= k;
  }
  if (lb + lt > local.height && lb + lt > 0) {
    float k = local.height / (lb + lt);
    lb *= k;
    lt *= k;
  }
  const float xs[4] = {local.x, local.x + ll, local.XMax() - lr, local.XMax()};
  const float ys[4] = {local.y, local.y + lb, local.YMax() - lt, local.YMax()};
  const float px[4] = {spritePixels.x, spritePixels.x + bl, spritePixels.XMax() - br, spritePixels.XMax()};
  const float py[4] = {spritePixels.y, spritePixels.y + bb, spritePixels.YMax() - bt, spritePixels.YMax()};
  const float tw = textureWidth > 0 ? static_cast<float>(textureWidth) : 1.0f;
  const float th = textureHeight > 0 ? static_cast<float>(textureHeight) : 1.0f;
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      // Row 1, column 1 is the centre cell, left open for frames.
      if (!fillCenter && row == 1 && col == 1) continue;
      Rect pos = Rect::MinMax(xs[col], ys[row], xs[col + 1], ys[row + 1]);
      // Cells without area are skipped, such as a side whose border is 0 or a middle that the
      // borders have used up.
      if (pos.width <= 0 || pos.height <= 0) continue;
      // Rows count from the bottom, so the upper cut py[row + 1] gives the smaller v.
      Rect uv = Rect::MinMax(px[col] / tw, (th - py[row + 1]) / th, px[col + 1] / tw, (th - py[row]) / th);
      mesh.AddQuad(pos, uv, color);
    }
  }
}

// Position and uv are cut by the same fractions, so the sprite is uncovered in place and not
// squeezed.
void AppendFilledMesh(Mesh& mesh, Rect local, Rect uv, Color color, const FillSettings& fill) {
  const float amount = Clamp01(fill.amount);
  if (amount <= 0 || local.width == 0 || local.height == 0) return;
  // A full fill is the plain quad for every method, so AppendRadial gets only amounts between 0
  // and 1 and its start and end rays stay apart on a full circle.
  if (amount >= 1) {
    mesh.AddQuad(local, uv, color);
    return;
  }
  switch (fill.method) {
    case FillMethod::Horizontal: {
      // Origin 1 fills from the right; other values fill from the left. At amount 0.25 from the
      // right, x0 is 0.75 and the last quarter is drawn.
      float x0 = fill.origin == 1 ? 1.0f - amount : 0.0f;
      float x1 = x0 + amount;
      Rect pos = Rect::MinMax(local.x + x0 * local.width, local.y, local.x + x1 * local.width, local.YMax());
      Rect part = Rect::MinMax(uv.x + x0 * uv.width, uv.y, uv.x + x1 * uv.width, uv.YMax());
      mesh.AddQuad(pos, part, color);
      return;
    }
    case FillMethod::Vertical: {
      // Origin 1 fills from the top. At amount 0.25, y0 is 0.75 and y1 is 1, so v covers the first
      // quarter of the uv range.
      float y0 = fill.origin == 1 ? 1.0f - amount : 0.0f;
      float y1 = y0 + amount;
      Rect pos = Rect::MinMax(local.x, local.y + y0 * local.height, local.XMax(), local.y + y1 * local.height);
      // v runs downwards: the bottom of the rectangle is the end of the uv range.
      Rect part = Rect::MinMax(uv.x, uv.y + (1.0f - y1) * uv.height, uv.XMax(), uv.y + (1.0f - y0) * uv.height);
      mesh.AddQuad(pos, part, color);
      return;
    }
    case FillMethod::Radial90:
    case FillMethod::Radial180:
    case FillMethod::Radial360:
      AppendRadial(mesh, local, uv, color, fill);
      return;
  }
}

}  // namespace engine
