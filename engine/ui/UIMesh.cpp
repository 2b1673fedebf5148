/*
 * Collects vertices and the index triples that join them into triangles. AddQuad builds on
 * AddVertex and AddTriangle, and Area and Bounds read the result back.
 */
#include "engine/ui/UIMesh.h"

#include <algorithm>
#include <cmath>

namespace engine {

uint32_t UIMesh::AddVertex(Vector2 position, Vector2 uv, Color color) {
  vertices.push_back({position, uv, color});
  return static_cast<uint32_t>(vertices.size() - 1);
}

void UIMesh::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
  indices.push_back(a);
  indices.push_back(b);
  indices.push_back(c);
}

void UIMesh::AddQuad(Vector2 posMin, Vector2 posMax, Vector2 uvMin, Vector2 uvMax, Color color) {
  // A quad of zero width or height passes this test and still adds four vertices and two
  // triangles.
  if (posMin.x > posMax.x || posMin.y > posMax.y) return;
  uint32_t start = AddVertex(posMin, uvMin, color);
  AddVertex({posMin.x, posMax.y}, {uvMin.x, uvMax.y}, color);
  AddVertex(posMax, uvMax, color);
  AddVertex({posMax.x, posMin.y}, {uvMax.x, uvMin.y}, color);
  // Split along the top-left to bottom-right diagonal: SDL 2.26's software renderer reads
  // outside large textures for quads split along the other one.
  AddTriangle(start, start + 1, start + 3);
  AddTriangle(start + 1, start + 2, start + 3);
}

float UIMesh::Area() const {
  float area = 0;
  // Half the cross product of two edges, made positive so winding does not matter; overlapping
  // triangles count twice. Corners (0,0), (4,0), (0,2) give 8 / 2 = 4.
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    Vector2 a = vertices[indices[i]].position;
    Vector2 b = vertices[indices[i + 1]].position;
    Vector2 c = vertices[indices[i + 2]].position;
    area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
  }
  return area;
}

Rect UIMesh::Bounds() const {
  // Starting from the first vertex rather than zero keeps the origin out of the box. Vertices that
  // no triangle uses still count.
  if (vertices.empty()) return {};
  float xMin = vertices[0].position.x, xMax = xMin, yMin = vertices[0].position.y, yMax = yMin;
  for (const auto& v : vertices) {
    xMin = std::min(xMin, v.position.x);
    xMax = std::max(xMax, v.position.x);
    yMin = std::min(yMin, v.position.y);
    yMax = std::max(yMax, v.position.y);
  }
  return Rect::MinMax(xMin, yMin, xMax, yMax);
}

}  // namespace engine
