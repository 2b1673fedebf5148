/*
 * Anchors a panel, in fractions of the screen, to the safe area less a strip of BannerHeight
 * pixels at the bottom. Awake computes that height, Update looks for a changed area or height, and
 * a banner refresh event applies the anchors without comparing. The height is static, so each
 * Awake sets it for all panels at once.
 */
#include "game/foundation/CheckBannerSafeArea.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Math.h"
#include "engine/device/DeviceInfo.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "framework/core/device/PlatformUtils.h"
#include "game/foundation/AreaHooks.h"
#include "game/foundation/CheckSafeArea.h"
#include "game/foundation/EventMgr.h"

namespace game {
float CheckBannerSafeArea::GetBannerHeightDp() { return IsTablet() ? TabletBannerHeightDp : PhoneBannerHeightDp; }

bool CheckBannerSafeArea::IsTablet() { return mavo::sdk::framework::PlatformUtils::IsTablet(); }

// One dp is one pixel at 160 dpi. A 480 dpi screen has density 3, so the phone banner's 50 dp
// become 150 pixels.
float CheckBannerSafeArea::GetScreenDensity() { return engine::DeviceInfo::Instance().Dpi() / 160.0f; }

engine::Rect CheckBannerSafeArea::GetSafeArea() { return CheckSafeArea::GetSafeArea(); }

float CheckBannerSafeArea::GetBannerHeightPx() { return GetBannerHeightDp() * GetScreenDensity() + GetSafeArea().y; }

void CheckBannerSafeArea::Awake() {
  Panel = engine::RectTransform::Of(GetGameObject());
  // The hook is tested before the call because calling an empty std::function throws. While it is
  // not installed, banner room is kept.
  const bool noAd = AreaHooks::IsNoAD && AreaHooks::IsNoAD();
  BannerHeight = noAd ? 0.0f : GetBannerHeightPx();
  Refresh();
}

void CheckBannerSafeArea::Start() {
  EventMgr::Instance().AddListener<EventOnBannerRefresh>(
      EventDelegate<EventOnBannerRefresh>(this, &CheckBannerSafeArea::OnBannerRefresh));
}

void CheckBannerSafeArea::OnDestroy() {
  // The manager may already be gone during teardown, so it is asked for only while it exists. The
  // delegate names the same object and method as in Start, to match that registration.
  if (EventMgr::HasInstance())
    EventMgr::Instance().RemoveListener<EventOnBannerRefresh>(
        EventDelegate<EventOnBannerRefresh>(this, &CheckBannerSafeArea::OnBannerRefresh));
}

void CheckBannerSafeArea::OnBannerRefresh(const EventOnBannerRefresh&) { ApplySafeArea(GetSafeArea()); }

void CheckBannerSafeArea::Update() { Refresh(); }

void CheckBannerSafeArea::Refresh() {
  engine::Rect area = GetSafeArea();
  if (area == LastSafeArea && engine::FloatApproximately(BannerHeight, LastBannerHeight)) return;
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
  // On a 1080 by 2400 screen with no insets and a banner height of 150, the panel's bottom anchor
  // is 150 / 2400 = 0.0625 and its top anchor is 1.
  panel->anchorMin = {r.x / w, (r.y + BannerHeight) / h};
  panel->anchorMax = {(r.x + r.width) / w, (r.y + r.height) / h};
}

SPOTDIFF_COMPONENT(CheckBannerSafeArea, "CheckBannerSafeArea");

}  // namespace game
