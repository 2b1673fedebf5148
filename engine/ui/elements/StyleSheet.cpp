/*
 * Turns CSS text into class rules, looks them up by class name, and merges and resolves the style
 * values they carry. Parse strips comments, cuts the text at braces, applies the declarations to a
 * StyleData and stores one rule per selector, indexed under the selector's first class; Match and
 * Find read that index. An unset optional means "not specified": Overlay skips it, and
 * ResolvedStyle::From gives it a default or passes it on unset. The change counters of the element
 * tree are kept here too.
 */
#include "engine/ui/elements/StyleSheet.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <sstream>

#include "engine/assets/AssetLoaders.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/storage/FileSystem.h"

namespace engine::elements {

namespace detail {
namespace {
// Both start at 1, so a remembered 0 differs from the first value and counts as a change. They are
// plain integers without a lock, so they must be touched from one thread.
uint64_t gTreeEpoch = 1;
uint64_t gClassEpoch = 1;
}  // namespace
// The class counter moves only when `classes` is true, so a result kept against ClassEpoch
// outlives the other changes to the tree.
void MarkTreeChanged(bool classes) {
  ++gTreeEpoch;
  if (classes) ++gClassEpoch;
}
uint64_t TreeEpoch() { return gTreeEpoch; }
uint64_t ClassEpoch() { return gClassEpoch; }
}  // namespace detail

// Fields set in `o` win and unset ones change nothing, so styles have to be laid over each other
// from the weakest to the strongest.
void StyleData::Overlay(const StyleData& o) {
#define SPOTDIFF_OVERLAY(type, field) \
  if (o.field) field = o.field;
  SPOTDIFF_ELEMENT_STYLE_FIELDS(SPOTDIFF_OVERLAY)
#undef SPOTDIFF_OVERLAY
}

StyleData Style::Data() const {
  StyleData d;
// The macro runs once for each field of the shared list, so a field added there is copied without
// a change here; ResolvedStyle::From and ApplyProperty name their fields by hand and need one.
#define SPOTDIFF_COPY(type, field) d.field = static_cast<const std::optional<type>&>(field);
  SPOTDIFF_ELEMENT_STYLE_FIELDS(SPOTDIFF_COPY)
#undef SPOTDIFF_COPY
  return d;
}

void Style::Overlay(const Style& o) {
#define SPOTDIFF_OVERLAY(type, field) \
  if (o.field) field = o.field;
  SPOTDIFF_ELEMENT_STYLE_FIELDS(SPOTDIFF_OVERLAY)
#undef SPOTDIFF_OVERLAY
}

// Fields with a plain default are filled in here, while right, bottom, the sizes, their limits and
// flexBasis stay optional, as for them unset differs from 0.
ResolvedStyle ResolvedStyle::From(const StyleData& s) {
  ResolvedStyle r;
  r.left = s.left.value_or(0);
  r.top = s.top.value_or(0);
  r.right = s.right;
  r.bottom = s.bottom;
  r.width = s.width;
  r.height = s.height;
  r.minWidth = s.minWidth;
  r.minHeight = s.minHeight;
  r.maxWidth = s.maxWidth;
  r.maxHeight = s.maxHeight;
  // Negative flex factors, border widths and radii count as 0, and opacity is held to 0..1: an
  // opacity of 1.5 becomes 1.
  r.flexGrow = std::max(0.0f, s.flexGrow.value_or(0));
  r.flexShrink = std::max(0.0f, s.flexShrink.value_or(1));
  r.flexBasis = s.flexBasis;
  r.marginLeft = s.marginLeft.value_or(0);
  r.marginTop = s.marginTop.value_or(0);
  r.marginRight = s.marginRight.value_or(0);
  r.marginBottom = s.marginBottom.value_or(0);
  r.paddingLeft = s.paddingLeft.value_or(0);
  r.paddingTop = s.paddingTop.value_or(0);
  r.paddingRight = s.paddingRight.value_or(0);
  r.paddingBottom = s.paddingBottom.value_or(0);
  r.borderWidth = std::max(0.0f, s.borderWidth.value_or(0));
  r.borderRadius = std::max(0.0f, s.borderRadius.value_or(0));
  r.opacity = std::clamp(s.opacity.value_or(1.0f), 0.0f, 1.0f);
  r.fontSize = s.fontSize.value_or(14);
  r.fontWeight = s.fontWeight.value_or(FontWeight::Normal);
  r.textAlign = s.textAlign.value_or(TextAlign::Left);
  r.whiteSpace = s.whiteSpace.value_or(WhiteSpace::Normal);
  r.display = s.display.value_or(DisplayStyle::Flex);
  r.position = s.position.value_or(Position::Relative);
  r.flexDirection = s.flexDirection.value_or(FlexDirection::Column);
  r.flexWrap = s.flexWrap.value_or(false);
  r.alignItems = s.alignItems.value_or(Align::Stretch);
  r.alignSelf = s.alignSelf.value_or(Align::Auto);
  r.justifyContent = s.justifyContent.value_or(Justify::FlexStart);
  r.overflow = s.overflow.value_or(Overflow::Visible);
  if (s.backgroundColor) r.backgroundColor = *s.backgroundColor;
  if (s.color) r.color = *s.color;
  if (s.borderColor) r.borderColor = *s.borderColor;
  return r;
}

namespace {

std::string Trim(std::string s) {
  auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
  while (!s.empty() && blank(s.front())) s.erase(s.begin());
  while (!s.empty() && blank(s.back())) s.pop_back();
  return s;
}

// Runs before the braces are looked for, so a brace inside a comment does not end a rule. A
// comment leaves nothing behind, not even a space: the text on both sides of it joins up.
std::string StripComments(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "/*") == 0) {
      const size_t end = text.find("*/", i + 2);
      // An unclosed comment swallows the rest of the text.
      if (end == std::string::npos) break;
      i = end + 1;
      continue;
    }
    out += text[i];
  }
  return out;
}

