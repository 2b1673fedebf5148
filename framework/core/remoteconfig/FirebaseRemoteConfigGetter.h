#pragma once
// A snapshot over the cloud platform's remote configuration: a key is converted through the app
// specification's table, read from the fetched or in-app default values, and else from the
// runtime and specification defaults. The two placeholder snapshots read only the defaults.
#include <memory>

#include "framework/core/remoteconfig/IRemoteConfigGetter.h"

namespace platform::firebase {
class RemoteConfig;
}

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

 private:
  FirebaseRemoteConfigGetter() = default;
  // The raw text of the converted key in the instance, when it holds one.
  std::optional<std::string> Raw(const std::string& key) const;

  platform::firebase::RemoteConfig* _config = nullptr;
  std::optional<int64_t> _lastFetchTime;
  RemoteConfigLastFetchStatus _lastFetchStatus = RemoteConfigLastFetchStatus::Failure;
  std::optional<int64_t> _throttledEndTime;
  std::optional<RemoteConfigFetchFailureReason> _failureReason;
  bool _isActive = false;
};

}  // namespace mavo::sdk::framework
