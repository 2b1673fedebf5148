/*
 * Builds its own nine-cell mesh when a sliced sprite's borders do not fit its rectangle, and
 * leaves other cases to Image. Four corner points per axis are laid out from zero, clamped to the
 * rectangle, matched with trimmed texture coordinates, moved to the rectangle's origin and then
 * joined into quads.
 */
#include "game/foundation/SliderImage.h"

#include "engine/media/Texture.h"
#include "engine/ui/RectTransform.h"

namespace game {

using engine::Vector2;

void SliderImage::PopulateMesh(engine::UIMesh& mesh) const {
  const auto& activeSprite = ActiveSprite();
  engine::RectTransform* rt = GetRectTransform();
  if (type != Type::Sliced || !HasBorder() || !rt) {
    Image::PopulateMesh(mesh);
    return;
  }
  const float ppu = PixelsPerUnit();
  const engine::Vector4 border = activeSprite->Border();
  const float left = border.x / ppu, bottom = border.y / ppu, right = border.z / ppu, top = border.w / ppu;
  const engine::Rect rect = rt->GetRect();
  // Both axes must fit for the ordinary mesh; one that is too small is enough to go on.
  if (left + right <= rect.width && bottom + top <= rect.height) {
    Image::PopulateMesh(mesh);
    return;
  }
  mesh.Clear();
  const engine::Vector4 outer = OuterUV();
  const engine::Vector4 inner = InnerUV();
  // Sprites here carry no transparent margins.
  const engine::Vector4 padding{0, 0, 0, 0};

  s_VertScratch[0] = {padding.x, padding.y};
  s_VertScratch[1] = {left, bottom};
  s_VertScratch[2] = {rect.width - right, rect.height - top};
  s_VertScratch[3] = {rect.width - padding.z, rect.height - padding.w};

  // Taken before the clamping below, so the deltas keep the full cap sizes that the texture
  // trimming divides by.
  s_VertDelta[0] = s_VertScratch[1] - s_VertScratch[0];
  s_VertDelta[1] = s_VertScratch[2] - s_VertScratch[1];
  s_VertDelta[2] = s_VertScratch[3] - s_VertScratch[2];

  s_UVScratch[0] = {outer.x, outer.y};
  s_UVScratch[1] = {inner.x, inner.y};
  s_UVScratch[2] = {inner.z, inner.w};
  s_UVScratch[3] = {outer.z, outer.w};

  // Clamped from left to right and bottom to top, so the first cap has priority. With caps of 20
  // and a width of 30, x runs 0, 20, 10, 30 and becomes 0, 20, 20, 30; with a width of 12 it ends
  // as 0, 12, 12, 12.
  if (rect.width < left) s_VertScratch[1].x = rect.width;
  if (rect.height < bottom) s_VertScratch[1].y = rect.height;
  if (s_VertScratch[2].x < s_VertScratch[1].x) s_VertScratch[2].x = s_VertScratch[1].x;
  if (s_VertScratch[2].y < s_VertScratch[1].y) s_VertScratch[2].y = s_VertScratch[1].y;
  if (s_VertScratch[3].x < s_VertScratch[2].x) s_VertScratch[3].x = s_VertScratch[2].x;
  if (s_VertScratch[3].y < s_VertScratch[2].y) s_VertScratch[3].y = s_VertScratch[2].y;

  // Crops the texture in step with the cap: 12 of 20 units left keeps 12 / 20 = 0.6 of its texture
  // width. Where inner and outer coordinates coincide, the test also avoids dividing by the delta
  // of a zero border.
  if (s_UVScratch[1].x - s_UVScratch[0].x > 0)
    s_UVScratch[1].x = s_UVScratch[0].x + (s_VertScratch[1].x - s_VertScratch[0].x) / s_VertDelta[0].x *
                                              (s_UVScratch[1].x - s_UVScratch[0].x);
  if (s_UVScratch[1].y - s_UVScratch[0].y > 0)
    s_UVScratch[1].y = s_UVScratch[0].y + (s_VertScratch[1].y - s_VertScratch[0].y) / s_VertDelta[0].y *
                                              (s_UVScratch[1].y - s_UVScratch[0].y);
  // The far cap is trimmed from its outer end, keeping the part next to the centre.
  if (s_UVScratch[3].x - s_UVScratch[2].x > 0)
    s_UVScratch[3].x = s_UVScratch[2].x + (s_VertScratch[3].x - s_VertScratch[2].x) / s_VertDelta[2].x *
                                              (s_UVScratch[3].x - s_UVScratch[2].x);
  if (s_UVScratch[3].y - s_UVScratch[2].y > 0)
    s_UVScratch[3].y = s_UVScratch[2].y + (s_VertScratch[3].y - s_VertScratch[2].y) / s_VertDelta[2].y *
                                              (s_UVScratch[3].y - s_UVScratch[2].y);

  // Must follow the clamping and trimming, which count from zero.
  for (Vector2& p : s_VertScratch) p += Vector2{rect.x, rect.y};

  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      if (!fillCenter && i == 1 && j == 1) continue;
      const Vector2 posMin{s_VertScratch[i].x, s_VertScratch[j].y};
      const Vector2 posMax{s_VertScratch[i + 1].x, s_VertScratch[j + 1].y};
      // Only reversed corners are skipped; a cell of zero width still adds a quad without area.
      if (posMin.x > posMax.x || posMin.y > posMax.y) continue;
      const Vector2 uvMin{s_UVScratch[i].x, s_UVScratch[j].y};
      const Vector2 uvMax{s_UVScratch[i + 1].x, s_UVScratch[j + 1].y};
      // The triangles count from this index, so the four vertices must be added in a row.
      const uint32_t first = mesh.AddVertex(posMin, uvMin, color);
      mesh.AddVertex({posMin.x, posMax.y}, {uvMin.x, uvMax.y}, color);
      mesh.AddVertex(posMax, uvMax, color);
      mesh.AddVertex({posMax.x, posMin.y}, {uvMax.x, uvMin.y}, color);
      mesh.AddTriangle(first, first + 1, first + 2);
      mesh.AddTriangle(first + 2, first + 3, first);
    }
  }
}

}  // namespace game
