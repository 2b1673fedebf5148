/*
 * Keeps a tree of UI elements and works out how each one looks, reacts and ticks. Parents own
 * children through unique_ptr, and attaching or detaching carries the panel pointer down the whole
 * subtree. Edits to text, classes, sheets and children report through detail::MarkTreeChanged.
 * Styles are then recomputed lazily: ClassStyle and resolvedStyle compare a stored epoch with the
 * current one before using their cache. Handlers, click handlers and scheduled items are copied
 * before they run, so callbacks may edit the lists they were called from.
 */
#include "engine/ui/elements/VisualElement.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "engine/core/Log.h"
#include "engine/ui/TextMeasurer.h"
#include "engine/ui/elements/ElementPanel.h"

namespace engine::elements {

namespace {
constexpr const char* kDisabledClass = "disabled";
}

// Assigning an equal string is a no-op, so code may set the same text every frame without causing
// a new layout. Text passes no flag to MarkTreeChanged, whereas class, sheet and child edits pass
// true.
ElementText& ElementText::operator=(std::string text) {
  if (text != _text) {
    _text = std::move(text);
    detail::MarkTreeChanged();
  }
  return *this;
}

std::ostream& operator<<(std::ostream& out, const ElementText& t) { return out << t._text; }

// Null and already attached sheets are ignored. Since a sheet is listed at most once, Remove can
// stop at the first match.
void StyleSheetList::Add(std::shared_ptr<StyleSheet> sheet) {
  if (!sheet || Contains(sheet)) return;
  _sheets.push_back(std::move(sheet));
  detail::MarkTreeChanged(true);
}

bool StyleSheetList::Remove(const std::shared_ptr<StyleSheet>& sheet) {
  auto it = std::find(_sheets.begin(), _sheets.end(), sheet);
  if (it == _sheets.end()) return false;
  _sheets.erase(it);
  detail::MarkTreeChanged(true);
  return true;
}

void StyleSheetList::Clear() {
  if (_sheets.empty()) return;
  _sheets.clear();
  detail::MarkTreeChanged(true);
}

bool StyleSheetList::Contains(const std::shared_ptr<StyleSheet>& sheet) const {
  return std::find(_sheets.begin(), _sheets.end(), sheet) != _sheets.end();
}

// Manipulators unregister first, while the handler list and their target pointer still exist. The
// panel must then forget this element, because it tracks elements by raw pointer.
VisualElement::~VisualElement() {
  for (auto& m : _manipulators) {
    m->UnregisterCallbacksFromTarget();
    m->_target = nullptr;
  }
  if (_panel) _panel->Forget(this);
}

VisualElement* VisualElement::Add(std::unique_ptr<VisualElement> child) {
  return Insert(childCount(), std::move(child));
}

// The index is clamped, so with three children 99 appends and -5 prepends. The tree is marked only
// after SetPanel, because joining a panel also changes which sheets apply. The returned pointer is
// owned by this element.
VisualElement* VisualElement::Insert(int index, std::unique_ptr<VisualElement> child) {
  if (!child) return nullptr;
  if (child->_parent) child = child->_parent->RemoveChild(child.get());
  child->_parent = this;
  index = std::clamp(index, 0, childCount());
  VisualElement* added = child.get();
  _children.insert(_children.begin() + index, std::move(child));
  added->SetPanel(_panel);
  detail::MarkTreeChanged(true);
  return added;
}

// Only direct children are found; anything else gives null. The parent link is cut before
// SetPanel, so OnPanelChanged already sees a detached element. A caller that drops the result
// destroys the subtree.
std::unique_ptr<VisualElement> VisualElement::RemoveChild(VisualElement* child) {
  auto it = std::find_if(_children.begin(), _children.end(), [&](const auto& c) { return c.get() == child; });
  if (it == _children.end()) return nullptr;
  std::unique_ptr<VisualElement> owned = std::move(*it);
  _children.erase(it);
  owned->_parent = nullptr;
  owned->SetPanel(nullptr);
  detail::MarkTreeChanged(true);
  return owned;
}

std::unique_ptr<VisualElement> VisualElement::RemoveFromHierarchy() {
  return _parent ? _parent->RemoveChild(this) : nullptr;
}

// Taking children from the back avoids shifting the rest, and each one leaves the panel before it
// is destroyed.
void VisualElement::Clear() {
  while (!_children.empty()) RemoveChild(_children.back().get());
}

int VisualElement::IndexOf(const VisualElement* child) const {
  for (size_t i = 0; i < _children.size(); ++i)
    if (_children[i].get() == child) return static_cast<int>(i);
  return -1;
}

void VisualElement::SetPanel(ElementPanel* panel) {
  if (_panel == panel) {
    // Children are visited even when the panel is unchanged here, so a descendant holding a
    // different pointer still gets this one.
    for (auto& c : _children) c->SetPanel(panel);
    return;
  }
  if (_panel) _panel->Forget(this);
  _panel = panel;
  if (_panel) {
    // Ticks and layout-pass requests made while the element had no panel are only remembered on
    // the element; this is where a new panel learns of them.
    if (!_scheduled.empty()) _panel->TrackScheduled(this);
    if (_wantsLayoutPasses) _panel->TrackLayoutPasses(this);
  }
  for (auto& c : _children) c->SetPanel(panel);
  _notified = false;
  // The hook runs after the children have moved, so an override sees its whole subtree on the new
  // panel.
  OnPanelChanged();
}

ElementPanel* VisualElement::panel() const { return _panel; }

VisualElement* VisualElement::Root() {
  VisualElement* e = this;
  while (e->_parent) e = e->_parent;
  return e;
}

bool VisualElement::IsAncestorOf(const VisualElement* other) const {
  for (const VisualElement* e = other ? other->_parent : nullptr; e; e = e->_parent)
    if (e == this) return true;
  return false;
}

void VisualElement::AddToClassList(const std::string& c) {
  if (ClassListContains(c)) return;
  _classes.push_back(c);
  detail::MarkTreeChanged(true);
}
void VisualElement::RemoveFromClassList(const std::string& c) {
  auto it = std::remove(_classes.begin(), _classes.end(), c);
  if (it == _classes.end()) return;
  _classes.erase(it, _classes.end());
  detail::MarkTreeChanged(true);
}
void VisualElement::EnableInClassList(const std::string& c, bool on) {
  if (on) AddToClassList(c);
  else RemoveFromClassList(c);
}
bool VisualElement::ClassListContains(const std::string& c) const {
  return std::find(_classes.begin(), _classes.end(), c) != _classes.end();
}
void VisualElement::ClearClassList() {
  if (_classes.empty()) return;
  _classes.clear();
  detail::MarkTreeChanged(true);
}

// Only this element's class list changes. Descendants count as disabled through enabledInHierarchy
// but don't get the class themselves.
void VisualElement::SetEnabled(bool enabled) {
  if (_enabledSelf == enabled) return;
  _enabledSelf = enabled;
  EnableInClassList(kDisabledClass, !enabled);
}

bool VisualElement::enabledInHierarchy() const {
  for (const VisualElement* e = this; e; e = e->_parent)
    if (!e->_enabledSelf) return false;
  return true;
}

// Returns a reference to the cached result of all matching class rules, without inline style. The
// cache holds until the class epoch moves; an element with no classes skips matching altogether.
const StyleData& VisualElement::ClassStyle() const {
  const uint64_t epoch = detail::ClassEpoch();
  if (_classStyleEpoch == epoch) return _classStyle;
  _classStyleEpoch = epoch;
  _classStyle = StyleData{};
  if (_classes.empty()) return _classStyle;
  // Sheets in cascade order: the panel's, then those attached from the root down to this element.
  std::vector<const StyleSheet*> sheets;
  if (_panel)
    for (const auto& sheet : _panel->settings.styleSheets)
      if (sheet) sheets.push_back(sheet.get());
  // The chain is collected from this element upwards and then read backwards, which puts the
  // root's sheets first and the element's own last.
  std::vector<const VisualElement*> chain;
  for (const VisualElement* e = this; e; e = e->_parent) chain.push_back(e);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it)
    for (const auto& sheet : (*it)->_styleSheets.Sheets()) sheets.push_back(sheet.get());
  struct Matched {
    const StyleSheet::Rule* rule;
    size_t sheet;
  };
  std::vector<Matched> matched;
  std::vector<const StyleSheet::Rule*> rules;
  for (size_t s = 0; s < sheets.size(); ++s) {
    rules.clear();
    sheets[s]->Match(_classes, rules);
    for (const auto* rule : rules) matched.push_back({rule, s});
  }
  // Rules are applied weakest first, so later ones override. The number of classes in a rule
  // counts before its sheet's position: a two-class rule from sheet 0 is laid over a one-class
  // rule from sheet 3. Equal counts go by sheet, then by order within the sheet.
  std::stable_sort(matched.begin(), matched.end(), [](const Matched& a, const Matched& b) {
    if (a.rule->classes.size() != b.rule->classes.size()) return a.rule->classes.size() < b.rule->classes.size();
    if (a.sheet != b.sheet) return a.sheet < b.sheet;
    return a.rule->order < b.rule->order;
  });
  for (const auto& m : matched) _classStyle.Overlay(m.rule->style);
  return _classStyle;
}

