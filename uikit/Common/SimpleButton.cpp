/*
 * Finds the button's caption once, when the button wakes, and remembers it for the label getter
 * and setter. The search goes from the exact child to a loose match by name; if both find nothing,
 * the reference stays as it was.
 */
#include "uikit/Common/SimpleButton.h"

#include "engine/ui/layout/ComponentSchema.h"

#include <algorithm>
#include <cctype>

#include "engine/scene/GameObject.h"
#include "engine/ui/layout/LayoutRegistry.h"

namespace mavo::ui {

void SimpleButton::Awake() {
  engine::Button::Awake();
  engine::GameObject* self = GetGameObject();
  if (self->ChildCount() == 0) return;
  // A child with this exact name ends the search even if it carries no text component.
  if (engine::GameObject* label = self->Find("label")) {
    txtLabel = engine::Ref<engine::Text>(label->GetComponent<engine::Text>());
    return;
  }
  for (engine::Text* text : self->GetComponentsInChildren<engine::Text>(true)) {
    std::string name = text->GetGameObject()->Name();
    // Lower-casing a copy of the name makes "TitleLabel" match "label". The unsigned char
    // parameter keeps tolower defined for bytes above 127.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    // The button's own object is ruled out, so a button that is itself named like a label does not
    // become its own caption.
    if (text->GetGameObject() != self && name.find("label") != std::string::npos) {
      txtLabel = engine::Ref<engine::Text>(text);
      return;
    }
  }
}

void SimpleButton::Describe(engine::ComponentSchema& schema) {
  engine::Button::Describe(schema);
  // Found among the children when the button wakes; a copy points at its own label.
  schema.Internal("txtLabel", &SimpleButton::txtLabel);
}
SPOTDIFF_COMPONENT(SimpleButton, "SimpleButton");

}  // namespace mavo::ui
