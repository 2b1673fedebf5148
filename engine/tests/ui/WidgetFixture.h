#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/device/DeviceInfo.h"
#include "engine/media/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/TextMeasurer.h"

namespace engine::ui_test {

// A canvas at the reference resolution: one canvas unit is one screen pixel, the canvas
// centre is the screen point (540, 960).
class WidgetTest : public ::testing::Test {
 protected:
  static constexpr Vector2 kCentre{540, 960};

  void SetUp() override {
    DeviceInfo::Instance().Reset();
    DeviceInfo::Instance().SetScreenSize(1080, 1920);
    auto* canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<CanvasScaler>();
    canvasObject->AddComponent<Canvas>();
    canvas = canvasObject;
  }
  void TearDown() override {
    TextMeasurer::Install(nullptr);
    DeviceInfo::Instance().Reset();
  }

  // A centred rectangle of `size` at `position` from its parent's centre.
  RectTransform* Rect(const std::string& name, Vector2 size, GameObject* parent = nullptr, Vector2 position = {0, 0}) {
    auto* rect = RectTransform::Of(GameObject::Create(name, parent ? parent : canvas));
    rect->sizeDelta = size;
    rect->anchoredPosition = position;
    return rect;
  }
  static PointerEventData Pointer(Vector2 screen, int id = 0) {
    PointerEventData data;
    data.pointerId = id;
    data.position = screen;
    data.pressPosition = screen;
    return data;
  }
  void Frames(int count, float dt = 1.0f / 60) { engine.RunFrames(count, dt); }

  Engine engine;
  GameObject* canvas = nullptr;
};

inline void ExpectNear(Vector2 actual, Vector2 expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
  EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
}

inline void ExpectColor(Color actual, Color expected) {
  EXPECT_NEAR(actual.r, expected.r, 1e-3f);
  EXPECT_NEAR(actual.g, expected.g, 1e-3f);
  EXPECT_NEAR(actual.b, expected.b, 1e-3f);
  EXPECT_NEAR(actual.a, expected.a, 1e-3f);
}

// Top-left corner of a rectangle relative to the top-left corner of `reference`, y downwards,
// as layouts are specified.
inline Vector2 TopLeftIn(const RectTransform* rect, const RectTransform* reference) {
  engine::Rect r = rect->WorldRect();
  engine::Rect ref = reference->WorldRect();
  return {r.x - ref.x, ref.YMax() - r.YMax()};
}

inline std::shared_ptr<Sprite> MakeSprite(int texW, int texH, engine::Rect rect, Vector4 border = {}, float ppu = 100) {
  auto texture = std::make_shared<Texture>(texW, texH, "atlas");
  return std::make_shared<Sprite>(texture, rect, Vector2{0.5f, 0.5f}, border, ppu);
}

}  // namespace engine::ui_test
