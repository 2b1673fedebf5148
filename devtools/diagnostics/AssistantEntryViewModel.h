/*
 * Ties a page's observable states to one binding scope that ends them together. The states and the
 * gate subscription are registered there, so Dispose and the destructor come down to the same
 * call, and IsDisposed reports on that scope. Pages override the steps they need; the default
 * steps do nothing.
 */
#pragma once
// The base of every page's view model: its title, visibility and enabled states, a content state,
// and the page's steps (entered, initialised in the background, refreshed, exited, disposed).
// Visibility follows the gate's context through the descriptor's gate.
#include <memory>
#include <string>

#include "devtools/diagnostics/AssistantEntryDescriptor.h"
#include "engine/core/Task.h"
#include "uikit/UIToolkit/Binding.h"

namespace devtools {

// An instance must be owned by a shared_ptr before a page calls shared_from_this, as the game
// service page does to stay alive across an await.
class AssistantEntryViewModel : public mavo::ui::toolkit::IDisposable,
                                public std::enable_shared_from_this<AssistantEntryViewModel> {
 public:
  explicit AssistantEntryViewModel(std::shared_ptr<AssistantEntryContext> context);
  ~AssistantEntryViewModel() override;

  const std::shared_ptr<AssistantEntryContext>& Context() const { return _context; }
  const AssistantEntryDescriptor& Descriptor() const { return *_context->Descriptor(); }
  mavo::ui::toolkit::State<std::string>& TitleState() { return *_title; }
  mavo::ui::toolkit::State<bool>& IsVisibleState() { return *_visible; }
  mavo::ui::toolkit::State<bool>& IsEnabledState() { return *_enabled; }
  // Type-erased: whoever reads the content must know the concrete type behind the const void
  // pointer.
  mavo::ui::toolkit::AsyncState<std::shared_ptr<const void>>& ContentState() { return *_content; }

  void Dispose() override;
  // An override that skips the base version stops visibility from following the gate.
  virtual void HandleGateContextChanged(const AssistantGateContext& context);
  virtual engine::Task<void> InitializeAsync();
  virtual engine::Task<void> RefreshAsync();
  virtual void OnEnter() {}
  virtual void OnExit() {}
  bool IsDisposed() const { return _bindings.IsDisposed(); }

  template <class T>
  std::shared_ptr<T> ResolveProvider() const {
    return _context->ResolveProvider<T>();
  }
  template <class T>
  std::shared_ptr<T> TryResolveProvider() const {
    return _context->TryResolveProvider<T>();
  }

 protected:
  mavo::ui::toolkit::BindingScope& Bindings() { return _bindings; }

 private:
  // Declared first, so destroyed last, after the states registered in it.
  mavo::ui::toolkit::BindingScope _bindings;
  std::shared_ptr<AssistantEntryContext> _context;
  std::shared_ptr<mavo::ui::toolkit::State<std::string>> _title;
  std::shared_ptr<mavo::ui::toolkit::State<bool>> _visible;
  std::shared_ptr<mavo::ui::toolkit::State<bool>> _enabled;
  std::shared_ptr<mavo::ui::toolkit::AsyncState<std::shared_ptr<const void>>> _content;
};

}  // namespace devtools
