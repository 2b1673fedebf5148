/*
 * Implements a search box, an anchored chip menu, a delayed search and a frame-driven list update.
 * Work put off until later must not act on something replaced in the meantime: the menu keeps its
 * removed layer for a while and pauses its placement, the search compares a generation number
 * after its wait, and the list holds just the newest pending source until Tick.
 */
#include "devtools/diagnostics/AssistantFeatureWidgets.h"

#include <cmath>

#include "engine/core/Async.h"
#include "uikit/UIToolkit/UIToolkitElementUtils.h"

namespace devtools {

using namespace engine::elements;
using mavo::ui::toolkit::UIToolkitElementUtils;

AssistantSearchBox BuildAssistantSearchBox(VisualElement& parent, const std::string& inputClass,
                                           const std::string& fieldClass, const std::string& placeholderClass,
                                           const std::string& placeholderText,
                                           std::function<void(const std::string&)> changed) {
  AssistantSearchBox box;
  box.Input = parent.Add<VisualElement>(inputClass);
  box.Input->AddToClassList(inputClass);
  box.Field = box.Input->Add<TextField>();
  box.Field->name = fieldClass;
  box.Field->AddToClassList(fieldClass);
  box.Placeholder = box.Input->Add<Label>(placeholderText);
  box.Placeholder->name = placeholderClass;
  box.Placeholder->AddToClassList(placeholderClass);
  // Lets a press on the placeholder reach the field.
  box.Placeholder->pickingMode = PickingMode::Ignore;
  Label* placeholder = box.Placeholder;
  box.Field->RegisterValueChanged([placeholder, changed = std::move(changed)](const std::string&, const std::string& value) {
    UIToolkitElementUtils::SetDisplay(*placeholder, value.empty());
    if (changed) changed(value);
  });
  return box;
}

// ---- chip menu ----

AssistantChipMenu::~AssistantChipMenu() { Close(); }

void AssistantChipMenu::Close() {
  if (_placement) _placement->Pause();
  _placement.reset();
  // Kept until the next close: this may run inside one of the layer's own event handlers.
  if (_layer && _layer->parent()) _closed = _layer->RemoveFromHierarchy();
  _layer = nullptr;
  _menu = nullptr;
  _anchor = nullptr;
}

void AssistantChipMenu::Open(VisualElement& host, VisualElement& anchor, std::vector<Item> items,
                             std::optional<Item> remove) {
  Close();
  auto layer = std::make_unique<VisualElement>(_classes.Dismiss);
  layer->AddToClassList(_classes.Dismiss);
  layer->style.position = Position::Absolute;
  layer->style.left = 0;
  layer->style.top = 0;
  layer->style.right = 0;
  layer->style.bottom = 0;
  VisualElement* raw = layer.get();
  // Presses inside the menu reach the layer too, but their target is another element, so the menu
  // stays open.
  layer->RegisterCallback<PointerUpEvent>([this, raw](PointerUpEvent& e) {
    if (e.target == raw) Close();
  });
  auto* menu = layer->Add<VisualElement>(_classes.Menu);
  menu->AddToClassList(_classes.Menu);
  menu->style.position = Position::Absolute;
  auto* list = menu->Add<ScrollView>(ScrollViewMode::Vertical);
  list->name = _classes.List;
  list->AddToClassList(_classes.List);
  list->SetScrollerVisibility(ScrollerVisibility::Hidden, ScrollerVisibility::Hidden);
  auto addButton = [&](const Item& item, const std::string& className) {
    auto* b = list->contentContainer().Add<Button>(item.Label);
    b->name = className;
    b->RemoveFromClassList("button");
    b->AddToClassList(className);
    if (!item.ColorClass.empty()) b->AddToClassList(item.ColorClass);
    auto action = item.Action;
    b->AddClickHandler([this, action] {
      // The menu goes first: the action may rebuild what opened it.
      Close();
      // The removed layer, this button included, now lives in _closed, so the running handler is
      // not destroyed under itself. If the action opens another menu, the nested Close finds no
      // layer and leaves _closed alone.
      if (action) action();
    });
  };
  for (const auto& item : items) addButton(item, _classes.Item);
  if (remove) addButton(*remove, _classes.Remove);
  _layer = host.Add(std::move(layer));
  _menu = menu;
  _anchor = &anchor;
  // Hidden until Place has set the position, so that the menu is not seen at the wrong spot first.
  menu->style.opacity = 0;
  // Placed on the next frame, once the menu has its laid-out size.
  _placement = _layer->Execute([this] {
    Place();
    if (_placement) _placement->Pause();
  });
  _placement->Every(0);
}

void AssistantChipMenu::Place() {
  if (!_layer || !_menu || !_anchor) return;
  const engine::Rect root = _layer->parent() ? _layer->parent()->worldBound() : _layer->worldBound();
  engine::Vector2 size{_menu->layout().width, _menu->layout().height};
  // Written as a negation so that a NaN size falls back as well as a zero one.
  if (!(size.x > 0 && size.y > 0)) size = {_fallbackWidth, _fallbackHeight};
  const engine::Rect rect = AssistantAnchoredOverlayRect(root, _anchor->worldBound(), size, {0, MenuOffsetY});
  _menu->style.left = rect.x;
  _menu->style.top = rect.y;
  _menu->style.opacity = 1;
}

engine::Rect AssistantAnchoredOverlayRect(engine::Rect root, engine::Rect anchor, engine::Vector2 size,
                                          engine::Vector2 offset) {
  if (!std::isfinite(root.x) || !std::isfinite(root.y) || !std::isfinite(root.width) || !(root.width > 0) ||
      !(root.height > 0))
    return {};
  auto clamp = [](float v, float extent, float length) {
    // An overlay larger than the root gets 0 as its limit and sits at the left or top edge.
    const float max = std::max(extent - length, 0.0f);
    return std::min(std::max(v, 0.0f), max);
  };
  // Example: root (0, 0, 400, 300), anchor (350, 20, 40, 20), size (120, 80), offset (0, 4). x is
  // 350, cut to 400 - 120 = 280; y is 20 + 20 + 4 = 44 and stays, being under 220.
  const float x = clamp(anchor.x - root.x + offset.x, root.width, size.x);
  const float y = clamp(anchor.y + anchor.height - root.y + offset.y, root.height, size.y);
  return {x, y, size.x, size.y};
}

// ---- delayed search ----

void AssistantDelayedSearch::Cancel() {
  // Outdates a wait whose delay has ended but which has not resumed yet; cancelling the source
  // alone could come too late for it.
  ++*_generation;
  if (_source) _source->Cancel();
  _source.reset();
}

void AssistantDelayedSearch::Start(const std::string& keyword, int64_t delayMs,
                                   std::function<bool(const std::string&)> stillCurrent, std::function<void()> apply) {
  Cancel();
  _source = std::make_shared<engine::CancellationTokenSource>();
  // The first Start takes the number from 0 to 1 and waits with 1; a second makes it 2, and the
  // first wait then stops.
  engine::Forget(Wait(_generation, *_generation, keyword, delayMs, _source->Token(), std::move(stillCurrent),
                      std::move(apply), this));
}

// Takes its arguments by value, since the coroutine outlives Start. The raw owner pointer may be
// used only after the generation check.
engine::Task<void> AssistantDelayedSearch::Wait(std::weak_ptr<int> generation, int expected, std::string keyword,
                                                int64_t delayMs, engine::CancellationToken token,
                                                std::function<bool(const std::string&)> stillCurrent,
                                                std::function<void()> apply, AssistantDelayedSearch* owner) {
  try {
    co_await engine::DelayMs(delayMs, token);
  } catch (const engine::OperationCanceledException&) {
    co_return;
  }
  // The owner is gone or a newer search started: nothing to do.
  auto alive = generation.lock();
  if (!alive || *alive != expected) co_return;
  // Cleared before the callbacks, so IsPending is already false and apply may start a new search.
  owner->_source.reset();
  if (stillCurrent && !stillCurrent(keyword)) co_return;
  if (apply) apply();
}

// ---- pending list ----

void AssistantPendingList::SetPending(int count, std::function<void()> apply) {
  _pending = std::make_pair(count, std::move(apply));
}

void AssistantPendingList::Tick() {
  if (_pending) {
    auto [count, apply] = std::move(*_pending);
    // Emptied before apply runs, so a source set from inside it waits for the next Tick.
    _pending.reset();
    if (apply) apply();
    _list->SetItemCount(count);
    if (_scrollTopNext) {
      _scrollTopNext = false;
      _list->ScrollToItem(0);
      _scrollTopAgain = 1;
    }
  } else if (_scrollTopAgain > 0) {
    // Counts down on a tick without a new source; while sources keep coming, the second scroll to
    // the top waits.
    --_scrollTopAgain;
    _list->ScrollToItem(0);
  }
  // Without rows or a laid-out size there is nothing to scroll to, so the test is repeated on
  // later ticks until it succeeds once or CancelFirstScroll sets the flag.
  if (!_firstScrollDone && _list->itemCount() > 0 && _list->layout().width > 0 && _list->layout().height > 0) {
    _firstScrollDone = true;
    _list->ScrollToItem(-1);
  }
}

}  // namespace devtools
