#pragma once
// The component types a layout file may name, each with the way to add it to an object and
// the properties a file may set. A type describes its fields once (ComponentSchema.h) and
// registers itself in its own .cpp:
//
//   SPOTDIFF_COMPONENT(CoinBar, "CoinBar");
//
// Those registrars are collected on the registry's first use, whatever the order of static
// initialisation. Code may also register at run time, from a schema (RegisterDescribed) or from
// a plain property list (Register); registering a name again replaces the earlier type. Every
// type also takes "enabled". Thread-safe; a layout holds on to the types it was parsed with.
#include <concepts>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/layout/ComponentSchema.h"
#include "engine/ui/layout/LayoutProperty.h"

namespace engine {

struct LayoutComponentType {
  std::string name;
  // Adds the component (or finds the one the object must have, as for RectTransform); never null on success.
  std::function<Component*(GameObject&)> create;
  std::vector<LayoutProperty<Component>> properties;

  const LayoutProperty<Component>* FindProperty(std::string_view property) const;
};

class LayoutRegistry {
 public:
  template <std::derived_from<Component> T>
  static void Register(std::string type, std::vector<LayoutProperty<T>> properties = {},
                       std::function<T*(GameObject&)> create = {}) {
    LayoutComponentType erased;
    erased.name = std::move(type);
    erased.create = Creator<T>(erased.name, std::move(create));
    erased.properties.reserve(properties.size());
    for (auto& property : properties) erased.properties.push_back(Erase(std::move(property)));
    RegisterType(std::move(erased));
  }
  // Registers `type` with the fields T describes (its own Describe or its nearest base's); the same
  // description serves copies of the tree and the UI dump.
  template <std::derived_from<Component> T>
  static void RegisterDescribed(std::string type, std::function<T*(GameObject&)> create = {}) {
    RegisterType(DescribedType<T>(std::move(type), std::move(create)));
  }
  static void RegisterType(LayoutComponentType type);
  // For registrars: held until the registry's first use. A name claimed by two registrars keeps the
  // first and is listed by ClaimedTwice.
  static void AddRegistered(LayoutComponentType type);
  static std::vector<std::string> ClaimedTwice();
  // Null for a name nobody registered.
  static std::shared_ptr<const LayoutComponentType> Find(std::string_view type);
  static bool Unregister(std::string_view type);
  static std::vector<std::string> TypeNames();

  // The layout type T's schema gives; records T's description for copies and the dump.
  template <class T>
  static LayoutComponentType DescribedType(std::string type, std::function<T*(GameObject&)> create) {
    ComponentSchema schema = SchemaOf<T>(type);
    ComponentDescriptions::Add(typeid(T), schema.Description());
    LayoutComponentType erased;
    erased.name = std::move(type);
    erased.create = Creator<T>(erased.name, std::move(create));
    erased.properties = schema.Properties();
    return erased;
  }
  template <class T>
  static std::function<Component*(GameObject&)> Creator(const std::string& type, std::function<T*(GameObject&)> create) {
    if (!create) {
      if constexpr (std::is_default_constructible_v<T>) {
        create = [](GameObject& object) { return object.AddComponent<T>(); };
      } else {
        throw std::invalid_argument("the layout type '" + type + "' needs a create function");
      }
    }
    return [create = std::move(create)](GameObject& object) -> Component* { return create ? create(object) : nullptr; };
  }

 private:
  // The component is the one `create` made for this type, so the cast is exact.
  template <class T>
  static LayoutProperty<Component> Erase(LayoutProperty<T> property) {
    auto read = [typedRead = std::move(property.read)](const LayoutValue& value, LayoutParseContext& parse) {
      LayoutPrepared<T> typed = typedRead(value, parse);
      LayoutPrepared<Component> prepared;
      if (typed.now)
        prepared.now = [f = std::move(typed.now)](Component& c, LayoutContext& context) { f(static_cast<T&>(c), context); };
      if (typed.later)
        prepared.later = [f = std::move(typed.later)](Component& c, LayoutContext& context) {
          f(static_cast<T&>(c), context);
        };
      return prepared;
    };
    return LayoutProperty<Component>(std::move(property.name), std::move(read));
  }
};

// Joins the property lists of a type's bases and its own into one list for `T`.
template <class T, class... Owners>
std::vector<LayoutProperty<T>> LayoutPropertyList(std::vector<LayoutProperty<Owners>>... lists) {
  std::vector<LayoutProperty<T>> all;
  auto append = [&all](auto& list) {
    for (auto& property : list) all.push_back(LayoutProperty<T>(std::move(property)));
  };
  (append(lists), ...);
  return all;
}

// Describes T and, under a non-empty layout name, registers it as a layout type; one per type, at
// namespace scope of the type's .cpp (SPOTDIFF_COMPONENT). An empty name describes a type code adds
// (its references are remapped on copies, its fields dumped) without letting files name it.
template <std::derived_from<Component> T>
class ComponentRegistrar {
 public:
  explicit ComponentRegistrar(std::string layoutName, std::function<T*(GameObject&)> create = {}) {
    if (layoutName.empty()) {
      ComponentDescriptions::Add(typeid(T), SchemaOf<T>(TypeNameOf<T>()).Description());
      return;
    }
    LayoutComponentType type = LayoutRegistry::DescribedType<T>(std::move(layoutName), std::move(create));
    LayoutRegistry::AddRegistered(std::move(type));
  }
};

#define SPOTDIFF_COMPONENT_CONCAT2(a, b) a##b
#define SPOTDIFF_COMPONENT_CONCAT(a, b) SPOTDIFF_COMPONENT_CONCAT2(a, b)
// SPOTDIFF_COMPONENT(Type, "LayoutName") or SPOTDIFF_COMPONENT(Type, "LayoutName", createFunction).
#define SPOTDIFF_COMPONENT(Type, ...)                                                              \
  [[maybe_unused]] static const ::engine::ComponentRegistrar<Type> SPOTDIFF_COMPONENT_CONCAT( \
      spotdiffComponentRegistrar, __COUNTER__) {                                                   \
    __VA_ARGS__                                                                                    \
  }

}  // namespace engine
