#pragma once
// The mediation SDK on a desktop: a local ad network. Its ads are real full-screen screens drawn
// by the engine: a "Test ad" card with a countdown and a close button (TestAdCard.h). A rewarded ad grants only
// when it was watched to the end; an interstitial succeeds once it was shown and closed. Load
// latency, fill and show failure are settable (`--device ads-...=`, registered with
// engine::DeviceSettings, or tests), so a player sees what the game does around an ad. The one
// process-wide network is handed to the ad engine by whoever builds the engine. Main thread;
// every result arrives in a later frame.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/TimerOwner.h"
#include "engine/core/Timers.h"
#include "engine/scene/Ref.h"
#include "platform/adnetwork/MediationSdk.h"

namespace engine {
class GameObject;
}

namespace platform::adnetwork {

class TestAdNetwork final : public MediationSdk {
 public:
  struct Settings {
    bool initialize = true;         // the network comes up when asked to
    double loadLatency = 1.0;       // seconds of unscaled time from a load request to its fill
    bool fillRewarded = true;       // a rewarded load fills
    bool fillInterstitial = true;   // an interstitial load fills
    bool failShow = false;          // showing fails at once (the handler reports no success)
    double adDuration = 5.0;        // seconds an ad runs before it counts as watched
    bool reportTwice = false;       // a faulty engine: a failure is reported as the ad opens, and again at its close
  };

  static TestAdNetwork& Instance();

  void SetEventListener(EventListener listener) override { _listener = std::move(listener); }

  // One of its --device settings by key: ads-init (0|1), ads-latency (seconds), ads-fill (all|none|
  // rewarded|interstitial), ads-show-fail (0|1), ads-report-twice (0|1), ads-duration (seconds).
  // False with a message for a bad one or a key of another service.
  bool ApplySetting(std::string_view key, std::string_view value, std::string* error = nullptr);
  Settings& GetSettings() { return _settings; }

  // Comes up unless set not to (ads-init=0).
  void Initialize() override;
  bool IsInitialized() const override { return _initialized; }

  bool IsReady(AdFormat format) const override;
  void Load(AdFormat format) override;
  void Show(AdFormat format, std::string placement, std::function<void(bool)> onClosed) override;
  bool IsShowing() const { return _showing; }
  const std::string& ShowingPlacement() const { return _placement; }
  int ShowCount(AdFormat format) const { return format == AdFormat::Rewarded ? _shownRewarded : _shownInterstitial; }

  // The ad screen's close button (also the tests' way to close it).
  void CloseAd();
  // Seconds left on the showing ad's countdown.
  double RemainingSeconds() const;

  void ShowBanner(std::string_view sceneName) override;
  void HideBanner() override;
  bool IsBannerShown() const { return _bannerShown; }

  // Back to the state at process start (tests).
  static void Reset();

 private:
  struct Slot {
    bool loaded = false;
    bool loading = false;
    engine::TimerHandle timer{};
  };
  Slot& SlotOf(AdFormat format) { return format == AdFormat::Rewarded ? _rewarded : _interstitial; }
  const Slot& SlotOf(AdFormat format) const { return format == AdFormat::Rewarded ? _rewarded : _interstitial; }
  void BuildScreen();
  void Finish(bool success);
  void Emit(AdEvent event, AdFormat format, const std::string& placement = {}) const {
    if (_listener) _listener(event, format, placement);
  }

  Settings _settings;
  bool _initialized = false;
  Slot _rewarded;
  Slot _interstitial;
  bool _showing = false;
  AdFormat _showingFormat = AdFormat::Rewarded;
  std::string _placement;
  std::function<void(bool)> _onClosed;
  engine::Ref<engine::GameObject> _screen;
  engine::Ref<engine::GameObject> _banner;
  bool _bannerShown = false;
  int _shownRewarded = 0;
  int _shownInterstitial = 0;
  EventListener _listener;
  engine::TimerOwner _timers;  // the loads; a reset cancels them
};

}  // namespace platform::adnetwork
