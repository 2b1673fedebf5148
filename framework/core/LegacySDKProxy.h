#pragma once
// The framework's game-facing facade: the one framework surface the game calls. Start-up, ads,
// analytics, remote values, app and device facts and rating are forwarded to the framework's
// services through small proxies; the framework's events reach the game through the callback
// holders, raised by the dispatchers. Analytics calls made before the framework is ready wait in
// a queue (at most 200) and are replayed once it is.
//
// The ad members are served by the facade's ads controller, whose unit observers raise the ad
// dispatchers on the main thread.
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/core/account/MavoUser.h"
#include "framework/core/ads/AdsController.h"
#include "framework/core/ads/records/AdTypes.h"
#include "framework/core/legacy/EventSetting.h"
#include "engine/core/Task.h"
#include "engine/reactive/Subscription.h"
#include "framework/core/utils/MulticastAction.h"

namespace mavo::sdk::framework {

class AppSpec;
class IRevaRuvProtocol;
class MavoRoot;
class ILegacySDKAnalyticsProxy;
class ILegacySDKPropertyProxy;
class ILegacySDKRemoteConfigProxy;

class LegacySDKProxy {
 public:
  // The framework's part of a run's settings (filled by the composition root).
  struct Settings {
    bool debug = false;              // a debug build: every log level reaches the sink
    std::string remoteConfigSource;  // the remote-configuration document's URL; empty: fetches fail
    std::string contentPrefix;       // the content server's root; empty: the app description's own
  };
  // Hands the settings to the framework: the debug switch, the document remote configuration
  // fetches and the content server the app description names.
  static void Apply(const Settings& settings);

  // --- start-up ---
  // Starts InitializeAsync and does not wait for it.
  static void Initialize(std::shared_ptr<IRevaRuvProtocol> protocol, std::shared_ptr<MavoRoot> root,
                         std::function<void(bool)> onInitResult, std::function<void()> onFirebaseReady);
  // The environment check, the ready callback (before the core starts), the core's start, then the
  // ready flags, the replay of queued analytics and the game's callbacks. `onInitResult` gets the
  // outcome in the main thread's next update step; a second call after success reports false.
  static engine::Task<void> InitializeAsync(std::shared_ptr<IRevaRuvProtocol> protocol, std::shared_ptr<MavoRoot> root,
                                            std::function<void(bool)> onInitResult,
                                            std::function<void()> onFirebaseReady);
  // True once InitializeAsync completed successfully; never reset.
  static bool IsInited();
  static bool IsFirebaseReady();
  // The app description of the flavour "main", made on first read and kept.
  static std::shared_ptr<const framework::AppSpec> AppSpec();

  static ILegacySDKAnalyticsProxy& AnalyticsProxy();
  static ILegacySDKPropertyProxy& PropertyProxy();
  static ILegacySDKRemoteConfigProxy& RemoteConfigProxy();

  // Whether this is a debug build of the app (the app's --debug); a release answers false.
  static bool IsDebug();
  static void SetIsDebug(bool debug);

  // --- analytics (queued until the framework is ready) ---
  // No data: an empty map; no setting: all four channels; priority -1 is 10.
  static void LogEvent(std::string_view name, const ObjectMap* data = nullptr, const EventSetting* setting = nullptr,
                       int priority = -1);
  static void SetUserProperty(std::string_view key, std::string_view value);
  // The player's main levels done ("b_level") and levels won ("b_play"), as user properties.
  static void SetUserBLevel(int level);
  static void SetUserBPlay(int play);
  // Sets a key that goes with later crash reports; nothing when key or value is empty.
  static void CrashSetCustomKeys(std::string_view key, std::string_view value);
  // A non-fatal error report; nothing for a null error. Never throws.
  static void LogException(std::exception_ptr error) noexcept;
  static void LogException(const std::exception& error) noexcept;
  // Wraps the message in a plain error first.
  static void LogException(std::string_view message) noexcept;
  static void AnalyticsApplySdkReady();
  // The user properties asked for through SetUserBLevel and SetUserBPlay, in order (tests).
  static std::vector<std::pair<std::string, std::string>> ReportedUserProperties();

