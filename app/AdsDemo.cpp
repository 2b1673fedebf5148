/*
 * Puts a page of live ad engine values on screen and records what the ad units report. Panel
 * builders are collected in an ordered map by static initialisers; the page's Awake runs them,
 * turns their items into cards and keeps pairs of a text and its reader, which Refresh runs again
 * from Update. Observers on the ad units and a tap on the engine's impression listener write into
 * one mutex-guarded event list, and the events panel reads from it. The scene starts the framework
 * before it adds the page, yet readers cope with an engine that is not up: they give an empty
 * string and ask again at the next refresh.
 */
#include "app/AdsDemo.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "engine/core/Async.h"
#include "engine/core/Log.h"
#include "engine/input/EventSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/SystemSheet.h"
#include "engine/ui/Text.h"
#include "framework/ads/max/MaxMavoAds.h"
#include "framework/core/LegacySDKProxy.h"
#include "framework/core/ads/AdsDelegate.h"
#include "framework/core/ads/AdsLifecycleObserver.h"
#include "framework/core/ads/AdsManager.h"
#include "framework/core/ads/IAdsImpressionListener.h"
#include "framework/core/ads/SingleAds.h"
#include "framework/core/package/MavoPackage.h"
#include "framework/core/utils/DictionaryExtensions.h"
#include "game/foundation/CheckSafeArea.h"
#include "game/foundation/ILTranslate.h"
#include "game/integration/JixGameAdsBuilder.h"
#include "game/integration/JixGameProtocol.h"
#include "platform/adnetwork/AdCard.h"
#include "platform/adnetwork/TestAdNetwork.h"

namespace app {
namespace {

using namespace engine;
namespace fw = mavo::sdk::framework;
using platform::adnetwork::TestAdNetwork;

constexpr float kWidth = 1000;
constexpr float kTitleHeight = 90;
constexpr float kRowHeight = 60;
constexpr float kButtonsHeight = 150;
constexpr float kLineHeight = 150;  // an event with its bundle: up to four wrapped lines
constexpr float kGap = 24;

// A function-local static is built on first use, so AddPanel works from static initialisers in
// other files whatever order those run in. The map sorts by order number; panels that share a
// number keep the sequence in which they were added.
std::map<int, std::vector<AdsDemoPage::PanelBuilder>>& Panels() {
  static std::map<int, std::vector<AdsDemoPage::PanelBuilder>> panels;
  return panels;
}

std::string OrDash(std::string text) { return text.empty() ? "—" : text; }

// Joins the arguments in the container's own order: a=1 and b=2 become "a=1, b=2", and a bundle
// without arguments gives an empty string. The comma goes in front of an entry once some text is
// there, so none trails.
std::string BundleText(const fw::AdsBundle& bundle) {
  std::string text;
  for (const auto& [key, value] : bundle.Arguments)
    text += (text.empty() ? "" : ", ") + key + "=" + fw::DictionaryExtensions::TextOf(value);
  return text;
}

// Every callback of a watched unit as a line of the events panel.
class DemoObserver final : public fw::AdsLifecycleObserver {
 public:
  std::string Name() const override { return "AdsDemo"; }
  void OnAdLoaded(fw::AdsBundle& b) override { Add("AdLoaded", b); }
  void OnAdLoadFailed(fw::AdsBundle& b) override { Add("AdLoadFailed", b); }
  void OnAdDisplayed(fw::AdsBundle& b) override { Add("AdDisplayed", b); }
  void OnAdDisplayFailed(fw::AdsBundle& b) override { Add("AdDisplayFailed", b); }
  void OnAdClicked(fw::AdsBundle& b) override { Add("AdClick", b); }
  void OnAdHidden(fw::AdsBundle& b) override { Add("AdHidden", b); }
  void OnAdRewarded(fw::AdsBundle& b) override { Add("AdRewarded", b); }
  void OnAmazonRequestCompleted(fw::AdsBundle& b) override { Add("AdAmazonRequestCompleted", b); }

