#pragma once
// Turns every paid impression an engine reports into revenue analytics: the hub's impression and
// paid events, the totals reported at 0.01 and 0.2 (kept in the property store until a total
// reaches its threshold), the hub's cumulative thresholds, an alarm for an abnormal revenue, and
// the purchase report to Facebook, which the app's analytics delegate may hold back (the held
// revenue joins the next report). Further listeners hear each impression after that work.
//
// Engines report from any thread, and two impressions must never both read a total before either
// stored it: impressions queue in arrival order and are processed one at a time on the main
// thread, where the hub and the property store are used. A total is written behind: while its
// row is being written, later totals of that key wait in memory (and are read from there) and
// only the newest is written next, so a burst of impressions costs a few writes.
//
//   auto controller = std::make_shared<AdImpressionController>();
//   engine->SetAdsImpressionListener(controller);
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <deque>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Task.h"
#include "framework/core/ads/IAdsImpressionListener.h"
#include "framework/core/storage/PropertyKey.h"

namespace mavo::sdk::framework {

// What the crash reporter receives for an impression at or above the abnormal threshold: its
// payload as JSON.
class AbnormalRevenueException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class AdImpressionController : public IAdsImpressionListener,
                               public std::enable_shared_from_this<AdImpressionController> {
 public:
  static constexpr double Threshold001 = 0.01;
  static constexpr double Threshold020 = 0.2;
  // A running total this high is taken for a fault: it is reported and restarts.
  static constexpr double TotalRevenueLimit = 100;
  static constexpr int32_t Threshold001Trigger = 1;
  static constexpr int32_t Threshold020Trigger = 2;
  static constexpr double DefaultAbnormalRevenueThreshold = 10;

  ~AdImpressionController() override = default;

  // Queues the impression; the task completes once it was processed (its listeners called). Any
  // thread.
  engine::Task<void> OnAdsImpression(ImpressionData data) override;

  // Heard after the revenue work, in the order added. Any thread.
  void AddListener(std::shared_ptr<IAdsImpressionListener> listener);
  void RemoveListener(const std::shared_ptr<IAdsImpressionListener>& listener);

  // The JSON of the last processed impression's payload ("" before one), for diagnostics.
  static std::string LatestImpressionPayload();
  // Whole days since the last day a Facebook-served impression paid ("fb_ad_revenue_previous_date",
  // local midnight); none without the property store, a stored date or on an error.
  static engine::Task<std::optional<int32_t>> GetFbAdRevenueTotalDays();
  // Back to the state at process start (tests).
  static void Reset();

  // Impressions queued and not yet processed.
  std::size_t PendingCount() const;

 protected:
  // The decision steps and the hub calls, each replaceable by a subclass.
  virtual bool EvaluateShouldReportFbPurchase(double totalRevenue, const ImpressionData& data);
  virtual int32_t GetPurchaseEventTrigger() const;
  virtual double GetAbnormalRevenueThreshold() const;
  virtual void TrackAdRevenue(const ImpressionData& data);
  virtual void LogAdRevenue001(double totalRevenue, const ImpressionData& data);
  virtual void LogAdRevenue020(double totalRevenue, const ImpressionData& data);
  virtual void LogPurchase(double revenue, const ImpressionData& data);
  virtual engine::Task<std::set<std::string>> AccumulateAndLogExtendedAdRevenue(const ImpressionData& data);
  // The revenue steps of one impression; each failure is logged and ends them.
  virtual engine::Task<void> LogAdRevenue(ImpressionData data);

 private:
  struct Pending {
    ImpressionData data;
    engine::TaskCompletionSource<void> done;
  };

  engine::Task<void> Drain();
  engine::Task<void> Process(ImpressionData data);
  engine::Task<void> CheckFbAdRevenue(const ImpressionData& data);
  // One threshold's running total: add, guard, report, store.
  engine::Task<void> AccumulateThreshold(const ImpressionData& data, bool first);
  engine::Task<void> HandleFbPurchaseThresholdRevenue(double thresholdRevenue, const ImpressionData& data,
                                                      int32_t trigger);
  std::vector<std::shared_ptr<IAdsImpressionListener>> Listeners() const;
  // A total's newest value: the one not yet handed to the store, else the store's. Main thread.
  engine::Task<double> ReadTotal(const storage::PropertyKey& key);
  // Hands the total to the store, or keeps it for when the key's write under way is done.
  void WriteTotal(const storage::PropertyKey& key, double value);
  engine::Task<void> WriteBehind(storage::PropertyKey key, double value);

  mutable std::mutex _mutex;  // the queue, the drain flag and the listeners
  std::deque<Pending> _queue;
  bool _draining = false;
  std::vector<std::shared_ptr<IAdsImpressionListener>> _listeners;
  // Main thread: the keys whose write is under way, with the newest value that waits for it.
  std::map<storage::PropertyKey, std::optional<double>> _writing;
};

}  // namespace mavo::sdk::framework
