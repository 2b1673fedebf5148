/*
 * Builds the triangles for a sprite image and answers size and pointer-hit questions from the same
 * helpers. PopulateMesh picks one builder by type; each builder combines a rectangle, texture
 * coordinates and, when sliced, borders scaled to rectangle units. PassesAlphaTest goes the other
 * way, from a point to a texel, so a change to how a type is mapped usually needs a matching
 * change there. Sprite data is read through ActiveSprite, which makes an override sprite affect
 * drawing, sizes and hits alike.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/media/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UiFingerprint.h"
#include "engine/ui/layout/LayoutRegistry.h"

namespace engine {

namespace {

// Tiles beyond this many are drawn stretched: a tiny sprite over a large rectangle would
// otherwise make a mesh no renderer wants.
constexpr int kMaxTiles = 16384;

// `r` holds two corners, (x, y) and (z, w), and `t` moves between them separately on each axis. It
// serves positions and texture coordinates alike, even where v falls as y rises.
Vector2 LerpRect(const Vector4& r, Vector2 t) { return {Lerp(r.x, r.z, t.x), Lerp(r.y, r.w, t.y)}; }

// Point where a ray from `p` (inside or on the unit square) leaves the square.
Vector2 ExitPoint(Vector2 p, float degrees) {
  float rad = degrees * kDeg2Rad;
  Vector2 dir{std::cos(rad), std::sin(rad)};
  // Without this tolerance, rounding would spoil rays along an edge: at 180 degrees from (0.5, 0)
  // the sine is a tiny nonzero number, and if negative it would give a distance of 0 and collapse
  // the exit onto the start. Treating that axis as infinitely far lets x decide, giving (0, 0).
  constexpr float kEps = 1e-6f;
  float tx = dir.x > kEps ? (1 - p.x) / dir.x : dir.x < -kEps ? -p.x / dir.x : INFINITY;
  float ty = dir.y > kEps ? (1 - p.y) / dir.y : dir.y < -kEps ? -p.y / dir.y : INFINITY;
  float t = std::min(tx, ty);
  if (!std::isfinite(t)) t = 0;
  return {Clamp01(p.x + dir.x * t), Clamp01(p.y + dir.y * t)};
}

// The part of the unit square swept from `pivot` between two angles, as a fan whose first
// vertex is the pivot. The sweep runs from `start` to `end` degrees (end < start: clockwise).
std::vector<Vector2> Wedge(Vector2 pivot, float start, float end) {
  // Corners within this many degrees of either end ray are left out, since ExitPoint already
  // supplies those vertices and a repeat would add an empty triangle. Example: pivot (0, 0), start
  // 90, end 22.5 keeps only corner (1, 1) at 45 degrees, so the fan is the pivot, (0, 1), (1, 1)
  // and about (1, 0.41).
  constexpr float kEps = 1e-3f;
  bool clockwise = end < start;
  std::vector<std::pair<float, Vector2>> corners;
  for (Vector2 c : {Vector2{0, 0}, Vector2{1, 0}, Vector2{1, 1}, Vector2{0, 1}}) {
    Vector2 d = c - pivot;
    // A corner that is the pivot itself, as in a 90 degree fill, has no direction to measure.
    if (d.Magnitude() < 1e-5f) continue;
    // atan2 gives -180 to 180, so the angle is shifted by whole turns until it lies within one
    // turn of `start` on the sweep's side. Only then can it be compared with `end`.
    float angle = std::atan2(d.y, d.x) * kRad2Deg;
    if (clockwise) {
      while (angle > start) angle -= 360;
      while (angle <= start - 360) angle += 360;
      if (angle < start - kEps && angle > end + kEps) corners.emplace_back(angle, c);
    } else {
      while (angle < start) angle += 360;
      while (angle >= start + 360) angle -= 360;
      if (angle > start + kEps && angle < end - kEps) corners.emplace_back(angle, c);
    }
  }
  // Corners must follow the sweep, or the fan's triangles would overlap.
  std::sort(corners.begin(), corners.end(), [clockwise](const auto& a, const auto& b) {
    return clockwise ? a.first > b.first : a.first < b.first;
  });
  std::vector<Vector2> fan{pivot, ExitPoint(pivot, start)};
  for (const auto& [angle, c] : corners) fan.push_back(c);
  fan.push_back(ExitPoint(pivot, end));
  return fan;
}

// Maps a position to a texture coordinate on one axis of a nine-sliced image, in three linear
// pieces: start border, middle, end border. With a range of 0 to 100 and borders of 10, position 5
// lands halfway between the outer and inner minimum. A zero border or an empty middle returns an
// inner edge instead of dividing by zero.
float MapAxis(float pos, float rMin, float rMax, float bStart, float bEnd, float uvOuterMin, float uvInnerMin,
              float uvInnerMax, float uvOuterMax) {
  float a = rMin + bStart, b = rMax - bEnd;
  if (pos < a) return bStart > 0 ? Lerp(uvOuterMin, uvInnerMin, (pos - rMin) / bStart) : uvInnerMin;
  if (pos > b) return bEnd > 0 ? Lerp(uvInnerMax, uvOuterMax, (pos - b) / bEnd) : uvInnerMax;
  return b > a ? Lerp(uvInnerMin, uvInnerMax, (pos - a) / (b - a)) : uvInnerMin;
}

}  // namespace

// NaN becomes 0 before the clamp, because comparisons with NaN cannot be relied on to bring it
// into range.
void Image::SetFillAmount(float amount) { _fillAmount = std::isnan(amount) ? 0.0f : Clamp01(amount); }

float Image::PixelsPerUnit() const {
  const auto& s = ActiveSprite();
  float spritePpu = s ? s->PixelsPerUnit() : kReferencePixelsPerUnit;
  // A sprite at 200 pixels per unit gives 2, so 64 of its pixels cover 32 rectangle units. The
  // result is kept above 0 because callers divide by it.
  float ppu = spritePpu / kReferencePixelsPerUnit;
  if (type == Type::Sliced || type == Type::Tiled) ppu *= pixelsPerUnitMultiplier;
  return ppu > 0 ? ppu : 1.0f;
}

bool Image::HasBorder() const {
  const auto& s = ActiveSprite();
  if (!s) return false;
  Vector4 b = s->Border();
  // One positive side is enough. With none, a sliced image is drawn and hit-tested as a stretched
  // one.
  return b.x > 0 || b.y > 0 || b.z > 0 || b.w > 0;
}

Vector4 Image::OuterUV() const {
  const auto& s = ActiveSprite();
  // The fallback spans the whole texture with v = 1 at the bottom, and also guards the divisions
  // below against an empty texture.
  if (!s || !s->GetTexture() || s->GetTexture()->Width() <= 0 || s->GetTexture()->Height() <= 0) return {0, 1, 1, 0};
  float w = static_cast<float>(s->GetTexture()->Width()), h = static_cast<float>(s->GetTexture()->Height());
  Rect r = s->GetRect();
  // Sprite rectangles count y from the texture's bottom; mesh coordinates count v from its top row.
  return {r.x / w, 1 - r.y / h, r.XMax() / w, 1 - r.YMax() / h};
}

Vector4 Image::InnerUV() const {
  const auto& s = ActiveSprite();
  if (!s || !s->GetTexture() || s->GetTexture()->Width() <= 0 || s->GetTexture()->Height() <= 0) return {0, 1, 1, 0};
  float w = static_cast<float>(s->GetTexture()->Width()), h = static_cast<float>(s->GetTexture()->Height());
  Rect r = s->GetRect();
  Vector4 b = s->Border();
  // Borders are taken here in sprite pixels, before any pixels-per-unit scaling; AdjustedBorders
  // scales only the positions.
  return {(r.x + b.x) / w, 1 - (r.y + b.y) / h, (r.XMax() - b.z) / w, 1 - (r.YMax() - b.w) / h};
}

Vector4 Image::AdjustedBorders(const Rect& rect) const {
  const auto& s = ActiveSprite();
  if (!s) return {};
  Vector4 b = s->Border();
  float ppu = PixelsPerUnit();
  b = {b.x / ppu, b.y / ppu, b.z / ppu, b.w / ppu};
  float sumX = b.x + b.z, sumY = b.y + b.w;
  // Both borders shrink by the same ratio: 30 and 10 in a width of 20 become 15 and 5, leaving no
  // middle. Each axis is handled alone, so corners may lose their aspect.
  if (sumX > 0 && rect.width < sumX) {
    float ratio = rect.width / sumX;
    b.x *= ratio;
    b.z *= ratio;
  }
  if (sumY > 0 && rect.height < sumY) {
    float ratio = rect.height / sumY;
    b.y *= ratio;
    b.w *= ratio;
  }
  return b;
}

Rect Image::DrawingRect() const {
  RectTransform* rt = GetRectTransform();
  Rect r = rt->GetRect();
  const auto& s = ActiveSprite();
  if (!preserveAspect || !s || s->Size().x <= 0 || s->Size().y <= 0 || r.width <= 0 || r.height <= 0) return r;
  float spriteRatio = s->Size().x / s->Size().y;
  float rectRatio = r.width / r.height;
  // The sprite is relatively wider than the rectangle, so the width stays and the height shrinks.
  // A 2:1 sprite in 100 by 100 becomes 50 high; the spare 50 is shared by the pivot, where 0 keeps
  // the bottom edge, 1 the top edge and 0.5 centres it.
  if (spriteRatio > rectRatio) {
    float old = r.height;
    r.height = r.width / spriteRatio;
    r.y += (old - r.height) * rt->pivot.y;
  } else {
    float old = r.width;
    r.width = r.height * spriteRatio;
    r.x += (old - r.width) * rt->pivot.x;
  }
  return r;
}

void Image::PopulateMesh(UIMesh& mesh) const {
  // The builders only append, so the mesh has to be emptied first; a filled image at amount 0 then
  // leaves it empty.
  mesh.Clear();
  switch (type) {
    case Type::Simple:
      PopulateSimple(mesh);
      break;
    case Type::Sliced:
      if (HasBorder()) {
        PopulateSliced(mesh);
      } else {
        // This path also honours `preserveAspect`, which PopulateSliced does not use.
        PopulateSimple(mesh);
      }
      break;
    case Type::Tiled:
      PopulateTiled(mesh);
      break;
    case Type::Filled:
      PopulateFilled(mesh);
      break;
  }
}

void Image::PopulateSimple(UIMesh& mesh) const {
  Rect r = DrawingRect();
  Vector4 uv = OuterUV();
  mesh.AddQuad(r.Min(), r.Max(), {uv.x, uv.y}, {uv.z, uv.w}, color);
}

void Image::PopulateSliced(UIMesh& mesh) const {
  Rect r = GetRectTransform()->GetRect();
  Vector4 b = AdjustedBorders(r);
  Vector4 outer = OuterUV(), inner = InnerUV();
  // Four cut lines per axis make nine patches. Positions use the adjusted borders and texture
  // coordinates the sprite's own, so the two arrays must keep the same order.
  float xs[4] = {r.x, r.x + b.x, r.XMax() - b.z, r.XMax()};
  float ys[4] = {r.y, r.y + b.y, r.YMax() - b.w, r.YMax()};
  float us[4] = {outer.x, inner.x, inner.z, outer.z};
  float vs[4] = {outer.y, inner.y, inner.w, outer.w};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      if (!fillCenter && i == 1 && j == 1) continue;
      mesh.AddQuad({xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]}, color);
    }
  }
}

void Image::PopulateTiled(UIMesh& mesh) const {
  Rect r = GetRectTransform()->GetRect();
  const auto& s = ActiveSprite();
  Vector4 uv = OuterUV();
  // Without a sprite the tile is zero, which leads to the single quad below and keeps the
  // divisions by the tile size valid.
  Vector2 tile = s ? s->Size() / PixelsPerUnit() : Vector2{0, 0};
  if (tile.x <= 0 || tile.y <= 0 || r.width <= 0 || r.height <= 0) {
    mesh.AddQuad(r.Min(), r.Max(), {uv.x, uv.y}, {uv.z, uv.w}, color);
    return;
  }
  // Partial tiles count as whole ones: 100 by 50 with tiles of 30 gives 4 by 2. The counts stay
  // floating point so that a huge product cannot overflow an integer before the limit is checked.
  double countX = std::ceil(r.width / tile.x), countY = std::ceil(r.height / tile.y);
  if (countX * countY > kMaxTiles) {
    Log::Warning("Image '" + Name() + "': too many tiles; drawn stretched");
    mesh.AddQuad(r.Min(), r.Max(), {uv.x, uv.y}, {uv.z, uv.w}, color);
    return;
  }
  // The small margin stops accumulated rounding from adding a sliver of a tile at the far edge.
  for (float y = r.y; y < r.YMax() - 1e-4f; y += tile.y) {
    float y1 = std::min(y + tile.y, r.YMax());
    float v1 = Lerp(uv.y, uv.w, (y1 - y) / tile.y);
    for (float x = r.x; x < r.XMax() - 1e-4f; x += tile.x) {
      float x1 = std::min(x + tile.x, r.XMax());
      // The last tile is cropped, not squeezed: with tiles of 30 in a width of 100, the fourth is
      // 10 wide and shows the left third of the sprite.
      float u1 = Lerp(uv.x, uv.z, (x1 - x) / tile.x);
      mesh.AddQuad({x, y}, {x1, y1}, {uv.x, uv.y}, {u1, v1}, color);
    }
  }
}

void Image::PopulateFilled(UIMesh& mesh) const {
  if (_fillAmount < 0.001f) return;
  Rect r = DrawingRect();
  Vector4 pos{r.x, r.y, r.XMax(), r.YMax()};
  Vector4 uv = OuterUV();
  float f = _fillAmount;
  if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
    // Normalised extent of the visible part along the fill axis.
    float n0 = 0, n1 = f;
    // Origin 1 fills from the far end: an amount of 0.25 shows 0.75 to 1. Positions and texture
    // coordinates use the same range, so the picture is uncovered rather than stretched.
    if (fillOrigin == 1) n0 = 1 - f, n1 = 1;
    if (fillMethod == FillMethod::Horizontal) {
      mesh.AddQuad({Lerp(pos.x, pos.z, n0), pos.y}, {Lerp(pos.x, pos.z, n1), pos.w}, {Lerp(uv.x, uv.z, n0), uv.y},
                   {Lerp(uv.x, uv.z, n1), uv.w}, color);
    } else {
      mesh.AddQuad({pos.x, Lerp(pos.y, pos.w, n0)}, {pos.z, Lerp(pos.y, pos.w, n1)}, {uv.x, Lerp(uv.y, uv.w, n0)},
                   {uv.z, Lerp(uv.y, uv.w, n1)}, color);
    }
    return;
  }
  // A full sweep covers the whole rectangle, so one quad replaces the fan.
  if (f >= 0.999f) {
    mesh.AddQuad({pos.x, pos.y}, {pos.z, pos.w}, {uv.x, uv.y}, {uv.z, uv.w}, color);
    return;
  }
  // The sweep is computed on the unit square, so a quarter of the amount always covers a quarter
  // of a radial image however wide it is.
  int origin = std::clamp(fillOrigin, 0, 3);
  Vector2 pivot;
  float start = 0, sweep = 0;
  if (fillMethod == FillMethod::Radial360) {
    static constexpr float kStart[4] = {-90, 0, 90, 180};  // bottom, right, top, left
    pivot = {0.5f, 0.5f};
    start = kStart[origin];
    sweep = 360;
  } else if (fillMethod == FillMethod::Radial180) {
    static constexpr Vector2 kPivot[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};  // bottom, left, top, right
    static constexpr float kFirst[4] = {0, -90, 180, 90};  // the anticlockwise-most edge of the half plane
    pivot = kPivot[origin];
    // A clockwise fill starts at the opposite edge of the half plane: from the bottom it runs from
    // 180 degrees down to 0, an anticlockwise one from 0 up to 180. The 90 degree case works the
    // same way with a quarter turn.
    start = fillClockwise ? kFirst[origin] + 180 : kFirst[origin];
    sweep = 180;
  } else {
    static constexpr Vector2 kPivot[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};  // bottom left, top left, top right, bottom right
    static constexpr float kFirst[4] = {0, -90, 180, 90};
    pivot = kPivot[origin];
    start = fillClockwise ? kFirst[origin] + 90 : kFirst[origin];
    sweep = 90;
  }
  // Example: a clockwise 360 fill from the top with amount 0.25 runs from 90 to 0 degrees, the top
  // right quarter.
  float end = fillClockwise ? start - f * sweep : start + f * sweep;
  std::vector<Vector2> fan = Wedge(pivot, start, end);
  uint32_t first = static_cast<uint32_t>(mesh.vertices.size());
  for (Vector2 n : fan) mesh.AddVertex(LerpRect(pos, n), LerpRect(uv, n), color);
  // Every triangle shares the pivot at `first`. The vertices follow the sweep, so the winding
  // order changes with `fillClockwise`.
  for (uint32_t i = 1; i + 1 < fan.size(); ++i) mesh.AddTriangle(first, first + i, first + i + 1);
}

Vector2 Image::PreferredSize() const {
  const auto& s = ActiveSprite();
  if (!s) return {0, 0};
  return s->Size() / PixelsPerUnit();
}

void Image::SetNativeSize() {
  if (!ActiveSprite()) return;
  Graphic::SetNativeSize();
}

float Image::PreferredWidth() const {
  const auto& s = ActiveSprite();
  if (!s) return 0;
  // Sliced and tiled images can fill any size, so layouts are asked only for room for the borders,
  // unlike PreferredSize, which gives the whole sprite.
  if (type == Type::Sliced || type == Type::Tiled) return (s->Border().x + s->Border().z) / PixelsPerUnit();
  return s->Size().x / PixelsPerUnit();
}

float Image::PreferredHeight() const {
  const auto& s = ActiveSprite();
  if (!s) return 0;
  if (type == Type::Sliced || type == Type::Tiled) return (s->Border().y + s->Border().w) / PixelsPerUnit();
  return s->Size().y / PixelsPerUnit();
}

void Image::AddLook(UiFingerprint& look) const {
  // A new field that changes the drawing has to be added here too, or the fingerprint stays the
  // same when it changes.
  Graphic::AddLook(look);
  // Sprites never change once made; the fingerprint counts those made and the textures' versions.
  look.Add(static_cast<const void*>(sprite.get())).Add(static_cast<const void*>(overrideSprite.get()));
  look.Add(type).Add(preserveAspect).Add(fillCenter).Add(fillMethod).Add(fillOrigin).Add(fillClockwise);
  look.Add(pixelsPerUnitMultiplier).Add(alphaHitTestMinimumThreshold).Add(_fillAmount);
}

bool Image::Raycast(Vector2 screenPoint) const {
  // The base test comes first, so the texture is read only for points it accepts.
  if (!Graphic::Raycast(screenPoint)) return false;
  if (alphaHitTestMinimumThreshold <= 0) return true;
  Vector2 local;
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(GetRectTransform(), screenPoint, local)) return false;
  return PassesAlphaTest(local);
}

bool Image::PassesAlphaTest(Vector2 local) const {
  const auto& s = ActiveSprite();
  if (!s || !s->GetTexture()) return true;
  const Texture& texture = *s->GetTexture();
  if (!texture.IsReadable()) {
    Log::Error("Image '" + Name() + "': alpha hit testing needs a readable texture ('" + texture.Name() + "')");
    // The image still takes the hit, as if no threshold were set.
    return true;
  }
  Vector2 uv;
  if (type == Type::Sliced && HasBorder()) {
    Rect r = GetRectTransform()->GetRect();
    Vector4 b = AdjustedBorders(r);
    Vector4 outer = OuterUV(), inner = InnerUV();
    uv = {MapAxis(local.x, r.x, r.XMax(), b.x, b.z, outer.x, inner.x, inner.z, outer.z),
          MapAxis(local.y, r.y, r.YMax(), b.y, b.w, outer.y, inner.y, inner.w, outer.w)};
  } else {
    Rect r = DrawingRect();
    if (r.width <= 0 || r.height <= 0) return false;
    Vector2 n{(local.x - r.x) / r.width, (local.y - r.y) / r.height};
    if (n.x < 0 || n.x > 1 || n.y < 0 || n.y > 1) return false;  // the letterbox of a kept aspect
    if (type == Type::Tiled && PreferredSize().x > 0 && PreferredSize().y > 0) {
      Vector2 tile = PreferredSize();
      // The remainder folds the point back into one tile: 70 units in with tiles of 30 is 10 into
      // the third, or 1/3.
      n = {std::fmod(local.x - r.x, tile.x) / tile.x, std::fmod(local.y - r.y, tile.y) / tile.y};
    }
    uv = LerpRect(OuterUV(), n);
  }
  int w = texture.Width(), h = texture.Height();
  // A coordinate of exactly 1 would give column `w`, one past the end, so it is clamped to the
  // last texel. The inner maximum keeps the clamp's range valid for an empty texture.
  int px = std::clamp(static_cast<int>(std::floor(uv.x * static_cast<float>(w))), 0, std::max(0, w - 1));
  int py = std::clamp(static_cast<int>(std::floor(uv.y * static_cast<float>(h))), 0, std::max(0, h - 1));
  return texture.GetPixel(px, py).a >= alphaHitTestMinimumThreshold;
}

void Image::Describe(ComponentSchema& schema) {
  Graphic::Describe(schema);
  // The fill amount is registered with its setter, so values that arrive through the schema's
  // setter are clamped like those set by code.
  schema.Field("sprite", &Image::sprite)
      // "type" names the component type itself.
      .Enum("imageType", &Image::type,
            {{"Simple", Type::Simple}, {"Sliced", Type::Sliced}, {"Tiled", Type::Tiled}, {"Filled", Type::Filled}})
      .Field("preserveAspect", &Image::preserveAspect)
      .Field("fillCenter", &Image::fillCenter)
      .Enum("fillMethod", &Image::fillMethod,
            {{"Horizontal", FillMethod::Horizontal},
             {"Vertical", FillMethod::Vertical},
             {"Radial90", FillMethod::Radial90},
             {"Radial180", FillMethod::Radial180},
             {"Radial360", FillMethod::Radial360}})
      .Field("fillOrigin", &Image::fillOrigin)
      .Field("fillClockwise", &Image::fillClockwise)
      .Field("fillAmount", &Image::_fillAmount, [](Image& image, float v) { image.SetFillAmount(v); })
      .Field("pixelsPerUnitMultiplier", &Image::pixelsPerUnitMultiplier)
      .Field("alphaHitTestMinimumThreshold", &Image::alphaHitTestMinimumThreshold);
}
SPOTDIFF_COMPONENT(Image, "Image");

}  // namespace engine
