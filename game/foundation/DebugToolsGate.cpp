#include "game/foundation/DebugToolsGate.h"

#include "engine/storage/Preferences.h"
#include "engine/core/ResetRegistry.h"
#include "framework/core/LegacySDKProxy.h"

namespace game {

// A release build ignores a stored switch: developer mode exists only in developer builds.
bool DebugToolsGate::IsOpenCheat() {
  return mavo::sdk::framework::LegacySDKProxy::IsDebug() &&
         engine::Preferences::Instance().GetInt("Cheat_IsOpenCheat", 0) == 1;
}

namespace {
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { DebugToolsGate::Reset(); });
}  // namespace

}  // namespace game
