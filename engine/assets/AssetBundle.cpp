/*
 * Opens zip archives that carry a JSON manifest and hands out their text and picture assets by
 * name. Open checks the file and turns the manifest into an Impl; a registry keyed by resolved
 * path keeps one live bundle for each file, with Reserve before an open and Finish after it. A
 * blocking load runs Check, LoadIndex, Read and Convert in turn, while StartRead does the Read
 * part on a worker and takes the results over in its completion. Workers share the zip handle
 * under zipMutex and the pixel totals under budgetMutex; the cache of loaded objects has no lock
 * and stays on the main thread.
 */
#include "engine/assets/AssetBundle.h"

#include <zip.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <unordered_map>

#include "engine/assets/BundleFormat.h"
#include "engine/assets/DeferredWork.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/media/ImageCodec.h"
#include "engine/media/Texture.h"
#include "engine/storage/Json.h"

namespace engine {
namespace fs = std::filesystem;
namespace bf = bundle_format;

namespace {

// The archives are opened for reading only, so closing by discard is enough: it frees the handle
// and writes nothing back.
struct ZipCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ZipPtr = std::unique_ptr<zip_t, ZipCloser>;

// A failed zip_open leaves no archive to ask for its error, only a code. The text is copied into a
// string before zip_error_fini, because the returned pointer belongs to the error object.
std::string ZipErrorText(int code) {
  zip_error_t error;
  zip_error_init_with_code(&error, code);
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

// Reads one whole entry; the CRC is checked when the read reaches the entry's end.
bool ReadEntry(zip_t* archive, zip_uint64_t index, std::size_t limit, std::string& out, std::string* error) {
  zip_stat_t stat;
  zip_stat_init(&stat);
  // The size field means something only when its valid bit is set, and both the limit and the
  // buffer below depend on it.
  if (zip_stat_index(archive, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)) {
    *error = std::string("unreadable entry (") + zip_strerror(archive) + ")";
    return false;
  }
  // The declared size is tested before the buffer is allocated, so an entry that claims to be huge
  // costs no memory.
  if (stat.size > limit) {
    *error = "entry larger than " + std::to_string(limit) + " bytes";
    return false;
  }
  zip_file_t* file = zip_fopen_index(archive, index, 0);
  if (!file) {
    *error = std::string("unreadable entry (") + zip_strerror(archive) + ")";
    return false;
  }
  out.assign(static_cast<std::size_t>(stat.size), '\0');
  std::size_t got = 0;
  bool ok = true;
  // zip_fread may give fewer bytes than asked for, hence the loop. A return of 0 while the buffer
  // still has room means the data ended before the declared size.
  while (got < out.size()) {
    zip_int64_t n = zip_fread(file, out.data() + got, out.size() - got);
    if (n <= 0) {
      ok = false;
      *error = n < 0 ? std::string("corrupt entry (") + zip_file_strerror(file) + ")" : "entry shorter than declared";
      break;
    }
    got += static_cast<std::size_t>(n);
  }
  // One more byte is asked for after the last one. An entry declared as 10 bytes must give 0 here:
  // 1 means it holds more than declared, and a negative value is a read error such as a CRC
  // mismatch. An empty entry skips the loop and is read only here.
  if (ok) {
    char extra = 0;
    zip_int64_t n = zip_fread(file, &extra, 1);
    if (n != 0) {
      ok = false;
      *error = n < 0 ? std::string("corrupt entry (") + zip_file_strerror(file) + ")" : "entry longer than declared";
    }
  }
  zip_fclose(file);
  // A failed read leaves no partial data with the caller.
  if (!ok) out.clear();
  return ok;
}

// Tells three cases apart: a missing field gives an empty vector, so the caller keeps its default;
// a wrong shape gives nullopt; a good one gives exactly `count` values. With count 2, [0.5, 1]
// passes and [0.5] is malformed.
std::optional<std::vector<float>> Numbers(const Json& item, const char* field, std::size_t count) {
  auto it = item.find(field);
  if (it == item.end()) return std::vector<float>{};
  if (!it->is_array() || it->size() != count) return std::nullopt;
  std::vector<float> values;
  for (const auto& v : *it) {
    if (!v.is_number()) return std::nullopt;
    values.push_back(v.get<float>());
  }
  return values;
}

// Types are compared exactly, so asking for a base class is refused; void stands for any type.
// Each pair accepted here must be one that Convert can deliver, which is why a sprite also passes
// as a Texture.
bool Accepts(BundleAssetKind kind, std::type_index type) {
  if (type == typeid(void)) return true;
  if (kind == BundleAssetKind::Text) return type == typeid(TextAsset);
  return type == typeid(Sprite) || type == typeid(Texture);
}

const char* KindName(BundleAssetKind kind) { return kind == BundleAssetKind::Text ? "text" : "sprite"; }

// Bundles keep pictures as sprites. A request for a Texture gets the sprite's own texture, and any
// other mismatch gives an empty object.
AssetObject Convert(const AssetObject& asset, std::type_index type) {
  if (type == typeid(void) || asset.Type() == type) return asset;
  if (type == typeid(Texture))
    if (auto sprite = asset.As<Sprite>()) return AssetObject(sprite->GetTexture());
  return {};
}

// Different spellings of one file must give one key, or it could be opened twice: "a/../b" and "b"
// meet here when a is a plain directory. The weak form also accepts a path that does not exist; if
// resolving fails, the path is tidied by its text alone.
std::string RegistryKey(const fs::path& path) {
  std::error_code ec;
  fs::path absolute = fs::absolute(path, ec);
  if (ec) absolute = path;
  fs::path canonical = fs::weakly_canonical(absolute, ec);
  return (ec ? absolute.lexically_normal() : canonical).string();
}

}  // namespace

// The index of an asset is the same in `assets` and `entries`, and `byName` maps to it. Open fills
// these three and nothing changes them later, so workers read them without a lock.
struct AssetBundle::Impl {
  fs::path path;
  std::string name;
  std::string registryKey;
  std::vector<BundleAssetInfo> assets;
  std::vector<zip_uint64_t> entries;  // zip index of each asset
  std::unordered_map<std::string, std::size_t> byName;
  std::mutex zipMutex;  // a zip archive is not safe for concurrent reads
  ZipPtr zip;
  // Keyed by asset index and holding the object as read, before Convert, so a repeated load
  // returns the same object and a Texture request shares the sprite of a Sprite request.
  std::unordered_map<std::size_t, AssetObject> loaded;  // main thread
  // Goes from true to false once, in Unload, and never back.
  bool isLoaded = true;
  ImageBudget pictureBudget;
  int64_t totalPixelBudget = INT64_MAX;
  // Pixels of each sprite decoded or being decoded, reserved from its header before decoding so
  // reads on several workers share one total; a second read of one sprite shares its reservation.
  mutable std::mutex budgetMutex;
  // decodedPixels is the sum of this map's values; change both under budgetMutex.
  std::unordered_map<std::size_t, int64_t> reservedPixels;
  int64_t decodedPixels = 0;

