/*
 * Moves text entries through stages: Fetch chooses an answer (the kept set, a scripted text, a
 * failure or a transfer), Complete delivers it in a later frame to the fetched set and the kept
 * file, and Activate turns the fetched set into the active one. Key lookups then find active
 * entries before defaults. One non-recursive mutex guards this state: the methods ending in
 * "Locked" expect the caller to hold it, and code that holds it must not call a method that locks.
 * Values stay text until a typed reader of ConfigValue parses them.
 */
#include "platform/remoteconfig/RemoteConfig.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/net/WebRequest.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Json.h"
#include "engine/storage/Paths.h"

namespace platform::firebase {

RemoteConfig& RemoteConfig::Instance() {
  static RemoteConfig instance;
  return instance;
}

namespace {
// Registered during static initialization; the instance itself is built at the first Instance()
// call.
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { RemoteConfig::Instance().Reset(); });

constexpr std::size_t kMaxSignalLength = 250;

// The whole text must be a number: "10x", " 10" and the empty text give nullopt. from_chars also
// reads "inf" and "nan", which the isfinite test turns away.
std::optional<double> ParseDouble(std::string_view text) {
  double value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string DoubleText(double value) {
  char buffer[40];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return error == std::errc() ? std::string(buffer, end) : std::to_string(value);
}

// Turns a source address, which may hold characters no file name can, into 16 hex digits. Two
// addresses can share a hash, so the kept file also stores its source for LoadKeptLocked to
// compare.
std::string Hex64(std::string_view text) {
  std::uint64_t hash = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : text) hash = (hash ^ c) * 1099511628211ull;
  char buffer[17];
  std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(hash));
  return buffer;
}

bool IsHttps(std::string_view url) { return url.substr(0, 8) == "https://"; }

}  // namespace

// The match is exact and case-sensitive, so "True" throws. The empty text is in the false list,
// which lets a Static value read as false without a test of its source.
bool RemoteConfig::ConfigValue::BooleanValue() const {
  for (std::string_view yes : {"1", "true", "t", "yes", "y", "on"}) {
    if (text == yes) return true;
  }
  for (std::string_view no : {"0", "false", "f", "no", "n", "off", ""}) {
    if (text == no) return false;
  }
  throw std::invalid_argument("\"" + text + "\" is not a bool");
}

double RemoteConfig::ConfigValue::DoubleValue() const {
  // A Static value has the empty text, which would fail to parse. An empty text that came from a
  // default or a fetch still throws.
  if (source == ValueSource::Static) return 0;
  if (auto value = ParseDouble(text)) return *value;
  throw std::invalid_argument("\"" + text + "\" is not a number");
}

int64_t RemoteConfig::ConfigValue::LongValue() const {
  if (source == ValueSource::Static) return 0;
  int64_t value = 0;
  // For "10.0" this parse stops at the point, so end falls short of the text and the value goes on
  // to the parse as a real number; "1e3" takes the same way and gives 1000.
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error == std::errc() && end == text.data() + text.size()) return value;
  // A whole number written as a real one ("10.0") still reads.
  auto real = ParseDouble(text);
  if (real && *real >= static_cast<double>(std::numeric_limits<int64_t>::min()) &&
      *real <= static_cast<double>(std::numeric_limits<int64_t>::max())) {
    return static_cast<int64_t>(*real);
  }
  throw std::invalid_argument("\"" + text + "\" is not a whole number");
}

// Replaces the whole set: a default given earlier and absent here is gone.
void RemoteConfig::SetDefaults(Entries defaults) {
  std::lock_guard lock(_mutex);
  _defaults = std::move(defaults);
  PublishViewLocked();
}

// insert skips keys that are already there, so starting from the active entries makes them win:
// active {a:1} with defaults {a:0, b:2} gives {a:1, b:2}. Readers of the view see a change of
// either map only after this has run.
void RemoteConfig::PublishViewLocked() {
  auto view = std::make_shared<Entries>(_active);
  view->insert(_defaults.begin(), _defaults.end());
  _view.Publish(std::move(view));
}

