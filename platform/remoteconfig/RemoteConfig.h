#pragma once
// Remote configuration on the desktop: in-app defaults, a fetch of a JSON document of entries
//
//   {"entries": {"level_interstitial": "10", "chest_config": "{\"chestArr\": ...}", ...}}
//
// from a file:// or https:// address, and activation of the fetched entries. Reads see the
// activated entries over the defaults. A fetch completes on the main thread; a document that
// does not arrive, is not valid JSON or holds a value that is not text is a failed fetch and
// leaves both the fetched and the activated entries as they were.
//
// Test controls: a scripted document answered in place of a request, scripted failures, and a
// latency in game seconds (the engine's frame clock) before a fetch completes.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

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
  };

  using Entries = std::map<std::string, std::string, std::less<>>;
  // success, and the reason of a failure (empty on success).
  using FetchCallback = std::function<void(bool success, const std::string& error)>;

  static constexpr std::size_t kMaxDocumentBytes = std::size_t{1} << 20;
  static constexpr std::size_t kMaxEntries = 4096;
  static constexpr int kFetchTimeoutSeconds = 30;

  static RemoteConfig& Instance();

  void SetDefaults(Entries defaults);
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
  Entries ActiveEntries() const;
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
  // Activated entries set directly, as if fetched and activated.
  void SetActiveEntries(Entries entries);
  // Back to the state at process start: no defaults, no source, nothing fetched (tests).
  void Reset();

 private:
  void Complete(std::optional<std::string> body, std::string error, FetchCallback done);

  mutable std::mutex _mutex;
  Entries _defaults;
  Entries _active;
  std::optional<Entries> _fetched;
  std::string _source;
  std::optional<std::string> _scripted;
  int _failures = 0;
  double _latency = 0;
  FetchInfo _info;
  // Main thread: the pending transfer and completions, which a Reset drops.
  engine::TaskScope _tasks;
  engine::TimerOwner _timers;
};

}  // namespace platform::firebase
