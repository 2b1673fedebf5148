// The ads page's panel of the native ad bridge, in a --debug run: it starts the desktop plug-in
// through the bridge service, shows the engine configuration the Plexa engine's store gives each
// format, makes, loads and shows an interstitial, a native interstitial and a rewarded engine, and
// lists the events the service routed to each engine's callback (they arrive on the plug-in's
// threads and are kept under a lock until the page reads them).
#include <array>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "app/AdsDemo.h"
#include "engine/reactive/CompositeDisposable.h"
#include "framework/ads/plexa/PlexaAdsConfigStore.h"
#include "framework/core/LegacySDKProxy.h"
#include "framework/nativeads/engines/PlexaAdsService.h"
#include "framework/nativeads/records/DefaultAdConfig.h"
#include "framework/nativeads/records/PlexaAdsConfig.h"
#include "framework/nativeads/records/SegmentCollection.h"
#include "platform/adnetwork/AdCard.h"

namespace app {
namespace {

namespace px = mavo::varozu::ads::plexaads;

struct Format {
  px::AdType type;
  const char* term;
  const char* english;
  const char* unit;
};
constexpr std::array<Format, 3> kFormats = {{
    {px::AdType::Interstitial, "ads_demo_plexa_interstitial", "Interstitial", "plexa-interstitial"},
    {px::AdType::NativeInterstitial, "ads_demo_plexa_native", "Native interstitial", "plexa-native"},
    {px::AdType::Rewarded, "ads_demo_plexa_rewarded", "Rewarded", "plexa-rewarded"},
}};

struct ConfigFormat {
  px::AdType type;
  const char* term;
  const char* english;
};
constexpr std::array<ConfigFormat, 4> kConfigFormats = {{
    {px::AdType::Banner, "ads_format_banner", "Banner"},
    {px::AdType::Interstitial, "ads_demo_plexa_interstitial", "Interstitial"},
    {px::AdType::NativeInterstitial, "ads_demo_plexa_native", "Native interstitial"},
    {px::AdType::Rewarded, "ads_demo_plexa_rewarded", "Rewarded"},
}};

template <class T>
std::string FailureText(const engine::Task<T>& task) {
  try {
    task.Result();
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
  }
  return "?";
}

class Bridge {
 public:
  static constexpr std::size_t kKept = 12;
  static constexpr int kPerLine = 3;  // events to one of the page's line slots

  // Made once and kept: the plug-in's threads may report while the process ends.
  static Bridge& Instance() {
    static Bridge* const bridge = new Bridge();
    return *bridge;
  }

  std::string StartText() const {
    std::lock_guard lock(_mutex);
    return _start;
  }
  std::string UnitText(std::size_t i) const {
    std::lock_guard lock(_mutex);
    return _states[i];
  }
  std::string Line(std::size_t i) const {
    std::lock_guard lock(_mutex);
    return i < _lines.size() ? _lines[i] : std::string();
  }

  std::string ConfigText(std::size_t i) const {
    std::lock_guard lock(_mutex);
    return _configs[i];
  }

  // The unit id the configuration names; empty when it is none.
  std::string ConfigUnit(std::size_t i) const {
    const std::string text = ConfigText(i);
    if (text.empty() || text.front() != '{') return {};
    try {
      return px::PlexaAdsConfig::FromJson(text).QxUnitId().value_or("");
    } catch (const std::exception&) {
      return {};
    }
  }

  // A new store for each request, as each start of the engine makes one (the remote profile and
  // the downloads are asked afresh).
  void RequestConfigs() {
    _store = mavo::sdk::framework::ads::plexa::PlexaAdsConfigStore::CreateForLaunch();
    for (std::size_t i = 0; i < kConfigFormats.size(); ++i) {
      Set(_configs[i], "…");
      engine::Task<std::string> task;
      try {
        task = _store->RequestAdEngineConfig(kConfigFormats[i].type);
      } catch (const std::exception& e) {
        Set(_configs[i], e.what());
        continue;
      }
      task.OnCompleted([this, i, task] { Set(_configs[i], task.IsSucceeded() ? task.Result() : FailureText(task)); });
    }
  }

