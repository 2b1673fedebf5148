#include "platform/adnetwork/AdCard.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SystemSheet.h"
#include "engine/ui/Text.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "platform/adnetwork/AdTexts.h"

namespace platform::adnetwork {
namespace {

using engine::Color;
using engine::TextAnchor;
using engine::Vector2;

constexpr Vector2 kCardSize{940, 1240};
constexpr float kRowWidth = 820;

// One "label  value" row's two texts.
struct RowTexts {
  engine::Ref<engine::Text> label, value;
};
constexpr int kRows = 6;

// The countdown, the handlers and the card's texts: lives on the card's root.
class AdCardView : public engine::Behaviour<AdCardView> {
 public:
  static void Describe(engine::ComponentSchema&) {}

  void Update() override {
    remaining = std::max(0.0, remaining - engine::Engine::Current().Time().unscaledDeltaTime);
    Write();
  }
  void Write() {
    const int seconds = static_cast<int>(std::ceil(remaining - 1e-9));
    if (seconds == _shown && countdown.Get()) return;
    _shown = seconds;
    engine::Text* text = countdown.Get();
    if (!text) return;
    if (rewarded) {
      text->text = seconds > 0 ? texts::Term("ads_card_reward_in", "Reward in {0} s", std::to_string(seconds))
                               : texts::Term("ads_card_reward_earned", "Reward earned");
    } else {
      text->text = seconds > 0 ? texts::Term("ads_card_seconds", "{0} s", std::to_string(seconds)) : std::string();
    }
  }
  void Restart(const AdCardContent& content, AdCard::Handlers next) {
    remaining = content.seconds;
    rewarded = content.rewarded;
    handlers = std::move(next);
    _shown = -1;
  }
  // Every part a reopening writes is still there.
  bool Whole() const {
    if (!title.Get() || !creative.Get() || !networkName.Get() || !countdown.Get() || !closeLabel.Get() ||
        !cardButton.Get() || !closeButton.Get())
      return false;
    for (const RowTexts& row : rows)
      if (!row.label.Get() || !row.value.Get()) return false;
    return true;
  }

  double remaining = 0;
  bool rewarded = false;
  AdCard::Handlers handlers;
  uint64_t serial = 0;  // of the open it shows; 0 once closed
  engine::Ref<engine::Text> countdown;
  engine::Ref<engine::Text> title;
  engine::Ref<engine::Image> creative;
  engine::Ref<engine::Text> networkName;
  RowTexts rows[kRows];
  engine::Ref<engine::Text> closeLabel;
  engine::Ref<engine::Button> cardButton, closeButton;

