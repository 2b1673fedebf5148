#pragma once
// Service header.
// The maker's native ad mediation plug-in on the Java side, in the package "mavo.plexa.ads":
//
//   new PlexaAdsPlugin(activity)
//     initialize(int callId, String profileJson, IRequestHandler, IRelayEventHandler, IAnalyticsEventHandler)
//         answers later, on the plug-in's thread ("PlexaAdsPlugin"): requestHandler.onResponse(PlexaResponse)
//         with callId, success, message, result (a Boolean), errorCode, errorDetails (a java.util.Map)
//     isTablet() -> boolean, afterAcceptPrivacy(), clearEngineCaches(), openDebugger(String platform),
//     updateOrientation(int: 0 portrait, 1 landscape), updateUid2Token(String), axonTrackEvent(String, String json)
//   PlexaAdsPlugin_<F>Kt, F = Banner, Interstitial, NativeInterstitial, Rewarded (static functions):
//     create<F>Ad(plugin, String engineConfigJson) -> long id (-1: an invalid engine)
//     initialize<F>Ad(plugin, long), load<F>Ad(plugin, long) -> boolean, show<F>Ad(plugin, long, request) -> boolean,
//     get<F>AdState(plugin, long) -> String, destroy<F>Ad(plugin, long) -> boolean; hideBannerAd(plugin, long) -> boolean
//   ShowRequestBuilders: createBannerShowRequest, createInterstitialShowRequest,
//     createFullscreenNativeShowRequest, createRewardedShowRequest (String placement) -> a show request
//
// The profile JSON names the platforms to run, the debug mode and force-load-failed (every load then
// fails); an engine's configuration JSON its platform (one the profile runs) and unit id. A unit's
// state reads "none" (unknown or destroyed), "idle", "loading", "loaded", "showing", "active" (a
// shown banner) or "hidden". What a load gets comes from PlexaAdSupply.h; the ads are drawn as the
// test ad network's card marked "PLEXA" (the native interstitial with its own title, body and call
// to action). Ad lifecycle calls of IRelayEventHandler ("onAdLoaded", "onAdLoadFailed",
// "onAdDisplayed", "onAdDisplayFailed", "onAdHidden", "onAdClicked", "onAdRevenuePaid",
// "onUserRewarded") and analytics calls of IAnalyticsEventHandler ("onEvent") come from the
// reporting threads ("PlexaAdsReporter") as java.util.Map values with the bridge's keys.
//
// Test controls (below) script the answers: late or no "initialize" answers, Java exceptions from
// any method, the id a create answers, raw handler calls with null or malformed maps, several
// reporting threads at once. `--device plexa-installed=0|1` and `--device plexa-init=true|false|
// fail|bad|late|none` set the same from the command line. Reset with engine::ResetRegistry.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/native/JavaObject.h"

namespace platform::plexaadsplugin {

class PlexaAdsPluginLibrary {
 public:
  static constexpr const char* kPackage = "mavo.plexa.ads";
  static constexpr const char* kPluginClass = "mavo.plexa.ads.PlexaAdsPlugin";
  static constexpr const char* kBannerClass = "mavo.plexa.ads.PlexaAdsPlugin_BannerKt";
  static constexpr const char* kInterstitialClass = "mavo.plexa.ads.PlexaAdsPlugin_InterstitialKt";
  static constexpr const char* kNativeInterstitialClass = "mavo.plexa.ads.PlexaAdsPlugin_NativeInterstitialKt";
  static constexpr const char* kRewardedClass = "mavo.plexa.ads.PlexaAdsPlugin_RewardedKt";
  static constexpr const char* kBuildersClass = "mavo.plexa.ads.ShowRequestBuilders";
  static constexpr const char* kShowRequestClass = "mavo.plexa.ads.ShowRequest";
  static constexpr const char* kResponseClass = "mavo.plexa.ads.PlexaResponse";
  static constexpr const char* kRequestHandlerInterface = "mavo.plexa.ads.IRequestHandler";
  static constexpr const char* kRelayEventHandlerInterface = "mavo.plexa.ads.IRelayEventHandler";
  static constexpr const char* kAnalyticsEventHandlerInterface = "mavo.plexa.ads.IAnalyticsEventHandler";
  static constexpr const char* kAnswerThread = "PlexaAdsPlugin";
  static constexpr const char* kReportThread = "PlexaAdsReporter";
  // The screens its ads are drawn on.
  static constexpr const char* kAdScreen = "PlexaAdScreen";
  static constexpr const char* kBannerScreen = "PlexaAdBanner";
  static constexpr const char* kMark = "PLEXA";

  // How the plug-in answers "initialize".
  enum class InitAnswer {
    True,        // success, Boolean true
    False,       // success, Boolean false
    Failure,     // success false, errorCode "INIT_FAILED", a message and errorDetails
    NotBoolean,  // success, the String "ready"
    Late,        // held until ReleaseHeldAnswers
    None,        // never
  };

  struct Settings {
    bool installed = true;  // false: no class of the plug-in is registered (at the registry's next load)
    InitAnswer initAnswer = InitAnswer::True;
    // Java methods and functions that raise java.lang.IllegalStateException ("isTablet", "createBannerAd",
    // "createBannerShowRequest", "initialize" …).
    std::set<std::string, std::less<>> throwing;
    std::optional<int64_t> createResult;  // every create answers this id
    int reportThreads = 1;                // reporting threads the handler calls are dealt over
  };
  // Read on the plug-in's threads; change them before the calls they are for.
  static Settings CurrentSettings();
  static void Apply(const Settings& settings);
  // One of its --device settings by key (plexa-installed, plexa-init).
  static bool ApplySetting(std::string_view key, std::string_view value, std::string* error = nullptr);

  // Adds the classes to the registry (it adds itself to JavaLibraries).
  static void Register();

  // What the plug-in was called with, in order: the method, its arguments as texts (a profile JSON
  // as its length only), the calling thread's name.
  struct Call {
    std::string method;
    std::vector<std::string> args;
    std::string thread;
  };
  static std::vector<Call> Calls();
  // Plug-in objects constructed since the reset.
  static int ConstructedCount();

  // The held "initialize" answers go out now, in order, on the plug-in's thread.
  static void ReleaseHeldAnswers();
  // How many "initialize" answers are held. A call is recorded as it arrives and held only once
  // the plug-in has read it, so a test waits for this before it releases them.
  static int HeldAnswerCount();
  // A call of the newest plug-in's relay event handler ("onAdLoaded" …) or analytics handler
  // ("onEvent") with these arguments, as the plug-in makes it: from a reporting thread.
  static void Report(std::string method, std::vector<native::JavaValue> args);
  // Returns once every handler call and answer handed to the plug-in's threads has been made.
  static void Flush();

  // The newest plug-in's view of a unit: its state text ("none" for an unknown id), and what it
  // was last shown with.
  static std::string StateOf(int64_t engineId);
  static std::string PlacementOf(int64_t engineId);
};

}  // namespace platform::plexaadsplugin
