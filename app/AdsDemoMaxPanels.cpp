// The ads page's panels of the MAX engine's rewarded video (order 25, after the interstitial), of
// the game's shared banner (order 40, after the native ad bridge) and of the header bid of each
// unit's last load (order 45).
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/AdsDemo.h"
#include "engine/core/Async.h"
#include "engine/core/ResetRegistry.h"
#include "framework/core/ads/AdsController.h"
#include "framework/core/ads/AdsDelegate.h"
#include "framework/core/ads/AdsLifecycleObserver.h"
#include "framework/core/ads/AdsManagerDelegate.h"
#include "framework/core/ads/MavoAdsSdk.h"
#include "framework/core/ads/SingleAds.h"
#include "platform/adnetwork/AdCard.h"
#include "platform/adnetwork/HeaderBidder.h"
#include "platform/adnetwork/TestAdNetwork.h"

namespace app {
namespace {

namespace fw = mavo::sdk::framework;

// False both while there is no ads delegate yet and while it is still initializing; every unit
// lookup below that goes through the engine asks this first.
bool AdsUp() {
  fw::AdsManagerDelegate* ads = fw::AdsManagerDelegate::DelegateInstance();
  return ads && ads->IsInitialized();
}

// The profile's rewarded unit, asked for once the ads service is up.
std::shared_ptr<fw::Ads> Rewarded() {
  // Held weakly, so the page doesn't keep the unit alive: once it is gone, the next call asks the
  // engine again. The cache has no lock, so calls must stay on one thread.
  static std::weak_ptr<fw::Ads> known;
  if (auto unit = known.lock()) return unit;
  fw::MavoAdsSdk* engine = AdsDemoPage::Engine();
  // Until then the callers get null and the rows return an empty string, which the page shows as
  // its dash.
  if (!engine || !AdsUp()) return nullptr;
  auto asked = engine->GetRewardsAds();
  if (!asked.IsSucceeded()) return nullptr;
  std::shared_ptr<fw::Ads> unit = asked.Result();
  // The "Ad unit" row dereferences this same cast without a check, so a unit that fails it must
  // not leave this function.
  if (!std::dynamic_pointer_cast<fw::SingleAdsBase>(unit)) return nullptr;  // the placeholder of another engine
  AdsDemoEvents::Instance().Watch(unit);
  known = unit;
  return unit;
}

// The readers and buttons look the unit up on each call instead of capturing it. The panel can
// therefore be built before the ads are up, and its rows fill in once the unit exists.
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
    // Capturing the pointer by value is enough: it points to a string literal, which outlives both
    // the loop and the panel.
    panel.Row(property, [property] {
      auto unit = Rewarded();
      // A property the unit doesn't have reads as empty, the same as having no unit at all.
      return unit ? unit->GetProperty(property).value_or("") : std::string();
    });
  }
  panel.Buttons({{AdsDemoPage::Translate("ads_demo_load", "Load"),
                  [] {
                    // Nothing here waits for the load or reads its result; the rows show the
                    // change at their next read.
                    if (auto unit = Rewarded()) engine::Forget(unit->Load());
                  }},
                 {AdsDemoPage::Translate("ads_demo_show", "Show"), [] {
                    if (auto unit = Rewarded()) engine::Forget(unit->Show(AdsDemoPage::kPlacement, true, {}));
                  }}});
}

// The game's one banner, the ads controllers' shared unit (made once ads are up and the profile
// names a banner): a second unit of the same id would share the SDK's one banner view with it.
std::shared_ptr<fw::Ads> Banner() {
  // Asked for on each call and not cached as in Rewarded(), so the panel follows whatever unit the
  // controller holds now.
  auto unit = std::dynamic_pointer_cast<fw::Ads>(fw::AdsController::BannerAds());
  if (!std::dynamic_pointer_cast<fw::SingleAdsBase>(unit)) return nullptr;  // none yet, or another engine's placeholder
  // Runs at every read of every row, which works because Watch attaches its observer just once per
  // unit.
  AdsDemoEvents::Instance().Watch(unit);
  return unit;
}