  void Start() {
    if (_starting) return;
    _starting = true;
    Set(_start, AdsDemoPage::Translate("ads_demo_plexa_starting", "Starting"));
    // The desktop plug-in takes no keys; the deployment's stay out of the page.
    const px::PlexaAdsProfile profile({px::AdPlatformType::MAX}, "", std::nullopt, std::nullopt, std::nullopt,
                                      std::nullopt, std::nullopt, "", "", true, px::SegmentCollection(), std::nullopt,
                                      std::nullopt, false);
    auto task = px::PlexaAdsService::Instance().Initialize(profile);
    task.OnCompleted([this, task] {
      const bool started = task.IsSucceeded() && task.Result();
      _started = started;
      _starting = started;
      Set(_start, started ? AdsDemoPage::Translate("ads_demo_plexa_started", "Started")
                          : AdsDemoPage::Translate("ads_demo_plexa_failed", "Not started"));
    });
  }

  // Makes the engine on its first load; main thread.
  void Load(std::size_t i) {
    if (!_started) return Set(_states[i], AdsDemoPage::Translate("ads_demo_plexa_start_first", "Start the plug-in first"));
    if (_engines[i]) return Forward(i, _engines[i]->LoadAd());
    if (_creating[i]) return;
    _creating[i] = true;
    const Format& format = kFormats[i];
    const std::string json = px::PlexaAdsConfig(px::PlexaAdsStrategy::Default, format.unit,
                                                std::make_shared<px::DefaultAdConfig>(px::AdPlatformType::MAX,
                                                                                      format.unit, std::nullopt))
                                 .ToJson();
    auto task = px::PlexaAdsService::Instance().CreateAdEngine(format.type, json);
    task.OnCompleted([this, i, task] {
      _creating[i] = false;
      if (!task.IsSucceeded()) return Set(_states[i], AdsDemoPage::Translate("ads_demo_plexa_failed", "Not started"));
      _engines[i] = task.Result();
      Watch(i, _engines[i]->Callback());
      Forward(i, _engines[i]->LoadAd());
    });
  }

  void Show(std::size_t i) {
    if (!_engines[i]) return;
    std::unique_ptr<px::AdShowRequest> request;
    switch (kFormats[i].type) {
      case px::AdType::NativeInterstitial:
        request = std::make_unique<px::NativeInterstitialShowRequest>(AdsDemoPage::kPlacement);
        break;
      case px::AdType::Rewarded: request = std::make_unique<px::RewardedShowRequest>(AdsDemoPage::kPlacement); break;
      default: request = std::make_unique<px::InterstitialShowRequest>(AdsDemoPage::kPlacement); break;
    }
    Forward(i, _engines[i]->ShowAd(request.get()));
  }

 private:
  Bridge() = default;

  void Set(std::string& field, std::string text) {
    std::lock_guard lock(_mutex);
    field = std::move(text);
  }

  // After a load or show the unit's state as the plug-in tells it, until the events tell more.
  void Forward(std::size_t i, engine::Task<bool> task) {
    task.OnCompleted([this, i] {
      if (!_engines[i]) return;
      auto status = _engines[i]->GetStatus();
      status.OnCompleted([this, i, status] {
        if (status.IsSucceeded()) Set(_states[i], Id(i) + status.Result());
      });
    });
  }

  std::string Id(std::size_t i) const {
    return _engines[i] ? "#" + std::to_string(_engines[i]->EngineId()) + " · " : std::string();
  }

  template <class E>
  void On(std::size_t i, px::PlexaAdsEvent<E>& event, const char* kind) {
    _subscriptions.Add(event.Subscribe([this, i, kind](const std::shared_ptr<const E>& relayEvent) {
      std::string line = std::string(kFormats[i].english) + " #" + std::to_string(relayEvent->EngineId()) + " " + kind;
      if constexpr (std::is_same_v<E, px::AdRevenuePaid>)
        line += " " + platform::adnetwork::AdCard::RevenueText(relayEvent->PlexaAd()->Revenue());
      std::lock_guard lock(_mutex);
      _states[i] = "#" + std::to_string(relayEvent->EngineId()) + " · " + kind;
      _lines.push_front(std::move(line));
      if (_lines.size() > kKept) _lines.pop_back();
    }));
  }

