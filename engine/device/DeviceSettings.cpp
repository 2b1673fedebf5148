/*
 * Routes "--device key=value" settings to the services that registered them. The tables gather in
 * one mutex-guarded registry; Apply looks up a full key, copies its handler out, releases the lock
 * and runs it, while ApplyAssignment first splits the text. Flag, Seconds, Choice and Renamed
 * build handlers that check a value before passing it on, so a bad one gives a reason and the
 * setter is not called. A key has to be registered before it can be applied.
 */
#include "engine/device/DeviceSettings.h"

#include <charconv>
#include <cmath>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/device/SystemProperties.h"

namespace engine {
namespace {

// Key names are views, so the text behind them has to live as long as the registry; string
// literals do.
struct Table {
  std::string prefix;
  std::vector<DeviceSettings::Key> keys;
};

struct Registry {
  std::mutex mutex;
  std::vector<Table> tables;
};

// Built on the first call, so a Register call from another source file's static initialiser finds
// it ready whatever order the files initialise in.
Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

std::string FullName(const std::string& prefix, std::string_view name) {
  return prefix.empty() ? std::string(name) : prefix + "-" + std::string(name);
}

std::string Join(const std::vector<std::string>& keys) {
  std::string out;
  for (const auto& key : keys) out += (out.empty() ? "" : ", ") + key;
  return out;
}

bool Refuse(std::string problem, std::string* error) {
  if (error) {
    *error = std::move(problem);
  } else {
    Log::Error(problem);
  }
  return false;
}

}  // namespace

bool DeviceSettings::Register(std::string prefix, std::vector<Key> keys) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  for (const Key& key : keys) {
    // Full names are compared, so the name "ads-latency" with an empty prefix clashes with
    // "latency" under "ads". One clash refuses the whole table, since nothing is stored until the
    // loops are through.
    const std::string name = FullName(prefix, key.name);
    for (const Table& table : registry.tables)
      for (const Key& known : table.keys)
        if (FullName(table.prefix, known.name) == name) {
          Log::Error("DeviceSettings: the key '" + name + "' is registered already");
          return false;
        }
  }
  registry.tables.push_back({std::move(prefix), std::move(keys)});
  return true;
}

bool DeviceSettings::Apply(std::string_view key, std::string_view value, std::string* error) {
  const std::string setting = "--device " + std::string(key) + "=" + std::string(value) + ": ";
  // System properties have free names, so they bypass the key tables.
  if (key.starts_with(SystemProperties::kDevicePrefix) && key.size() > SystemProperties::kDevicePrefix.size()) {
    SystemProperties::Set(key.substr(SystemProperties::kDevicePrefix.size()), value);
    return true;
  }
  // A copy, because another thread's Register may move the tables once the lock is released.
  std::function<bool(std::string_view, std::string&)> apply;
  std::string family;  // the prefix whose keys the message lists when the key is unknown
  {
    Registry& registry = TheRegistry();
    std::lock_guard lock(registry.mutex);
    for (const Table& table : registry.tables) {
      for (const Key& known : table.keys)
        if (FullName(table.prefix, known.name) == key) apply = known.apply;
      // "ads-foo" matches the prefix "ads" even when no such key exists, so the message lists that
      // service's keys. With no matching prefix the family stays empty and the unprefixed keys are
      // listed.
      if (!table.prefix.empty() && key.starts_with(table.prefix + "-")) family = table.prefix;
    }
  }
  // KeysOf locks the registry's mutex itself, and one thread cannot lock a std::mutex twice, so
  // this has to come after the block above has ended.
  if (!apply) {
    return Refuse(setting + "unknown key '" + std::string(key) + "' (known: " + Join(KeysOf(family)) + ")", error);
  }
  // Applied outside the lock: a key may read or set other services.
  std::string why;
  if (!apply(value, why)) return Refuse(setting + why, error);
  return true;
}

bool DeviceSettings::ApplyAssignment(std::string_view assignment, std::string* error) {
  const auto equals = assignment.find('=');
  // "=5" is refused for its empty key; "a=b=c" gives the key "a" and the value "b=c", and "a="
  // passes on an empty value.
  if (equals == std::string_view::npos || equals == 0) {
    return Refuse("--device " + std::string(assignment) + ": expected key=value (keys: " + Join(Keys()) + ")", error);
  }
  return Apply(assignment.substr(0, equals), assignment.substr(equals + 1), error);
}

std::vector<std::string> DeviceSettings::Keys() {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  std::vector<std::string> keys;
  for (const Table& table : registry.tables)
    for (const Key& key : table.keys) keys.push_back(FullName(table.prefix, key.name));
  return keys;
}

std::vector<std::string> DeviceSettings::KeysOf(std::string_view prefix) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  std::vector<std::string> keys;
  for (const Table& table : registry.tables)
    if (table.prefix == prefix)
      for (const Key& key : table.keys) keys.push_back(FullName(table.prefix, key.name));
  return keys;
}

DeviceSettings::Key DeviceSettings::Flag(std::string_view name, std::function<void(bool)> set) {
  return {name, [set = std::move(set)](std::string_view value, std::string& why) {
            if (value != "0" && value != "1") {
              why = "expected 0 or 1";
              return false;
            }
            set(value == "1");
            return true;
          }};
}

DeviceSettings::Key DeviceSettings::Seconds(std::string_view name, std::function<void(double)> set) {
  return {name, [set = std::move(set)](std::string_view value, std::string& why) {
            double seconds = 0;
            auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seconds);
            // from_chars stops at the first character it cannot use, so the end check refuses
            // "2s". It also reads "inf" and "nan", which isfinite refuses; empty text fails
            // through ec.
            if (ec != std::errc() || end != value.data() + value.size() || !std::isfinite(seconds) || seconds < 0) {
              why = "expected a number of seconds, at least 0";
              return false;
            }
            set(seconds);
            return true;
          }};
}

DeviceSettings::Key DeviceSettings::Choice(std::string_view name, std::vector<std::string_view> choices,
                                           std::function<void(std::string_view)> set) {
  return {name, [choices = std::move(choices), set = std::move(set)](std::string_view value, std::string& why) {
            for (std::string_view choice : choices) {
              if (choice == value) {
                set(value);
                return true;
              }
            }
            // The choices a, b and c read "expected a, b or c".
            why = "expected ";
            for (std::size_t i = 0; i < choices.size(); ++i)
              why += std::string(i == 0 ? "" : i + 1 == choices.size() ? " or " : ", ") + std::string(choices[i]);
            return false;
          }};
}

DeviceSettings::Key DeviceSettings::Renamed(std::string_view oldName, std::string newKey) {
  return {oldName, [oldName, newKey = std::move(newKey)](std::string_view value, std::string& why) {
            Log::Warning("--device " + std::string(oldName) + " is now --device " + newKey +
                         "; the old name goes after this release");
            // Given to the nested Apply so that it does not log the refusal itself; the outer
            // Apply reports the reason once, under the old name.
            std::string error;
            if (Apply(newKey, value, &error)) return true;
            // The reason without the new key's own "--device key=value: ".
            const std::string own = "--device " + newKey + "=" + std::string(value) + ": ";
            why = error.starts_with(own) ? error.substr(own.size()) : error;
            return false;
          }};
}

}  // namespace engine
