#pragma once
// Loads layouts and builds scene objects from them.
//
//   auto layout = LayoutLoader::Load("Views/MainView");          // parsed once, then cached
//   GameObject* view = LayoutLoader::Instantiate(*layout, layer);
//
// The asset catalogue reads layout files through the loader type "layout" (files
// "*.layout"), which gives a Layout or a PrefabAsset (the tree built once, kept inactive,
// copied by Instantiate). InstallAssetLoader registers it; it runs at start-up in any program
// that links this module, and again (harmlessly) on the first Load.
//
// Sprites and textures named in a layout go through the resolver, the only way a layout
// reaches files. The default resolver takes an asset key of the default catalogue, else a
// path inside the packaged assets folder (never outside it); tests and tools set their own.
// It keeps small sprites (up to 128x128, 4 MiB in all) once decoded, for the catalogue that read
// them, so the plain colours and icons every screen names are decoded once; ClearCache drops them.
//
// Instantiation builds the whole tree inactive, applies every setting, resolves references,
// then parents and activates the root, so Awake and OnEnable see finished objects. A sprite
// that does not resolve, or a referenced object that lacks the component a property wants,
// is logged as an error naming the layout, object and property, and the value stays empty.
// Main thread only, with a running engine.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/ui/layout/Layout.h"

namespace engine {

class AssetCatalogue;
class Sprite;
class Texture;

struct LayoutResolver {
  std::function<std::shared_ptr<Sprite>(const std::string& key)> sprite;
  std::function<std::shared_ptr<Texture>(const std::string& key)> texture;
  // Optional: starts on the sprites a layout names before its objects are built; what it gives is
  // held until they are.
  std::function<std::shared_ptr<void>(const std::vector<std::string>& keys)> prefetchSprites;
};

class LayoutLoader {
 public:
  static constexpr std::string_view kAssetType = "layout";
  static constexpr std::string_view kFileExtension = "layout";

  // Through the default catalogue / the given one; cached by catalogue and key. Null on failure, with a log line.
  static std::shared_ptr<const Layout> Load(std::string_view key, std::string* error = nullptr);
  static std::shared_ptr<const Layout> Load(AssetCatalogue& catalogue, std::string_view key,
                                            std::string* error = nullptr);
  // Layout text held in code or read elsewhere; not cached. `name` names it in messages.
  static std::shared_ptr<const Layout> Parse(std::string_view text, std::string name, std::string* error = nullptr);

  // The root of the new tree, under `parent` (a root of the active scene when null); null on failure.
  static GameObject* Instantiate(const Layout& layout, GameObject* parent = nullptr);
  static GameObject* Instantiate(std::string_view key, GameObject* parent = nullptr);

  // Replaces the resolver and returns the one before; a part left empty resolves nothing.
  static LayoutResolver SetResolver(LayoutResolver resolver);
  // The default: asset keys of AssetCatalogue::Default(), else paths inside its folder.
  static LayoutResolver CatalogueResolver();

  static void InstallAssetLoader();
  static void ClearCache();
};

}  // namespace engine
