#pragma once
// The generic ad unit both engines derive from. The engine supplies its part (`GetState`, the
// `Request…` operations, its unit id and the mapping of its own callback type `T` onto the
// framework's events) and calls `DispatchEvent` for every SDK callback; the unit runs the load,
// show, hide, reset and dispose flows around those requests, checks whether a show is allowed,
// keeps audit timings of each ad's life for full-screen formats and tells its observers.
//
// Engine callbacks may arrive on any thread: dispatching takes no lock of its own, while the
// unit's timers, scenes and properties are guarded, and the keeper moves its reactions to the
// main thread. `Show` continues on the main thread before asking the engine.
//
//   class MyInterstitial final : public InterstitialAd<MyEvent> { ... };
//   auto unit = std::make_shared<MyInterstitial>();
//   unit->Init();                                   // attaches the keeper
//   unit->DispatchEvent(MyEvent::Loaded, {{"ad_platform", std::string("MAX")}});
#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/reactive/ReactiveProperty.h"
#include "framework/core/ads/AdsDelegate.h"
#include "framework/core/appspec/AdsProfile.h"

namespace mavo::sdk::framework {

class AdsKeeperHandler;

class SingleAdsBase : public Ads {
 public:
  // Audit timers.
  static constexpr const char* IdleToLoadedDuration = "IdleToLoadedDuration";
  static constexpr const char* LoadingDuration = "LoadingDuration";
  static constexpr const char* LoadedIdleDuration = "LoadedIdleDuration";
  static constexpr const char* ShowingDuration = "ShowingDuration";
  static constexpr const char* ReadyDuration = "ReadyDuration";
  static constexpr const char* HiddenToLoadDuration = "HiddenToLoadDuration";
  // A unit standing loaded stores its ready time at least this often (the keeper sets the flag
  // every minute).
  static constexpr int64_t ReadyStoreIntervalMs = 60000;

  // First-load timings of this unit's format in this launch (ms; 0 until recorded).
  struct FirstLoadDurations {
    int64_t SdkInitToFirstLoaded = 0;
    int64_t AdsSdkPrepareToFirstLoaded = 0;
    int64_t AdsSdkInitToFirstLoaded = 0;
  };

  // --- the engine's part ---
  virtual framework::AdUnitId AdUnitId() const = 0;
  virtual framework::AdType AdType() const = 0;
  virtual engine::Task<AdCause> RequestLoad() = 0;
  virtual engine::Task<AdCause> RequestShow(std::string scene, bool ignoreCheck, ObjectMap parameters) = 0;
  virtual engine::Task<bool> RequestHide() = 0;
  virtual engine::Task<bool> RequestDispose() = 0;
  virtual engine::Task<AdCause> RequestReset() { return engine::FromResult(AdCause::InternalError); }

  // Whether a show may go ahead; the formats add their rules.
  virtual AdCause ValidateShow(const std::string& scene, bool ignoreCheck, const ObjectMap& parameters) {
    return AdCause::Success;
  }
  // Called once by the engine after construction: a kept format gets its keeper.
  virtual void Init();
  // The unit's class name, as the logs and the keeper name it.
  virtual std::string TypeName() const;
  std::string AuditName() const { return TypeName() + "-AuditObs"; }

  // --- the contract ---
  std::string Name() const override { return TypeName(); }
  engine::Observable<bool> ObservableLoaded() const override { return _loadedSubject.AsObservable(); }
  bool Loaded() const override { return _loadedSubject.Value(); }
  engine::Task<AdCause> Load() override;
  engine::Task<bool> Hide() override;
  engine::Task<AdCause> Show(std::string scene, bool ignoreCheck, ObjectMap parameters) override;
  engine::Task<bool> Reset() override;
  engine::Task<AdState> RefreshState() override;
  engine::Task<bool> Dispose() override;
  bool IsFullscreenAds() const override { return AdType() != framework::AdType::Banner; }
  void Retry() override;
  void Preload() override;
  void SetLoaded(bool loaded) override;

  std::string Scene() const;
  std::string LoadScene() const;
  int32_t LoadCount() const;
  FirstLoadDurations FirstLoaded() const;

  // --- timers (ms on the wall clock; a missing timer is logged and reads as 0) ---
  void RecordAt(const std::string& name);
  int64_t CompleteAt(const std::string& name);
  int64_t Elapsed(const std::string& name);
  // Whether the timer runs, and for how long.
  bool TryElapsed(const std::string& name, int64_t& elapsed) const;
  void StartAccumulating(const std::string& name) { RecordAt(name); }
  // Adds the running time to the name's sum and answers the sum.
  int64_t PauseAccumulating(const std::string& name);
  int64_t Accumulated(const std::string& name) const;
  // Clears both timer maps, both scenes and the load count.
  void ResetAudit();

  // --- the unit's own callbacks: bookkeeping (full-screen formats), then every observer ---
  void OnRequestShow(AdsBundle& bundle) override;
  void OnRequestLoad(AdsBundle& bundle) override;
  void OnRequestReset(AdsBundle& bundle) override;
  void OnAdLoaded(AdsBundle& bundle) override;
  void OnAdLoadFailed(AdsBundle& bundle) override;
  void OnAdDisplayed(AdsBundle& bundle) override;
  void OnAdDisplayFailed(AdsBundle& bundle) override;
  void OnAdClicked(AdsBundle& bundle) override;
  void OnAdHidden(AdsBundle& bundle) override;

 protected:
  // The framework event's callback with a new bundle of this unit; an event outside the
  // enumeration is std::out_of_range.
  void DispatchAdEvent(AdEvent event, ObjectMap arguments, std::string_view engineEvent);
  static bool DebugLogging();
  AdsBundle MakeBundle(ObjectMap arguments = {});

 private:
  std::shared_ptr<AdsKeeperHandler> Keeper() const;
  void RefreshFullscreenLoadedDuration();
  void StoreReadyDuration(int64_t sum) const;
  void WriteCreativeProperties(const AdsBundle& bundle);

  mutable std::mutex _timerLock;  // the timers, the scenes, the load count
  std::map<std::string, int64_t> _timers;
  std::map<std::string, int64_t> _readyDuration;
  std::string _scene;
  std::string _loadScene;
  int32_t _loadCount = 0;
  FirstLoadDurations _firstLoaded;
  engine::ReactiveProperty<bool> _loadedSubject{false};
};

template <class T>
class SingleAds : public SingleAdsBase {
 public:
  using EventType = T;

  // The engine's callbacks and the framework event each one is.
  virtual const std::map<T, AdEvent>& EventsMapping() const = 0;

  // The engine's entry for a callback; an unmapped one is ignored.
  void DispatchEvent(const T& event, ObjectMap arguments = {}) {
    const auto& mapping = EventsMapping();
    auto found = mapping.find(event);
    if (found == mapping.end()) return;
    DispatchAdEvent(found->second, std::move(arguments), DebugLogging() ? EventText(event) : std::string());
  }

 private:
  static std::string EventText(const T& event) {
    if constexpr (std::is_enum_v<T>) {
      return std::to_string(static_cast<long long>(event));
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
      return std::string(std::string_view(event));
    } else if constexpr (std::is_arithmetic_v<T>) {
      return std::to_string(event);
    } else {
      return "event";
    }
  }
};

}  // namespace mavo::sdk::framework