void RemoteConfig::SetTypedDefaults(const TypedDefaults& defaults) {
  Entries texts;
  for (const auto& [key, value] : defaults) {
    texts[key] = std::visit(
        [](const auto& v) -> std::string {
          using T = std::decay_t<decltype(v)>;
          // Bool needs its own branch, since std::to_string(true) would give "1" instead of
          // "true".
          if constexpr (std::is_same_v<T, std::string>) return v;
          else if constexpr (std::is_same_v<T, bool>) return v ? "true" : "false";
          else if constexpr (std::is_same_v<T, double>) return DoubleText(v);
          else return std::to_string(v);
        },
        value);
  }
  // Called without the lock held, because SetDefaults takes it.
  SetDefaults(std::move(texts));
}

void RemoteConfig::SetConfigSettings(ConfigSettings settings) {
  std::lock_guard lock(_mutex);
  // Both values are raised to their lowest legal one. An interval of 0 turns off answers from the
  // kept set in Fetch.
  settings.fetchTimeoutMs = std::max<int64_t>(settings.fetchTimeoutMs, 1);
  settings.minimumFetchIntervalMs = std::max<int64_t>(settings.minimumFetchIntervalMs, 0);
  _settings = settings;
}

RemoteConfig::ConfigSettings RemoteConfig::GetConfigSettings() const {
  std::lock_guard lock(_mutex);
  return _settings;
}

std::string RemoteConfig::KeptFileLocked() const {
  return (engine::Paths::PersistentDataPath() / "remoteconfig" / (Hex64(_source) + ".json")).string();
}

// Reads the disk at most once in a row for a source. When the source has changed, the set of the
// former one is dropped first, so it can't answer for the new address.
void RemoteConfig::LoadKeptLocked() {
  if (_keptLoadedFor == _source) return;
  // Marked before the read, so a missing or damaged file isn't tried again at every Fetch and
  // Activate.
  _keptLoadedFor = _source;
  _kept.reset();
  _keptFetchTimeMs = 0;
  if (_source.empty()) return;
  auto text = engine::FileSystem::ReadText(KeptFileLocked(), kMaxDocumentBytes * 2);
  if (!text) return;
  std::string error;
  auto json = engine::ParseJson(*text, &error);
  Entries entries;
  // A file of another source (a hash collision) or a damaged one is no kept set.
  if (!json || !json->is_object() || json->value("source", std::string()) != _source ||
      !ParseDocument(text->c_str(), entries, error)) {
    return;
  }
  auto time = json->find("fetchTimeMs");
  // Without a usable time the set counts as fetched at 0, the start of 1970. It can still be
  // activated, but is too old for any ordinary minimum interval.
  _keptFetchTimeMs = time != json->end() && time->is_number_integer() ? time->get<int64_t>() : 0;
  _kept = std::move(entries);
  // The set kept by an earlier run is the one the first activation makes active.
  if (!_fetched) _fetched = _kept;
}

void RemoteConfig::KeepLocked(const Entries& entries, int64_t fetchTimeMs) {
  // Marks the set in memory as the loaded one; otherwise the next LoadKeptLocked could read the
  // file again and replace it.
  _keptLoadedFor = _source;
  _kept = entries;
  _keptFetchTimeMs = fetchTimeMs;
  // With no source, as when a scripted document is fetched alone, the set is kept in memory and no
  // file is written.
  if (_source.empty()) return;
  nlohmann::json doc = {{"source", _source}, {"fetchTimeMs", fetchTimeMs}, {"entries", nlohmann::json::object()}};
  for (const auto& [key, value] : entries) doc["entries"][key] = value;
  std::string error;
  // A failed write is only a warning: the copy in memory goes on serving this run, and the fetch
  // still succeeds.
  if (!engine::FileSystem::WriteFileAtomic(KeptFileLocked(), std::string_view(doc.dump()), &error)) {
    engine::Log::Warning("[RemoteConfig] could not keep the fetched values: " + error);
  }
}

void RemoteConfig::SetSource(std::string url) {
  std::lock_guard lock(_mutex);
  // The kept set of the former source stays in memory until LoadKeptLocked sees that the address
  // differs. Fetched and active entries are untouched.
  _source = std::move(url);
}

std::string RemoteConfig::Source() const {
  std::lock_guard lock(_mutex);
  return _source;
}

