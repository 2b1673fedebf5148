/*
 * Queues ad impressions from callers and processes them one at a time on the main thread.
 * OnAdsImpression adds an entry and starts Drain if none is running; Drain hands each entry to
 * Process, which runs the revenue steps, keeps the payload as the latest one and notifies the
 * listeners. The revenue steps add the amount to two stored totals, report a total once it reaches
 * its threshold, and may turn it into a purchase event. This strict sequence matters, because the
 * totals are read, changed and written back across suspension points. The mutex guards the queue,
 * the draining flag and the listeners.
 */
#include "framework/core/ads/AdImpressionController.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>

#include "engine/core/Async.h"
#include "engine/core/CurrentThread.h"
#include "engine/core/ResetRegistry.h"
#include "framework/core/ads/AdsLog.h"
#include "framework/core/analytics/IAnalyticsDelegate.h"
#include "framework/core/analytics/MavoAnalytics.h"
#include "framework/core/log/Log.h"
#include "framework/core/startup/RevaRuvCore.h"
#include "framework/core/ads/AdsStore.h"
#include "framework/core/storage/PropertyKeys.h"
#include "framework/core/utils/DateTimeUtils.h"
#include "framework/core/utils/DictionaryExtensions.h"
#include "framework/core/utils/MavoFoundation.h"
#include "framework/core/utils/ObjectJson.h"

