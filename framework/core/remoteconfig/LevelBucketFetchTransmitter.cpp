/*
 * Turns best-level updates into forced remote-configuration fetches and learns their outcome from
 * the snapshot stream. TransmitProperty records the level and its bucket, Kick opens the wake-up
 * window, and DispatchInternal weighs bucket, throttle and cooldown before StartFetch. The fetch
 * call itself decides nothing about success: ProcessConfigGetterUpdated marks the target bucket as
 * done or leaves it due. Prepare has to run first, since without its subscription no wake-up is
 * scheduled and nothing activates the transmitter. After a storage read or a fetch, _alive is
 * checked before members are touched.
 */
#include "framework/core/remoteconfig/LevelBucketFetchTransmitter.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <ctime>

#include "engine/core/Async.h"
#include "framework/core/analytics/contract/AnalyticsUtils.h"
#include "framework/core/log/Log.h"
#include "framework/core/storage/AppProperty.h"
#include "framework/core/utils/DateTimeUtils.h"

namespace mavo::sdk::framework {
namespace {

constexpr const char* kTag = "Analytics";

int64_t NowMs() { return DateTimeUtils::Clock().UtcNowMs(); }

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// The round-trip form of a UTC instant; "0001-01-01T00:00:00.0000000Z" for never.
std::string Iso(const std::optional<int64_t>& unixMs) {
  if (!unixMs) return "0001-01-01T00:00:00.0000000Z";
  const std::time_t seconds = static_cast<std::time_t>(*unixMs / 1000);
  std::tm tm{};
  gmtime_r(&seconds, &tm);
  char text[64];
  const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &tm);
  // Seven fractional digits: three for the milliseconds and four fixed zeros, so 1500 gives second
  // 01 and ".5000000Z".
  std::snprintf(text + n, sizeof text - n, ".%03" PRId64 "0000Z", *unixMs % 1000);
  return text;
}

std::string Optional(const std::optional<int32_t>& value) { return value ? std::to_string(*value) : ""; }
const char* Bool(bool value) { return value ? "True" : "False"; }

// Rounds toward minus infinity, where C++ division truncates toward zero: -3 / 5 gives 0 with
// remainder -3, the signs differ, and the result is -1. Otherwise levels -4 to 4 would share
// bucket 0. The divisor must not be 0; UpdateCurrentLevel sees to that.
int32_t FloorDiv(int32_t a, int32_t b) {
  int32_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}

const char* ReasonName(std::optional<RemoteConfigFetchFailureReason> reason) {
  if (!reason) return "";
  switch (*reason) {
    case RemoteConfigFetchFailureReason::Invalid: return "Invalid";
    case RemoteConfigFetchFailureReason::Throttled: return "Throttled";
    case RemoteConfigFetchFailureReason::Error: return "Error";
  }
  return "";
}

}  // namespace

const storage::PropertyKey& LevelBucketFetchTransmitter::BestLevelKey() {
  static const storage::PropertyKey key = storage::PropertyKey::General("b_level", "user_property", "user_property");
  return key;
}

// The stream's callback holds a bare `this`, so it is cut off before the members go.
LevelBucketFetchTransmitter::~LevelBucketFetchTransmitter() { _snapshots.Dispose(); }

engine::Task<void> LevelBucketFetchTransmitter::Prepare() {
  if (_prepared) co_return;
  // Set before the first wait, so a second call made meanwhile returns at once, without waiting
  // for the first to finish.
  _prepared = true;
  const std::weak_ptr<char> alive = _alive;
  try {
    // Settings come before the level because the bucket is computed from Step. If there are none,
    // or the read throws, the defaults stay and the subscription below is still tried.
    if (auto settings = ReadInitialSettings()) {
      _config = *settings;
      Log::I(Line("initial config: step=" + std::to_string(_config.Step) + ", exp=" + _config.Exp), kTag);
    }
    int32_t level = 0;
    if (storage::AppProperty::IsInitialized()) level = co_await storage::AppProperty::Instance().GetInt(BestLevelKey(), 0);
    co_await engine::SwitchToMainThread{};
    if (alive.expired()) co_return;
    // Records the level and raises the signal, but does not kick: the stored level alone starts no
    // fetch.
    UpdateCurrentLevel(level);
  } catch (...) {
    if (alive.expired()) co_return;
    Log::W(Line("subscribe config error: " + engine::DescribeException(std::current_exception())), kTag);
  }
  try {
    if (_config.Enabled) {
      _subscribed = true;
      _snapshots = RemoteConfigManager::Instance().ObserveConfigGetter().Subscribe(
          [this](const RemoteConfigManager::Getter& snapshot) { ProcessConfigGetterUpdated(snapshot); });
    } else {
      Log::I(Line("transmitter disabled by config"), kTag);
    }
  } catch (...) {
    Log::W(Line("subscribe config getter error: " + engine::DescribeException(std::current_exception())), kTag);
  }
}

