// [SystemSheet] a sheet over the game is at the screen's scale as soon as it is made, before any
// frame is drawn: a small screen shows the whole 1080 x 1920 design area.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/device/DeviceInfo.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SystemSheet.h"

namespace engine {
namespace {

TEST(SystemSheet, AnOverlayIsLaidOutAtTheScreensScaleWhenMade) {
  Engine engine;
  struct Case {
    int width, height;
    Vector2 design;
  } cases[] = {{720, 1280, {1080, 1920}}, {1080, 2400, {1080, 2400}}, {1536, 2048, {1440, 1920}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    DeviceInfo::Instance().SetScreenSize(c.width, c.height);
    GameObject* root = sheet::CreateOverlay("Sheet");
    const Vector2 size = RectTransform::Of(root)->GetRect().Size();
    EXPECT_NEAR(size.x, c.design.x, 0.5f);
    EXPECT_NEAR(size.y, c.design.y, 0.5f);
    Destroy(root);
    engine.Step(1.0f / 60);
  }
  DeviceInfo::Instance().Reset();
}

}  // namespace
}  // namespace engine
