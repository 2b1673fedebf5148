#pragma once
// The remote engine profile: the remote value "plexa_ads_engine_profiles", loaded once per provider on
// the first request and then served from memory. A fetch waits up to 15 s of real time for a
// snapshot whose fetch succeeded; the remote text comes before the copy stored by an earlier
// launch, and every text adopted is stored when it differs. A remote text that does not parse, or is
// too long, is logged (cut) and the stored copy serves in its place; without either the request
// fails. Main thread.
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Task.h"
#include "engine/core/TimerOwner.h"
#include "framework/ads/plexa/AdEngineConfigProviders.h"
#include "framework/core/remoteconfig/IRemoteConfig.h"

namespace mavo::sdk::framework::ads::plexa {

class FirebaseConfigAdEngineProfileProvider final
    : public IRemoteAdEngineProfileProvider,
      public std::enable_shared_from_this<FirebaseConfigAdEngineProfileProvider> {
 public:
  static constexpr const char* Tag = "FirebaseConfigAdEngineProfileProvider";
  static constexpr const char* RemoteKey = "plexa_ads_engine_profiles";
  static constexpr int FetchTimeoutSeconds = 15;
  // Longer remote texts are refused: a profile is three short paths.
  static constexpr std::size_t MaxProfileTextLength = 64 * 1024;

  // Over the framework's remote-configuration service.
  FirebaseConfigAdEngineProfileProvider();
  // A null service fails on "remoteConfigManager".
  explicit FirebaseConfigAdEngineProfileProvider(std::shared_ptr<IRemoteConfig> remoteConfigManager);

  // Fails "Ad engine profile not loaded or failed to load" when no profile could be had.
  engine::Task<AdEngineProfile> RequestProfile() override;
  // One attempt; true when it set the profile.
  engine::Task<bool> Fetch();
  // Parses, stores (when it differs from the stored copy) and adopts one text; false, with nothing
  // changed, when it does not parse or cannot be stored.
  engine::Task<bool> UpdateConfigAsync(std::string configJson);

  const std::optional<AdEngineProfile>& EngineProfile() const { return _engineProfile; }

 private:
  struct FetchState;
  static engine::Task<void> HandleSnapshot(std::weak_ptr<FirebaseConfigAdEngineProfileProvider> weakSelf,
                                           std::shared_ptr<FetchState> state, IRemoteConfig::Getter snapshot);

  std::shared_ptr<IRemoteConfig> _remoteConfigManager;
  std::optional<AdEngineProfile> _engineProfile;
  engine::TimerOwner _timers;  // each fetch's time-out
};

}  // namespace mavo::sdk::framework::ads::plexa
