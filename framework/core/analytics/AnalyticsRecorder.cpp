/*
 * Records events and property changes in two bounded lists and announces each new record on a
 * stream with replay. Transmit and TransmitProperty store under their list's lock, release it,
 * then call Publish, which takes the stream's own lock; readers get copies. Recorders in one
 * process share the sequence counter and the line sink, which receives events but not properties.
 * While a recorder is stopped, both transmit methods return without storing or announcing.
 */
#include "framework/core/analytics/AnalyticsRecorder.h"

#include <atomic>
#include <mutex>

#include "engine/storage/Json.h"
#include "framework/core/log/Log.h"
#include "framework/core/utils/DateTimeUtils.h"
#include "framework/core/utils/ObjectJson.h"

namespace mavo::sdk::framework {
namespace {

std::atomic<uint64_t> gSequence{0};
std::mutex gSinkMutex;
AnalyticsRecorder::LineSink gSink;

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}


}  // namespace

AnalyticsRecorder::AnalyticsRecorder(std::function<int()> limitFunction, bool started, int limit,
                                     std::optional<std::string> runLabel)
    : _limitFunction(std::move(limitFunction)), _started(started), _limit(limit), _runLabel(std::move(runLabel)) {}

// A limit function, when set, is asked on each call and overrides the fixed limit. Negative values
// become 0, since casting -1 to size_t would give a huge limit. Both transmit methods call this
// while holding a list lock, so the function must not call back into methods that take that lock.
std::size_t AnalyticsRecorder::Limit() const {
  const int limit = _limitFunction ? _limitFunction() : _limit;
  return limit > 0 ? static_cast<std::size_t>(limit) : 0;
}

void AnalyticsRecorder::SetLineSink(LineSink sink) {
  std::lock_guard lock(gSinkMutex);
  gSink = std::move(sink);
}

// The locks are taken one after the other, not together. The replay queue stays, so a later
// subscriber can still receive records from before the clear.
void AnalyticsRecorder::Clear() {
  {
    std::unique_lock lock(_eventsLock);
    _events.clear();
  }
  std::unique_lock lock(_propertiesLock);
  _snapshots.clear();
}

AnalyticsCapabilities AnalyticsRecorder::Transmit(const std::string& name, const std::optional<ObjectMap>& parameters,
                                                  AnalyticsCapabilities capabilities,
                                                  const std::optional<AppEventOptions>&) {
  if (!_started) return AnalyticsCapabilities::EmptyCapabilities();
  std::size_t count = 0;
  EventRecord record;
  {
    std::unique_lock lock(_eventsLock);
    _events.push_front(EventRecord{NowMs(), ++gSequence, name, parameters, capabilities});
    const std::size_t limit = Limit();
    while (_events.size() > limit) _events.pop_back();
    count = _events.size();
    // Copied while the lock is held, because another thread may push or trim once it is released.
    record = _events.front();
  }
  // Published outside the list's lock, so a subscriber may read the lists.
  Publish(std::move(record));
  Log::D((_runLabel ? "[" + *_runLabel + "] " : std::string()) + "events.length: " + std::to_string(count));
  // The sink is copied so that it runs outside the mutex and may itself call SetLineSink.
  LineSink sink;
  {
    std::lock_guard lock(gSinkMutex);
    sink = gSink;
  }
  if (sink) {
    try {
      sink(DateTimeUtils::CompactDatetime() + " [EVENT] <" + capabilities.FlagStr() + "> " + name + " " +
           ParametersJson(parameters).dump());
    } catch (const std::exception& e) {
      Log::W(std::string("AnalyticsRecorder: log line not sent: ") + e.what());
    }
  }
  return AnalyticsCapabilities::EmptyCapabilities();
}

