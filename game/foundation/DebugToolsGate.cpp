#include "game/foundation/DebugToolsGate.h"

#include "engine/storage/Preferences.h"
#include "engine/core/ResetRegistry.h"

namespace game {

bool DebugToolsGate::IsOpenCheat() { return engine::Preferences::Instance().GetInt("Cheat_IsOpenCheat", 0) == 1; }

namespace {
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { DebugToolsGate::Reset(); });
}  // namespace

}  // namespace game
