#pragma once
// Packaged resources by path, under the "Resources" folder of the packaged assets:
// Resources::Load<TextAsset>("build_info") reads Resources/build_info.txt (any extension
// that a loader of the asked type reads). Loaded assets are kept by path and type, so a
// second load gives the same object.
//
// Object templates ("LoadedFromResources" singletons) come from builders registered in
// code, or from files that a loader turns into a PrefabAsset; this module installs the
// template loader of ResourceTemplates.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

#include "engine/assets/AssetObject.h"
#include "engine/scene/GameObject.h"

namespace engine {

class Resources {
 public:
  static constexpr std::string_view kFolder = "Resources";

  template <class T>
  static std::shared_ptr<T> Load(std::string_view path) {
    return Load(path, typeid(T)).template As<T>();
  }
  // Null when nothing at `path` loads as `type` (with a log line when a file is there but fails to load).
  static AssetObject Load(std::string_view path, std::type_index type);

  // Builds the template for `path` the first time it is asked for (the root is made and named for the caller).
  static void RegisterTemplate(std::string path, std::function<void(GameObject& root)> build);
  // The template for `path`, inactive; null when there is none. Main thread, with a live engine.
  static const GameObject* LoadTemplate(std::string_view path);
  static void InstallTemplateLoader();

  // Forgets cached assets that nobody else holds.
  static void UnloadUnusedAssets();
  // Forgets every cached asset and template (tests).
  static void Clear();
};

}  // namespace engine
