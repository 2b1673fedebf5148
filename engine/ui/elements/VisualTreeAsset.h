#pragma once
// Packaged element trees and panel settings, loaded by resource path like any asset.
//
// A tree (".tree", JSON) is one node: {"name", "type" (VisualElement, Label, Button, ScrollView,
// TextField), "classes": [..], "text", "pickingMode": "ignore", "styleSheets": [resource paths],
// "children": [..]}; CloneTree builds it under an element.
//
// Panel settings (".panel", JSON): {"referenceResolution": [w, h], "styleSheets": [resource
// paths], "sortingOrder": n}; Apply hands them to a panel.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Math.h"
#include "engine/ui/elements/VisualElement.h"

namespace engine::elements {

class ElementPanel;

class VisualTreeAsset {
 public:
  // Null (with a warning) for malformed text.
  static std::shared_ptr<VisualTreeAsset> Parse(const std::string& text);
  // From the packaged resources; null when there is none.
  static std::shared_ptr<VisualTreeAsset> Load(const std::string& path);
  static void RegisterLoader();

  // The tree's top node becomes a child of `parent` (its sheets attached to it); returns it.
  VisualElement* CloneTree(VisualElement& parent) const;

 private:
  std::shared_ptr<const nlohmann::json> _root;
};

class PanelSettingsAsset {
 public:
  static std::shared_ptr<PanelSettingsAsset> Parse(const std::string& text);
  static std::shared_ptr<PanelSettingsAsset> Load(const std::string& path);
  static void RegisterLoader();

  std::optional<Vector2> referenceResolution;
  std::vector<std::string> styleSheetPaths;
  int sortingOrder = 0;
  // The reference resolution and the loaded sheets (a missing sheet is skipped with a warning).
  void Apply(ElementPanel& panel) const;
};

}  // namespace engine::elements
