#pragma once
// The retained UI element tree: elements with inline style, style classes and style sheets,
// picking, pointer events in two phases, geometry-changed events, manipulators, named queries and
// per-element scheduled ticks. A tree is shown by an ElementPanel (a canvas graphic), so it draws,
// hit-tests and dumps with the canvases.
//
// Coordinates are the panel's pixels, origin top left, y down. Layout is a small flexbox: an
// element with position absolute sits at its left/top (or right/bottom) inside its parent; others
// flow in the parent's direction (column by default, row optionally wrapping) with margins,
// padding, grow and shrink, alignment and justification, offset by left/top. Sizes are the inline
// or class width/height, else a label's measured text (wrapped at the width it is given unless
// white-space is nowrap), else a column child stretches to its parent's width and an element
// without size wraps its children. Every change of style, classes, sheets, text or children marks
// the tree changed; panels lay out again only then. Main thread only.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/elements/ElementStyle.h"
#include "engine/ui/elements/StyleSheet.h"

namespace engine::elements {

class VisualElement;
class ElementPanel;

enum class PickingMode { Position, Ignore };
enum class TrickleDown { NoTrickleDown, TrickleDown };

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
// The mouse wheel over an element: delta in panel pixels, positive y scrolls towards the end.
struct WheelEvent : PointerEventBase {
  Vector2 delta;
};
// Sent to an element (no propagation) after a layout that moved or resized it.
struct GeometryChangedEvent : EventBase {
  Rect oldRect;  // layout rectangles within the parent
  Rect newRect;
};

// A scheduled tick; pausing it stops it until resumed.
class ScheduledItem {
 public:
  ScheduledItem& Every(int64_t intervalMs) {
    _intervalMs = intervalMs < 0 ? 0 : intervalMs;
    return *this;
  }
  // The first tick this long after the item met a running panel (default: one interval).
  ScheduledItem& StartingIn(int64_t delayMs) {
    _delayMs = delayMs < 0 ? 0 : delayMs;
    return *this;
  }
  void Pause() { _active = false; }
  void Resume() { _active = true; }
  bool IsActive() const { return _active; }

 private:
  friend class VisualElement;
  std::function<void()> _action;
  int64_t _intervalMs = 0;
  std::optional<int64_t> _delayMs;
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

// A label's text: assigning a different text marks the tree changed.
class ElementText {
 public:
  ElementText() = default;
  ElementText(std::string text) : _text(std::move(text)) {}
  ElementText(const char* text) : _text(text) {}
  ElementText& operator=(std::string text);
  ElementText& operator=(const char* text) { return *this = std::string(text); }
  operator const std::string&() const { return _text; }
  const std::string& str() const { return _text; }
  bool empty() const { return _text.empty(); }
  std::size_t size() const { return _text.size(); }
  const char* c_str() const { return _text.c_str(); }
  void clear() { *this = std::string(); }
  friend bool operator==(const ElementText& a, std::string_view b) { return a._text == b; }
  friend std::ostream& operator<<(std::ostream& out, const ElementText& t);

 private:
  std::string _text;
};

// The style sheets attached to one element; they apply to it and everything below it.
class StyleSheetList {
 public:
  void Add(std::shared_ptr<StyleSheet> sheet);
  // False when it was not attached.
  bool Remove(const std::shared_ptr<StyleSheet>& sheet);
  void Clear();
  bool Contains(const std::shared_ptr<StyleSheet>& sheet) const;
  int count() const { return static_cast<int>(_sheets.size()); }
  const std::vector<std::shared_ptr<StyleSheet>>& Sheets() const { return _sheets; }

 private:
  std::vector<std::shared_ptr<StyleSheet>> _sheets;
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
  bool focusable = false;

  // Tree. The parent owns its children.
  VisualElement* Add(std::unique_ptr<VisualElement> child);
  template <class T, class... A>
  T* Add(A&&... args) {
    return static_cast<T*>(Add(std::make_unique<T>(std::forward<A>(args)...)));
  }
  VisualElement* Insert(int index, std::unique_ptr<VisualElement> child);
  std::unique_ptr<VisualElement> RemoveChild(VisualElement* child);
  // Detaches this element from its parent and hands it over (null without a parent).
  std::unique_ptr<VisualElement> RemoveFromHierarchy();
  void Clear();
  VisualElement* parent() const { return _parent; }
  const std::vector<std::unique_ptr<VisualElement>>& Children() const { return _children; }
  int childCount() const { return static_cast<int>(_children.size()); }
  int IndexOf(const VisualElement* child) const;
  ElementPanel* panel() const;
  // The tree's top element.
  VisualElement* Root();
  bool IsAncestorOf(const VisualElement* other) const;

