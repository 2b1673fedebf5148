/*
 * Builds the test network's full-screen card and its banner bar out of scene objects. Opening a
 * card stores its content and callbacks, lays everything out once, and from then on each frame's
 * update only rewrites the countdown. Buttons do no more than call the callbacks: the close button
 * leaves the card standing until it is removed, and after removal no callback runs. Both screens
 * survive scene loads, so whoever opens one has to take it away.
 */
#include "platform/adnetwork/TestAdCard.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/device/DeviceInfo.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/SystemSheet.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/layout/LayoutRegistry.h"

namespace platform::adnetwork {
namespace {

// A text of the term table in logical order (the card's texts lay themselves out), "{0}" filled in.
std::string CardTerm(std::string_view term, std::string_view english, const std::string& value = {}) {
  std::string text = engine::sheet::Translate(term, english);
  if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, value);
  return text;
}

constexpr float kCardWidth = 640;
constexpr float kLineStep = 50;
constexpr float kActionStep = 110;

// Anchors on opposite corners with no size of its own make the object fill its parent and follow
// the parent's size.
engine::RectTransform* Stretch(engine::GameObject* object) {
  auto* rect = object->GetOrAddComponent<engine::RectTransform>();
  rect->SetAnchors({0, 0}, {1, 1});
  rect->sizeDelta = {0, 0};
  return rect;
}

engine::Text* AddText(engine::GameObject* parent, const std::string& name, std::string text, int size,
                      engine::Vector2 pos) {
  engine::GameObject* object = engine::GameObject::Create(name, parent);
  auto* rect = object->GetOrAddComponent<engine::RectTransform>();
  rect->sizeDelta = {560, size * 1.6f};
  rect->anchoredPosition = pos;
  auto* label = object->AddComponent<engine::Text>();
  label->text = std::move(text);
  label->fontSize = size;
  label->alignment = engine::TextAnchor::MiddleCenter;
  label->color = engine::Color::FromRgba8(40, 48, 66);
  // Text takes no taps, so a tap on a label reaches the button or card it lies on.
  label->raycastTarget = false;
  // A long text shrinks to its line rather than being cut.
  label->resizeTextForBestFit = true;
  // The lower bound follows the size when that is under 16, so it never exceeds the upper bound.
  label->resizeTextMinSize = std::min(16, size);
  label->resizeTextMaxSize = size;
  label->visualOrder = engine::sheet::RightToLeft();  // the table's texts, as every sheet label reads them
  return label;
}

engine::GameObject* AddButton(engine::GameObject* parent, const char* name, const std::string& label, float y,
                              engine::Color colour, std::function<void()> onClick) {
  engine::GameObject* button = engine::GameObject::Create(name, parent);
  auto* rect = button->GetOrAddComponent<engine::RectTransform>();
  rect->sizeDelta = {260, 90};
  rect->anchoredPosition = {0, y};
  button->AddComponent<engine::Image>()->color = colour;
  button->AddComponent<engine::Button>()->onClick.AddListener([onClick = std::move(onClick)] {
    if (onClick) onClick();
  });
  AddText(button, "Label", label, 40, {0, 0})->color = engine::Color::White();
  return button;
}

}  // namespace

SPOTDIFF_COMPONENT(TestAdCard, "");

TestAdCard* TestAdCard::Open(TestAdCardContent content, Callbacks callbacks) {
  // The object name is read here, before the content is moved into the component below.
  engine::GameObject* root = engine::GameObject::Create(content.objectName);
  engine::DontDestroyOnLoad(root);
  Stretch(root);
  auto* canvas = root->AddComponent<engine::Canvas>();
  canvas->sortingOrder = 30000;  // above every game canvas, as a full-screen ad is
  auto* dim = root->AddComponent<engine::Image>();
  dim->color = engine::Color{0, 0, 0, 0.85f};  // also blocks taps on the game below
  auto* card = root->AddComponent<TestAdCard>();
  card->_content = std::move(content);
  card->_callbacks = std::move(callbacks);
  // Content, callbacks and remaining time must all be set before Build, which reads the first two
  // for the layout and shows the third in its last step.
  card->_remaining = card->_content.duration;
  card->Build();
  return card;
}

