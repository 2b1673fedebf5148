/*
 * Answers requests for packaged assets and object templates from caches that share one mutex, and
 * fills them on a miss. Load finds a file, runs the matching loader and keeps the result by path
 * and type. LoadTemplate tries a live built template, then a registered builder, then a
 * PrefabAsset through Load. Loaders and builders run with the mutex released, so they can call
 * back into this class although the mutex is not recursive.
 */
#include "engine/assets/Resources.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <unordered_map>

#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/AssetLoaders.h"
#include "engine/assets/PrefabAsset.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/Singleton.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"

namespace engine {
namespace fs = std::filesystem;
namespace {

struct ResourceState {
  std::mutex mutex;
  std::map<std::pair<std::string, std::type_index>, AssetObject> assets;
  std::unordered_map<std::string, std::function<void(GameObject&)>> builders;
  // Refs do not keep these objects alive, so an entry can outlast its object and is checked on
  // lookup.
  std::unordered_map<std::string, Ref<GameObject>> builtTemplates;
};

ResourceState& State() {
  static ResourceState state;
  return state;
}

// "ui/menus/Shop" gives "Shop"; a path without a slash comes back whole.
std::string LastPart(std::string_view path) {
  auto slash = path.find_last_of('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

AssetObject Resources::Load(std::string_view path, std::type_index type) {
  ResourceState& state = State();
  const std::pair<std::string, std::type_index> cacheKey{std::string(path), type};
  {
    std::lock_guard lock(state.mutex);
    if (auto it = state.assets.find(cacheKey); it != state.assets.end()) return it->second;
  }
  const fs::path root = Paths::AssetsPath() / kFolder;
  auto base = FileSystem::JoinUnder(root, path);
  if (!base) {
    Log::Error("Resources: refused the path '" + std::string(path) + "': it leaves the resources folder");
    return {};
  }
  // A path names a file without its extension; the first file (by name) that a loader of this type reads wins.
  auto files = FileSystem::ListFiles(base->parent_path());
  if (!files) return {};
  const std::string stem = base->filename().string();
  for (const fs::path& file : *files) {
    // The path "data" matches data.txt by stem; the path "data.txt" matches data.txt by full name,
    // and also data.txt.bin by stem.
    if (file.stem().string() != stem && file.filename().string() != stem) continue;
    auto loader = AssetLoaders::FindForExtension(file.extension().string(), type);
    if (!loader) continue;
    std::string why;
    const std::string relative = file.lexically_relative(root).generic_string();
    auto resolved = AssetCatalogue::ResolveAssetPath(root, relative, &why);
    if (!resolved) {
      Log::Error("Resources: cannot load '" + std::string(path) + "': " + why);
      return {};
    }
    AssetEntry entry;
    entry.key = std::string(path);
    entry.path = relative;
    entry.type = loader->type;
    try {
      AssetObject asset = loader->load(AssetLoadRequest{entry, *resolved, loader->Resolve(type)});
      // Asking for typeid(void) accepts whatever the loader made; another type must match exactly.
      if (!asset || (type != typeid(void) && asset.Type() != type))
        throw std::runtime_error("the loader gave no " + AssetObject::TypeNameOf(type));
      std::lock_guard lock(state.mutex);
      // Two threads can miss and load the same key at once; emplace keeps the first entry, so both
      // return the same object.
      return state.assets.emplace(cacheKey, asset).first->second;
    } catch (const std::exception& e) {
      Log::Error("Resources: cannot load '" + std::string(path) + "': " + e.what());
      return {};
    }
  }
  return {};
}

void Resources::RegisterTemplate(std::string path, std::function<void(GameObject& root)> build) {
  InstallTemplateLoader();
  ResourceState& state = State();
  std::lock_guard lock(state.mutex);
  // Without this the template built by the earlier builder would still be returned.
  state.builtTemplates.erase(path);
  state.builders[std::move(path)] = std::move(build);
}

const GameObject* Resources::LoadTemplate(std::string_view path) {
  if (!Engine::TryCurrent()) return nullptr;
  ResourceState& state = State();
  const std::string key(path);
  std::function<void(GameObject&)> build;
  {
    std::lock_guard lock(state.mutex);
    if (auto it = state.builtTemplates.find(key); it != state.builtTemplates.end()) {
      if (GameObject* live = it->second.Get()) return live;
      state.builtTemplates.erase(it);
    }
    // Copied out so that it can run after the lock is gone.
    if (auto it = state.builders.find(key); it != state.builders.end()) build = it->second;
  }
  if (build) {
    GameObject* root = GameObject::Create(LastPart(path), PrefabAsset::Holder());
    try {
      build(*root);
    } catch (const std::exception& e) {
      Log::Error("Resources: the template builder of '" + key + "' threw: " + e.what());
      // The half-built tree must go, and nothing was cached, so the next call runs the builder
      // again.
      DestroyImmediate(root);
      return nullptr;
    }
    std::lock_guard lock(state.mutex);
    state.builtTemplates[key] = Ref<GameObject>(root);
    return root;
  }
  auto prefab = Load<PrefabAsset>(path);
  if (prefab && !prefab->Template()) {
    // Made for an engine that has shut down since: make it again for this one.
    {
      std::lock_guard lock(state.mutex);
      // Load would otherwise return the same dead entry from the cache. The inner scope frees the
      // mutex before Load takes it.
      state.assets.erase({key, std::type_index(typeid(PrefabAsset))});
    }
    prefab = Load<PrefabAsset>(path);
  }
  // The caller gets a bare pointer while the cache owns the prefab: UnloadUnusedAssets can drop
  // it, and its destructor destroys the template.
  return prefab ? prefab->Template() : nullptr;
}

void Resources::InstallTemplateLoader() {
  static std::once_flag once;
  std::call_once(once,
                 [] { ResourceTemplates::SetLoader([](const std::string& path) { return LoadTemplate(path); }); });
}

void Resources::UnloadUnusedAssets() {
  ResourceState& state = State();
  std::lock_guard lock(state.mutex);
  std::erase_if(state.assets, [](const auto& item) {
    // Only the cache's own copy left: nobody else uses it.
    return item.second.UseCount() <= 1;
  });
}

void Resources::Clear() {
  ResourceState& state = State();
  std::lock_guard lock(state.mutex);
  state.assets.clear();
  // Builders stay registered, so a template asked for later is built anew.
  state.builtTemplates.clear();
}

namespace {
// Installs the template loader as soon as this module is part of the program.
[[maybe_unused]] const bool kInstalled = (Resources::InstallTemplateLoader(), true);
}  // namespace

}  // namespace engine
