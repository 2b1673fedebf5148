#include "game/foundation/vfx/MavoVFXRoot.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace mavo::vfx {

void MavoVFXRoot::Dispose() { engine::Destroy(GetGameObject()); }

void MavoVFXRoot::OnCloned(const engine::CloneMap& map) {
  _root = map.Remap(_root);
  _content = map.Remap(_content);
  _fx = map.Remap(_fx);
  _top = map.Remap(_top);
}

}  // namespace mavo::vfx
