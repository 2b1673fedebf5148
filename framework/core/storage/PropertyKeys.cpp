/*
 * Makes the property keys in two ways. Keys with a fixed name come from a macro that gives each
 * accessor its own static object, returned by reference; keys whose name has a variable part are
 * joined from text at each call and returned by value. Either way the name and tag go to a
 * PropertyKey factory, which gives the key its scope. PropertyProtection::IsProtected recognizes
 * some of these keys by their literal name, prefix or suffix, so those names have to change in
 * both places together.
 */
#include "framework/core/storage/PropertyKeys.h"

namespace mavo::sdk::framework::storage {
namespace {

// The result owns its text, so the views passed in need to live only for the call. The empty
// default for the third part lets two-part names use the same helper.
std::string Join(std::string_view a, std::string_view b, std::string_view c = "") {
  std::string text;
  text.append(a).append(b).append(c);
  return text;
}

}  // namespace

// The static is built on the first call to its accessor and the language makes that initialization
// thread-safe. Later calls return the same object, so callers may hold the reference for as long
// as the program runs normally.
#define MAVO_PROPERTY_KEY(Function, Factory, Name, Tag) \
  const PropertyKey& PropertyKeys::Function() {        \
    static const PropertyKey key = PropertyKey::Factory(Name, Tag); \
    return key;                                       \
  }

// The second argument names the PropertyKey factory and with it the scope. The names
// "account_saas_user" and "anonymous_secret_key" are compared in full by
// PropertyProtection::IsProtected; renamed here alone, their values would no longer be sealed.
MAVO_PROPERTY_KEY(AccountSaasUser, General, "account_saas_user", "account")
MAVO_PROPERTY_KEY(AccountDevice, General, "account_device", "account")
MAVO_PROPERTY_KEY(AccountProfile, General, "account_profile", "account")
MAVO_PROPERTY_KEY(LatestReportDeviceTimestamp, General, "latest_report_device_timestamp", "account")
MAVO_PROPERTY_KEY(AnonymousSecretKey, General, "anonymous_secret_key", "account")
MAVO_PROPERTY_KEY(HistoricalSocialAuths, General, "historical_social_auths", "account")
MAVO_PROPERTY_KEY(ShownConsent, General, "shown_consent", "consent")
MAVO_PROPERTY_KEY(LatestShownConsentTime, General, "latest_shown_consent_time", "consent")
MAVO_PROPERTY_KEY(ConsentTestDeviceId, General, "consent_test_device_id", "consent")
MAVO_PROPERTY_KEY(ConsentDebugGeography, General, "consent_debug_geography", "consent")
MAVO_PROPERTY_KEY(TotalAdRevenue001, General, "total_ad_revenue_001", "financial")
MAVO_PROPERTY_KEY(TotalAdRevenue020, General, "total_ad_revenue_020", "financial")
MAVO_PROPERTY_KEY(PaidUser, General, "paid_user", "financial")
MAVO_PROPERTY_KEY(UserRewardedCount, General, "user_rewarded_count", "ads")
MAVO_PROPERTY_KEY(FbAdRevenuePreviousDate, General, "fb_ad_revenue_previous_date", "ads")
MAVO_PROPERTY_KEY(DeferredTotalAdRevenue, General, "deferred_total_ad_revenue", "ads")
MAVO_PROPERTY_KEY(DeferredTotalFbAdRevenue, General, "deferred_total_fb_ad_revenue", "ads")
MAVO_PROPERTY_KEY(NoAds, General, "no_ads", "ads")
MAVO_PROPERTY_KEY(AnalyticsAdId, DeviceScopeGeneral, "analytics_ad_id", "analytics")
MAVO_PROPERTY_KEY(AnalyticsFirebaseId, DeviceScopeGeneral, "analytics_firebase_id", "analytics")
MAVO_PROPERTY_KEY(AnalyticsAdjustId, DeviceScopeGeneral, "analytics_adjust_id", "analytics")
MAVO_PROPERTY_KEY(AnalyticsAppsflyerId, DeviceScopeGeneral, "analytics_appsflyer_id", "analytics")
MAVO_PROPERTY_KEY(AnalyticsDeviceId, DeviceScopeGeneral, "analytics_device_id", "analytics")
MAVO_PROPERTY_KEY(AnalyticsIdfa, DeviceScopeGeneral, "analytics_idfa", "analytics")
MAVO_PROPERTY_KEY(AnalyticsIdfv, DeviceScopeGeneral, "analytics_idfv", "analytics")
MAVO_PROPERTY_KEY(AnalyticsBucketGroup, DeviceScopeGeneral, "analytics_bucket_group", "analytics")
MAVO_PROPERTY_KEY(LatestAnalyticsStrategy, DeviceScopeGeneral, "latest_analytics_strategy", "analytics")
MAVO_PROPERTY_KEY(AnalyticsUserId, General, "analytics_user_id", "analytics")
MAVO_PROPERTY_KEY(AnalyticsPlayerId, General, "analytics_player_id", "analytics")
MAVO_PROPERTY_KEY(AttResult, DeviceScopeGeneral, "att_result", "ios_att")
MAVO_PROPERTY_KEY(ApiDebugMode, Setting, "api_debug_mode", "")
MAVO_PROPERTY_KEY(GoogleDma, General, "google_dma", "")
MAVO_PROPERTY_KEY(AdsInitializeToAvailableDuration, General, "ads_initialize_to_available_duration", "ads_audit")
MAVO_PROPERTY_KEY(AdsInitToFiadLoadedDuration, General, "ads_init_to_fiad_loaded_duration", "ads_audit")
MAVO_PROPERTY_KEY(AdsInitToFnadLoadedDuration, General, "ads_init_to_fnad_loaded_duration", "ads_audit")
MAVO_PROPERTY_KEY(AdsInitToFradLoadedDuration, General, "ads_init_to_frad_loaded_duration", "ads_audit")
MAVO_PROPERTY_KEY(AdsPrepareToFiadLoadedDuration, General, "ads_prepare_to_fiad_loaded_duration", "ads_audit")
MAVO_PROPERTY_KEY(AdsPrepareToFnadLoadedDuration, General, "ads_prepare_to_fnad_loaded_duration", "ads_audit")
MAVO_PROPERTY_KEY(AdsPrepareToFradLoadedDuration, General, "ads_prepare_to_frad_loaded_duration", "ads_audit")
MAVO_PROPERTY_KEY(SdkInitToFiadLoadedDuration, General, "sdk_init_to_fiad_loaded_duration", "ads_audit")
MAVO_PROPERTY_KEY(SdkInitToFnadLoadedDuration, General, "sdk_init_to_fnad_loaded_duration", "ads_audit")
MAVO_PROPERTY_KEY(SdkInitToFradLoadedDuration, General, "sdk_init_to_frad_loaded_duration", "ads_audit")
#undef MAVO_PROPERTY_KEY

PropertyKey PropertyKeys::AuthCredential(std::string_view authTypeName) {
  // "google" gives "google_auth_credential". The suffix is what marks the value for sealing; an
  // empty type name leaves the bare suffix, which IsProtected turns down.
  return PropertyKey::General(Join(authTypeName, "_auth_credential"), "account");
}

PropertyKey PropertyKeys::DiscreteAuthCredential(std::string_view authTypeName) {
  // "google" gives "discrete_google_auth_credential", a different key from the plain credential
  // but with the same protected suffix.
  return PropertyKey::General(Join("discrete_", authTypeName, "_auth_credential"), "account");
}

PropertyKey PropertyKeys::BindCredentialStrategy(std::string_view authTypeName) {
  // Ends in "_credential_strategy", not "_auth_credential", so this value is stored unsealed.
  return PropertyKey::General(Join("bind_", authTypeName, "_credential_strategy"), "account");
}

PropertyKey PropertyKeys::DeletedAccountHeaders(std::string_view uid) {
  // IsProtected matches this prefix, so the headers are sealed whatever the uid is.
  return PropertyKey::General(Join("deleted_account_headers_", uid), "deleted_account");
}

PropertyKey PropertyKeys::TotalAdRevenue(std::string_view threshold) {
  // The threshold is used as written, without padding: "001" gives the same name and tag as
  // TotalAdRevenue001(), while "1" gives the separate name "total_ad_revenue_1".
  return PropertyKey::General(Join("total_ad_revenue_", threshold), "financial");
}

PropertyKey PropertyKeys::AdAccumulating(std::string_view adTypeName) {
  return PropertyKey::General(Join("arcd_", adTypeName, "_accumulating"), "ads_audit");
}

PropertyKey PropertyKeys::AbTest(std::string_view name) { return PropertyKey::General(Join("abtest_", name), "mavo_ab"); }

// The prefix differs from that of AbTest, so one experiment name yields two keys that share the
// tag "mavo_ab".
PropertyKey PropertyKeys::AbActivation(std::string_view name) {
  return PropertyKey::General(Join("abactivation_", name), "mavo_ab");
}

}  // namespace mavo::sdk::framework::storage
