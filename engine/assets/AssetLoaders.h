#pragma once
// The registry of asset loaders by catalogue type. The engine brings "text", "bytes",
// "json" (text that must parse), "texture", "sprite" and "scene"; other modules add
// their own ("layout", "audio", data records) with Register.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/assets/AssetObject.h"
#include "engine/core/Math.h"

namespace engine {

// One addressable asset as the catalogue lists it.
struct AssetEntry {
  std::string key;
  std::string path;  // inside the assets folder; empty for entries that name no file (scenes)
  std::string type;  // the loader that reads it
  std::vector<std::string> labels;
  // Sprites: pivot (0..1 of the rectangle), nine-slice border in pixels (left, bottom, right, top).
  Vector2 pivot{0.5f, 0.5f};
  Vector4 border{};
  float pixelsPerUnit = 100.0f;
  std::string scene;    // scenes: the key the scene manager builds the scene by
  std::string options;  // the whole entry as JSON text, for loaders that read fields of their own

  bool HasLabel(std::string_view label) const;
};

// What loading a scene key gives: the scene manager knows the scene by this key.
struct SceneAsset {
  std::string sceneKey;
};

struct AssetLoadRequest {
  const AssetEntry& entry;
  std::filesystem::path file;  // resolved inside the assets folder; empty when the entry names no file
  std::type_index requested;   // typeid(void) asks for the loader's first type
  std::shared_ptr<const void> prepared;  // what the loader's `prepare` gave, if it has one
};

struct AssetLoader {
  std::string type;
  std::vector<std::type_index> produces;  // the first is what an untyped load gives
  std::vector<std::string> extensions;    // file extensions (no dot) it reads from the packaged resources
  bool mainThreadOnly = false;            // loaders that build scene objects
  bool needsFile = true;
  // Throws with the reason on failure; runs on a worker unless mainThreadOnly.
  std::function<AssetObject(const AssetLoadRequest&)> load;
  // Optional, for a mainThreadOnly loader: the part that builds no scene objects (reading, parsing),
  // run on a worker first; `load` then gets its result as `request.prepared`. Throws on failure.
  std::function<std::shared_ptr<const void>(const AssetLoadRequest&)> prepare;

  bool Produces(std::type_index type) const;
  std::type_index Resolve(std::type_index requested) const {
    return requested == typeid(void) ? produces.front() : requested;
  }
};

class AssetLoaders {
 public:
  // Replaces a loader of the same type.
  static void Register(AssetLoader loader);
  static std::optional<AssetLoader> Find(std::string_view type);
  // The first loader, in registration order, that reads files with this extension and gives `requested`.
  static std::optional<AssetLoader> FindForExtension(std::string_view extension, std::type_index requested);
};

}  // namespace engine
