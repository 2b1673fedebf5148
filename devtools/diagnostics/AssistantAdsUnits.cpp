/*
 * Builds loaded-state streams that report false first and then, where a unit is given, relay that
 * unit's own loaded state. Each subscription makes a shared Link and starts Attach, which awaits
 * the unit's ads and stores the inner subscription in that Link. Disposing marks the Link before
 * cutting the inner subscription, so an Attach still waiting ends without subscribing. A missing
 * manager, SDK or ads object, or a placeholder, leaves the subscriber at false.
 */
#include "devtools/diagnostics/AssistantAdsUnits.h"

#include <memory>
#include <optional>

#include "framework/core/ads/AdsDelegate.h"
#include "framework/core/ads/AdsManager.h"
#include "framework/core/ads/MavoAdsSdk.h"
#include "framework/core/startup/RevaRuvCore.h"

namespace devtools {

namespace fw = mavo::sdk::framework;

namespace {

enum class Unit { Interstitial, Native, Rewarded };

// One subscriber's link to its unit's stream, cut when the subscriber leaves.
struct Link {
  bool disposed = false;
  engine::Subscription inner;
};

engine::Task<void> Attach(std::shared_ptr<Link> link, engine::Observer<bool> observer, Unit unit) {
  fw::AdsManager* manager = fw::AdsManager::Instance();
  if (!manager || !manager->AdsSdk()) co_return;
  std::shared_ptr<fw::MavoAdsSdk> sdk = manager->AdsSdk();
  const fw::AdsProfile& profile =
      fw::RevaRuvCore::Instance() ? fw::RevaRuvCore::Instance()->AdsProfile() : fw::RevaRuvCore::CurrentAppSpec()->AdsProfile();
  fw::AdId id;
  const std::optional<fw::AdUnitId>& unitId = unit == Unit::Interstitial ? profile.InterstitialId
                                              : unit == Unit::Native     ? profile.NativeInterstitialId
                                                                         : profile.RewardsId;
  if (unitId) id.AdUnitId = *unitId;
  std::shared_ptr<fw::Ads> ads;
  switch (unit) {
    case Unit::Interstitial: ads = co_await sdk->GetInterstitialAds(id); break;
    case Unit::Native: ads = co_await sdk->GetNativeInterstitialAds(id); break;
    case Unit::Rewarded: ads = co_await sdk->GetRewardsAds(); break;
  }
  // The subscriber may have left during the await. The shared Link is still alive then, so its
  // flag is checked before anything is subscribed.
  if (link->disposed || !ads || ads->IsPlaceholder()) co_return;
  link->inner = ads->ObservableLoaded().Subscribe(observer.onNext);
}

engine::Observable<bool> Stream(std::optional<Unit> unit) {
  return engine::Observable<bool>([unit](engine::Observer<bool> observer) {
    if (observer.onNext) observer.onNext(false);
    auto link = std::make_shared<Link>();
    if (unit) {
      auto task = Attach(link, observer, *unit);
      (void)task;
    }
    return engine::Subscription([link] {
      link->disposed = true;
      link->inner.Dispose();
    });
  });
}

}  // namespace

AssistantAdsLoadedStreams AssistantAdsUnitStreams() {
  // These are filled by position and share one type, so reordering the struct's members would swap
  // streams without a compile error.
  return {Stream(std::nullopt), Stream(Unit::Interstitial), Stream(Unit::Rewarded), Stream(Unit::Native)};
}

}  // namespace devtools
