#include "game/foundation/CheckBannerSafeArea.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/device/DeviceInfo.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "framework/core/PlatformUtils.h"
#include "game/foundation/CheckSafeArea.h"
#include "game/foundation/EventMgr.h"
#include "game/progression/UserInfoManager.h"

namespace game {
namespace {

// The engine's float equality of the phone runtime: relative 1e-6, or a few smallest floats near zero.
bool FloatApproximately(float a, float b) {
  return std::fabs(b - a) <
         std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::denorm_min() * 8);
}

}  // namespace

float CheckBannerSafeArea::GetBannerHeightDp() { return IsTablet() ? TabletBannerHeightDp : PhoneBannerHeightDp; }

bool CheckBannerSafeArea::IsTablet() { return mavo::sdk::framework::PlatformUtils::IsTablet(); }

float CheckBannerSafeArea::GetScreenDensity() { return engine::DeviceInfo::Instance().Dpi() / 160.0f; }

engine::Rect CheckBannerSafeArea::GetSafeArea() { return CheckSafeArea::GetSafeArea(); }

float CheckBannerSafeArea::GetBannerHeightPx() { return GetBannerHeightDp() * GetScreenDensity() + GetSafeArea().y; }

void CheckBannerSafeArea::Awake() {
  Panel = engine::RectTransform::Of(GetGameObject());
  BannerHeight = UserInfoManager::Instance().IsNoAD() ? 0.0f : GetBannerHeightPx();
  Refresh();
}

void CheckBannerSafeArea::Start() {
  EventMgr::Instance().AddListener<EventOnBannerRefresh>(
      EventDelegate<EventOnBannerRefresh>(this, &CheckBannerSafeArea::OnBannerRefresh));
}

void CheckBannerSafeArea::OnDestroy() {
  if (EventMgr::HasInstance())
    EventMgr::Instance().RemoveListener<EventOnBannerRefresh>(
        EventDelegate<EventOnBannerRefresh>(this, &CheckBannerSafeArea::OnBannerRefresh));
}

void CheckBannerSafeArea::OnBannerRefresh(const EventOnBannerRefresh&) { ApplySafeArea(GetSafeArea()); }

void CheckBannerSafeArea::Update() { Refresh(); }

void CheckBannerSafeArea::Refresh() {
  engine::Rect area = GetSafeArea();
  if (area == LastSafeArea && FloatApproximately(BannerHeight, LastBannerHeight)) return;
  ApplySafeArea(area);
}

void CheckBannerSafeArea::ApplySafeArea(engine::Rect r) {
  LastSafeArea = r;
  LastBannerHeight = BannerHeight;
  engine::RectTransform* panel = Panel.Get();
  if (!panel) return;
  const float w = static_cast<float>(engine::DeviceInfo::Instance().ScreenWidth());
  const float h = static_cast<float>(engine::DeviceInfo::Instance().ScreenHeight());
  if (w <= 0 || h <= 0) return;
  panel->anchorMin = {r.x / w, (r.y + BannerHeight) / h};
  panel->anchorMax = {(r.x + r.width) / w, (r.y + r.height) / h};
}

SPOTDIFF_COMPONENT(CheckBannerSafeArea, "CheckBannerSafeArea");

}  // namespace game