// The test network's own view of the banner, looked up by the unit's id. None without a unit, so
// the rows that use it must check before reading. The cast needs no check because Banner() returns
// only units that pass it.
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
    if (!banner) return std::string();
    return banner->autoRefresh ? AdsDemoPage::Translate("ads_demo_on", "On") : AdsDemoPage::Translate("ads_demo_off", "Off");
  });
  panel.Row(AdsDemoPage::Translate("ads_demo_banner_loads", "Ads loaded"), [] {
    auto banner = BannerOnNetwork();
    return banner ? std::to_string(banner->loads) : std::string();
  });
  panel.Row(AdsDemoPage::Translate("ads_card_network", "Network"), [] {
    auto banner = BannerOnNetwork();
    // The network can know the banner while it holds no ad, so both are checked before the name is
    // read.
    return banner && banner->ad ? banner->ad->networkName : std::string();
  });
  panel.Buttons({{AdsDemoPage::Translate("ads_demo_load", "Load"),
                  [] {
                    if (auto unit = Banner()) engine::Forget(unit->Load());
                  }},
                 {AdsDemoPage::Translate("ads_demo_show", "Show"),
                  [] {
                    if (auto unit = Banner()) engine::Forget(unit->Show(AdsDemoPage::kPlacement, true, {}));
                  }},
                 {AdsDemoPage::Translate("ads_demo_hide", "Hide"), [] {
                    if (auto unit = Banner()) engine::Forget(unit->Hide());
                  }}});
}

// --- the header bids ---

using platform::adnetwork::AdFormat;
using platform::adnetwork::BidFormat;

// The last bid of each format as the unit's completed event told it. Kept for the process (the
// units' observers write to it from the SDK's thread); a reset clears it.
class Bids {
 public:
  struct Last {
    bool success = false;
    int64_t durationMs = 0;
  };
  // Overwrites the earlier bid of the format; no history is kept.
  void Set(AdFormat format, Last last) {
    std::lock_guard lock(_mutex);
    _last[format] = last;
  }
  // Returns a copy, so the caller reads it after the lock is released while an observer may
  // already be writing the next one.
  std::optional<Last> Get(AdFormat format) const {
    std::lock_guard lock(_mutex);
    auto found = _last.find(format);
    return found == _last.end() ? std::nullopt : std::optional<Last>(found->second);
  }
  // True the first time a unit is seen.
  bool Watch(const std::shared_ptr<fw::Ads>& unit) {
    // The search and the insertion share one lock, so two callers can't both be told that the same
    // unit is new. The unit must not be null: an expired entry locks to null and would match it.
    std::lock_guard lock(_mutex);
    for (const auto& watched : _watched)
      if (watched.lock() == unit) return false;
    _watched.push_back(unit);
    return true;
  }
  void Clear() {
    std::lock_guard lock(_mutex);
    _last.clear();
    // Units count as new again after this, so the next read of a row attaches an observer to the
    // unit it finds.
    _watched.clear();
  }

 private:
  mutable std::mutex _mutex;
  std::map<AdFormat, Last> _last;
  // Weak, so remembering a unit doesn't prolong its life. Expired entries stay in the list until
  // Clear().
  std::vector<std::weak_ptr<fw::Ads>> _watched;
};

// Allocated once and never deleted: an observer may still report from the SDK's thread while the
// process runs its static destructors. Building it on first use also makes it independent of the
// order in which static objects are initialized.
Bids& TheBids() {
  static auto* bids = new Bids();
  return *bids;
}
[[maybe_unused]] const bool kBidsReset = engine::ResetRegistry::Register([] { TheBids().Clear(); });

