#pragma once
// The framework's remote-configuration service over the cloud platform's remote configuration.
// `Prepare` (awaited at start-up) installs the app description's defaults, activates what was
// fetched before and publishes a first active snapshot; `Initialize` (started without waiting)
// fetches. Every activation publishes a new snapshot on a replaying stream, delivered on the main
// thread. Reads go through the current snapshot: a key nobody holds reads false, "", 0.0 or 0.
// Main thread.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <map>

#include "engine/core/SnapshotCell.h"
#include "engine/core/Task.h"
#include "engine/reactive/BehaviorSubject.h"
#include "engine/reactive/Subscription.h"
#include "framework/core/remoteconfig/AbExperimentAssignment.h"
#include "framework/core/remoteconfig/FirebaseRemoteConfigGetter.h"
#include "framework/core/remoteconfig/IRemoteConfig.h"
#include "framework/core/remoteconfig/RemoteConfigTypes.h"
#include "framework/core/utils/ObjectValue.h"

namespace mavo::sdk::framework {
class ConnectivityTrack;
struct AdBannerConfig;
struct AdInterstitialConfig;
struct AdNativeInterstitialConfig;
struct AdRewardedConfig;
struct AnalyticsConfig;
}

namespace mavo::sdk::framework::core::firebase::remoteconfig {

class RemoteConfigManager : public IRemoteConfig, public std::enable_shared_from_this<RemoteConfigManager> {
 public:
  using Getter = IRemoteConfig::Getter;

  static constexpr int64_t MinFetchIntervalMs = 900000;
  static constexpr int64_t MaxFetchIntervalMs = 86400000;
  static constexpr int64_t DefaultFetchIntervalMs = 7200000;
  static constexpr int64_t FetchTimeoutMs = 30000;
  static constexpr int64_t ForceFetchTimeoutMs = 20000;

  static RemoteConfigManager& Instance();

  engine::Task<void> Prepare();
  // The start-up fetch; never fails.
  engine::Task<void> Initialize();
  // At most one runs at a time; a second call meanwhile logs "FetchAndActivate skipped: already
  // loading." and completes at once. Publishes a snapshot whatever the fetch did.
  engine::Task<void> FetchAndActivate();
  // A fetch with no minimum interval (time-out 20 s); afterwards the settings of `Initialize` again.
  engine::Task<void> ForceFetch();

  // The caller's default counts only when there is no snapshot (never, once made).
  std::optional<bool> GetBool(std::string_view name, std::optional<bool> defaultValue = std::nullopt) const override;
  std::string GetString(std::string_view name, std::string_view defaultValue = {}) const override;
  std::optional<double> GetDouble(std::string_view name,
                                  std::optional<double> defaultValue = std::nullopt) const override;
  std::optional<int64_t> GetLong(std::string_view name,
                                 std::optional<int64_t> defaultValue = std::nullopt) const override;
  // A whole number that fits 32 bits, else 0 with a warning.
  int32_t GetInt(std::string_view name) const;

  // The snapshot's typed or JSON-read value (FirebaseRemoteConfigGetter::GetObject); none
  // without a snapshot of the cloud instance.
  template <class T>
  std::optional<T> GetObject(std::string_view name) const {
    auto getter = std::dynamic_pointer_cast<const FirebaseRemoteConfigGetter>(Current());
    return getter ? getter->GetObject<T>(name) : std::nullopt;
  }
  // A JSON record read with its from_json; a new T for an empty text, a null or a parse error
  // (logged "Failed to parse JSON config: ").
  template <class T>
  T GetJsonConfig(std::string_view key) const {
    const std::string text = GetString(key);
    if (text.empty()) return T{};
    try {
      auto json = engine::ParseJsonOrThrow(text);
      if (json.is_null()) return T{};
      return json.template get<T>();
    } catch (const std::exception& e) {
      LogJsonConfigError(key, e.what());
      return T{};
    }
  }

