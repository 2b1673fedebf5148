/*
 * Holds the table of asset loaders and the built-in functions that turn a catalogue entry into a
 * text, texture, sprite or scene asset. The table is filled on first access, so the built-ins come
 * before loaders appended by Register. Lookups take the mutex and return a copy, which lets a load
 * run without the lock. The built-in functions report failure by throwing the reason.
 */
#include "engine/assets/AssetLoaders.h"

#include <algorithm>
#include <mutex>
#include <stdexcept>

#include "engine/assets/TextAsset.h"
#include "engine/media/ImageCodec.h"
#include "engine/media/Texture.h"
#include "engine/scene/Scene.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Json.h"

namespace engine {
namespace {

constexpr std::size_t kMaxTextBytes = std::size_t{64} * 1024 * 1024;

const std::vector<std::string> kTextExtensions = {"txt",  "json", "bytes", "csv", "xml",
                                                  "html", "htm",  "yaml",  "yml", "md"};
const std::vector<std::string> kImageExtensions = {"png", "jpg", "jpeg"};

// Turns a failed or over-limit read into the exception that loaders report failure with.
std::string ReadTextOrThrow(const std::filesystem::path& file) {
  auto text = FileSystem::ReadText(file, kMaxTextBytes);
  if (!text) throw std::runtime_error(text.error);
  return std::move(*text);
}

// The asset is named after the file without its last extension: "notes.txt" becomes "notes".
AssetObject LoadText(const AssetLoadRequest& request) {
  return std::make_shared<TextAsset>(request.file.stem().string(), ReadTextOrThrow(request.file));
}

AssetObject LoadJsonText(const AssetLoadRequest& request) {
  std::string text = ReadTextOrThrow(request.file);
  std::string error;
  // Nesting is tested before parsing, so text that is too deep never reaches the parser; the error
  // is then empty and the message ends without a detail. The parsed value is discarded, because
  // the asset keeps the text.
  if (JsonNestingExceeds(text) || !ParseJson(text, &error))
    throw std::runtime_error("'" + request.file.string() + "' is not valid JSON" + (error.empty() ? "" : ": " + error));
  return std::make_shared<TextAsset>(request.file.stem().string(), std::move(text));
}

AssetObject LoadImage(const AssetLoadRequest& request) {
  std::string error;
  auto texture = ImageCodec::DecodeFile(request.file, &error);
  if (!texture) throw std::runtime_error(error);
  // The requested type decides, not the catalogue type: "texture" and "sprite" entries both come
  // here, and only a request for exactly Sprite gets the texture wrapped.
  if (request.requested != typeid(Sprite)) return texture;
  // The sprite covers the whole image, so a 64 by 32 texture gives the rectangle 0, 0, 64, 32.
  Rect rect(0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height()));
  auto sprite =
      std::make_shared<Sprite>(texture, rect, request.entry.pivot, request.entry.border, request.entry.pixelsPerUnit);
  sprite->SetName(texture->Name());
  return sprite;
}

// Builds no scene, only an asset that carries its key. The scene must be registered before this
// load, or the load fails here.
AssetObject LoadScene(const AssetLoadRequest& request) {
  const std::string& key = request.entry.scene;
  if (key.empty()) throw std::runtime_error("the scene entry names no scene");
  if (!SceneManager::Current().HasScene(key))
    throw std::runtime_error("the scene '" + key + "' is not registered with the scene manager");
  return std::make_shared<SceneAsset>(SceneAsset{key});
}

struct Registry {
  std::mutex mutex;
  std::vector<AssetLoader> loaders;
};

Registry& TheRegistry() {
  static Registry registry;
  static std::once_flag builtIns;
  // Concurrent first callers wait here until the built-ins are in, which is why they can be added
  // without the mutex. Order matters to FindForExtension: "json" with TextAsset finds "text"
  // first, and "png" finds "texture" before "sprite".
  std::call_once(builtIns, [] {
    auto add = [](AssetLoader loader) { registry.loaders.push_back(std::move(loader)); };
    add({"text", {typeid(TextAsset)}, kTextExtensions, false, true, LoadText});
    add({"bytes", {typeid(TextAsset)}, {"bytes"}, false, true, LoadText});
    add({"json", {typeid(TextAsset)}, {"json"}, false, true, LoadJsonText});
    add({"texture", {typeid(Texture), typeid(Sprite)}, kImageExtensions, false, true, LoadImage});
    add({"sprite", {typeid(Sprite), typeid(Texture)}, kImageExtensions, false, true, LoadImage});
    add({"scene", {typeid(SceneAsset)}, {}, true, false, LoadScene});
  });
  return registry;
}

}  // namespace

bool AssetEntry::HasLabel(std::string_view label) const {
  return std::find(labels.begin(), labels.end(), label) != labels.end();
}

bool AssetLoader::Produces(std::type_index type) const {
  if (type == typeid(void)) return !produces.empty();
  return std::find(produces.begin(), produces.end(), type) != produces.end();
}

// The list of produced types must not be empty because Resolve takes its first element. A
// replacement keeps the old loader's position, and with it its priority in FindForExtension.
void AssetLoaders::Register(AssetLoader loader) {
  if (loader.type.empty() || loader.produces.empty() || !loader.load)
    throw std::invalid_argument("an asset loader needs a type, the types it gives and a load function");
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  for (auto& existing : registry.loaders) {
    if (existing.type == loader.type) {
      existing = std::move(loader);
      return;
    }
  }
  registry.loaders.push_back(std::move(loader));
}

std::optional<AssetLoader> AssetLoaders::Find(std::string_view type) {
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  for (const auto& loader : registry.loaders)
    if (loader.type == type) return loader;
  return std::nullopt;
}

// One leading dot is dropped and the rest lowered, so ".PNG" matches "png". Registered extensions
// are compared as they stand and must therefore be lower case without a dot.
std::optional<AssetLoader> AssetLoaders::FindForExtension(std::string_view extension, std::type_index requested) {
  std::string ext(extension);
  if (!ext.empty() && ext.front() == '.') ext.erase(0, 1);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  Registry& registry = TheRegistry();
  std::lock_guard lock(registry.mutex);
  for (const auto& loader : registry.loaders) {
    if (!loader.needsFile || !loader.Produces(requested)) continue;
    if (std::find(loader.extensions.begin(), loader.extensions.end(), ext) != loader.extensions.end()) return loader;
  }
  return std::nullopt;
}

}  // namespace engine
