#include "platform/adnetwork/TestAdNetwork.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/device/DeviceInfo.h"
#include "engine/device/DeviceSettings.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/layout/LayoutRegistry.h"

namespace platform::adnetwork {
namespace {

// Drives the ad screen's countdown from the frame loop.
class TestAdScreen : public engine::Behaviour<TestAdScreen> {
 public:
  static void Describe(engine::ComponentSchema&) {}
  void Update() override { TestAdNetwork::Instance().Tick(engine::Engine::Current().Time().unscaledDeltaTime); }
};

const char* FormatName(AdFormat format) {
  switch (format) {
    case AdFormat::Rewarded: return "rewarded";
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Banner: return "banner";
  }
  return "interstitial";
}

engine::RectTransform* Stretch(engine::GameObject* object) {
  auto* rect = object->GetOrAddComponent<engine::RectTransform>();
  rect->SetAnchors({0, 0}, {1, 1});
  rect->sizeDelta = {0, 0};
  return rect;
}

engine::Text* AddText(engine::GameObject* parent, const char* name, std::string text, int size, engine::Vector2 pos) {
  engine::GameObject* object = engine::GameObject::Create(name, parent);
  auto* rect = object->GetOrAddComponent<engine::RectTransform>();
  rect->sizeDelta = {560, size * 1.6f};
  rect->anchoredPosition = pos;
  auto* label = object->AddComponent<engine::Text>();
  label->text = std::move(text);
  label->fontSize = size;
  label->alignment = engine::TextAnchor::MiddleCenter;
  label->color = engine::Color::FromRgba8(40, 48, 66);
  label->raycastTarget = false;
  return label;
}

}  // namespace

SPOTDIFF_COMPONENT(TestAdScreen, "");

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
  _remaining = _settings.adDuration;
  _onClosed = std::move(onClosed);
  if (_settings.reportTwice && _onClosed) engine::PostToMain([onClosed = _onClosed] { onClosed(false); });
  ++(format == AdFormat::Rewarded ? _shownRewarded : _shownInterstitial);
  engine::Log::Info("[TestAds] " + std::string(FormatName(format)) + " shown: " + _placement);
  BuildScreen();
  Emit(AdEvent::Displayed, format, _placement);
}

void TestAdNetwork::BuildScreen() {
  engine::GameObject* root = engine::GameObject::Create("TestAdScreen");
  engine::DontDestroyOnLoad(root);
  Stretch(root);
  auto* canvas = root->AddComponent<engine::Canvas>();
  canvas->sortingOrder = 30000;  // above every game canvas, as a full-screen ad is
  root->AddComponent<TestAdScreen>();
  auto* dim = root->AddComponent<engine::Image>();
  dim->color = engine::Color{0, 0, 0, 0.85f};  // also blocks taps on the game below

  engine::GameObject* card = engine::GameObject::Create("Card", root);
  auto* cardRect = card->GetOrAddComponent<engine::RectTransform>();
  cardRect->sizeDelta = {640, 520};
  card->AddComponent<engine::Image>()->color = engine::Color::FromRgba8(250, 246, 236);
  AddText(card, "Title", "Test ad", 64, {0, 150});
  AddText(card, "Placement", _placement, 32, {0, 60});
  AddText(card, "Countdown", "", 40, {0, -20});

  engine::GameObject* close = engine::GameObject::Create("CloseButton", card);
  auto* closeRect = close->GetOrAddComponent<engine::RectTransform>();
  closeRect->sizeDelta = {260, 90};
  closeRect->anchoredPosition = {0, -170};
  close->AddComponent<engine::Image>()->color = engine::Color::FromRgba8(86, 120, 200);
  close->AddComponent<engine::Button>()->onClick.AddListener([] { TestAdNetwork::Instance().CloseAd(); });
  AddText(close, "Label", "Close", 40, {0, 0})->color = engine::Color::White();
  _screen = engine::Ref<engine::GameObject>(root);
  Tick(0);
}

void TestAdNetwork::Tick(float unscaledDelta) {
  if (!_showing) return;
  _remaining = std::max(0.0, _remaining - unscaledDelta);
  engine::GameObject* root = _screen.Get();
  engine::GameObject* countdown = root ? root->Find("Card/Countdown") : nullptr;
  if (auto* text = countdown ? countdown->GetComponent<engine::Text>() : nullptr) {
    const int seconds = static_cast<int>(std::ceil(_remaining));
    if (_showingFormat == AdFormat::Rewarded)
      text->text = seconds > 0 ? "Reward in " + std::to_string(seconds) + "s" : "Reward earned";
    else
      text->text = seconds > 0 ? std::to_string(seconds) + "s" : "";
  }
}

void TestAdNetwork::CloseAd() {
  if (!_showing) return;
  // A rewarded ad grants only once watched to the end; an interstitial was shown either way.
  Finish(_showingFormat == AdFormat::Interstitial || _remaining <= 0);
}

void TestAdNetwork::Finish(bool success) {
  const AdFormat format = _showingFormat;
  _showing = false;
  if (engine::GameObject* root = _screen.Get()) engine::Destroy(root);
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
  engine::GameObject* root = engine::GameObject::Create("TestAdBanner");
  engine::DontDestroyOnLoad(root);
  Stretch(root);
  root->AddComponent<engine::Canvas>()->sortingOrder = 29000;
  engine::GameObject* bar = engine::GameObject::Create("Bar", root);
  auto* rect = bar->GetOrAddComponent<engine::RectTransform>();
  rect->SetAnchors({0, 0}, {1, 0});
  rect->sizeDelta = {0, 100};
  // Above the screen's bottom inset (a gesture bar), as a phone's banner view is placed.
  rect->anchoredPosition = {0, 50 + engine::DeviceInfo::Instance().SafeArea().y};
  bar->AddComponent<engine::Image>()->color = engine::Color::FromRgba8(230, 230, 230);
  AddText(bar, "Label", "Test banner", 32, {0, 0});
  _banner = engine::Ref<engine::GameObject>(root);
  Emit(AdEvent::Loaded, AdFormat::Banner, std::string(sceneName));
}

void TestAdNetwork::HideBanner() {
  _bannerShown = false;
  if (engine::GameObject* root = _banner.Get()) engine::Destroy(root);
  _banner = nullptr;
}

}  // namespace platform::adnetwork
