#include "engine/scene/Singleton.h"

namespace engine {
namespace {

std::mutex& RegistryMutex() {
  static std::mutex mutex;
  return mutex;
}
std::vector<std::function<void()>>& Resets() {
  static std::vector<std::function<void()>> resets;
  return resets;
}
ResourceTemplates::Loader& TemplateLoader() {
  static ResourceTemplates::Loader loader;
  return loader;
}

}  // namespace

void SingletonRegistry::Register(std::function<void()> reset) {
  std::lock_guard lock(RegistryMutex());
  Resets().push_back(std::move(reset));
}

void SingletonRegistry::ResetAll() {
  std::vector<std::function<void()>> resets;
  {
    std::lock_guard lock(RegistryMutex());
    resets = Resets();
  }
  for (auto& reset : resets) reset();
}

void ResourceTemplates::SetLoader(Loader loader) { TemplateLoader() = std::move(loader); }

const GameObject* ResourceTemplates::Load(const std::string& path) {
  auto& loader = TemplateLoader();
  return loader ? loader(path) : nullptr;
}

}  // namespace engine
