/*
 * Holds the process's setting objects and the last loaded bundle. The typed getters share Create,
 * which returns the existing object or registers a new one and restores it from that bundle.
 * UpdateLoadedBundle and Reset push values into the registered settings through a snapshot, since
 * publishing can run observers that come back into this registry.
 */
#include "framework/core/settings/PersistentSettings.h"

#include <stdexcept>
#include <vector>

#include "engine/core/ResetRegistry.h"

namespace mavo::sdk::framework {

namespace {
// Filled and read on the main thread.
PersistentSettings::Map& Registry() {
  // A function-local static is built on first call, so a setting requested during static
  // initialization finds the map ready.
  static PersistentSettings::Map settings;
  return settings;
}
std::optional<storage::PropertyBundle>& Latest() {
  static std::optional<storage::PropertyBundle> bundle;
  return bundle;
}

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { PersistentSettings::Reset(); });

// Iterating the copy keeps the loops valid when an observer registers a setting; the shared
// pointers also keep the objects alive meanwhile.
std::vector<std::shared_ptr<BaseSettingData>> Snapshot() {
  std::vector<std::shared_ptr<BaseSettingData>> settings;
  for (const auto& [key, setting] : Registry()) settings.push_back(setting);
  return settings;
}
}  // namespace

template <class S, class T>
S& PersistentSettings::Create(const storage::PropertyKey& key, T defaultValue) {
  Map& settings = Registry();
  if (auto found = settings.find(key); found != settings.end()) {
    // A key first requested through Bool and later through Long gives null here and throws. With a
    // matching type the existing object is returned and the new defaultValue is ignored.
    auto* typed = dynamic_cast<S*>(found->second.get());
    if (!typed) throw std::logic_error("Setting " + key.Key() + " is already registered with another value type");
    return *typed;
  }
  auto setting = std::make_shared<S>(key, std::move(defaultValue));
  settings.emplace(key, setting);
  setting->TryRestore(Latest() ? &*Latest() : nullptr);
  return *setting;
}

SettingStringData& PersistentSettings::String(const storage::PropertyKey& key, std::string defaultValue) {
  return Create<SettingStringData>(key, std::move(defaultValue));
}

SettingLongData& PersistentSettings::Long(const storage::PropertyKey& key, int64_t defaultValue) {
  return Create<SettingLongData>(key, defaultValue);
}

SettingBoolData& PersistentSettings::Bool(const storage::PropertyKey& key, bool defaultValue) {
  return Create<SettingBoolData>(key, defaultValue);
}

const PersistentSettings::Map& PersistentSettings::Settings() { return Registry(); }

const std::optional<storage::PropertyBundle>& PersistentSettings::LatestLoadedBundle() { return Latest(); }

void PersistentSettings::UpdateLoadedBundle(storage::PropertyBundle bundle) {
  Latest() = std::move(bundle);
  // A local copy, because an observer run by Init may replace or clear Latest() while the loop is
  // still reading the bundle.
  const storage::PropertyBundle loaded = *Latest();
  // An observer may register a new setting while the values go out; it restores on its own.
  for (const auto& setting : Snapshot()) setting->Init(loaded);
}

void PersistentSettings::Reset() {
  // Cleared before the loop, so a setting created by an observer during it starts from its default
  // and not from the old bundle.
  Latest().reset();
  for (const auto& setting : Snapshot()) setting->ResetToDefault();
}

}  // namespace mavo::sdk::framework
