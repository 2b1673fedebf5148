#include "game/integration/RevaRUVService.h"

#include "framework/core/LegacySDKProxy.h"
#include "framework/gameservices/Achievements.h"
#include "framework/gameservices/GameServicePackage.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/foundation/GameLog.h"
#include "game/integration/IntegrationHooks.h"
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
  mavo::sdk::framework::LegacySDKProxy::Callbacks::Remote::OnRemoteFetchComplete.Add(
      [](bool success) { Instance().OnRemoteFetchComplete(success); });
  _timers.After(gReadyDelay, [this] { OnSdkCloudReady(); });
}

void RevaRUVService::OnSdkCloudReady() {
  if (!_started || _ready) return;
  _ready = true;
  SPOTDIFF_LOG(std::string("[Game] --- RevaRUV init: ") + "Success");
  // The framework's asynchronous start-up step: the remote-configuration fetch.
  mavo::sdk::framework::LegacySDKProxy::FetchRemoteConfig();
  mavo::sdk::framework::LegacySDKProxy::InitAds();
  // The package tree's game-service node, with the game's achievement table.
  namespace gs = mavo::sdk::framework::gameservices;
  gs::GameServicePackage::InstallPackage(
      gs::GameServicePackage::Builder().UseLocalAchievements(gs::Achievements::AllAchievements()).Build());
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
  IntegrationHooks::SdkReady();
}

void RevaRUVService::TryShowInterstitial(const std::string& placement, std::function<bool()> canShow,
                                         std::function<void(bool)> onComplete) {
  mavo::sdk::framework::LegacySDKProxy::ShowInterstitial(placement, std::move(canShow), std::move(onComplete));
}

bool RevaRUVService::IsInterstitialReady() const {
  return mavo::sdk::framework::LegacySDKProxy::IsInterstitialAdReady();
}

void RevaRUVService::OnRemoteFetchComplete(bool success) {
  try {
    SPOTDIFF_LOG(std::string("[MavoCallback][OnRemoteFetchComplete] success:") + (success ? "True" : "False"));
    if (success) {
      _remoteFetchComplete = true;
      IntegrationHooks::RemoteConfigFetched();
    } else {
      _timers.After(kRefetchDelaySeconds, [] { mavo::sdk::framework::LegacySDKProxy::FetchRemoteConfig(); });
    }
  } catch (const std::exception& e) {
    GameLog::LogError("RevaRUVService", std::string("OnRemoteFetchComplete: ") + e.what());
    FirebaseExtension::LogException(e);
  }
}

}  // namespace game
