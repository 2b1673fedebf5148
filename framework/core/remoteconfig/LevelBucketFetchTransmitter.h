#pragma once
#include <memory>
// A transmitter that re-triggers experiment assignment as the player progresses: it watches the
// user property "b_level" (the best level) and, each time the level enters a new bucket of `Step`
// levels, forces a remote-configuration fetch, held back by a server throttle, a cooldown since
// the last forced fetch or snapshot fetch, a 5 s kick interval and a 500 ms wake-up window.
// Hold-backs ("rc_fetch_throttle") and settings changes ("rc_exp_changed") go to the maker's
// channel. Dormant until an active snapshot has been seen. Wall times come from the engine's
// clock, the wake-up window from the frame clock. Main thread.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/reactive/Subscription.h"
#include "framework/core/analytics/contract/IAnalyticsTransmitter.h"
#include "framework/core/remoteconfig/FirebaseRemoteConfigGetter.h"
#include "framework/core/remoteconfig/RemoteConfigManager.h"
#include "framework/core/storage/PropertyKey.h"
#include "framework/core/timers/UniTimer.h"

namespace mavo::sdk::framework {

struct LevelBucketFetchSettings {
  bool Enabled = true;
  int32_t Step = 5;
  std::string Exp = "local";
  int32_t CooldownInSecond = 15;
};

class LevelBucketFetchTransmitter : public AnalyticsTransmitter {
 public:
  static constexpr const char* LevelPropertyKey = "b_level";
  static constexpr int32_t DefaultCooldownInSecond = 15;
  static constexpr int64_t KickIntervalMs = 5000;
  static constexpr int64_t WakeUpWindowMs = 500;

  ~LevelBucketFetchTransmitter() override;

  // Once: the settings and the stored best level, then (when enabled) the subscriptions.
  engine::Task<void> Prepare() override;
  AnalyticsCapabilities Transmit(const std::string& name, const std::optional<ObjectMap>& parameters,
                                 AnalyticsCapabilities capabilities,
                                 const std::optional<AppEventOptions>& options) override;
  void TransmitProperty(const std::string& key, const std::string& value) override;

  const LevelBucketFetchSettings& Settings() const { return _config; }
  int32_t LevelStep() const { return _config.Step; }
  int32_t CooldownInSecond() const { return _config.CooldownInSecond > 0 ? _config.CooldownInSecond : DefaultCooldownInSecond; }
  std::optional<int32_t> CurrentLevelBucket() const { return _currentLevelBucket; }
  int32_t LastSuccessLevelBucket() const { return _lastSuccessLevelBucket; }
  bool Activated() const { return _activated; }
  static const storage::PropertyKey& BestLevelKey();

 protected:
  struct Options {
    std::string Tag;            // the prefix of every log line
    bool AwaitFetch = true;     // whether a dispatch lasts until its forced fetch has completed
    bool LogFetchResults = false;
  };
  explicit LevelBucketFetchTransmitter(Options options) : _options(std::move(options)) {}

  virtual std::optional<LevelBucketFetchSettings> ReadInitialSettings() const = 0;
  virtual std::optional<LevelBucketFetchSettings> ReadUpdatedSettings(const RemoteConfigManager::Getter& snapshot) const = 0;
  virtual void OnFetchSucceeded() {}
  // A record of the snapshot read with its from_json; none without the cloud instance's snapshot.
  template <class T>
  static std::optional<T> ReadObject(const RemoteConfigManager::Getter& snapshot, std::string_view key) {
    auto getter = std::dynamic_pointer_cast<const FirebaseRemoteConfigGetter>(snapshot);
    return getter ? getter->GetObject<T>(key) : std::nullopt;
  }
  std::string Line(const std::string& text) const { return "[" + _options.Tag + "] " + text; }

 private:
  void UpdateCurrentLevel(int32_t level);
  void Kick();
  void Dispatch();
  engine::Task<void> DispatchInternal();
  engine::Task<void> StartFetch(int64_t now);
  engine::Task<void> ForceFetchAsync(int64_t start);
  void ProcessConfigGetterUpdated(const RemoteConfigManager::Getter& snapshot);
  void HandleFetchSuccess(const RemoteConfigManager::Getter& snapshot);
  void HandleFetchFailure();
  void LogFetchThrottle(const std::string& scene);
  bool IsTrigger() const;

  Options _options;
  LevelBucketFetchSettings _config;
  bool _subscribed = false;
  UniTimer _wakeUpWindow;
  engine::Subscription _snapshots;
  bool _prepared = false;
  bool _activated = false;
  bool _dispatching = false;
  // Expires with the transmitter: a fetch or a read that finishes after it went (a reset, a test's end)
  // resumes into nothing of it.
  std::shared_ptr<char> _alive = std::make_shared<char>();
  std::optional<int32_t> _currentLevelBucket;
  int32_t _lastSuccessLevelBucket = INT32_MIN;
  std::optional<int32_t> _fetchTargetLevelBucket;
  int32_t _currentLevel = 0;
  bool _hasNewLevelSignal = false;
  // Unix milliseconds; none stands for "never".
  std::optional<int64_t> _throttledUntil;
  std::optional<int64_t> _latestFetchStart;
  std::optional<int64_t> _lastGetterFetchTime;
  std::optional<int64_t> _latestFetchInterval;
  std::optional<int64_t> _latestKick;
};

}  // namespace mavo::sdk::framework
