#include "uikit/Common/SimpleButton.h"

#include <algorithm>
#include <cctype>

#include "engine/scene/GameObject.h"
#include "engine/ui/layout/LayoutRegistry.h"

namespace mavo::ui {

void SimpleButton::Awake() {
  engine::Button::Awake();
  engine::GameObject* self = GetGameObject();
  if (self->ChildCount() == 0) return;
  if (engine::GameObject* label = self->Find("label")) {
    txtLabel = engine::Ref<engine::Text>(label->GetComponent<engine::Text>());
    return;
  }
  for (engine::Text* text : self->GetComponentsInChildren<engine::Text>(true)) {
    std::string name = text->GetGameObject()->Name();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    if (text->GetGameObject() != self && name.find("label") != std::string::npos) {
      txtLabel = engine::Ref<engine::Text>(text);
      return;
    }
  }
}

void SimpleButton::OnCloned(const engine::CloneMap& map) {
  engine::Button::OnCloned(map);
  txtLabel = map.Remap(txtLabel);
}

void SimpleButton::RegisterLayoutType() { engine::LayoutRegistry::Register<SimpleButton>("SimpleButton"); }

}  // namespace mavo::ui
