#pragma once
// The values every ad request passes around: the format, the outcome, the answer of a show road,
// what a unit hands to its observers, and the game's last check before an interstitial shows.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "framework/core/utils/ObjectValue.h"

namespace mavo::sdk::framework {

// The framework's format; the native ad bridge numbers its own (`mavo::varozu::ads::plexaads::AdType`).
enum class AdType { Banner = 0, Interstitial = 1, Rewarded = 2, Mrec = 3, Native = 4, Unknown = 5 };

// "banner", "interstitial", "rewarded_video", "mrec", "native", else "unknown".
const char* ToAdTypeName(AdType type);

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

// What a unit hands to its observers: the engine's event arguments and extras.
struct AdsBundle {
  std::string AdUnitId;  // the unit's id, "unknown" when it has none
  ObjectMap Arguments;
  ObjectMap Extras;
};

// The game's last word before an interstitial shows: false refuses it (ImpCap).
using AdsChecker = std::function<bool()>;

}  // namespace mavo::sdk::framework
