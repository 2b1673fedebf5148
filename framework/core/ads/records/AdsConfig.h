#pragma once
// The four remote ad configurations ("bads_config", "iads_config", "nads_config", "rads_config")
// and the set the ads manager holds, with the show checks built on them. Each reads from JSON
// with its defaults for absent members; a text that reads as nothing or fails to read gives the
// defaults whole, and nothing here throws on such a text. Values are replaced whole when remote
// configuration changes, never edited in place.
//
// The scene "diagnostic" (the developer tools' own) passes every check.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Task.h"
#include "framework/core/ads/records/AdTypes.h"

namespace mavo::sdk::framework {

// Bounds of a retry delay, in seconds.
struct RetryConfig {
  int32_t MinInSecond = 1;
  int32_t MaxInSecond = 60;
  bool operator==(const RetryConfig&) const = default;
};

struct AdBannerConfig {
  int32_t FreeInSecond = 600;
  std::string Validation;
  bool AmazonEnable = false;
  bool PubmaticEnable = false;
  int32_t AutoDisposeIntervalInMinutes = 5;

  static const AdBannerConfig& Default();
  static AdBannerConfig FromJson(std::string_view text);
  std::string ToJson() const;
  std::string ToString() const;
};

// The interstitial and the native full-screen configurations share their form; only the
// interstitial carries "amazon_enable".
struct AdFullscreenConfig {
  int32_t FreeInSecond = 600;
  std::string Validation;
  int32_t RetryMinTimeInSecond = 4;
  int32_t RetryMaxTimeInSecond = 600;
  std::optional<int32_t> ImpGapInSeconds;
  bool IgnoreSceneCheck = false;

  // "a|b": blank parts are dropped, the others kept untrimmed. No text: no scene is enabled.
  void SetScenesString(std::optional<std::string> text);
  std::string ScenesString() const;
  const std::vector<std::string>& Scenes() const { return _scenes; }
  // "name:seconds;…": parts that are not exactly a name and a whole number are skipped; a
  // later name replaces an earlier one.
  void SetSpecialScenesString(std::optional<std::string> text);
  std::string SpecialScenesString() const;
  const std::map<std::string, int32_t>& SpecialScenes() const { return _specialScenes; }
  RetryConfig Retry() const { return {RetryMinTimeInSecond, RetryMaxTimeInSecond}; }

  // Every scene when `IgnoreSceneCheck` is set, else a listed one (compared exactly).
  bool CheckSceneEnabled(const std::string& scene) const;
  // Whether `FreeInSecond` whole seconds have passed since the first install (stored in the
  // common properties; none stored counts as long ago).
  engine::Task<bool> CheckFreeTime() const;
  // The free time has passed and the validator, when given, agrees.
  engine::Task<bool> CanPreload(AdsValidator validator = {}) const;
  // The scene's own gap, else `ImpGapInSeconds`, else the deployment's gap; clamped to 5…600.
  int32_t GetSceneImpGapInSeconds(const std::string& scene, int32_t fullscreenAdsMinInterval) const;

  static constexpr int32_t MinImpGapInSeconds = 5;
  static constexpr int32_t MaxImpGapInSeconds = 600;
  static constexpr const char* DiagnosticScene = "diagnostic";

  // The members both forms share.
  void ReadShared(const nlohmann::ordered_json& json);
  void WriteShared(nlohmann::ordered_json& json) const;

 protected:
  // The checks in order: the diagnostic scene, the scene, the free time, the validator. The
  // task works on a copy, so the record may go before it completes.
  static engine::Task<AdCause> CheckCopy(AdFullscreenConfig config, std::string text, std::string scene,
                                         AdsValidator validator);

 private:
  std::vector<std::string> _scenes;
  std::map<std::string, int32_t> _specialScenes;
};

struct AdInterstitialConfig : AdFullscreenConfig {
  bool AmazonEnable = true;

  static const AdInterstitialConfig& Default();
  static AdInterstitialConfig FromJson(std::string_view text);
  std::string ToJson() const;
  std::string ToString() const;
  // Success, DisabledScene (scene not enabled) or InvalidRequest (free time, validator).
  engine::Task<AdCause> Check(std::string scene, AdsValidator validator = {}) const {
    return CheckCopy(*this, ToString(), std::move(scene), std::move(validator));
  }
};

struct AdNativeInterstitialConfig : AdFullscreenConfig {
  static const AdNativeInterstitialConfig& Default();
  static AdNativeInterstitialConfig FromJson(std::string_view text);
  std::string ToJson() const;
  std::string ToString() const;
  engine::Task<AdCause> Check(std::string scene, AdsValidator validator = {}) const {
    return CheckCopy(*this, ToString(), std::move(scene), std::move(validator));
  }
};

struct AdRewardedConfig {
  int32_t RetryMinTimeInSecond = 4;
  int32_t RetryMaxTimeInSecond = 600;
  bool ResetAds = true;
  bool AmazonEnable = true;
  std::string Validation;

  static const AdRewardedConfig& Default();
  static AdRewardedConfig FromJson(std::string_view text);
  std::string ToJson() const;
  std::string ToString() const;
  RetryConfig Retry() const { return {RetryMinTimeInSecond, RetryMaxTimeInSecond}; }

  // Success, or InvalidRequest when the validator refuses.
  engine::Task<AdCause> Check(std::string scene, AdsValidator validator = {}) const;
  // True unless the validator refuses.
  engine::Task<bool> CanPreloadAsync(AdsValidator validator = {}) const;
};

// Members of the wrong type fail the whole record (the callers then take the defaults).
void from_json(const nlohmann::ordered_json& json, AdBannerConfig& config);
void from_json(const nlohmann::ordered_json& json, AdInterstitialConfig& config);
void from_json(const nlohmann::ordered_json& json, AdNativeInterstitialConfig& config);
void from_json(const nlohmann::ordered_json& json, AdRewardedConfig& config);

// In the constructor's order: banner, interstitial, rewarded, native.
struct AdsConfig {
  AdBannerConfig BannerConfig;
  AdInterstitialConfig InterstitialConfig;
  AdRewardedConfig RewardedConfig;
  AdNativeInterstitialConfig NativeInterstitialConfig;

  static const AdsConfig& Default();
};

}  // namespace mavo::sdk::framework
