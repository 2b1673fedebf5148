#pragma once
// An empty spacer of a given height.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"

namespace engine {
class ComponentSchema;
}

namespace mavo::ui {

class UISettingsFiller : public engine::Behaviour<UISettingsFiller> {
 public:
  static void Describe(engine::ComponentSchema& schema);
  void SetFillerRectHeight(float height);
};

}  // namespace mavo::ui