  // Test and addition share one lock, so two workers cannot both take the last room. With a total
  // of 1000000 and 700000 in use, a sprite of 300000 still fits and one of 300001 is refused.
  bool Reserve(std::size_t index, int64_t pixels) {
    std::lock_guard lock(budgetMutex);
    if (reservedPixels.count(index)) return true;
    if (decodedPixels + pixels > totalPixelBudget) return false;
    reservedPixels.emplace(index, pixels);
    decodedPixels += pixels;
    return true;
  }
  // An index without a reservation is ignored, which happens when Unload emptied the map during a
  // decode.
  void Unreserve(std::size_t index) {
    std::lock_guard lock(budgetMutex);
    auto it = reservedPixels.find(index);
    if (it == reservedPixels.end()) return;
    decodedPixels -= it->second;
    reservedPixels.erase(it);
  }

  // Worker-safe: reads and decodes one asset.
  AssetObject Read(std::size_t index, std::string* error, const CancellationToken& cancel = {}) {
    const BundleAssetInfo& info = assets[index];
    const bool picture = info.kind == BundleAssetKind::Sprite;
    // A picture must satisfy both byte limits, so the smaller one counts.
    const std::size_t limit = picture ? std::min(bf::kMaxEntryBytes, pictureBudget.maxFileBytes) : bf::kMaxEntryBytes;
    std::string data;
    {
      // The lock covers the read of the entry but not the decoding, so other workers can read
      // meanwhile. Unload resets `zip` under the same lock, so a read that comes later finds null
      // and reports it.
      std::lock_guard lock(zipMutex);
      if (!zip) {
        *error = "the bundle is unloaded";
        return {};
      }
      if (!ReadEntry(zip.get(), entries[index], limit, data, error)) return {};
    }
    if (!picture) return std::make_shared<TextAsset>(info.name, std::move(data));
    // A view into `data`, which therefore has to stay unchanged until the decode is over.
    std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(data.data()), data.size());
    // The dimensions come from the header, so both pixel limits are applied before the picture is
    // decoded.
    auto header = ImageCodec::Inspect(bytes, error);
    if (!header) return {};
    // Widened before the multiplication: 50000 x 50000 is 2500000000, more than a 32-bit int
    // holds.
    const int64_t pixels = int64_t{header->width} * header->height;
    if (pixels > pictureBudget.maxPixels) {
      *error = std::to_string(header->width) + "x" + std::to_string(header->height) + " pixels exceed the " +
               std::to_string(pictureBudget.maxPixels) + " a picture of this bundle may have";
      return {};
    }
    if (!Reserve(index, pixels)) {
      *error = std::to_string(header->width) + "x" + std::to_string(header->height) +
               " pixels would take the bundle's pictures over their " + std::to_string(totalPixelBudget) +
               " pixels in all";
      return {};
    }
    auto texture = ImageCodec::Decode(bytes, name + ":" + info.name, error, pictureBudget, cancel);
    if (!texture) {
      // A failed or cancelled decode gives its pixels back, or they would count against later
      // pictures.
      Unreserve(index);
      return {};
    }
    texture->SetName(info.name);
    // A picture converted here, beside the frames, costs the frame that first shows it a copy only.
    constexpr int64_t kScreenPixelsFrom = 256 * 256;
    // The threshold is 65536 pixels: a 300x200 picture (60000) is left as it is, a 512x512 one
    // (262144) is prepared here.
    if (pixels >= kScreenPixelsFrom) texture->PrepareScreenPixels();
    // The sprite covers the whole texture, so each picture entry gives one sprite.
    Rect rect(0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height()));
    auto sprite = std::make_shared<Sprite>(texture, rect, info.pivot, info.border, info.pixelsPerUnit);
    sprite->SetName(info.name);
    return sprite;
  }

