/*
 * Stores two optional start functions and exposes them to the startup sequence as named steps.
 * Layers above register a function under the mutex; when its step runs, a copy is fetched and
 * called, or its absence is logged.
 */
#include "framework/core/startup/DeveloperTools.h"

#include <mutex>
#include <string>

#include "framework/core/log/Log.h"
#include "framework/core/startup/StartSteps.h"

namespace mavo::sdk::framework {
namespace {

struct Starts {
  std::mutex mutex;
  DeveloperTools::Start websocket;
  DeveloperTools::Start assistant;
};

Starts& Registered() {
  static Starts starts;
  return starts;
}

// A developer tool's start, registered from above the framework; a build without it says so.
engine::Task<void> StartDeveloperTool(const DeveloperTools::Start& start, const char* what) {
  if (start) {
    start();
  } else {
    Log::D(std::string("RevaRuv: no ") + what + " in this build");
  }
  // This is not a coroutine: the start has already run to its end, and an exception from it leaves
  // the call directly, not through the returned task.
  return engine::CompletedTask();
}

// The lambdas fetch the start when the step runs, so a tool may register after this line, but must
// do so before its step.
[[maybe_unused]] const bool kStartSteps = StartSteps::Register({
    {"InitializeMavoWebsocket", [] { return StartDeveloperTool(DeveloperTools::WebsocketStart(), "WebSocket bridge"); }},
    {"InitializeAssistant", [] { return StartDeveloperTool(DeveloperTools::AssistantStart(), "diagnostics panel"); }},
});

}  // namespace

void DeveloperTools::RegisterWebsocketStart(Start start) {
  std::lock_guard lock(Registered().mutex);
  Registered().websocket = std::move(start);
}

void DeveloperTools::RegisterAssistantStart(Start start) {
  std::lock_guard lock(Registered().mutex);
  Registered().assistant = std::move(start);
}

// Returns a copy, so the start runs after the lock is released and may itself register a start
// without deadlocking.
DeveloperTools::Start DeveloperTools::WebsocketStart() {
  std::lock_guard lock(Registered().mutex);
  return Registered().websocket;
}

DeveloperTools::Start DeveloperTools::AssistantStart() {
  std::lock_guard lock(Registered().mutex);
  return Registered().assistant;
}

}  // namespace mavo::sdk::framework
