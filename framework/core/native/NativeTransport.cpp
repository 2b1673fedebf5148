/*
 * Puts a named looper behind a thin front and supplies the texts and levels it logs with. The
 * constructor builds the wording from the transport's name and hands it to a NativeLooper;
 * dispatching, starting, stopping and disposing then forward to that looper, so its rules for
 * queueing and restarting hold here too. The looper pointer is set before the constructor returns
 * and is not replaced afterwards, which is why the forwarding methods use it without a null check.
 */
#include "framework/core/native/NativeTransport.h"

#include <exception>
#include <memory>

#include "engine/core/ExceptionInfo.h"
#include "framework/core/log/logger/Logger.h"

namespace mavo::varozu::platform::native {
namespace {

// A line that is not set here keeps its default level of -1 and stays silent; taskReceived is the
// one left so. exceptionWithType also keeps its default, false, so exceptions are appended as
// their message alone.
std::shared_ptr<const detail::LooperWording> Wording(const std::string& name) {
  constexpr int32_t kDebug = 1, kInfo = 2, kWarning = 3;
  auto wording = std::make_shared<detail::LooperWording>();
  // Captures nothing, so the shared wording can be kept for as long as the looper needs it,
  // whatever happens to the transport.
  wording->write = [](int32_t level, std::string_view text) {
    mavo::sdk::varozu::logger::Logger::Instance().LogInternal(level, text, {}, nullptr, nullptr);
  };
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
  wording->taskFailed = {kWarning, "Task execution exception: "};
  wording->cancelled = {kWarning, name + " cancelled"};
  wording->queueCompleted = {kWarning, "Task queue completed"};
  wording->looperException = {kWarning, name + " thread exception: "};
  wording->ending = {kInfo, name + " thread ending"};
  wording->stopping = {kDebug, "Stopping " + name + "..."};
  wording->notStopped = {kWarning, name + " thread did not stop gracefully"};
  wording->stopFailed = {kWarning, "Error stopping " + name + ": "};
  wording->disposedDone = {kDebug, name + " disposed"};
  return wording;
}

}  // namespace

NativeTransport::NativeTransport(std::string name, int32_t pollTimeoutMs, int32_t defaultDispatchTimeoutMs)
    : _transportName(std::move(name)), _pollTimeoutMs(pollTimeoutMs), _defaultDispatchTimeoutMs(defaultDispatchTimeoutMs) {
  try {
    // Reads the member because the name parameter has already been moved from.
    _looper = std::make_unique<detail::NativeLooper>(_transportName, _pollTimeoutMs, Wording(_transportName));
  } catch (...) {
    mavo::sdk::varozu::logger::Logger::Instance().Warning(
        "Failed to initialize " + _transportName + ": " + engine::ExceptionInfo::From(std::current_exception()).message);
    // Rethrown so that a transport without a looper never comes into being.
    throw;
  }
}

NativeTransport::~NativeTransport() = default;

bool NativeTransport::Dispatch(Task task, int32_t /*timeoutMs*/) {
  // The queue is unbounded, so adding never waits for room: no time-out (nor the default that -1
  // stands for) is ever waited out.
  return _looper->Dispatch(std::move(task));
}

void NativeTransport::StartLooper() { _looper->StartLooper(); }

void NativeTransport::StopInternal() { _looper->StopInternal(); }

void NativeTransport::Dispose() { _looper->Dispose(); }

}  // namespace mavo::varozu::platform::native
