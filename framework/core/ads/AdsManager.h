#pragma once
// The framework's ads service: it owns the ad engine of this launch (built by the game's ads
// description in `Prepare`) and starts it once an account user exists (waiting up to 5 s for
// one) and the network is up; a failed start is tried again every 15 s of real time. Its
// initialised stream says when ads are available. The rest of the framework reaches it through
// `AdsManagerDelegate`. Main thread.
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include "engine/core/Task.h"
#include "engine/reactive/ReactiveProperty.h"
#include "engine/reactive/Subscription.h"
#include "framework/core/ads/AdsManagerDelegate.h"
#include "framework/core/account/MavoUser.h"
#include "framework/core/timers/UniTimer.h"

namespace mavo::sdk::framework {

class MavoAdsSdk;

class AdsManager final : public AdsManagerDelegate, public std::enable_shared_from_this<AdsManager> {
 public:
  static constexpr int UserWaitSeconds = 5;
  static constexpr int RetrySeconds = 15;

  static AdsManager* Instance();
  // Builds the engine through the application's ads description and creates the manager.
  static engine::Task<void> Prepare();
  engine::Task<void> Initialize();

  engine::Observable<bool> ObservableInitialized() const override { return _initialized.AsObservable(); }
  bool IsInitialized() const override { return _initialized.Value(); }
  int32_t FullscreenAdsMinInterval() const override;
  int64_t ElapsedSinceSdkInitInMillis() const override;
  int64_t ElapsedSincePrepareInMillis() const override;
  int64_t ElapsedSinceInitInMillis() const override;
  const std::shared_ptr<MavoAdsSdk>& AdsSdk() const { return _adsSdk; }

  static void Reset();

 private:
  explicit AdsManager(std::shared_ptr<MavoAdsSdk> sdk);
  void CheckAndInitSdk(std::optional<MavoUser> user);
  engine::Task<bool> InitSdk(std::optional<MavoUser> user, const char* completion);

  std::shared_ptr<MavoAdsSdk> _adsSdk;
  engine::ReactiveProperty<bool> _initialized{false};
  bool _requestedInitializeSdk = false;
  engine::Subscription _networkSubscription;
  UniTimer _retry;
  int64_t _prepareAt = 0;  // Unix ms
  std::atomic<int64_t> _initAt{0};
};

}  // namespace mavo::sdk::framework
