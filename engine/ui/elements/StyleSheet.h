#pragma once
// Class rules for element trees, in a small CSS:
//
//   /* comment */
//   .chip, .tag { padding: 2 6; border-radius: 8; }
//   .chip.is-selected { background-color: #43c463; }
//
// A selector is one or more classes joined without spaces (all must be on the element); a rule
// may list several selectors. Of the rules that match, more classes win over fewer, then a later
// rule over an earlier one, then a later sheet over an earlier one.
//
// Properties (lengths in panel pixels, "px" optional): left, top, right, bottom, width, height,
// min-width, min-height, max-width, max-height, flex-grow, flex-shrink, flex-basis, flex (grow),
// margin and padding (1, 2 or 4 values) and their -left/-top/-right/-bottom, border-width,
// border-radius, border-color, opacity, font-size, font-weight (normal|bold), text-align
// (left|center|right), white-space (normal|nowrap), display (flex|none), position
// (relative|absolute), flex-direction (column|row), flex-wrap (wrap|nowrap), align-items and
// align-self (auto|flex-start|center|flex-end|stretch), justify-content
// (flex-start|center|flex-end|space-between), overflow (visible|hidden), background-color and
// color (#rgb, #rrggbb, #rrggbbaa).
//
// Packaged sheets are ".css" files under the resources folder: Resources::Load<StyleSheet>(path)
// (or StyleSheet::Load) reads and parses one once.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/ui/elements/ElementStyle.h"

namespace engine::elements {

class StyleSheet {
 public:
  struct Rule {
    std::vector<std::string> classes;  // all required
    StyleData style;
    int order = 0;  // position in the sheet
  };

  // Unknown properties and malformed rules are skipped with a warning.
  static std::shared_ptr<StyleSheet> Parse(const std::string& text);
  // From the packaged resources; null (with a warning) when there is none.
  static std::shared_ptr<StyleSheet> Load(const std::string& path);
  // Registers the ".css" loader with the asset loaders (done by Load; idempotent).
  static void RegisterLoader();

  // The rule of exactly this one class, the last when several; null when none.
  const StyleData* Find(const std::string& className) const;
  // Appends the rules whose classes are all in `classes`.
  void Match(const std::vector<std::string>& classes, std::vector<const Rule*>& out) const;
  const std::vector<Rule>& Rules() const { return _rules; }
  // The resource path it was loaded from; empty for parsed text.
  const std::string& ResourcePath() const { return _path; }

 private:
  std::vector<Rule> _rules;
  std::unordered_map<std::string, std::vector<int>> _byFirstClass;
  std::string _path;
};

}  // namespace engine::elements
