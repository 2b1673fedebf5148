/*
 * Splits widget making into two abstract interfaces, one for tab buttons and rows and one for the
 * controls placed in a row, so code that needs one need not depend on the other. DebuggerViewRoot
 * implements both. Engine and widget types are just declared here, so a source file that does more
 * with a returned pointer than pass it on must include that type's own header.
 */
#pragma once
// What builds the console's tab buttons and row views, and the widgets inside rows.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "devtools/console/OptionItemData.h"
#include "engine/core/Math.h"
#include "engine/ui/TextAnchor.h"

namespace engine {
class GameObject;
class Sprite;
class ToggleGroup;
}  // namespace engine

namespace mavo::varozu::debugger {

class UIOptionBaseItemView;
class UIOptionTabItem;
class VButton;
class VIcon;
class VInput;
class VLabel;
class VToggle;

class IViewFactory {
 public:
  virtual ~IViewFactory() = default;
  virtual UIOptionTabItem* BuildTab(const std::string& tabName) = 0;
  virtual UIOptionBaseItemView* BuildOptionView() = 0;
};

class IWidgetFactory {
 public:
  virtual ~IWidgetFactory() = default;
  // An empty optional is distinct from a zero size or a chosen anchor, so an implementation can
  // tell "not given" from a real value.
  virtual VLabel* BuildLabel(const std::string& labelName, const std::string& label, StringValueDelegate del,
                             std::optional<engine::TextAnchor> anchor, std::optional<engine::Vector2> size,
                             engine::GameObject* parent) = 0;
  virtual VButton* BuildButton(const std::string& btnName, const std::string& label, std::function<void()> onClick,
                               engine::GameObject* parent) = 0;
  virtual VInput* BuildInput(const std::string& inputName, const std::string& content,
                             std::function<void(const std::string&)> onSubmit, engine::GameObject* parent) = 0;
  // The starting state arrives as a delegate, not a bool, so it is read when the implementation
  // calls it and not when the caller prepares the arguments.
  virtual VToggle* BuildToggle(const std::string& toggleName, BoolValueDelegate initValueDel,
                               std::function<void(bool)> onValueChanged, engine::ToggleGroup* group,
                               engine::GameObject* parent) = 0;
  virtual VIcon* BuildIcon(const std::string& iconName, std::function<void()> onClick,
                           std::shared_ptr<engine::Sprite> icon, engine::GameObject* parent) = 0;
};

}  // namespace mavo::varozu::debugger
