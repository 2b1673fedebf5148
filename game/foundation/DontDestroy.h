#pragma once
// Marks its object to survive the loading of another scene, once the engine starts it.
#include "engine/scene/Component.h"

namespace game {

class DontDestroy : public engine::Behaviour<DontDestroy> {
 public:
  void Start() override;
};

}  // namespace game
