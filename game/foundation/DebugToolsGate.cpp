#include "game/foundation/DebugToolsGate.h"

#include "engine/storage/Preferences.h"

namespace game {

bool DebugToolsGate::IsOpenCheat() { return engine::Preferences::Instance().GetInt("Cheat_IsOpenCheat", 0) == 1; }

}  // namespace game