// Needs no lock, as it touches no member. On failure error holds the reason and entries is
// unchanged.
bool RemoteConfig::ParseDocument(std::string_view text, Entries& entries, std::string& error) {
  // Tested before parsing, so an oversized text costs no parse.
  if (text.size() > kMaxDocumentBytes) {
    error = "the document is " + std::to_string(text.size()) + " bytes, more than " + std::to_string(kMaxDocumentBytes);
    return false;
  }
  auto json = engine::ParseJson(text, &error);
  if (!json) return false;
  if (!json->is_object()) {
    error = std::string("the document is not an object but ") + json->type_name();
    return false;
  }
  auto it = json->find("entries");
  if (it == json->end() || !it->is_object()) {
    error = "the document has no object \"entries\"";
    return false;
  }
  if (it->size() > kMaxEntries) {
    error = std::to_string(it->size()) + " entries, more than " + std::to_string(kMaxEntries);
    return false;
  }
  // Collected apart and moved out only after the last entry has passed, so one value that isn't
  // text rejects the document without leaving half of it behind.
  Entries read;
  for (auto entry = it->begin(); entry != it->end(); ++entry) {
    if (!entry.value().is_string()) {
      error = "entries." + entry.key() + " is " + entry.value().type_name() + ", not text";
      return false;
    }
    read[entry.key()] = entry.value().get<std::string>();
  }
  entries = std::move(read);
  error.clear();
  return true;
}

// Decides under the lock, then acts on local copies after releasing it, because Complete locks the
// same mutex. The first that applies wins: a recent kept set, the throttle, a scripted failure, a
// scripted document, an empty source, and last a real request.
void RemoteConfig::Fetch(FetchCallback done) {
  std::string source;
  std::optional<std::string> scripted;
  bool fail = false;
  bool throttled = false;
  bool fromKept = false;
  ConfigSettings settings;
  std::string signals;
  {
    std::lock_guard lock(_mutex);
    LoadKeptLocked();
    settings = _settings;
    source = _source;
    scripted = _scripted;
    const int64_t now = engine::Engine::Current().GetClock().UtcNowMs();
    // With an interval of 3600000 and a set kept at 5000000, a fetch at 6000000 has age 1000000
    // and is answered from the kept set. If the clock was set back to 4000000, the age is
    // -1000000, which would pass as recent; the last test rejects it and a normal fetch follows.
    if (_kept && settings.minimumFetchIntervalMs > 0 && now - _keptFetchTimeMs < settings.minimumFetchIntervalMs &&
        now >= _keptFetchTimeMs) {
      fromKept = true;
    } else if (_throttleUntilMs > now) {
      throttled = true;
    } else if (_failures > 0) {
      // Used up only by a fetch that gets this far: one answered by the kept set or throttled
      // leaves the count as it is.
      --_failures;
      fail = true;
    }
    if (!_signals.empty()) {
      signals = "{";
      for (const auto& [key, value] : _signals) {
        if (signals.size() > 1) signals += ",";
        // The stored value is JSON already and is appended as it stands; only the key still needs
        // quoting and escaping. A signal level of 3 gives {"level":3}.
        signals += nlohmann::json(key).dump() + ":" + value;
      }
      signals += "}";
    }
  }
  if (fromKept) {
    Complete(std::nullopt, {}, std::move(done), std::nullopt, true);
  } else if (throttled) {
    Complete(std::nullopt, "throttled by the server", std::move(done), FetchFailureReason::Throttled);
  } else if (fail) {
    Complete(std::nullopt, "scripted failure", std::move(done));
  } else if (scripted) {
    Complete(std::move(scripted), {}, std::move(done));
  } else if (source.empty()) {
    Complete(std::nullopt, "no remote-configuration source", std::move(done));
  } else {
    auto request = engine::WebRequest::Get(source);
    // Rounds up to whole seconds: 30000 gives 30, 1500 gives 2, and the smallest setting, 1, gives
    // 1 instead of 0.
    request->SetTimeout(static_cast<int>((settings.fetchTimeoutMs + 999) / 1000));
    if (!signals.empty() && IsHttps(source)) request->SetHeader("X-Custom-Signals", signals);
    request->SetMaxBodyBytes(static_cast<std::int64_t>(kMaxDocumentBytes));
    // A reset aborts the transfer and drops its answer.
    _tasks.OnCompleted(request->SendAsync(_tasks.Token()),
                       [this, done = std::move(done)](const engine::Task<engine::WebResponse>& task) mutable {
                         if (!task.IsSucceeded()) {
                           Complete(std::nullopt, "the transfer was canceled", std::move(done));
                           return;
                         }
                         const engine::WebResponse& response = task.Result();
                         if (response.Succeeded()) {
                           Complete(response.body, {}, std::move(done));
                         } else {
                           Complete(std::nullopt,
                                    std::string(engine::WebErrorName(response.errorKind)) + ": " + response.error,
                                    std::move(done));
                         }
                       });
  }
}

