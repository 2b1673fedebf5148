#pragma once
// The values every ad request passes around: the format, the outcome, a unit's state and events,
// the answer of a show road, one chance to show a full-screen ad, what a unit hands to its
// observers, and the game's last check before an interstitial shows.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>

#include "engine/core/Task.h"
#include "framework/core/utils/ObjectValue.h"

namespace mavo::sdk::framework {

class AdsDelegate;

// The framework's format; the native ad bridge numbers its own (`mavo::varozu::ads::plexaads::AdType`).
enum class AdType { Banner = 0, Interstitial = 1, Rewarded = 2, Mrec = 3, Native = 4, Unknown = 5 };

// "banner", "interstitial", "rewarded_video", "mrec", "native", else "unknown".
const char* ToAdTypeName(AdType type);
// The member's own name: "Banner", "Interstitial" … ("Unknown" for any other value).
const char* AdTypeMemberName(AdType type);

enum class AdCause {
  Success = 0,
  DelayedSuccess = 1,
  DisplayFailed = 2,
  AlreadyLoaded = 3,
  LoadFailed = 4,
  RequestFailed = 5,
  DisabledScene = 6,
  AdsDisabled = 7,
  InvalidRequest = 8,
  TooFrequent = 9,
  Canceled = 10,
  InternalError = 11,
  LoadTimeout = 12,
  RewardedFailed = 13,
  UnknownError = 14,
  LifecycleError = 15,
  ShowTimeout = 16,
  Conflict = 17,
  PremiumNoAds = 18,
  Ignore = 19,
  SdkNotReady = 20,
  NoResponse = 21,
  NotImpl = 22,
  InvalidInstance = 23,
  AdsIncomplete = 24,
  FakeAds = 25,
  NotReady = 26,
  ImpCap = 27,
};

const char* AdCauseName(AdCause cause);
inline bool IsSuccess(AdCause cause) { return static_cast<int>(cause) < 2; }
// The result an opportunity record reports: "preload_success", "user_cancel" …; the other causes
// "unknown_" + their name in lower case, a value outside the enumeration "unknown_" + its number.
std::string ToOpportunityResult(AdCause cause);

// What the engine says of a unit.
enum class AdState { Created = 0, Loading = 1, Failed = 2, Loaded = 3, Unknown = -100 };
const char* AdStateName(AdState state);

// The framework's unit events; an engine maps its own callbacks onto them.
enum class AdEvent {
  AdLoaded = 0,
  AdLoadFailed = 1,
  AdDisplayed = 2,
  AdDisplayFailed = 3,
  AdClick = 4,
  AdHidden = 5,
  AdRewarded = 6,
  AdAmazonRequestCompleted = 7,
};

enum class BannerPosition { Top = 0, Bottom = 1, Start = 2, End = 3 };

struct AdsResult {
  AdType Type = AdType::Unknown;
  AdCause Cause = AdCause::UnknownError;
  std::string InternalCause;  // for diagnostics; empty when none

  static AdsResult Build(AdType type, AdCause cause, std::string internalCause = {}) {
    return AdsResult{type, cause, std::move(internalCause)};
  }
  static AdsResult Success(AdType type) { return AdsResult{type, AdCause::Success, {}}; }
  // "AdsResult{Type: Interstitial, Cause: Success, InternalCause: }"
  std::string ToString() const;
};

// One chance to show a full-screen ad, from its request to its answer. Sequence numbers are
// process-wide and start at 1.
class AdOpportunity {
 public:
  static AdOpportunity Create(framework::AdType type, std::string scene);

  framework::AdType AdType() const { return _type; }
  const std::string& Scene() const { return _scene; }
  int64_t At() const { return _at; }  // creation, Unix ms
  int32_t Sequence() const { return _sequence; }
  // "[3]#Interstitial#main_win#1767225600000"
  std::string SessionId() const;
  // Milliseconds since creation.
  int32_t Elapsed() const;
  // "INTER", "REWARDED", "NATIVE"; every other format "NOT_SUPPORTED".
  std::string AdFormat() const;
  // "AdOpportunity{AdType=Interstitial, Scene='main_win', At=1767225600000}"
  std::string ToString() const;

 private:
  AdOpportunity(framework::AdType type, std::string scene, int64_t at, int32_t sequence)
      : _type(type), _scene(std::move(scene)), _at(at), _sequence(sequence) {}
  framework::AdType _type;
  std::string _scene;
  int64_t _at;
  int32_t _sequence;
};

// What a unit hands to its observers: the unit, the engine's event arguments and the extras the
// unit adds (durations). Lookups never fail: a missing or unconvertible value gives the default.
struct AdsBundle {
  std::string AdUnitId;  // the unit's id, "unknown" when it has none
  ObjectMap Arguments;
  ObjectMap Extras;
  std::shared_ptr<AdsDelegate> Ads;  // none for a bundle made outside a unit

  // The argument converted: numbers and flags from one another and from their texts, texts
  // from any value.
  std::string GetString(const std::string& key, std::string defaultValue = {}) const;
  int32_t GetInt(const std::string& key, int32_t defaultValue = 0) const;
  double GetDouble(const std::string& key, double defaultValue = 0) const;
  bool GetBool(const std::string& key, bool defaultValue = false) const;
  // The argument when it holds a T (an enumeration is read from its number), else the default.
  template <class T>
  T GetValue(const std::string& key, T defaultValue) const { return ValueOf(Arguments, key, defaultValue); }

  void SetExtras(const std::string& key, ObjectValue value) { Extras[key] = std::move(value); }
  template <class T>
  T GetExtras(const std::string& key, T defaultValue) const { return ValueOf(Extras, key, defaultValue); }

  // An enumeration as the number an argument carries.
  template <class E>
  static ObjectValue EnumValue(E value) { return static_cast<int32_t>(value); }

 private:
  template <class T>
  static T ValueOf(const ObjectMap& map, const std::string& key, T defaultValue) {
    auto found = map.find(key);
    if (found == map.end()) return defaultValue;
    const ObjectValue& value = found->second;
    if constexpr (std::is_enum_v<T>) {
      if (auto* number = std::get_if<int32_t>(&value)) return static_cast<T>(*number);
      if (auto* wide = std::get_if<int64_t>(&value)) return static_cast<T>(*wide);
      return defaultValue;
    } else {
      if (auto* held = std::get_if<T>(&value)) return *held;
      return defaultValue;
    }
  }
};

// The game's last word before an interstitial shows: false refuses it (ImpCap).
using AdsChecker = std::function<bool()>;
// A caller's own condition on a configuration check: false makes the check answer InvalidRequest.
using AdsValidator = std::function<engine::Task<bool>()>;

}  // namespace mavo::sdk::framework
