/*
 * Converts deployment settings to JSON text and back, and fills in the iOS minimum when it is
 * empty. Writing and reading both walk ForEachMember with a lambda of their own, so a line added
 * to that table takes part in both directions. Reading starts from default settings, overwrites
 * the members found in the text and hands the outcome to the constructor. Settings outside the
 * table do not survive a round trip.
 */
#include "framework/core/appspec/Deployment.h"

#include <nlohmann/json.hpp>

#include "framework/core/log/Log.h"

namespace mavo::sdk::framework {

Deployment::Deployment(Settings settings) : _s(std::move(settings)) {
  // FromJson ends here too, so a text holding an empty version string also yields the default.
  if (_s.AppleGameServiceMinIosVersion.empty()) _s.AppleGameServiceMinIosVersion = DefaultAppleGameServiceMinIosVersion;
}

namespace {

// One table of the JSON members, so writing and reading cannot drift apart.
template <class Json, class Settings, class F>
void ForEachMember(Settings& s, F&& f) {
  f("property_cache_size", s.PropertyCacheSize);
  f("log_file_size_limit", s.LogFileSizeLimit);
  f("log_file_count", s.LogFileCount);
  f("persistent_log_level", s.PersistentLogLevel);
  f("runtime_log_level", s.RuntimeLogLevel);
  f("api_connect_timeout", s.ApiConnectTimeout);
  f("api_receive_timeout", s.ApiReceiveTimeout);
  f("adjust_deferred_ad_revenue_duration", s.AdjustDeferredAdRevenueDuration);
  f("fullscreen_ads_min_interval", s.FullscreenAdsMinInterval);
  f("bind_game_credential_strategy", s.BindGameCredentialStrategy);
  f("auto_request_notification_permission", s.AutoRequestNotificationPermission);
  f("should_preload_interstitial_by_checker", s.ShouldPreloadInterstitialByChecker);
  f("should_preload_native_interstitial_by_checker", s.ShouldPreloadNativeInterstitialByChecker);
  f("enabled_custom_consents", s.EnabledCustomConsents);
  f("minimum_fetch_remote_config_interval", s.MinimumFetchRemoteConfigInterval);
  f("adjust_enable_ad_service", s.AdjustEnableAdService);
  f("enabled_mavo_analytics_strategy", s.EnabledMavoAnalyticsStrategy);
  f("apple_game_service_min_ios_version", s.AppleGameServiceMinIosVersion);
  f("auto_consume_notification_reddot", s.AutoConsumeNotificationReddot);
  f("auto_dispose_interval_m", s.AutoDisposeIntervalInMinutes);
  f("wait_for_att_user_authorization_in_seconds", s.WaitForAttUserAuthorizationInSeconds);
  f("enabled_non_gdpr_regions_privacy_policy", s.EnableNonGdprRegionsPrivacyPolicy);
  f("enabled_enhanced_mavo_ab", s.IsEnabledEnhancedMavoAb);
}

}  // namespace

std::string Deployment::ToJson() const {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  // Settings is deduced as const here, which is why the lambda takes const references and decays
  // the type before testing it.
  ForEachMember<nlohmann::ordered_json>(_s, [&json](const char* name, const auto& value) {
    using T = std::decay_t<decltype(value)>;
    if constexpr (std::is_enum_v<T>) {
      // Enums are written as plain integers, so renumbering an enumerator changes the meaning of
      // texts already stored.
      json[name] = static_cast<int>(value);
    } else {
      json[name] = value;
    }
  });
  return json.dump();
}

std::optional<Deployment> Deployment::FromJson(std::string_view text) {
  try {
    const auto json = nlohmann::json::parse(text);
    // Thrown inside the try so that valid JSON of another kind, such as [1], ends in the same
    // warning and empty result as malformed text.
    if (!json.is_object()) throw std::invalid_argument("not an object");
    Settings settings;
    ForEachMember<nlohmann::json>(settings, [&json](const char* name, auto& value) {
      auto it = json.find(name);
      // Returning leaves the default in place: {"log_file_count":null} still gives 7.
      if (it == json.end() || it->is_null()) return;
      using T = std::decay_t<decltype(value)>;
      if constexpr (std::is_enum_v<T>) {
        value = static_cast<T>(it->template get<int>());
      } else {
        // A value that does not convert, such as a string where a number belongs, throws and
        // discards the whole record, including members already read.
        value = it->template get<T>();
      }
    });
    return Deployment(std::move(settings));
  } catch (const std::exception& e) {
    Log::W(std::string("Json parsing failed: ") + e.what());
    return std::nullopt;
  }
}

}  // namespace mavo::sdk::framework
