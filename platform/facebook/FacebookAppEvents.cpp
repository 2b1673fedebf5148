#include "platform/facebook/FacebookAppEvents.h"

#include "engine/core/Async.h"
#include "engine/core/ResetRegistry.h"

namespace platform::facebook {
namespace {

[[maybe_unused]] const bool kResetRegistered =
    engine::ResetRegistry::Register([] { FacebookAppEvents::Instance().Reset(); });

// The generation is taken by value at the start and compared after the wait. A start made at
// generation 0 and followed by Reset finds 1, so its callback is dropped and the flag stays false.
engine::Task<void> CompleteAfter(int64_t latencyMs, std::uint64_t generation, const std::uint64_t* current,
                                 std::function<void()> done) {
  if (latencyMs > 0) co_await engine::DelayMs(latencyMs);
  if (generation == *current && done) done();
}

}  // namespace

FacebookAppEvents& FacebookAppEvents::Instance() {
  static FacebookAppEvents instance;
  return instance;
}

void FacebookAppEvents::Initialize(std::function<void()> onInitialized) {
  const std::uint64_t generation = _generation;
  // The latency is passed by value, so SetStartLatencyMs has to come before this call to affect
  // it.
  engine::Forget(CompleteAfter(_latencyMs, generation, &_generation, [this, onInitialized] {
    _initialized = true;
    if (onInitialized) onInitialized();
  }));
}

namespace {

// The line of one call, made on the sink's writer thread.
void WriteRecord(const AppEventCall& call, analytics::RecordLine& line) {
  line.Add("kind", call.kind);
  if (!call.name.empty()) line.Add("name", call.name);
  if (!call.parameters.empty()) {
    thread_local analytics::RecordLine object;
    object.Clear();
    for (const auto& [key, value] : call.parameters) object.Add(key, value);
    line.Add("params", object);
  }
  if (call.value) line.Add("value", *call.value);
}

}  // namespace

void FacebookAppEvents::Record(AppEventCall call) {
  auto kept = std::make_shared<const AppEventCall>(std::move(call));
  _file.AppendShared<&WriteRecord>(kept);
  _calls.push_back(std::move(kept));
  while (_calls.size() > kMaxCallsInMemory) _calls.pop_front();
}

std::deque<AppEventCall> FacebookAppEvents::Calls() const {
  std::deque<AppEventCall> calls;
  for (const auto& call : _calls) calls.push_back(*call);
  return calls;
}

void FacebookAppEvents::ActivateApp() { Record({"activate", {}, {}, std::nullopt}); }

void FacebookAppEvents::SetAdvertiserIdCollectionEnabled(bool enabled) {
  // The switch's state travels as text in the name field, so it appears under "name" in the line.
  Record({"advertiser_id_collection", enabled ? "true" : "false", {}, std::nullopt});
}

void FacebookAppEvents::SetAutoLogAppEventsEnabled(bool enabled) {
  Record({"auto_log_app_events", enabled ? "true" : "false", {}, std::nullopt});
}

void FacebookAppEvents::LogEvent(std::string_view name, std::optional<double> valueToSum,
                                 std::map<std::string, std::string> parameters) {
  Record({"event", std::string(name), std::move(parameters), valueToSum});
}

void FacebookAppEvents::LogPurchase(double amount, std::string_view currency,
                                    const std::map<std::string, std::string>& parameters) {
  // Works on a copy because the caller's map is const; a "currency" entry already in it is
  // replaced by the argument.
  auto all = parameters;
  all["currency"] = std::string(currency);
  Record({"purchase", "purchase", std::move(all), amount});
}

void FacebookAppEvents::Reset() {
  // Lines already handed to the sink are not taken back; this clears memory and invalidates a
  // waiting start.
  ++_generation;
  _initialized = false;
  _latencyMs = 0;
  _calls.clear();
}

}  // namespace platform::facebook
