/*
 * Carries the settings from whoever fills a Settings value to the code that reads them through
 * getters. The constants feed the initialisers of Settings, so a default Deployment, a partly
 * filled Settings and a JSON text with members left out all agree on the same values. The
 * constructor takes the Settings by value and is the one place where a value is adjusted. There
 * are no setters, so a change means filling a new Settings and building another Deployment.
 */
#pragma once
// The framework's deployment settings of one app: log files, the property cache, backend
// time-outs, ad pacing, consent and notification switches, remote-configuration pacing and the
// A/B mode. Immutable once built; an empty iOS games minimum reads "15.0".
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "framework/core/account/types/AuthType.h"

namespace mavo::sdk::framework {

class Deployment {
 public:
  // Equals 10 × 1024 × 1024.
  static constexpr int32_t DefaultLogFileSizeLimit = 10485760;
  static constexpr int32_t DefaultLogFileCount = 7;
  static constexpr int32_t DefaultPersistentLogLevel = 2;
  static constexpr int32_t DefaultRuntimeLogLevel = 0;
  // 15 seconds in milliseconds, the starting value of both the connect and the receive time-out.
  static constexpr int32_t DefaultApiTimeout = 15000;
  static constexpr int32_t DefaultFullscreenAdsMinInterval = 60;
  // Two hours in milliseconds: 2 × 60 × 60 × 1000.
  static constexpr int64_t DefaultMinimumFetchRemoteConfigInterval = 7200000;
  // Used twice: as the initial value of the setting, and by the constructor in place of a string
  // explicitly set to empty.
  static constexpr const char* DefaultAppleGameServiceMinIosVersion = "15.0";
  static constexpr int32_t DefaultAutoDisposeIntervalInMinutes = 5;
  static constexpr int32_t DefaultWaitForAttUserAuthorizationInSeconds = 30;
  // Which ad-revenue threshold drives the Facebook purchase report: 1 the 0.01 total, 2 the 0.2 one.
  static constexpr int32_t DefaultPurchaseEventTrigger = 1;

  // The settings in their order, with the record's defaults.
  struct Settings {
    int32_t PropertyCacheSize = 0;
    int32_t LogFileSizeLimit = DefaultLogFileSizeLimit;
    int32_t LogFileCount = DefaultLogFileCount;
    int32_t PersistentLogLevel = DefaultPersistentLogLevel;
    int32_t RuntimeLogLevel = DefaultRuntimeLogLevel;
    // Has no JSON name, so a Deployment read by FromJson has this set empty; it can only be filled
    // in code.
    std::set<std::string> ConversionEvents;
    int32_t ApiConnectTimeout = DefaultApiTimeout;  // ms
    int32_t ApiReceiveTimeout = DefaultApiTimeout;  // ms
    int32_t AdjustDeferredAdRevenueDuration = 0;
    // Counted in seconds, while the API time-outs and the fetch interval are in milliseconds, so a
    // value moved between them needs a factor of 1000.
    int32_t FullscreenAdsMinInterval = DefaultFullscreenAdsMinInterval;  // s
    // Appears in the JSON as the integer of the enumerator, not as its name.
    BindCredentialStrategy BindGameCredentialStrategy = BindCredentialStrategy::ForceBind;
    bool AutoRequestNotificationPermission = false;
    bool ShouldPreloadInterstitialByChecker = false;
    bool ShouldPreloadNativeInterstitialByChecker = false;
    bool EnabledCustomConsents = false;
    int64_t MinimumFetchRemoteConfigInterval = DefaultMinimumFetchRemoteConfigInterval;  // ms
    bool AdjustEnableAdService = false;
    // The set keeps the thresholds in ascending order and drops duplicates. Like the conversion
    // events, it is absent from the JSON.
    std::set<double> CumulativeRevenueThresholds;
    bool EnabledMavoAnalyticsStrategy = false;
    std::string AppleGameServiceMinIosVersion = DefaultAppleGameServiceMinIosVersion;
    bool AutoConsumeNotificationReddot = false;
    int32_t AutoDisposeIntervalInMinutes = DefaultAutoDisposeIntervalInMinutes;
    int32_t WaitForAttUserAuthorizationInSeconds = DefaultWaitForAttUserAuthorizationInSeconds;
    bool EnableNonGdprRegionsPrivacyPolicy = false;
    // The one switch here that starts on: a JSON text has to say false for
    // enabled_enhanced_mavo_ab to turn it off, since leaving it out keeps true.
    bool IsEnabledEnhancedMavoAb = true;
    // A Deployment read from JSON always has the default 1, whatever the written one held.
    int32_t PurchaseEventTrigger = DefaultPurchaseEventTrigger;  // no JSON name
  };

