/*
 * Sets a uniform scale from the screen width once, in Awake, so a later change of width is not
 * followed.
 */
#include "game/foundation/ScaleWithScreenWidth.h"

#include "engine/device/DeviceInfo.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/LayoutRegistry.h"

namespace game {

void ScaleWithScreenWidth::Awake() {
  auto* rect = engine::RectTransform::Of(GetGameObject());
  // A 720-wide screen gives 720 / 1080 = 0.67; 1440 gives 1.33, which the next line holds at 1.
  const float factor = DesignWidth > 0 ? engine::DeviceInfo::Instance().ScreenWidth() / DesignWidth : 1;
  rect->localScale = factor < 1 ? engine::Vector3{factor, factor, factor} : engine::Vector3{1, 1, 1};
}

void ScaleWithScreenWidth::Describe(engine::ComponentSchema& schema) {
  schema.Field("DesignWidth", &ScaleWithScreenWidth::DesignWidth);
}
SPOTDIFF_COMPONENT(ScaleWithScreenWidth, "ScaleWithScreenWidth");

}  // namespace game