// Widens the short forms until there are eight digits: #f80 becomes ff8800, then ff8800ff, giving
// red 1, green 136 / 255 = 0.53, blue 0 and full alpha.
std::optional<Color> ParseColor(const std::string& v) {
  if (v.size() < 2 || v[0] != '#') return std::nullopt;
  std::string hex = v.substr(1);
  if (hex.size() == 3) hex = {hex[0], hex[0], hex[1], hex[1], hex[2], hex[2]};
  if (hex.size() == 6) hex += "ff";
  // Checked before the conversion, because stoi throws on a pair without digits and stops quietly
  // at a bad second character, so "1g" would pass as 1.
  if (hex.size() != 8 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return std::nullopt;
  auto byte = [&](int i) { return static_cast<float>(std::stoi(hex.substr(i * 2, 2), nullptr, 16)) / 255.0f; };
  return Color{byte(0), byte(1), byte(2), byte(3)};
}

std::optional<float> ParseNumber(std::string v) {
  if (v.size() > 2 && v.substr(v.size() - 2) == "px") v.resize(v.size() - 2);
  try {
    size_t used = 0;
    float f = std::stof(v, &used);
    // The whole text must be used: "12px" gives 12, but "12em" and "1 2" are refused. A lone "px"
    // keeps its letters and fails in stof.
    if (used != v.size()) return std::nullopt;
    return f;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::vector<std::string> Words(const std::string& v) {
  std::vector<std::string> words;
  std::stringstream in(v);
  std::string w;
  while (in >> w) words.push_back(w);
  return words;
}

template <class E>
bool Choose(std::optional<E>& field, const std::string& value,
            std::initializer_list<std::pair<const char*, E>> choices) {
  for (const auto& [text, e] : choices) {
    if (value == text) {
      field = e;
      return true;
    }
  }
  return false;
}

// margin / padding: 1, 2 (vertical horizontal) or 4 (top right bottom left) lengths.
bool ApplyBox(std::optional<float>& top, std::optional<float>& right, std::optional<float>& bottom,
              std::optional<float>& left, const std::string& value) {
  std::vector<float> n;
  for (const auto& w : Words(value)) {
    auto f = ParseNumber(w);
    if (!f) return false;
    n.push_back(*f);
  }
  // Shorthands are spread to top, right, bottom, left: "2 6" gives 2, 6, 2, 6 and "1 2 3" gives 1,
  // 2, 3, 2. The sides are written only after all words have parsed, so a bad word leaves the four
  // untouched.
  if (n.size() == 1) n = {n[0], n[0], n[0], n[0]};
  else if (n.size() == 2) n = {n[0], n[1], n[0], n[1]};
  else if (n.size() == 3) n = {n[0], n[1], n[2], n[1]};
  if (n.size() != 4) return false;
  top = n[0];
  right = n[1];
  bottom = n[2];
  left = n[3];
  return true;
}

// Returns false for an unknown key or a value that does not parse, which Parse reports; the style
// is then unchanged. Keys and keywords are compared exactly, so case matters. Declarations are
// applied in order to the same fields, so margin-left after margin overrides one side, while
// margin after margin-left replaces it.
bool ApplyProperty(StyleData& s, const std::string& key, const std::string& value) {
  if (key == "background-color" || key == "color" || key == "border-color") {
    auto c = ParseColor(value);
    if (!c) return false;
    (key == "color" ? s.color : key == "border-color" ? s.borderColor : s.backgroundColor) = c;
    return true;
  }
  if (key == "display") return Choose(s.display, value, {{"flex", DisplayStyle::Flex}, {"none", DisplayStyle::None}});
  if (key == "position")
    return Choose(s.position, value, {{"relative", Position::Relative}, {"absolute", Position::Absolute}});
  if (key == "flex-direction")
    return Choose(s.flexDirection, value, {{"row", FlexDirection::Row}, {"column", FlexDirection::Column}});
  if (key == "flex-wrap") return Choose(s.flexWrap, value, {{"wrap", true}, {"nowrap", false}});
  if (key == "align-items" || key == "align-self") {
    return Choose(key == "align-items" ? s.alignItems : s.alignSelf, value,
                  {{"auto", Align::Auto},
                   {"flex-start", Align::FlexStart},
                   {"center", Align::Center},
                   {"flex-end", Align::FlexEnd},
                   {"stretch", Align::Stretch}});
  }
  if (key == "justify-content") {
    return Choose(s.justifyContent, value,
                  {{"flex-start", Justify::FlexStart},
                   {"center", Justify::Center},
                   {"flex-end", Justify::FlexEnd},
                   {"space-between", Justify::SpaceBetween}});
  }
  if (key == "overflow") return Choose(s.overflow, value, {{"visible", Overflow::Visible}, {"hidden", Overflow::Hidden}});
  if (key == "font-weight")
    return Choose(s.fontWeight, value, {{"normal", FontWeight::Normal}, {"bold", FontWeight::Bold}});
  if (key == "text-align")
    return Choose(s.textAlign, value, {{"left", TextAlign::Left}, {"center", TextAlign::Center}, {"right", TextAlign::Right}});
  if (key == "white-space")
    return Choose(s.whiteSpace, value, {{"normal", WhiteSpace::Normal}, {"nowrap", WhiteSpace::NoWrap}});
  if (key == "margin") return ApplyBox(s.marginTop, s.marginRight, s.marginBottom, s.marginLeft, value);
  if (key == "padding") return ApplyBox(s.paddingTop, s.paddingRight, s.paddingBottom, s.paddingLeft, value);
  // The remaining properties take one number. "flex" is another name for flex-grow, so a value
  // such as "1 1 0" is refused by ParseNumber.
  std::optional<float>* field = key == "left"             ? &s.left
                                : key == "top"            ? &s.top
                                : key == "right"          ? &s.right
                                : key == "bottom"         ? &s.bottom
                                : key == "width"          ? &s.width
                                : key == "height"         ? &s.height
                                : key == "min-width"      ? &s.minWidth
                                : key == "min-height"     ? &s.minHeight
                                : key == "max-width"      ? &s.maxWidth
                                : key == "max-height"     ? &s.maxHeight
                                : key == "flex-grow"      ? &s.flexGrow
                                : key == "flex"           ? &s.flexGrow
                                : key == "flex-shrink"    ? &s.flexShrink
                                : key == "flex-basis"     ? &s.flexBasis
                                : key == "margin-left"    ? &s.marginLeft
                                : key == "margin-top"     ? &s.marginTop
                                : key == "margin-right"   ? &s.marginRight
                                : key == "margin-bottom"  ? &s.marginBottom
                                : key == "padding-left"   ? &s.paddingLeft
                                : key == "padding-top"    ? &s.paddingTop
                                : key == "padding-right"  ? &s.paddingRight
                                : key == "padding-bottom" ? &s.paddingBottom
                                : key == "border-width"   ? &s.borderWidth
                                : key == "border-radius"  ? &s.borderRadius
                                : key == "opacity"        ? &s.opacity
                                : key == "font-size"      ? &s.fontSize
                                                          : nullptr;
  if (!field) return false;
  auto n = ParseNumber(value);
  if (!n) return false;
  *field = n;
  return true;
}

// ".a.b" → {"a", "b"}; empty when it is not a class selector.
std::vector<std::string> ParseSelector(const std::string& selector) {
  std::vector<std::string> classes;
  if (selector.size() < 2 || selector[0] != '.') return {};
  size_t at = 1;
  // The bound includes size() so that a trailing dot is seen: for ".a." the last round finds an
  // empty name and the selector is refused.
  while (at <= selector.size()) {
    size_t next = selector.find('.', at);
    if (next == std::string::npos) next = selector.size();
    std::string name = selector.substr(at, next - at);
    if (name.empty() || name.find_first_of(" \t\r\n>+~:#[]*") != std::string::npos) return {};
    classes.push_back(std::move(name));
    at = next + 1;
  }
  return classes;
}

std::shared_ptr<StyleSheet> ParseFile(const std::filesystem::path& file) {
  auto text = FileSystem::ReadText(file, std::size_t{4} * 1024 * 1024);
  if (!text) throw std::runtime_error(text.error);
  return StyleSheet::Parse(*text.value);
}

}  // namespace

std::shared_ptr<StyleSheet> StyleSheet::Parse(const std::string& raw) {
  auto sheet = std::make_shared<StyleSheet>();
  const std::string text = StripComments(raw);
  size_t at = 0;
  while (true) {
    size_t open = text.find('{', at);
    if (open == std::string::npos) break;
    // The first closing brace ends the rule, so blocks cannot be nested. Rules read before one
    // without an end are kept.
    size_t close = text.find('}', open);
    if (close == std::string::npos) {
      Log::Warning("Style sheet: rule without an end");
      break;
    }
    const std::string selectors = Trim(text.substr(at, open - at));
    const std::string body = text.substr(open + 1, close - open - 1);
    at = close + 1;
    StyleData style;
    std::stringstream declarations(body);
    std::string decl;
    while (std::getline(declarations, decl, ';')) {
      size_t colon = decl.find(':');
      // Also passes over the blank piece after the last semicolon, without a warning.
      if (colon == std::string::npos) continue;
      std::string key = Trim(decl.substr(0, colon)), value = Trim(decl.substr(colon + 1));
      if (!ApplyProperty(style, key, value))
        Log::Warning("Style sheet: skipped \"" + key + ": " + value + "\" in " + selectors);
    }
    std::stringstream list(selectors);
    std::string one;
    while (std::getline(list, one, ',')) {
      one = Trim(one);
      std::vector<std::string> classes = ParseSelector(one);
      if (classes.empty()) {
        Log::Warning("Style sheet: only class selectors are read, skipped \"" + one + "\"");
        continue;
      }
      // Each selector of a list gets its own rule with a copy of the style: ".a, .b.c" at the
      // start of a sheet makes rules 0 and 1, filed under "a" and "b". The index must be taken
      // before the push, and the first class read before the move.
      const int index = static_cast<int>(sheet->_rules.size());
      sheet->_byFirstClass[classes.front()].push_back(index);
      sheet->_rules.push_back({std::move(classes), style, index});
    }
  }
  return sheet;
}

void StyleSheet::RegisterLoader() {
  static std::once_flag once;
  // Every Load comes through here; the flag keeps the loader from being registered twice, also
  // when threads race.
  std::call_once(once, [] {
    AssetLoader loader;
    loader.type = "stylesheet";
    loader.produces = {typeid(StyleSheet)};
    loader.extensions = {"css"};
    loader.load = [](const AssetLoadRequest& request) {
      auto sheet = ParseFile(request.file);
      sheet->_path = request.entry.key;
      return AssetObject(std::move(sheet));
    };
    AssetLoaders::Register(std::move(loader));
  });
}

std::shared_ptr<StyleSheet> StyleSheet::Load(const std::string& path) {
  RegisterLoader();
  auto sheet = Resources::Load<StyleSheet>(path);
  if (!sheet) Log::Warning("Style sheet: none at '" + path + "'");
  return sheet;
}

// Walks the class's rules from the last back and skips those needing more classes: with ".a",
// ".a.b", ".a" in that order the third is returned, its own style alone and not merged with the
// first.
const StyleData* StyleSheet::Find(const std::string& className) const {
  auto it = _byFirstClass.find(className);
  if (it == _byFirstClass.end()) return nullptr;
  for (auto i = it->second.rbegin(); i != it->second.rend(); ++i)
    if (_rules[*i].classes.size() == 1) return &_rules[*i].style;
  return nullptr;
}

// A rule is filed under its first class only, so it is appended once however many classes it
// needs, provided `classes` has no repeats. Results follow the order of `classes`, not precedence,
// which has to be worked out from the class count and `order`. The pointers lead into this sheet
// and are valid only while it lives.
void StyleSheet::Match(const std::vector<std::string>& classes, std::vector<const Rule*>& out) const {
  for (const auto& c : classes) {
    auto it = _byFirstClass.find(c);
    if (it == _byFirstClass.end()) continue;
    for (int index : it->second) {
      const Rule& rule = _rules[index];
      const bool all = std::all_of(rule.classes.begin() + 1, rule.classes.end(), [&](const std::string& need) {
        return std::find(classes.begin(), classes.end(), need) != classes.end();
      });
      if (all) out.push_back(&rule);
    }
  }
}

}  // namespace engine::elements