 private:
  // A load of unit "u1" with one argument k=v reads "AdLoaded u1 {k=v}". The bundle is turned into
  // text at once, so nothing of it is kept after the callback.
  static void Add(const char* event, const fw::AdsBundle& bundle) {
    AdsDemoEvents::Instance().Add(std::string(event) + " " + bundle.AdUnitId + " {" + BundleText(bundle) + "}");
  }
};

// Hears each paid impression for the page, then hands it on to the listener it stands before.
class ImpressionTap final : public fw::IAdsImpressionListener {
 public:
  explicit ImpressionTap(std::shared_ptr<fw::IAdsImpressionListener> next) : _next(std::move(next)) {}
  engine::Task<void> OnAdsImpression(fw::ImpressionData data) override {
    // The line has to be built before the hand-over below, because data is moved into the next
    // listener and its strings can't be relied on afterwards.
    AdsDemoEvents::Instance().Add("Revenue " + platform::adnetwork::AdCard::RevenueText(data.PublisherRevenue) + " · " +
                                  data.NetworkName + " · " + data.Id + " · " + data.Placement + " · " + data.Country);
    // The next listener's own task is returned, so the caller waits for the real work. With no
    // next listener a finished task stands in for it.
    if (_next) return _next->OnAdsImpression(std::move(data));
    return engine::CompletedTask();
  }

