/*
 * Keeps one instance per name for platforms and for strategies, in two separate registries. The
 * predefined accessors and outside callers go through Define, which looks the name up under the
 * registry's lock and creates the instance on a miss. Entries are not removed, so a returned
 * reference stays valid while the registry exists.
 */
#include "framework/core/ads/AdPlatform.h"

#include <map>
#include <memory>
#include <mutex>

namespace mavo::sdk::framework {
namespace {

// Instances live for the process: callers keep references to them.
template <class T>
struct Registry {
  std::mutex mutex;
  std::map<std::string, std::unique_ptr<T>> byName;
};

template <class T, class Make>
const T& DefineIn(Registry<T>& registry, const std::string& name, Make make) {
  std::lock_guard lock(registry.mutex);
  // operator[] inserts an empty slot for a new name, so a null slot means "not built yet": a
  // second Define("FB") finds it filled and returns the same address.
  auto& slot = registry.byName[name];
  if (!slot) slot.reset(make(name));
  return *slot;
}

Registry<AdPlatform>& Platforms() {
  static Registry<AdPlatform> registry;
  return registry;
}

Registry<AdStrategy>& Strategies() {
  static Registry<AdStrategy> registry;
  return registry;
}

}  // namespace

const AdPlatform& AdPlatform::Define(const std::string& name) {
  return DefineIn(Platforms(), name, [](const std::string& n) { return new AdPlatform(n); });
}

const AdPlatform& AdPlatform::AdPlatform_Admob() { return Define("ADMOB"); }
const AdPlatform& AdPlatform::AdPlatform_Amazon() { return Define("AMZ"); }
const AdPlatform& AdPlatform::AdPlatform_IronSource() { return Define("IronSource"); }
const AdPlatform& AdPlatform::AdPlatform_Facebook() { return Define("FB"); }
const AdPlatform& AdPlatform::AdPlatform_TradPlus() { return Define("TP"); }
const AdPlatform& AdPlatform::AdPlatform_Max() { return Define("MAX"); }
const AdPlatform& AdPlatform::AdPlatform_Pangle() { return Define("Pangle"); }

const AdStrategy& AdStrategy::Define(const std::string& name) {
  // The lambda sits inside the member function because the constructor is private and DefineIn
  // could not call it.
  return DefineIn(Strategies(), name, [](const std::string& n) { return new AdStrategy(n); });
}

const AdStrategy& AdStrategy::AdStrategy_Default() { return Define("Default"); }
const AdStrategy& AdStrategy::AdStrategy_Multiple() { return Define("Mab"); }

}  // namespace mavo::sdk::framework
