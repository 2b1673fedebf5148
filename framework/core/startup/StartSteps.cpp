#include "framework/core/startup/StartSteps.h"

#include <map>
#include <mutex>
#include <stdexcept>

#include "engine/core/Log.h"

namespace mavo::sdk::framework {
namespace {

struct Registry {
  std::mutex mutex;
  std::map<std::string, StartSteps::Run, std::less<>> steps;
};

// Never destroyed: registrations run during static initialisation and a start may still look
// a step up on a worker at exit.
Registry& TheRegistry() {
  static Registry* registry = new Registry();
  return *registry;
}

}  // namespace

bool StartSteps::Register(std::vector<Step> steps) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  for (const Step& step : steps) {
    if (registry.steps.count(step.name)) {
      engine::Log::Error("StartSteps: the step '" + step.name + "' is registered already");
      return false;
    }
  }
  for (Step& step : steps) registry.steps.emplace(std::move(step.name), std::move(step.run));
  return true;
}

engine::Task<void> StartSteps::Start(std::string_view name) {
  const Run* run = nullptr;
  {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    const auto found = registry.steps.find(name);
    if (found == registry.steps.end()) {
      throw std::logic_error("no start step '" + std::string(name) + "' is registered");
    }
    run = &found->second;  // kept for the process: a step's task may use what its function holds
  }
  return (*run)();
}

}  // namespace mavo::sdk::framework
