#pragma once
// Keeps one full-screen unit loaded. Attached to a kept unit as an observer (`IAdsKeeper`), it
// polls the unit's state on a timer, loads it when it is empty or failed, backs off after failed
// loads (2, 4, 8 … 60 s), waits while the device is offline or the ads service is not up yet,
// and reacts at once to the unit's own events: a closed or failed show is replaced at once, a
// failed load waits for its back-off.
//
// Polls never overlap: kicks reach a poll at most once a second (the first kick opens a window of
// a second on the unscaled frame clock, its end runs one poll for every kick inside it), and a
// kick while a poll runs is refused. Unit events arrive on any thread; the keeper's reactions,
// its flags and its timers live on the main thread.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Task.h"
#include "engine/reactive/Subscription.h"
#include "framework/core/ads/AdsDelegate.h"
#include "framework/core/ads/records/AdsConfig.h"
#include "framework/core/timers/UniTimer.h"

namespace mavo::sdk::framework {

class AdsKeeperHandler;

// Marks a unit the keeper keeps loaded (interstitial, native interstitial, rewarded).
class IAdsKeeper {
 public:
  virtual ~IAdsKeeper() = default;
  // The unit's keeper; none when it has none.
  static std::shared_ptr<AdsKeeperHandler> FetchKeeperHandler(const std::shared_ptr<AdsDelegate>& unit);
};

class AdsKeeperHandler final : public AdsLifecycleObserver, public std::enable_shared_from_this<AdsKeeperHandler> {
 public:
  static constexpr std::chrono::milliseconds KickWindow{1000};
  static constexpr std::chrono::seconds NotInitializedWait{2};
  static constexpr std::chrono::seconds LoadingWait{15};
  static constexpr std::chrono::seconds OfflineWait{30};
  static constexpr std::chrono::seconds LoadedWait{60};
  static constexpr std::chrono::seconds PollErrorWait{1};

  explicit AdsKeeperHandler(std::string adsName) : _adsName(std::move(adsName)), _name(_adsName + "-AdsKeeper") {}
  ~AdsKeeperHandler() override;

  std::string Name() const override { return _name; }

  // Main thread (called elsewhere, each moves itself there).
  void EnsurePolling(const std::shared_ptr<Ads>& unit);
  void StopPolling();
  void RequestPoll(const std::shared_ptr<Ads>& unit, bool forcePreload, bool resetRetry);
  void Preload(const std::shared_ptr<Ads>& unit, bool resetRetry);
  void Kick();
  void Schedule(std::chrono::milliseconds delay);
  bool ScheduleRetry(const std::shared_ptr<Ads>& unit);
  void ResetRetry(const std::shared_ptr<Ads>& unit);
  std::chrono::seconds NextRetryDelay();
  // One poll; false when refused or ended early.
  engine::Task<bool> Calibrate();

  bool IsPolling() const { return _pollingStarted; }
  int32_t RetryAttempt() const { return _retryAttempt; }
  const RetryConfig& GetRetryConfig() const { return _retryConfig; }
  int64_t LatestPreloadAt() const { return _latestPreloadAt; }  // Unix ms, 0 before the first load

  void OnRequestShow(AdsBundle& bundle) override;
  void OnRequestLoad(AdsBundle& bundle) override;
  void OnRequestDispose(AdsBundle& bundle) override;
  void OnRefreshState(AdsBundle& bundle) override;
  void OnAdLoaded(AdsBundle& bundle) override;
  void OnAdLoadFailed(AdsBundle& bundle) override;
  void OnAdDisplayed(AdsBundle& bundle) override;
  void OnAdDisplayFailed(AdsBundle& bundle) override;
  void OnAdHidden(AdsBundle& bundle) override;

 private:
  // Runs `reaction` with the bundle's unit on the main thread (at once when already there); a
  // bundle without a unit is ignored.
  template <class Reaction>
  void React(const AdsBundle& bundle, Reaction reaction);
  void Subscribe();
  std::shared_ptr<Ads> Unit() const { return _ads.lock(); }

  const std::string _adsName;
  const std::string _name;
  RetryConfig _retryConfig{1, 60};
  std::weak_ptr<Ads> _ads;  // the unit owns its keeper
  std::vector<engine::Subscription> _subscriptions;
  UniTimer _timer;
  UniTimer _kickWindow;  // open from the first kick until the poll it leads to
  bool _kickWindowOpen = false;
  UniTimer _retryTimer;
  bool _retryTimerRunning = false;  // a fired one-shot timer still reads as active
  bool _pollingStarted = false;
  bool _forcePreloadRequest = true;
  bool _resetRetryRequested = false;
  bool _checking = false;
  int32_t _retryAttempt = 0;
  bool _networkConnected = true;
  int64_t _latestPreloadAt = 0;
};

}  // namespace mavo::sdk::framework
