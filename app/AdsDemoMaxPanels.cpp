// The ads page's panels of the MAX engine's rewarded video (order 25, after the interstitial) and
// of its banner (order 40, after the native ad bridge).
#include <memory>
#include <optional>
#include <string>

#include "app/AdsDemo.h"
#include "engine/core/Async.h"
#include "engine/core/ResetRegistry.h"
#include "framework/core/ads/AdsDelegate.h"
#include "framework/core/ads/AdsManagerDelegate.h"
#include "framework/core/ads/MavoAdsSdk.h"
#include "framework/core/ads/SingleAds.h"
#include "platform/adnetwork/AdCard.h"
#include "platform/adnetwork/TestAdNetwork.h"

namespace app {
namespace {

namespace fw = mavo::sdk::framework;

bool AdsUp() {
  fw::AdsManagerDelegate* ads = fw::AdsManagerDelegate::DelegateInstance();
  return ads && ads->IsInitialized();
}

// The profile's rewarded unit, asked for once the ads service is up.
std::shared_ptr<fw::Ads> Rewarded() {
  // Held weakly, as the page does not own the unit. When it is gone, the next reader call asks the
  // engine for one again.
  static std::weak_ptr<fw::Ads> known;
  if (auto unit = known.lock()) return unit;
  fw::MavoAdsSdk* engine = AdsDemoPage::Engine();
  if (!engine || !AdsUp()) return nullptr;
  auto asked = engine->GetRewardsAds();
  if (!asked.IsSucceeded()) return nullptr;
  std::shared_ptr<fw::Ads> unit = asked.Result();
  // Tested before the unit is watched or remembered, so a placeholder gets no observer and is not
  // cached; the rows stay at a dash and the question is put again at the next refresh.
  if (!std::dynamic_pointer_cast<fw::SingleAdsBase>(unit)) return nullptr;  // the placeholder of another engine
  AdsDemoEvents::Instance().Watch(unit);
  known = unit;
  return unit;
}

void RewardedPanel(AdsDemoPanel& panel) {
  panel.Title(platform::adnetwork::AdCard::FormatText(platform::adnetwork::AdFormat::Rewarded));
  panel.Row(AdsDemoPage::Translate("ads_demo_unit", "Ad unit"), [] {
    auto unit = Rewarded();
    // The cast cannot give null here, because Rewarded() hands out units that have already passed
    // the same cast.
    return unit ? std::dynamic_pointer_cast<fw::SingleAdsBase>(unit)->AdUnitId().Id() : std::string();
  });
  panel.Row(AdsDemoPage::Translate("ads_demo_state", "State"), [] {
    auto unit = Rewarded();
    if (!unit) return std::string();
    auto state = unit->GetState();
    // The state comes as a task, and its result is read after the success test; otherwise the row
    // shows a dash.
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
                    // The press does not wait for the load. Its outcome shows up in the state row
                    // and, through the observer, in the events panel.
                    if (auto unit = Rewarded()) engine::Forget(unit->Load());
                  }},
                 {AdsDemoPage::Translate("ads_demo_show", "Show"), [] {
                    if (auto unit = Rewarded()) engine::Forget(unit->Show(AdsDemoPage::kPlacement, true, {}));
                  }}});
}

// The page's banner: the engine keeps none, so the page does. Never destroyed at exit (its unit
// would leave the network's callbacks then); a reset drops it.
std::shared_ptr<fw::Ads>& BannerHeld() {
  static auto* held = new std::shared_ptr<fw::Ads>();
  return *held;
}
// The reset empties the pointer but leaves its holder in place, so the next call of Banner() finds
// nothing held and makes a new banner.
[[maybe_unused]] const bool kBannerReset = engine::ResetRegistry::Register([] { BannerHeld().reset(); });

