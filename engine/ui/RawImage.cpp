/*
 * Draws the texture as a single quad in the graphic's colour, and derives both the drawn region
 * and the preferred size from `uvRect`, read afresh on each call.
 */
#include "engine/ui/RawImage.h"

#include <cmath>

#include "engine/media/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UiFingerprint.h"
#include "engine/ui/layout/LayoutRegistry.h"

namespace engine {

void RawImage::PopulateMesh(UIMesh& mesh) const {
  mesh.Clear();
  // A `uvRect` of (0, 0.5, 1, 0.5) gives v 0.5 at the bottom corner and 0 at the top: the
  // texture's upper half.
  Rect r = GetRectTransform()->GetRect();
  // The mesh counts v from the texture's top row.
  mesh.AddQuad(r.Min(), r.Max(), {uvRect.x, 1 - uvRect.y}, {uvRect.XMax(), 1 - uvRect.YMax()}, color);
}

void RawImage::AddLook(UiFingerprint& look) const {
  Graphic::AddLook(look);
  // Texture changes count through the fingerprint's texture version.
  look.Add(static_cast<const void*>(texture.get())).Add(uvRect);
}

Vector2 RawImage::PreferredSize() const {
  if (!texture) return {0, 0};
  // Halves round away from zero: 101 pixels at a uv width of 0.5 give 51.
  return {std::round(static_cast<float>(texture->Width()) * uvRect.width),
          std::round(static_cast<float>(texture->Height()) * uvRect.height)};
}

void RawImage::SetNativeSize() {
  if (!texture) return;
  Graphic::SetNativeSize();
}

void RawImage::Describe(ComponentSchema& schema) {
  Graphic::Describe(schema);
  schema.Field("texture", &RawImage::texture).Field("uvRect", &RawImage::uvRect);
}
SPOTDIFF_COMPONENT(RawImage, "RawImage");

}  // namespace engine
