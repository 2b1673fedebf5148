#pragma once
// Small helpers over the engine's element tree.
#include <stdexcept>
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/elements/VisualElement.h"
#include "uikit/UIToolkit/Binding.h"

namespace mavo::ui::toolkit {

// A bad argument; `ParamName` names it.
class ArgumentError : public std::invalid_argument {
 public:
  ArgumentError(const std::string& message, std::string paramName)
      : std::invalid_argument(message + " (Parameter '" + paramName + "')"), _param(std::move(paramName)) {}
  const std::string& ParamName() const { return _param; }

 private:
  std::string _param;
};

bool IsBlank(const std::string& text);

class UIToolkitElementUtils {
 public:
  static void SetDisplay(engine::elements::VisualElement& element, bool visible);
  static void SetPickable(engine::elements::VisualElement& element, bool pickable, bool recursive);
  // The first element of type T named `name` under `root`; a miss is an error, not a null.
  template <class T>
  static T& RequireElement(engine::elements::VisualElement* root, const std::string& name) {
    if (!root) throw ArgumentNullError("root");
    if (IsBlank(name)) throw ArgumentError("Element name cannot be empty.", "name");
    if (T* found = root->Q<T>(name)) return *found;
    std::string type = engine::Demangle(typeid(T).name());
    if (auto at = type.rfind("::"); at != std::string::npos) type = type.substr(at + 2);
    throw std::logic_error("Element not found under '" + root->name + "': name '" + name + "', type " + type + ".");
  }
};

class SafeAreaClamp {
 public:
  // Keeps at least minVisibleSize of `rect` inside `bounds` shrunk by `padding`.
  static engine::Rect ClampRect(engine::Rect bounds, engine::Rect rect, engine::Vector2 minVisibleSize, float padding,
                                bool allowShrink);
};

}  // namespace mavo::ui::toolkit