  // Style classes.
  void AddToClassList(const std::string& className);
  void RemoveFromClassList(const std::string& className);
  void EnableInClassList(const std::string& className, bool on);
  bool ClassListContains(const std::string& className) const;
  void ClearClassList();
  const std::vector<std::string>& GetClasses() const { return _classes; }
  StyleSheetList& styleSheets() { return _styleSheets; }
  const StyleSheetList& styleSheets() const { return _styleSheets; }

  // A disabled element (or one under a disabled parent) takes no clicks and carries the class
  // "disabled".
  void SetEnabled(bool enabled);
  bool enabledSelf() const { return _enabledSelf; }
  bool enabledInHierarchy() const;

  // Inline style over the class rules of the panel's and the ancestors' style sheets.
  ResolvedStyle resolvedStyle() const;
  // Where the last layout put it, in panel pixels; empty before the first layout.
  Rect layout() const { return _layout; }
  Rect worldBound() const { return _world; }
  // The part of the panel its drawing and picking are clipped to (ancestors with overflow hidden).
  std::optional<Rect> clipBound() const { return _clip; }

  // Named queries, depth first, this element included. Empty name matches any.
  template <class T = VisualElement>
  T* Q(const std::string& queryName = {}) {
    T* found = nullptr;
    Find([&](VisualElement& e) {
      if (!queryName.empty() && e.name != queryName) return false;
      if (auto* typed = dynamic_cast<T*>(&e)) found = typed;
      return found != nullptr;
    });
    return found;
  }
  // Every element with the class, depth first.
  std::vector<VisualElement*> QueryByClass(const std::string& className);
  void Walk(const std::function<void(VisualElement&)>& visit);
  // Depth first until `visit` answers true; returns whether it did.
  bool Find(const std::function<bool(VisualElement&)>& visit);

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
  bool HasGeometryListeners() const { return _geometryHandlers > 0; }

  void AddManipulator(std::shared_ptr<Manipulator> manipulator);
  void RemoveManipulator(const std::shared_ptr<Manipulator>& manipulator);

  // Repeating tick on this element while it is in a panel.
  std::shared_ptr<ScheduledItem> Execute(std::function<void()> action);
  // Runs due ticks of this element (the panel calls it every frame for elements that have some).
  void RunScheduled(double nowSeconds);
  bool HasScheduled() const { return !_scheduled.empty(); }

  // Content size for layout when no width/height is set; `wrapWidth` is the width a wrapping
  // text may break at (none: its natural width).
  virtual Vector2 MeasureContent(std::optional<float> wrapWidth) const { return {0, 0}; }

 protected:
  // After a layout pass of its panel (only for elements that asked with WantsLayoutPasses):
  // answer true when it changed the tree and the panel should lay out again.
  virtual bool OnLayoutPass() { return false; }
  void WantsLayoutPasses(bool wants);
  // Called when the element joins or leaves a panel.
  virtual void OnPanelChanged() {}

 private:
  friend class ElementPanel;
  int AddHandler(std::type_index type, bool trickle, std::function<void(EventBase&)> handler);
  void SetPanel(ElementPanel* panel);
  const StyleData& ClassStyle() const;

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
  StyleSheetList _styleSheets;
  std::vector<Handler> _handlers;
  std::vector<std::shared_ptr<Manipulator>> _manipulators;
  std::vector<std::shared_ptr<ScheduledItem>> _scheduled;
  int _nextHandler = 1;
  int _geometryHandlers = 0;
  bool _enabledSelf = true;
  bool _wantsLayoutPasses = false;
  Rect _layout{};
  Rect _world{};
  std::optional<Rect> _clip;
  Rect _notifiedLayout{};
  bool _notified = false;
  // The cascade, cached until classes, sheets or inline style change.
  mutable StyleData _classStyle;
  mutable uint64_t _classStyleEpoch = 0;
  mutable ResolvedStyle _resolved;
  mutable uint64_t _resolvedEpoch = 0;
};

class Label : public VisualElement {
 public:
  Label() = default;
  explicit Label(std::string text) : text(std::move(text)) {}
  ElementText text;
  Vector2 MeasureContent(std::optional<float> wrapWidth) const override;

 private:
  struct Measured {
    std::string text;
    float fontSize = 0;
    FontWeight weight = FontWeight::Normal;
    std::optional<float> width;
    float scale = 1;
    uint64_t generation = 0;
    Vector2 size;
  };
  mutable Measured _measured[2];
  mutable int _nextMeasured = 0;
};

// An element that reports clicks: a press and a release of the primary pointer on it.
class Button : public Label {
 public:
  Button();
  explicit Button(std::string text) : Button() { this->text = std::move(text); }
  int AddClickHandler(std::function<void()> handler);
  void RemoveClickHandler(int handle);
  int ClickHandlerCount() const { return static_cast<int>(_clicks.size()); }
  // What a click does, also for callers that click it from code (tests, scripts).
  void Click();

 private:
  std::vector<std::pair<int, std::function<void()>>> _clicks;
  int _nextClick = 1;
  std::optional<int> _pressedPointer;
};

}  // namespace engine::elements
