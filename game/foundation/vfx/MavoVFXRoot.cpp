/*
 * Holds references to the canvas layers and registers them as schema fields.
 */
#include "game/foundation/vfx/MavoVFXRoot.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/LayoutRegistry.h"

namespace mavo::vfx {

// Destroys the whole game object, so this component goes with it and must not be used afterwards.
void MavoVFXRoot::Dispose() { engine::Destroy(GetGameObject()); }

void MavoVFXRoot::Describe(engine::ComponentSchema& schema) {
  schema.Field("_root", &MavoVFXRoot::_root)
      .Field("_content", &MavoVFXRoot::_content)
      .Field("_fx", &MavoVFXRoot::_fx)
      .Field("_top", &MavoVFXRoot::_top);
}
SPOTDIFF_COMPONENT(MavoVFXRoot, "MavoVFXRoot");

}  // namespace mavo::vfx
