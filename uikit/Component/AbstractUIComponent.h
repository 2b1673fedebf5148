#pragma once
// The base of every declarative view and the loader that makes a view from its record.
#include <string>
#include <typeinfo>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "uikit/Util/MavoUIResourcesManager.h"

namespace mavo::ui {

template <class TProps>
class AbstractUIComponent {
 public:
  virtual ~AbstractUIComponent() = default;
  // Where child views are placed; null when the view takes none.
  virtual engine::RectTransform* Container() = 0;
  virtual float CalculatedWidth() = 0;
  virtual float CalculatedHeight() = 0;
  // Applies the record; the loader calls it right after the template was instantiated.
  virtual void Instantiate(TProps* props) = 0;
};

std::string ViewTypeName(const std::type_info& type);

struct UIComponentLoader {
  template <class TComp, class TProps>
  static TComp* Load(engine::GameObject* parent, TProps* props) {
    if (!props) return nullptr;
    auto* loader = util::MavoUIResourcesManager::Instance().GetGameObjectLoad();
    Prefab prefab = loader->LoadPrefab(&props->PrefabPath);
    if (!prefab) return nullptr;
    engine::GameObject* instance = engine::Instantiate(prefab.Get(), parent);
    if (!instance) return nullptr;
    if (TComp* comp = instance->GetComponent<TComp>()) {
      comp->Instantiate(props);
      return comp;
    }
    engine::Log::Info("TComp Load component is null PrefabPath: " + props->PrefabPath +
                      ", TComp:" + ViewTypeName(typeid(TComp)));
    return nullptr;
  }
  template <class TComp, class TProps>
  static TComp* Load(engine::RectTransform* parent, TProps* props) {
    return Load<TComp>(parent ? parent->GetGameObject() : nullptr, props);
  }
};

}  // namespace mavo::ui
