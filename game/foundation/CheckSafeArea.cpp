/*
 * Keeps a panel's anchors on the device's safe area: Awake applies it once, then Update compares
 * the area each time and rewrites the anchors only when it differs from the last one applied.
 */
#include "game/foundation/CheckSafeArea.h"

#include "engine/device/DeviceInfo.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/LayoutRegistry.h"

namespace game {

engine::Rect CheckSafeArea::GetSafeArea() {
  engine::SafeAreaRect area = engine::DeviceInfo::Instance().SafeArea();
  return {area.x, area.y, area.width, area.height};
}

void CheckSafeArea::Awake() {
  Panel = engine::RectTransform::Of(GetGameObject());
  Refresh();
}

void CheckSafeArea::Update() { Refresh(); }

void CheckSafeArea::Refresh() {
  engine::Rect area = GetSafeArea();
  if (!(area == LastSafeArea)) ApplySafeArea(area);
}

void CheckSafeArea::ApplySafeArea(engine::Rect r) {
  LastSafeArea = r;
  engine::RectTransform* panel = Panel.Get();
  if (!panel) return;
  const float w = static_cast<float>(engine::DeviceInfo::Instance().ScreenWidth());
  const float h = static_cast<float>(engine::DeviceInfo::Instance().ScreenHeight());
  if (w <= 0 || h <= 0) return;
  // Without IsAdapterBottom the panel starts at the screen's lower left corner, so the left inset
  // is ignored along with the bottom one. With it, a screen 2000 high whose area has y 100 and
  // height 1800 gives vertical anchors 0.05 and 0.95.
  panel->anchorMin = IsAdapterBottom ? engine::Vector2{r.x / w, r.y / h} : engine::Vector2{0, 0};
  panel->anchorMax = {(r.x + r.width) / w, (r.y + r.height) / h};
}

void CheckSafeArea::Describe(engine::ComponentSchema& schema) {
  schema.Field("IsAdapterBottom", &CheckSafeArea::IsAdapterBottom);
}
SPOTDIFF_COMPONENT(CheckSafeArea, "CheckSafeArea");

}  // namespace game
