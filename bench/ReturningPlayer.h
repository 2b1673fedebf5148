#pragma once
// Benchmarks that start on the home screen: a returning player's record is written before the
// game starts (a first-level player is taken into the first level, which is left only by its win).
#include "engine/core/Engine.h"
#include "game/foundation/StorageTool.h"
#include "game/progression/UserData.h"

namespace bench {

inline void SeedReturningPlayer(engine::Engine& engine, int level) {
  game::StorageTool::Init();  // the records' folder is this run's data folder
  game::UserData record;
  record.InitUserData();
  record.SetPlayerLevel(level, false);
  game::StorageTool::SaveClassToLocal(record);
  engine.DrainWorkers();
}

}  // namespace bench
