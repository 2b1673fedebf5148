#pragma once
// The launch values, loaded on first use and kept for the process; only `Reload` reads again.
// They act only in a debug run: a release run reads an empty bundle, so no launch value can
// switch debug behaviour on in a shipped app.
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "framework/core/settings/LaunchArgsBundle.h"

namespace mavo::sdk::framework {

class LaunchArgsService {
 public:
  static constexpr const char* TAG = "LaunchArgsService";

  static LaunchArgsBundle Bundle();
  static void Reload();
  static std::optional<std::string> GetString(std::string_view key);
  static std::optional<bool> GetBool(std::string_view key);
  // Drops the cached bundle; the next read loads again (a fresh process in tests).
  static void Reset();

 private:
  static LaunchArgsBundle LoadFromPlatform();
  static std::mutex SyncRoot;
  static std::optional<LaunchArgsBundle> _bundle;
};

}  // namespace mavo::sdk::framework
