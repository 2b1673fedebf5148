#pragma once
// The retained UI element tree: elements with inline style, style classes, picking, pointer
// events in two phases, manipulators, named queries and per-element scheduled ticks. A tree is
// shown by an ElementPanel (a canvas graphic), so it draws, hit-tests and dumps with the canvases.
//
// Coordinates are the panel's pixels, origin top left, y down. Layout is deliberately small:
// an element with position absolute sits at its left/top inside its parent; others flow in the
// parent's direction (column by default, row optionally wrapping), offset by left/top. Sizes are
// the inline or class width/height, else a label's measured text, else a column child stretches
// to its parent's width and an element without size wraps its children. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Math.h"

namespace engine::elements {

class VisualElement;
class ElementPanel;

enum class DisplayStyle { Flex, None };
enum class Position { Relative, Absolute };
enum class FlexDirection { Column, Row };
enum class PickingMode { Position, Ignore };
enum class TrickleDown { NoTrickleDown, TrickleDown };

// Style values; unset fields fall back to the class rules, then to the defaults.
struct Style {
  std::optional<float> left, top, width, height, opacity, fontSize;
  std::optional<DisplayStyle> display;
  std::optional<Position> position;
  std::optional<FlexDirection> flexDirection;
  std::optional<bool> flexWrap;
  std::optional<Color> backgroundColor, color;
  // Fields set in `other` replace this record's.
  void Overlay(const Style& other);
};

struct ResolvedStyle {
  float left = 0, top = 0;
  std::optional<float> width, height;
  float opacity = 1, fontSize = 14;
  DisplayStyle display = DisplayStyle::Flex;
  Position position = Position::Relative;
  FlexDirection flexDirection = FlexDirection::Column;
  bool flexWrap = false;
  Color backgroundColor{0, 0, 0, 0};
  Color color{0, 0, 0, 1};
};

// ".name { property: value; ... }" rules. Properties: left, top, width, height (px), opacity,
// font-size, display (flex|none), position (relative|absolute), flex-direction (column|row),
// flex-wrap (wrap|nowrap), background-color and color (#rgb, #rrggbb, #rrggbbaa).
class StyleSheet {
 public:
  // Unknown properties and malformed rules are skipped with a warning.
  static std::shared_ptr<StyleSheet> Parse(const std::string& text);
  // From the packaged resources (a text asset); null when there is none.
  static std::shared_ptr<StyleSheet> Load(const std::string& path);
  const Style* Find(const std::string& className) const;

 private:
  std::vector<std::pair<std::string, Style>> _rules;
};

struct EventBase {
  VisualElement* target = nullptr;
  VisualElement* currentTarget = nullptr;
  void StopPropagation() { _stopped = true; }
  void PreventDefault() { _defaultPrevented = true; }
  bool IsPropagationStopped() const { return _stopped; }
  bool IsDefaultPrevented() const { return _defaultPrevented; }

 private:
  bool _stopped = false;
  bool _defaultPrevented = false;
};

struct PointerEventBase : EventBase {
  int pointerId = 0;
  int button = -1;          // the button that changed: 0 primary; -1 none (moves)
  int pressedButtons = 0;   // bit 0 primary
  Vector2 position;         // panel pixels
};
struct PointerDownEvent : PointerEventBase {};
struct PointerMoveEvent : PointerEventBase {};
struct PointerUpEvent : PointerEventBase {};

// A scheduled tick; pausing it stops it until resumed.
class ScheduledItem {
 public:
  ScheduledItem& Every(int64_t intervalMs) {
    _intervalMs = intervalMs < 0 ? 0 : intervalMs;
    return *this;
  }
  void Pause() { _active = false; }
  void Resume() { _active = true; }
  bool IsActive() const { return _active; }

 private:
  friend class VisualElement;
  std::function<void()> _action;
  int64_t _intervalMs = 0;
  double _nextAt = 0;
  bool _active = true;
  bool _started = false;
};

class Manipulator {
 public:
  virtual ~Manipulator() = default;
  VisualElement* target() const { return _target; }

 protected:
  virtual void RegisterCallbacksOnTarget() = 0;
  virtual void UnregisterCallbacksFromTarget() = 0;

 private:
  friend class VisualElement;
  VisualElement* _target = nullptr;
};

class VisualElement {
 public:
  VisualElement() = default;
  explicit VisualElement(std::string name) : name(std::move(name)) {}
  virtual ~VisualElement();
  VisualElement(const VisualElement&) = delete;
  VisualElement& operator=(const VisualElement&) = delete;

