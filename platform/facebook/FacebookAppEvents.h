#pragma once
// Service header.
// Facebook app events on the desktop: the SDK start completes after a settable latency on the
// engine's unscaled frame clock; activation, the two switches, events and purchases are each
// appended to "analytics/facebook.jsonl" in the data folder and kept in memory (bounded).
// Main thread.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/analytics/AnalyticsSinkFile.h"

namespace platform::facebook {

struct AppEventCall {
  std::string kind;  // "activate", "advertiser_id_collection", "auto_log_app_events", "event", "purchase"
  std::string name;
  std::map<std::string, std::string> parameters;
  std::optional<double> value;
};

class FacebookAppEvents {
 public:
  static constexpr std::size_t kMaxCallsInMemory = 2048;

  static FacebookAppEvents& Instance();

  // The start; `onInitialized` runs once it completes, after the latency.
  void Initialize(std::function<void()> onInitialized);
  bool IsInitialized() const { return _initialized; }
  void SetStartLatencyMs(int64_t milliseconds) { _latencyMs = milliseconds; }

  void ActivateApp();
  void SetAdvertiserIdCollectionEnabled(bool enabled);
  void SetAutoLogAppEventsEnabled(bool enabled);
  void LogEvent(std::string_view name, std::optional<double> valueToSum,
                std::map<std::string, std::string> parameters);
  void LogPurchase(double amount, std::string_view currency, const std::map<std::string, std::string>& parameters);

  std::deque<AppEventCall> Calls() const;
  void Reset();

 private:
  void Record(AppEventCall call);

  bool _initialized = false;
  int64_t _latencyMs = 0;
  std::uint64_t _generation = 0;  // a reset drops a start still waiting
  std::deque<std::shared_ptr<const AppEventCall>> _calls;  // shared with the file's writer
  analytics::AnalyticsSinkFile _file{"facebook"};
};

}  // namespace platform::facebook
