#pragma once
// How the rest of the framework reaches the ads service: whether ads are available, the show
// checks of the interstitial and native units, the ad properties of this launch and the instants
// the units' first-load timings count from. The ads manager registers itself; units and the
// keeper ask through here, so they build and test without the manager.
//
// The base answers the show checks with the scene's minimum gap since the last full-screen ad
// was hidden, over the configurations `GetAdsConfig` gives; a manager adds its own rules.
#include <cstdint>
#include <mutex>
#include <string>

#include "engine/reactive/Observable.h"
#include "framework/core/ads/records/AdTypes.h"
#include "framework/core/ads/records/AdsConfig.h"
#include "framework/core/utils/ObjectValue.h"

namespace mavo::sdk::framework {

class AdsManagerDelegate {
 public:
  // The full-screen gap of a deployment that names none, in seconds.
  static constexpr int32_t DefaultFullscreenAdsMinInterval = 60;
  // Unix ms; written by the full-screen units when their ad closes.
  static constexpr const char* LatestFullscreenAdsHiddenTimestamps = "latestFullscreenAdsHiddenTimestamps";

  virtual ~AdsManagerDelegate() = default;
  // The registered manager; null before one registered.
  static AdsManagerDelegate* DelegateInstance();
  // The same; std::logic_error "AdsManagerDelegate not initialized" before one registered.
  static AdsManagerDelegate& RequireInstance();

  virtual engine::Observable<bool> ObservableInitialized() const = 0;
  virtual bool IsInitialized() const = 0;

  // Success, or TooFrequent while less than the scene's gap has passed since the last
  // full-screen ad was hidden. Any thread.
  virtual AdCause CanShowInterstitial(const std::string& scene);
  virtual AdCause CanShowNativeInterstitial(const std::string& scene);

  virtual AdsConfig GetAdsConfig() const { return AdsConfig::Default(); }
  // The deployment's gap in seconds, used where a configuration names none for a scene.
  virtual int32_t FullscreenAdsMinInterval() const { return DefaultFullscreenAdsMinInterval; }

  // The launch's ad properties, kept in memory. Any thread.
  void SetAdsProperty(const std::string& key, ObjectValue value);
  ObjectValue GetAdsProperty(const std::string& key) const;

  // Milliseconds since the framework's start, the manager's creation and its last engine start
  // request (0 where unknown).
  virtual int64_t ElapsedSinceSdkInitInMillis() const { return 0; }
  virtual int64_t ElapsedSincePrepareInMillis() const { return 0; }
  virtual int64_t ElapsedSinceInitInMillis() const { return 0; }

 protected:
  static void Register(AdsManagerDelegate* delegate);
  // Whoever registered it unregisters only itself.
  static void Unregister(AdsManagerDelegate* delegate);

 private:
  AdCause CheckImpGap(const AdFullscreenConfig& config, const std::string& scene, const char* check,
                      const char* refused);

  mutable std::mutex _propertiesMutex;
  ObjectMap _adsGlobalProperties;
};

}  // namespace mavo::sdk::framework