  // --- remote values: the remote-configuration service's answer; the defaults given here are
  // not consulted, so a key nobody holds reads false, 0, 0.0 or "" ---
  static void FetchAll();
  static bool GetRemoteBool(std::string_view key, bool defaultValue = false);
  static int64_t GetRemoteLong(std::string_view key, int64_t defaultValue = 0);
  static int GetRemoteInt(std::string_view key, int defaultValue = 0);
  static double GetRemoteDouble(std::string_view key, double defaultValue = 0.0);
  static std::string GetRemoteString(std::string_view key, std::string_view defaultValue = {});
  // Test control: these values as the activated remote values and a new snapshot of them (no
  // fetch-complete callback); nullopt: no activated values.
  static void SetRemoteValues(std::optional<std::map<std::string, std::string>> values);

  // --- app and device facts ---
  static std::string ProductName();
  static std::string PrivacyUrl();
  static std::string TermsUrl();
  // The support mail address once the framework core exists, else "".
  static std::string SupportEmail();
  // Test control: the product name and support address in place of the app description's.
  static void SetAppSpec(std::string productName, std::string supportEmail);
  // The account's device id, else the engine's unique device identifier.
  static std::string DeviceId();
  // The account's user id; "" before there is one.
  static std::string UID();
  static std::string BannerId();
  static std::string PlatformName() { return "Android"; }

  struct Device {
    // The device's language code ("pt-BR", "en"); the empty text when it is not known.
    static std::string Language();
    // The device brand (the engine's device name when the native facts know none).
    static std::string Brand();
    static std::string Model();
    // The device's two-letter country code; the empty text when the locale names none.
    static std::string CountryCode();
  };

  // Asks the platform for its in-app rating prompt. No store layer runs on a desktop: each
  // request is only counted.
  static void ShowRating();
  static int RatingRequests();

  // --- ads ---
  // Whether the ads service reports initialised.
  static bool IsAdsReady();
  // False before IsInited, without network or before the ads service is initialised.
  static bool IsInterstitialAdReady();
  static bool IsNativeInterstitialAdReady();
  static bool IsRewardAdReady();
  // Only once IsInited.
  static void LoadInterstitialAd();
  static void LoadRewardAd();
  // `checker` is asked just before the ad shows (false: ImpCap). `onResult` (placement, shown)
  // and then `onAdsResultHandler` (placement, result) run on the main thread, each if given.
  static void CheckAndShowInterstitial(const std::string& placement, AdsChecker checker,
                                       std::function<void(std::string, bool)> onResult,
                                       std::function<void(std::string, AdsResult)> onAdsResultHandler = {});
  static void CheckAndShowNativeInterstitial(const std::string& placement, AdsChecker checker,
                                             std::function<void(std::string, bool)> onResult,
                                             std::function<void(std::string, AdsResult)> onAdsResultHandler = {});
  // `onResult` (placement, rewarded) once the ad closed or failed. Without the ads service and
  // without a loading dialog it answers false at once. A loading dialog hears of the ad's load
  // (within 90 s) and answers whether to go on.
  static void ShowRewardAd(const std::string& placement, std::function<void(std::string, bool)> onResult,
                           AdsController::LoadingDialog loadingDialog = {});
  static void ShowBanner(const std::string& scene);
  static void HideBanner();

