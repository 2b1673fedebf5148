#pragma once
// The game's resource loader: packaged assets by address over the engine's addressable
// catalogue, and asset bundle files by path. Each address and each path is loaded once;
// the completed handle (or the bundle) stays cached and answers every later request
// until it is released or unloaded. Callers borrow what they get and never release it.
//
// Keys are exact texts: no normalisation of addresses or paths. Only successful loads
// are cached (label loads cache whatever completes), so a failed load is tried again on
// the next request. A cached asset asked for as another type is a caller's error
// (InvalidCastException), not a reload.
//
// Typed configuration records load through the catalogue like any asset: see
// RecordAssetLoader for how a record class plugs in. Main thread only.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetCatalogue.h"
#include "engine/assets/AssetLoadHandle.h"
#include "engine/core/Routine.h"
#include "engine/core/Task.h"
#include "engine/media/Texture.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Singleton.h"
#include "game/foundation/RecordAssetLoader.h"
#include "game/foundation/TypeNames.h"

namespace game {

// A cached asset asked for as a type it is not.
class InvalidCastException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class GameAssetManager : public engine::MonoSingleton<GameAssetManager> {
 public:
  static engine::MonoSingletonAttribute SingletonAttribute() {
    return {engine::EMonoSingletonType::CreateOnNewObject, false, "", false};
  }

  static constexpr const char* kEventJxLibrary = "Configs/Event/JXEventLibraryLevelConfig";

  std::string EventJxLibrary = kEventJxLibrary;

  // --- Packaged assets by address ----------------------------------------------
  template <class T>
  std::shared_ptr<T> LoadAsset(const std::string& address) {
    if (auto cached = CachedAsset(address)) return Convert<T>(*cached);
    PrepareType<T>();
    return ConvertLoaded<T>(LoadBlocking(address, typeid(T), TypeNames::FullNameOf<T>()));
  }

  // Null on failure; nothing is logged.
  template <class T>
  engine::Task<std::shared_ptr<T>> LoadAssetAsync(std::string address) {
    if (auto cached = CachedAsset(address)) co_return Convert<T>(*cached);
    PrepareType<T>();
    engine::AssetLoadHandle handle = engine::AssetCatalogue::Default().LoadAssetAsync(address, typeid(T));
    engine::Ref<GameAssetManager> self(this);
    engine::Task<engine::AssetObject> loading = handle.GetTask();
    co_await loading;
    if (!self) {
      ReleaseHandle(handle);
      co_return nullptr;
    }
    co_return ConvertLoaded<T>(self->StoreCompleted(address, handle));
  }

  // The callback gets the asset on success only; a cached address calls back before this returns.
  template <class T>
  void LoadAssetAsync(const std::string& address, std::function<void(std::shared_ptr<T>)> callback) {
    const std::string typeName = TypeNames::FullNameOf<T>();
    try {
      if (auto cached = CachedAsset(address)) {
        std::shared_ptr<T> asset = Convert<T>(*cached);
        if (callback) callback(asset);
        return;
      }
      PrepareType<T>();
      StartCallbackLoad(address, typeid(T), typeName, [callback](const engine::AssetObject& asset) {
        if (callback) callback(asset.As<T>());
      });
    } catch (...) {
      ReportCallbackFailure(address, typeName, std::current_exception());
    }
  }

  // The cached asset only; never starts a load.
  template <class T>
  static std::shared_ptr<T> GetAddressAsset(const std::string& address) {
    GameAssetManager* manager = Instance();
    if (!manager) return nullptr;
    auto cached = manager->CachedAsset(address);
    return cached ? Convert<T>(*cached) : nullptr;
  }

  void ReleaseAsset(const std::string& address);

  static engine::Task<std::shared_ptr<engine::Sprite>> LoadSpriteAsync(std::string address);
  static void LoadSpriteAsync(const std::string& address, std::function<void(std::shared_ptr<engine::Sprite>)> callback);