  void LogFailure(std::string_view asset, const std::string& why, LogLevel level = LogLevel::Error) const {
    Log::Write(level, "AssetBundle '" + name + "': cannot load '" + std::string(asset) + "': " + why);
  }

  // Main thread: the index of a loadable asset, or nullopt with a log line.
  std::optional<std::size_t> Check(std::string_view asset, std::type_index type) const {
    // Tested first because byName stays filled after Unload and would still find the asset.
    if (!isLoaded) {
      LogFailure(asset, "the bundle is unloaded");
      return std::nullopt;
    }
    auto it = byName.find(std::string(asset));
    if (it == byName.end()) {
      LogFailure(asset, "no asset has this name", LogLevel::Warning);
      return std::nullopt;
    }
    if (!Accepts(assets[it->second].kind, type)) {
      LogFailure(asset,
                 std::string("it is a ") + KindName(assets[it->second].kind) + " asset, not a " +
                     AssetObject::TypeNameOf(type),
                 LogLevel::Warning);
      return std::nullopt;
    }
    return it->second;
  }

  // A failed read is not remembered: the next call reads the entry again and logs again.
  AssetObject LoadIndex(std::size_t index) {
    if (auto it = loaded.find(index); it != loaded.end()) return it->second;
    std::string error;
    AssetObject asset = Read(index, &error);
    if (!asset) {
      LogFailure(assets[index].name, error);
      return {};
    }
    loaded.emplace(index, asset);
    return asset;
  }
};

