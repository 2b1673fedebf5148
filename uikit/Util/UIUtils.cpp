/*
 * Works out screen size, device type, canvas resolution and safe-area anchors from DeviceInfo.
 * Size and type are read once and kept in shared static state, with 0 and None meaning not yet
 * known. SetDesignResolution should run before SetFixedResolution is called without a scaler,
 * because that path scales from the stored design size.
 */
#include "uikit/Util/UIUtils.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/device/DeviceInfo.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "uikit/Common/UIDefine.h"

namespace mavo::ui {

namespace {
std::string Vec(engine::Vector2 v) { return fmt::format("({:.2f}, {:.2f})", v.x, v.y); }
}  // namespace

int UIUtils::GetScreenWidth() {
  if (_screenWidth == 0) _screenWidth = engine::DeviceInfo::Instance().ScreenWidth();
  return _screenWidth;
}

int UIUtils::GetScreenHeight() {
  if (_screenHeight == 0) _screenHeight = engine::DeviceInfo::Instance().ScreenHeight();
  return _screenHeight;
}

DeviceType UIUtils::GetDeviceType() {
  if (deviceType == DeviceType::None) CheckDeviceType();
  return deviceType;
}

DeviceType UIUtils::CheckDeviceType() {
  const float height = static_cast<float>(GetScreenHeight());
  const float ratio = height > 0 ? static_cast<float>(GetScreenWidth()) / height : 0;
  // A ratio equal to the limit counts as Pad. A 1536 by 2048 screen has the ratio 0.75; a height
  // of 0 gives ratio 0 instead of a division by zero.
  deviceType = UIDefine::DEVICES_ASPECT_RATIO <= ratio ? DeviceType::Pad : DeviceType::Phone;
  return deviceType;
}

void UIUtils::SetDesignResolution() {
  switch (GetDeviceType()) {
    case DeviceType::Pad:
      _designResolution = {UIDefine::PAD_SCREEN_DESIGN_WIDTH, UIDefine::PAD_SCREEN_DESIGN_HEIGHT};
      break;
    case DeviceType::Phone:
      _designResolution = {UIDefine::PHONE_SCREEN_DESIGN_WIDTH, UIDefine::PHONE_SCREEN_DESIGN_HEIGHT};
      break;
    case DeviceType::None: break;
  }
}

void UIUtils::SetFixedResolution(const engine::CanvasScaler* scaler) {
  _fixedResolution = {0, 0};
  const float width = static_cast<float>(GetScreenWidth()), height = static_cast<float>(GetScreenHeight());
  if (width <= 0 || height <= 0) return;
  float factor = 1;
  if (scaler) {
    // Any non-zero match value fits the height, and zero fits the width. With a reference height
    // of 1920 on a 1080 by 2400 screen, the factor is 0.8 and the result 864 by 1920.
    factor = scaler->matchWidthOrHeight != 0 ? scaler->referenceResolution.y / height
                                             : scaler->referenceResolution.x / width;
  } else if (GetDeviceType() == DeviceType::Pad) {
    factor = _designResolution.y / height;
  } else if (GetDeviceType() == DeviceType::Phone) {
    factor = _designResolution.x / width;
  }
  _fixedResolution = {factor * width, factor * height};
}

void UIUtils::OnClick(engine::Button* button, std::function<void()> action) {
  if (button && action) button->onClick.AddListener(std::move(action));
}

void UIUtils::BuildSafeArea(engine::Rect s, engine::Rect r, engine::Rect p, bool openBottom, engine::Vector2& anchorMin,
                            engine::Vector2& anchorMax) {
  // p.width and p.height inset the lower-left corner, p.x and p.y the upper-right one. With no
  // insets, s = (0, 100, 1080, 2200) and r 1080 by 2400, the anchors become (0, 0.042) and (1,
  // 0.958).
  anchorMin = {s.x + p.width, s.y + p.height};
  anchorMax = {s.x + s.width - p.x, s.y + s.height - p.y};
  anchorMin.x = r.width != 0 ? anchorMin.x / r.width : 0;
  // openBottom pins the lower edge to 0, so content reaches the bottom of r whatever s and p say.
  anchorMin.y = openBottom || r.height == 0 ? 0 : anchorMin.y / r.height;
  anchorMax.x = r.width != 0 ? anchorMax.x / r.width : 0;
  anchorMax.y = r.height != 0 ? anchorMax.y / r.height : 0;
  // Read afresh for the log only; the anchors come from the s passed in, which may differ.
  const engine::Rect current = GetDeviceSafeArea();
  const int width = engine::DeviceInfo::Instance().ScreenWidth(), height = engine::DeviceInfo::Instance().ScreenHeight();
  engine::Log::Info("Applied SafeArea:\n Screen.orientation: " +
                    std::string(width > height ? "LandscapeLeft" : "Portrait") + "\n Screen.safeArea.position: " +
                    Vec({current.x, current.y}) + "\n Screen.safeArea.size: " + Vec({current.width, current.height}) +
                    "\n Screen.width / height: (" + std::to_string(width) + ", " + std::to_string(height) +
                    ")\n pixelRect.size: " + Vec({r.width, r.height}) + "\n openBottom: " +
                    (openBottom ? "True" : "False") + "\n anchorMin: " + Vec(anchorMin) + "\n anchorMax: " +
                    Vec(anchorMax));
}

engine::Rect UIUtils::GetDeviceSafeArea() {
  const engine::SafeAreaRect area = engine::DeviceInfo::Instance().SafeArea();
  return {area.x, area.y, area.width, area.height};
}

// Returning to 0 and None makes the next getters query the device again.
void UIUtils::ResetForTesting() {
  _designResolution = {0, 0};
  _fixedResolution = {0, 0};
  _screenWidth = _screenHeight = 0;
  deviceType = DeviceType::None;
}

}  // namespace mavo::ui