 private:
  int _shown = -1;
};

// A colour of the palette for a network's creative, the same for the same name.
Color CreativeColor(const std::string& network) {
  static const Color kPalette[] = {Color::FromRgba8(0x43, 0xC4, 0x63), Color::FromRgba8(0x7A, 0x5C, 0xFF),
                                   Color::FromRgba8(0xFF, 0x9F, 0x43), Color::FromRgba8(0x28, 0x7A, 0xE5),
                                   Color::FromRgba8(0xFF, 0x5A, 0x6E)};
  // A hash of 12 gives 12 % 5 = 2, the third colour. std::hash promises equal results within one
  // run of the program, not between runs.
  return kPalette[std::hash<std::string>{}(network) % std::size(kPalette)];
}

constexpr float kLabelWidth = 300, kValueWidth = kRowWidth - kLabelWidth - 20;
constexpr float kLabelX = (kLabelWidth - kRowWidth) / 2, kValueX = (kRowWidth - kValueWidth) / 2;

struct RowContent {
  const char* name;
  std::string label, value;
  float y;
};

std::array<RowContent, kRows> RowsOf(const AdCardContent& content) {
  const std::string dash = "—";
  return {{{"NetworkRow", texts::Term("ads_card_network", "Network"), content.network, 90},
           {"FormatRow", texts::Term("ads_card_format", "Format"), content.format, 10},
           {"UnitRow", texts::Term("ads_card_unit", "Ad unit"), content.unitId, -70},
           {"PlacementRow", texts::Term("ads_card_placement", "Placement"),
            content.placement.empty() ? dash : content.placement, -150},
           {"CreativeRow", texts::Term("ads_card_creative", "Creative"),
            content.creativeId.empty() ? dash : content.creativeId, -230},
           {"RevenueRow", texts::Term("ads_card_revenue", "Revenue"), AdCard::RevenueText(content.revenue), -310}}};
}

// One "label  value" row; the label at the reading start, the value at its end.
RowTexts AddRow(engine::GameObject* card, RowContent row) {
  using namespace engine::sheet;
  const bool rtl = texts::RightToLeft();
  engine::GameObject* object = engine::GameObject::Create(row.name, card);
  auto* rect = object->GetOrAddComponent<engine::RectTransform>();
  rect->sizeDelta = {kRowWidth, 72};
  rect->anchoredPosition = {0, row.y};
  engine::Text* key = AddLabel(object, "Label", std::move(row.label), 34, {kLabelWidth, 64},
                               {rtl ? -kLabelX : kLabelX, 0}, false, rtl ? TextAnchor::MiddleRight : TextAnchor::MiddleLeft);
  key->color = InkSoft();
  engine::Text* value = AddLabel(object, "Value", std::move(row.value), 34, {kValueWidth, 64},
                                 {rtl ? -kValueX : kValueX, 0}, true, rtl ? TextAnchor::MiddleLeft : TextAnchor::MiddleRight);
  return {engine::Ref<engine::Text>(key), engine::Ref<engine::Text>(value)};
}

// A label of the card given a new text, as a new label of the sheet would be made.
void Rewrite(engine::Text* label, std::string text, bool bold) {
  label->text = std::move(text);
  label->visualOrder = texts::RightToLeft();
  label->resizeTextForBestFit = true;
  if (!bold) engine::sheet::WrapBeforeShrinking(label);
}

void RewriteRow(const RowTexts& parts, RowContent row) {
  const bool rtl = texts::RightToLeft();
  engine::Text* key = parts.label.Get();
  engine::Text* value = parts.value.Get();
  key->GetRectTransform()->anchoredPosition = {rtl ? -kLabelX : kLabelX, 0};
  key->alignment = rtl ? TextAnchor::MiddleRight : TextAnchor::MiddleLeft;
  value->GetRectTransform()->anchoredPosition = {rtl ? -kValueX : kValueX, 0};
  value->alignment = rtl ? TextAnchor::MiddleLeft : TextAnchor::MiddleRight;
  Rewrite(key, std::move(row.label), false);
  Rewrite(value, std::move(row.value), true);
}

// A closed card waits until the frame's end for the next one to reuse it, its canvas off (not
// drawn, not hit; switching the whole tree off and on again would cost about as much as a new
// card): a run of ads (one closed, the next shown) builds one card, and none outlives its frame.
// Never destroyed: engine frame hooks may still refer to it at exit.
struct Parked {
  engine::Ref<engine::GameObject> root;
  bool hookPending = false;
};
Parked& ParkedCard() {
  static auto* parked = new Parked;
  return *parked;
}

// Clears the pending mark when the hook goes, also with its engine.
struct ParkHook {
  int id = -1;
  ~ParkHook() { ParkedCard().hookPending = false; }
};

void Park(engine::GameObject* root) {
  Parked& parked = ParkedCard();
  root->GetComponent<engine::Canvas>()->SetEnabled(false);
  parked.root = engine::Ref<engine::GameObject>(root);
  if (parked.hookPending) return;
  parked.hookPending = true;
  engine::Engine& engine = engine::Engine::Current();
  auto hook = std::make_shared<ParkHook>();
  hook->id = engine.AddFrameHook(engine::FramePhase::Draw, [hook] {
    Parked& parked = ParkedCard();
    engine::GameObject* spare = parked.root.Get();
    parked.root = nullptr;
    if (spare) engine::DestroyImmediate(spare);
    engine::Engine::Current().RemoveFrameHook(hook->id);
  });
}

AdCardView* ViewOf(const engine::Ref<engine::GameObject>& root, uint64_t serial) {
  engine::GameObject* object = root.Get();
  AdCardView* view = object ? object->GetComponent<AdCardView>() : nullptr;
  return view && serial != 0 && view->serial == serial ? view : nullptr;
}

// Through a copy: the handler may close the card and the next one show in its objects, which
// replaces the handlers while this one runs.
void Run(const std::function<void()>& handler) {
  if (!handler) return;
  auto copy = handler;
  copy();
}

uint64_t NextSerial() {
  static uint64_t next = 0;
  return ++next;
}

// The parked card shown again with `content`, or null when there is none to reuse.
AdCardView* Reopen(const AdCardContent& content, AdCard::Handlers& handlers) {
  Parked& parked = ParkedCard();
  engine::GameObject* root = parked.root.Get();
  parked.root = nullptr;
  if (!root) return nullptr;
  AdCardView* view = root->GetComponent<AdCardView>();
  if (!view || !view->Whole()) {
    engine::Destroy(root);
    return nullptr;
  }
  root->SetAsLastSibling();
  auto* canvas = root->GetComponent<engine::Canvas>();
  canvas->SetEnabled(true);
  canvas->UpdateRootLayout();
  // Buttons as new: a press or hover of the closed card's is forgotten.
  for (engine::Button* button : {view->cardButton.Get(), view->closeButton.Get()}) {
    button->SetEnabled(false);
    button->SetEnabled(true);
  }
  view->Restart(content, std::move(handlers));
  Rewrite(view->title.Get(), content.label, true);
  view->creative.Get()->color = CreativeColor(content.network);
  Rewrite(view->networkName.Get(), content.network, true);
  auto rows = RowsOf(content);
  for (int i = 0; i < kRows; ++i) RewriteRow(view->rows[i], std::move(rows[i]));
  engine::Text* countdown = view->countdown.Get();
  countdown->text.clear();
  countdown->visualOrder = texts::RightToLeft();
  Rewrite(view->closeLabel.Get(), texts::Term("ads_card_close", "Close"), true);
  return view;
}

}  // namespace

SPOTDIFF_COMPONENT(AdCardView, "");

std::string AdCard::FormatText(AdFormat format) {
  switch (format) {
    case AdFormat::Rewarded: return texts::Term("ads_format_rewarded", "Rewarded");
    case AdFormat::Interstitial: return texts::Term("ads_format_interstitial", "Interstitial");
    case AdFormat::Banner: return texts::Term("ads_format_banner", "Banner");
  }
  return {};
}

// Prints six decimals, then drops trailing zeros and a bare point: 0.0125 goes from "0.012500" to
// "0.0125 USD", 2 from "2.000000" to "2 USD". The point stops the loop, so 10 keeps its own zero.
// A tiny amount that rounds to zero shows as "0 USD".
std::string AdCard::RevenueText(double revenue) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.6f", revenue);
  std::string text = buffer;
  while (text.size() > 1 && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
  return text + " USD";
}

AdCard AdCard::Open(const AdCardContent& content, Handlers handlers) {
  using namespace engine::sheet;
  AdCardView* view = Reopen(content, handlers);
  if (!view) {
    engine::GameObject* root = CreateOverlay(kObjectName, 0.85f);
    root->GetComponent<engine::Canvas>()->sortingOrder = kSortingOrder;
    view = root->AddComponent<AdCardView>();
    view->Restart(content, std::move(handlers));

    engine::GameObject* card = AddCard(root, "Card", kCardSize);
    // The card itself takes the taps that are clicks; the close button, above it, its own.
    engine::Button* cardButton = card->AddComponent<engine::Button>();
    cardButton->onClick.AddListener([ref = engine::Ref<AdCardView>(view)] {
      if (AdCardView* v = ref.Get()) Run(v->handlers.onClick);
    });
    view->cardButton = engine::Ref<engine::Button>(cardButton);
    view->title = engine::Ref<engine::Text>(AddLabel(card, "Title", content.label, 64, {kRowWidth, 110}, {0, 520}, true));

    engine::Image* creative = AddRect(card, "Creative", {kRowWidth, 300}, {0, 300}, CreativeColor(content.network));
    creative->raycastTarget = false;
    view->creative = engine::Ref<engine::Image>(creative);
    engine::Text* network =
        AddLabel(creative->GetGameObject(), "Network", content.network, 64, {kRowWidth - 80, 200}, {0, 0}, true);
    network->color = Color::White();
    view->networkName = engine::Ref<engine::Text>(network);

    auto rows = RowsOf(content);
    for (int i = 0; i < kRows; ++i) view->rows[i] = AddRow(card, std::move(rows[i]));

    engine::Text* countdown = AddLabel(card, "Countdown", "", 44, {kRowWidth, 80}, {0, -410}, true);
    countdown->resizeTextForBestFit = false;
    view->countdown = engine::Ref<engine::Text>(countdown);
    engine::Button* close =
        AddButton(card, "CloseButton", texts::Term("ads_card_close", "Close"), ButtonStyle::Secondary, {420, 124},
                  {0, -520}, [ref = engine::Ref<AdCardView>(view)] {
                    if (AdCardView* v = ref.Get()) Run(v->handlers.onClose);
                  });
    view->closeLabel = engine::Ref<engine::Text>(close->GetGameObject()->Find("Label")->GetComponent<engine::Text>());
    view->closeButton = engine::Ref<engine::Button>(close);
  }
  view->serial = NextSerial();
  view->Write();

  AdCard opened;
  opened._root = engine::Ref<engine::GameObject>(view->GetGameObject());
  opened._serial = view->serial;
  return opened;
}

bool AdCard::IsOpen() const { return ViewOf(_root, _serial) != nullptr; }

double AdCard::Remaining() const {
  const AdCardView* view = ViewOf(_root, _serial);
  return view ? view->remaining : 0;
}

void AdCard::Click() const {
  if (AdCardView* view = ViewOf(_root, _serial)) Run(view->handlers.onClick);
}

void AdCard::PressClose() const {
  if (AdCardView* view = ViewOf(_root, _serial)) Run(view->handlers.onClose);
}

void AdCard::Close() {
  AdCardView* view = ViewOf(_root, _serial);
  _root = nullptr;
  if (!view) return;
  // Every copy of this card reads closed from here; what the handlers hold goes with them.
  view->serial = 0;
  view->handlers = {};
  engine::GameObject* root = view->GetGameObject();
  if (!ParkedCard().root.Get() && view->Whole()) {
    Park(root);
  } else {
    engine::Destroy(root);
  }
}

engine::GameObject* AdCard::Root() const { return IsOpen() ? _root.Get() : nullptr; }

}  // namespace platform::adnetwork