AnalyticsCapabilities LevelBucketFetchTransmitter::Transmit(const std::string&, const std::optional<ObjectMap>&,
                                                            AnalyticsCapabilities, const std::optional<AppEventOptions>&) {
  return AnalyticsCapabilities::EmptyCapabilities();
}

void LevelBucketFetchTransmitter::TransmitProperty(const std::string& key, const std::string& value) {
  if (key != LevelPropertyKey) return;
  int32_t level = 0;
  // The whole text has to be one int32: "12" passes, "12a" stops early, " 12" does not start with
  // a number and "3000000000" overflows. A rejected value leaves level and bucket as they were.
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), level);
  if (value.empty() || ec != std::errc() || end != value.data() + value.size()) {
    Log::W(Line("invalid b_level value: " + value), kTag);
    return;
  }
  UpdateCurrentLevel(level);
  Kick();
}

void LevelBucketFetchTransmitter::UpdateCurrentLevel(int32_t level) {
  _currentLevel = level;
  int32_t step = _config.Step;
  // Guards the division below. The fallback serves this computation alone; _config keeps the step
  // it was given.
  if (step <= 0) {
    Log::W(Line("invalid step=" + std::to_string(step) + ", fallback to 5"), kTag);
    step = 5;
  }
  // With step 5, levels 10 to 14 share bucket 2 and level 15 opens bucket 3.
  _currentLevelBucket = FloorDiv(level, step);
  // Raised even when the bucket stays the same; DispatchInternal compares buckets. This lets a
  // failed fetch be tried again at the next level update.
  _hasNewLevelSignal = true;
  Log::D(Line("update info b_level=" + std::to_string(level) + ", bucket=" + std::to_string(*_currentLevelBucket) +
              ", hasNewLevelSignal=" + Bool(_hasNewLevelSignal)),
         kTag);
}

void LevelBucketFetchTransmitter::Kick() {
  const int64_t now = NowMs();
  // A kick 5000 ms after the last accepted one is still dropped, 5001 ms passes. A dropped kick is
  // not queued, but it leaves the level signal raised for a later one.
  if (_latestKick && now - *_latestKick <= KickIntervalMs) {
    Log::I(Line("kick skipped: too frequent. elapsed=" + Fixed((now - *_latestKick) / 1000.0, 1) + "s"), kTag);
    return;
  }
  _latestKick = now;
  // The window forwards its last wake-up once it closes; without a subscription nobody listens.
  if (!_subscribed || _wakeUpWindow.IsActive()) return;
  _wakeUpWindow = UniTimer::Delayed(std::chrono::milliseconds(WakeUpWindowMs), [this] {
    _wakeUpWindow.Dispose();
    Dispatch();
  });
  _wakeUpWindow.Start();
}

void LevelBucketFetchTransmitter::Dispatch() { engine::Forget(DispatchInternal()); }

engine::Task<void> LevelBucketFetchTransmitter::DispatchInternal() {
  co_await engine::SwitchToMainThread{};
  // The early exits and hold-backs leave _hasNewLevelSignal raised, so a later wake-up can still
  // act on the level.
  if (!_activated) {
    Log::D(Line("dispatch skip: getter is not activated"), kTag);
    co_return;
  }
  if (_dispatching) {
    Log::W(Line("dispatching."), kTag);
    co_return;
  }
  _dispatching = true;
  try {
    // INT32_MIN in _lastSuccessLevelBucket stands for no success yet, so the first bucket counts
    // as new. A lower bucket than the last successful one counts as new too.
    if (_currentLevelBucket && _hasNewLevelSignal && *_currentLevelBucket != _lastSuccessLevelBucket) {
      const int64_t now = NowMs();
      if (_throttledUntil && *_throttledUntil > now) {
        Log::D(Line("dispatch skip: throttled until " + Iso(_throttledUntil)), kTag);
        LogFetchThrottle("prefetch");
      } else {
        // The cooldown runs from the later of the own fetch start and the snapshot's fetch time,
        // so fetches started elsewhere count as well.
        std::optional<int64_t> latest = _latestFetchStart;
        if (_lastGetterFetchTime && (!latest || *_lastGetterFetchTime > *latest)) latest = _lastGetterFetchTime;
        // No earlier fetch counts as endlessly long ago; a latest time ahead of the clock counts
        // as 0 ms, thus inside the cooldown. With 15 s, 15000 ms is held back and 15001 ms passes.
        const int64_t elapsed = !latest ? INT64_MAX : (*latest < now ? now - *latest : 0);
        if (elapsed <= static_cast<int64_t>(CooldownInSecond()) * 1000) {
          Log::D(Line("dispatch skip: force fetch interval too short. elapsed=" + Fixed(elapsed / 1000.0, 3) +
                      "s, minInterval=" + std::to_string(CooldownInSecond()) + "s, latestFetchStartUtc=" +
                      Iso(_latestFetchStart) + ", getterLastFetchTimeUtc=" + Iso(_lastGetterFetchTime)),
                 kTag);
          LogFetchThrottle("cooldown");
        } else {
          const std::weak_ptr<char> alive = _alive;
          co_await StartFetch(now);
          // If the transmitter went during the fetch, not even _dispatching may be written.
          if (alive.expired()) co_return;
        }
      }
    } else {
      Log::I(Line("dispatch skip: no new level signal or same bucket. currentLevelBucket=" +
                  Optional(_currentLevelBucket) + ", lastSuccessLevelBucket=" + std::to_string(_lastSuccessLevelBucket) +
                  ", hasNewLevelSignal=" + Bool(_hasNewLevelSignal)),
             kTag);
    }
  } catch (...) {
    Log::W(Line("dispatch error: " + engine::DescribeException(std::current_exception())), kTag);
  }
  _dispatching = false;
}

