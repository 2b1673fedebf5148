/*
 * Keeps two caches: addressable handles by address in _handleDict and bundles by path in
 * _loadedABMap. A single load looks in its cache first; on a miss it goes to the catalogue or the
 * bundle file, and a success is stored. A cached handle stands for a reference that goes back
 * through ReleaseHandle on release, displacement or teardown. Work that finishes later holds an
 * engine::Ref, which tells it whether the manager still exists. OnDestroy gives up the loads in
 * flight first, then both caches.
 */
#include "game/foundation/GameAssetManager.h"

#include "engine/assets/Resources.h"
#include "engine/assets/TextAsset.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/foundation/GameLog.h"

namespace game {
namespace {

const std::string& Tag() {
  static const std::string tag = TypeNames::NameOf<GameAssetManager>();
  return tag;
}

// The order of the arguments is fixed by the formats below: {0} is the address, {1} the type name.
std::string FailText(const char* format, const std::string& address, const std::string& typeName) {
  return detail::GameLogCore::Format(format, {address, typeName});
}

constexpr const char* kLoadAssetFail = "LoadAsset Addressable from {0} Load {1} Asset Fail";
constexpr const char* kCallbackLoadFail = "Addressable from {0} Load {1} Asset Fail";

}  // namespace

void GameAssetManager::ThrowCast(const engine::AssetObject& asset, const std::string& typeName) {
  throw InvalidCastException("Unable to cast object of type '" + asset.TypeName() + "' to type '" + typeName + "'.");
}

// No value means no entry. An entry can still hold an empty asset, since label loads also cache
// failed handles; Convert turns that into null.
std::optional<engine::AssetObject> GameAssetManager::CachedAsset(const std::string& address) const {
  auto it = _handleDict.find(address);
  if (it == _handleDict.end()) return std::nullopt;
  return it->second.Result();
}

// Static, so that completions arriving after the manager is gone can still give their handle back.
void GameAssetManager::ReleaseHandle(const engine::AssetLoadHandle& handle) {
  if (handle.IsValid()) engine::AssetCatalogue::Default().Release(handle);
}

// Takes over the caller's reference: once stored, the handle belongs to the map and the caller
// must not release it.
void GameAssetManager::Store(const std::string& address, engine::AssetLoadHandle handle) {
  auto it = _handleDict.find(address);
  if (it == _handleDict.end()) {
    _handleDict.emplace(address, std::move(handle));
    return;
  }
  // Going on with an equal handle would release the very one the map still holds.
  if (it->second == handle) return;
  // A concurrent load of the address displaced this one: give its reference back.
  engine::AssetLoadHandle displaced = std::exchange(it->second, std::move(handle));
  ReleaseHandle(displaced);
}

std::optional<engine::AssetObject> GameAssetManager::LoadBlocking(const std::string& address, std::type_index type,
                                                                  const std::string& typeName) {
  engine::AssetLoadHandle handle = engine::AssetCatalogue::Default().LoadAssetAsync(address, type);
  handle.WaitForCompletion();
  if (handle.Status() == engine::AsyncOperationStatus::Succeeded) {
    engine::AssetObject asset = handle.Result();
    // LoadAsset comes here only after a cache miss, so an entry found now was added since, for
    // instance by a callback load that completed during the wait. Unlike Store, this path keeps
    // the older entry.
    if (_handleDict.count(address)) {
      // The existing entry stays; this duplicate reference is not kept.
      ReleaseHandle(handle);
    } else {
      _handleDict.emplace(address, handle);
    }
    return asset;
  }
  GameLog::LogError(Tag(), FailText(kLoadAssetFail, address, typeName));
  ReleaseHandle(handle);
  return std::nullopt;
}

std::optional<engine::AssetObject> GameAssetManager::StoreCompleted(const std::string& address,
                                                                    const engine::AssetLoadHandle& handle) {
  if (handle.IsDone() && handle.Status() == engine::AsyncOperationStatus::Succeeded) {
    // The asset is read before Store, which takes over the reference.
    engine::AssetObject asset = handle.Result();
    Store(address, handle);
    return asset;
  }
  ReleaseHandle(handle);
  return std::nullopt;
}

void GameAssetManager::StartCallbackLoad(const std::string& address, std::type_index type, const std::string& typeName,
                                         std::function<void(const engine::AssetObject&)> onLoaded) {
  engine::AssetLoadHandle handle = engine::AssetCatalogue::Default().LoadAssetAsync(address, type);
  engine::Ref<GameAssetManager> self(this);
  // Listed before the completion is registered, so that even a completion that runs at once finds
  // the handle to erase.
  _inFlight.push_back(handle);
  handle.OnCompleted([self, address, typeName, onLoaded](const engine::AssetLoadHandle& done) {
    GameAssetManager* manager = self.Get();
    if (!manager) {
      ReleaseHandle(done);
      return;
    }
    std::erase(manager->_inFlight, done);
    if (done.Status() != engine::AsyncOperationStatus::Succeeded) {
      GameLog::LogError(Tag(), FailText(kCallbackLoadFail, address, typeName));
      ReleaseHandle(done);
      return;
    }
    engine::AssetObject asset = done.Result();
    // Stored before the caller is told, so onLoaded can already find the address through
    // GetAddressAsset or drop it with ReleaseAsset.
    manager->Store(address, done);
    onLoaded(asset);
  });
}

// Called from the catch in the callback form of LoadAssetAsync. It therefore also receives a cast
// error on a cached asset, and whatever the caller's own callback throws when a cached address
// answers at once.
void GameAssetManager::ReportCallbackFailure(const std::string& address, const std::string& typeName,
                                             std::exception_ptr error) {
  GameLog::LogError(Tag(), FailText(kCallbackLoadFail, address, typeName));
  FirebaseExtension::LogException(error);
}

void GameAssetManager::ReleaseAsset(const std::string& address) {
  auto it = _handleDict.find(address);
  if (it == _handleDict.end()) return;
  // Taken out before the erase, which destroys the entry. The address is already uncached when the
  // release runs.
  engine::AssetLoadHandle handle = std::move(it->second);
  _handleDict.erase(it);
  ReleaseHandle(handle);
}

engine::Task<std::shared_ptr<engine::Sprite>> GameAssetManager::LoadSpriteAsync(std::string address) {
  GameAssetManager* manager = Instance();
  if (!manager) co_return nullptr;
  engine::Task<std::shared_ptr<engine::Sprite>> loading = manager->LoadAssetAsync<engine::Sprite>(std::move(address));
  co_return co_await loading;
}

void GameAssetManager::LoadSpriteAsync(const std::string& address,
                                       std::function<void(std::shared_ptr<engine::Sprite>)> callback) {
  // Without a manager nothing is loaded and the callback is not called.
  if (GameAssetManager* manager = Instance()) manager->LoadAssetAsync<engine::Sprite>(address, std::move(callback));
}

engine::Routine GameAssetManager::StartLabelLoads(engine::Ref<GameAssetManager> self, engine::AssetLoadHandle resolving,
                                                  std::type_index type) {
  auto& catalogue = engine::AssetCatalogue::Default();
  // The list is fetched before the resolving handle is released, and the shared pointer keeps it
  // alive through the loop below.
  std::shared_ptr<engine::LocationList> locations = resolving.ResultAs<engine::LocationList>();
  ReleaseHandle(resolving);
  if (!self || !locations) co_return;
  std::vector<engine::AssetLoadHandle> handles;
  handles.reserve(locations->size());
  for (const auto& location : *locations) {
    engine::AssetLoadHandle handle = catalogue.LoadAssetAsync(location, type);
    // Entries are cached under the location's own key, not the label asked for: a label resolving
    // to "a" and "b" gives two entries and none for the label. The key is copied because the
    // completion can run after the loop has moved on.
    handle.OnCompleted([self, key = location.primaryKey](const engine::AssetLoadHandle& done) {
      if (GameAssetManager* manager = self.Get()) {
        manager->Store(key, done);
      } else {
        ReleaseHandle(done);
      }
    });
    handles.push_back(handle);
  }
  // One handle over all the loads lets the routine wait on a single condition.
  engine::AssetLoadHandle group = catalogue.CreateGroupOperation(std::move(handles));
  co_yield engine::WaitUntil([group] { return group.IsDone(); });
  ReleaseHandle(group);
}

void GameAssetManager::CacheEventJxLibraryConfig() {
  // Fire and forget: the event library reads the cache later through GetAddressAsset. The callback
  // form keeps the load among the manager's own, so a load still running when the manager goes is
  // given back with it.
  LoadAssetAsync<engine::TextAsset>(EventJxLibrary, [](std::shared_ptr<engine::TextAsset>) {});
}

void GameAssetManager::UnloadAllAddressableAssets() {
  auto handles = std::move(_handleDict);
  // A moved-from map is valid but not promised to be empty, so it is cleared explicitly. Releases
  // then run with the cache already empty.
  _handleDict.clear();
  for (auto& [address, handle] : handles) ReleaseHandle(handle);
}

// Without ENABLE_LOG the macros drop their arguments unevaluated, and the loop walks the map
// without output.
void GameAssetManager::LogHandleDict() {
  SPOTDIFF_LOG_WARNING(Tag(), "已经缓存资源列表：");
  for (const auto& [address, handle] : _handleDict) {
    SPOTDIFF_LOG_WARNING(Tag(), "缓存资源 key:" + address + ", value:" + handle.Result().TypeName());
  }
}

// --- Bundles -------------------------------------------------------------------

std::shared_ptr<engine::AssetBundle> GameAssetManager::LiveCachedBundle(const std::string& path) {
  auto it = _loadedABMap.find(path);
  if (it == _loadedABMap.end()) return nullptr;
  // A bundle can be unloaded by other holders while its entry remains, so an entry counts only
  // while IsLoaded() holds. Dropping a dead one makes the caller open the file again.
  if (it->second && it->second->IsLoaded()) return it->second;
  _loadedABMap.erase(it);
  return nullptr;
}

void GameAssetManager::ReportBundleFailure(const std::string& path) {
  const std::string text = "请确认" + path + "确实是AssetBundle资源文件";
  GameLog::LogError(text);
  FirebaseExtension::LogMessage(text);
}

std::shared_ptr<engine::AssetBundle> GameAssetManager::LoadAssetBundle(const std::string& abFilePath) {
  if (abFilePath.empty()) {
    GameLog::LogError("abFilePath is null or empty");
    return nullptr;
  }
  if (auto cached = LiveCachedBundle(abFilePath)) return cached;
  std::shared_ptr<engine::AssetBundle> bundle = engine::AssetBundle::LoadFromFile(abFilePath);
  if (!bundle) {
    ReportBundleFailure(abFilePath);
    return nullptr;
  }
  _loadedABMap[abFilePath] = bundle;
  return bundle;
}

engine::Task<std::shared_ptr<engine::AssetBundle>> GameAssetManager::LoadAssetBundleAsync(std::string abFilePath) {
  if (abFilePath.empty()) {
    GameLog::LogError("abFilePath is null or empty");
    co_return nullptr;
  }
  if (auto cached = LiveCachedBundle(abFilePath)) co_return cached;
  // The manager may be destroyed while the file opens. The caller then still gets the bundle; it
  // is just not cached.
  engine::Ref<GameAssetManager> self(this);
  std::shared_ptr<engine::AssetBundleCreateRequest> request = engine::AssetBundle::LoadFromFileAsync(abFilePath);
  engine::Task<std::shared_ptr<engine::AssetBundle>> opening = request->GetTask();
  std::shared_ptr<engine::AssetBundle> bundle = co_await opening;
  if (!bundle) {
    ReportBundleFailure(abFilePath);
    co_return nullptr;
  }
  if (self) self->_loadedABMap[abFilePath] = bundle;
  co_return bundle;
}

void GameAssetManager::RemoveAssetBundle(const std::string& abPath, bool unloadAllLoadedObjects) {
  if (abPath.empty()) return;
  auto it = _loadedABMap.find(abPath);
  if (it == _loadedABMap.end()) return;
  // Moved out first, because erasing the entry would drop the map's reference before the unload.
  std::shared_ptr<engine::AssetBundle> bundle = std::move(it->second);
  _loadedABMap.erase(it);
  if (bundle && bundle->IsLoaded()) bundle->Unload(unloadAllLoadedObjects);
}

void GameAssetManager::RemoveAssetBundle(const std::shared_ptr<engine::AssetBundle>& assetBundle,
                                         bool unloadAllLoadedObjects) {
  if (!assetBundle) return;
  // The path is not known here, so the entry is searched by pointer identity.
  for (auto it = _loadedABMap.begin(); it != _loadedABMap.end(); ++it) {
    if (it->second == assetBundle) {
      _loadedABMap.erase(it);
      break;
    }
  }
  assetBundle->Unload(unloadAllLoadedObjects);
}

void GameAssetManager::UnloadAllABAssets() {
  try {
    for (auto& [path, bundle] : _loadedABMap) {
      if (bundle && bundle->IsLoaded()) bundle->Unload(false);
    }
    _loadedABMap.clear();
  } catch (...) {
    // The exception is reported and goes no further, so UnloadAll and OnDestroy carry on.
    FirebaseExtension::LogException(std::current_exception());
  }
}

// Clears the bundle cache only; _handleDict keeps its entries until ReleaseAsset or
// UnloadAllAddressableAssets.
void GameAssetManager::UnloadAll() {
  UnloadAllABAssets();
  engine::Resources::UnloadUnusedAssets();
}

void GameAssetManager::OnDestroy() {
  // Moved to a local so that a completion triggered by a release erases from the emptied member,
  // not from the vector being walked.
  auto inFlight = std::move(_inFlight);
  _inFlight.clear();
  for (auto& handle : inFlight) ReleaseHandle(handle);
  UnloadAllAddressableAssets();
  UnloadAllABAssets();
}

}  // namespace game
