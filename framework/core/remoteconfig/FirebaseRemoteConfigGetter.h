#pragma once
// A snapshot over the cloud platform's remote configuration: a key is converted through the app
// app description's table, read from the fetched or in-app default values, and else from the
// runtime and app-description defaults. The two placeholder snapshots read only the defaults.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/storage/Json.h"
#include "framework/core/appspec/RemoteConfigSpec.h"
#include "framework/core/log/Log.h"
#include "framework/core/remoteconfig/IRemoteConfigGetter.h"
#include "framework/core/remoteconfig/RemoteConfigTypes.h"
#include "platform/remoteconfig/RemoteConfig.h"

namespace mavo::sdk::framework {

class RemoteConfigSpec;

class FirebaseRemoteConfigGetter final : public IRemoteConfigGetter {
 public:
  // Not active, status Failure: the snapshot before any was published.
  static std::shared_ptr<const FirebaseRemoteConfigGetter> Inactive();
  // Active, status Failure: reading the fetch information failed.
  static std::shared_ptr<const FirebaseRemoteConfigGetter> Failure();
  // Active, with the instance's fetch information.
  static std::shared_ptr<const FirebaseRemoteConfigGetter> Create(platform::firebase::RemoteConfig& config);

  bool IsActive() const override { return _isActive; }
  std::optional<int64_t> LastFetchTime() const override { return _lastFetchTime; }
  RemoteConfigLastFetchStatus LastFetchStatus() const override { return _lastFetchStatus; }
  std::optional<RemoteConfigFetchFailureReason> LastFetchFailureReason() const override { return _failureReason; }
  std::optional<int64_t> ThrottledEndTime() const override { return _throttledEndTime; }
  bool GetBool(std::string_view name) const override;
  std::string GetString(std::string_view name) const override;
  double GetDouble(std::string_view name) const override;
  int64_t GetLong(std::string_view name) const override;
  int32_t GetInt(std::string_view name) const;

  // bool, int32, int64, double and text read as the getters above; any other T is read from the
  // value's JSON text with its from_json (collections replaced, not merged). An empty text falls
  // back to the key's runtime default text; a parse error to that text once. None when nothing reads.
  template <class T>
  std::optional<T> GetObject(std::string_view name) const;

  // Every value with its source, for the debug console and the diagnostics panel; empty for
  // the placeholder snapshots.
  std::map<std::string, std::string> AllData() const;
  std::vector<RemoteConfigValueRecord> AllValueRecords() const;

  // The key actually read for `name` (the app description's conversion table).
  static std::string ConvertKey(std::string_view name);

 private:
  FirebaseRemoteConfigGetter() = default;
  void UpdateInfo();
  // The value of the converted key in the instance, when it holds one.
  std::optional<platform::firebase::RemoteConfig::ConfigValue> Raw(const std::string& key) const;

  platform::firebase::RemoteConfig* _config = nullptr;
  std::optional<int64_t> _lastFetchTime;
  RemoteConfigLastFetchStatus _lastFetchStatus = RemoteConfigLastFetchStatus::Failure;
  std::optional<int64_t> _throttledEndTime;
  std::optional<RemoteConfigFetchFailureReason> _failureReason;
  bool _isActive = false;
};

template <class T>
std::optional<T> FirebaseRemoteConfigGetter::GetObject(std::string_view name) const {
  const std::string key = ConvertKey(name);
  constexpr const char* kTag = "RemoteConfig";
  Log::D("GetObject " + std::string(name) + " => " + key + " " + typeid(T).name(), kTag);
  if constexpr (std::is_same_v<T, bool>) {
    return GetBool(name);
  } else if constexpr (std::is_same_v<T, int32_t>) {
    return GetInt(name);
  } else if constexpr (std::is_same_v<T, int64_t>) {
    return GetLong(name);
  } else if constexpr (std::is_same_v<T, double>) {
    return GetDouble(name);
  } else if constexpr (std::is_same_v<T, std::string>) {
    return GetString(name);
  } else {
    std::string text = GetString(name);
    std::string fallback;
    if (auto runtime = RemoteConfigSpec::GetRuntimeDefaultValue(key)) {
      if (const auto* s = std::get_if<std::string>(&*runtime)) fallback = *s;
    }
    if (text.empty()) {
      if (fallback.empty()) return std::nullopt;
      text = fallback;
    }
    auto parse = [](const std::string& json) { return engine::ParseJsonOrThrow(json).template get<T>(); };
    try {
      return parse(text);
    } catch (const std::exception&) {
      Log::W("GetRemoteConfig parse json error, key: " + key + ", json: " + text + ".", kTag);
    }
    if (fallback.empty() || fallback == text) return std::nullopt;
    try {
      return parse(fallback);
    } catch (const std::exception&) {
      Log::W("Fallback parse error, key: " + key + ", json: " + fallback + ".", kTag);
    }
    return std::nullopt;
  }
}

}  // namespace mavo::sdk::framework