// Carries a unit's bid results into TheBids(). The format is fixed when the observer is attached,
// since the result is filed under it and isn't read from the bundle.
class BidObserver final : public fw::AdsLifecycleObserver {
 public:
  explicit BidObserver(AdFormat format) : _format(format) {}
  std::string Name() const override { return "AdsDemoBids"; }
  void OnAmazonRequestCompleted(fw::AdsBundle& bundle) override {
    // The duration arrives as a double and the cast drops its fraction: 312.9 is kept as 312.
    TheBids().Set(_format, {bundle.GetBool("amazon_load_success"), static_cast<int64_t>(bundle.GetDouble("amazon_load_duration"))});
  }

 private:
  AdFormat _format;
};

// Asks the engine on each call and keeps nothing. Unlike Rewarded() and Banner(), it doesn't
// attach the page's event observer.
std::shared_ptr<fw::Ads> InterstitialUnit() {
  fw::MavoAdsSdk* engine = AdsDemoPage::Engine();
  if (!engine || !AdsUp()) return nullptr;
  auto asked = engine->GetInterstitialAds(fw::AdId::Invalid());
  if (!asked.IsSucceeded() || !std::dynamic_pointer_cast<fw::SingleAdsBase>(asked.Result())) return nullptr;
  return asked.Result();
}

std::shared_ptr<fw::Ads> UnitOf(AdFormat format) {
  switch (format) {
    case AdFormat::Interstitial: return InterstitialUnit();
    case AdFormat::Rewarded: return Rewarded();
    // Stands for the banner; BidsPanel passes no format beyond the two above and this one.
    default: return Banner();
  }
}

// "320 × 50" of the bidder's last request of the format; none for a format without a size.
std::string LastRequestSize(AdFormat format) {
  // The bidder has its own format names: a rewarded unit's bid is requested as video.
  const BidFormat bid = format == AdFormat::Banner ? BidFormat::Banner
                        : format == AdFormat::Rewarded ? BidFormat::Video
                                                       : BidFormat::Interstitial;
  const auto requests = platform::adnetwork::TestHeaderBidder::Instance().Requests();
  // Walks from the back of the list, so the first match is the request added last.
  for (auto it = requests.rbegin(); it != requests.rend(); ++it) {
    if (it->format != bid) continue;
    // Ends the search instead of going on: an older request that had a size must not be shown as
    // the last one's.
    if (it->width == 0 || it->height == 0) return {};
    return std::to_string(it->width) + " × " + std::to_string(it->height);
  }
  return {};
}

// "320 × 50 · Bid received · 312 ms"; empty before the unit's first bid.
std::string BidText(AdFormat format) {
  // The observer is attached by the first read of the row that finds the unit. Watch() comes last
  // in the condition, so it never sees a null unit, and its one-time true keeps later reads from
  // adding a second observer.
  if (auto unit = UnitOf(format); unit && TheBids().Watch(unit)) unit->AddObserver(std::make_shared<BidObserver>(format));
  const std::optional<Bids::Last> last = TheBids().Get(format);
  if (!last) return {};
  // The size comes from the bidder's request list and the outcome from the observer. With no size
  // the separator is left out too, as in "No bid · 45 ms".
  std::string text = LastRequestSize(format);
  if (!text.empty()) text += " · ";
  text += last->success ? AdsDemoPage::Translate("ads_demo_bid", "Bid received")
                        : AdsDemoPage::Translate("ads_demo_no_bid", "No bid");
  return text + " · " + std::to_string(last->durationMs) + " ms";
}

void BidsPanel(AdsDemoPanel& panel) {
  panel.Title(AdsDemoPage::Translate("ads_demo_bids", "Bids"));
  for (AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded, AdFormat::Banner}) {
    panel.Row(platform::adnetwork::AdCard::FormatText(format), [format] { return BidText(format); });
  }
}

// These constants exist for their initializers, which add the panels during static initialization.
// The number sets the panel's place on the page, whatever order the files are initialized in.
[[maybe_unused]] const bool kRewarded = AdsDemoPage::AddPanel(25, &RewardedPanel);
[[maybe_unused]] const bool kBanner = AdsDemoPage::AddPanel(40, &BannerPanel);
[[maybe_unused]] const bool kBids = AdsDemoPage::AddPanel(45, &BidsPanel);

}  // namespace
}  // namespace app
