/*
 * Releases what view models and views have subscribed to. The binder turns each subscription or
 * click hook into a disposable and passes it to Track; Clear and Dispose then release them from
 * the back of the list.
 */
#include "uikit/UIToolkit/Binding.h"

#include "engine/ui/elements/VisualElement.h"
#include "uikit/UIToolkit/UIToolkitElementUtils.h"

namespace mavo::ui::toolkit {

void BindingScope::Dispose() {
  if (_disposed) return;
  _disposed = true;
  // An item that throws stays in the list with the ones not reached yet.
  while (!_disposables.empty()) {
    _disposables.back()->Dispose();
    _disposables.pop_back();
  }
}

UIToolkitViewBinder::CallbackDisposable::CallbackDisposable(std::function<void()> dispose)
    : _dispose(std::move(dispose)) {
  if (!_dispose) throw ArgumentNullError("dispose");
}

void UIToolkitViewBinder::CallbackDisposable::Dispose() {
  if (!_dispose) return;
  auto action = std::move(_dispose);
  // Emptied before the call, because a moved-from function has no specified state; a repeated or
  // nested Dispose then returns at once.
  _dispose = nullptr;
  action();
}

void UIToolkitViewBinder::BindClassToggle(engine::elements::VisualElement& element, const std::string& className,
                                          IReadOnlyState<bool>& state) {
  // The element is held by plain pointer, so it has to outlive the binding.
  auto* target = &element;
  auto subscription =
      state.Observe().Subscribe([target, className](const bool& on) { target->EnableInClassList(className, on); });
  Track(std::make_shared<SubscriptionDisposable>(std::move(subscription)));
}

void UIToolkitViewBinder::BindCommand(engine::elements::Button& button, std::function<void()> command) {
  UIToolkitElementUtils::SetPickable(button, true, false);
  const int handle = button.AddClickHandler([command] {
    if (command) command();
  });
  auto* target = &button;
  Track(std::make_shared<CallbackDisposable>([target, handle] { target->RemoveClickHandler(handle); }));
}

void UIToolkitViewBinder::Clear() {
  if (_disposed) return;
  while (!_bindings.empty()) {
    // Removed from the list after its disposal has returned, so a binding that throws stays in it.
    _bindings.back()->Dispose();
    _bindings.pop_back();
  }
}

void UIToolkitViewBinder::Dispose() {
  if (_disposed) return;
  // Clear has to run before the flag is set, since it returns at once on a disposed binder.
  Clear();
  _disposed = true;
}

void UIToolkitViewBinder::Track(std::shared_ptr<IDisposable> binding) {
  if (_disposed) {
    // The binding is already live here, so it is released before the error is thrown.
    binding->Dispose();
    throw ObjectDisposedError("UIToolkitViewBinder");
  }
  _bindings.push_back(std::move(binding));
}

}  // namespace mavo::ui::toolkit
