/*
 * Shows an ad's details on an overlay card with a countdown. AdCard::Open builds the object tree
 * and puts the changing state (time left, handlers, countdown text) in an AdCardView on the root;
 * the AdCard it returns holds a ref to that root, and its methods reach the view through it. The
 * card decides nothing itself: taps and the close button call the owner's handlers, and the card
 * stays up until the owner calls Close.
 */
#include "platform/adnetwork/AdCard.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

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

// The countdown, the handlers and the countdown's text: lives on the card's root.
class AdCardView : public engine::Behaviour<AdCardView> {
 public:
  static void Describe(engine::ComponentSchema&) {}

  void Update() override {
    // Unscaled time keeps the countdown running while the game's time scale is 0.
    remaining = std::max(0.0, remaining - engine::Engine::Current().Time().unscaledDeltaTime);
    Write();
  }
  void Write() {
    // Rounds up, so 2.3 s left shows 3, and 0 appears when the time is really over. Taking off
    // 1e-9 first keeps a floating-point remainder such as 3.0000000001 from showing as 4.
    const int seconds = static_cast<int>(std::ceil(remaining - 1e-9));
    // The text is rebuilt when the whole second changes, not on each frame; _shown starts at -1 so
    // that the first call writes.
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

  double remaining = 0;
  bool rewarded = false;
  AdCard::Handlers handlers;
  engine::Ref<engine::Text> countdown;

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

// One "label  value" row; the label at the reading start, the value at its end.
void AddRow(engine::GameObject* card, const char* name, std::string label, std::string value, float y) {
  using namespace engine::sheet;
  const bool rtl = texts::RightToLeft();
  engine::GameObject* row = engine::GameObject::Create(name, card);
  auto* rect = row->GetOrAddComponent<engine::RectTransform>();
  rect->sizeDelta = {kRowWidth, 72};
  rect->anchoredPosition = {0, y};
  // The value is 820 - 300 - 20 = 500 wide, so the centres are (300 - 820) / 2 = -260 and (820 -
  // 500) / 2 = 160: the label spans -410 to -110, the value -90 to 410. Right-to-left text swaps
  // the sides by negating both centres.
  const float labelWidth = 300, valueWidth = kRowWidth - labelWidth - 20;
  const float labelX = (labelWidth - kRowWidth) / 2, valueX = (kRowWidth - valueWidth) / 2;
  engine::Text* key = AddLabel(row, "Label", std::move(label), 34, {labelWidth, 64}, {rtl ? -labelX : labelX, 0}, false,
                               rtl ? TextAnchor::MiddleRight : TextAnchor::MiddleLeft);
  key->color = InkSoft();
  AddLabel(row, "Value", std::move(value), 34, {valueWidth, 64}, {rtl ? -valueX : valueX, 0}, true,
           rtl ? TextAnchor::MiddleLeft : TextAnchor::MiddleRight);
}

AdCardView* ViewOf(const engine::Ref<engine::GameObject>& root) {
  engine::GameObject* object = root.Get();
  return object ? object->GetComponent<AdCardView>() : nullptr;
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
  engine::GameObject* root = CreateOverlay(kObjectName, 0.85f);
  root->GetComponent<engine::Canvas>()->sortingOrder = kSortingOrder;
  auto* view = root->AddComponent<AdCardView>();
  view->remaining = content.seconds;
  view->rewarded = content.rewarded;
  view->handlers = std::move(handlers);

  engine::GameObject* card = AddCard(root, "Card", kCardSize);
  // The card itself takes the taps that are clicks; the close button, above it, its own.
  card->AddComponent<engine::Button>()->onClick.AddListener([ref = engine::Ref<AdCardView>(view)] {
    if (AdCardView* v = ref.Get(); v && v->handlers.onClick) v->handlers.onClick();
  });
  AddLabel(card, "Title", content.label, 64, {kRowWidth, 110}, {0, 520}, true);

  engine::Image* creative = AddRect(card, "Creative", {kRowWidth, 300}, {0, 300}, CreativeColor(content.network));
  // Lets taps on the creative through to the card's own button, so they count as clicks.
  creative->raycastTarget = false;
  AddLabel(creative->GetGameObject(), "Network", content.network, 64, {kRowWidth - 80, 200}, {0, 0}, true)->color =
      Color::White();

  const std::string dash = "—";
  AddRow(card, "NetworkRow", texts::Term("ads_card_network", "Network"), content.network, 90);
  AddRow(card, "FormatRow", texts::Term("ads_card_format", "Format"), content.format, 10);
  AddRow(card, "UnitRow", texts::Term("ads_card_unit", "Ad unit"), content.unitId, -70);
  AddRow(card, "PlacementRow", texts::Term("ads_card_placement", "Placement"),
         content.placement.empty() ? dash : content.placement, -150);
  AddRow(card, "CreativeRow", texts::Term("ads_card_creative", "Creative"),
         content.creativeId.empty() ? dash : content.creativeId, -230);
  AddRow(card, "RevenueRow", texts::Term("ads_card_revenue", "Revenue"), RevenueText(content.revenue), -310);

  engine::Text* countdown = AddLabel(card, "Countdown", "", 44, {kRowWidth, 80}, {0, -410}, true);
  countdown->resizeTextForBestFit = false;
  view->countdown = engine::Ref<engine::Text>(countdown);
  AddButton(card, "CloseButton", texts::Term("ads_card_close", "Close"), ButtonStyle::Secondary, {420, 124},
            {0, -520}, [ref = engine::Ref<AdCardView>(view)] {
              // The time left is not checked here: whether an early close is allowed is for the
              // handler to judge, with Remaining().
              if (AdCardView* v = ref.Get(); v && v->handlers.onClose) v->handlers.onClose();
            });
  // Fills the text now, so the card does not show an empty countdown before its first Update; the
  // countdown ref must be set by then.
  view->Write();

  AdCard opened;
  opened._root = engine::Ref<engine::GameObject>(root);
  return opened;
}

bool AdCard::IsOpen() const { return _root.Get() != nullptr; }

// A result of 0 means either a finished countdown or no card; IsOpen tells them apart.
double AdCard::Remaining() const {
  const AdCardView* view = ViewOf(_root);
  return view ? view->remaining : 0;
}

void AdCard::Click() const {
  if (AdCardView* view = ViewOf(_root); view && view->handlers.onClick) view->handlers.onClick();
}

void AdCard::PressClose() const {
  if (AdCardView* view = ViewOf(_root); view && view->handlers.onClose) view->handlers.onClose();
}

// Takes the card away without calling onClose; a second call does nothing. Clearing _root makes
// IsOpen false at once, however long the engine takes over the removal.
void AdCard::Close() {
  if (engine::GameObject* root = _root.Get()) engine::Destroy(root);
  _root = nullptr;
}

engine::GameObject* AdCard::Root() const { return _root.Get(); }

}  // namespace platform::adnetwork
