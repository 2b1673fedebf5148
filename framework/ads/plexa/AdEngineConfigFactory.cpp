/*
 * Turns the app's ads profile into the JSON texts that configure the Plexa engine. The four public
 * builders differ in the getters they hand to Build, which reads the current profile, picks the
 * unit id, resolves the Amazon slot and serializes the result. Nothing is awaited here: the work
 * is done during the call, and the returned task already holds the text or the failure.
 */
#include "framework/ads/plexa/AdEngineConfigFactory.h"

#include <algorithm>
#include <cctype>
#include <exception>

#include "framework/core/ads/AdsManager.h"
#include "framework/core/appspec/AppSpec.h"
#include "framework/core/startup/RevaRuvCore.h"
#include "framework/nativeads/records/ConversionErrors.h"
#include "framework/nativeads/records/PlexaAdsConfig.h"

namespace mavo::sdk::framework::ads::plexa {

namespace plexaads = ::mavo::varozu::ads::plexaads;

namespace {

// True for an empty text too, since all_of holds on an empty range. The unsigned char keeps
// isspace defined for bytes above 127.
bool Blank(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c); });
}

using UnitOf = const std::optional<AdUnitId>& (IAdsProfile::*)() const;
using SlotOf = const std::optional<AdSlotId>& (IAdsProfile::*)() const;

engine::Task<std::string> Build(UnitOf unitOf, SlotOf slotOf, const char* unitName, bool emptyWhenMissing) {
  try {
    // Held to the end of the call, because the unit below is a reference that may point into this
    // profile.
    const std::shared_ptr<const IAdsProfile> profile = AdEngineConfigFactory::CurrentProfile();
    const std::optional<AdUnitId>& unit = ((*profile).*unitOf)();
    // Thrown inside the try, so a missing unit comes back as a failed task, not as an exception at
    // the call. With emptyWhenMissing the build goes on with the invalid id.
    if (!unit && !emptyWhenMissing)
      throw plexaads::InvalidOperationException(std::string("The ads profile has no ") + unitName + ".");
    const std::string unitId = unit ? unit->Id() : AdUnitId::Invalid().Id();
    std::optional<std::string> slot = AdEngineConfigFactory::ResolveAmazonSlotId(*profile, ((*profile).*slotOf)());
    auto inner = std::make_shared<const plexaads::DefaultAdConfig>(plexaads::AdPlatformType::MAX, unitId, std::move(slot));
    return engine::FromResult(plexaads::PlexaAdsConfig(plexaads::PlexaAdsStrategy::Default, unitId, std::move(inner)).ToJson());
  } catch (...) {
    return engine::FromException<std::string>(std::current_exception());
  }
}

}  // namespace

std::shared_ptr<const IAdsProfile> AdEngineConfigFactory::CurrentProfile() {
  if (AdsManager* manager = AdsManager::Instance())
    if (auto profile = manager->AdsProfile()) return profile;
  return std::make_shared<const AdsProfile>(RevaRuvCore::CurrentAppSpec()->AdsProfile());
}

bool AdEngineConfigFactory::HasAmazonAds(const IAdsProfile& profile) {
  const auto& appId = profile.GetAmazonAppId();
  return appId && !Blank(appId->Id());
}

std::optional<std::string> AdEngineConfigFactory::ResolveAmazonSlotId(const IAdsProfile& profile,
                                                                      const std::optional<AdSlotId>& slotId) {
  // The text is tested for blankness but not trimmed: with an app id set, a slot "  " gives none,
  // while " s1" is returned as " s1".
  if (!HasAmazonAds(profile) || !slotId || Blank(slotId->Id())) return std::nullopt;
  return slotId->Id();
}

engine::Task<std::string> AdEngineConfigFactory::BuildBannerAdsConfigJson() {
  return Build(&IAdsProfile::GetBannerId, &IAdsProfile::GetAmazonBannerSlotId, "BannerId", false);
}

engine::Task<std::string> AdEngineConfigFactory::BuildInterstitialAdsConfigJson() {
  return Build(&IAdsProfile::GetInterstitialId, &IAdsProfile::GetAmazonInterstitialSlotId, "InterstitialId", false);
}

engine::Task<std::string> AdEngineConfigFactory::BuildNativeInterstitialAdsConfigJson() {
  // There is no native slot: the interstitial's serves.
  return Build(&IAdsProfile::GetNativeInterstitialId, &IAdsProfile::GetAmazonInterstitialSlotId,
               "NativeInterstitialId", true);
}

engine::Task<std::string> AdEngineConfigFactory::BuildRewardedAdsConfigJson() {
  return Build(&IAdsProfile::GetRewardsId, &IAdsProfile::GetAmazonRewardedSlotId, "RewardsId", false);
}

}  // namespace mavo::sdk::framework::ads::plexa
