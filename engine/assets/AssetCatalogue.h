#pragma once
// Addressable assets: a catalogue (catalogue.json in the packaged assets folder) maps
// keys to files of that folder, each with a loader type and labels:
//
//   {"entries": [
//     {"key": "Views/MainView", "path": "Views/MainView.layout", "type": "layout", "labels": ["views"]},
//     {"key": "Icons/Coin", "path": "Icons/coin.png", "type": "sprite", "pivot": [0.5, 0], "border": [4, 4, 4, 4]},
//     {"key": "Assets/Scenes/Game.scene", "type": "scene", "scene": "Game"}]}
//
// Loads go through handles (AssetLoadHandle). An asynchronous load completes on a frame
// after the one that started it, never inside the call; files are read and decoded on the
// engine's workers. Loads of one key and type share one loaded asset, counted per load
// call; Release gives a reference back and the last one drops the asset from the cache.
// A failed load leaves nothing cached, so the next load tries again.
//
// Paths never leave the assets folder: "..", absolute paths and symbolic links that point
// outside are refused. Everything here is main-thread only.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/assets/AssetLoadHandle.h"
#include "engine/assets/AssetLoaders.h"
#include "engine/assets/AssetObject.h"
#include "engine/scene/Scene.h"

namespace engine {

// Scene keys are written with this extension ("Assets/Scenes/Game.scene").
inline constexpr std::string_view kSceneFileExtension = ".scene";

struct ResourceLocation {
  std::string primaryKey;
  std::string internalId;  // the path inside the assets folder
  std::string type;
};
using LocationList = std::vector<ResourceLocation>;

// How the locations of several keys (keys or labels) combine.
enum class MergeMode { None, UseFirst, Union, Intersection };

class AssetCatalogue {
 public:
  static constexpr std::string_view kCatalogueFile = "catalogue.json";
  // Further lists ("catalogue/*.json", same form), read in name order after the main one.
  static constexpr std::string_view kCataloguePartsFolder = "catalogue";

  // Reads `assetsFolder`/catalogue.json; a missing or malformed file gives an empty catalogue and a log line.
  explicit AssetCatalogue(std::filesystem::path assetsFolder);
  ~AssetCatalogue();
  AssetCatalogue(const AssetCatalogue&) = delete;
  AssetCatalogue& operator=(const AssetCatalogue&) = delete;

  // The catalogue of Paths::AssetsPath(), read on first use; ResetDefault (or ResetRegistry::ResetAll) drops it.
  static AssetCatalogue& Default();
  static void ResetDefault();

  const std::filesystem::path& Root() const;
  // Expires with this catalogue, for what keeps its assets beyond a load's reference.
  std::weak_ptr<const void> Life() const;
  const std::vector<AssetEntry>& Entries() const;
  const AssetEntry* Find(std::string_view key) const;
  // Adds an entry that code derives instead of a list (a screen's layout from its declaration).
  // False, changing nothing, when the key is listed already, or the entry has no key or type or
  // a path outside the assets folder.
  bool AddEntry(AssetEntry entry);

  // --- Loads -----------------------------------------------------------------
  AssetLoadHandle LoadAssetAsync(std::string_view key, std::type_index type = typeid(void));
  template <class T>
  AssetLoadHandle LoadAssetAsync(std::string_view key) {
    return LoadAssetAsync(key, typeid(T));
  }
  AssetLoadHandle LoadAssetAsync(const ResourceLocation& location, std::type_index type = typeid(void));
  // Synchronous: loads, gives the reference back at once, and returns the asset (null on failure, with a log line).
  template <class T>
  std::shared_ptr<T> LoadAsset(std::string_view key) {
    AssetLoadHandle handle = LoadAssetAsync(key, typeid(T));
    std::shared_ptr<T> asset = handle.WaitForCompletion().template As<T>();
    Release(handle);
    return asset;
  }

  // Label loads: each key matches the entry of that key and every entry carrying it as a label.
  LocationList ResolveLocations(const std::vector<std::string>& keys, MergeMode mode,
                                std::type_index type = typeid(void)) const;
  // Result: a LocationList.
  AssetLoadHandle LoadResourceLocationsAsync(std::vector<std::string> keys, MergeMode mode,
                                             std::type_index type = typeid(void));
  // Result: an AssetList in location order; fails when any part fails. `each` sees every asset as it completes.
  AssetLoadHandle LoadAssetsAsync(std::vector<std::string> keys, MergeMode mode, std::type_index type = typeid(void),
                                  std::function<void(const AssetObject&)> each = {});
  // Completes when every handle is done; result: an AssetList of their results. The handles stay the caller's.
  AssetLoadHandle CreateGroupOperation(std::vector<AssetLoadHandle> handles);
  // A scene key: loads the scene that its entry names (registered with SceneManager::RegisterScene).
  AssetLoadHandle LoadSceneAsync(std::string_view key, LoadSceneMode mode = LoadSceneMode::Single);

  // Gives one reference back. False (and a log line) for a handle that is empty or already released.
  bool Release(const AssetLoadHandle& handle);
  // References held on loads of `key` (any type).
  int ReferenceCount(std::string_view key) const;

  // --- Failure injection (tests) ---------------------------------------------
  // Both apply to loads that start work (a load answered from the cache is not one); the failure is
  // reported like any other, on a later frame for an asynchronous load.
  // Loads of keys matching the glob pattern ('*' and '?') fail with `reason` until cleared.
  void FailKeysMatching(std::string pattern, std::string reason = "injected failure");
  // The next `count` loads fail, whatever their key.
  void FailNextLoads(int count, std::string reason = "injected failure");
  void ClearInjectedFailures();

  // A path inside `root`: the file must exist and, links followed, lie inside `root`. nullopt with the reason
  // otherwise.
  static std::optional<std::filesystem::path> ResolveAssetPath(const std::filesystem::path& root,
                                                               std::string_view relative, std::string* error);

  struct Core;

 private:
  void ReadCatalogueFile(const std::filesystem::path& file);
  std::shared_ptr<Core> _core;
};

}  // namespace engine
