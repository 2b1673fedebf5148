#pragma once
// What the benchmarks of whole game runs share: a fresh data folder and process state, and
// frames stepped until something shows.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Preferences.h"

namespace bench {

// Every singleton reset and an empty data folder, as a fresh install.
inline void ResetProcessState(const std::filesystem::path& data) {
  engine::ResetRegistry::ResetAll();
  std::filesystem::remove_all(data);
  std::filesystem::create_directories(data);
  engine::Paths::SetPersistentDataPath(data);
  engine::Preferences::Instance().Reset(data);
}

// Headless drivers, a quiet log and this process's data folder "spotdiff-bench-<name>-<pid>", reset.
inline std::filesystem::path StartGameRun(const std::string& name) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  engine::Log::SetStderrEnabled(false);
  const auto data = std::filesystem::temp_directory_path() / ("spotdiff-bench-" + name + "-" + std::to_string(getpid()));
  ResetProcessState(data);
  return data;
}

// 1/60 s frames in lockstep, as a headless run steps them, until `done` or `limit` frames; the
// engine's own mode again after.
inline bool StepUntil(engine::Engine& engine, const std::function<bool()>& done, int limit = 2000) {
  const bool lockstep = engine.IsLockstep();
  engine.SetLockstep(true);
  for (int i = 0; i < limit && !done(); ++i) engine.Step(1.0f / 60);
  engine.SetLockstep(lockstep);
  return done();
}

}  // namespace bench
