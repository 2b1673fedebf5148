/*
 * Creates the kit's root canvas on demand and keeps one recorded instance of it. Instance loads
 * through LoadInstance, which names the object, keeps it across scenes and adapts the scaler to
 * the device. The same template loading serves other kit objects through LoadUIObject. The mask is
 * switched by counting the pop-up node's children, so callers must time those calls to match.
 */
#include "uikit/Root/MavoUIRoot.h"

#include "engine/ui/layout/ComponentSchema.h"

#include "engine/ui/Image.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "uikit/Util/UIUtils.h"

namespace mavo::ui {

// A failed load leaves the record empty, so the next call tries again.
MavoUIRoot* MavoUIRoot::Instance() {
  if (MavoUIRoot* live = instance.Get()) return live;
  instance = engine::Ref<MavoUIRoot>(LoadInstance());
  return instance.Get();
}

MavoUIRoot* MavoUIRoot::LoadInstance() {
  MavoUIRoot* root = LoadUIObject<MavoUIRoot>(PrefabPath, nullptr);
  if (!root) return nullptr;
  root->GetGameObject()->SetName("MavoUIRoot");
  engine::DontDestroyOnLoad(root->GetGameObject());
  engine::CanvasScaler* scaler = root->_canvas ? root->_canvas->GetComponent<engine::CanvasScaler>() : nullptr;
  if (scaler) {
    const DeviceType type = UIUtils::GetDeviceType();
    // Any other device type keeps the template's value.
    if (type == DeviceType::Pad) scaler->matchWidthOrHeight = 1;
    else if (type == DeviceType::Phone) scaler->matchWidthOrHeight = 0;
  }
  UIUtils::SetDesignResolution();
  UIUtils::SetFixedResolution(scaler);
  return root;
}

engine::GameObject* MavoUIRoot::InstantiateTemplate(const std::string& path, engine::GameObject* parent) {
  Prefab prefab = util::MavoUIResourcesManager::Instance().GetGameObjectLoad()->LoadPrefab(&path);
  if (!prefab) prefab = LoadResourcePrefab(path);
  if (!prefab) return nullptr;
  engine::GameObject* object = engine::Instantiate(prefab.Get(), parent);
  if (object) object->SetName(prefab->Name());
  return object;
}

// Call it once the new pop-up is already under the node, since at least one child is needed to
// show the mask.
void MavoUIRoot::AddToPopUp() {
  if (_popup && _popup->GetGameObject()->ChildCount() >= 1) ShowMask();
}

// Call it while the closing pop-up still counts as a child. With two open, closing one sees 2 and
// keeps the mask; closing the last sees 1 and hides it.
void MavoUIRoot::RemoveFromPopUp() {
  if (_popup && _popup->GetGameObject()->ChildCount() < 2) HideMask();
}

void MavoUIRoot::ShowMask() {
  if (_mask) _mask->GetGameObject()->SetActive(true);
}

void MavoUIRoot::HideMask() {
  if (_mask) _mask->GetGameObject()->SetActive(false);
}

void MavoUIRoot::UpdateMaskColor(engine::Color color) {
  if (!_mask) return;
  if (auto* image = _mask->GetComponent<engine::Image>()) image->color = color;
}

// The check keeps the recorded root in place when a different one is disposed of.
void MavoUIRoot::Dispose() {
  // Absent from now on, though the object goes at the end of the frame.
  if (instance.Get() == this) instance.Reset();
  engine::Destroy(GetGameObject());
}

void MavoUIRoot::Describe(engine::ComponentSchema& schema) {
  schema.Field("_root", &MavoUIRoot::_root)
      .Field("_mask", &MavoUIRoot::_mask)
      .Field("_content", &MavoUIRoot::_content)
      .Field("_popup", &MavoUIRoot::_popup)
      .Field("_fx", &MavoUIRoot::_fx)
      .Field("_canvas", &MavoUIRoot::_canvas);
}
SPOTDIFF_COMPONENT(MavoUIRoot, "MavoUIRoot");

}  // namespace mavo::ui