namespace mavo::sdk::framework {
namespace {

constexpr const char* kTag = "Ads";

// The latest payload is static, shared by all controllers, so it has a mutex of its own apart from
// the member that guards each queue.
std::mutex& PayloadMutex() {
  static std::mutex mutex;
  return mutex;
}
std::string& Payload() {
  static std::string payload;
  return payload;
}

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { AdImpressionController::Reset(); });

std::string Num(double value) { return DictionaryExtensions::InvariantText(value); }
std::string ThreadId() { return std::to_string(engine::CurrentThread::Id()); }
const char* TrueFalse(bool value) { return value ? "True" : "False"; }

std::string Lower(std::string text) {
  // The unsigned char parameter is needed: std::tolower is undefined for the negative values a
  // plain char can hold in non-ASCII text.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::string PayloadJson(const ImpressionData& data) { return ParametersJson(data.Payload).dump(); }

// An absent member of the engine's record is an empty text: left out, as a missing value is.
void PutText(ObjectMap& map, const char* key, const std::string& value) {
  if (!value.empty()) map[key] = value;
}

// The revenue steps need the store: without it they fail (and are logged) as a storage error would.
storage::AppProperty& Store() {
  if (storage::AppProperty* store = OpenAdsStore()) return *store;
  throw std::logic_error("AppProperty is not initialized");
}

// The store answers reads of a written value from its cache at once, and writes rows in the order
// they were handed over: the next impression reads the new total even while its row is still
// being written, so a write is not waited for.
template <class T>
void Write(const storage::PropertyKey& key, T value) {
  // Any type but double is stored as an integer. The running totals do not pass through here but
  // through WriteTotal, which keeps a single write per key under way.
  engine::Task<bool> written;
  if constexpr (std::is_same_v<T, double>) {
    written = Store().SetDouble(key, value);
  } else {
    written = Store().SetInt(key, value);
  }
  engine::Forget(written, [](std::exception_ptr error) {
    Log::E("convert impression data error! " + MavoFoundation::MessageOf(error), kTag);
  });
}

}  // namespace

// --- the queue ---

engine::Task<void> AdImpressionController::OnAdsImpression(ImpressionData data) {
  // Shared with the queue entry: the returned task completes when Drain has finished this
  // impression, also when its processing failed.
  engine::TaskCompletionSource<void> done;
  bool start = false;
  {
    std::lock_guard lock(_mutex);
    _queue.push_back({std::move(data), done});
    // Only the call that turns the flag from false to true starts a drain. Of two calls in a row
    // the first gets true and posts, while the second gets false and leaves its entry to the drain
    // already due.
    start = !std::exchange(_draining, true);
  }
  if (start) {
    // Without a live engine nothing is processed: there is no main thread to do it on.
    std::weak_ptr<AdImpressionController> weak = weak_from_this();
    if (engine::Engine* live = engine::Engine::TryCurrent()) {
      live->PostToMain([weak] {
        if (auto self = weak.lock()) engine::Forget(self->Drain());
      });
    } else {
      std::lock_guard lock(_mutex);
      // Lowered again so that a later call can start a drain. The entry stays queued, and its task
      // stays open until such a drain reaches it.
      _draining = false;
    }
  }
  return done.GetTask();
}

engine::Task<void> AdImpressionController::Drain() {
  // Keeps the controller alive across the suspensions below, since the posted callback holds it
  // only weakly.
  auto self = shared_from_this();
  while (true) {
    std::optional<Pending> next;
    {
      std::lock_guard lock(_mutex);
      // The empty check and the lowering of the flag share one lock. An impression added at the
      // same moment is therefore either seen here or finds the flag down and starts its own drain;
      // none is left waiting between the two.
      if (_queue.empty()) {
        _draining = false;
        co_return;
      }
      // The data moves out but the entry stays at the front, which is what keeps PendingCount from
      // dropping while the impression is processed.
      next.emplace(std::move(_queue.front()));
    }
    std::exception_ptr failure;
    // An exception ends only the current impression; the loop goes on with the next one and still
    // completes this one's task.
    try {
      co_await Process(next->data);
    } catch (...) {
      failure = std::current_exception();
    }
    if (failure) Log::E("OnAdsImpression error: " + MavoFoundation::MessageOf(failure), kTag);
    {
      // Counted as pending until here.
      std::lock_guard lock(_mutex);
      _queue.pop_front();
    }
    // Completed after the entry is gone and the lock is released, so code resumed by it sees the
    // reduced count and can call back into the controller without blocking on the mutex.
    next->done.TrySetResult();
  }
}

std::size_t AdImpressionController::PendingCount() const {
  std::lock_guard lock(_mutex);
  return _queue.size();
}

engine::Task<void> AdImpressionController::Process(ImpressionData data) {
  AdsLogLine(1, kTag, [&] { return "RevaRuv AdsImpressionController OnAdsImpression " + Num(data.PublisherRevenue); });
  // An impression without positive revenue stops here: no total changes, no listener hears of it
  // and the latest payload stays as it was.
  if (data.PublisherRevenue <= 0) {
    Log::W("trackAdjustRevenue publisherRevenue <= 0", kTag);
    co_return;
  }
  std::exception_ptr failure;
  try {
    // Whatever happens in the revenue steps, the payload and the listeners below still get the
    // impression. That includes an abnormal revenue, for which LogAdRevenue returns early.
    co_await LogAdRevenue(data);
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) Log::W(std::string("[SafeRun] Error: ") + MavoFoundation::MessageOf(failure), kTag);
  const std::string payload = PayloadJson(data);
  {
    std::lock_guard lock(PayloadMutex());
    Payload() = payload;
  }
  AdsLogLine(1, kTag, [&] { return "RevaRuv AdsImpressionController OnAdsImpression " + payload; });
  // Iterates over a copy taken under the lock, so a listener may add or remove listeners while it
  // is called; the change counts from the next impression. The listeners' tasks are not awaited,
  // so a slow one does not hold up the queue.
  for (const auto& listener : Listeners()) {
    MavoFoundation::SafeRun([&] { engine::Forget(listener->OnAdsImpression(data)); });
  }
}

void AdImpressionController::AddListener(std::shared_ptr<IAdsImpressionListener> listener) {
  if (!listener) return;
  std::lock_guard lock(_mutex);
  // Duplicates are kept: a listener added twice is called twice, and a single RemoveListener drops
  // both entries.
  _listeners.push_back(std::move(listener));
}

void AdImpressionController::RemoveListener(const std::shared_ptr<IAdsImpressionListener>& listener) {
  std::lock_guard lock(_mutex);
  std::erase(_listeners, listener);
}

std::vector<std::shared_ptr<IAdsImpressionListener>> AdImpressionController::Listeners() const {
  std::lock_guard lock(_mutex);
  return _listeners;
}

std::string AdImpressionController::LatestImpressionPayload() {
  std::lock_guard lock(PayloadMutex());
  return Payload();
}

void AdImpressionController::Reset() {
  std::lock_guard lock(PayloadMutex());
  Payload().clear();
}

// --- revenue ---

engine::Task<void> AdImpressionController::LogAdRevenue(ImpressionData data) {
  AdsLogLine(1, kTag, [] { return "LogAdRevenue: " + ThreadId(); });
  std::exception_ptr failure;
  try {
    // A revenue at or above this bound is reported as an event and an exception, then left out of
    // the totals, the revenue tracking and the purchase logic, so one outlier cannot distort them.
    // The exception object is created without being thrown.
    if (data.PublisherRevenue >= GetAbnormalRevenueThreshold()) {
      ObjectMap parameters;
      PutText(parameters, "ad_platform", data.Platform);
      parameters["value"] = data.PublisherRevenue;
      PutText(parameters, "currency", data.Currency);
      PutText(parameters, "ad_format", data.UnitFormat);
      PutText(parameters, "ad_source", data.NetworkName);
      PutText(parameters, "ad_unit_name", data.UnitId);
      PutText(parameters, "country", data.Country);
      PutText(parameters, "precision", data.Precision);
      MavoAnalytics& hub = MavoAnalytics::Instance();
      hub.LogEvent("tch_ad_rev_value_abnormal", parameters);
      const std::string payload = PayloadJson(data);
      hub.LogException(std::make_exception_ptr(AbnormalRevenueException(payload)));
      Log::D(payload, kTag);
      co_return;
    }
    // The order counts, because all steps share one try block: an exception in one skips those
    // after it, while what has already been sent stays sent. The steps take the data by reference,
    // which holds because this coroutine owns its copy and awaits each of them.
    TrackAdRevenue(data);
    co_await CheckFbAdRevenue(data);
    co_await AccumulateThreshold(data, true);
    co_await AccumulateThreshold(data, false);
    const std::set<std::string> reported = co_await AccumulateAndLogExtendedAdRevenue(data);
    AdsLogLine(1, kTag, [&] {
      if (reported.empty()) return std::string("[REVENUE] No extended ad revenue events reported.");
      std::string names;
      for (const auto& name : reported) names += (names.empty() ? "" : ", ") + name;
      return "[REVENUE] Reported extended ad revenue events: " + names;
    });
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) Log::E("convert impression data error! " + MavoFoundation::MessageOf(failure), kTag);
}

engine::Task<void> AdImpressionController::CheckFbAdRevenue(const ImpressionData& data) {
  if (data.PublisherRevenue <= 0) {
    Log::W("checkFbAdRevenue publisherRevenue <= 0", kTag);
    co_return;
  }
  // Compared in lower case, so "Facebook" and "FACEBOOK" match as well.
  const std::string network = Lower(data.NetworkName);
  if (network != "facebook") {
    AdsLogLine(2, kTag, [&] { return "checkFbAdRevenue not facebook ad! " + network; });
    co_return;
  }
  const int32_t today = DateTimeUtils::yyyyMMddNum();
  const auto& key = storage::PropertyKeys::FbAdRevenuePreviousDate();
  // Stores the day of the latest Facebook revenue, which GetFbAdRevenueTotalDays reads. Comparing
  // first means that further impressions on the same day cause no write.
  if (co_await Store().GetInt(key, 0) != today) Write(key, today);
}

// Adds the revenue to one of two independent totals, chosen by the flag, and reports the total
// once it reaches that total's threshold. The full sum is reported and nothing is carried over:
// with a threshold of 0.2, a stored 0.15 and an impression of 0.08 report 0.23 and leave 0.
engine::Task<void> AdImpressionController::AccumulateThreshold(const ImpressionData& data, bool first) {
  const char* number = first ? "1" : "2";
  AdsLogLine(1, kTag, [&] { return std::string("[REVENUE] ") + number + " " + ThreadId(); });
  const auto& key = first ? storage::PropertyKeys::TotalAdRevenue001() : storage::PropertyKeys::TotalAdRevenue020();
  const double threshold = first ? Threshold001 : Threshold020;
  double total = co_await ReadTotal(key) + data.PublisherRevenue;
  // A total at or above the limit is logged and dropped, and counting restarts from this
  // impression alone, or from 0 if it reaches the limit by itself. With a limit of 100, a stored
  // 99.5 and a revenue of 0.7 give 100.2, so the total becomes 0.7. That new total still goes
  // through the threshold check below.
  if (total >= TotalRevenueLimit) {
    MavoAnalytics& hub = MavoAnalytics::Instance();
    hub.LogFirebase(std::string(first ? "adRevenue" : "adRevenue02") + ": PublisherRevenue:" +
                    Num(data.PublisherRevenue) + " totalRevenue:" + Num(total) + " NetworkName:" + data.NetworkName +
                    " UnitFormat:" + data.UnitFormat + " Currency:" + data.Currency);
    hub.LogException(std::make_exception_ptr(
        std::runtime_error(first ? "PublisherRevenue 001 exceeds 100" : "PublisherRevenue 020 exceeds 100")));
    total = data.PublisherRevenue < TotalRevenueLimit ? data.PublisherRevenue : 0;
  }
  if (total >= threshold) {
    if (first) {
      LogAdRevenue001(total, data);
    } else {
      LogAdRevenue020(total, data);
    }
    co_await HandleFbPurchaseThresholdRevenue(total, data, first ? Threshold001Trigger : Threshold020Trigger);
    total = 0;
  }
  // Written on both paths: the grown total below the threshold, or 0 after a report.
  WriteTotal(key, total);
  AdsLogLine(1, kTag, [&] {
    return std::string("[REVENUE] TotalRevenue") + (first ? "001" : "020") + ": " + Num(total) + " " + ThreadId();
  });
}

engine::Task<void> AdImpressionController::HandleFbPurchaseThresholdRevenue(double thresholdRevenue,
                                                                         const ImpressionData& data, int32_t trigger) {
  // Both thresholds call this method, each with its own trigger number, and only the one that
  // equals the configured number feeds purchases. The same revenue is therefore not counted twice,
  // and a configured number that matches neither turns this path off.
  const int32_t configured = GetPurchaseEventTrigger();
  if (configured != trigger) {
    AdsLogLine(1, kTag, [&] {
      return "[REVENUE][FB_PURCHASE] Skip threshold handling due to trigger mismatch. configured=" +
             std::to_string(configured) + ", expected=" + std::to_string(trigger) +
             ", thresholdRevenue=" + Num(thresholdRevenue);
    });
    co_return;
  }
  const bool report = EvaluateShouldReportFbPurchase(thresholdRevenue, data);
  AdsLogLine(1, kTag, [&] {
    return "[REVENUE][FB_PURCHASE] Evaluated purchase reporting. trigger=" + std::to_string(trigger) +
           ", thresholdRevenue=" + Num(thresholdRevenue) + ", shouldReport=" + TrueFalse(report) +
           ", platform=" + data.Platform + ", network=" + data.NetworkName;
  });
  const auto& key = storage::PropertyKeys::DeferredTotalFbAdRevenue();
  const double deferred = co_await ReadTotal(key);
  // A refused amount is saved, not lost, and joins the next approved one: 0.21 refused and then
  // 0.25 approved give one purchase of 0.46.
  if (!report) {
    const double updated = deferred + thresholdRevenue;
    WriteTotal(key, updated);
    AdsLogLine(1, kTag, [&] {
      return "[REVENUE][FB_PURCHASE] Deferred threshold revenue. added=" + Num(thresholdRevenue) +
             ", previous=" + Num(deferred) + ", updated=" + Num(updated);
    });
    co_return;
  }
  const double final = deferred + thresholdRevenue;
  AdsLogLine(1, kTag, [&] {
    return "[REVENUE][FB_PURCHASE] Reporting purchase with deferred revenue. threshold=" + Num(thresholdRevenue) +
           ", deferred=" + Num(deferred) + ", final=" + Num(final) + ", trigger=" + std::to_string(trigger);
  });
  LogPurchase(final, data);
  // Cleared once the purchase has been logged; otherwise the next approved report would include
  // the same deferred amount again.
  WriteTotal(key, 0.0);
  AdsLogLine(1, kTag, [] { return std::string("[REVENUE][FB_PURCHASE] Cleared deferred threshold revenue."); });
}

// --- totals written behind ---

engine::Task<double> AdImpressionController::ReadTotal(const storage::PropertyKey& key) {
  // An entry in the map means that a write for the key is under way, and a value inside it is a
  // newer one still waiting its turn. That value has to win, because the store does not know it
  // yet; an empty entry means the store already answers with the latest.
  if (auto writing = _writing.find(key); writing != _writing.end() && writing->second) {
    return engine::FromResult(*writing->second);
  }
  return Store().GetDouble(key, 0.0);
}

void AdImpressionController::WriteTotal(const storage::PropertyKey& key, double value) {
  if (auto writing = _writing.find(key); writing != _writing.end()) {
    // Replaces any value already waiting, so intermediate ones are never written: if B and then C
    // arrive while A is being written, the store gets A and C.
    writing->second = value;
    return;
  }
  // Entered before the write starts, because WriteBehind may finish at once and erases the entry
  // at its end. Added afterwards, the entry would remain, and each later value would wait for a
  // write that is no longer running.
  _writing.emplace(key, std::nullopt);
  engine::Forget(WriteBehind(key, value));
}

engine::Task<void> AdImpressionController::WriteBehind(storage::PropertyKey key, double value) {
  // Held until the key's last write is done: the waiting value lives here.
  auto self = shared_from_this();
  while (true) {
    // The store's cache holds the value from the call on: reads no longer need the waiting one.
    std::exception_ptr failure;
    try {
      co_await Store().SetDouble(key, value);
    } catch (...) {
      failure = std::current_exception();
    }
    // A failed write is logged and not repeated; the loop goes on with a waiting value if there is
    // one.
    if (failure) Log::E("convert impression data error! " + MavoFoundation::MessageOf(failure), kTag);
    // Resumed on the main thread, where the map is used.
    auto writing = _writing.find(key);
    if (writing == _writing.end()) co_return;
    // Nothing newer arrived during the write, so the key is released and the next WriteTotal
    // starts a new writer.
    if (!writing->second) {
      _writing.erase(writing);
      co_return;
    }
    // Takes the waiting value but leaves the empty entry in place, which keeps the key marked as
    // being written for the next round.
    value = *std::exchange(writing->second, std::nullopt);
  }
}

// --- the replaceable steps ---

bool AdImpressionController::EvaluateShouldReportFbPurchase(double totalRevenue, const ImpressionData& data) {
  // The answer defaults to reporting: without a core or a delegate, and also when the delegate
  // throws, the purchase goes out. Only an explicit false from the delegate defers it.
  RevaRuvCore* reva = RevaRuvCore::Instance();
  IAnalyticsDelegate* delegate = reva ? reva->AnalyticsDelegate() : nullptr;
  bool report = true;
  try {
    if (delegate) report = delegate->ShouldReportFbPurchase(totalRevenue, data);
  } catch (...) {
    Log::W("shouldReportFbPurchase failed, fallback=true, totalRevenue=" + Num(totalRevenue) +
               ", currency=" + data.Currency + ", platform=" + data.Platform + ", network=" + data.NetworkName +
               ", error=" + MavoFoundation::MessageOf(std::current_exception()),
           kTag);
    return true;
  }
  AdsLogLine(1, kTag, [&] {
    return "[REVENUE][FB_PURCHASE] Delegate decision received. shouldReport=" + std::string(TrueFalse(report)) +
           ", totalRevenue=" + Num(totalRevenue) + ", currency=" + data.Currency + ", platform=" + data.Platform +
           ", network=" + data.NetworkName;
  });
  return report;
}

int32_t AdImpressionController::GetPurchaseEventTrigger() const {
  return RevaRuvCore::CurrentAppSpec()->Deployment().PurchaseEventTrigger();
}

double AdImpressionController::GetAbnormalRevenueThreshold() const {
  // Looked up for each impression, so a configuration that appears later replaces the default from
  // the next one on.
  const auto& config = MavoAnalytics::Instance().Config();
  return config ? static_cast<double>(config->AbnormalRevenueThreshold) : DefaultAbnormalRevenueThreshold;
}

void AdImpressionController::TrackAdRevenue(const ImpressionData& data) { MavoAnalytics::Instance().TrackAdRevenue(data); }

void AdImpressionController::LogAdRevenue001(double totalRevenue, const ImpressionData& data) {
  MavoAnalytics::Instance().LogAdRevenue001(totalRevenue, data.Platform, data.Currency);
}

void AdImpressionController::LogAdRevenue020(double totalRevenue, const ImpressionData& data) {
  MavoAnalytics::Instance().LogAdRevenue020(totalRevenue, data.Platform, data.Currency);
}

void AdImpressionController::LogPurchase(double revenue, const ImpressionData& data) {
  MavoAnalytics::Instance().LogPurchase(revenue, data.Currency, data.Platform, data.Platform, {});
}

engine::Task<std::set<std::string>> AdImpressionController::AccumulateAndLogExtendedAdRevenue(const ImpressionData& data) {
  return MavoAnalytics::Instance().AccumulateAndLogExtendedAdRevenue(data);
}

// --- days since Facebook revenue ---

engine::Task<std::optional<int32_t>> AdImpressionController::GetFbAdRevenueTotalDays() {
  if (!OpenAdsStore()) {
    Log::W("GetFbAdRevenueTotalDays skipped: AppProperty is not initialized.", kTag);
    co_return std::nullopt;
  }
  std::optional<int32_t> days;
  std::exception_ptr failure;
  try {
    const int32_t previous = co_await Store().GetInt(storage::PropertyKeys::FbAdRevenuePreviousDate(), 0);
    // 0 is the default for a missing entry, so the result stays empty instead of counting from a
    // day that does not exist.
    if (previous >= 1) {
      engine::Clock& clock = DateTimeUtils::Clock();
      const int64_t midnight =
          DateTimeUtils::ToUnixMs(DateTimeUtils::CreateDateTimeFromDateNum(previous), clock.LocalOffset());
      const int64_t elapsed = clock.UtcNowMs() - midnight;
      // With revenue recorded yesterday and a clock at 01:00, 25 hours have passed, which gives 1;
      // at 23:00 on the recorded day itself it gives 0. Rounding down also matters below zero: one
      // hour before the recorded midnight gives -1, where a plain cast would give 0 and hide the
      // case from the check below.
      const auto total = static_cast<int32_t>(
          std::floor(static_cast<double>(elapsed) / static_cast<double>(DateTimeUtils::DayInMillis)));
      if (total < 0) {
        Log::W("GetFbAdRevenueTotalDays got negative days. previousDateNum=" + std::to_string(previous) +
                   ", totalDays=" + std::to_string(total),
               kTag);
        // The recorded day can lie ahead of the clock, for example after the device's time was set
        // back; callers then get 0, never a negative count.
        days = 0;
      } else {
        days = total;
      }
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    Log::W("GetFbAdRevenueTotalDays error! " + MavoFoundation::MessageOf(failure), kTag);
    co_return std::nullopt;
  }
  co_return days;
}

}  // namespace mavo::sdk::framework