  // Loads everything the keys (addresses or labels) resolve to for T and caches each handle under its
  // location's key, whatever the outcome. Start it on a component; it ends once every load is done.
  template <class T>
  engine::Routine CacheLoadLabelAssets(std::vector<std::string> keys) {
    PrepareType<T>();
    engine::Ref<GameAssetManager> self(this);
    auto& catalogue = engine::AssetCatalogue::Default();
    engine::AssetLoadHandle resolving = catalogue.LoadResourceLocationsAsync(keys, engine::MergeMode::Union, typeid(T));
    co_yield engine::WaitUntil([resolving] { return resolving.IsDone(); });
    co_yield StartLabelLoads(self, resolving, typeid(T));
  }

  // Starts loading the built-in event picture library without waiting for it.
  void CacheEventJxLibraryConfig();
  void UnloadAllAddressableAssets();
  void LogHandleDict();

  // --- Asset bundles by file path ----------------------------------------------
  std::shared_ptr<engine::AssetBundle> LoadAssetBundle(const std::string& abFilePath);
  // Null on failure.
  engine::Task<std::shared_ptr<engine::AssetBundle>> LoadAssetBundleAsync(std::string abFilePath);
  void RemoveAssetBundle(const std::string& abPath, bool unloadAllLoadedObjects);
  // Unloads the bundle whether or not it is cached.
  void RemoveAssetBundle(const std::shared_ptr<engine::AssetBundle>& assetBundle, bool unloadAllLoadedObjects);
  // Unloads every cached bundle; assets already taken from them stay usable.
  void UnloadAllABAssets();
  void UnloadAll();

  // Diagnostics and tests.
  bool IsAddressCached(const std::string& address) const { return _handleDict.count(address) != 0; }
  std::size_t CachedAddressCount() const { return _handleDict.size(); }
  bool IsBundleCached(const std::string& path) const { return _loadedABMap.count(path) != 0; }
  std::size_t CachedBundleCount() const { return _loadedABMap.size(); }

  void OnDestroy() override;

 private:
  template <class T>
  static void PrepareType() {
    if constexpr (PackagedRecord<T>) RecordAssetLoader::Ensure<T>();
  }

  template <class T>
  static std::shared_ptr<T> Convert(const engine::AssetObject& asset) {
    if (!asset) return nullptr;
    if (!asset.Is<T>()) ThrowCast(asset, TypeNames::FullNameOf<T>());
    return asset.As<T>();
  }
  template <class T>
  static std::shared_ptr<T> ConvertLoaded(const std::optional<engine::AssetObject>& asset) {
    return asset ? Convert<T>(*asset) : nullptr;
  }

  [[noreturn]] static void ThrowCast(const engine::AssetObject& asset, const std::string& typeName);
  std::optional<engine::AssetObject> CachedAsset(const std::string& address) const;
  std::optional<engine::AssetObject> LoadBlocking(const std::string& address, std::type_index type,
                                                  const std::string& typeName);
  // Caches a completed successful load, replacing an entry (the displaced handle is given back);
  // gives back a failed one. The asset, or nullopt on failure.
  std::optional<engine::AssetObject> StoreCompleted(const std::string& address, const engine::AssetLoadHandle& handle);
  void StartCallbackLoad(const std::string& address, std::type_index type, const std::string& typeName,
                         std::function<void(const engine::AssetObject&)> onLoaded);
  static void ReportCallbackFailure(const std::string& address, const std::string& typeName, std::exception_ptr error);
  static engine::Routine StartLabelLoads(engine::Ref<GameAssetManager> self, engine::AssetLoadHandle resolving,
                                         std::type_index type);
  void Store(const std::string& address, engine::AssetLoadHandle handle);
  static void ReleaseHandle(const engine::AssetLoadHandle& handle);
  // The cached bundle at the path when it is alive; a dead entry is dropped.
  std::shared_ptr<engine::AssetBundle> LiveCachedBundle(const std::string& path);
  static void ReportBundleFailure(const std::string& path);

  std::map<std::string, engine::AssetLoadHandle> _handleDict;
  std::map<std::string, std::shared_ptr<engine::AssetBundle>> _loadedABMap;
  // Callback loads in flight: a load lives as long as a handle to it does.
  std::vector<engine::AssetLoadHandle> _inFlight;
};

}  // namespace game
