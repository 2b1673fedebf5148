#pragma once
// The bridge's seam on Android: one Java object of the plug-in ("PlexaAdsPlugin", made with the
// current activity) and one native call gate whose looper thread makes every call into it, in the
// order handed over. Each operation follows one pattern: the plug-in must exist (and, but for
// `Initialize`, `AfterAcceptPrivacy` and `UpdateOrientation`, have answered `Initialize` with
// true); the Java call runs on the looper; success logs one debug line under "PlexaAdsAndroidApi",
// and any failure becomes the operation's `AdOperationException` (its Chinese message, "method"
// and the operation's values in the context, the engine id where there is one, the caught error
// as cause), logged at error level and raised to the awaiting caller.
//
// `Initialize` is a callback-style call: the plug-in answers later through the request handler.
// The gate's reply limit (`AndroidNativeGate::Settings::replyLimit`) bounds that wait, so a
// plug-in that never answers fails it with the gate's 1004 instead of holding the start for ever.
// The profile's secrets are masked in its log line and in its error context.
//
// A show request is read on the caller's thread, where the plug-in's request builder also runs;
// only its placement reaches the plug-in (a banner's position and offset only the error context).
// Operations still in flight must not outlive the object (the pass-through keeps one for the
// process).
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "framework/nativeads/jni/IPlexaAdsPlatformApi.h"
#include "framework/nativeads/records/PlexaAdsException.h"
#include "platform/native/JavaObject.h"

namespace mavo::varozu::platform::native {
class AndroidNativeGate;
}

namespace mavo::varozu::ads::plexaads {

class RequestHandler;
class RelayEventHandler;
class AnalyticsEventHandler;

class PlexaAdsAndroidApi final : public IPlexaAdsPlatformApi {
 public:
  static constexpr const char* TAG = "PlexaAdsAndroidApi";
  static constexpr const char* JAVA_CLASS = "mavo.plexa.ads.PlexaAdsPlugin";
  static constexpr const char* BANNER_SUFFIX = "_Banner";
  static constexpr const char* INTERSTITIAL_SUFFIX = "_Interstitial";
  static constexpr const char* NATIVE_INTERSTITIAL_SUFFIX = "_NativeInterstitial";
  static constexpr const char* REWARDED_SUFFIX = "_Rewarded";
  static constexpr const char* KT_SUFFIX = "Kt";
  static constexpr const char* SHOW_REQUEST_BUILDERS = "mavo.plexa.ads.ShowRequestBuilders";

  // Makes the plug-in object with the current activity and starts the gate's looper thread; a
  // failure (no activity, no plug-in class) is raised as it came, and nothing is made.
  PlexaAdsAndroidApi();
  ~PlexaAdsAndroidApi() override;
  PlexaAdsAndroidApi(const PlexaAdsAndroidApi&) = delete;
  PlexaAdsAndroidApi& operator=(const PlexaAdsAndroidApi&) = delete;

  engine::Task<bool> Initialize(const PlexaAdsProfile& adsProfile, RelayEventListener relayEventListener,
                                AnalyticsEventListener analyticsEventListener) override;

  engine::Task<int64_t> CreateBannerAd(std::string adsConfigJson) override;
  engine::Task<void> InitializeBannerAd(int64_t engineID) override;
  engine::Task<bool> LoadBannerAd(int64_t engineID) override;
  engine::Task<bool> ShowBannerAd(int64_t engineID, const BannerShowRequest* showRequest) override;
  engine::Task<bool> HideBannerAd(int64_t engineID) override;
  engine::Task<std::string> GetBannerStatus(int64_t engineID) override;
  engine::Task<bool> DestroyBannerAd(int64_t engineID) override;

  engine::Task<int64_t> CreateInterstitialAd(std::string adsConfigJson) override;
  engine::Task<void> InitializeInterstitialAd(int64_t engineID) override;
  engine::Task<bool> LoadInterstitialAd(int64_t engineID) override;
  engine::Task<bool> ShowInterstitialAd(int64_t engineID, const InterstitialShowRequest* showRequest) override;
  engine::Task<std::string> GetInterstitialAdStatus(int64_t engineID) override;
  engine::Task<bool> DestroyInterstitialAd(int64_t engineID) override;

  engine::Task<int64_t> CreateNativeInterstitialAd(std::string adsConfigJson) override;
  engine::Task<void> InitializeNativeInterstitialAd(int64_t engineID) override;
  engine::Task<bool> LoadNativeInterstitialAd(int64_t engineID) override;
  engine::Task<bool> ShowNativeInterstitialAd(int64_t engineID, const NativeInterstitialShowRequest* showRequest) override;
  engine::Task<std::string> GetNativeInterstitialAdStatus(int64_t engineID) override;
  engine::Task<bool> DestroyNativeInterstitialAd(int64_t engineID) override;

  engine::Task<int64_t> CreateRewardedAd(std::string adsConfigJson) override;
  engine::Task<void> InitializeRewardedAd(int64_t engineID) override;
  engine::Task<bool> LoadRewardedAd(int64_t engineID) override;
  engine::Task<bool> ShowRewardedAd(int64_t engineID, const RewardedShowRequest* showRequest) override;
  engine::Task<std::string> GetRewardedAdStatus(int64_t engineID) override;
  engine::Task<bool> DestroyRewardedAd(int64_t engineID) override;

  engine::Task<void> OpenDebugger(std::string platform) override;
  engine::Task<void> AfterAcceptPrivacy() override;
  engine::Task<bool> IsTablet() override;
  engine::Task<void> UpdateUid2Token(std::optional<std::string> uid2Token) override;
  engine::Task<void> UpdateOrientation(PlexaAdsOrientation orientation) override;
  engine::Task<void> ClearEngineCaches() override;
  engine::Task<void> AxonEventTrace(std::optional<std::string> eventName,
                                    std::optional<platform::native::NativeMap> eventParam) override;

  // Lets the plug-in object and the three handlers go; later operations fail as not ready. The
  // gate keeps running.
  void Dispose();

  bool IsInitialized() const { return _isInitialized.load(); }

  // One operation's fixed texts: its name (the "method" entry), error message and debug line.
  struct Operation {
    const char* name;
    const char* message;
    const char* line;
  };
  struct Format;
  template <class T>
  struct Job;

 private:
  ::platform::native::JavaObject Plugin() const;
  void AssertPluginIsReady(const char* method) const;
  void AssertIsInitialized(const char* method) const;

  template <class T>
  engine::Task<T> Perform(Job<T> job);
  engine::Task<void> PerformVoid(Job<void> job);

  engine::Task<int64_t> Create(const Format& format, std::string adsConfigJson);
  engine::Task<void> InitializeAd(const Format& format, int64_t engineID);
  engine::Task<bool> Load(const Format& format, int64_t engineID);
  engine::Task<bool> Show(const Format& format, int64_t engineID, const AdShowRequest* showRequest,
                          ExceptionContext context);
  engine::Task<std::string> Status(const Format& format, int64_t engineID);
  engine::Task<bool> Destroy(const Format& format, int64_t engineID);

  mutable std::mutex _mutex;  // the handles below, replaced by `Initialize` and `Dispose`
  ::platform::native::JavaObject _plugin;
  std::shared_ptr<platform::native::AndroidNativeGate> _nativeGate;
  std::atomic<bool> _isInitialized{false};
  bool _disposed = false;
  std::shared_ptr<RequestHandler> _requestHandler;
  std::shared_ptr<RelayEventHandler> _relayEventHandler;
  std::shared_ptr<AnalyticsEventHandler> _analyticsEventHandler;
};

}  // namespace mavo::varozu::ads::plexaads