ResolvedStyle VisualElement::resolvedStyle() const {
  const uint64_t epoch = detail::TreeEpoch();
  if (_resolvedEpoch == epoch) return _resolved;
  // A copy, so that overlaying the inline style leaves the cached class style untouched for the
  // next call.
  StyleData s = ClassStyle();
  s.Overlay(style.Data());
  _resolved = ResolvedStyle::From(s);
  _resolvedEpoch = epoch;
  return _resolved;
}

std::vector<VisualElement*> VisualElement::QueryByClass(const std::string& className) {
  std::vector<VisualElement*> found;
  Walk([&](VisualElement& e) {
    if (e.ClassListContains(className)) found.push_back(&e);
  });
  return found;
}

void VisualElement::Walk(const std::function<void(VisualElement&)>& visit) {
  visit(*this);
  // Indexing with the size read again each turn lets a visit append children, which are then
  // visited too; iterators would be invalidated.
  for (size_t i = 0; i < _children.size(); ++i) _children[i]->Walk(visit);
}

bool VisualElement::Find(const std::function<bool(VisualElement&)>& visit) {
  if (visit(*this)) return true;
  for (size_t i = 0; i < _children.size(); ++i)
    if (_children[i]->Find(visit)) return true;
  return false;
}

int VisualElement::AddHandler(std::type_index type, bool trickle, std::function<void(EventBase&)> fn) {
  int id = _nextHandler++;
  // The count lets HasGeometryListeners answer without searching the handlers, so
  // UnregisterCallback has to lower it again.
  if (type == typeid(GeometryChangedEvent)) ++_geometryHandlers;
  _handlers.push_back({id, type, trickle, std::move(fn)});
  return id;
}

