#pragma once
// The kit's persistent canvas, made from its template on first use and kept across scene
// loads: fixed nodes for pages, pop-ups, the mask and effects. The mask follows the pop-up
// node's children.
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "uikit/Util/MavoUIResourcesManager.h"

namespace engine {
class ComponentSchema;
}

namespace mavo::ui {

class MavoUIRoot : public engine::Behaviour<MavoUIRoot> {
 public:
  static inline std::string PrefabPath = "mavo_ui/root/prefab/mavo_uiroot";

  // The live root, loading one when there is none (never loaded, or destroyed). Null when no template loads.
  static MavoUIRoot* Instance();
  static MavoUIRoot* LoadInstance();

  template <class T>
  static T* LoadUIObject(const std::string& path, engine::GameObject* parent) {
    engine::GameObject* object = InstantiateTemplate(path, parent);
    return object ? object->GetComponent<T>() : nullptr;
  }
  template <class T>
  T* LoadUI(const std::string& path, int /*layer*/) {
    return LoadUIObject<T>(path, _root ? _root->GetGameObject() : nullptr);
  }

  engine::RectTransform* Root() const { return _root.Get(); }
  engine::RectTransform* Mask() const { return _mask.Get(); }
  engine::RectTransform* ContentNode() const { return _content.Get(); }
  engine::RectTransform* PopUpNode() const { return _popup.Get(); }
  engine::RectTransform* FxNode() const { return _fx.Get(); }
  engine::Canvas* MavoCanvas() const { return _canvas.Get(); }

  void AddToPopUp();
  void RemoveFromPopUp();
  void ShowMask();
  void HideMask();
  void UpdateMaskColor(engine::Color color);
  void Dispose();

  static void Describe(engine::ComponentSchema& schema);

  // Template fields.
  engine::Ref<engine::RectTransform> _root;
  engine::Ref<engine::RectTransform> _mask;
  engine::Ref<engine::RectTransform> _content;
  engine::Ref<engine::RectTransform> _popup;
  engine::Ref<engine::RectTransform> _fx;
  engine::Ref<engine::Canvas> _canvas;

 private:
  // The registered template loader first, then the resource folder.
  static engine::GameObject* InstantiateTemplate(const std::string& path, engine::GameObject* parent);
  static inline engine::Ref<MavoUIRoot> instance;
};

}  // namespace mavo::ui