// Unlike Rewarded(), this keeps a strong reference, since the page is the owner. The rows call it
// too, so the banner is made at the first refresh after the service is up, without any button
// press.
std::shared_ptr<fw::Ads> Banner() {
  std::shared_ptr<fw::Ads>& held = BannerHeld();
  if (held) return held;
  fw::MavoAdsSdk* engine = AdsDemoPage::Engine();
  if (!engine || !AdsUp()) return nullptr;
  auto made = engine->CreateBannerAds(AdsDemoPage::kPlacement, nullptr);
  // A failed creation and a unit of another type both leave the held pointer empty, so creation is
  // tried again at the next call. What is held has passed the cast, which lets the readers below
  // use it without testing for null.
  if (!made.IsSucceeded() || !std::dynamic_pointer_cast<fw::SingleAdsBase>(made.Result())) return nullptr;
  held = made.Result();
  AdsDemoEvents::Instance().Watch(held);
  return held;
}

// Joins two sources by ad unit id: the unit comes from the engine, the view from the test network.
// Without a unit there is no id to ask with, and the empty result turns into a dash in the rows.
std::optional<platform::adnetwork::TestAdNetwork::BannerView> BannerOnNetwork() {
  auto unit = Banner();
  if (!unit) return std::nullopt;
  return platform::adnetwork::TestAdNetwork::Instance().Banner(std::dynamic_pointer_cast<fw::SingleAdsBase>(unit)->AdUnitId().Id());
}

void BannerPanel(AdsDemoPanel& panel) {
  panel.Title(platform::adnetwork::AdCard::FormatText(platform::adnetwork::AdFormat::Banner));
  panel.Row(AdsDemoPage::Translate("ads_demo_unit", "Ad unit"), [] {
    auto unit = Banner();
    return unit ? std::dynamic_pointer_cast<fw::SingleAdsBase>(unit)->AdUnitId().Id() : std::string();
  });
  panel.Row(AdsDemoPage::Translate("ads_demo_state", "State"), [] {
    auto unit = Banner();
    if (!unit) return std::string();
    auto state = unit->GetState();
    return state.IsSucceeded() ? std::string(fw::AdStateName(state.Result())) : std::string();
  });
  panel.Row(AdsDemoPage::Translate("ads_demo_banner_refresh", "Auto refresh"), [] {
    auto banner = BannerOnNetwork();
    // Keeps "not known yet" apart from "off": without a view the row shows a dash, and the flag is
    // read only when there is one.
    if (!banner) return std::string();
    return banner->autoRefresh ? AdsDemoPage::Translate("ads_demo_on", "On") : AdsDemoPage::Translate("ads_demo_off", "Off");
  });
  panel.Row(AdsDemoPage::Translate("ads_demo_banner_loads", "Ads loaded"), [] {
    auto banner = BannerOnNetwork();
    return banner ? std::to_string(banner->loads) : std::string();
  });
  panel.Row(AdsDemoPage::Translate("ads_card_network", "Network"), [] {
    auto banner = BannerOnNetwork();
    // Two tests, because the network can know the banner while it holds no ad; the name is read
    // when both are there.
    return banner && banner->ad ? banner->ad->networkName : std::string();
  });
  // Three buttons share the row, so each is (920 - 2 * 24) / 3, about 291 units wide, where the
  // rewarded panel's two get 448.
  panel.Buttons({{AdsDemoPage::Translate("ads_demo_load", "Load"),
                  [] {
                    if (auto unit = Banner()) engine::Forget(unit->Load());
                  }},
                 {AdsDemoPage::Translate("ads_demo_show", "Show"),
                  [] {
                    if (auto unit = Banner()) engine::Forget(unit->Show(AdsDemoPage::kPlacement, true, {}));
                  }},
                 {AdsDemoPage::Translate("ads_demo_hide", "Hide"), [] {
                    // Hides the banner but keeps it held, so Show can bring the same unit back.
                    if (auto unit = Banner()) engine::Forget(unit->Hide());
                  }}});
}

[[maybe_unused]] const bool kRewarded = AdsDemoPage::AddPanel(25, &RewardedPanel);
// The map sorts by number, so 40 lands behind the panels with 25 and 30 and ahead of the events at
// 100, whichever file registers first.
[[maybe_unused]] const bool kBanner = AdsDemoPage::AddPanel(40, &BannerPanel);

}  // namespace
}  // namespace app