void VisualElement::UnregisterCallback(int handle) {
  auto it = std::find_if(_handlers.begin(), _handlers.end(), [&](const Handler& h) { return h.id == handle; });
  if (it == _handlers.end()) return;
  if (it->type == typeid(GeometryChangedEvent)) --_geometryHandlers;
  _handlers.erase(it);
}

// Types are compared exactly: a handler registered for PointerEventBase doesn't receive a
// PointerDownEvent. The wrapper made by RegisterCallback casts without checking, so type must be
// the event's real type. IsPropagationStopped isn't consulted here, so stopping an event doesn't
// skip the remaining handlers of this element.
void VisualElement::HandleEvent(EventBase& event, std::type_index type, bool trickle) {
  // A copy: handlers may register or remove handlers while they run.
  std::vector<Handler> now = _handlers;
  event.currentTarget = this;
  for (auto& h : now) {
    if (h.type != type || h.trickle != trickle) continue;
    // A handler removed by an earlier one in this pass is skipped, while one added during the pass
    // waits for the next event.
    bool stillThere = std::any_of(_handlers.begin(), _handlers.end(), [&](const Handler& x) { return x.id == h.id; });
    if (stillThere) h.fn(event);
  }
}

void VisualElement::AddManipulator(std::shared_ptr<Manipulator> m) {
  if (!m) return;
  // A manipulator has one target at a time. Adding it again to the same element also detaches it
  // first, so its callbacks aren't registered twice.
  if (m->_target) m->_target->RemoveManipulator(m);
  // Set before registering, because RegisterCallbacksOnTarget finds the element through target().
  m->_target = this;
  _manipulators.push_back(m);
  m->RegisterCallbacksOnTarget();
}

void VisualElement::RemoveManipulator(const std::shared_ptr<Manipulator>& m) {
  auto it = std::find(_manipulators.begin(), _manipulators.end(), m);
  if (it == _manipulators.end()) return;
  m->UnregisterCallbacksFromTarget();
  m->_target = nullptr;
  _manipulators.erase(it);
}

std::shared_ptr<ScheduledItem> VisualElement::Execute(std::function<void()> action) {
  auto item = std::make_shared<ScheduledItem>();
  item->_action = std::move(action);
  _scheduled.push_back(item);
  if (_panel) _panel->TrackScheduled(this);
  return item;
}

// The first call for an item only starts its clock, unless its delay is 0, when it runs at once.
// With Every(100) first seen at 2.0 s, it is due at 2.1 s.
void VisualElement::RunScheduled(double now) {
  std::vector<std::shared_ptr<ScheduledItem>> items = _scheduled;
  for (auto& item : items) {
    if (!item->_active) continue;
    if (!item->_started) {
      item->_started = true;
      item->_nextAt = now + static_cast<double>(item->_delayMs.value_or(item->_intervalMs)) / 1000.0;
      if (!item->_delayMs || *item->_delayMs > 0) continue;
    }
    if (now + 1e-9 < item->_nextAt) continue;
    // Counted from the actual run, not from the due time: a 100 ms tick due at 2.1 s but run at
    // 2.13 s is next due at 2.23 s. Missed ticks are not made up.
    item->_nextAt = now + static_cast<double>(item->_intervalMs) / 1000.0;
    if (item->_action) item->_action();
  }
  // Items paused for good are dropped once nobody else holds them.
  _scheduled.erase(std::remove_if(_scheduled.begin(), _scheduled.end(),
                                  [](const std::shared_ptr<ScheduledItem>& i) { return !i->_active && i.use_count() == 1; }),
                   _scheduled.end());
}

