#pragma once
// The framework's game-facing facade: the one framework surface the game calls.
// Crash reports and custom keys go to the platform crash-reporting layer; remote
// values come from the platform remote-configuration service once it is installed.
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/core/MulticastAction.h"

namespace mavo::sdk::framework {

class LegacySDKProxy {
 public:
  // The framework's part of a run's settings (filled by the composition root).
  struct Settings {
    bool debug = false;              // a debug build: every log level reaches the sink
    std::string remoteConfigSource;  // the remote-configuration document's URL; empty: no service
  };
  // Hands the settings to the framework: the debug switch, and the remote-configuration service
  // when a source is given.
  static void Apply(const Settings& settings);

  // Whether this is a debug build of the framework; a production build answers false.
  static bool IsDebug();
  static void SetIsDebug(bool debug);

  // A non-fatal error report; nothing for a null error. Never throws.
  static void LogException(std::exception_ptr error) noexcept;
  static void LogException(const std::exception& error) noexcept;
  // Wraps the message in a plain error first.
  static void LogException(std::string_view message) noexcept;
  // Sets a key that goes with later crash reports; nothing when key or value is empty.
  static void CrashSetCustomKeys(std::string_view key, std::string_view value);

  // The fetched value of a remote key, else 0 / the empty text. The caller's default
  // is answered only while no remote-configuration table is installed.
  static int GetRemoteInt(std::string_view key, int defaultValue);
  static std::string GetRemoteString(std::string_view key, std::string_view defaultValue);
  // Installs the service with these values as its activated ones (tests); nullopt removes
  // the service again.
  static void SetRemoteValues(std::optional<std::map<std::string, std::string>> values);
  // Installs the service with the document's address.
  static void InstallRemoteConfig(std::string source);
  // The app's own values for the service's keys, answered where the fetched document has none.
  static void SetRemoteDefaults(std::map<std::string, std::string> defaults);
  static bool HasRemoteConfig();
  // Fetches and activates; raises Callbacks::Remote::OnRemoteFetchComplete on the main thread
  // with the outcome. Nothing without the service.
  static void FetchRemoteConfig();

  // Facts of the device as the framework's device layer reports them.
  struct Device {
    // The device's language code ("pt-BR", "en"); the empty text when it is not known.
    static std::string Language();
    // The device brand (the engine's device name when the native facts know none).
    static std::string Brand();
    static std::string Model();
    // The device's two-letter country code; the empty text when the locale names none.
    static std::string CountryCode();
  };

  // The player's main levels done ("b_level") and levels won ("b_play"), as user properties.
  static void SetUserBLevel(int level);
  static void SetUserBPlay(int play);
  // The user properties reported through the two calls above, in order.
  static std::vector<std::pair<std::string, std::string>> ReportedUserProperties();

  // Asks the platform for its in-app rating prompt. No store layer runs on a desktop: each
  // request is only counted.
  static void ShowRating();
  static int RatingRequests();

  // The app's product name and support mail address (the empty text when none).
  static std::string ProductName();
  static std::string SupportEmail();
  // The deployment's values of the two.
  static void SetAppSpec(std::string productName, std::string supportEmail);
  // The account's device id, else the engine's unique device identifier.
  static std::string DeviceId();
  // The signed-in account's uid; the empty text when none.
  static std::string UID();

  // Ads, served by the platform's ad network until the framework's ad engines exist.
  // Starts the ads layer (the framework's start-up does this once the game is ready).
  static void InitAds();
  // True once the ads layer has been initialised.
  static bool IsAdsReady();
  static bool IsRewardAdReady();
  static void LoadRewardAd();
  // `onResult` (placement, rewarded) runs on the main thread once the ad closed or failed;
  // rewarded only when the player earned the reward. The waiting-dialog function is not used.
  static void ShowRewardAd(const std::string& placement, std::function<void(std::string, bool)> onResult,
                           std::function<void()> waitingDialog = {});
  static bool IsInterstitialAdReady();
  static void LoadInterstitialAd();
  // `canShow` is asked just before the ad shows; `onComplete` (shown) runs once on the main thread.
  static void ShowInterstitial(const std::string& placement, std::function<bool()> canShow,
                               std::function<void(bool)> onComplete);
  static void ShowBanner(const std::string& sceneName);
  static void HideBanner();

  struct Callbacks {
    struct Remote {
      // Raised on the main thread after each fetch and activation; true on success.
      using OnRemoteFetchComplete_t = MulticastAction<bool>;
      static inline OnRemoteFetchComplete_t OnRemoteFetchComplete;
    };
  };
};

}  // namespace mavo::sdk::framework
