#pragma once
// The contract of an ad unit as callers see it (`AdsDelegate`), with the answers of a unit that
// does nothing, and `Ads`, which adds the text properties the diagnostics panel reads. Units are
// owned through shared pointers: a unit hands itself to its observers in every bundle.
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Task.h"
#include "engine/reactive/Observable.h"
#include "framework/core/ads/AdsLifecycleObserver.h"
#include "framework/core/ads/records/AdTypes.h"
#include "framework/core/utils/ObjectValue.h"

namespace mavo::sdk::framework {

class AdsDelegate : public AdsLifecycleOwner, public std::enable_shared_from_this<AdsDelegate> {
 public:
  // The loaded flag and its changes (the current value first).
  virtual engine::Observable<bool> ObservableLoaded() const;
  virtual bool Loaded() const { return false; }
  virtual engine::Task<AdCause> Load() { return engine::FromResult(AdCause::Ignore); }
  virtual engine::Task<bool> Hide() { return engine::FromResult(false); }
  virtual engine::Task<AdCause> Show(std::string scene, bool ignoreCheck, ObjectMap parameters) {
    return engine::FromResult(AdCause::Ignore);
  }
  virtual bool NeedReset() const { return false; }
  virtual engine::Task<bool> Reset() { return engine::FromResult(false); }
  virtual engine::Task<AdState> GetState() = 0;
  virtual bool IsFullscreenAds() const { return false; }
  // The shared stand-in a format without an engine unit gets (`FakeAds`).
  virtual bool IsPlaceholder() const { return false; }
  // Ask the unit's keeper to load again (Preload also restarts the back-off).
  virtual void Retry() {}
  virtual void Preload() {}
  virtual engine::Task<AdState> RefreshState() { return engine::FromResult(AdState::Unknown); }
};

class Ads : public AdsDelegate {
 public:
  // The unit's loaded flag as the keeper and the engine set it.
  virtual void SetLoaded(bool loaded) {}

  // Any thread.
  void SetProperty(std::string_view key, std::string value);
  std::optional<std::string> GetProperty(std::string_view key) const;
  std::map<std::string, std::string> Properties() const;
  void ClearProperties();

 private:
  mutable std::mutex _propertiesMutex;
  // A dozen entries written on every poll: a flat list is found faster than a tree.
  std::vector<std::pair<std::string, std::string>> _properties;
};

}  // namespace mavo::sdk::framework
