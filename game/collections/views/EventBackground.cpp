/*
 * Tints the mesh of a plain image with a vertical two-colour blend, and leaves it unchanged when
 * there is no material or rect.
 */
#include "game/collections/views/EventBackground.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIMesh.h"
#include "engine/ui/layout/LayoutRegistry.h"

namespace game {

SPOTDIFF_COMPONENT(EventBackground, "EventBackground");

void EventBackground::PopulateMesh(engine::UIMesh& mesh) const {
  Image::PopulateMesh(mesh);
  engine::RectTransform* rt = GetRectTransform();
  if (!material || !rt) return;
  const engine::Rect rect = rt->GetRect();
  const engine::Color top = material->GetColor("_MainColor", engine::Color::White());
  const engine::Color bottom = material->GetColor("_SecondColor", engine::Color::White());
  for (engine::UIVertex& vertex : mesh.vertices) {
    // 0 at the bottom edge, 1 at the top: 50 units up a height of 200 gives 0.25. A rect without
    // height takes the top colour.
    const float t = rect.height > 0 ? engine::Clamp01((vertex.position.y - rect.y) / rect.height) : 1;
    vertex.color = vertex.color * engine::Color::Lerp(bottom, top, t);
  }
}

}  // namespace game
