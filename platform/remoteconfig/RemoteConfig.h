#pragma once
// Service header.
// Remote configuration on the desktop: in-app defaults, a fetch of a JSON document of entries
//
//   {"entries": {"level_interstitial": "10", "chest_config": "{\"chestArr\": ...}", ...}}
//
// from a file:// or https:// address, and activation of the fetched entries. Reads see the
// activated entries over the defaults. A fetch completes on the main thread; a document that
// does not arrive, is not valid JSON or holds a value that is not text is a failed fetch and
// leaves both the fetched and the activated entries as they were.
//
// A fetched set is kept in the data folder, one file per source address
// ("remoteconfig/<hash>.json"): the next run's first activation makes it active before any
// request, and a fetch within the minimum fetch interval of the kept set's fetch answers with
// it without a request (another source address has no kept set, so it fetches at once).
// Custom signals set by the app are kept and sent with each https fetch ("X-Custom-Signals").
//
// Test controls: a scripted document answered in place of a request, scripted failures, a
// server throttle until a time, and a latency in game seconds (the engine's frame clock) before a
// fetch completes.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "engine/core/SnapshotCell.h"
#include "engine/core/TaskScope.h"
#include "engine/core/TimerOwner.h"

namespace platform::firebase {

class RemoteConfig {
 public:
  enum class LastFetchStatus { Success, Failure, Pending };
  enum class FetchFailureReason { Invalid, Throttled, Error };
  // What the last fetch of this process did; Pending before the first one.
  struct FetchInfo {
    std::optional<std::int64_t> fetchTimeMs;  // Unix milliseconds of the last completed fetch
    LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
    std::optional<FetchFailureReason> failureReason;
    std::optional<std::int64_t> throttledEndTimeMs;  // while the server throttles fetches
  };

  using Entries = std::map<std::string, std::string, std::less<>>;
  // An in-app default as the app gives it; read back as text like every value.
  using DefaultValue = std::variant<std::string, int64_t, double, bool>;
  using TypedDefaults = std::map<std::string, DefaultValue, std::less<>>;

  // Where a value comes from: Static when no one holds the key (the empty text).
  enum class ValueSource { Static, Remote, Default };
  // One value; the typed readers throw std::invalid_argument for a text of another type
  // (a bool of "maybe").
  struct ConfigValue {
    std::string text;
    ValueSource source = ValueSource::Static;
    const std::string& StringValue() const { return text; }
    bool BooleanValue() const;
    double DoubleValue() const;
    int64_t LongValue() const;
  };

  struct ConfigSettings {
    int64_t fetchTimeoutMs = 30000;
    int64_t minimumFetchIntervalMs = 0;
  };
  // success, and the reason of a failure (empty on success).
  using FetchCallback = std::function<void(bool success, const std::string& error)>;

  static constexpr std::size_t kMaxDocumentBytes = std::size_t{1} << 20;
  static constexpr std::size_t kMaxEntries = 4096;
  // Custom signals: at most this many, each key and text value at most 250 characters.
  static constexpr std::size_t kMaxCustomSignals = 100;
  static constexpr int kSignalsOk = 0, kSignalsInvalidJson = -3;

  static RemoteConfig& Instance();

  void SetDefaults(Entries defaults);
  void SetTypedDefaults(const TypedDefaults& defaults);
  void SetConfigSettings(ConfigSettings settings);
  ConfigSettings GetConfigSettings() const;
  // Where fetches read the document; empty: fetches fail.
  void SetSource(std::string url);
  std::string Source() const;

  // Fetches the document into the fetched entries (not yet active). Main thread; the callback
  // runs on the main thread in a later frame.
  void Fetch(FetchCallback done);
  // Makes the fetched entries the active ones; false when nothing was fetched since the last activation.
  bool Activate();
  // Fetch, then Activate on success.
  void FetchAndActivate(FetchCallback done);

  // The activated value, else the default; nullopt when neither holds the key.
  std::optional<std::string> GetValue(std::string_view key) const;
  // The same with its source; Static and empty when neither holds the key.
  ConfigValue GetConfigValue(std::string_view key) const;
  // The text GetConfigValue would hold, when a fetched or default value has the key.
  std::optional<std::string> TextOf(std::string_view key) const;
  // Every key of the activated entries and the defaults.
  std::map<std::string, ConfigValue, std::less<>> AllValues() const;
  Entries ActiveEntries() const;

  // Signals as a JSON object of texts, numbers and bools; null values remove a signal. Merged
  // into the kept ones: kSignalsOk, or kSignalsInvalidJson (nothing changes).
  int SetCustomSignals(std::string_view json);
  std::string CustomSignalsJson() const;
  FetchInfo Info() const;

  // Reads a document; false with the reason for anything but an object "entries" of texts.
  static bool ParseDocument(std::string_view text, Entries& entries, std::string& error);

  // --- test controls ---
  // Answered in place of a request from the source (nullopt: requests again).
  void SetScriptedDocument(std::optional<std::string> text);
  // The next `count` fetches fail without asking the source.
  void FailNextFetches(int count);
  // Game seconds between a fetch and its completion.
  void SetLatency(double seconds);
  // Requests before this Unix time (milliseconds) fail as throttled; 0: no throttle.
  void ThrottleUntil(int64_t unixMs);
  // Activated entries set directly, as if fetched and activated.
  void SetActiveEntries(Entries entries);
  // Back to the state at process start: no defaults, no source, nothing fetched (tests).
  void Reset();

 private:
  void Complete(std::optional<std::string> body, std::string error, FetchCallback done,
                std::optional<FetchFailureReason> reason = FetchFailureReason::Error, bool fromCache = false);
  // The kept set of the current source, read once per source (under the lock).
  void LoadKeptLocked();
  void KeepLocked(const Entries& entries, int64_t fetchTimeMs);
  std::string KeptFileLocked() const;
  // After each change of the defaults or the activated entries: the values readers see.
  void PublishViewLocked();

  mutable std::mutex _mutex;
  Entries _defaults;
  Entries _active;
  // The activated entries over the defaults, read without the lock.
  engine::SnapshotCell<Entries> _view{std::make_shared<const Entries>()};
  std::optional<Entries> _fetched;
  std::string _source;
  ConfigSettings _settings;
  std::optional<std::string> _keptLoadedFor;  // the source whose kept set was read
  std::optional<Entries> _kept;               // the kept set of that source
  int64_t _keptFetchTimeMs = 0;
  std::map<std::string, std::string, std::less<>> _signals;  // key → the value as JSON
  int64_t _throttleUntilMs = 0;
  std::optional<std::string> _scripted;
  int _failures = 0;
  double _latency = 0;
  FetchInfo _info;
  // Main thread: the pending transfer and completions, which a Reset drops.
  engine::TaskScope _tasks;
  engine::TimerOwner _timers;
};

}  // namespace platform::firebase
