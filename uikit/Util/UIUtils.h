#pragma once
// The screen as the kit sees it: its size and class (read once per process), the kit's design
// and fixed resolutions, and the anchors of a safe-area panel.
#include <functional>

#include "engine/core/Math.h"
#include "uikit/Common/UIEnum.h"

namespace engine {
class Button;
class CanvasScaler;
}  // namespace engine

namespace mavo::ui {

class UIUtils {
 public:
  static int GetScreenWidth();
  static int GetScreenHeight();
  static DeviceType GetDeviceType();
  static DeviceType CheckDeviceType();
  static void SetDesignResolution();
  static engine::Vector2 GetDesignResolution() { return _designResolution; }
  static void SetFixedResolution(const engine::CanvasScaler* scaler);
  static engine::Vector2 GetFixedResolution() { return _fixedResolution; }
  static void OnClick(engine::Button* button, std::function<void()> action);
  static void BuildSafeArea(engine::Rect screenSafeArea, engine::Rect pixelRect, engine::Rect safeAreaPadding,
                            bool openBottom, engine::Vector2& anchorMin, engine::Vector2& anchorMax);
  static engine::Rect GetDeviceSafeArea();

  // Forgets the remembered screen and resolutions, so a test can present another device.
  static void ResetForTesting();

 private:
  static inline engine::Vector2 _designResolution{0, 0};
  static inline engine::Vector2 _fixedResolution{0, 0};
  static inline int _screenWidth = 0;
  static inline int _screenHeight = 0;
  static inline DeviceType deviceType = DeviceType::None;
};

}  // namespace mavo::ui
