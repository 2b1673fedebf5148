#pragma once
// The framework's own property keys (group "mavo"), by tag: "account", "deleted_account",
// "consent", "financial", "ads", "analytics", "ios_att", "ads_audit", "mavo_ab", and two untagged.
// Keys with a part in their name (a credential's type, a uid, a threshold) are made per call.
#include <string>
#include <string_view>

#include "framework/core/storage/PropertyKey.h"

namespace mavo::sdk::framework::storage {

class PropertyKeys {
 public:
  // "account" (account-scoped)
  static const PropertyKey& AccountSaasUser();
  static const PropertyKey& AccountDevice();
  static const PropertyKey& AccountProfile();
  static const PropertyKey& LatestReportDeviceTimestamp();
  static const PropertyKey& AnonymousSecretKey();
  static const PropertyKey& HistoricalSocialAuths();
  // "<authType>_auth_credential", "discrete_<authType>_auth_credential", "bind_<authType>_credential_strategy"
  static PropertyKey AuthCredential(std::string_view authTypeName);
  static PropertyKey DiscreteAuthCredential(std::string_view authTypeName);
  static PropertyKey BindCredentialStrategy(std::string_view authTypeName);
  // "deleted_account"
  static PropertyKey DeletedAccountHeaders(std::string_view uid);
  // "consent"
  static const PropertyKey& ShownConsent();
  static const PropertyKey& LatestShownConsentTime();
  static const PropertyKey& ConsentTestDeviceId();
  static const PropertyKey& ConsentDebugGeography();
  // "financial"
  static const PropertyKey& TotalAdRevenue001();
  static const PropertyKey& TotalAdRevenue020();
  static PropertyKey TotalAdRevenue(std::string_view threshold);
  // Whether the player ever paid (written by the purchase side).
  static const PropertyKey& PaidUser();
  // "ads"
  static const PropertyKey& UserRewardedCount();
  static const PropertyKey& FbAdRevenuePreviousDate();
  static const PropertyKey& DeferredTotalAdRevenue();
  static const PropertyKey& DeferredTotalFbAdRevenue();
  static const PropertyKey& NoAds();
  // "analytics" (device-scoped but for the user and player ids)
  static const PropertyKey& AnalyticsAdId();
  static const PropertyKey& AnalyticsFirebaseId();
  static const PropertyKey& AnalyticsAdjustId();
  static const PropertyKey& AnalyticsAppsflyerId();
  static const PropertyKey& AnalyticsDeviceId();
  static const PropertyKey& AnalyticsIdfa();
  static const PropertyKey& AnalyticsIdfv();
  static const PropertyKey& AnalyticsBucketGroup();
  static const PropertyKey& LatestAnalyticsStrategy();
  static const PropertyKey& AnalyticsUserId();
  static const PropertyKey& AnalyticsPlayerId();
  // "ios_att" (device-scoped)
  static const PropertyKey& AttResult();
  // untagged
  static const PropertyKey& ApiDebugMode();
  static const PropertyKey& GoogleDma();
  // "ads_audit"
  static const PropertyKey& AdsInitializeToAvailableDuration();
  static const PropertyKey& AdsInitToFiadLoadedDuration();
  static const PropertyKey& AdsInitToFnadLoadedDuration();
  static const PropertyKey& AdsInitToFradLoadedDuration();
  static const PropertyKey& AdsPrepareToFiadLoadedDuration();
  static const PropertyKey& AdsPrepareToFnadLoadedDuration();
  static const PropertyKey& AdsPrepareToFradLoadedDuration();
  static const PropertyKey& SdkInitToFiadLoadedDuration();
  static const PropertyKey& SdkInitToFnadLoadedDuration();
  static const PropertyKey& SdkInitToFradLoadedDuration();
  static PropertyKey AdAccumulating(std::string_view adTypeName);
  // "mavo_ab"
  static PropertyKey AbTest(std::string_view name);
  static PropertyKey AbActivation(std::string_view name);
};

}  // namespace mavo::sdk::framework::storage
