#pragma once
// A parsed layout: the tree of objects a layout file describes, with every component
// setting already read and checked. Instantiating it (LayoutLoader::Instantiate) builds
// the objects; parsing builds none, so it may run on any thread.
//
// The file format (JSON; docs/layouts.md has the full description):
//
//   {"version": 1,
//    "root": {"name": "MainView", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0],
//      "components": [{"type": "CanvasGroup", "alpha": 1}],
//      "children": [
//        {"name": "Title", "anchoredPosition": [0, 800], "sizeDelta": [600, 120],
//         "components": [{"type": "Text", "text": "Hello", "fontSize": 48, "color": "#FFFFFFFF"}]},
//        {"name": "Play", "components": [{"type": "Image", "sprite": "UI/ButtonGreen"},
//                                        {"type": "Button", "targetGraphic": {"ref": "Play"}}]},
//        {"name": "Row", "template": true, "children": [...]}]}}
//
// Object members: name (required, no '/'), active (default true), template (default false:
// a template is built inactive and cloned by name through LayoutInstance), anchorMin,
// anchorMax, pivot, sizeDelta, anchoredPosition ([x, y]), scale (a number or [x, y] or
// [x, y, z]), rotation (degrees about z), components, children. Every object gets a
// RectTransform. References ({"ref": "A/B"}) are paths from the root, checked here.
//
// Failures (the load fails, naming the source, the object path and the member): malformed
// JSON, a missing or wrong-typed member, a component type nobody registered, a value its
// property refuses, a reference to no object, duplicate template names, and input beyond
// the bounds below. Unknown members of objects and unknown properties are skipped with a
// warning, so older builds read newer files.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/layout/LayoutRegistry.h"

namespace engine {

// The object's RectTransform members the file sets; the loader applies them.
struct LayoutRectFields {
  std::optional<Vector2> anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
  std::optional<Vector3> scale;
  std::optional<float> rotation;
};

struct LayoutComponentEntry {
  std::shared_ptr<const LayoutComponentType> type;
  std::optional<bool> enabled;
  // Property name and its prepared value, in the order the type declares its properties.
  std::vector<std::pair<std::string, LayoutPrepared<Component>>> properties;
};

struct LayoutNode {
  std::string name;
  bool active = true;
  bool isTemplate = false;
  LayoutRectFields rect;
  std::vector<LayoutComponentEntry> components;
  std::vector<LayoutNode> children;
};

class Layout {
 public:
  static constexpr int kFormatVersion = 1;
  static constexpr std::size_t kMaxBytes = std::size_t{4} * 1024 * 1024;
  static constexpr int kMaxDepth = 64;  // objects below the root
  static constexpr std::size_t kMaxObjects = 10000;
  static constexpr std::size_t kMaxComponentsPerObject = 64;
  static constexpr std::size_t kMaxNameBytes = 256;

  // Null on failure, with the reason in `error`. `source` names the layout in messages and on its instances.
  static std::shared_ptr<const Layout> Parse(std::string_view text, std::string source, std::string* error = nullptr);

  const std::string& Source() const { return _source; }
  const LayoutNode& Root() const { return _root; }
  std::size_t ObjectCount() const { return _objectCount; }
  // Template name and its path from the root, in file order.
  const std::vector<std::pair<std::string, std::string>>& Templates() const { return _templates; }
  // Every sprite key the file names, once each, in file order.
  const std::vector<std::string>& SpriteKeys() const { return _spriteKeys; }
  // The members that were skipped, as logged.
  const std::vector<std::string>& Warnings() const { return _warnings; }

 private:
  friend class LayoutReader;
  std::string _source;
  LayoutNode _root;
  std::size_t _objectCount = 0;
  std::vector<std::pair<std::string, std::string>> _templates;
  std::vector<std::string> _warnings;
  std::vector<std::string> _spriteKeys;
};

}  // namespace engine