  // The framework's own records, each by GetJsonConfig of its key ("iads_config", "rads_config",
  // "nads_config", "bads_config", "analytics_config").
  AdInterstitialConfig GetIadsConfig() const;
  AdRewardedConfig GetRadsConfig() const;
  AdNativeInterstitialConfig GetNadsConfig() const;
  AdBannerConfig GetBadsConfig() const;
  AnalyticsConfig GetAnalyticsConfig() const;
  // The experiment assignments of the current values by property key ("ab_" + name); refused or
  // cut names are reported to the analytics hub once per call.
  std::map<std::string, AbExperimentAssignment> GetAbExperimentAssignments() const;
  // The same reduced to property key → variant.
  std::map<std::string, std::string> GetAbProperties() const;
  // With the deployment's enhanced A/B on: the level re-assignment transmitter registered with the
  // analytics hub unless the hub has one, and every active snapshot's assignments handed to the
  // hub. The first step of `Prepare`, guarded on its own: a failure is logged and the snapshot of
  // the cached values still follows.
  void PrepareAbExperiments();

  // What the analytics hub, above this service, does at its moments; the hub installs them from
  // its own file. `registerAbTransmitter` registers the hub's A/B transmitter and answers false
  // when the hub has one already (it throws when it cannot); `joinAbExperiments` returns the
  // subscription that hands the hub the assignments; `refreshCustomSignals` runs before the
  // start-up fetch. Returns true, for a namespace-scope constant.
  struct AnalyticsHooks {
    std::function<bool()> registerAbTransmitter;
    std::function<engine::Subscription(RemoteConfigManager& manager)> joinAbExperiments;
    std::function<engine::Task<void>()> refreshCustomSignals;
  };
  static bool SetAnalyticsHooks(AnalyticsHooks hooks);

  engine::Observable<Getter> ObserveConfigGetter() const override;
  Getter Current() const { return _current.Load(); }
  std::optional<RemoteConfigLastFetchStatus> LastFetchStatus() const;
  std::optional<int64_t> LastFetchTime() const;
  std::optional<RemoteConfigFetchFailureReason> LastFetchFailureReason() const;
  std::optional<int64_t> ThrottledEndTime() const;

  // Every value for the debug console ("key [Remote]" → value, the fetch time and status).
  std::map<std::string, std::string> AllData() const;
  std::vector<RemoteConfigValueRecord> AllValueRecords() const;

  // Hands the signals to the platform; an empty key or map completes with `Failed` at once.
  engine::Task<MavoRemoteConfigCustomSignalsResult> SetCustomSignals(std::string key, ObjectValue value);
  engine::Task<MavoRemoteConfigCustomSignalsResult> SetCustomSignals(std::optional<ObjectMap> signals);

  // Publishes a snapshot of the cloud instance as it is now (tests set values through the
  // platform's controls and then call this).
  void PublishSnapshot();
  // Publishes the given snapshot (tests: an inactive or failed one).
  void PublishSnapshot(Getter getter) {
    _current.Publish(getter);
    _subject.OnNext(std::move(getter));
  }
  // Back to the state at process start (tests).
  static void Reset();

 private:
  friend struct ManagerHolder;
  RemoteConfigManager();
  static AnalyticsHooks AnalyticsHooksNow();
  static int64_t FetchIntervalMs();
 public:
  // A deployment's interval within 15 minutes and one day.
  static int64_t ClampFetchInterval(int64_t ms) { return std::clamp(ms, MinFetchIntervalMs, MaxFetchIntervalMs); }

 private:
  // The fetch settings of `Initialize`: time-out 30 s and the clamped interval.
  static void ApplyInitializeSettings(int64_t intervalMs);
  static void LogJsonConfigError(std::string_view key, const std::string& error);
  void OnConnectivity(const ConnectivityTrack& track);

  engine::BehaviorSubject<Getter> _subject;
  // The stream's last value, for the hot reads: no lock, no count.
  engine::SnapshotCell<IRemoteConfigGetter> _current;
  std::atomic<int32_t> _isFetchAndActivating{0};
  int64_t _lastFetchRequestMs = 0;  // the last fetch started because the network came back
  bool _fetchedOnReturn = false;     // whether any fetch started because the network came back
  engine::Subscription _connectivity;
  engine::Subscription _abAssignmentFeed;
};

}  // namespace mavo::sdk::framework::core::firebase::remoteconfig

namespace mavo::sdk::framework {
using core::firebase::remoteconfig::RemoteConfigManager;
}  // namespace mavo::sdk::framework