// Common end of every fetch. Without a body and without fromCache it reports the given error; a
// body can still fail when it is parsed here.
void RemoteConfig::Complete(std::optional<std::string> body, std::string error, FetchCallback done,
                            std::optional<FetchFailureReason> reason, bool fromCache) {
  double latency = 0;
  {
    std::lock_guard lock(_mutex);
    // Read when the answer is in, so for a real request the latency comes on top of the transfer
    // time.
    latency = _latency;
  }
  // Never inside the caller's frame step: the completion always arrives in a later frame, and a
  // reset before it drops it.
  _timers.After(latency, [this, body = std::move(body), error = std::move(error), done = std::move(done), reason,
                          fromCache]() mutable {
    bool ok = fromCache;
    const int64_t now = engine::Engine::Current().GetClock().UtcNowMs();
    if (fromCache) {
      std::lock_guard lock(_mutex);
      // Within the minimum interval the kept set answers: activatable if not active already.
      if (_kept && _active != *_kept) _fetched = _kept;
    } else if (body) {
      Entries entries;
      // On failure this puts the parse error into error, which the log and the callback then get.
      ok = ParseDocument(*body, entries, error);
      if (ok) {
        std::lock_guard lock(_mutex);
        // Must come before the move below, which empties entries.
        KeepLocked(entries, now);
        _fetched = std::move(entries);
      }
    }
    {
      std::lock_guard lock(_mutex);
      // An answer from the kept set reports the time of the fetch that brought it, not the present
      // one.
      _info.fetchTimeMs = fromCache ? _keptFetchTimeMs : now;
      _info.lastFetchStatus = ok ? LastFetchStatus::Success : LastFetchStatus::Failure;
      // A body that doesn't parse has no reason of its own and carries the parameter's default,
      // Error.
      _info.failureReason = ok ? std::nullopt : std::optional<FetchFailureReason>(reason.value_or(FetchFailureReason::Error));
      _info.throttledEndTimeMs = !ok && reason == FetchFailureReason::Throttled
                                     ? std::optional<int64_t>(_throttleUntilMs)
                                     : std::nullopt;
    }
    if (!ok) engine::Log::Error("[RemoteConfig] fetch failed: " + error);
    // The lock's scope has closed by now, so the callback may call Activate or other locking
    // methods; FetchAndActivate relies on this.
    if (done) done(ok, ok ? std::string() : error);
  });
}

bool RemoteConfig::Activate() {
  std::lock_guard lock(_mutex);
  // Lets a set kept by an earlier run be activated before any fetch.
  LoadKeptLocked();
  if (!_fetched) return false;
  _active = std::move(*_fetched);
  // Moving out of an optional leaves it engaged. Without the reset, a second Activate would
  // succeed again with a moved-from map.
  _fetched.reset();
  PublishViewLocked();
  return true;
}

void RemoteConfig::FetchAndActivate(FetchCallback done) {
  Fetch([this, done = std::move(done)](bool success, const std::string& error) {
    // The result is ignored: when the kept set answers and is active already, Activate may return
    // false, yet the fetch counts as a success. It runs before done, so the callback reads the new
    // values.
    if (success) Activate();
    if (done) done(success, error);
  });
}

std::optional<std::string> RemoteConfig::GetValue(std::string_view key) const { return TextOf(key); }

// Looks in the two maps under the lock, as the merged view doesn't tell which of them a value came
// from.
RemoteConfig::ConfigValue RemoteConfig::GetConfigValue(std::string_view key) const {
  std::lock_guard lock(_mutex);
  if (auto it = _active.find(key); it != _active.end()) return {it->second, ValueSource::Remote};
  if (auto it = _defaults.find(key); it != _defaults.end()) return {it->second, ValueSource::Default};
  return {};
}

// Reads the merged view without the mutex, so a lookup doesn't wait for a writer that holds it.
std::optional<std::string> RemoteConfig::TextOf(std::string_view key) const {
  const Entries& view = *_view.Read();
  if (auto it = view.find(key); it != view.end()) return it->second;
  return std::nullopt;
}

