#pragma once
// The component types a layout file may name, each with the way to add it to an object and
// the properties a file may set. The engine's own types (RectTransform, Canvas, CanvasScaler,
// CanvasGroup and the widgets) are registered on first use; game code adds its own:
//
//   LayoutRegistry::Register<CoinBar>("CoinBar", {
//       LayoutField("count", &CoinBar::count),
//       LayoutField("icon", &CoinBar::icon),            // Ref<Image>: {"ref": "Icon"}
//   });
//
// Registering a name again replaces the earlier type. Every type also takes "enabled".
// Thread-safe; a layout holds on to the types it was parsed with.
#include <concepts>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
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
    if (!create) {
      if constexpr (std::is_default_constructible_v<T>) {
        create = [](GameObject& object) { return object.AddComponent<T>(); };
      } else {
        throw std::invalid_argument("the layout type '" + erased.name + "' needs a create function");
      }
    }
    erased.create = [create = std::move(create)](GameObject& object) -> Component* {
      return create ? create(object) : nullptr;
    };
    erased.properties.reserve(properties.size());
    for (auto& property : properties) erased.properties.push_back(Erase(std::move(property)));
    RegisterType(std::move(erased));
  }
  static void RegisterType(LayoutComponentType type);
  // Null for a name nobody registered.
  static std::shared_ptr<const LayoutComponentType> Find(std::string_view type);
  static bool Unregister(std::string_view type);
  static std::vector<std::string> TypeNames();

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

// Registers the engine's component types; runs once, on the registry's first use.
void RegisterEngineLayoutTypes();

}  // namespace engine
