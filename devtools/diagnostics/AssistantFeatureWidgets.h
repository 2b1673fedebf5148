#pragma once
// Pieces the filtering pages share: a search box with its placeholder, a pop-up menu of chips
// anchored under the element that opened it, a keyword search that waits for typing to pause
// (on the frame clock), and a virtualised list that takes a new source at most once a frame and
// scrolls to its newest row once it is first laid out.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Cancellation.h"
#include "engine/core/Task.h"
#include "engine/ui/elements/ListView.h"
#include "engine/ui/elements/TextField.h"
#include "engine/ui/elements/VisualElement.h"

namespace devtools {

struct AssistantSearchBox {
  engine::elements::VisualElement* Input = nullptr;
  engine::elements::TextField* Field = nullptr;
  engine::elements::Label* Placeholder = nullptr;
};
// The field over the placeholder, which shows only while the field is empty; `changed` gets each new text.
AssistantSearchBox BuildAssistantSearchBox(engine::elements::VisualElement& parent, const std::string& inputClass,
                                           const std::string& fieldClass, const std::string& placeholderClass,
                                           const std::string& placeholderText,
                                           std::function<void(const std::string&)> changed);

// A menu of buttons over a full-size layer that closes it when pressed on itself.
class AssistantChipMenu {
 public:
  struct Classes {
    std::string Dismiss, Menu, List, Item, Remove;
  };
  struct Item {
    std::string Label;
    std::string ColorClass;
    std::function<void()> Action;
  };
  static constexpr float MenuOffsetY = 4;

  AssistantChipMenu(Classes classes, float fallbackWidth, float fallbackHeight)
      : _classes(std::move(classes)), _fallbackWidth(fallbackWidth), _fallbackHeight(fallbackHeight) {}
  ~AssistantChipMenu();
  // Closes an open one first. `host` is where the layer goes (the bar's parent); `remove` adds
  // the last button when given.
  void Open(engine::elements::VisualElement& host, engine::elements::VisualElement& anchor, std::vector<Item> items,
            std::optional<Item> remove);
  void Close();
  bool IsOpen() const { return _layer != nullptr; }
  engine::elements::VisualElement* MenuElement() const { return _menu; }

 private:
  void Place();
  Classes _classes;
  float _fallbackWidth, _fallbackHeight;
  engine::elements::VisualElement* _layer = nullptr;
  engine::elements::VisualElement* _menu = nullptr;
  engine::elements::VisualElement* _anchor = nullptr;
  std::shared_ptr<engine::elements::ScheduledItem> _placement;
  std::unique_ptr<engine::elements::VisualElement> _closed;
};

// Where an overlay of `size` goes under `anchor` within `root` (both in panel pixels), moved by
// `offset` and kept inside; empty for a root without a finite position or a positive size.
engine::Rect AssistantAnchoredOverlayRect(engine::Rect root, engine::Rect anchor, engine::Vector2 size,
                                          engine::Vector2 offset);

// The keyword search of a view model: an empty keyword applies at once, another one after the
// delay, and only when no newer search came and the state still holds it.
class AssistantDelayedSearch {
 public:
  static constexpr int64_t DefaultDelayMilliseconds = 600;
  ~AssistantDelayedSearch() { Cancel(); }
  // `stillCurrent(keyword)` is asked when the delay is over; `apply` runs then.
  void Start(const std::string& keyword, int64_t delayMs, std::function<bool(const std::string&)> stillCurrent,
             std::function<void()> apply);
  void Cancel();
  bool IsPending() const { return _source != nullptr; }

 private:
  static engine::Task<void> Wait(std::weak_ptr<int> generation, int expected, std::string keyword, int64_t delayMs,
                                 engine::CancellationToken token, std::function<bool(const std::string&)> stillCurrent,
                                 std::function<void()> apply, AssistantDelayedSearch* owner);
  std::shared_ptr<int> _generation = std::make_shared<int>(0);
  std::shared_ptr<engine::CancellationTokenSource> _source;
};

// A virtualised list whose new sources are applied once a frame by `Tick` (a later source
// replaces one not yet applied); the first non-empty source scrolls to the last row once the list
// has a size, unless `CancelFirstScroll` came first.
class AssistantPendingList {
 public:
  explicit AssistantPendingList(engine::elements::ListView* list) : _list(list) {}
  // `count` rows; `apply` makes them the list's source just before the rebuild.
  void SetPending(int count, std::function<void()> apply);
  void Tick();
  void CancelFirstScroll() { _firstScrollDone = true; }
  // The next applied source starts at the top, now and again a frame later.
  void ScrollTopOnNextApply() { _scrollTopNext = true; }
  bool HasPending() const { return _pending.has_value(); }

 private:
  engine::elements::ListView* _list;
  std::optional<std::pair<int, std::function<void()>>> _pending;
  bool _firstScrollDone = false;
  bool _scrollTopNext = false;
  int _scrollTopAgain = 0;
};

}  // namespace devtools
