/*
 * Looks up components by path below a screen's object and connects or fills them on the screen's
 * behalf. Click wiring goes through FindButton, and a missing button simply leaves nothing wired.
 * Listeners hold a Ref to the screen instead of a raw pointer, so they can tell at click time
 * whether it still exists.
 */
#include "game/foundation/ViewWidgets.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/layout/LayoutBinder.h"
#include "game/foundation/ILTranslate.h"
#include "game/foundation/ViewBase.h"

namespace game {
namespace {

template <class T>
T* FindUnder(ViewBase* view, std::string_view path) {
  // Starts null so that a lookup that binds nothing returns null to the caller.
  T* component = nullptr;
  engine::LayoutBinder(view ? view->GetGameObject() : nullptr, "ViewWidgets").Bind(component, path);
  return component;
}

}  // namespace

engine::Button* ViewWidgets::FindButton(ViewBase* view, std::string_view path) {
  return FindUnder<engine::Button>(view, path);
}

engine::Text* ViewWidgets::FindText(ViewBase* view, std::string_view path) { return FindUnder<engine::Text>(view, path); }

void ViewWidgets::WireClick(ViewBase* view, std::string_view path, std::function<void()> action) {
  engine::Button* button = FindButton(view, path);
  if (!button) return;
  engine::Ref<ViewBase> self(view);
  button->onClick.AddListener([self, action = std::move(action)] {
    if (self && action) action();
  });
}

void ViewWidgets::WireClose(ViewBase* view, std::string_view path) {
  engine::Ref<ViewBase> self(view);
  WireClick(view, path, [self] {
    if (self) self->CloseSelf();
  });
}

void ViewWidgets::SetText(engine::Text* text, const std::string& value) {
  if (!text) return;
  text->text = value;
  // The language is read at this moment, so a text already on display keeps its old order until it
  // is set again.
  text->visualOrder = ILTranslate::CurrentIsRTLLanguage();
}

void ViewWidgets::SetShown(engine::Component* component, bool shown) {
  if (component) component->GetGameObject()->SetActive(shown);
}

// An empty word gives the bare number, so 3 becomes "3" with no stray space on either side.
std::string ViewWidgets::WordAndNumber(const std::string& word, int number) {
  const std::string n = std::to_string(number);
  if (word.empty()) return n;
  return ILTranslate::CurrentIsRTLLanguage() ? n + " " + word : word + " " + n;
}

void ViewWidgets::SetWordAndNumber(engine::Text* text, const std::string& word, int number) {
  if (!text) return;
  text->visualOrder = ILTranslate::CurrentIsRTLLanguage();
  text->text = WordAndNumber(word, number);
}

}  // namespace game