void TestAdCard::Build() {
  // Measured from the card's top, so one line and no action gives the card its first shape.
  const std::size_t extraLines = _content.lines.empty() ? 0 : _content.lines.size() - 1;
  const bool hasAction = !_content.action.empty();
  // Three lines and an action give 520 + 100 + 110 = 730, so the top is at 365: lines at 165, 115
  // and 65, countdown at -15, action at -125, close at -275. One line without an action gives 520,
  // with the countdown at -20 and close at -170. Each extra row thus adds its own step to the
  // height, and the gaps below it stay the same.
  const float height = 520 + kLineStep * static_cast<float>(extraLines) + (hasAction ? kActionStep : 0);
  const float top = height / 2;

  engine::GameObject* card = engine::GameObject::Create("Card", GetGameObject());
  auto* cardRect = card->GetOrAddComponent<engine::RectTransform>();
  cardRect->sizeDelta = {kCardWidth, height};
  card->AddComponent<engine::Image>()->color = engine::Color::FromRgba8(250, 246, 236);
  // Without a tap handler the card gets no button at all.
  if (_callbacks.onTap) {
    card->AddComponent<engine::Button>()->onClick.AddListener([this] {
      if (!_removed && _callbacks.onTap) _callbacks.onTap();
    });
  }
  AddText(card, "Title", _content.headline, 64, {0, top - 110});
  float y = top - 200;
  for (const auto& line : _content.lines) {
    AddText(card, line.name, line.text, line.size, {0, y});
    y -= kLineStep;
  }
  const float countdown = top - 200 - kLineStep * static_cast<float>(extraLines) - 80;
  AddText(card, "Countdown", "", 40, {0, countdown});
  if (hasAction) {
    AddButton(card, "ActionButton", _content.action, countdown - kActionStep, engine::Color::FromRgba8(60, 160, 110),
              [this] {
                if (!_removed && _callbacks.onAction) _callbacks.onAction();
              });
  }
  AddButton(card, "CloseButton", CardTerm("ads_card_close", "Close"), -top + 90, engine::Color::FromRgba8(86, 120, 200), [this] {
    if (!_removed && _callbacks.onClose) _callbacks.onClose();
  });
  // A step of zero takes no time but fills in the countdown, which was created empty, before the
  // first update.
  Advance(0);
}

// Unscaled time keeps the countdown running while the game's time scale is zero.
void TestAdCard::Update() { Advance(engine::Engine::Current().Time().unscaledDeltaTime); }

void TestAdCard::Advance(float unscaledDelta) {
  _remaining = std::max(0.0, _remaining - unscaledDelta);
  // The label is found by the names Build gave it; rename either there and the text silently stops
  // changing, though the time still runs down.
  engine::GameObject* countdown = GetGameObject()->Find("Card/Countdown");
  if (auto* text = countdown ? countdown->GetComponent<engine::Text>() : nullptr) {
    // Rounded up, so 4.2 seconds left reads 5 and the text changes to its final form only when the
    // time is fully used up.
    const int seconds = static_cast<int>(std::ceil(_remaining));
    if (_content.rewarded)
      text->text = seconds > 0 ? CardTerm("ads_card_reward_in", "Reward in {0} s", std::to_string(seconds))
                               : CardTerm("ads_card_reward_earned", "Reward earned");
    else
      text->text = seconds > 0 ? CardTerm("ads_card_seconds", "{0} s", std::to_string(seconds)) : std::string();
  }
}

void TestAdCard::Remove() {
  if (_removed) return;
  // Set before the object is destroyed, so a tap that still arrives runs no callback; a second
  // call returns early.
  _removed = true;
  engine::Destroy(GetGameObject());
}

engine::GameObject* TestAdBanner::Open(const std::string& objectName, const std::string& label) {
  engine::GameObject* root = engine::GameObject::Create(objectName);
  engine::DontDestroyOnLoad(root);
  Stretch(root);
  // Below the full-screen card's 30000, so an open card covers the banner.
  root->AddComponent<engine::Canvas>()->sortingOrder = 29000;
  engine::GameObject* bar = engine::GameObject::Create("Bar", root);
  auto* rect = bar->GetOrAddComponent<engine::RectTransform>();
  rect->SetAnchors({0, 0}, {1, 0});
  rect->sizeDelta = {0, 100};
  // Half the bar's height of 100 rests it on the bottom edge, and the safe area's offset lifts it
  // clear of the inset: an offset of 34 gives 84.
  rect->anchoredPosition = {0, 50 + engine::DeviceInfo::Instance().SafeArea().y};
  bar->AddComponent<engine::Image>()->color = engine::Color::FromRgba8(230, 230, 230);
  AddText(bar, "Label", label, 32, {0, 0});
  return root;
}

}  // namespace platform::adnetwork
