#include "platform/adnetwork/TestAdNetwork.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/device/DeviceSettings.h"
#include "engine/scene/GameObject.h"
#include "platform/adnetwork/TestAdCard.h"

namespace platform::adnetwork {
namespace {

const char* FormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Rewarded: return "rewarded";
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Banner: return "banner";
  }
  return "interstitial";
}

}  // namespace

TestAdNetwork& TestAdNetwork::Instance() {
  static TestAdNetwork instance;
  return instance;
}

void TestAdNetwork::Reset() {
  TestAdNetwork& self = Instance();
  // The pending loads are canceled with the old timers; the engine that owned the screens may be
  // gone already, so they are only dropped.
  self = TestAdNetwork();
}

namespace {

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { TestAdNetwork::Reset(); });

// The network's facts as "--device ads-<key>=value", standing in for what the ad engines would report.
[[maybe_unused]] const bool kDeviceSettingsRegistered = engine::DeviceSettings::Register(
    "ads", {
               engine::DeviceSettings::Flag("init", [](bool on) { TestAdNetwork::Instance().GetSettings().initialize = on; }),
               engine::DeviceSettings::Seconds(
                   "latency", [](double seconds) { TestAdNetwork::Instance().GetSettings().loadLatency = seconds; }),
               engine::DeviceSettings::Choice("fill", {"all", "none", "rewarded", "interstitial"},
                                              [](std::string_view fill) {
                                                auto& settings = TestAdNetwork::Instance().GetSettings();
                                                settings.fillRewarded = fill == "all" || fill == "rewarded";
                                                settings.fillInterstitial = fill == "all" || fill == "interstitial";
                                              }),
               engine::DeviceSettings::Flag("show-fail",
                                            [](bool on) { TestAdNetwork::Instance().GetSettings().failShow = on; }),
               engine::DeviceSettings::Flag("report-twice",
                                            [](bool on) { TestAdNetwork::Instance().GetSettings().reportTwice = on; }),
               engine::DeviceSettings::Seconds(
                   "duration", [](double seconds) { TestAdNetwork::Instance().GetSettings().adDuration = seconds; }),
           });

}  // namespace

bool TestAdNetwork::ApplySetting(std::string_view key, std::string_view value, std::string* error) {
  if (!key.starts_with("ads-")) {
    if (error) *error = "--device " + std::string(key) + "=" + std::string(value) + ": not an ad network setting";
    return false;
  }
  return engine::DeviceSettings::Apply(key, value, error);
}

void TestAdNetwork::Initialize() {
  if (_initialized || !_settings.initialize) return;
  _initialized = true;
  engine::Log::Info("[TestAds] initialised");
  Load(AdFormat::Rewarded);
  Load(AdFormat::Interstitial);
}

bool TestAdNetwork::IsReady(AdFormat format) const {
  return format != AdFormat::Banner && _initialized && SlotOf(format).loaded;
}

void TestAdNetwork::Load(AdFormat format) {
  if (format == AdFormat::Banner) return;
  Slot& slot = SlotOf(format);
  if (!_initialized || slot.loaded || slot.loading) return;
  slot.loading = true;
  Emit(AdEvent::LoadRequested, format);
  slot.timer = _timers.After(
      _settings.loadLatency,
      [this, format] {
        Slot& s = SlotOf(format);
        s.loading = false;
        s.timer = {};
        s.loaded = format == AdFormat::Rewarded ? _settings.fillRewarded : _settings.fillInterstitial;
        engine::Log::Info("[TestAds] " + std::string(FormatName(format)) + (s.loaded ? " loaded" : " no fill"));
        Emit(s.loaded ? AdEvent::Loaded : AdEvent::LoadFailed, format);
      },
      engine::TimeKind::Unscaled);
}

void TestAdNetwork::Show(AdFormat format, std::string placement, std::function<void(bool)> onClosed) {
  if (format == AdFormat::Banner) {
    ShowBanner(placement);
    if (onClosed) engine::PostToMain([onClosed = std::move(onClosed)] { onClosed(false); });
    return;
  }
  Slot& slot = SlotOf(format);
  if (_showing || !slot.loaded || _settings.failShow) {
    engine::Log::Warning("[TestAds] " + std::string(FormatName(format)) + " show failed: " + placement);
    Emit(AdEvent::DisplayFailed, format, placement);
    if (onClosed) engine::PostToMain([onClosed = std::move(onClosed)] { onClosed(false); });
    return;
  }
  slot.loaded = false;
  _showing = true;
  _showingFormat = format;
  _placement = std::move(placement);
  _onClosed = std::move(onClosed);
  if (_settings.reportTwice && _onClosed) engine::PostToMain([onClosed = _onClosed] { onClosed(false); });
  ++(format == AdFormat::Rewarded ? _shownRewarded : _shownInterstitial);
  engine::Log::Info("[TestAds] " + std::string(FormatName(format)) + " shown: " + _placement);
  BuildScreen();
  Emit(AdEvent::Displayed, format, _placement);
}

void TestAdNetwork::BuildScreen() {
  TestAdCard* card = TestAdCard::Open(
      {.headline = "Test ad",
       .lines = {{"Placement", _placement}},
       .rewarded = _showingFormat == AdFormat::Rewarded,
       .duration = _settings.adDuration},
      {.onClose = [] { TestAdNetwork::Instance().CloseAd(); }});
  _screen = engine::Ref<engine::GameObject>(card->GetGameObject());
}

double TestAdNetwork::RemainingSeconds() const {
  engine::GameObject* root = _screen.Get();
  TestAdCard* card = root ? root->GetComponent<TestAdCard>() : nullptr;
  return card ? card->RemainingSeconds() : 0;
}

void TestAdNetwork::CloseAd() {
  if (!_showing) return;
  // A rewarded ad grants only once watched to the end; an interstitial was shown either way.
  Finish(_showingFormat == AdFormat::Interstitial || RemainingSeconds() <= 0);
}

void TestAdNetwork::Finish(bool success) {
  const AdFormat format = _showingFormat;
  _showing = false;
  if (engine::GameObject* root = _screen.Get()) {
    if (TestAdCard* card = root->GetComponent<TestAdCard>()) card->Remove();
  }
  _screen = nullptr;
  engine::Log::Info("[TestAds] " + std::string(FormatName(format)) + " closed: " + _placement + (success ? " (success)" : ""));
  auto onClosed = std::move(_onClosed);
  _onClosed = nullptr;
  if (onClosed) engine::PostToMain([onClosed = std::move(onClosed), success] { onClosed(success); });
  Emit(AdEvent::Hidden, format, _placement);
  Load(format);
}

void TestAdNetwork::ShowBanner(std::string_view sceneName) {
  if (!_initialized || _bannerShown) return;
  _bannerShown = true;
  Emit(AdEvent::LoadRequested, AdFormat::Banner, std::string(sceneName));
  engine::GameObject* root = TestAdBanner::Open("TestAdBanner", "Test banner");
  _banner = engine::Ref<engine::GameObject>(root);
  Emit(AdEvent::Loaded, AdFormat::Banner, std::string(sceneName));
}

void TestAdNetwork::HideBanner() {
  _bannerShown = false;
  if (engine::GameObject* root = _banner.Get()) engine::Destroy(root);
  _banner = nullptr;
}

}  // namespace platform::adnetwork
