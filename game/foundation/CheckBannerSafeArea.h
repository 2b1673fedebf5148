#pragma once
// Fits a panel to the safe area and keeps its bottom clear of the banner ad. The banner height
// is one value for the whole process; a part that switches ads off sets it to 0.
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class RectTransform;
}

namespace game {

class EventOnBannerRefresh;

class CheckBannerSafeArea : public engine::Behaviour<CheckBannerSafeArea> {
 public:
  static constexpr float PhoneBannerHeightDp = 50;
  static constexpr float TabletBannerHeightDp = 90;
  static inline float LastBannerHeight = 0;  // pixels
  static inline float BannerHeight = 0;      // pixels kept free at the bottom

  engine::Ref<engine::RectTransform> Panel;
  engine::Rect LastSafeArea{0, 0, 0, 0};

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Banner height in dp times the density, plus the safe area's bottom inset.
  static float GetBannerHeightPx();
  static float GetBannerHeightDp();
  static bool IsTablet();
  static float GetScreenDensity();
  static engine::Rect GetSafeArea();

 private:
  void OnBannerRefresh(const EventOnBannerRefresh& event);
  void Refresh();
  void ApplySafeArea(engine::Rect r);
};

}  // namespace game
