/*
 * Keeps an ad unit loaded by polling its state and asking for a load when needed. Unit events pass
 * through React to the main thread and end in Kick, directly or through RequestPoll; Kick gathers
 * them for a short window and then runs one Calibrate. Calibrate asks the unit's state and picks
 * the next step: wait, load, or arm a retry whose delay doubles with each attempt. The force flag
 * decides between loading now and backing off. The flags and timers carry no lock, so the work on
 * them belongs on the main thread.
 */
#include "framework/core/ads/AdsKeeperHandler.h"

#include <cstdio>

#include "engine/core/Async.h"
#include "engine/core/Engine.h"
#include "framework/core/ads/AdsManagerDelegate.h"
#include "framework/core/ads/AdsLog.h"
#include "framework/core/log/Log.h"
#include "framework/core/net/NetworkUtils.h"
#include "framework/core/utils/DateTimeUtils.h"
#include "framework/core/utils/MavoFoundation.h"

namespace mavo::sdk::framework {
namespace {

constexpr const char* kTag = "Ads";

const char* Bool(bool value) { return value ? "True" : "False"; }

// A time span's standard text: "00:00:02", "1.00:00:00" past a day.
std::string SpanText(std::chrono::seconds span) {
  // Works on the absolute value and puts the sign back in front. 3661 seconds give "01:01:01";
  // 90000 give one day and 25 % 24 = 1 hour, "1.01:00:00".
  long long total = span.count();
  const bool negative = total < 0;
  if (negative) total = -total;
  const long long days = total / 86400;
  char text[48];
  if (days > 0) {
    std::snprintf(text, sizeof text, "%s%lld.%02lld:%02lld:%02lld", negative ? "-" : "", days, total / 3600 % 24,
                  total / 60 % 60, total % 60);
  } else {
    std::snprintf(text, sizeof text, "%s%02lld:%02lld:%02lld", negative ? "-" : "", total / 3600, total / 60 % 60,
                  total % 60);
  }
  return text;
}

bool AdsServiceInitialized() {
  AdsManagerDelegate* manager = AdsManagerDelegate::DelegateInstance();
  return manager && manager->IsInitialized();
}

}  // namespace

std::shared_ptr<AdsKeeperHandler> IAdsKeeper::FetchKeeperHandler(const std::shared_ptr<AdsDelegate>& unit) {
  return unit ? unit->GetLifecycleObserver<AdsKeeperHandler>() : nullptr;
}

AdsKeeperHandler::~AdsKeeperHandler() = default;

// Runs a reaction on the main thread: at once when already there, posted otherwise. The posted
// call keeps the unit alive but holds the keeper weakly. The bundle isn't carried along, so a
// handler that needs a value from it must read it before calling this. Units that are not Ads, and
// events without a live engine, are dropped.
template <class Reaction>
void AdsKeeperHandler::React(const AdsBundle& bundle, Reaction reaction) {
  auto unit = std::dynamic_pointer_cast<Ads>(bundle.Ads);
  if (!unit) return;
  auto run = [weak = weak_from_this(), unit = std::move(unit), reaction = std::move(reaction)]() mutable {
    if (auto self = weak.lock()) reaction(*self, unit);
  };
  engine::Engine* live = engine::Engine::TryCurrent();
  if (!live) return;
  if (live->IsMainThread()) {
    run();
  } else {
    live->PostToMain(std::move(run));
  }
}

// --- polling ---

void AdsKeeperHandler::EnsurePolling(const std::shared_ptr<Ads>& unit) {
  // Only the first call binds the unit; later ones change nothing until StopPolling, after which
  // the next event starts afresh.
  if (_pollingStarted) return;
  _ads = unit;
  _retryAttempt = 0;
  _pollingStarted = true;
  // Makes the first poll load an unloaded unit straight away instead of starting with a back-off.
  _forcePreloadRequest = true;
  Subscribe();
}

void AdsKeeperHandler::Subscribe() {
  // Dropping the old subscriptions first keeps a restart from reacting twice to one network
  // change.
  _subscriptions.clear();
  std::weak_ptr<AdsKeeperHandler> weak = weak_from_this();
  // Polling goes on if the subscription fails, since Calibrate also asks for connectivity itself.
  try {
    _networkConnected = NetworkUtils::IsNetworkConnected();
    _subscriptions.push_back(NetworkUtils::ObservableConnectivityTrack().Subscribe([weak](const ConnectivityTrack& track) {
      auto self = weak.lock();
      if (!self) return;
      self->_networkConnected = NetworkUtils::IsNetworkConnected();
      const bool connected = IsValidNetwork(track.PrimaryNetwork());
      // True only on the step from no network to a valid one. A change between two valid networks
      // still polls, but neither forces a load nor resets the back-off; losing the network
      // requests nothing.
      const bool becameConnected = connected && !IsValidNetwork(track.LastPrimaryNetwork());
      Log::D("[" + self->Name() + "] network connectivity changed " + NetworkConnectionName(track.PrimaryNetwork()) +
                 ", forcePreload:" + Bool(becameConnected),
             kTag);
      if (auto unit = self->Unit(); unit && connected) self->RequestPoll(unit, becameConnected, becameConnected);
    }));
  } catch (...) {
    AdsLogLine(3, kTag, [&] { return "[" + Name() + "] network subscription error: " + MavoFoundation::MessageOf(std::current_exception()); });
  }
}

// Ends the timers and clears the flags. A Calibrate still waiting for the unit's state sees
// _pollingStarted false when it resumes and stops before loading; Kick and Schedule refuse to
// start anything from then on.
void AdsKeeperHandler::StopPolling() {
  _pollingStarted = false;
  _timer.Dispose();
  _kickWindow.Dispose();
  _kickWindowOpen = false;
  _retryTimer.Dispose();
  _retryTimerRunning = false;
  _subscriptions.clear();
  _forcePreloadRequest = false;
  _resetRetryRequested = false;
  _checking = false;
  _retryAttempt = 0;
  _ads.reset();
}

void AdsKeeperHandler::RequestPoll(const std::shared_ptr<Ads>& unit, bool forcePreload, bool resetRetry) {
  EnsurePolling(unit);
  // Requests merge by OR, so a plain request can't cancel a forced one that is still waiting for
  // its poll.
  _forcePreloadRequest = _forcePreloadRequest || forcePreload;
  _resetRetryRequested = _resetRetryRequested || resetRetry;
  if (resetRetry) ResetRetry(unit);
  Kick();
}

void AdsKeeperHandler::Preload(const std::shared_ptr<Ads>& unit, bool resetRetry) {
  engine::Engine* live = engine::Engine::TryCurrent();
  if (live && !live->IsMainThread()) {
    live->PostToMain([weak = weak_from_this(), unit, resetRetry] {
      if (auto self = weak.lock()) self->Preload(unit, resetRetry);
    });
    return;
  }
  AdsLogLine(1, kTag, [&] { return "[" + Name() + "] Preloading ads."; });
  RequestPoll(unit, false, resetRetry);
}

void AdsKeeperHandler::Kick() {
  // The waiting poll is dropped because the one this kick leads to picks its own next step.
  _timer.Dispose();
  if (_kickWindowOpen || !_pollingStarted) return;
  // A timer only while a kick waits: a thousand idle keepers cost the frame nothing.
  _kickWindowOpen = true;
  // Ten kicks within one window lead to a single Calibrate.
  _kickWindow = UniTimer::Delayed(KickWindow, [weak = weak_from_this()] {
    auto self = weak.lock();
    if (!self) return;
    // Cleared before the poll starts, so a kick raised during the poll opens a new window instead
    // of being lost.
    self->_kickWindowOpen = false;
    engine::Forget(self->Calibrate());
  });
  _kickWindow.Start();
}

// Replaces the waiting poll. The timer ends in Kick, not in Calibrate, so the poll comes after the
// delay plus the kick window.
void AdsKeeperHandler::Schedule(std::chrono::milliseconds delay) {
  if (!_pollingStarted) return;
  if (delay.count() < 0) delay = std::chrono::milliseconds(0);
  _timer = UniTimer::Delayed(delay, [weak = weak_from_this()] {
    if (auto self = weak.lock()) self->Kick();
  });
  _timer.Start();
}

// Arms at most one retry. While one is pending it returns false before NextRetryDelay, so extra
// polls don't raise the attempt count and stretch the back-off.
bool AdsKeeperHandler::ScheduleRetry(const std::shared_ptr<Ads>& unit) {
  if (!_pollingStarted) return false;
  if (_retryTimerRunning && _retryTimer.IsActive()) {
    AdsLogLine(2, kTag, [&] { return "[" + Name() + "] retry timer is already active."; });
    return false;
  }
  const std::chrono::seconds delay = NextRetryDelay();
  if (unit) {
    unit->SetProperty("Retry Attempt", std::to_string(_retryAttempt));
    unit->SetProperty("Retry Interval", SpanText(delay));
  }
  // Reached only when the configured maximum is zero or less; the load is then requested without a
  // timer.
  if (delay.count() <= 0) {
    EnsurePolling(unit);
    _forcePreloadRequest = true;
    Kick();
    return true;
  }
  std::weak_ptr<Ads> weakUnit = unit;
  _retryTimer = UniTimer::Delayed(delay, [weak = weak_from_this(), weakUnit] {
    auto self = weak.lock();
    if (!self) return;
    self->_retryTimerRunning = false;
    // Forced, because an unforced poll of an unloaded unit would only arm another retry and never
    // load.
    if (auto kept = weakUnit.lock()) self->RequestPoll(kept, true, false);
  });
  _retryTimerRunning = true;
  _retryTimer.Start();
  return true;
}

void AdsKeeperHandler::ResetRetry(const std::shared_ptr<Ads>& unit) {
  _retryAttempt = 0;
  if (unit) {
    unit->SetProperty("Retry Attempt", "0");
    unit->SetProperty("Retry Interval", "0");
  }
  _retryTimer.Dispose();
  _retryTimer = UniTimer();
  _retryTimerRunning = false;
}

// Doubles the delay per attempt and keeps it within the configured bounds. With a minimum of 4 and
// a maximum of 60, attempt 1 gives 2, raised to 4; attempt 3 gives 8; attempt 7 gives 128, cut to
// 60.
std::chrono::seconds AdsKeeperHandler::NextRetryDelay() {
  ++_retryAttempt;
  // 2^attempt without overflow: past 2^30 every bound is reached anyway.
  const int64_t seconds = _retryAttempt >= 31 ? (int64_t(1) << 31) : (int64_t(1) << _retryAttempt);
  // std::clamp requires the minimum not to exceed the maximum.
  const int64_t clamped = std::clamp<int64_t>(seconds, _retryConfig.MinInSecond, _retryConfig.MaxInSecond);
  return std::chrono::seconds(clamped);
}

// One poll. It first rules out a missing network, service or unit, then acts on the unit's state.
// Most exits schedule the next poll; the unforced one leaves that to the retry timer, and a
// missing unit leaves it to the next event.
engine::Task<bool> AdsKeeperHandler::Calibrate() {
  // Keeps the keeper alive across the co_awaits, and being declared before endOfPoll it also
  // outlives the destructor that clears _checking.
  auto self = shared_from_this();
  if (_checking) {
    AdsLogLine(3, kTag, [&] { return "[" + Name() + "] is already running."; });
    co_return false;
  }
  _checking = true;
  struct EndOfPoll {
    AdsKeeperHandler& keeper;
    ~EndOfPoll() { keeper._checking = false; }
  } endOfPoll{*this};

  try {
    std::shared_ptr<Ads> unit = Unit();
    if (_resetRetryRequested) {
      ResetRetry(unit);
      _resetRetryRequested = false;
    }
    // Offline only if the remembered flag and a fresh query agree, so a missed connectivity event
    // can't block polling.
    if (!_networkConnected && !NetworkUtils::IsNetworkConnected()) {
      _networkConnected = false;
      if (unit) unit->SetLoaded(false);
      Schedule(OfflineWait);
      AdsLogLine(3, kTag, [&] { return "[" + Name() + "] network connection is disabled."; });
      co_return false;
    }
    _networkConnected = true;
    if (!AdsServiceInitialized()) {
      AdsLogLine(3, kTag, [&] { return "[" + Name() + "] ads is not initialized."; });
      Schedule(NotInitializedWait);
      co_return false;
    }
    if (!unit) {
      AdsLogLine(3, kTag, [&] { return "[" + Name() + "] ads is null."; });
      co_return false;
    }

    AdState state = AdState::Unknown;
    // A failed query counts as Unknown and takes the path of an unloaded unit, so the error
    // doesn't end the polling.
    try {
      state = co_await unit->GetState();
    } catch (...) {
      AdsLogLine(3, kTag, [&] { return "[" + Name() + "] get state error: " + MavoFoundation::MessageOf(std::current_exception()); });
      state = AdState::Unknown;
    }
    // A unit disposed while its state was asked is not loaded again.
    if (!_pollingStarted) co_return false;
    const bool loaded = state == AdState::Loaded;
    unit->SetLoaded(loaded);
    AdsLogLine(3, kTag, [&] { return "[" + Name() + "] ads set loaded." + Bool(loaded); });

    // The force flag is left set here, so the request survives until a poll finds the load
    // finished or failed.
    if (state == AdState::Loading) {
      Schedule(LoadingWait);
      AdsLogLine(1, kTag, [&] { return "[" + Name() + "] ads is loading, wait..."; });
      co_return true;
    }
    if (state == AdState::Loaded) {
      _forcePreloadRequest = false;
      ResetRetry(unit);
      Schedule(LoadedWait);
      co_return true;
    }
    // Reading clears the flag, so one request leads to one load; if that fails, a later poll
    // arrives here unforced and backs off.
    const bool forced = std::exchange(_forcePreloadRequest, false);
    if (!forced) {
      const bool scheduled = ScheduleRetry(unit);
      AdsLogLine(3, kTag, [&] { return "[" + Name() + "] Schedule Retry:" + Bool(scheduled); });
      co_return true;
    }
    // Asked anew, since the check above may have passed on the remembered flag alone.
    if (!NetworkUtils::IsNetworkConnected()) {
      Schedule(LoadedWait);
      AdsLogLine(3, kTag, [&] { return "[" + Name() + "] network connection is disabled."; });
      co_return true;
    }
    _latestPreloadAt = DateTimeUtils::CurrentTimeInMillis();
    unit->SetProperty("Latest Preload Time", DateTimeUtils::Format(DateTimeUtils::UtcNow(), "MM/dd/yyyy HH:mm:ss"));
    bool loadFailed = false;
    try {
      // The returned cause isn't used; the state read by the next poll decides what follows.
      co_await unit->Load();
    } catch (...) {
      loadFailed = true;
      AdsLogLine(3, kTag, [&] { return "[" + Name() + "] load error: " + MavoFoundation::MessageOf(std::current_exception()); });
    }
    if (!loadFailed) AdsLogLine(2, kTag, [&] { return "[" + Name() + "] Load Success"; });
    Schedule(LoadingWait);
    co_return true;
  } catch (...) {
    AdsLogLine(3, kTag, [&] { return "[" + Name() + "] poll error: " + MavoFoundation::MessageOf(std::current_exception()); });
  }
  // Reached only after an exception, so that an error doesn't leave the unit without a next poll.
  Schedule(PollErrorWait);
  co_return false;
}

// --- unit events ---

void AdsKeeperHandler::OnRequestShow(AdsBundle& bundle) {
  // A bundle without a cause counts as a failed show and requests a load.
  const AdCause cause = bundle.GetValue("cause", AdCause::InternalError);
  if (cause == AdCause::Success || cause == AdCause::TooFrequent) return;
  React(bundle, [](AdsKeeperHandler& self, const std::shared_ptr<Ads>& unit) {
    AdsLogLine(1, kTag, [&] { return "[" + self.Name() + "] onRequestShow failed, request preload."; });
    self.RequestPoll(unit, true, false);
  });
}

void AdsKeeperHandler::OnRequestLoad(AdsBundle& bundle) {
  React(bundle, [](AdsKeeperHandler& self, const std::shared_ptr<Ads>& unit) { self.RequestPoll(unit, false, false); });
}

void AdsKeeperHandler::OnRequestDispose(AdsBundle& bundle) {
  React(bundle, [](AdsKeeperHandler& self, const std::shared_ptr<Ads>&) { self.StopPolling(); });
}

void AdsKeeperHandler::OnRefreshState(AdsBundle& bundle) {
  const AdState state = bundle.GetValue("state", AdState::Unknown);
  React(bundle, [state](AdsKeeperHandler& self, const std::shared_ptr<Ads>& unit) {
    // While a load is running there is nothing to request, so only the other states lead to a
    // poll.
    const bool needPreload = state != AdState::Loading;
    Log::D("[" + self.Name() + "] onRefreshState! state: " + AdStateName(state) + " needPreload:" + Bool(needPreload),
           kTag);
    if (needPreload) self.RequestPoll(unit, false, false);
  });
}

void AdsKeeperHandler::OnAdLoaded(AdsBundle& bundle) {
  React(bundle, [](AdsKeeperHandler& self, const std::shared_ptr<Ads>& unit) {
    AdsLogLine(1, kTag, [&] { return "[" + self.Name() + "] onAdLoaded! "; });
    // The load worked, so the back-off starts over; the poll then reads the state and sets the
    // loaded flag.
    self.RequestPoll(unit, false, true);
  });
}

void AdsKeeperHandler::OnAdLoadFailed(AdsBundle& bundle) {
  React(bundle, [](AdsKeeperHandler& self, const std::shared_ptr<Ads>& unit) {
    AdsLogLine(1, kTag, [&] { return "[" + self.Name() + "] onAdLoadFailed! "; });
    self.EnsurePolling(unit);
    // Not forced: unless a forced request is already pending, the poll finds the unit unloaded and
    // arms a retry, so repeated failures are spaced out.
    self.Kick();
  });
}

void AdsKeeperHandler::OnAdDisplayed(AdsBundle& bundle) {
  React(bundle, [](AdsKeeperHandler& self, const std::shared_ptr<Ads>& unit) {
    AdsLogLine(1, kTag, [&] { return "[" + self.Name() + "] onAdDisplayed! "; });
    self.EnsurePolling(unit);
    self.Kick();
  });
}

void AdsKeeperHandler::OnAdDisplayFailed(AdsBundle& bundle) {
  React(bundle, [](AdsKeeperHandler& self, const std::shared_ptr<Ads>& unit) {
    AdsLogLine(1, kTag, [&] { return "[" + self.Name() + "] onAdDisplayFailed! "; });
    self.EnsurePolling(unit);
    // Set after EnsurePolling and before the kick, so the coming poll loads a replacement without
    // back-off. If the unit still reports Loaded, that poll clears the flag.
    self._forcePreloadRequest = true;
    self.Kick();
  });
}

void AdsKeeperHandler::OnAdHidden(AdsBundle& bundle) {
  React(bundle, [](AdsKeeperHandler& self, const std::shared_ptr<Ads>& unit) {
    AdsLogLine(1, kTag, [&] { return "[" + self.Name() + "] onAdHidden! "; });
    self.EnsurePolling(unit);
    // As after a failed display, the next ad is requested without waiting for a retry delay.
    self._forcePreloadRequest = true;
    self.Kick();
  });
}

}  // namespace mavo::sdk::framework
