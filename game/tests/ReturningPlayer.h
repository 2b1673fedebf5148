#pragma once
// A returning player for runs of the whole game (tests and benchmarks): the player record is
// written before the game starts, so the splash opens the home screen (a first-level player is
// taken into the first level instead, which is left only by its win).
#include "engine/core/Engine.h"
#include "game/foundation/StorageTool.h"
#include "game/progression/UserData.h"

namespace game::testing {

inline void SeedReturningPlayer(engine::Engine& engine, int level) {
  game::StorageTool::Init();  // the records' folder is this run's data folder
  game::UserData record;
  record.InitUserData();
  record.SetPlayerLevel(level, false);
  game::StorageTool::SaveClassToLocal(record);
  engine.DrainWorkers();
}

}  // namespace game::testing
