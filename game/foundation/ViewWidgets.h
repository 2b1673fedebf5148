#pragma once
// Small wiring shared by the screens: a button under the screen that runs an action.
#include <functional>
#include <string>
#include <string_view>

#include "engine/scene/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace game {

class ViewBase;

class ViewWidgets {
 public:
  // The component of type T at `path` below the screen's object; null (with an error line) when missing.
  static engine::Button* FindButton(ViewBase* view, std::string_view path);
  static engine::Text* FindText(ViewBase* view, std::string_view path);
  // A click on the button at `path` runs `action` while the screen exists.
  static void WireClick(ViewBase* view, std::string_view path, std::function<void()> action);
  // A click on `button` runs the screen's member `handler` while the screen exists; nothing
  // without a button.
  template <class V>
  static void Bind(engine::Button* button, V* view, void (V::*handler)()) {
    if (!button || !view) return;
    engine::Ref<V> self(view);
    button->onClick.AddListener([self, handler] {
      if (V* target = self.Get()) (target->*handler)();
    });
  }
  // A click on the button at `path` closes the screen.
  static void WireClose(ViewBase* view, std::string_view path);
  // Shows a translated word and a number ("Level 3"); in a right-to-left language the number
  // comes first and the text is drawn in the display order the translation comes in.
  static void SetWordAndNumber(engine::Text* text, const std::string& word, int number);
  // A translated text, drawn in display order in a right-to-left language; nothing without a text.
  static void SetText(engine::Text* text, const std::string& value);
  // Shows or hides the component's object; nothing without a component.
  static void SetShown(engine::Component* component, bool shown);
  // The same text on its own ("Level 3", number first in a right-to-left language).
  static std::string WordAndNumber(const std::string& word, int number);
};

}  // namespace game
