#pragma once
// Spins its object about z at a constant speed while `isRotate` is set.
#include "engine/scene/Component.h"

namespace engine {
class ComponentSchema;
}  // namespace engine

namespace game {

class RotateSelf : public engine::Behaviour<RotateSelf> {
 public:
  // Its fields, for layouts, copies and the UI dump.
  static void Describe(engine::ComponentSchema& schema);
  float speed = 120;  // degrees per second
  bool _isRotate = true;

  bool isRotate() const { return _isRotate; }
  // Also shows or hides the object.
  void setIsRotate(bool value);

  void Start() override;
  void OnDestroy() override;

 private:
  void Step();
  bool _registered = false;
};

}  // namespace game
