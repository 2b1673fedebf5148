#include "engine/ui/elements/VisualElement.h"

#include <algorithm>
#include <cctype>
#include <sstream>

#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Log.h"
#include "engine/ui/TextMeasurer.h"
#include "engine/ui/elements/ElementPanel.h"

namespace engine::elements {

void Style::Overlay(const Style& o) {
  auto take = [](auto& mine, const auto& theirs) {
    if (theirs) mine = theirs;
  };
  take(left, o.left);
  take(top, o.top);
  take(width, o.width);
  take(height, o.height);
  take(opacity, o.opacity);
  take(fontSize, o.fontSize);
  take(display, o.display);
  take(position, o.position);
  take(flexDirection, o.flexDirection);
  take(flexWrap, o.flexWrap);
  take(backgroundColor, o.backgroundColor);
  take(color, o.color);
}

namespace {

std::string Trim(std::string s) {
  auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  while (!s.empty() && blank(s.front())) s.erase(s.begin());
  while (!s.empty() && blank(s.back())) s.pop_back();
  return s;
}

std::optional<Color> ParseColor(const std::string& v) {
  if (v.size() < 2 || v[0] != '#') return std::nullopt;
  std::string hex = v.substr(1);
  if (hex.size() == 3) hex = {hex[0], hex[0], hex[1], hex[1], hex[2], hex[2]};
  if (hex.size() == 6) hex += "ff";
  if (hex.size() != 8 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return std::nullopt;
  auto byte = [&](int i) { return static_cast<float>(std::stoi(hex.substr(i * 2, 2), nullptr, 16)) / 255.0f; };
  return Color{byte(0), byte(1), byte(2), byte(3)};
}

std::optional<float> ParseNumber(std::string v) {
  if (v.size() > 2 && v.substr(v.size() - 2) == "px") v.resize(v.size() - 2);
  try {
    size_t used = 0;
    float f = std::stof(v, &used);
    if (used != v.size()) return std::nullopt;
    return f;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

bool ApplyProperty(Style& s, const std::string& key, const std::string& value) {
  if (key == "background-color" || key == "color") {
    auto c = ParseColor(value);
    if (!c) return false;
    (key == "color" ? s.color : s.backgroundColor) = c;
    return true;
  }
  if (key == "display") {
    if (value != "flex" && value != "none") return false;
    s.display = value == "none" ? DisplayStyle::None : DisplayStyle::Flex;
    return true;
  }
  if (key == "position") {
    if (value != "relative" && value != "absolute") return false;
    s.position = value == "absolute" ? Position::Absolute : Position::Relative;
    return true;
  }
  if (key == "flex-direction") {
    if (value != "row" && value != "column") return false;
    s.flexDirection = value == "row" ? FlexDirection::Row : FlexDirection::Column;
    return true;
  }
  if (key == "flex-wrap") {
    if (value != "wrap" && value != "nowrap") return false;
    s.flexWrap = value == "wrap";
    return true;
  }
  std::optional<float>* field = key == "left"        ? &s.left
                                : key == "top"       ? &s.top
                                : key == "width"     ? &s.width
                                : key == "height"    ? &s.height
                                : key == "opacity"   ? &s.opacity
                                : key == "font-size" ? &s.fontSize
                                                     : nullptr;
  if (!field) return false;
  auto n = ParseNumber(value);
  if (!n) return false;
  *field = n;
  return true;
}

}  // namespace

std::shared_ptr<StyleSheet> StyleSheet::Parse(const std::string& text) {
  auto sheet = std::make_shared<StyleSheet>();
  size_t at = 0;
  while (true) {
    size_t open = text.find('{', at);
    if (open == std::string::npos) break;
    size_t close = text.find('}', open);
    if (close == std::string::npos) {
      Log::Warning("Style sheet: rule without an end");
      break;
    }
    std::string selector = Trim(text.substr(at, open - at));
    at = close + 1;
    if (selector.size() < 2 || selector[0] != '.') {
      Log::Warning("Style sheet: only class selectors are read, skipped \"" + selector + "\"");
      continue;
    }
    Style style;
    std::stringstream body(text.substr(open + 1, close - open - 1));
    std::string decl;
    while (std::getline(body, decl, ';')) {
      size_t colon = decl.find(':');
      if (colon == std::string::npos) continue;
      std::string key = Trim(decl.substr(0, colon)), value = Trim(decl.substr(colon + 1));
      if (!ApplyProperty(style, key, value))
        Log::Warning("Style sheet: skipped \"" + key + ": " + value + "\" in " + selector);
    }
    sheet->_rules.emplace_back(selector.substr(1), style);
  }
  return sheet;
}

std::shared_ptr<StyleSheet> StyleSheet::Load(const std::string& path) {
  auto asset = Resources::Load<TextAsset>(path);
  return asset ? Parse(asset->Text()) : nullptr;
}

const Style* StyleSheet::Find(const std::string& className) const {
  for (auto it = _rules.rbegin(); it != _rules.rend(); ++it)
    if (it->first == className) return &it->second;
  return nullptr;
}

VisualElement::~VisualElement() {
  for (auto& m : _manipulators) {
    m->UnregisterCallbacksFromTarget();
    m->_target = nullptr;
  }
}

VisualElement* VisualElement::Add(std::unique_ptr<VisualElement> child) {
  if (!child) return nullptr;
  if (child->_parent) child = child->_parent->RemoveChild(child.get());
  child->_parent = this;
  child->SetPanel(_panel);
  _children.push_back(std::move(child));
  return _children.back().get();
}

std::unique_ptr<VisualElement> VisualElement::RemoveChild(VisualElement* child) {
  auto it = std::find_if(_children.begin(), _children.end(), [&](const auto& c) { return c.get() == child; });
  if (it == _children.end()) return nullptr;
  std::unique_ptr<VisualElement> owned = std::move(*it);
  _children.erase(it);
  owned->_parent = nullptr;
  owned->SetPanel(nullptr);
  return owned;
}

void VisualElement::Clear() {
  while (!_children.empty()) RemoveChild(_children.back().get());
}

void VisualElement::SetPanel(ElementPanel* panel) {
  _panel = panel;
  for (auto& c : _children) c->SetPanel(panel);
}

ElementPanel* VisualElement::panel() const { return _panel; }

VisualElement* VisualElement::Root() {
  VisualElement* e = this;
  while (e->_parent) e = e->_parent;
  return e;
}

void VisualElement::AddToClassList(const std::string& c) {
  if (!ClassListContains(c)) _classes.push_back(c);
}
void VisualElement::RemoveFromClassList(const std::string& c) {
  _classes.erase(std::remove(_classes.begin(), _classes.end(), c), _classes.end());
}
void VisualElement::EnableInClassList(const std::string& c, bool on) {
  if (on) AddToClassList(c);
  else RemoveFromClassList(c);
}
bool VisualElement::ClassListContains(const std::string& c) const {
  return std::find(_classes.begin(), _classes.end(), c) != _classes.end();
}

ResolvedStyle VisualElement::resolvedStyle() const {
  Style s;
  if (_panel) {
    for (const auto& sheet : _panel->settings.styleSheets) {
      if (!sheet) continue;
      for (const auto& c : _classes)
        if (const Style* rule = sheet->Find(c)) s.Overlay(*rule);
    }
  }
  s.Overlay(style);
  ResolvedStyle r;
  r.left = s.left.value_or(0);
  r.top = s.top.value_or(0);
  r.width = s.width;
  r.height = s.height;
  r.opacity = std::clamp(s.opacity.value_or(1.0f), 0.0f, 1.0f);
  r.fontSize = s.fontSize.value_or(14);
  r.display = s.display.value_or(DisplayStyle::Flex);
  r.position = s.position.value_or(Position::Relative);
  r.flexDirection = s.flexDirection.value_or(FlexDirection::Column);
  r.flexWrap = s.flexWrap.value_or(false);
  if (s.backgroundColor) r.backgroundColor = *s.backgroundColor;
  if (s.color) r.color = *s.color;
  return r;
}

void VisualElement::Walk(const std::function<void(VisualElement&)>& visit) {
  visit(*this);
  for (size_t i = 0; i < _children.size(); ++i) _children[i]->Walk(visit);
}

int VisualElement::AddHandler(std::type_index type, bool trickle, std::function<void(EventBase&)> fn) {
  int id = _nextHandler++;
  _handlers.push_back({id, type, trickle, std::move(fn)});
  return id;
}

void VisualElement::UnregisterCallback(int handle) {
  _handlers.erase(std::remove_if(_handlers.begin(), _handlers.end(), [&](const Handler& h) { return h.id == handle; }),
                  _handlers.end());
}

void VisualElement::HandleEvent(EventBase& event, std::type_index type, bool trickle) {
  // A copy: handlers may register or remove handlers while they run.
  std::vector<Handler> now = _handlers;
  event.currentTarget = this;
  for (auto& h : now) {
    if (h.type != type || h.trickle != trickle) continue;
    bool stillThere = std::any_of(_handlers.begin(), _handlers.end(), [&](const Handler& x) { return x.id == h.id; });
    if (stillThere) h.fn(event);
  }
}

void VisualElement::AddManipulator(std::shared_ptr<Manipulator> m) {
  if (!m) return;
  if (m->_target) m->_target->RemoveManipulator(m);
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
  return item;
}

void VisualElement::RunScheduled(double now) {
  std::vector<std::shared_ptr<ScheduledItem>> items = _scheduled;
  for (auto& item : items) {
    if (!item->_active) continue;
    if (!item->_started) {
      // The first tick comes one interval after the item met a running panel.
      item->_started = true;
      item->_nextAt = now + static_cast<double>(item->_intervalMs) / 1000.0;
      continue;
    }
    if (now + 1e-9 < item->_nextAt) continue;
    item->_nextAt = now + static_cast<double>(item->_intervalMs) / 1000.0;
    if (item->_action) item->_action();
  }
  for (size_t i = 0; i < _children.size(); ++i) _children[i]->RunScheduled(now);
}

Vector2 Label::MeasureContent() const {
  if (text.empty()) return {0, 0};
  TextMeasureRequest request;
  request.text = text;
  request.fontSize = static_cast<int>(resolvedStyle().fontSize);
  return TextMeasurer::Current().Measure(request);
}

Button::Button() {
  RegisterCallback<PointerDownEvent>([this](PointerDownEvent& e) {
    if (e.button == 0) _pressedPointer = e.pointerId;
  });
  RegisterCallback<PointerUpEvent>([this](PointerUpEvent& e) {
    if (!_pressedPointer || *_pressedPointer != e.pointerId || e.button != 0) return;
    _pressedPointer.reset();
    if (e.target != this) return;
    auto clicks = _clicks;
    for (auto& [id, fn] : clicks)
      if (fn) fn();
  });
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