  void Watch(std::size_t i, px::IPlexaAdsCallback& callback) {
    auto& shared = dynamic_cast<px::PlexaAdsFullscreenCallback&>(callback);
    On(i, shared.OnAdLoaded, "AdLoaded");
    On(i, shared.OnAdLoadFailed, "AdLoadFailed");
    On(i, shared.OnAdDisplayed, "AdDisplayed");
    On(i, shared.OnAdDisplayFailed, "AdDisplayFailed");
    On(i, shared.OnAdHidden, "AdHidden");
    On(i, shared.OnAdClicked, "AdClicked");
    On(i, shared.OnAdRevenuePaid, "AdRevenuePaid");
    if (auto* rewarded = dynamic_cast<px::PlexaAdsRewardedCallback*>(&callback))
      On(i, rewarded->OnAdUserRewarded, "UserRewarded");
  }

  mutable std::mutex _mutex;
  std::string _start;                       // under _mutex
  std::array<std::string, 3> _states;       // under _mutex
  std::array<std::string, 4> _configs;      // under _mutex
  std::deque<std::string> _lines;           // under _mutex, newest first
  // Main thread only.
  bool _starting = false, _started = false;
  std::array<bool, 3> _creating{};
  std::array<std::shared_ptr<px::IPlexaAdsEngine>, 3> _engines;
  std::shared_ptr<mavo::sdk::framework::ads::plexa::PlexaAdsConfigStore> _store;
  engine::CompositeDisposable _subscriptions;
};

void BridgePanel(AdsDemoPanel& panel) {
  panel.Title(AdsDemoPage::Translate("ads_demo_plexa", "Native ad bridge"));
  if (!mavo::sdk::framework::LegacySDKProxy::IsDebug()) {
    panel.Row(AdsDemoPage::Translate("ads_demo_plexa_plugin", "Plug-in"),
              [] { return AdsDemoPage::Translate("ads_demo_plexa_debug_only", "In a --debug run only"); });
    return;
  }
  Bridge& bridge = Bridge::Instance();
  panel.Row(AdsDemoPage::Translate("ads_demo_plexa_plugin", "Plug-in"), [&bridge] { return bridge.StartText(); });
  panel.Buttons({{AdsDemoPage::Translate("ads_demo_plexa_start", "Start"), [&bridge] { bridge.Start(); }}});
  panel.Buttons({{AdsDemoPage::Translate("ads_demo_plexa_configs", "Fetch configurations"),
                  [&bridge] { bridge.RequestConfigs(); }}});
  // Per format the unit the configuration names, then the whole text in a line of its own (too long
  // for a row, and data that reads left to right in every language).
  for (std::size_t i = 0; i < kConfigFormats.size(); ++i) {
    panel.Row(AdsDemoPage::Translate(kConfigFormats[i].term, kConfigFormats[i].english),
              [&bridge, i] { return bridge.ConfigUnit(i); });
    panel.Lines(1, [&bridge, i](int) {
      const std::string text = bridge.ConfigText(i);
      return text.empty() ? std::string("\"\"") : text;
    });
  }
  // Once per process without a press, so a scripted run logs the store's requests and downloads.
  static const bool fetched = (bridge.RequestConfigs(), true);
  (void)fetched;
  for (std::size_t i = 0; i < kFormats.size(); ++i) {
    panel.Row(AdsDemoPage::Translate(kFormats[i].term, kFormats[i].english), [&bridge, i] { return bridge.UnitText(i); });
    panel.Buttons({{AdsDemoPage::Translate("ads_demo_load", "Load"), [&bridge, i] { bridge.Load(i); }},
                   {AdsDemoPage::Translate("ads_demo_show", "Show"), [&bridge, i] { bridge.Show(i); }}});
  }
  panel.Lines(static_cast<int>(Bridge::kKept) / Bridge::kPerLine, [&bridge](int slot) {
    std::string text;
    for (int k = 0; k < Bridge::kPerLine; ++k) {
      std::string line = bridge.Line(static_cast<std::size_t>(slot * Bridge::kPerLine + k));
      if (!line.empty()) text += (text.empty() ? "" : "\n") + line;
    }
    return text;
  });
}

[[maybe_unused]] const bool kAdded = AdsDemoPage::AddPanel(30, &BridgePanel);

}  // namespace
}  // namespace app
