// spotdiff: composition root. Parses the options, hands the settings to the services, starts
// the engine, the renderer and audio, opens the game's first scene and runs the frame loop:
// headless (fixed 1/60 s frames in lockstep with the work they wait for; back to back when
// --frames is given, else paced to real time) or in real time in a desktop window.
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/AdsDemo.h"
#include "app/AppOptions.h"
#include "app/DataFolderLock.h"
#include "app/KitDemo.h"
#include "app/Services.h"
#include "devtools/console/view/DebugViewAdapter.h"
#include "devtools/diagnostics/AssistantManager.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/device/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputScriptPlayer.h"
#include "engine/input/UiDump.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/WindowEvents.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Preferences.h"
#include "game/startup/GameScene.h"

namespace {

std::atomic<bool> gStopRequested{false};

void OnSignal(int) { gStopRequested = true; }

int Fail(const std::string& message) {
  std::cerr << "spotdiff: " << message << "\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  auto options = app::ParseOptions(args, error);
  if (!options) {
    std::cerr << "spotdiff: " << error << "\n" << app::UsageText();
    return 2;
  }
  if (options->showHelp) {
    std::cout << app::UsageText();
    return 0;
  }
  if (!app::CheckRunFolders(*options, error)) return Fail(error);
  const auto dataLock = app::DataFolderLock::Acquire(
      options->dataDir.empty() ? engine::Paths::DefaultPersistentDataPath() : std::filesystem::path(options->dataDir), error);
  if (!dataLock) return Fail(error);
  if (!app::StartServices(app::SettingsOf(*options, SPOTDIFF_SAMPLE_CONTENT_DIR), error)) return Fail(error);
  engine::Random::RunSeed();  // drawn (and logged) now unless --device seed fixed it
  devtools::RegisterFrameworkStarts();
  // The console's view before the first scene, so its first use finds one; a release run has no console.
  if (options->debug) mavo::varozu::debugger::DebugViewAdapterBootstrap::Register();
  std::shared_ptr<engine::InputScriptPlayer> player;
  std::optional<engine::InputScript> script;
  if (!options->inputScript.empty()) {
    auto parsed = engine::InputScript::Load(options->inputScript);
    if (!parsed.Ok()) return Fail(parsed.error);
    script = std::move(parsed.script);
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  engine::Engine engine;
  engine::AudioSystem::Initialize(options->headless);
  // A headless run opens no mail or browser; it logs the link instead.
  engine::Application::SetLaunchEnabled(!options->headless);
  engine.SetTargetFrameRate(60);
  // A headless frame waits for the work earlier frames started and wait on (decodes, local
  // reads and transfers), so a script sees the same frames on any machine.
  engine.SetLockstep(options->headless);

  engine::RendererOptions renderOptions;
  renderOptions.target = options->headless ? engine::RenderTarget::Offscreen : engine::RenderTarget::Window;
  auto renderer = engine::Renderer::Create(renderOptions);
  if (!renderer) {
    return Fail(options->headless ? "cannot create the offscreen renderer"
                                  : "cannot open a window (no display?); add --headless to run without one");
  }
  engine::SceneRenderer sceneRenderer(*renderer);
  // Headless runs draw only what a screenshot needs; the window draws every frame.
  if (!options->headless) sceneRenderer.Attach(engine);

  engine::Log::Info(options->headless ? "spotdiff starting headless" : "spotdiff starting");
  if (options->kitDemo) {
    app::KitDemoGallery::Register();
    if (!engine.Scenes().LoadScene(app::KitDemoGallery::kScene)) return Fail("cannot build the kit gallery");
  } else if (options->adsDemo) {
    app::AdsDemoPage::Register();
    if (!engine.Scenes().LoadScene(app::AdsDemoPage::kScene)) return Fail("cannot build the ads page");
  } else {
    game::GameScene::Register();
    if (!engine.Scenes().LoadScene(game::GameScene::kFirstScene)) return Fail("cannot build the first scene");
  }
  if (script) player = engine::InputScriptPlayer::Play(std::move(*script));

  using Clock = std::chrono::steady_clock;
  const bool backToBack = options->headless && options->frames >= 0;
  auto last = Clock::now();
  int64_t frames = 0;
  while (!gStopRequested && !engine.IsQuitting()) {
    if (options->frames >= 0 && frames >= options->frames) break;
    if (!options->headless && !engine::PumpWindowEvents(*renderer)) break;
    float dt;
    if (options->headless) {
      dt = 1.0f / 60.0f;  // the same frame times on every machine
      last = Clock::now();
    } else {
      auto now = Clock::now();
      dt = app::WindowFrameSeconds(std::chrono::duration<float>(now - last).count());
      last = now;
    }
    engine.Step(dt);
    ++frames;
    if (!backToBack) {
      int fps = engine.Time().targetFrameRate > 0 ? engine.Time().targetFrameRate : 60;
      std::this_thread::sleep_until(last + std::chrono::microseconds(1000000 / fps));
    }
  }

  int status = 0;
  if (player && player->GetState() == engine::InputScriptPlayer::State::Failed) {
    engine::Log::Error("input script failed: " + player->Error());
    status = 1;
  }
  if (!options->screenshotFile.empty()) {
    if (options->headless) sceneRenderer.DrawFrame();
    if (!renderer->SaveScreenshot(options->screenshotFile)) status = 1;
  }
  if (!options->dumpUiFile.empty()) {
    std::string dumpError;
    if (!engine::FileSystem::WriteFileAtomic(options->dumpUiFile, engine::DumpUi(), &dumpError)) {
      engine::Log::Error("cannot write the UI dump: " + dumpError);
      status = 1;
    }
  }
  engine.Quit();
  engine::Preferences::Instance().Save();
  sceneRenderer.Detach();
  engine::AudioSystem::Shutdown();
  engine::Log::Info("spotdiff stopped after " + std::to_string(frames) + " frames");
  return status;
}