namespace {

// Opens and checks a bundle file; worker-safe.
std::unique_ptr<AssetBundle::Impl> Open(const fs::path& path, std::string* error, bool logSkipped = true) {
  std::error_code ec;
  if (!fs::exists(path, ec)) {
    *error = "the file does not exist";
    return nullptr;
  }
  if (!fs::is_regular_file(path, ec)) {
    *error = "not a file";
    return nullptr;
  }
  int code = 0;
  // ZIP_CHECKCONS adds consistency checks on the archive's structure, so some damaged files are
  // refused here and not at a later load.
  ZipPtr archive(zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
  if (!archive) {
    *error = "not an asset bundle, or truncated (" + ZipErrorText(code) + ")";
    return nullptr;
  }
  zip_int64_t manifestIndex = zip_name_locate(archive.get(), bf::kManifestEntry, 0);
  if (manifestIndex < 0) {
    *error = "not an asset bundle (no manifest)";
    return nullptr;
  }
  std::string text;
  std::string why;
  if (!ReadEntry(archive.get(), static_cast<zip_uint64_t>(manifestIndex), bf::kMaxManifestBytes, text, &why)) {
    *error = "unreadable manifest: " + why;
    return nullptr;
  }
  // Text nested too deeply is not parsed at all and ends up in the invalid manifest branch below.
  std::optional<Json> manifest = JsonNestingExceeds(text) ? std::nullopt : ParseJson(text, &why);
  if (!manifest || !manifest->is_object() || manifest->value("format", std::string()) != bf::kFormatName ||
      !manifest->contains("assets") || !(*manifest)["assets"].is_array()) {
    *error = "not an asset bundle (invalid manifest)";
    return nullptr;
  }
  auto version = manifest->find("version");
  // Only the exact version passes, older and newer ones alike being refused, and it must be an
  // integer: the same number written as a string fails.
  if (version == manifest->end() || !version->is_number_integer() || version->get<int>() != bf::kVersion) {
    *error = "unsupported bundle version";
    return nullptr;
  }

  auto impl = std::make_unique<AssetBundle::Impl>();
  impl->path = path;
  impl->name = path.filename().string();
  const Json& records = (*manifest)["assets"];
  // A bad record costs only itself: it is logged with its position, counted from 0, and the rest
  // of the bundle still opens.
  for (std::size_t position = 0; position < records.size(); ++position) {
    const Json& item = records[position];
    auto skip = [&](const std::string& reason) {
      if (logSkipped)
        Log::Warning("AssetBundle '" + impl->name + "': ignoring asset " + std::to_string(position) + ": " + reason);
    };
    // Each key is tested for presence before it is read, since [] on a const JSON object requires
    // the key to exist.
    if (!item.is_object() || !item.contains("name") || !item["name"].is_string() || !item.contains("entry") ||
        !item["entry"].is_string() || !item.contains("type") || !item["type"].is_string()) {
      skip("malformed manifest record");
      continue;
    }
    BundleAssetInfo info;
    info.name = item["name"].get<std::string>();
    const std::string type = item["type"].get<std::string>();
    const std::string entry = item["entry"].get<std::string>();
    if (!bf::IsValidAssetName(info.name, &why)) {
      skip(why);
      continue;
    }
    // The first accepted record keeps the name. A record skipped for another reason does not claim
    // it, so a later one with that name can still be taken.
    if (impl->byName.count(info.name)) {
      skip("the name '" + info.name + "' is listed twice");
      continue;
    }
    if (type == "text") {
      info.kind = BundleAssetKind::Text;
    } else if (type == "sprite") {
      info.kind = BundleAssetKind::Sprite;
      auto pivot = Numbers(item, "pivot", 2);
      auto border = Numbers(item, "border", 4);
      if (!pivot || !border) {
        skip("malformed pivot or border of '" + info.name + "'");
        continue;
      }
      // An empty vector means the field was absent, and the default in BundleAssetInfo stays.
      if (!pivot->empty()) info.pivot = {(*pivot)[0], (*pivot)[1]};
      if (!border->empty()) info.border = {(*border)[0], (*border)[1], (*border)[2], (*border)[3]};
      if (auto ppu = item.find("pixelsPerUnit"); ppu != item.end()) {
        if (!ppu->is_number() || ppu->get<float>() <= 0) {
          skip("malformed pixelsPerUnit of '" + info.name + "'");
          continue;
        }
        info.pixelsPerUnit = ppu->get<float>();
      }
    } else {
      skip("unknown asset type '" + type + "'");
      continue;
    }
    if (bf::IsEscapingEntryName(entry)) {
      skip("the entry '" + entry + "' of '" + info.name + "' is absolute or leaves the bundle");
      continue;
    }
    zip_int64_t index = zip_name_locate(archive.get(), entry.c_str(), 0);
    // Missing data shows up at opening, not at the first load. The manifest itself cannot serve as
    // an asset's data.
    if (index < 0 || index == manifestIndex) {
      skip("the data of '" + info.name + "' is missing");
      continue;
    }
    // The size before the push is the index this asset is about to get. The name is copied first
    // because `info` is moved from on the next line.
    impl->byName.emplace(info.name, impl->assets.size());
    impl->assets.push_back(std::move(info));
    impl->entries.push_back(static_cast<zip_uint64_t>(index));
  }
  impl->zip = std::move(archive);
  return impl;
}

// `open` holds weak pointers, so being listed does not keep a bundle alive. `opening` holds the
// keys between Reserve and Finish, when no bundle object exists yet.
struct Registry {
  std::mutex mutex;
  std::map<std::string, std::weak_ptr<AssetBundle>> open;
  std::set<std::string> opening;

  // Claims `key` for a load; false while a live bundle (or a load in flight) has it.
  bool Reserve(const std::string& key) {
    std::lock_guard lock(mutex);
    if (opening.count(key)) return false;
    if (auto it = open.find(key); it != open.end()) {
      auto live = it->second.lock();
      if (live && live->IsLoaded()) return false;
      open.erase(it);
    }
    opening.insert(key);
    return true;
  }
  // Each successful Reserve needs one Finish, with null after a failure; otherwise the key stays
  // in `opening` and the file cannot be loaded again.
  void Finish(const std::string& key, const std::shared_ptr<AssetBundle>& bundle) {
    std::lock_guard lock(mutex);
    opening.erase(key);
    if (bundle) open[key] = bundle;
  }
  // The pointer is compared so that a bundle does not remove a newer one opened from the same
  // file. When the destructor calls this, the weak pointer has already expired, which is the
  // `!live` case.
  void Remove(const std::string& key, const AssetBundle* bundle) {
    std::lock_guard lock(mutex);
    auto it = open.find(key);
    if (it == open.end()) return;
    auto live = it->second.lock();
    if (!live || live.get() == bundle) open.erase(it);
  }
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

const char* kDuplicate = "another bundle from the same file is already loaded";

void LogOpenFailure(const fs::path& path, const std::string& why) {
  Log::Error("AssetBundle: cannot load '" + path.string() + "': " + why);
}

}  // namespace

AssetBundle::AssetBundle(Token, std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

AssetBundle::~AssetBundle() {
  // An unloaded bundle has already left the registry.
  if (_impl->isLoaded) TheRegistry().Remove(_impl->registryKey, this);
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const fs::path& path) {
  if (path.empty()) {
    LogOpenFailure(path, "empty path");
    return nullptr;
  }
  const std::string key = RegistryKey(path);
  Registry& registry = TheRegistry();
  if (!registry.Reserve(key)) {
    LogOpenFailure(path, kDuplicate);
    return nullptr;
  }
  std::string why;
  auto impl = Open(path, &why);
  if (!impl) {
    registry.Finish(key, nullptr);
    LogOpenFailure(path, why);
    return nullptr;
  }
  impl->registryKey = key;
  auto bundle = std::make_shared<AssetBundle>(Token{}, std::move(impl));
  registry.Finish(key, bundle);
  return bundle;
}

// The request is returned in every case and failures arrive through its completion as a null
// bundle. A second call for the same file while the first is still opening claims nothing, starts
// no open and ends with the duplicate message.
std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(const fs::path& path) {
  auto request = std::make_shared<AssetBundleCreateRequest>();
  const std::string key = path.empty() ? std::string() : RegistryKey(path);
  struct Outcome {
    std::unique_ptr<Impl> impl;
    std::string error;
  };
  // Shared by the two closures: the work writes it, the completion reads it afterwards.
  auto outcome = std::make_shared<Outcome>();
  bool reserved = !key.empty() && TheRegistry().Reserve(key);
  if (!reserved) outcome->error = key.empty() ? "empty path" : kDuplicate;
  std::function<void()> work;
  if (reserved) work = [outcome, path] { outcome->impl = Open(path, &outcome->error); };
  DeferredWork::Start("open the bundle " + path.string(), std::move(work), DeferredWork::Where::Worker,
                      [request, outcome, path, key, reserved] {
    std::shared_ptr<AssetBundle> bundle;
    if (outcome->impl) {
      outcome->impl->registryKey = key;
      bundle = std::make_shared<AssetBundle>(Token{}, std::move(outcome->impl));
    } else {
      LogOpenFailure(path, outcome->error);
    }
    // Without the `reserved` test, a refused duplicate would release the claim of the load that
    // holds it. The registry is updated before Complete, so code reacting to the request already
    // finds the bundle listed.
    if (reserved) TheRegistry().Finish(key, bundle);
    request->Complete(bundle);
  });
  return request;
}

// Runs the full Open and throws the result away, so it agrees with what a load accepts. It
// bypasses the registry and therefore also works on a file that is loaded; skipped records are not
// logged, and `why` is set to an empty text on success.
bool AssetBundle::IsBundleFile(const fs::path& path, std::string* why) {
  std::string error;
  bool ok = Open(path, &error, false) != nullptr;
  if (why) *why = error;
  return ok;
}

std::vector<std::shared_ptr<AssetBundle>> AssetBundle::GetAllLoadedAssetBundles() {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  std::vector<std::shared_ptr<AssetBundle>> bundles;
  for (const auto& [key, weak] : registry.open)
    if (auto live = weak.lock(); live && live->IsLoaded()) bundles.push_back(std::move(live));
  return bundles;
}

void AssetBundle::UnloadAllAssetBundles(bool unloadAllLoadedObjects) {
  // Iterates over a copy: Unload calls Remove, which takes the registry's mutex, so holding that
  // mutex during the loop would deadlock.
  for (const auto& bundle : GetAllLoadedAssetBundles()) bundle->Unload(unloadAllLoadedObjects);
}

const std::string& AssetBundle::Name() const { return _impl->name; }
const fs::path& AssetBundle::Path() const { return _impl->path; }
bool AssetBundle::IsLoaded() const { return _impl->isLoaded; }

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  std::vector<std::string> names;
  if (!_impl->isLoaded) return names;
  for (const auto& info : _impl->assets) names.push_back(info.name);
  return names;
}

// Unlike GetAllAssetNames, this still gives the records after Unload, in manifest order without
// the skipped ones.
const std::vector<BundleAssetInfo>& AssetBundle::Assets() const { return _impl->assets; }

bool AssetBundle::Contains(std::string_view name) const {
  return _impl->isLoaded && _impl->byName.count(std::string(name)) > 0;
}

AssetObject AssetBundle::LoadAsset(std::string_view name, std::type_index type) {
  auto index = _impl->Check(name, type);
  if (!index) return {};
  return Convert(_impl->LoadIndex(*index), type);
}

// An asset that fails to load is logged and left out, so the list can be shorter than the number
// of matching assets.
AssetList AssetBundle::LoadAllAssets(std::type_index type) {
  AssetList list;
  if (!_impl->isLoaded) {
    _impl->LogFailure("*", "the bundle is unloaded");
    return list;
  }
  for (std::size_t i = 0; i < _impl->assets.size(); ++i) {
    if (!Accepts(_impl->assets[i].kind, type)) continue;
    if (AssetObject asset = Convert(_impl->LoadIndex(i), type)) list.push_back(std::move(asset));
  }
  return list;
}

// `toRead`, `read` and `errors` run in parallel: position i in each belongs to the same asset.
struct AssetBundle::ReadOutcome {
  std::vector<std::size_t> indices;  // what to give back, in order
  std::vector<std::size_t> toRead;   // the ones not loaded yet
  std::vector<AssetObject> read;
  std::vector<std::string> errors;
};

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetAsync(std::string_view name, std::type_index type) {
  auto request = std::make_shared<AssetBundleRequest>();
  auto outcome = std::make_shared<ReadOutcome>();
  // A refused name leaves `indices` empty, and the request still completes, with an empty list.
  if (auto index = _impl->Check(name, type)) outcome->indices.push_back(*index);
  StartRead(request, outcome, type);
  return request;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAllAssetsAsync(std::type_index type) {
  auto request = std::make_shared<AssetBundleRequest>();
  auto outcome = std::make_shared<ReadOutcome>();
  if (_impl->isLoaded) {
    for (std::size_t i = 0; i < _impl->assets.size(); ++i)
      if (Accepts(_impl->assets[i].kind, type)) outcome->indices.push_back(i);
  } else {
    _impl->LogFailure("*", "the bundle is unloaded");
  }
  StartRead(request, outcome, type);
  return request;
}

// Splits the work in three: choosing what to read while `loaded` may be touched, reading without
// touching it, then storing and building the list in the completion. For indices 0, 2, 5 with 2
// already loaded, toRead is 0, 5, and read[1] is asset 5.
void AssetBundle::StartRead(const std::shared_ptr<AssetBundleRequest>& request,
                            const std::shared_ptr<ReadOutcome>& outcome, std::type_index type) {
  for (std::size_t index : outcome->indices)
    if (!_impl->loaded.count(index)) outcome->toRead.push_back(index);
  // Held by both closures, so the bundle outlives the read even if the caller lets go of it.
  auto self = shared_from_this();
  Engine* live = Engine::TryCurrent();
  CancellationToken teardown = live ? live->TeardownToken() : CancellationToken{};
  std::function<void()> work = [self, outcome, teardown] {
    for (std::size_t index : outcome->toRead) {
      std::string error;
      AssetObject read;
      // A shutdown mid-way leaves the rest unread: no frame will take them.
      if (teardown.IsCancellationRequested()) error = "the engine shut down";
      else read = self->_impl->Read(index, &error, teardown);
      // Pushed for failures too, which keeps the positions in line with toRead.
      outcome->read.push_back(std::move(read));
      outcome->errors.push_back(std::move(error));
    }
  };
  // With every asset loaded already there is nothing for a worker to do, yet the request still
  // completes through DeferredWork.
  const auto where = outcome->toRead.empty() ? DeferredWork::Where::MainThread : DeferredWork::Where::Worker;
  DeferredWork::Start("read " + std::to_string(outcome->toRead.size()) + " entries of the bundle " + _impl->path.string(),
                      std::move(work), where, [self, request, outcome, type] {
    Impl& impl = *self->_impl;
    for (std::size_t i = 0; i < outcome->toRead.size(); ++i) {
      const std::size_t index = outcome->toRead[i];
      if (!outcome->read[i]) {
        impl.LogFailure(impl.assets[index].name, outcome->errors[i]);
      } else if (impl.isLoaded) {
        impl.loaded.emplace(index, outcome->read[i]);  // a load that finished first keeps its object
      }
    }
    AssetList list;
    for (std::size_t index : outcome->indices) {
      AssetObject asset;
      // The cache goes first, so that when another load stored the same asset meanwhile, this
      // request returns that object and not its own second copy.
      if (auto it = impl.loaded.find(index); it != impl.loaded.end()) {
        asset = it->second;
      } else {
        auto read = std::find(outcome->toRead.begin(), outcome->toRead.end(), index);
        if (read != outcome->toRead.end())
          asset = outcome->read[static_cast<std::size_t>(read - outcome->toRead.begin())];
      }
      // Failed reads are empty here and drop out; the others keep the order of `indices`.
      if (AssetObject converted = Convert(asset, type)) list.push_back(std::move(converted));
    }
    request->Complete(std::move(list));
  });
}

// Applies to later reads only: pictures already loaded are not measured again, so set it before
// the loads it should bind.
void AssetBundle::SetPictureBudget(ImageBudget perPicture, int64_t totalPixels) {
  _impl->pictureBudget = perPicture;
  _impl->totalPixelBudget = totalPixels;
}

// Includes pictures still being decoded, since they are counted when reserved.
int64_t AssetBundle::DecodedPixels() const {
  std::lock_guard lock(_impl->budgetMutex);
  return _impl->decodedPixels;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
  (void)unloadAllLoadedObjects;
  if (!_impl->isLoaded) return;
  {
    // Waits for an entry read in progress, so the archive is not closed under a worker.
    std::lock_guard lock(_impl->zipMutex);
    _impl->zip.reset();
  }
  _impl->isLoaded = false;
  _impl->loaded.clear();
  {
    std::lock_guard lock(_impl->budgetMutex);
    _impl->reservedPixels.clear();
    _impl->decodedPixels = 0;
  }
  // From here the same file can be loaded again, even while someone still holds this object.
  TheRegistry().Remove(_impl->registryKey, this);
}

// Looks at every entry of the archive, listed in the manifest or not, and opens without the
// consistency checks, so it can also inspect files that Open refuses. An archive that cannot be
// opened gives an empty list, just as one without such entries does.
std::vector<std::string> AssetBundle::EscapingEntries(const fs::path& path) {
  std::vector<std::string> out;
  int code = 0;
  ZipPtr archive(zip_open(path.c_str(), ZIP_RDONLY, &code));
  if (!archive) return out;
  zip_int64_t count = zip_get_num_entries(archive.get(), 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    // The raw flag gives the name as stored, without conversion to another encoding. A name that
    // cannot be read is reported as an empty string.
    const char* name = zip_get_name(archive.get(), static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    if (!name || bf::IsEscapingEntryName(name)) out.emplace_back(name ? name : "");
  }
  return out;
}

}  // namespace engine
