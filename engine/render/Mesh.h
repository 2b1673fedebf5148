#pragma once
// Triangle meshes of UI drawing and the builders that turn a sprite rectangle into them:
// simple, nine-sliced and filled (horizontal, vertical, radial) images.
//
// Positions are in the widget's local space (y up); the renderer maps them to the screen.
// UVs are normalised texture coordinates with v = 0 at the texture's top row, which is
// how textures are stored and uploaded.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct MeshVertex {
  Vector2 position;
  Vector2 uv;
  Color color;
};

struct Mesh {
  std::vector<MeshVertex> vertices;
  std::vector<int> indices;  // three per triangle

  bool Empty() const { return indices.empty(); }
  void Clear() {
    vertices.clear();
    indices.clear();
  }
  // Two triangles (bl, tl, tr) and (bl, tr, br): the order the software rasteriser recognises
  // as an upright rectangle, which it then copies texel-exact.
  void AddQuad(Rect position, Rect uv, Color color);
  // Arbitrary corners, bottom left, top left, top right, bottom right.
  void AddQuad(const Vector2 (&corners)[4], const Vector2 (&uvs)[4], Color color);
};

// How a filled image grows with its fill amount.
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

// Fill origins, by method (the numbering the widgets store):
//   Horizontal: 0 left, 1 right.      Vertical: 0 bottom, 1 top.
//   Radial90:   0 bottom left, 1 top left, 2 top right, 3 bottom right (the corner the fill turns about).
//   Radial180:  0 bottom, 1 left, 2 top, 3 right (the edge whose middle the fill turns about).
//   Radial360:  0 bottom, 1 right, 2 top, 3 left (where the sweep starts, turning about the centre).
struct FillSettings {
  FillMethod method = FillMethod::Horizontal;
  int origin = 0;
  float amount = 1;  // 0..1
  bool clockwise = true;
};

// Maps a sprite's pixel rectangle (origin bottom left, as sprites store it) to normalised UVs.
Rect SpriteUvRect(Rect spritePixels, int textureWidth, int textureHeight);

// The whole sprite stretched over `local`.
void AppendSimpleMesh(Mesh& mesh, Rect local, Rect uv, Color color);

// Nine-slice: the border (left, bottom, right, top, in sprite pixels) times `borderScale` keeps its
// size in local units; edges stretch along one axis and the centre along both. When the rectangle is
// smaller than the two borders together, both shrink in proportion.
void AppendSlicedMesh(Mesh& mesh, Rect local, Rect spritePixels, Vector4 border, float borderScale, int textureWidth,
                      int textureHeight, Color color, bool fillCenter = true);

// The part of the sprite that a fill amount uncovers. Radial fills sweep in the rectangle's
// normalised space, so a quarter of a 360 fill is always one quadrant, whatever the aspect.
void AppendFilledMesh(Mesh& mesh, Rect local, Rect uv, Color color, const FillSettings& fill);

}  // namespace engine
