/*
 * Turns JSON text into reusable element trees and panel settings. Each asset type has a Parse that
 * returns null on malformed text and a Load that registers a loader before asking Resources; that
 * loader reads the file, calls Parse and turns null into an exception. A tree asset keeps its JSON
 * and builds new elements for every clone, while a settings asset holds plain values until Apply
 * writes them to a panel.
 */
#include "engine/ui/elements/VisualTreeAsset.h"

#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetLoaders.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/storage/FileSystem.h"
#include "engine/ui/elements/ElementPanel.h"
#include "engine/ui/elements/ScrollView.h"
#include "engine/ui/elements/TextField.h"

namespace engine::elements {

namespace {

// Passes a limit of 4 MiB to the read. Failure is thrown, the same way the loaders below report
// malformed content.
std::string ReadFile(const std::filesystem::path& file) {
  auto text = FileSystem::ReadText(file, std::size_t{4} * 1024 * 1024);
  if (!text) throw std::runtime_error(text.error);
  return *text.value;
}

// Builds one element and, recursively, its children. The node must be an object, since value()
// throws on other kinds; Parse checks the root and the loop below checks each child. An unknown
// type becomes a plain VisualElement.
std::unique_ptr<VisualElement> Build(const nlohmann::json& node) {
  const std::string type = node.value("type", "VisualElement");
  std::unique_ptr<VisualElement> e;
  if (type == "Label") e = std::make_unique<Label>();
  else if (type == "Button") e = std::make_unique<Button>();
  else if (type == "ScrollView") e = std::make_unique<ScrollView>();
  else if (type == "TextField") e = std::make_unique<TextField>();
  else e = std::make_unique<VisualElement>();
  e->name = node.value("name", "");
  // The cast also matches Button, which derives from Label. TextField doesn't, so "text" has no
  // effect on it.
  if (auto* label = dynamic_cast<Label*>(e.get())) label->text = node.value("text", "");
  if (node.value("pickingMode", "") == "ignore") e->pickingMode = PickingMode::Ignore;
  if (auto it = node.find("classes"); it != node.end() && it->is_array())
    for (const auto& c : *it)
      if (c.is_string()) e->AddToClassList(c.get<std::string>());
  // Sheets are loaded during the build, and one that yields null is skipped while the element is
  // still created.
  if (auto it = node.find("styleSheets"); it != node.end() && it->is_array())
    for (const auto& p : *it)
      if (p.is_string())
        if (auto sheet = StyleSheet::Load(p.get<std::string>())) e->styleSheets().Add(sheet);
  VisualElement* into = e.get();
  // A ScrollView's children go into its content container; classes, sheets and name stay on the
  // ScrollView itself.
  if (auto* scroll = dynamic_cast<ScrollView*>(e.get())) into = &scroll->contentContainer();
  if (auto it = node.find("children"); it != node.end() && it->is_array())
    for (const auto& child : *it)
      if (child.is_object()) into->Add(Build(child));
  return e;
}

}  // namespace

std::shared_ptr<VisualTreeAsset> VisualTreeAsset::Parse(const std::string& text) {
  // The false argument turns parse exceptions off: bad syntax yields a discarded value, which is
  // tested next.
  auto json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    Log::Warning("Element tree: not a JSON object");
    return nullptr;
  }
  auto asset = std::make_shared<VisualTreeAsset>();
  asset->_root = std::make_shared<const nlohmann::json>(std::move(json));
  return asset;
}

void VisualTreeAsset::RegisterLoader() {
  static std::once_flag once;
  // Every Load call comes through here, so call_once keeps the loader from being registered
  // repeatedly.
  std::call_once(once, [] {
    AssetLoader loader;
    loader.type = "elementtree";
    loader.produces = {typeid(VisualTreeAsset)};
    loader.extensions = {"tree"};
    loader.load = [](const AssetLoadRequest& request) {
      auto asset = Parse(ReadFile(request.file));
      if (!asset) throw std::runtime_error("malformed element tree");
      return AssetObject(std::move(asset));
    };
    AssetLoaders::Register(std::move(loader));
  });
}

std::shared_ptr<VisualTreeAsset> VisualTreeAsset::Load(const std::string& path) {
  RegisterLoader();
  return Resources::Load<VisualTreeAsset>(path);
}

// The parent owns the clone and the returned pointer only refers to it. Add isn't virtual, so a
// ScrollView passed as parent takes the tree as a direct child, not inside its content container.
VisualElement* VisualTreeAsset::CloneTree(VisualElement& parent) const {
  return parent.Add(Build(*_root));
}

std::shared_ptr<PanelSettingsAsset> PanelSettingsAsset::Parse(const std::string& text) {
  auto json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    Log::Warning("Panel settings: not a JSON object");
    return nullptr;
  }
  auto asset = std::make_shared<PanelSettingsAsset>();
  // Only an array of exactly two numbers is taken, such as [800, 600]; [800] leaves the asset's
  // default in place.
  if (auto it = json.find("referenceResolution"); it != json.end() && it->is_array() && it->size() == 2 &&
                                                   (*it)[0].is_number() && (*it)[1].is_number())
    asset->referenceResolution = Vector2{(*it)[0].get<float>(), (*it)[1].get<float>()};
  // Only the paths are kept here, in file order; the sheets are loaded in Apply.
  if (auto it = json.find("styleSheets"); it != json.end() && it->is_array())
    for (const auto& p : *it)
      if (p.is_string()) asset->styleSheetPaths.push_back(p.get<std::string>());
  asset->sortingOrder = json.value("sortingOrder", 0);
  return asset;
}

void PanelSettingsAsset::RegisterLoader() {
  static std::once_flag once;
  std::call_once(once, [] {
    AssetLoader loader;
    loader.type = "panelsettings";
    loader.produces = {typeid(PanelSettingsAsset)};
    loader.extensions = {"panel"};
    loader.load = [](const AssetLoadRequest& request) {
      auto asset = Parse(ReadFile(request.file));
      if (!asset) throw std::runtime_error("malformed panel settings");
      return AssetObject(std::move(asset));
    };
    AssetLoaders::Register(std::move(loader));
  });
}

std::shared_ptr<PanelSettingsAsset> PanelSettingsAsset::Load(const std::string& path) {
  RegisterLoader();
  return Resources::Load<PanelSettingsAsset>(path);
}

void PanelSettingsAsset::Apply(ElementPanel& panel) const {
  panel.settings.referenceResolution = referenceResolution;
  // The list is replaced, so applying twice doesn't stack sheets. Path order is kept and matters:
  // between rules with equally many classes, the later sheet wins.
  panel.settings.styleSheets.clear();
  for (const auto& path : styleSheetPaths)
    if (auto sheet = StyleSheet::Load(path)) panel.settings.styleSheets.push_back(sheet);
}

}  // namespace engine::elements
