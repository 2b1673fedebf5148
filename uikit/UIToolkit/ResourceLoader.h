#pragma once
// Where the toolkit's views load packaged assets from: the engine's resources by default, another
// source in tests.
#include <memory>
#include <string>
#include <typeindex>

#include "engine/assets/AssetObject.h"
#include "engine/assets/Resources.h"

namespace mavo::ui::toolkit {

class IResourceLoader {
 public:
  virtual ~IResourceLoader() = default;
  // Null when there is none.
  template <class T>
  std::shared_ptr<T> Load(const std::string& path) {
    return LoadAsset(path, typeid(T)).template As<T>();
  }

 protected:
  virtual engine::AssetObject LoadAsset(const std::string& path, std::type_index type) = 0;
};

class ResourcesResourceLoader final : public IResourceLoader {
 protected:
  engine::AssetObject LoadAsset(const std::string& path, std::type_index type) override {
    return engine::Resources::Load(path, type);
  }
};

}  // namespace mavo::ui::toolkit
