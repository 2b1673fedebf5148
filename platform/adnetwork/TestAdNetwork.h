#pragma once
// The mediation SDK on a desktop: a local ad network over named test networks
// (TestNetworkSetup: fill patterns, latencies, failures, revenue, creative ids, a waterfall per
// ad unit id, how the start goes), from `spotdiff --ads-network FILE`; without a file one
// default network that the `--device ads-...` keys set (engine::DeviceSettings). Its ads are
// real screens drawn by the engine: the AdCard with a countdown and a close button, a tap on
// it a click; a rewarded ad grants only when watched to the end. A bar stands for a shown banner
// (at its position, in its background colour, one per unit id); while its automatic refresh runs
// it loads its next ad through its waterfall on the setup's timer, each a loaded (or failed)
// callback, and each ad shown a paid impression. The mediation debugger lists what the SDK knows. The one process-wide network is
// handed to the ad engine by whoever builds the engine.
//
// Its state is guarded: calls come from any thread. Loads, shows and screens run on the main
// thread (a call from elsewhere is moved there); callbacks go out as MediationSdk.h says, those
// on its own thread each holding an awaited-work ticket until delivered, so a lockstep frame
// sees them.
#include <any>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/TimerOwner.h"
#include "engine/scene/Ref.h"
#include "platform/adnetwork/AdCard.h"
#include "platform/adnetwork/MediationDebugger.h"
#include "platform/adnetwork/MediationSdk.h"
#include "platform/adnetwork/TestNetworkSetup.h"

namespace engine {
class GameObject;
}

namespace platform::adnetwork {

class TestAdNetwork final : public MediationSdk {
 public:
  // What the --device ads-… keys set: the default network (when no file names the networks)
  // and how shows go.
  struct Settings {
    bool initialize = true;         // the SDK's start succeeds
    double loadLatency = 1.0;       // seconds of unscaled time from a load request to its answer
    bool fillRewarded = true;       // a rewarded load fills
    bool fillInterstitial = true;   // an interstitial load fills
    bool failShow = false;          // a show fails at once
    double adDuration = 5.0;        // seconds an ad runs before it counts as watched
    bool reportTwice = false;       // a faulty SDK: a display failure is reported as the ad opens, besides its close
    double bannerRefresh = 10.0;    // seconds between a shown banner's refreshes (while its refresh runs)
  };
  // The app's choice: the networks file, none for the default network.
  struct NetworkSettings {
    std::string file;
  };
  static constexpr const char* kDefaultNetwork = "Test Network";
  static constexpr const char* kCardLabelTerm = "ads_card_test_ad";
  // Display failures of our own.
  static constexpr int kNotReadyCode = -23;
  static constexpr int kShowFailedCode = -5001;
  static constexpr int kAlreadyShowingCode = -5002;

  static TestAdNetwork& Instance();
  // Reads the networks file; false with a message naming the field (or the file) on a fault.
  static bool Apply(const NetworkSettings& settings, std::string* error);

  // One of its --device settings by key: ads-init (0|1), ads-latency (seconds), ads-fill (all|none|
  // rewarded|interstitial), ads-show-fail (0|1), ads-report-twice (0|1), ads-duration (seconds),
  // ads-banner-refresh (seconds).
  // False with a message for a bad one or a key of another service.
  bool ApplySetting(std::string_view key, std::string_view value, std::string* error = nullptr);
  // Main thread.
  Settings& GetSettings() { return _settings; }
  // The networks loads ask: the file's, else the default network of the settings.
  void UseNetworks(std::optional<TestNetworkSetup> setup);
  TestNetworkSetup Networks() const;

  // --- MediationSdk ---
  void SetSegmentCollection(SegmentCollection segments) override;
  Subscription SubscribeSdkInitialized(std::function<void(const SdkConfiguration&)> callback) override;
  void InitializeSdk() override;
  bool IsInitialized() const override;
  SdkConfiguration Configuration() const override;
  void SetInvokeEventsOnMainThread(bool onMainThread) override;
  void SetMuted(bool muted) override;
  void SetVerboseLogging(bool verbose) override;
  void SetExtraParameter(const std::string& key, const std::string& value) override;
  Subscription Subscribe(AdFormat format, FullscreenCallbacks callbacks) override;
  Subscription SubscribeBanner(BannerCallbacks callbacks) override;
  void Unsubscribe(Subscription subscription) override;
  bool IsReady(AdFormat format, const std::string& unitId) const override;
  void Load(AdFormat format, const std::string& unitId) override;
  void Show(AdFormat format, const std::string& unitId, const std::string& placement,
            const std::string& customData = {}) override;
  void SetLocalExtraParameter(AdFormat format, const std::string& unitId, const std::string& key,
                              std::any value) override;
  void CreateBanner(const std::string& unitId, BannerPosition position) override;
  void SetBannerExtraParameter(const std::string& unitId, const std::string& key, const std::string& value) override;
  void SetBannerBackgroundColor(const std::string& unitId, BannerColor color) override;
  void SetBannerPlacement(const std::string& unitId, const std::string& placement) override;
  void StartBannerAutoRefresh(const std::string& unitId) override;
  void StopBannerAutoRefresh(const std::string& unitId) override;
  void LoadBanner(const std::string& unitId) override;
  void ShowBanner(const std::string& unitId) override;
  void HideBanner(const std::string& unitId) override;
  void DestroyBanner(const std::string& unitId) override;
  void TrackEvent(const std::string& name, const std::map<std::string, std::string>& parameters) override;
  void ShowMediationDebugger() override;

  // --- what a tester sees and does ---
  SdkState State() const;
  bool CallbacksOnMainThread() const;
  bool Muted() const;
  bool VerboseLogging() const;
  std::map<std::string, std::string> ExtraParameters() const;
  SegmentCollection Segments() const;
  std::vector<std::pair<std::string, std::map<std::string, std::string>>> TrackedEvents() const;
  // The unit's local extra parameter; empty when never set.
  std::any LocalExtraParameter(AdFormat format, const std::string& unitId, const std::string& key) const;
  // Whether any unit of the format seen so far holds an ad; loads every such unit.
  bool IsReady(AdFormat format) const;
  void Load(AdFormat format);
  // The open ad.
  bool IsShowing() const;
  std::string ShowingPlacement() const;
  std::optional<AdInfo> ShowingAd() const;
  int ShowCount(AdFormat format) const;
  // A tap on the open ad, and on its close button.
  void ClickAd();
  void CloseAd();
  double RemainingSeconds() const;
  bool IsBannerShown() const;
  // The unit's banner as the network holds it; none before it was created or after its destroy.
  struct BannerView {
    BannerPosition position;
    BannerColor color;
    std::string placement;
    std::map<std::string, std::string> extras;
    bool autoRefresh = false;
    bool shown = false;
    std::optional<AdInfo> ad;
    int loads = 0;  // answered loads, refreshes included
  };
  std::optional<BannerView> Banner(const std::string& unitId) const;
  bool IsDebuggerShown() const;
  void CloseDebugger();
  // Returns once the SDK's thread delivered everything posted so far.
  void FlushCallbacks();

  // Back to the state at process start (tests).
  static void Reset();

  ~TestAdNetwork() override;

 private:
  TestAdNetwork();
  // The next refresh of the unit's banner while its refresh `run` lasts (main thread).
  void ScheduleBannerRefresh(const std::string& unitId, uint64_t run, double period);
  struct Impl;
  std::unique_ptr<Impl> _impl;
  Settings _settings;
};

}  // namespace platform::adnetwork