std::map<std::string, RemoteConfig::ConfigValue, std::less<>> RemoteConfig::AllValues() const {
  std::lock_guard lock(_mutex);
  std::map<std::string, ConfigValue, std::less<>> all;
  for (const auto& [key, value] : _defaults) all[key] = {value, ValueSource::Default};
  // Written second, so a key in both maps ends up with the active text and the source Remote.
  for (const auto& [key, value] : _active) all[key] = {value, ValueSource::Remote};
  return all;
}

// Checks every member before any is merged, so one bad value refuses the whole call. Nested
// objects and arrays are refused too.
int RemoteConfig::SetCustomSignals(std::string_view json) {
  auto parsed = engine::ParseJson(json);
  if (!parsed || !parsed->is_object() || parsed->size() > kMaxCustomSignals) return kSignalsInvalidJson;
  for (auto it = parsed->begin(); it != parsed->end(); ++it) {
    const auto& value = it.value();
    const bool scalar = value.is_null() || value.is_string() || value.is_number() || value.is_boolean();
    if (!scalar || it.key().empty() || it.key().size() > kMaxSignalLength ||
        (value.is_string() && value.get_ref<const std::string&>().size() > kMaxSignalLength)) {
      return kSignalsInvalidJson;
    }
  }
  std::lock_guard lock(_mutex);
  // Works on a copy because the total is known only after the merge. With 99 signals kept, two new
  // ones and a null for a kept one make 100 and pass; three new ones make 102, and the kept
  // signals stay as they were.
  auto merged = _signals;
  for (auto it = parsed->begin(); it != parsed->end(); ++it) {
    if (it.value().is_null()) {
      merged.erase(it.key());
    } else {
      // Stored as JSON text: a string keeps its quotes and a number has none, so the type survives
      // when the object is put together again.
      merged[it.key()] = it.value().dump();
    }
  }
  if (merged.size() > kMaxCustomSignals) return kSignalsInvalidJson;
  _signals = std::move(merged);
  return kSignalsOk;
}

// Lists the signals in key order, and gives "{}" when there are none.
std::string RemoteConfig::CustomSignalsJson() const {
  std::lock_guard lock(_mutex);
  std::string out = "{";
  for (const auto& [key, value] : _signals) {
    if (out.size() > 1) out += ",";
    out += nlohmann::json(key).dump() + ":" + value;
  }
  return out + "}";
}

void RemoteConfig::ThrottleUntil(int64_t unixMs) {
  std::lock_guard lock(_mutex);
  _throttleUntilMs = unixMs;
}

RemoteConfig::Entries RemoteConfig::ActiveEntries() const {
  std::lock_guard lock(_mutex);
  return _active;
}

void RemoteConfig::SetScriptedDocument(std::optional<std::string> text) {
  std::lock_guard lock(_mutex);
  _scripted = std::move(text);
}

void RemoteConfig::FailNextFetches(int count) {
  std::lock_guard lock(_mutex);
  // Replaces the count left from an earlier call instead of adding to it.
  _failures = count < 0 ? 0 : count;
}

void RemoteConfig::SetLatency(double seconds) {
  std::lock_guard lock(_mutex);
  _latency = seconds < 0 ? 0 : seconds;
}

void RemoteConfig::SetActiveEntries(Entries entries) {
  std::lock_guard lock(_mutex);
  _active = std::move(entries);
  // Drops a set waiting for activation, which would otherwise replace these entries at the next
  // Activate.
  _fetched.reset();
  PublishViewLocked();
}

RemoteConfig::FetchInfo RemoteConfig::Info() const {
  std::lock_guard lock(_mutex);
  return _info;
}

// Pending completions and transfers are dropped before the state is cleared, so a fetch begun
// earlier can't write into the fresh state.
void RemoteConfig::Reset() {
  _timers.Reset();
  _tasks.Reset();
  std::lock_guard lock(_mutex);
  _info = FetchInfo{};
  _defaults.clear();
  _active.clear();
  // Comes after both maps are cleared; until then lookups through the view still find the old
  // values.
  PublishViewLocked();
  _fetched.reset();
  _source.clear();
  _scripted.reset();
  _failures = 0;
  _latency = 0;
  _settings = ConfigSettings{};
  // Forgets only what was loaded: the files stay on disk, and once a source is set again the next
  // Fetch or Activate reads its kept set anew.
  _keptLoadedFor.reset();
  _kept.reset();
  _keptFetchTimeMs = 0;
  _signals.clear();
  _throttleUntilMs = 0;
}

}  // namespace platform::firebase
