#include "game/integration/RevaRUVService.h"

#include "engine/core/Engine.h"
#include "engine/core/Timers.h"
#include "framework/core/LegacySDKProxy.h"
#include "game/foundation/GameLog.h"
#include "engine/core/ResetRegistry.h"

namespace game {
namespace {

float gReadyDelay = RevaRUVService::kDefaultSdkReadyDelay;

}  // namespace

RevaRUVService& RevaRUVService::Instance() {
  static RevaRUVService instance;
  return instance;
}

void RevaRUVService::SetSdkReadyDelay(float seconds) { gReadyDelay = seconds < 0 ? 0 : seconds; }

float RevaRUVService::SdkReadyDelay() { return gReadyDelay; }

void RevaRUVService::Reset() {
  Instance() = RevaRUVService();
  gReadyDelay = kDefaultSdkReadyDelay;
}

namespace {
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { RevaRUVService::Reset(); });
}  // namespace

void RevaRUVService::InitService(std::function<void()> onSdkInitComplete) {
  if (_started) return;
  _started = true;
  _onSdkInitComplete = std::move(onSdkInitComplete);
  SPOTDIFF_LOG("[Game] --- RevaRUV init start");
  engine::Engine::Current().GetTimers().After(gReadyDelay, [] { Instance().OnSdkCloudReady(); });
}

void RevaRUVService::OnSdkCloudReady() {
  if (!_started || _ready) return;
  _ready = true;
  SPOTDIFF_LOG(std::string("[Game] --- RevaRUV init: ") + "Success");
  auto complete = std::move(_onSdkInitComplete);
  _onSdkInitComplete = nullptr;
  if (complete) {
    try {
      complete();
    } catch (const std::exception& e) {
      GameLog::LogError("RevaRUVService", std::string("onSdkInitComplete: ") + e.what());
      mavo::sdk::framework::LegacySDKProxy::LogException(e);
    }
  }
}

}  // namespace game
