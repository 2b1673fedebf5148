#pragma once
// Service header.
// The mediation SDK an ad engine drives, by role: audience segments; the start and its
// initialised event (with the country the SDK learnt); options (callbacks on the main thread or
// on the SDK's own thread, muted, verbose logging, extra parameters); per-format callbacks that
// carry the unit id and the ad's or the error's information; ready checks, loads and shows with a
// placement name; a unit's local extra parameters; banners; event tracking; and the mediation
// debugger screen. An engine is handed the SDK by whoever builds it and never looks it up
// itself; on the desktop it is the local test ad network (TestAdNetwork.h).
//
// Calls are taken on any thread. A callback never runs inside the call that caused it: while
// callbacks-on-main is on (the start value) it runs on the main thread in a later queue phase,
// otherwise on the SDK's own thread; either way one at a time, in the order things happened.
// Every subscriber of a format hears every unit of that format (each checks the unit id).
#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace platform::adnetwork {

enum class AdFormat { Rewarded, Interstitial, Banner };

// The format as the SDK's ad information names it: "REWARDED", "INTER", "BANNER".
const char* AdFormatLabel(AdFormat format);

// One ad as the SDK describes it.
struct AdInfo {
  std::string adUnitId;
  std::string format;  // AdFormatLabel
  std::string networkName;
  std::string networkPlacement;
  std::string creativeId;
  std::string placement;  // the show's placement; empty before a show
  double revenue = 0;     // USD of one impression
  std::string waterfallName;
  // "AdInfo{adUnitId=…, format=…, network=…, …}"
  std::string ToString() const;
};

struct ErrorInfo {
  int code = 0;
  std::string message;
  std::string waterfallName;
  std::string ToString() const;
};

struct Reward {
  std::string label;
  int amount = 0;
};

// What the SDK learnt while it started.
struct SdkConfiguration {
  bool isSuccessfullyInitialized = false;
  std::string countryCode;  // two letters; empty until the start ended
};

struct Segment {
  int key = 0;
  std::vector<int> values;
  bool operator==(const Segment&) const = default;
};
using SegmentCollection = std::vector<Segment>;

enum class BannerPosition { TopLeft, TopCenter, TopRight, Centered, CenterLeft, CenterRight, BottomLeft, BottomCenter, BottomRight };

struct BannerColor {
  float r = 0, g = 0, b = 0, a = 1;
  bool operator==(const BannerColor&) const = default;
};

using AdCallback = std::function<void(const std::string& unitId, const AdInfo& ad)>;
using ErrorCallback = std::function<void(const std::string& unitId, const ErrorInfo& error)>;
using DisplayFailedCallback = std::function<void(const std::string& unitId, const ErrorInfo& error, const AdInfo& ad)>;
using ReviewCreativeIdCallback =
    std::function<void(const std::string& unitId, const std::string& reviewCreativeId, const AdInfo& ad)>;
using RewardCallback = std::function<void(const std::string& unitId, const Reward& reward, const AdInfo& ad)>;

// The callbacks of a full-screen format; a member left empty is not subscribed.
struct FullscreenCallbacks {
  AdCallback onLoaded;
  ErrorCallback onLoadFailed;
  AdCallback onDisplayed;
  DisplayFailedCallback onDisplayFailed;
  AdCallback onClicked;
  AdCallback onHidden;
  AdCallback onRevenuePaid;
  ReviewCreativeIdCallback onReviewCreativeIdGenerated;
  RewardCallback onReceivedReward;  // rewarded only: the ad was watched to the end (before it hides)
};

struct BannerCallbacks {
  AdCallback onLoaded;
  ErrorCallback onLoadFailed;
  AdCallback onClicked;
  AdCallback onRevenuePaid;
  AdCallback onExpanded;
  AdCallback onCollapsed;
  ReviewCreativeIdCallback onReviewCreativeIdGenerated;
};

class MediationSdk {
 public:
  // Names one subscription; 0 is none.
  using Subscription = uint64_t;

  virtual ~MediationSdk() = default;

  // --- start ---
  virtual void SetSegmentCollection(SegmentCollection segments) = 0;
  virtual Subscription SubscribeSdkInitialized(std::function<void(const SdkConfiguration&)> callback) = 0;
  // Starts the SDK (no ad-unit list): the initialised event follows, once per start.
  virtual void InitializeSdk() = 0;
  virtual bool IsInitialized() const = 0;
  virtual SdkConfiguration Configuration() const = 0;

  // --- options ---
  virtual void SetInvokeEventsOnMainThread(bool onMainThread) = 0;
  virtual void SetMuted(bool muted) = 0;
  virtual void SetVerboseLogging(bool verbose) = 0;
  virtual void SetExtraParameter(const std::string& key, const std::string& value) = 0;

  // --- callbacks ---
  // `format` is Interstitial or Rewarded.
  virtual Subscription Subscribe(AdFormat format, FullscreenCallbacks callbacks) = 0;
  virtual Subscription SubscribeBanner(BannerCallbacks callbacks) = 0;
  // Any subscription; once gone, its callbacks are not called again. Unknown ids are ignored.
  virtual void Unsubscribe(Subscription subscription) = 0;

  // --- full-screen formats (Interstitial, Rewarded) ---
  virtual bool IsReady(AdFormat format, const std::string& unitId) const = 0;
  // Ignored while the unit loads or holds an ad, and before the SDK is up.
  virtual void Load(AdFormat format, const std::string& unitId) = 0;
  // A unit without an ad, or a show while another ad is open, answers a display failure.
  virtual void Show(AdFormat format, const std::string& unitId, const std::string& placement,
                    const std::string& customData = {}) = 0;
  // Any format, banners included: what the next load of the unit carries to the networks.
  virtual void SetLocalExtraParameter(AdFormat format, const std::string& unitId, const std::string& key,
                                      std::any value) = 0;

  // --- banners ---
  virtual void CreateBanner(const std::string& unitId, BannerPosition position) = 0;
  virtual void SetBannerExtraParameter(const std::string& unitId, const std::string& key, const std::string& value) = 0;
  virtual void SetBannerBackgroundColor(const std::string& unitId, BannerColor color) = 0;
  virtual void SetBannerPlacement(const std::string& unitId, const std::string& placement) = 0;
  virtual void StartBannerAutoRefresh(const std::string& unitId) = 0;
  virtual void StopBannerAutoRefresh(const std::string& unitId) = 0;
  virtual void LoadBanner(const std::string& unitId) = 0;
  virtual void ShowBanner(const std::string& unitId) = 0;
  virtual void HideBanner(const std::string& unitId) = 0;
  virtual void DestroyBanner(const std::string& unitId) = 0;

  // --- other ---
  virtual void TrackEvent(const std::string& name, const std::map<std::string, std::string>& parameters) = 0;
  virtual void ShowMediationDebugger() = 0;
};

}  // namespace platform::adnetwork
