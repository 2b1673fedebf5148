/*
 * Keeps one launch-value bundle behind a mutex. The getters go through Bundle, which loads when
 * the cache is empty; Reload replaces the cached bundle and Reset empties it.
 */
#include "framework/core/settings/LaunchArgsService.h"

#include "engine/core/ResetRegistry.h"
#include "framework/core/log/Log.h"
#include "framework/core/settings/AndroidLaunchArgsProvider.h"
#include "framework/core/settings/DebugBuild.h"

namespace mavo::sdk::framework {

std::mutex LaunchArgsService::SyncRoot;
std::optional<LaunchArgsBundle> LaunchArgsService::_bundle;

namespace {
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { LaunchArgsService::Reset(); });
}  // namespace

// Bundle and Reload call this with SyncRoot held. The mutex is not recursive, so nothing called
// from here may go back into this class's locking methods.
LaunchArgsBundle LaunchArgsService::LoadFromPlatform() {
  if (!DebugBuild::IsOn()) {
    Log::W("Launch args are ignored in a release run", TAG);
    return EmptyLaunchArgsProvider().Load();
  }
  return AndroidLaunchArgsProvider().Load();
}

LaunchArgsBundle LaunchArgsService::Bundle() {
  std::lock_guard lock(SyncRoot);
  if (!_bundle) {
    _bundle = LoadFromPlatform();
    Log::D("Cached launch args: " + _bundle->ToString(), TAG);
  }
  // Copied out while the lock is still held, so a later Reload or Reset cannot change what the
  // caller is reading.
  return *_bundle;
}

void LaunchArgsService::Reload() {
  std::lock_guard lock(SyncRoot);
  _bundle = LoadFromPlatform();
  Log::D("Reload launch args: " + _bundle->ToString(), TAG);
}

void LaunchArgsService::Reset() {
  std::lock_guard lock(SyncRoot);
  _bundle.reset();
}

std::optional<std::string> LaunchArgsService::GetString(std::string_view key) { return Bundle().GetString(key); }
std::optional<bool> LaunchArgsService::GetBool(std::string_view key) { return Bundle().GetBool(key); }

}  // namespace mavo::sdk::framework
