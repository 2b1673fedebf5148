#pragma once
// What the panel's page views share: a root element that is its own binder's owner, and the
// builders of their toolbar buttons, empty labels, lists and rows. A page view unbinds on Dispose.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "devtools/diagnostics/AssistantEntryViewModel.h"
#include "engine/scene/Component.h"
#include "engine/ui/elements/ScrollView.h"
#include "engine/ui/elements/VisualElement.h"
#include "uikit/UIToolkit/Binding.h"
#include "uikit/UIToolkit/UIToolkitElementUtils.h"

namespace devtools {

class AssistantPageView : public engine::elements::VisualElement, public mavo::ui::toolkit::IDisposable {
 public:
  explicit AssistantPageView(const std::string& rootClass);
  ~AssistantPageView() override;
  void Dispose() override;

 protected:
  engine::elements::Button* AddButton(engine::elements::VisualElement& parent, const std::string& text,
                                      const std::string& className, const std::string& name);
  engine::elements::Label* AddLabel(engine::elements::VisualElement& parent, const std::string& text,
                                    const std::string& className);
  // A vertical list without scroll bars; rows go to its content.
  engine::elements::ScrollView* AddList(const std::string& className, const std::string& contentClass);
  // A press and release on the element without a drag in between copies `value`.
  void OnPressed(engine::elements::VisualElement& element, std::function<void()> action);

  mavo::ui::toolkit::UIToolkitViewBinder _binder;
};

// "Expected view model type <T>, got <actual>."
template <class T>
std::shared_ptr<T> RequireViewModel(const std::shared_ptr<AssistantEntryViewModel>& viewModel) {
  auto typed = std::dynamic_pointer_cast<T>(viewModel);
  if (typed) return typed;
  auto shortName = [](std::string n) {
    const auto at = n.rfind("::");
    return at == std::string::npos ? n : n.substr(at + 2);
  };
  const AssistantEntryViewModel* raw = viewModel.get();
  const std::string actual = raw ? shortName(engine::Demangle(typeid(*raw).name())) : std::string();
  throw mavo::ui::toolkit::ArgumentError(
      "Expected view model type " + shortName(engine::Demangle(typeid(T).name())) + ", got " + actual + ".", "viewModel");
}

// Shows only a short beginning and end of a secret.
std::string MaskSecret(const std::string& text);
// A stored value with the secrets in it masked: a JSON text's string fields named like a token,
// secret, password or credential, or the whole text when `name` is named so.
std::string MaskStoredSecrets(const std::string& name, const std::string& value);
// Copies the text to the system clipboard and says so in a toast.
void CopyWithToast(const std::string& title, const std::string& text);

}  // namespace devtools