 private:
  std::shared_ptr<fw::IAdsImpressionListener> _next;
};

// Here y counts downwards from the parent's top edge: with anchor and pivot both at the top
// centre, y = 30 becomes an anchored position of -30 and the object's top edge lies 30 units below
// the parent's.
RectTransform* TopAnchored(GameObject* object, Vector2 size, float y) {
  auto* rect = RectTransform::Of(object);
  rect->SetAnchors({0.5f, 1}, {0.5f, 1});
  rect->pivot = {0.5f, 1};
  rect->sizeDelta = size;
  rect->anchoredPosition = {0, -y};
  return rect;
}

// Title, 20 units of padding, then the items. The interstitial panel has nine rows and one button
// row: 90 + 20 + 9 * 60 + 150 = 800.
float HeightOf(const std::vector<float>& items) {
  float height = kTitleHeight + 20;
  for (float item : items) height += item;
  return height;
}

// --- the page's own panels ---

bool AdsUp() {
  // A delegate that does not exist yet and one that is still initialising both count as not up, so
  // callers need no null check of their own.
  fw::AdsManagerDelegate* ads = fw::AdsManagerDelegate::DelegateInstance();
  return ads && ads->IsInitialized();
}

// The builder runs once, possibly before the engine exists, so the readers look the engine up on
// each call. A pointer captured here could stay null for the life of the page.
void EnginePanel(AdsDemoPanel& panel) {
  panel.Title(AdsDemoPage::Translate("ads_demo_engine", "Engine"));
  panel.Row(AdsDemoPage::Translate("ads_demo_platform", "Platform"), [] {
    fw::MavoAdsSdk* engine = AdsDemoPage::Engine();
    return engine ? engine->AdPlatform() : std::string();
  });
  panel.Row(AdsDemoPage::Translate("ads_demo_service", "Ads service"), [] {
    // Three outcomes: empty (drawn as a dash) without an engine, the waiting text while the
    // service starts, and the ready text after that.
    if (!AdsDemoPage::Engine()) return std::string();
    return AdsUp() ? AdsDemoPage::Translate("ads_demo_service_up", "Ready")
                   : AdsDemoPage::Translate("ads_demo_service_waiting", "Starting the engine");
  });
  panel.Row(AdsDemoPage::Translate("ads_demo_sdk", "SDK"), [] {
    TestAdNetwork& sdk = TestAdNetwork::Instance();
    const std::string country = sdk.Configuration().countryCode;
    return platform::adnetwork::MediationDebugger::StateText(sdk.State()) + (country.empty() ? "" : " · " + country);
  });
  panel.Row(AdsDemoPage::Translate("ads_demo_networks", "Networks"), [] {
    std::string names;
    for (const auto& network : TestAdNetwork::Instance().Networks().networks)
      names += (names.empty() ? "" : ", ") + network.name;
    return names;
  });
  panel.Buttons({{AdsDemoPage::Translate("ads_demo_debugger", "Open debugger"), [] {
                    if (fw::MavoAdsSdk* engine = AdsDemoPage::Engine()) {
                      // Catches what is thrown while the call is being started, so that a failing
                      // debugger command ends as a log warning and does not leave the button's
                      // callback.
                      try {
                        engine::Forget(engine->Invoke("openDebugger", {}));
                      } catch (const std::exception& e) {
                        engine::Log::Warning(std::string("ads demo: ") + e.what());
                      }
                    }
                  }}});
}

// The interstitial of the profile, asked for once the ads service is up.
std::shared_ptr<fw::Ads> Interstitial() {
  // Weak, so the page does not keep the unit alive. Once its owner lets go, lock() gives null and
  // the next call asks the engine for a unit again and watches that one.
  static std::weak_ptr<fw::Ads> known;
  if (auto unit = known.lock()) return unit;
  fw::MavoAdsSdk* engine = AdsDemoPage::Engine();
  // Nothing is remembered on failure. The rows call this at each refresh, so the unit turns up by
  // itself once the service is ready.
  if (!engine || !AdsUp()) return nullptr;
  auto asked = engine->GetInterstitialAds(fw::AdId::Invalid());
  if (!asked.IsSucceeded()) return nullptr;
  std::shared_ptr<fw::Ads> unit = asked.Result();
  AdsDemoEvents::Instance().Watch(unit);
  known = unit;
  return unit;
}

void InterstitialPanel(AdsDemoPanel& panel) {
  panel.Title(platform::adnetwork::AdCard::FormatText(platform::adnetwork::AdFormat::Interstitial));
  panel.Row(AdsDemoPage::Translate("ads_demo_unit", "Ad unit"), [] {
    auto unit = Interstitial();
    return unit ? std::dynamic_pointer_cast<fw::SingleAdsBase>(unit)->AdUnitId().Id() : std::string();
  });
  panel.Row(AdsDemoPage::Translate("ads_demo_state", "State"), [] {
    auto unit = Interstitial();
    if (!unit) return std::string();
    auto state = unit->GetState();
    return state.IsSucceeded() ? std::string(fw::AdStateName(state.Result())) : std::string();
  });
  for (const char* property : {"Retry Attempt", "Retry Interval", "loadCount", "latestLoadedTime", "latestLoadFailedTime",
                               "latestCreativeId", "latestNetworkName"}) {
    // The pointer is captured by value and refers to a string literal, so it stays valid after the
    // loop. A property without a value becomes an empty string and shows as a dash.
    panel.Row(property, [property] {
      auto unit = Interstitial();
      return unit ? unit->GetProperty(property).value_or("") : std::string();
    });
  }
  panel.Buttons({{AdsDemoPage::Translate("ads_demo_load", "Load"),
                  [] {
                    // The unit is looked up at the press, not when the panel is built; a press
                    // before the service is up does nothing.
                    if (auto unit = Interstitial()) engine::Forget(unit->Load());
                  }},
                 {AdsDemoPage::Translate("ads_demo_show", "Show"), [] {
                    if (auto unit = Interstitial()) engine::Forget(unit->Show(AdsDemoPage::kPlacement, true, {}));
                  }}});
}

void EventsPanel(AdsDemoPanel& panel) {
  panel.Title(AdsDemoPage::Translate("ads_demo_events", "Last events"));
  // Shows the newest six of the twelve lines the event list keeps; index 0 is the latest.
  panel.Lines(6, [](int i) { return AdsDemoEvents::Instance().Line(static_cast<std::size_t>(i)); });
}

// The constants exist to give the AddPanel calls a place to run during static initialisation. The
// gaps between 10, 20 and 100 leave room for panels of other files, which use 25, 30 and 40.
[[maybe_unused]] const bool kEngine = AdsDemoPage::AddPanel(10, &EnginePanel);
[[maybe_unused]] const bool kInterstitial = AdsDemoPage::AddPanel(20, &InterstitialPanel);
[[maybe_unused]] const bool kEvents = AdsDemoPage::AddPanel(100, &EventsPanel);

void BuildScene(Scene&) {
  GameObject::Create("EventSystem")->AddComponent<EventSystem>();
  game::ILTranslate::InitGameLanguage();
  // Empties the list for a scene that is opened again. A unit that is still alive keeps the
  // observer it already has, because Interstitial() returns it without another call to Watch.
  AdsDemoEvents::Instance().Clear();
  // The framework as the game's bridge starts it, with the game's protocol and no packages.
  game::JixGameAdsBuilder::PrepareForSdkStartup();
  fw::LegacySDKProxy::Initialize(game::JixGameProtocol::Instance(),
                                 std::make_shared<fw::MavoRoot>(std::vector<std::shared_ptr<fw::MavoPackage>>{}, 0), {}, {});
  GameObject* canvas = GameObject::Create("AdsDemo");
  auto* scaler = canvas->AddComponent<CanvasScaler>();
  scaler->referenceResolution = {1080, 1920};
  scaler->screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
  canvas->AddComponent<Canvas>()->sortingOrder = 0;
  // Added last: Awake translates the titles and labels once, so the language has to be chosen
  // before it, and Update looks for the engine that the startup above brings in.
  canvas->AddComponent<AdsDemoPage>();
}

}  // namespace

// --- panels ---

void AdsDemoPanel::Title(std::string text) { _title = std::move(text); }

// The braces fill Item by position: kind, label, value, buttons, count, line. A field put in the
// middle of Item would shift these values here and in the two methods below.
void AdsDemoPanel::Row(std::string label, Reader value) {
  _items.push_back({Item::Kind::Row, std::move(label), std::move(value), {}, 0, {}});
}

// The whole list is one item, so its buttons share a single row and split its width.
void AdsDemoPanel::Buttons(std::vector<Button> buttons) {
  _items.push_back({Item::Kind::Buttons, {}, {}, std::move(buttons), 0, {}});
}

void AdsDemoPanel::Lines(int count, std::function<std::string(int)> line) {
  _items.push_back({Item::Kind::Lines, {}, {}, {}, count, std::move(line)});
}

// --- events ---

AdsDemoEvents& AdsDemoEvents::Instance() {
  static AdsDemoEvents events;
  return events;
}

void AdsDemoEvents::Add(std::string line) {
  // Logged before the lock is taken, which keeps the mutex free during log output, and before the
  // line is moved into the list.
  engine::Log::Info("ads demo: " + line);
  std::lock_guard lock(_mutex);
  _lines.push_front(std::move(line));
  // With kKept at 12, the thirteenth line pushes out the oldest one at the back.
  if (_lines.size() > kKept) _lines.pop_back();
}

std::string AdsDemoEvents::Line(std::size_t i) const {
  std::lock_guard lock(_mutex);
  // Returns a copy made under the lock; a reference could dangle as soon as another thread adds a
  // line.
  return i < _lines.size() ? _lines[i] : std::string();
}

void AdsDemoEvents::Clear() {
  std::lock_guard lock(_mutex);
  _lines.clear();
  _watched.clear();
}

void AdsDemoEvents::Watch(const std::shared_ptr<fw::Ads>& unit) {
  if (!unit) return;
  {
    std::lock_guard lock(_mutex);
    // An expired entry locks to null and cannot equal the non-null unit, so it does no harm and
    // stays until Clear.
    for (const auto& watched : _watched)
      if (watched.lock() == unit) return;
    _watched.push_back(unit);
  }
  // Called after the lock is released: if attaching makes the unit report at once, the observer's
  // Add takes the same non-recursive mutex and would otherwise block on it.
  unit->AddObserver(std::make_shared<DemoObserver>());
}

// --- the page ---

void AdsDemoPage::Register() { SceneManager::Current().RegisterScene(kScene, BuildScene); }

// Has to run before the page's Awake, which walks the map once; a panel added later does not
// appear on a page already built. The result is there for use as an initialiser.
bool AdsDemoPage::AddPanel(int order, PanelBuilder build) {
  Panels()[order].push_back(std::move(build));
  return true;
}

fw::MavoAdsSdk* AdsDemoPage::Engine() {
  fw::AdsManager* manager = fw::AdsManager::Instance();
  // A borrowed pointer without ownership. Callers fetch it anew for each use and don't store it.
  return manager ? manager->AdsSdk().get() : nullptr;
}

std::string AdsDemoPage::Translate(const char* term, const char* english) {
  return engine::sheet::Translate(term, english);
}

void AdsDemoPage::Awake() {
  using namespace engine::sheet;
  const bool rtl = RightToLeft();
  GameObject* self = GetGameObject();
  GameObject* background = GameObject::Create("Background", self);
  RectTransform::Of(background)->Stretch();
  background->AddComponent<Image>()->color = Color::FromRgba8(0xE6, 0xF6, 0xFF);

  GameObject* safe = GameObject::Create("SafeArea", self);
  RectTransform::Of(safe)->Stretch();
  safe->AddComponent<game::CheckSafeArea>()->Panel = Ref<RectTransform>(RectTransform::Of(safe));

  GameObject* title = GameObject::Create("Title", safe);
  TopAnchored(title, {kWidth, 140}, 30);
  AddLabel(title, "Text", Translate("ads_demo_title", "Ad engine"), 72, {kWidth, 140}, {0, 0}, true);

  GameObject* viewport = GameObject::Create("Page", safe);
  auto* viewRect = RectTransform::Of(viewport);
  viewRect->SetAnchors({0, 0}, {1, 1});
  // With a centred pivot, 230 less height moved down by 95 leaves 115 + 95 = 210 units free above,
  // where the title ends at 170, and 115 - 95 = 20 below.
  viewRect->sizeDelta = {0, -230};
  viewRect->anchoredPosition = {0, -95};
  viewport->AddComponent<Image>()->color = Color{1, 1, 1, 0};
  viewport->AddComponent<RectMask2D>();
  auto* scroll = viewport->AddComponent<ScrollRect>();
  scroll->horizontal = false;
  scroll->movementType = ScrollRect::MovementType::Clamped;
  GameObject* content = GameObject::Create("Content", viewport);
  auto* contentRect = RectTransform::Of(content);
  contentRect->SetAnchors({0, 1}, {1, 1});
  contentRect->pivot = {0.5f, 1};

  float y = 0;
  int index = 0;
  for (auto& [order, builders] : Panels()) {
    for (auto& build : builders) {
      AdsDemoPanel panel;
      build(panel);
      std::vector<float> heights;
      // First pass: one height per item, in step with _items by index. The card's total must be
      // known before anything in it can be placed.
      for (const auto& item : panel._items)
        heights.push_back(item.kind == AdsDemoPanel::Item::Kind::Row       ? kRowHeight
                          : item.kind == AdsDemoPanel::Item::Kind::Buttons ? kButtonsHeight
                                                                           : kLineHeight * static_cast<float>(item.count));
      const float height = HeightOf(heights);
      GameObject* card = AddCard(content, "Panel" + std::to_string(++index), {kWidth, height});
      TopAnchored(card, {kWidth, height}, y);
      // Positions inside a card count from its centre. For a height of 800, top starts at 380, is
      // 290 after the title, and ends at -400, the card's lower edge, after 690 units of items.
      float top = height / 2 - 20;
      AddLabel(card, "Title", panel._title, 48, {kWidth - 80, kTitleHeight}, {0, top - kTitleHeight / 2}, true,
               rtl ? TextAnchor::MiddleRight : TextAnchor::MiddleLeft);
      top -= kTitleHeight;
      int row = 0;
      for (std::size_t i = 0; i < panel._items.size(); ++i) {
        auto& item = panel._items[i];
        const float itemHeight = heights[i];
        const float middle = top - itemHeight / 2;
        if (item.kind == AdsDemoPanel::Item::Kind::Row) {
          GameObject* line = GameObject::Create("Row" + std::to_string(++row), card);
          auto* rect = RectTransform::Of(line);
          rect->sizeDelta = {kWidth - 80, kRowHeight};
          rect->anchoredPosition = {0, middle};
          const float labelWidth = 380, valueWidth = kWidth - 80 - labelWidth - 20;
          // Label 380 and value 520 wide fit the inner 920 with a gap of 20: their centres are
          // -270 and 200, so they span -460 to -80 and -60 to 460. Right-to-left languages flip
          // the signs.
          const float labelX = (labelWidth - (kWidth - 80)) / 2, valueX = ((kWidth - 80) - valueWidth) / 2;
          AddLabel(line, "Label", item.label, 34, {labelWidth, kRowHeight - 6}, {rtl ? -labelX : labelX, 0}, false,
                   rtl ? TextAnchor::MiddleRight : TextAnchor::MiddleLeft)
              ->color = InkSoft();
          Text* value = AddLabel(line, "Value", "—", 34, {valueWidth, kRowHeight - 6}, {rtl ? -valueX : valueX, 0}, true,
                                 rtl ? TextAnchor::MiddleLeft : TextAnchor::MiddleRight);
          _shown.rows.emplace_back(value, std::move(item.value));
        } else if (item.kind == AdsDemoPanel::Item::Kind::Buttons) {
          // At least 1, so that an empty button list does not lead to a division by zero below.
          const float count = static_cast<float>(std::max<std::size_t>(1, item.buttons.size()));
          const float width = (kWidth - 80 - (count - 1) * 24) / count;
          for (std::size_t b = 0; b < item.buttons.size(); ++b) {
            // Two buttons are (920 - 24) / 2 = 448 wide with centres at -236 and 236. The sign
            // flip below puts the first one on the right for right-to-left languages.
            float x = -(kWidth - 80) / 2 + width / 2 + static_cast<float>(b) * (width + 24);
            if (rtl) x = -x;
            AddButton(card, "Button" + std::to_string(b + 1), item.buttons[b].first,
                      b == 0 ? ButtonStyle::Primary : ButtonStyle::Secondary, {width, 124}, {x, middle},
                      item.buttons[b].second);
          }
        } else {
          for (int l = 0; l < item.count; ++l) {
            Text* text = AddLabel(card, "Line" + std::to_string(l + 1), "", 28, {kWidth - 80, kLineHeight - 10},
                                  {0, top - kLineHeight * (static_cast<float>(l) + 0.5f)}, false,
                                  rtl ? TextAnchor::UpperRight : TextAnchor::UpperLeft);
            text->color = InkSoft();
            // A long bundle wraps, and shrinks only once four lines do not hold it.
            text->horizontalOverflow = Text::HorizontalWrapMode::Wrap;
            text->resizeTextMinSize = 16;
            text->visualOrder = false;  // the events' texts are data, laid out in logical order
            // The line function is copied, not moved, because the following slots of this item
            // need it too; l is captured by value so each text keeps its own index.
            _shown.lines.emplace_back(text, [line = item.line, l] { return line(l); });
          }
        }
        top -= itemHeight;
      }
      y += height + kGap;
    }
  }
  contentRect->sizeDelta = {0, y};
  scroll->content = Ref<RectTransform>(contentRect);
  // Fills in the values at once; Update would first do so on its tenth frame.
  Refresh();
}

void AdsDemoPage::Update() {
  // The impressions of the engine reach the page too, once the framework set its listener.
  static std::weak_ptr<fw::IAdsImpressionListener> tapped;
  if (auto* max = dynamic_cast<fw::ads::MaxMavoAds*>(Engine()); max && AdsUp()) {
    auto current = max->AdsImpressionListener();
    // The null test is needed of its own: with no listener set and no tap alive both sides are
    // null and compare equal, so no tap would be installed. When the framework replaces the tap
    // with its own listener, the two differ and a new tap is put in front of it. While the tap is
    // in place nothing happens.
    if (!current || current != tapped.lock()) {
      auto tap = std::make_shared<ImpressionTap>(current);
      max->SetAdsImpressionListener(tap);
      tapped = tap;
    }
  }
  if (++_frames % 10 == 0) Refresh();
}

// More than a read: the first call after the service is up makes the unit readers ask the engine
// for their units. Empty rows become a dash, empty lines stay blank.
void AdsDemoPage::Refresh() {
  for (auto& [text, read] : _shown.rows) text->text = OrDash(read());
  for (auto& [text, read] : _shown.lines) text->text = read();
}

}  // namespace app
