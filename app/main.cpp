// spotdiff: composition root. Parses the options, starts the engine and runs its
// frame loop, headless (fixed frame time) or in real time.
#include <atomic>
#include <chrono>
#include <csignal>
#include <iostream>
#include <thread>

#include "app/AppOptions.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/audio/AudioSystem.h"
#include "engine/device/DeviceInfo.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Preferences.h"

namespace {

std::atomic<bool> gStopRequested{false};

void OnSignal(int) { gStopRequested = true; }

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
  if (!options->logFile.empty() && !engine::Log::SetFile(options->logFile)) {
    std::cerr << "spotdiff: cannot open log file '" << options->logFile << "'\n";
    return 2;
  }
  if (!options->dataDir.empty()) engine::Paths::SetPersistentDataPath(options->dataDir);
  for (const auto& assignment : options->deviceOverrides) {
    std::string deviceError;
    if (!engine::DeviceInfo::Instance().ApplyOverrideArgument(assignment, &deviceError)) {
      std::cerr << "spotdiff: --device " << assignment << ": " << deviceError << "\n";
      return 2;
    }
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  engine::Engine engine;
  engine::AudioSystem::Initialize(options->headless);
  engine.SetTargetFrameRate(60);
  engine::Log::Info(options->headless ? "spotdiff starting headless" : "spotdiff starting");

  using Clock = std::chrono::steady_clock;
  auto last = Clock::now();
  int64_t frames = 0;
  while (!gStopRequested && !engine.IsQuitting()) {
    if (options->frames >= 0 && frames >= options->frames) break;
    float dt;
    if (options->headless && options->frames >= 0) {
      dt = 1.0f / 60.0f;  // deterministic frame time for scripted runs
    } else {
      auto now = Clock::now();
      dt = std::chrono::duration<float>(now - last).count();
      last = now;
    }
    engine.Step(dt);
    ++frames;
    if (!(options->headless && options->frames >= 0)) {
      int fps = engine.Time().targetFrameRate > 0 ? engine.Time().targetFrameRate : 60;
      std::this_thread::sleep_until(last + std::chrono::microseconds(1000000 / fps));
    }
  }
  engine.Quit();
  engine::Preferences::Instance().Save();
  engine::AudioSystem::Shutdown();
  engine::Log::Info("spotdiff stopped after " + std::to_string(frames) + " frames");
  return 0;
}
