#pragma once
// Asset bundles: files of named text and sprite assets (built by BundleBuilder), opened
// from disk and read asset by asset.
//
// Opening gives none, with one error log line, for a file that is missing, is not a
// bundle, or is truncated or corrupt. A file that is open in a live bundle cannot be
// opened again until that bundle is unloaded (log line, none), as in phone engines; a
// loader that wants one bundle per path keeps it itself. Asset names are looked up in
// the bundle's manifest only: no name ever becomes a file system path.
//
// Asynchronous opens and reads complete on a frame after the call, never inside it.
// Main-thread API.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/assets/AssetObject.h"
#include "engine/core/Math.h"
#include "engine/core/Task.h"
#include "engine/media/ImageCodec.h"

namespace engine {

class AssetBundle;

enum class BundleAssetKind { Text, Sprite };

struct BundleAssetInfo {
  std::string name;
  BundleAssetKind kind = BundleAssetKind::Text;
  Vector2 pivot{0.5f, 0.5f};
  Vector4 border{};
  float pixelsPerUnit = 100.0f;
};

// An operation that completes once with a value of T.
template <class T>
class AsyncRequest {
 public:
  bool IsDone() const { return _done; }
  float Progress() const { return _done ? 1.0f : 0.0f; }
  const T& Result() const { return _result; }
  // Runs once the request is done (at once when it already is).
  void OnCompleted(std::function<void(const T&)> handler) {
    if (!handler) return;
    if (_done) {
      handler(_result);
    } else {
      _handlers.push_back(std::move(handler));
    }
  }
  Task<T> GetTask() const { return _completion.GetTask(); }

 protected:
  void Complete(T result) {
    if (_done) return;
    _done = true;
    _result = std::move(result);
    auto handlers = std::move(_handlers);
    _handlers.clear();
    for (auto& handler : handlers) handler(_result);
    _completion.TrySetResult(_result);
  }

 private:
  bool _done = false;
  T _result{};
  std::vector<std::function<void(const T&)>> _handlers;
  TaskCompletionSource<T> _completion;
};

class AssetBundleCreateRequest : public AsyncRequest<std::shared_ptr<AssetBundle>> {
 public:
  // None until done, and when the file could not be opened.
  const std::shared_ptr<AssetBundle>& GetAssetBundle() const { return Result(); }

 private:
  friend class AssetBundle;
};

class AssetBundleRequest : public AsyncRequest<AssetList> {
 public:
  // The asset asked for (the first, for a request of all assets); empty when none loaded.
  AssetObject Asset() const { return Result().empty() ? AssetObject{} : Result().front(); }
  const AssetList& AllAssets() const { return Result(); }

 private:
  friend class AssetBundle;
};

class AssetBundle : public std::enable_shared_from_this<AssetBundle> {
 public:
  static std::shared_ptr<AssetBundle> LoadFromFile(const std::filesystem::path& path);
  // The zip entries of a bundle file named so that unpacking would leave its folder (absolute,
  // or with ".." parts). The reader never reads an asset from one; a checker reports them.
  static std::vector<std::string> EscapingEntries(const std::filesystem::path& path);
  static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::filesystem::path& path);
  static std::vector<std::shared_ptr<AssetBundle>> GetAllLoadedAssetBundles();
  // Whether the file opens as a bundle, without loading it (and whether or not it is loaded now); no log line.
  static bool IsBundleFile(const std::filesystem::path& path, std::string* why = nullptr);
  static void UnloadAllAssetBundles(bool unloadAllLoadedObjects);

  ~AssetBundle();
  AssetBundle(const AssetBundle&) = delete;
  AssetBundle& operator=(const AssetBundle&) = delete;

  // The file name.
  const std::string& Name() const;
  const std::filesystem::path& Path() const;
  // False once unloaded; an unloaded bundle loads nothing.
  bool IsLoaded() const;

  // In stored order; empty once unloaded.
  std::vector<std::string> GetAllAssetNames() const;
  const std::vector<BundleAssetInfo>& Assets() const;
  bool Contains(std::string_view name) const;

  // A text asset gives a TextAsset; a sprite a Sprite, or its Texture. typeid(void) gives the asset's own type.
  // Empty (with a log line) for an unknown name or a wrong type. Loading a name twice gives the same object.
  AssetObject LoadAsset(std::string_view name, std::type_index type = typeid(void));
  template <class T>
  std::shared_ptr<T> LoadAsset(std::string_view name) {
    return LoadAsset(name, typeid(T)).template As<T>();
  }
  // Every asset of the type in stored order (every asset for typeid(void)).
  AssetList LoadAllAssets(std::type_index type = typeid(void));
  template <class T>
  std::vector<std::shared_ptr<T>> LoadAllAssets() {
    std::vector<std::shared_ptr<T>> typed;
    for (const auto& asset : LoadAllAssets(typeid(T))) typed.push_back(asset.template As<T>());
    return typed;
  }
  std::shared_ptr<AssetBundleRequest> LoadAssetAsync(std::string_view name, std::type_index type = typeid(void));
  template <class T>
  std::shared_ptr<AssetBundleRequest> LoadAssetAsync(std::string_view name) {
    return LoadAssetAsync(name, typeid(T));
  }
  std::shared_ptr<AssetBundleRequest> LoadAllAssetsAsync(std::type_index type = typeid(void));

  // Caps what this bundle's sprites take once decoded: each picture by `perPicture` (its pixels, read
  // from its header before decoding, and its stored size), and all of them together by `totalPixels`.
  // A sprite over either is refused with a log line naming it; the others still load. Unbounded
  // (but for the decoder's own limits) until set.
  void SetPictureBudget(ImageBudget perPicture, int64_t totalPixels);
  // Pixels of the sprites decoded and kept now.
  int64_t DecodedPixels() const;

  // Closes the file and forgets the assets loaded from it. Assets are shared objects, so the ones that
  // callers still hold stay usable with either flag; the flag is kept for the phone engines' signature.
  void Unload(bool unloadAllLoadedObjects);

  struct Impl;
  struct Token {};
  AssetBundle(Token, std::unique_ptr<Impl> impl);

 private:
  struct ReadOutcome;
  void StartRead(const std::shared_ptr<AssetBundleRequest>& request, const std::shared_ptr<ReadOutcome>& outcome,
                 std::type_index type);

  std::unique_ptr<Impl> _impl;
};

}  // namespace engine
