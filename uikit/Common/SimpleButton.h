#pragma once
// A button whose caption is found by name: the direct child "label", else the first text below
// whose object name contains "label".
#include <string>

#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace engine {
class ComponentSchema;
}

namespace mavo::ui {

class SimpleButton : public engine::Button {
 public:
  void Awake() override;
  std::shared_ptr<engine::Component> Clone() const override { return std::make_shared<SimpleButton>(*this); }

  std::string Label() const { return txtLabel ? txtLabel->text : std::string(); }
  void SetLabel(std::string label) {
    if (txtLabel) txtLabel->text = std::move(label);
  }
  virtual void PlayClickSound() {}
  static void Describe(engine::ComponentSchema& schema);

  engine::Ref<engine::Text> txtLabel;
};

}  // namespace mavo::ui
