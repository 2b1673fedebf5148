#include "devtools/console/OptionLayoutExtension.h"

#include "engine/device/Application.h"

namespace mavo::varozu::debugger {

std::shared_ptr<OptionModel> OptionLayoutExtension::AddCopyButton(std::shared_ptr<OptionModel> model,
                                                                 std::function<void()> onClick, std::string label) {
  if (!model) return model;
  // The model is pooled and outlives its drawn buttons; a weak handle keeps the button from
  // holding it in a cycle through its own item list.
  std::weak_ptr<OptionModel> weak = model;
  model->AddButton(
      std::move(label),
      [weak, onClick = std::move(onClick)] {
        const std::shared_ptr<OptionModel> row = weak.lock();
        engine::Application::SetClipboardText(row ? row->GetContent() : std::string());
        if (onClick) onClick();
      },
      {}, CopyButtonName);
  return model;
}

}  // namespace mavo::varozu::debugger
