#pragma once
// The run's `--device key=value` settings. Each service that takes some registers a table of
// its keys beside itself, from a namespace-scope constant:
//
//   [[maybe_unused]] const bool kDeviceSettings = engine::DeviceSettings::Register("ads", {
//       engine::DeviceSettings::Seconds("latency", [](double s) { Instance().GetSettings().loadLatency = s; }),
//   });
//
// so "--device ads-latency=2" reaches it while the app knows none of the keys. The device's own
// facts register without a prefix ("width"). Keys and values are checked before anything changes.
// Thread-safe; applied on the main thread at start.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class DeviceSettings {
 public:
  // One key of a table: its name within the prefix, and how a value is applied; false with the
  // reason (what was expected) in `why`, having changed nothing.
  struct Key {
    std::string_view name;
    std::function<bool(std::string_view value, std::string& why)> apply;
  };

  // Registers a table; keys read "<prefix>-<name>", or "<name>" for the empty prefix. A key
  // registered twice is refused (logged, false) so one service cannot take another's.
  static bool Register(std::string prefix, std::vector<Key> keys);

  // One setting. False with "--device key=value: <why>" in `error`, or logged when `error` is null.
  static bool Apply(std::string_view key, std::string_view value, std::string* error = nullptr);
  // The same for "key=value", split at the first '='.
  static bool ApplyAssignment(std::string_view assignment, std::string* error = nullptr);
  // Every registered key, table by table in registration order.
  static std::vector<std::string> Keys();
  // The keys of one prefix ("" for the device's own facts).
  static std::vector<std::string> KeysOf(std::string_view prefix);

  // Typed keys: the value is checked and converted, then handed on.
  static Key Flag(std::string_view name, std::function<void(bool)> set);            // 0 or 1
  static Key Seconds(std::string_view name, std::function<void(double)> set);       // a number, at least 0
  static Key Choice(std::string_view name, std::vector<std::string_view> choices,  // one of the listed words
                    std::function<void(std::string_view)> set);
  // A key's old name, kept for one release after it moved to `newKey` (a registered full key):
  // the value goes to the new key, with a warning line naming both.
  static Key Renamed(std::string_view oldName, std::string newKey);
};

}  // namespace engine