  struct Callbacks {
    struct App {
      static inline MulticastAction<bool> OnAppPaused;
      static inline MulticastAction<> OnAppQuit;
    };
    struct Ads {
      static inline MulticastAction<> OnAdsInitComplete;
      static inline MulticastAction<std::string> OnBannerADStartLoad;
      static inline MulticastAction<> OnBannerADLoaded;
      static inline MulticastAction<std::string> OnInterstitialADStartLoad;
      static inline MulticastAction<> OnInterstitialADLoaded;
      static inline MulticastAction<AdsBundle> OnInterstitialAdsDisplayFailed;
      static inline MulticastAction<AdsBundle> OnInterstitialAdsLoadFailed;
      static inline MulticastAction<> OnInterstitialADClosed;
      static inline MulticastAction<> OnInterstitialADDisplayed;
      static inline MulticastAction<> OnInterstitialADClicked;
      static inline MulticastAction<std::string> OnRewardedADStartLoad;
      static inline MulticastAction<> OnRewardedADLoaded;
      static inline MulticastAction<AdsBundle> OnRewardedADClosed;
      static inline MulticastAction<> OnRewardADFailed;
      static inline MulticastAction<> OnRewardedADLoadFailed;
      static inline MulticastAction<> OnRewardedADDisplayFailed;
      static inline MulticastAction<> OnRewardedADDisplayed;
      static inline MulticastAction<> OnRewardedADClicked;
    };
    struct AdsExt {
      static inline MulticastAction<AdsBundle> OnBannerStartLoad, OnBannerLoaded, OnInterstitialStartLoad,
          OnInterstitialLoaded, OnInterstitialDisplayFailed, OnInterstitialLoadFailed, OnInterstitialClosed,
          OnInterstitialDisplayed, OnInterstitialClicked, OnRewardedStartLoad, OnRewardedLoaded, OnRewardedClosed,
          OnRewardFailed, OnRewardedLoadFailed, OnRewardedDisplayed, OnRewardedDisplayFailed, OnRewardedClicked;
    };
    struct Remote {
      // Raised on the main thread for every active snapshot; true when its fetch succeeded.
      using OnRemoteFetchComplete_t = MulticastAction<bool>;
      static inline OnRemoteFetchComplete_t OnRemoteFetchComplete;
    };
    struct SDK {
      static inline MulticastAction<bool> OnFirebaseReady;
      static inline MulticastAction<bool, std::optional<CloudUser>> OnFirebaseUserAuthResult;
      static inline MulticastAction<bool> OnSdkInitComplete;
    };
  };

  // Raise the holders synchronously on the calling thread.
  struct Dispatcher {
    struct App {
      static void InvokeOnAppPaused(bool paused) { Callbacks::App::OnAppPaused.Invoke(paused); }
      static void InvokeOnAppQuit() { Callbacks::App::OnAppQuit.Invoke(); }
    };
    struct Ads {
      static void InvokeOnAdsInitComplete();
      static void InvokeOnBannerADStartLoad(const AdsBundle& bundle);
      static void InvokeOnBannerADLoaded(const AdsBundle& bundle);
      static void InvokeOnInterstitialADStartLoad(const AdsBundle& bundle);
      static void InvokeOnInterstitialADLoaded(const AdsBundle& bundle);
      static void InvokeOnInterstitialAdsLoadFailed(const AdsBundle& bundle);
      static void InvokeOnInterstitialAdsDisplayFailed(const AdsBundle& bundle);
      static void InvokeOnInterstitialADDisplayed(const AdsBundle& bundle);
      static void InvokeOnInterstitialADClicked(const AdsBundle& bundle);
      static void InvokeOnInterstitialADClosed(const AdsBundle& bundle);
      static void InvokeOnRewardedADStartLoad(const AdsBundle& bundle);
      static void InvokeOnRewardedADLoaded(const AdsBundle& bundle);
      static void InvokeOnRewardedADLoadFailed(const AdsBundle& bundle);
      static void InvokeOnRewardedADDisplayFailed(const AdsBundle& bundle);
      static void InvokeOnRewardedADDisplayed(const AdsBundle& bundle);
      static void InvokeOnRewardedADClicked(const AdsBundle& bundle);
      static void InvokeOnRewardADClosed(const AdsBundle& bundle);
    };
    struct Firebase {
      static void InvokeOnInitComplete(bool success) { Callbacks::SDK::OnFirebaseReady.Invoke(success); }
      static void InvokeOnRemoteFetchComplete(bool success) { Callbacks::Remote::OnRemoteFetchComplete.Invoke(success); }
      static void InvokeOnFirebaseAuth(bool success, std::optional<CloudUser> user) {
        Callbacks::SDK::OnFirebaseUserAuthResult.Invoke(success, std::move(user));
      }
    };
    struct SDK {
      static void InvokeOnInitComplete(bool success) { Callbacks::SDK::OnSdkInitComplete.Invoke(success); }
    };
  };

 private:
  // The facade's ads controller, bound once the ads manager is ready, and the ads service's first
  // "initialised" to OnAdsInitComplete one frame later.
  static engine::Subscription SubscribeAds();
};

}  // namespace mavo::sdk::framework
