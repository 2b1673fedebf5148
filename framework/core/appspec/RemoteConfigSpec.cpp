/*
 * Holds the runtime defaults in one mutex-guarded map and reads stored variants as the requested
 * type. Each accessor locks for its whole body and returns copies, so no caller keeps a reference
 * into the map. The As overloads touch no shared state and leave `out` unchanged when they return
 * false.
 */
#include "framework/core/appspec/RemoteConfigSpec.h"

#include <limits>
#include <mutex>

#include "engine/core/ResetRegistry.h"

namespace mavo::sdk::framework {
namespace {

struct RuntimeDefaults {
  std::mutex mutex;
  ObjectMap values;
};

// Built on first call, so a registration made during another file's static initialisation still
// finds a constructed map and mutex.
RuntimeDefaults& Runtime() {
  static RuntimeDefaults defaults;
  return defaults;
}

[[maybe_unused]] const bool kResetRegistered =
    engine::ResetRegistry::Register([] { RemoteConfigSpec::ClearRuntimeDefaultValues(); });

}  // namespace

void RemoteConfigSpec::RegisterRuntimeDefaultValue(std::string key, ObjectValue value) {
  std::lock_guard lock(Runtime().mutex);
  // A key registered again takes the newer value.
  Runtime().values[std::move(key)] = std::move(value);
}

void RemoteConfigSpec::ClearRuntimeDefaultValue(std::string_view key) {
  std::lock_guard lock(Runtime().mutex);
  Runtime().values.erase(std::string(key));
}

ObjectMap RemoteConfigSpec::GetRuntimeDefaultValues() {
  std::lock_guard lock(Runtime().mutex);
  return Runtime().values;
}

std::optional<ObjectValue> RemoteConfigSpec::GetRuntimeDefaultValue(std::string_view key) {
  std::lock_guard lock(Runtime().mutex);
  auto it = Runtime().values.find(std::string(key));
  if (it == Runtime().values.end()) return std::nullopt;
  return it->second;
}

void RemoteConfigSpec::ClearRuntimeDefaultValues() {
  std::lock_guard lock(Runtime().mutex);
  Runtime().values.clear();
}

bool RemoteConfigSpec::As(const ObjectValue& v, bool& out) {
  if (const bool* b = std::get_if<bool>(&v)) return out = *b, true;
  return false;
}

bool RemoteConfigSpec::As(const ObjectValue& v, int64_t& out) {
  if (const auto* i = std::get_if<int32_t>(&v)) return out = *i, true;
  if (const auto* l = std::get_if<int64_t>(&v)) return out = *l, true;
  return false;
}

bool RemoteConfigSpec::As(const ObjectValue& v, int32_t& out) {
  int64_t wide = 0;
  // Range is checked before narrowing: a stored 3000000000 fails rather than wrapping, while
  // 2147483647 passes.
  if (!As(v, wide) || wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max()) {
    return false;
  }
  out = static_cast<int32_t>(wide);
  return true;
}

// Whole numbers are refused, so a stored 1 does not read as 1.0. Floats widen exactly: 0.1f gives
// about 0.100000001, not 0.1.
bool RemoteConfigSpec::As(const ObjectValue& v, double& out) {
  if (const auto* f = std::get_if<float>(&v)) return out = *f, true;
  if (const auto* d = std::get_if<double>(&v)) return out = *d, true;
  return false;
}

bool RemoteConfigSpec::As(const ObjectValue& v, std::string& out) {
  if (const auto* s = std::get_if<std::string>(&v)) return out = *s, true;
  return false;
}

}  // namespace mavo::sdk::framework