void VisualElement::WantsLayoutPasses(bool wants) {
  if (_wantsLayoutPasses == wants) return;
  _wantsLayoutPasses = wants;
  if (!_panel) return;
  if (wants) _panel->TrackLayoutPasses(this);
  else _panel->Forget(this);
  // Forget ends the panel's tracking of this element as a whole, so pending ticks have to be
  // registered again.
  if (!wants && !_scheduled.empty()) _panel->TrackScheduled(this);
}

Vector2 Label::MeasureContent(std::optional<float> wrapWidth) const {
  if (text.empty()) return {0, 0};
  const ResolvedStyle rs = resolvedStyle();
  // Dropped before the cache lookup, so a nowrap label reuses one entry whatever width it is
  // offered.
  if (rs.whiteSpace == WhiteSpace::NoWrap) wrapWidth.reset();
  // Measured at the size it is drawn at on the screen, so a scaled panel wraps where it draws.
  const float scale = panel() ? panel()->EffectiveScale() : 1.0f;
  // The generation is part of the cache key, so sizes measured under an earlier one are not
  // reused.
  const uint64_t generation = TextMeasurer::Generation();
  for (const Measured& m : _measured) {
    if (m.generation == generation && m.width == wrapWidth && m.fontSize == rs.fontSize && m.weight == rs.fontWeight &&
        m.scale == scale && m.text == text.str())
      return m.size;
  }
  TextMeasureRequest request;
  request.text = text.str();
  // Font size and width go to the measurer in screen pixels and the result is divided back. At
  // scale 1.5, font size 13 gives 19.5 and is rounded to 20, and a wrap width of 200 becomes 300.
  request.fontSize = static_cast<int>(std::lround(rs.fontSize * scale));
  request.style = rs.fontWeight == FontWeight::Bold ? FontStyle::Bold : FontStyle::Normal;
  if (wrapWidth) {
    request.wrap = true;
    request.width = std::max(1.0f, *wrapWidth * scale);
  }
  Vector2 size = TextMeasurer::Current().Measure(request);
  // A pixel to spare, so the drawn text never breaks inside the width it was given.
  size = {(size.x + (size.x > 0 ? 1.0f : 0.0f)) / scale, size.y / scale};
  // The spare pixel could push a full line past the width offered, so the result is capped there,
  // and at 0 for a negative width.
  if (wrapWidth) size.x = std::min(size.x, std::max(*wrapWidth, 0.0f));
  // Two slots replaced in turn, so a natural and a wrapped measurement of the same text can both
  // stay cached.
  Measured& slot = _measured[_nextMeasured];
  _nextMeasured = (_nextMeasured + 1) % 2;
  slot = {text.str(), rs.fontSize, rs.fontWeight, wrapWidth, scale, generation, size};
  return slot.size;
}

Button::Button() {
  AddToClassList("button");
  RegisterCallback<PointerDownEvent>([this](PointerDownEvent& e) {
    if (e.button == 0) _pressedPointer = e.pointerId;
  });
  RegisterCallback<PointerUpEvent>([this](PointerUpEvent& e) {
    if (!_pressedPointer || *_pressedPointer != e.pointerId || e.button != 0) return;
    _pressedPointer.reset();
    // A release outside the button and its descendants uses up the press without clicking.
    if (e.target != this && !IsAncestorOf(e.target)) return;
    Click();
  });
}

void Button::Click() {
  if (!enabledInHierarchy()) return;
  // Runs from a copy, so handlers may add or remove others. Unlike in HandleEvent, one removed
  // during the click still runs this time.
  auto clicks = _clicks;
  for (auto& [id, fn] : clicks)
    if (fn) fn();
}

int Button::AddClickHandler(std::function<void()> handler) {
  int id = _nextClick++;
  _clicks.emplace_back(id, std::move(handler));
  return id;
}

void Button::RemoveClickHandler(int handle) {
  _clicks.erase(std::remove_if(_clicks.begin(), _clicks.end(), [&](const auto& c) { return c.first == handle; }),
                _clicks.end());
}

}  // namespace engine::elements