engine::Task<void> LevelBucketFetchTransmitter::StartFetch(int64_t now) {
  _fetchTargetLevelBucket = _currentLevelBucket;
  // Cleared before the wait: a level that arrives while the fetch runs raises it again and is not
  // lost.
  _hasNewLevelSignal = false;
  // Computed before _latestFetchStart is overwritten, or the interval would come out as 0.
  _latestFetchInterval = _latestFetchStart ? std::optional<int64_t>(now - *_latestFetchStart) : std::nullopt;
  _latestFetchStart = now;
  Log::I(Line("force fetch start. bucket=" + Optional(_currentLevelBucket) + ", startTimeUtc=" + Iso(now)), kTag);
  // Awaiting keeps _dispatching set for the whole fetch, so wake-ups in between are dropped. The
  // other branch ends the dispatch at once.
  if (_options.AwaitFetch) {
    co_await ForceFetchAsync(now);
  } else {
    engine::Forget(ForceFetchAsync(now));
  }
}

engine::Task<void> LevelBucketFetchTransmitter::ForceFetchAsync(int64_t start) {
  // Held in the coroutine's own frame, so it can still be asked after the transmitter has gone.
  const std::weak_ptr<char> alive = _alive;
  try {
    co_await RemoteConfigManager::Instance().ForceFetch();
    if (alive.expired()) co_return;
    if (_options.LogFetchResults)
      Log::D("ForceFetch Scene:" + std::string(IsTrigger() ? "trigger" : "retry") + " Level:" +
                 std::to_string(_currentLevel),
             kTag);
  } catch (...) {
    if (alive.expired()) co_return;
    Log::W(Line("force fetch exception: " + engine::DescribeException(std::current_exception())), kTag);
  }
  Log::I(Line("force fetch complete. cost=" + std::to_string(NowMs() - start) + "ms, intervalSinceLastFetch=" +
              (_latestFetchInterval ? Fixed(*_latestFetchInterval / 1000.0, 3) : std::string("NA")) + "s"),
         kTag);
}

// True when the level is exactly the first of the target bucket: with step 5 and target 2, level
// 10 is a trigger and 11 a retry. The product is taken in 64 bits so that it cannot overflow.
bool LevelBucketFetchTransmitter::IsTrigger() const {
  return _fetchTargetLevelBucket && static_cast<int64_t>(LevelStep()) * *_fetchTargetLevelBucket == _currentLevel;
}

