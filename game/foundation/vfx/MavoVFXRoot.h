#pragma once
// Names the layers of the effect canvas.
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace engine {
class ComponentSchema;
class RectTransform;
}

namespace mavo::vfx {

class MavoVFXRoot : public engine::Behaviour<MavoVFXRoot> {
 public:
  // Its fields, for layouts, copies and the UI dump.
  static void Describe(engine::ComponentSchema& schema);
  engine::Ref<engine::RectTransform> _root;
  engine::Ref<engine::RectTransform> _content;
  engine::Ref<engine::RectTransform> _fx;
  engine::Ref<engine::RectTransform> _top;

  engine::RectTransform* Root() const { return _root.Get(); }
  engine::RectTransform* ContentNode() const { return _content.Get(); }
  engine::RectTransform* FxNode() const { return _fx.Get(); }
  engine::RectTransform* TopNode() const { return _top.Get(); }
  void Dispose();
};

}  // namespace mavo::vfx
