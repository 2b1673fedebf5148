#pragma once
// A one-line text input: a press focuses it (a press anywhere else in the panel, or Return, ends
// editing), typed text is appended and Backspace removes the last character, and every change of
// the value reaches the value-changed callbacks with the previous and the new text. The value is
// shown by a child label, with a caret while focused.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/elements/VisualElement.h"

namespace engine::elements {

class TextField : public VisualElement {
 public:
  using ValueChanged = std::function<void(const std::string& previous, const std::string& value)>;

  TextField();
  ~TextField() override;

  const std::string& value() const { return _value; }
  void SetValue(std::string value);
  void SetValueWithoutNotify(std::string value);
  int RegisterValueChanged(ValueChanged callback);
  void UnregisterValueChanged(int handle);

  void Focus();
  void Blur();
  bool IsFocused() const;

  int maxLength = -1;  // in characters; negative: no limit
  bool isReadOnly = false;
  Label& textElement() { return *_text; }

  // Typed text: characters, "\b" removes the last one, "\n" ends editing.
  void HandleTyped(const std::string& typed);
  // The panel's focus moved to or away from it.
  void OnFocusChanged(bool focused);

 protected:
  void OnPanelChanged() override;

 private:
  void Show();
  Label* _text = nullptr;
  std::string _value;
  std::vector<std::pair<int, ValueChanged>> _callbacks;
  int _nextCallback = 1;
  bool _focused = false;
};

}  // namespace engine::elements