  std::string name;
  Style style;  // inline
  PickingMode pickingMode = PickingMode::Position;

  // Tree. The parent owns its children.
  VisualElement* Add(std::unique_ptr<VisualElement> child);
  template <class T, class... A>
  T* Add(A&&... args) {
    return static_cast<T*>(Add(std::make_unique<T>(std::forward<A>(args)...)));
  }
  std::unique_ptr<VisualElement> RemoveChild(VisualElement* child);
  void Clear();
  VisualElement* parent() const { return _parent; }
  const std::vector<std::unique_ptr<VisualElement>>& Children() const { return _children; }
  int childCount() const { return static_cast<int>(_children.size()); }
  ElementPanel* panel() const;
  // The tree's top element.
  VisualElement* Root();

  // Style classes.
  void AddToClassList(const std::string& className);
  void RemoveFromClassList(const std::string& className);
  void EnableInClassList(const std::string& className, bool on);
  bool ClassListContains(const std::string& className) const;
  const std::vector<std::string>& GetClasses() const { return _classes; }

  // Inline style over the class rules of the panel's style sheets.
  ResolvedStyle resolvedStyle() const;
  // Where the last layout put it, in panel pixels; empty before the first layout.
  Rect layout() const { return _layout; }
  Rect worldBound() const { return _world; }

  // Named queries, depth first, this element included. Empty name matches any.
  template <class T = VisualElement>
  T* Q(const std::string& queryName = {}) {
    T* found = nullptr;
    Walk([&](VisualElement& e) {
      if (found || (!queryName.empty() && e.name != queryName)) return;
      if (auto* typed = dynamic_cast<T*>(&e)) found = typed;
    });
    return found;
  }
  void Walk(const std::function<void(VisualElement&)>& visit);

  // Pointer events: trickle-down handlers run from the root to the target, the others from the
  // target back to the root. Returns a handle for UnregisterCallback.
  template <class E>
  int RegisterCallback(std::function<void(E&)> handler, TrickleDown phase = TrickleDown::NoTrickleDown) {
    return AddHandler(typeid(E), phase == TrickleDown::TrickleDown,
                      [handler = std::move(handler)](EventBase& e) { handler(static_cast<E&>(e)); });
  }
  void UnregisterCallback(int handle);
  // Runs the handlers of this element for one phase (used by the dispatcher).
  void HandleEvent(EventBase& event, std::type_index type, bool trickle);

  void AddManipulator(std::shared_ptr<Manipulator> manipulator);
  void RemoveManipulator(const std::shared_ptr<Manipulator>& manipulator);

  // Repeating tick on this element while it is in a panel.
  std::shared_ptr<ScheduledItem> Execute(std::function<void()> action);
  // Runs due ticks of this element and its subtree (the panel calls it every frame).
  void RunScheduled(double nowSeconds);

  // Content size for layout when no width/height is set.
  virtual Vector2 MeasureContent() const { return {0, 0}; }

 private:
  friend class ElementPanel;
  int AddHandler(std::type_index type, bool trickle, std::function<void(EventBase&)> handler);
  void SetPanel(ElementPanel* panel);

  struct Handler {
    int id;
    std::type_index type;
    bool trickle;
    std::function<void(EventBase&)> fn;
  };
  VisualElement* _parent = nullptr;
  ElementPanel* _panel = nullptr;
  std::vector<std::unique_ptr<VisualElement>> _children;
  std::vector<std::string> _classes;
  std::vector<Handler> _handlers;
  std::vector<std::shared_ptr<Manipulator>> _manipulators;
  std::vector<std::shared_ptr<ScheduledItem>> _scheduled;
  int _nextHandler = 1;
  Rect _layout{};
  Rect _world{};
};

class Label : public VisualElement {
 public:
  Label() = default;
  explicit Label(std::string text) : text(std::move(text)) {}
  std::string text;
  Vector2 MeasureContent() const override;
};

// An element that reports clicks: a press and a release of the primary pointer on it.
class Button : public Label {
 public:
  Button();
  explicit Button(std::string text) : Button() { this->text = std::move(text); }
  int AddClickHandler(std::function<void()> handler);
  void RemoveClickHandler(int handle);
  int ClickHandlerCount() const { return static_cast<int>(_clicks.size()); }

 private:
  std::vector<std::pair<int, std::function<void()>>> _clicks;
  int _nextClick = 1;
  std::optional<int> _pressedPointer;
};

}  // namespace engine::elements
