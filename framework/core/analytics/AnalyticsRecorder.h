#pragma once
// A transmitter that keeps the latest events and user properties in memory, for the hub's
// `GetUserProperty` and the developer tools, and hands each event line to a log sink (the
// desktop bridge, when one is set). Newest first; each list has its own reader-writer lock.
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <variant>

#include "engine/reactive/Observable.h"
#include "engine/reactive/Subject.h"

#include "framework/core/analytics/contract/IAnalyticsTransmitter.h"

namespace mavo::sdk::framework {

struct EventRecord {
  int64_t Ts = 0;
  uint64_t Sequence = 0;
  std::string Name;
  std::optional<ObjectMap> Parameters;
  AnalyticsCapabilities Capabilities;
};

struct PropertyRecord {
  int64_t Ts = 0;
  uint64_t Sequence = 0;
  std::string Key;
  std::string Value;
};

// One record of the recorder's stream: an event or a user-property change.
using AnalyticsRecord = std::variant<EventRecord, PropertyRecord>;

enum class PropertyBehavior { Modified = 0, Confirmed = 1, Finalized = 2 };

struct PropertySnapshot {
  uint64_t Sequence = 0;
  int64_t Ts = 0;  // when the change that made it was recorded
  std::map<std::string, std::string> Properties;
};

class AnalyticsRecorder final : public AnalyticsTransmitter {
 public:
  using LineSink = std::function<void(const std::string&)>;

  AnalyticsRecorder(std::function<int()> limitFunction = {}, bool started = true, int limit = 30,
                    std::optional<std::string> runLabel = std::nullopt);

  void Start() { _started = true; }
  void Stop() { _started = false; }
  void Clear();

  AnalyticsCapabilities Transmit(const std::string& name, const std::optional<ObjectMap>& parameters,
                                 AnalyticsCapabilities capabilities,
                                 const std::optional<AppEventOptions>& options) override;
  void TransmitProperty(const std::string& key, const std::string& value) override;
  std::optional<std::string> GetUserProperty(const std::string& key) const;

  std::deque<EventRecord> SnapshotRecords() const;
  // The events (newest first) that `filter` accepts.
  std::vector<EventRecord> SearchEvent(const std::function<bool(const EventRecord&)>& filter) const;
  std::deque<PropertySnapshot> SnapshotProperties() const;
  // Where each event line goes (none: nowhere).
  static void SetLineSink(LineSink sink);

  // Every new record; a new subscriber first receives the last `ReplayCount` records, oldest first.
  static constexpr std::size_t ReplayCount = 10;
  engine::Observable<AnalyticsRecord> OnNewRecord() const;
  engine::Observable<EventRecord> OnNewEvent() const;
  engine::Observable<PropertyRecord> OnNewProperty() const;

 private:
  std::size_t Limit() const;
  void Publish(AnalyticsRecord record);

  // The stream outlives the recorder for subscribers that still hold it.
  struct Stream {
    std::recursive_mutex mutex;
    std::deque<AnalyticsRecord> replay;
    engine::Subject<AnalyticsRecord> subject;
  };
  std::shared_ptr<Stream> _stream = std::make_shared<Stream>();

  std::function<int()> _limitFunction;
  bool _started;
  int _limit;
  std::optional<std::string> _runLabel;
  mutable std::shared_mutex _eventsLock;
  std::deque<EventRecord> _events;
  mutable std::shared_mutex _propertiesLock;
  std::deque<PropertySnapshot> _snapshots;
};

}  // namespace mavo::sdk::framework
