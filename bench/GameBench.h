#pragma once
// What the benchmarks of whole game runs share: a fresh data folder and process state, the game's
// screens under a UI root, and frames stepped until something shows.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/assets/AssetCatalogue.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/storage/Paths.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Canvas.h"
#include "game/foundation/ViewMgr.h"
#include "game/startup/GameViewRegistry.h"

namespace bench {

// Puts the folders a benchmark points elsewhere (its own assets, its data) back when it ends, so
// a benchmark after it in the same run reads the packaged assets again.
class RestoredPaths {
 public:
  RestoredPaths()
      : _assets(engine::Paths::AssetsPath()), _data(engine::Paths::PersistentDataPath()) {}
  ~RestoredPaths() {
    engine::Paths::SetAssetsPath(_assets);
    engine::Paths::SetStreamingAssetsPath({});
    engine::Paths::SetPersistentDataPath(_data);
    engine::AssetCatalogue::ResetDefault();
  }
  RestoredPaths(const RestoredPaths&) = delete;
  RestoredPaths& operator=(const RestoredPaths&) = delete;

 private:
  std::filesystem::path _assets, _data;
};

// Every singleton reset and an empty data folder, as a fresh install.
inline void ResetProcessState(const std::filesystem::path& data) {
  engine::ResetRegistry::ResetAll();
  // The packaged assets, whatever an earlier benchmark of the run pointed them at.
  engine::Paths::SetAssetsPath(engine::Paths::DefaultAssetsPath());
  engine::Paths::SetStreamingAssetsPath({});
  engine::AssetCatalogue::ResetDefault();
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

// The game's screens registered and their manager on a fresh UI root canvas, as the start makes them.
inline game::ViewMgr* CreateGameViews() {
  game::ViewMgr::ClearViewClasses();
  game::GameViewRegistry::RegisterGameViews();
  engine::GameObject* root = engine::GameObject::Create("UIRoot");
  root->AddComponent<engine::Canvas>();
  auto* views = root->AddComponent<game::ViewMgr>();
  views->InitViewMgr();
  return views;
}

}  // namespace bench
