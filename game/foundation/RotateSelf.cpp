/*
 * Turns an object through an update function that Start registers with CoroutineTools and
 * OnDestroy removes, rather than through an update method of its own.
 */
#include "game/foundation/RotateSelf.h"

#include "engine/core/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/layout/LayoutRegistry.h"
#include "game/foundation/CoroutineTools.h"

namespace game {

void RotateSelf::setIsRotate(bool value) {
  _isRotate = value;
  GetGameObject()->SetActive(value);
}

void RotateSelf::Start() {
  if (CoroutineTools* tools = CoroutineTools::Instance()) {
    tools->AddUpdateFunction(CoroutineTools::Action(this, &RotateSelf::Step));
    // Remembered so that OnDestroy does not remove a function that was not added.
    _registered = true;
  }
}

void RotateSelf::OnDestroy() {
  // Gone first at shutdown, the tools took the update function with them.
  if (!_registered || !CoroutineTools::Exists()) return;
  if (CoroutineTools* tools = CoroutineTools::Instance())
    tools->RemoveUpdateFunction(CoroutineTools::Action(this, &RotateSelf::Step));
}

void RotateSelf::Step() {
  // Step stays registered while rotation is off, so the flag has to be tested here.
  if (!_isRotate) return;
  // Scaled by frame time: at speed 120, a frame of 0.05 s adds 6 degrees.
  engine::RectTransform::Of(GetGameObject())->localEulerZ += speed * engine::Engine::Current().Time().deltaTime;
}

void RotateSelf::Describe(engine::ComponentSchema& schema) {
  schema.Field("speed", &RotateSelf::speed).Field("isRotate", &RotateSelf::_isRotate);
}
SPOTDIFF_COMPONENT(RotateSelf, "RotateSelf");

}  // namespace game
