/*
 * Gives framework code a named queue thread by wrapping one NativeLooper and forwarding the calls
 * to it. What this code adds is the wording: a table of log lines built for each transport, which
 * the looper writes its messages through. Queueing, restarting and stopping follow the looper's
 * rules, and its thread starts as soon as the constructor builds it.
 */
#include "framework/core/native/AsyncTransport.h"

#include "framework/core/log/Log.h"
#include "framework/core/native/NativeLooper.h"

namespace mavo::sdk::framework {
namespace {

namespace looper = ::mavo::varozu::platform::native::detail;

std::shared_ptr<const looper::LooperWording> Wording(const std::string& name) {
  constexpr int32_t kDebug = 1, kInfo = 2, kWarning = 3;
  auto wording = std::make_shared<looper::LooperWording>();
  // Captures the name by value, because the looper's thread shares this table and can still write
  // after the transport is gone.
  wording->write = [name](int32_t level, std::string_view text) {
    const std::string line(text);
    if (level >= kWarning) Log::W(line, name);
    else if (level == kInfo) Log::I(line, name);
    else Log::D(line, name);
  };
  wording->disposed = {kWarning, name + " is disposed"};
  wording->nullAction = {kWarning, "Action is null"};
  wording->restarting = {kDebug, name + " not running, attempting to restart..."};
  wording->restartFailed = {kWarning, "Failed to restart " + name};
  wording->dispatchQueueCompleted = {kWarning, "Task queue is completed"};
  wording->dispatchException = {kWarning, "Dispatch exception: "};
  wording->startRefused = {kWarning, name + " is disposed, cannot start"};
  wording->threadStarted = {kDebug, name + " thread started/restarted"};
  // Texts ending in ": " are prefixes: the looper appends the description of the caught exception.
  wording->taskFailed = {kWarning, "Task execution exception: "};
  wording->looperException = {kWarning, name + " thread exception: "};
  wording->ending = {kInfo, name + " thread ending"};
  wording->notStopped = {kWarning, name + " thread did not stop gracefully"};
  wording->stopFailed = {kWarning, "Error stopping " + name + ": "};
  return wording;
}

}  // namespace

// `_name` is declared before `_looper`, so both uses below read the stored string and not the
// moved-from parameter.
AsyncTransport::AsyncTransport(std::string name, int32_t pollTimeoutMs)
    : _name(std::move(name)),
      _looper(std::make_unique<looper::NativeLooper>(_name, pollTimeoutMs, Wording(_name))) {}

// Defined here because the header only forward-declares NativeLooper, and unique_ptr needs the
// full type to delete it.
AsyncTransport::~AsyncTransport() = default;

bool AsyncTransport::Dispatch(Task task) { return _looper->Dispatch(std::move(task)); }
void AsyncTransport::Stop() { _looper->StopInternal(); }
void AsyncTransport::Dispose() { _looper->Dispose(); }
bool AsyncTransport::IsRunning() const { return _looper->IsRunning(); }
int32_t AsyncTransport::PendingTaskCount() const { return _looper->PendingTaskCount(); }

}  // namespace mavo::sdk::framework
