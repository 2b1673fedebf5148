// The engine's composition root: the public constructor completes the frame loop (core) with the
// modules it steps and tells of the application's events. It sits above every module it wires,
// so none of them, the core included, includes another back.
#include <memory>

#include "engine/core/Engine.h"
#include "engine/device/ActivityState.h"
#include "engine/device/Permission.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/WriteGroup.h"
#include "engine/ui/PermissionPrompt.h"

namespace engine {
namespace {

class Wiring final : public EngineModules {
 public:
  explicit Wiring(Engine& engine) : scenes(engine) {}

  void Update() override {
    scenes.RunStarts();
    scenes.RunUpdates();
  }
  void LateUpdate() override { scenes.RunLateUpdates(); }
  void EndOfFrame() override { scenes.ProcessDestroys(); }
  void Paused(bool paused) override {
    scenes.BroadcastPause(paused);
    if (paused) WriteGroup::CommitAll();
  }
  void Focused(bool focused) override { scenes.BroadcastFocus(focused); }
  void ActivityStarted(bool started) override { ActivityState::SetStarted(started); }
  void Quitting() override {
    scenes.BroadcastQuit();
    WriteGroup::CommitAll();
  }
  void Shutdown() override { scenes.Shutdown(); }

  SceneManager scenes;
};

}  // namespace

Engine::Engine(EngineOptions options) : Engine(options, Ground{}) {
  auto wiring = std::make_unique<Wiring>(*this);
  _scenes = &wiring->scenes;
  _modules = std::move(wiring);
  // Preferences reach the disk shortly after they change, not only at a clean quit: a killed
  // process would otherwise lose them while the records written at once survive.
  AddFrameHook(FramePhase::Update, [this] {
    if (Preferences::Instance().SaveWhenSettled(_time.unscaledTime))
      _workers->Post([] { Preferences::Instance().Save(); });
  });
  // The phone's permission prompt is one of the system sheets drawn over the game.
  Permission::SetPromptPresenter(&ShowPermissionPrompt);
}

}  // namespace engine
