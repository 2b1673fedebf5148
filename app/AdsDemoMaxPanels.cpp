// The ads page's panels of the MAX engine's rewarded video (order 25, after the interstitial).
#include <memory>
#include <string>

#include "app/AdsDemo.h"
#include "engine/core/Async.h"
#include "framework/core/ads/AdsDelegate.h"
#include "framework/core/ads/AdsManagerDelegate.h"
#include "framework/core/ads/MavoAdsSdk.h"
#include "framework/core/ads/SingleAds.h"
#include "platform/adnetwork/AdCard.h"

namespace app {
namespace {

namespace fw = mavo::sdk::framework;

bool AdsUp() {
  fw::AdsManagerDelegate* ads = fw::AdsManagerDelegate::DelegateInstance();
  return ads && ads->IsInitialized();
}

// The profile's rewarded unit, asked for once the ads service is up.
std::shared_ptr<fw::Ads> Rewarded() {
  static std::weak_ptr<fw::Ads> known;
  if (auto unit = known.lock()) return unit;
  fw::MavoAdsSdk* engine = AdsDemoPage::Engine();
  if (!engine || !AdsUp()) return nullptr;
  auto asked = engine->GetRewardsAds();
  if (!asked.IsSucceeded()) return nullptr;
  std::shared_ptr<fw::Ads> unit = asked.Result();
  if (!std::dynamic_pointer_cast<fw::SingleAdsBase>(unit)) return nullptr;  // the placeholder of another engine
  AdsDemoEvents::Instance().Watch(unit);
  known = unit;
  return unit;
}

void RewardedPanel(AdsDemoPanel& panel) {
  panel.Title(platform::adnetwork::AdCard::FormatText(platform::adnetwork::AdFormat::Rewarded));
  panel.Row(AdsDemoPage::Translate("ads_demo_unit", "Ad unit"), [] {
    auto unit = Rewarded();
    return unit ? std::dynamic_pointer_cast<fw::SingleAdsBase>(unit)->AdUnitId().Id() : std::string();
  });
  panel.Row(AdsDemoPage::Translate("ads_demo_state", "State"), [] {
    auto unit = Rewarded();
    if (!unit) return std::string();
    auto state = unit->GetState();
    return state.IsSucceeded() ? std::string(fw::AdStateName(state.Result())) : std::string();
  });
  for (const char* property : {"Retry Attempt", "loadCount", "latestLoadedTime", "latestCreativeId", "latestNetworkName"}) {
    panel.Row(property, [property] {
      auto unit = Rewarded();
      return unit ? unit->GetProperty(property).value_or("") : std::string();
    });
  }
  panel.Buttons({{AdsDemoPage::Translate("ads_demo_load", "Load"),
                  [] {
                    if (auto unit = Rewarded()) engine::Forget(unit->Load());
                  }},
                 {AdsDemoPage::Translate("ads_demo_show", "Show"), [] {
                    if (auto unit = Rewarded()) engine::Forget(unit->Show(AdsDemoPage::kPlacement, true, {}));
                  }}});
}

[[maybe_unused]] const bool kRewarded = AdsDemoPage::AddPanel(25, &RewardedPanel);

}  // namespace
}  // namespace app
