/*
 * Puts the SQLite bridge's background thread behind a small class. The thread, its queue and its
 * restarts belong to a NativeLooper, and each call here is passed straight on to it. What this
 * code adds is the set of log lines the looper writes, built once per transport by Wording() and
 * handed over in the constructor.
 */
#include "framework/core/storage/AndroidSqliteTransport.h"

#include "framework/core/log/Log.h"

namespace mavo::sdk::framework::storage {
namespace {

using mavo::varozu::platform::native::detail::LooperWording;

// Held by shared pointer, so the texts stay alive for as long as the looper keeps them, long after
// this function has returned.
std::shared_ptr<const LooperWording> Wording() {
  constexpr int32_t kDebug = 1, kInfo = 2, kWarning = 3;
  constexpr const char* kName = "AndroidSqliteTransport";
  const std::string name = kName;
  auto wording = std::make_shared<LooperWording>();
  // Captures nothing, so it can be called from whichever thread logs, including after the
  // transport's constructor has ended.
  wording->write = [](int32_t level, std::string_view text) { Log::LogInternal(level, text, "MavoSqlite", nullptr, nullptr); };
  wording->exceptionWithType = true;
  wording->disposed = {kWarning, name + " is disposed"};
  wording->nullAction = {kWarning, "Action is null"};
  wording->restarting = {kDebug, name + " not running, attempting to restart..."};
  wording->restartFailed = {kWarning, "Failed to restart " + name};
  wording->dispatchQueueCompleted = {kWarning, "Task queue is completed"};
  wording->dispatchCancelled = {kWarning, "Dispatch cancelled"};
  wording->dispatchException = {kWarning, "Dispatch exception: "};
  wording->startRefused = {kWarning, name + " is disposed, cannot start"};
  wording->alreadyRunning = {kDebug, name + " already running"};
  wording->threadStarted = {kDebug, name + " thread started/restarted"};
  wording->looperStarted = {kDebug, name + " Thread STARTED. "};
  wording->taskReceived = {kDebug, "Database thread task received."};
  wording->taskFailed = {kWarning, "Task execution exception: "};
  wording->cancelled = {kDebug, name + " cancelled"};
  wording->queueCompleted = {kDebug, "Task queue completed"};
  wording->looperException = {kWarning, name + " thread exception: "};
  wording->ending = {kInfo, name + " thread ending"};
  wording->stopping = {kDebug, "Stopping " + name + "..."};
  wording->notStopped = {kWarning, name + " thread did not stop gracefully"};
  wording->stopFailed = {kWarning, "Error stopping " + name + ": "};
  wording->disposedDone = {kDebug, name + " disposed"};
  return wording;
}

}  // namespace

AndroidSqliteTransport::AndroidSqliteTransport(std::string name)
    : _looper(std::make_unique<mavo::varozu::platform::native::detail::NativeLooper>(
          std::move(name), PollTimeoutMs, Wording())) {}

AndroidSqliteTransport::~AndroidSqliteTransport() = default;

// The action runs later on the looper's thread, so whatever it captures must still be alive then:
// capture by value or by shared pointer, not by reference to the caller's locals.
bool AndroidSqliteTransport::Dispatch(std::function<void()> action, int32_t /*timeoutMs*/) {
  return _looper->Dispatch(std::move(action));
}

void AndroidSqliteTransport::Stop() { _looper->StopInternal(); }

void AndroidSqliteTransport::Dispose() { _looper->Dispose(); }

}  // namespace mavo::sdk::framework::storage
