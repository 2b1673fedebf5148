#pragma once
// The triangles a widget asks the renderer to draw. Positions are in the widget's own
// rectangle space (pivot at the origin, y up); texture coordinates are normalised with
// v = 0 at the texture's top row, the order textures are stored and uploaded in.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct UIVertex {
  Vector2 position;
  Vector2 uv;
  Color color;
};

class UIMesh {
 public:
  std::vector<UIVertex> vertices;
  std::vector<uint32_t> indices;  // three per triangle

  void Clear() {
    vertices.clear();
    indices.clear();
  }
  bool Empty() const { return indices.empty(); }
  int TriangleCount() const { return static_cast<int>(indices.size() / 3); }
  uint32_t AddVertex(Vector2 position, Vector2 uv, Color color);
  void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
  // Corners from (min x, min y) anticlockwise; skipped when the quad is inverted on either axis.
  void AddQuad(Vector2 posMin, Vector2 posMax, Vector2 uvMin, Vector2 uvMax, Color color);
  // Sum of the triangles' areas, for checks.
  float Area() const;
  // Bounding box of the vertices (empty rectangle when there are none).
  Rect Bounds() const;
};

}  // namespace engine