  // Delegates to the other constructor, so default settings pass through the same check for an
  // empty version.
  Deployment() : Deployment(Settings{}) {}
  explicit Deployment(Settings settings);

  int32_t PropertyCacheSize() const { return _s.PropertyCacheSize; }
  int32_t LogFileSizeLimit() const { return _s.LogFileSizeLimit; }
  int32_t LogFileCount() const { return _s.LogFileCount; }
  int32_t PersistentLogLevel() const { return _s.PersistentLogLevel; }
  int32_t RuntimeLogLevel() const { return _s.RuntimeLogLevel; }
  // The reference points into this object, so it must not outlive the Deployment; the same holds
  // for the other getters that return references.
  const std::set<std::string>& ConversionEvents() const { return _s.ConversionEvents; }
  int32_t ApiConnectTimeout() const { return _s.ApiConnectTimeout; }
  int32_t ApiReceiveTimeout() const { return _s.ApiReceiveTimeout; }
  int32_t AdjustDeferredAdRevenueDuration() const { return _s.AdjustDeferredAdRevenueDuration; }
  int32_t FullscreenAdsMinInterval() const { return _s.FullscreenAdsMinInterval; }
  BindCredentialStrategy BindGameCredentialStrategy() const { return _s.BindGameCredentialStrategy; }
  bool AutoRequestNotificationPermission() const { return _s.AutoRequestNotificationPermission; }
  bool ShouldPreloadInterstitialByChecker() const { return _s.ShouldPreloadInterstitialByChecker; }
  bool ShouldPreloadNativeInterstitialByChecker() const { return _s.ShouldPreloadNativeInterstitialByChecker; }
  bool EnabledCustomConsents() const { return _s.EnabledCustomConsents; }
  int64_t MinimumFetchRemoteConfigInterval() const { return _s.MinimumFetchRemoteConfigInterval; }
  bool AdjustEnableAdService() const { return _s.AdjustEnableAdService; }
  const std::set<double>& CumulativeRevenueThresholds() const { return _s.CumulativeRevenueThresholds; }
  bool EnabledMavoAnalyticsStrategy() const { return _s.EnabledMavoAnalyticsStrategy; }
  const std::string& AppleGameServiceMinIosVersion() const { return _s.AppleGameServiceMinIosVersion; }
  bool AutoConsumeNotificationReddot() const { return _s.AutoConsumeNotificationReddot; }
  int32_t AutoDisposeIntervalInMinutes() const { return _s.AutoDisposeIntervalInMinutes; }
  int32_t WaitForAttUserAuthorizationInSeconds() const { return _s.WaitForAttUserAuthorizationInSeconds; }
  bool EnableNonGdprRegionsPrivacyPolicy() const { return _s.EnableNonGdprRegionsPrivacyPolicy; }
  bool IsEnabledEnhancedMavoAb() const { return _s.IsEnabledEnhancedMavoAb; }
  int32_t PurchaseEventTrigger() const { return _s.PurchaseEventTrigger; }

  // The settings that have JSON names (the two sets have none).
  std::string ToJson() const;
  // Absent members keep their defaults. None, with the warning "Json parsing failed: <reason>", for
  // a text that is not such a record.
  static std::optional<Deployment> FromJson(std::string_view text);

 private:
  // Filled by the constructor and changed by no other member, so the getters need no lock among
  // themselves.
  Settings _s;
};

}  // namespace mavo::sdk::framework
