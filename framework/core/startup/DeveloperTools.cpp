#include "framework/core/startup/DeveloperTools.h"

#include <mutex>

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

}  // namespace

void DeveloperTools::RegisterWebsocketStart(Start start) {
  std::lock_guard lock(Registered().mutex);
  Registered().websocket = std::move(start);
}

void DeveloperTools::RegisterAssistantStart(Start start) {
  std::lock_guard lock(Registered().mutex);
  Registered().assistant = std::move(start);
}

DeveloperTools::Start DeveloperTools::WebsocketStart() {
  std::lock_guard lock(Registered().mutex);
  return Registered().websocket;
}

DeveloperTools::Start DeveloperTools::AssistantStart() {
  std::lock_guard lock(Registered().mutex);
  return Registered().assistant;
}

}  // namespace mavo::sdk::framework
