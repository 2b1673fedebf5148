#pragma once
// A console toggle: a change of its value runs `OnValueChanged`.
#include <functional>

#include "devtools/console/view/UIOptionComponent.h"
#include "engine/scene/Ref.h"

namespace engine {
class Toggle;
class ToggleGroup;
}  // namespace engine

namespace mavo::varozu::debugger {

class VToggle final : public UIOptionComponent {
 public:
  std::function<void(bool)> OnValueChanged;

  bool Value() const;
  // Tells `OnValueChanged` when the value changes.
  void SetValue(bool value);
  void SetToggleGroup(engine::ToggleGroup* group);
  engine::Toggle* Toggle() const;

  void OnCreated() override;

 protected:
  void BindParts() override;

 private:
  engine::Ref<engine::Toggle> _toggle;
};

}  // namespace mavo::varozu::debugger