void LevelBucketFetchTransmitter::ProcessConfigGetterUpdated(const RemoteConfigManager::Getter& snapshot) {
  if (!snapshot) {
    Log::W(Line("update last getter info is null"), kTag);
  } else {
    const auto fetchTime = snapshot->LastFetchTime();
    Log::D(Line(std::string("update last getter info. isActive=") + Bool(snapshot->IsActive()) +
                ", lastFetchStatus=" + RemoteConfigLastFetchStatusName(snapshot->LastFetchStatus()) +
                ", lastFetchTime=" + (fetchTime ? std::to_string(*fetchTime) : std::string())),
           kTag);
    // A missing or non-positive time keeps the last known one.
    if (fetchTime && *fetchTime > 0) _lastGetterFetchTime = *fetchTime;
    // One way: a later inactive snapshot does not undo the activation.
    if (snapshot->IsActive() && !_activated) {
      _activated = true;
      Log::D(Line("activated by config getter"), kTag);
    }
  }
  if (!snapshot) {
    Log::D(Line("ignore config getter update: getter is null"), kTag);
    return;
  }
  // Worked out before the handlers below, which reset the target bucket that IsTrigger reads.
  const std::string scene = IsTrigger() ? "trigger" : "retry";
  std::string result;
  switch (snapshot->LastFetchStatus()) {
    case RemoteConfigLastFetchStatus::Success:
      result = "success";
      HandleFetchSuccess(snapshot);
      break;
    case RemoteConfigLastFetchStatus::Pending:
      result = "pending";
      break;
    case RemoteConfigLastFetchStatus::Failure:
      result = "fail";
      HandleFetchFailure();
      break;
  }
  if (_options.LogFetchResults) {
    const int64_t duration = _latestFetchStart ? NowMs() - *_latestFetchStart : 0;
    Log::D("[RC_FETCH_RESULT] Scene:" + scene + " Level:" + std::to_string(_currentLevel) +
               " Duration:" + std::to_string(duration) + " Result:" + result +
               " Error:" + ReasonName(snapshot->LastFetchFailureReason()),
           kTag);
  }
}

void LevelBucketFetchTransmitter::HandleFetchSuccess(const RemoteConfigManager::Getter& snapshot) {
  _throttledUntil.reset();
  // Takes the target, not the current bucket: the level may have moved on during the fetch, and
  // its new bucket is still due. A success without a target leaves the mark alone.
  if (_fetchTargetLevelBucket) _lastSuccessLevelBucket = *_fetchTargetLevelBucket;
  _fetchTargetLevelBucket.reset();
  const auto fetchTime = snapshot->LastFetchTime();
  Log::I(Line("fetch success. lastSuccessBucket=" + std::to_string(_lastSuccessLevelBucket) +
              ", fetchTime=" + (fetchTime ? Iso(*fetchTime) : std::string())),
         kTag);
  // Outside the try block, so an exception from an override leaves this method.
  OnFetchSucceeded();
  try {
    const auto settings = ReadUpdatedSettings(snapshot);
    // Only a new Step or Exp counts as a change; the whole record is then taken over.
    if (!settings || (settings->Step == _config.Step && settings->Exp == _config.Exp)) {
      Log::D(Line("config not changed"), kTag);
      return;
    }
    _config = *settings;
    AnalyticsUtils::LogMavoEvent(
        "rc_exp_changed", {{"step", _config.Step}, {"exp", _config.Exp}, {"level", _currentLevel}});
    Log::I(Line("updated config: step=" + std::to_string(_config.Step) + ", exp=" + _config.Exp), kTag);
  } catch (...) {
    Log::W(Line("update config failed: " + engine::DescribeException(std::current_exception())), kTag);
  }
}

// Drops the target but leaves _lastSuccessLevelBucket alone, so the bucket stays due for the next
// level update. Reason and throttle end come from the manager rather than the snapshot.
void LevelBucketFetchTransmitter::HandleFetchFailure() {
  _fetchTargetLevelBucket.reset();
  std::optional<RemoteConfigFetchFailureReason> reason;
  try {
    RemoteConfigManager& manager = RemoteConfigManager::Instance();
    reason = manager.LastFetchFailureReason();
    if (reason == RemoteConfigFetchFailureReason::Throttled) {
      _throttledUntil = manager.ThrottledEndTime();
      LogFetchThrottle("fetch");
    } else {
      _throttledUntil.reset();
    }
  } catch (...) {
    Log::W(Line("read fetch failure reason error: " + engine::DescribeException(std::current_exception())), kTag);
    // A reason that cannot be read must not leave an old throttle in force.
    _throttledUntil.reset();
  }
  Log::W(Line(std::string("fetch failed. reason=") + ReasonName(reason) + ", throttledEndTime=" + Iso(_throttledUntil)),
         kTag);
}

// The scene is "prefetch" or "cooldown" when a dispatch was held back, and "fetch" when a fetch
// came back throttled.
void LevelBucketFetchTransmitter::LogFetchThrottle(const std::string& scene) {
  const int64_t duration = _latestFetchStart ? NowMs() - *_latestFetchStart : 0;
  Log::I(Line("fetch throttled. scene=" + scene + ", durationSinceLastFetchStart=" + std::to_string(duration) + "ms"),
         kTag);
  AnalyticsUtils::LogMavoEvent("rc_fetch_throttle", {{"item_category", scene},
                                                     {"item_name", std::to_string(_currentLevel)},
                                                     {"duration", static_cast<double>(duration)},
                                                     {"step", LevelStep()},
                                                     {"exp", _config.Exp}});
}

}  // namespace mavo::sdk::framework
