#pragma once
// A loaded asset of any type: a shared object plus its exact type. Loaders and bundles
// hand these out; callers take the type they expect with As<T>() (null for another type).
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace engine {

// Class name without namespaces (defined with the scene components).
std::string Demangle(const char* mangled);

class AssetObject {
 public:
  AssetObject() = default;
  template <class T>
  AssetObject(std::shared_ptr<T> object) : _object(std::move(object)), _type(typeid(T)) {
    if (!_object) _type = typeid(void);
  }

  template <class T>
  std::shared_ptr<T> As() const {
    if (!_object || _type != std::type_index(typeid(T))) return nullptr;
    return std::static_pointer_cast<T>(_object);
  }
  template <class T>
  bool Is() const {
    return _object && _type == std::type_index(typeid(T));
  }
  explicit operator bool() const { return _object != nullptr; }
  std::type_index Type() const { return _type; }
  // The class name without namespace, "null" when empty.
  std::string TypeName() const { return _object ? TypeNameOf(_type) : "null"; }
  const void* Address() const { return _object.get(); }
  long UseCount() const { return _object.use_count(); }
  bool SameObject(const AssetObject& other) const { return _object == other._object; }

  static std::string TypeNameOf(std::type_index type) { return Demangle(type.name()); }

 private:
  std::shared_ptr<void> _object;
  std::type_index _type = typeid(void);
};

using AssetList = std::vector<AssetObject>;

}  // namespace engine
