#pragma once
// The framework's remote-configuration service over the cloud platform's remote configuration.
// `Prepare` (awaited at start-up) installs the specification's defaults, activates what was
// fetched before and publishes a first active snapshot; `Initialize` (started without waiting)
// fetches. Every activation publishes a new snapshot on a replaying stream, delivered on the main
// thread. Reads go through the current snapshot: a key nobody holds reads false, "", 0.0 or 0.
// Main thread.
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Task.h"
#include "engine/reactive/BehaviorSubject.h"
#include "engine/reactive/Subscription.h"
#include "framework/core/remoteconfig/IRemoteConfigGetter.h"

namespace mavo::sdk::framework::core::firebase::remoteconfig {

class RemoteConfigManager : public std::enable_shared_from_this<RemoteConfigManager> {
 public:
  using Getter = std::shared_ptr<const IRemoteConfigGetter>;

  static constexpr int64_t MinFetchIntervalMs = 900000;
  static constexpr int64_t MaxFetchIntervalMs = 86400000;
  static constexpr int64_t DefaultFetchIntervalMs = 7200000;

  static RemoteConfigManager& Instance();

  engine::Task<void> Prepare();
  // The start-up fetch; never fails.
  engine::Task<void> Initialize();
  // At most one runs at a time; a second call meanwhile logs "FetchAndActivate skipped: already
  // loading." and completes at once. Publishes a snapshot whatever the fetch did.
  engine::Task<void> FetchAndActivate();
  // A fetch with no minimum interval.
  engine::Task<void> ForceFetch();

  // The caller's default counts only when there is no snapshot (never, once made).
  std::optional<bool> GetBool(std::string_view name, std::optional<bool> defaultValue = std::nullopt) const;
  std::string GetString(std::string_view name, std::string_view defaultValue = {}) const;
  std::optional<double> GetDouble(std::string_view name, std::optional<double> defaultValue = std::nullopt) const;
  std::optional<int64_t> GetLong(std::string_view name, std::optional<int64_t> defaultValue = std::nullopt) const;
  // A whole number that fits 32 bits, else 0 with a warning.
  int32_t GetInt(std::string_view name) const;

  engine::Observable<Getter> ObserveConfigGetter() const;
  Getter Current() const { return _subject.Value(); }
  std::optional<RemoteConfigLastFetchStatus> LastFetchStatus() const;

  // Publishes a snapshot of the cloud instance as it is now (tests set values through the
  // platform's controls and then call this).
  void PublishSnapshot();
  // Publishes the given snapshot (tests: an inactive or failed one).
  void PublishSnapshot(Getter getter) { _subject.OnNext(std::move(getter)); }
  // Back to the state at process start (tests).
  static void Reset();

 private:
  friend struct ManagerHolder;
  RemoteConfigManager();
  static int64_t FetchIntervalMs();

  engine::BehaviorSubject<Getter> _subject;
  std::atomic<int32_t> _isFetchAndActivating{0};
  int64_t _lastFetchRequestMs = 0;  // the last fetch started because the network came back
  engine::Subscription _connectivity;
};

}  // namespace mavo::sdk::framework::core::firebase::remoteconfig

namespace mavo::sdk::framework {
using core::firebase::remoteconfig::RemoteConfigManager;
}  // namespace mavo::sdk::framework