void AnalyticsRecorder::TransmitProperty(const std::string& key, const std::string& value) {
  if (!_started) return;
  uint64_t sequence = 0;
  const int64_t ts = NowMs();
  {
    std::unique_lock lock(_propertiesLock);
    PropertySnapshot next;
    // A value equal to the newest one adds no snapshot and no record. Otherwise the newest map is
    // copied and changed: {a=1} followed by b=2 puts {a=1, b=2} in front of {a=1}.
    if (!_snapshots.empty()) {
      auto it = _snapshots.front().Properties.find(key);
      if (it != _snapshots.front().Properties.end() && it->second == value) return;
      next.Properties = _snapshots.front().Properties;
    }
    next.Sequence = sequence = ++gSequence;
    next.Ts = ts;
    next.Properties[key] = value;
    _snapshots.push_front(std::move(next));
    const std::size_t limit = Limit();
    while (_snapshots.size() > limit) _snapshots.pop_back();
  }
  Publish(PropertyRecord{ts, sequence, key, value});
}

// The mutex is recursive, so a subscriber may transmit from its callback on the same thread.
// Trimming follows delivery: with ten records queued, an eleventh is delivered before the oldest
// is dropped.
void AnalyticsRecorder::Publish(AnalyticsRecord record) {
  std::lock_guard lock(_stream->mutex);
  _stream->replay.push_back(std::move(record));
  _stream->subject.OnNext(_stream->replay.back());  // subscribers come in under this lock only
  while (_stream->replay.size() > ReplayCount) _stream->replay.pop_front();
}

engine::Observable<AnalyticsRecord> AnalyticsRecorder::OnNewRecord() const {
  // The weak pointer keeps an observable from prolonging the stream's life; subscribing after the
  // stream is gone gives an empty subscription.
  std::weak_ptr<Stream> weak = _stream;
  return engine::Observable<AnalyticsRecord>([weak](engine::Observer<AnalyticsRecord> observer) -> engine::Subscription {
    auto stream = weak.lock();
    if (!stream) return {};
    // Replay and subscription under the publication lock: no record is missed or seen twice.
    std::lock_guard lock(stream->mutex);
    if (observer.onNext) {
      for (const auto& record : stream->replay) observer.onNext(record);
    }
    return stream->subject.Subscribe(std::move(observer));
  });
}

// Replay is filtered too: if the last ten records are seven events and three property changes, a
// new event subscriber first receives those seven.
engine::Observable<EventRecord> AnalyticsRecorder::OnNewEvent() const {
  auto records = OnNewRecord();
  return engine::Observable<EventRecord>([records](engine::Observer<EventRecord> observer) {
    return records.Subscribe([onNext = std::move(observer.onNext)](const AnalyticsRecord& record) {
      if (const auto* event = std::get_if<EventRecord>(&record); event && onNext) onNext(*event);
    });
  });
}

engine::Observable<PropertyRecord> AnalyticsRecorder::OnNewProperty() const {
  auto records = OnNewRecord();
  return engine::Observable<PropertyRecord>([records](engine::Observer<PropertyRecord> observer) {
    return records.Subscribe([onNext = std::move(observer.onNext)](const AnalyticsRecord& record) {
      if (const auto* property = std::get_if<PropertyRecord>(&record); property && onNext) onNext(*property);
    });
  });
}

// An empty filter accepts everything. The filter runs under the shared lock, so it must not call
// Transmit or Clear on this recorder.
std::vector<EventRecord> AnalyticsRecorder::SearchEvent(const std::function<bool(const EventRecord&)>& filter) const {
  std::shared_lock lock(_eventsLock);
  std::vector<EventRecord> out;
  for (const auto& event : _events) {
    if (!filter || filter(event)) out.push_back(event);
  }
  return out;
}

std::optional<std::string> AnalyticsRecorder::GetUserProperty(const std::string& key) const {
  std::shared_lock lock(_propertiesLock);
  if (_snapshots.empty()) return std::nullopt;
  // The front snapshot carries the whole current set, so older ones need no search.
  auto it = _snapshots.front().Properties.find(key);
  if (it == _snapshots.front().Properties.end()) return std::nullopt;
  return it->second;
}

std::deque<EventRecord> AnalyticsRecorder::SnapshotRecords() const {
  std::shared_lock lock(_eventsLock);
  return _events;
}

std::deque<PropertySnapshot> AnalyticsRecorder::SnapshotProperties() const {
  std::shared_lock lock(_propertiesLock);
  return _snapshots;
}

}  // namespace mavo::sdk::framework
