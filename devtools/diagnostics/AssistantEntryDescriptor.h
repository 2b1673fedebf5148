/*
 * Splits a page into a description that is cheap to list and objects made on demand. The
 * description keeps two factories and an optional visibility predicate; asking it for a view model
 * builds a context that points back to the description and adds the provider resolver and the live
 * gate state. The view model is made first, since the view factory takes it as its argument.
 */
#pragma once
// One page of the diagnostics panel as the toolbox lists it: its id, title, order, window size,
// the packaged style sheets it needs while open, and the factories of its view model and view.
// Immutable once built and shared by everyone who lists it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "devtools/diagnostics/AssistantGateContext.h"
#include "devtools/diagnostics/AssistantProviderResolver.h"
#include "uikit/UIToolkit/Binding.h"

namespace engine::elements {
// Declared only, to keep the element header out of the includers; code that destroys the
// unique_ptr returned by CreateView needs the full type.
class VisualElement;
}

namespace devtools {

// The context refers to the descriptor and the descriptor's factories take the context, so the
// names must be known up front.
class AssistantEntryDescriptor;
class AssistantEntryViewModel;

enum class AssistantEntryWindowSize : int32_t { Small = 0, Medium = 1, Large = 2 };

// What a page's view model is built with.
class AssistantEntryContext {
 public:
  AssistantEntryContext(std::shared_ptr<const AssistantEntryDescriptor> descriptor,
                        std::shared_ptr<IAssistantProviderResolver> providers,
                        std::shared_ptr<mavo::ui::toolkit::IReadOnlyState<AssistantGateContext>> gateContextState);

  const std::shared_ptr<const AssistantEntryDescriptor>& Descriptor() const { return _descriptor; }
  const std::shared_ptr<IAssistantProviderResolver>& Providers() const { return _providers; }
  const std::shared_ptr<mavo::ui::toolkit::IReadOnlyState<AssistantGateContext>>& GateContextState() const {
    return _gateContextState;
  }
  // Passes straight to the resolver; it stays in the header because the caller chooses T.
  template <class T>
  std::shared_ptr<T> ResolveProvider() const {
    return _providers->Resolve<T>();
  }
  // For a provider that may be absent: the caller must test the result for null.
  template <class T>
  std::shared_ptr<T> TryResolveProvider() const {
    return _providers->TryResolve<T>();
  }

 private:
  std::shared_ptr<const AssistantEntryDescriptor> _descriptor;
  std::shared_ptr<IAssistantProviderResolver> _providers;
  std::shared_ptr<mavo::ui::toolkit::IReadOnlyState<AssistantGateContext>> _gateContextState;
};

using AssistantEntryViewModelFactory =
    std::function<std::shared_ptr<AssistantEntryViewModel>(std::shared_ptr<AssistantEntryContext>)>;
using AssistantEntryViewFactory =
    std::function<std::unique_ptr<engine::elements::VisualElement>(std::shared_ptr<AssistantEntryViewModel>)>;
using AssistantVisibilityGate = std::function<bool(const AssistantGateContext&)>;

// enable_shared_from_this lets CreateViewModel put a shared_ptr to this object into the context.
// That works only while a shared_ptr owns the object, which the private constructor and Create
// ensure.
class AssistantEntryDescriptor : public std::enable_shared_from_this<AssistantEntryDescriptor> {
 public:
  // Refuses a blank id or title, a missing factory and a blank style-sheet path.
  static std::shared_ptr<AssistantEntryDescriptor> Create(std::string id, std::string title,
                                                          AssistantEntryViewModelFactory entryViewModelFactory,
                                                          AssistantEntryViewFactory entryViewFactory, int32_t order = 0,
                                                          AssistantVisibilityGate visibleGate = {},
                                                          AssistantEntryWindowSize windowSize = AssistantEntryWindowSize::Large,
                                                          std::vector<std::string> styleSheetResourcePaths = {});

  const std::string& Id() const { return _id; }
  const std::string& Title() const { return _title; }
  int32_t Order() const { return _order; }
  AssistantEntryWindowSize WindowSize() const { return _windowSize; }
  const std::vector<std::string>& StyleSheetResourcePaths() const { return _styleSheetResourcePaths; }
  bool HasVisibleGate() const { return static_cast<bool>(_visibleGate); }

  // Without a gate the left side is already true and the predicate is not called; calling an empty
  // std::function would throw.
  bool IsVisible(const AssistantGateContext& context) const { return !_visibleGate || _visibleGate(context); }
  std::shared_ptr<AssistantEntryViewModel> CreateViewModel(
      std::shared_ptr<IAssistantProviderResolver> providers,
      std::shared_ptr<mavo::ui::toolkit::IReadOnlyState<AssistantGateContext>> gateContextState) const;
  std::unique_ptr<engine::elements::VisualElement> CreateView(std::shared_ptr<AssistantEntryViewModel> viewModel) const;

 private:
  AssistantEntryDescriptor() = default;
  std::string _id, _title;
  int32_t _order = 0;
  AssistantEntryViewModelFactory _viewModelFactory;
  AssistantEntryViewFactory _viewFactory;
  // Empty when the page has no condition; HasVisibleGate and IsVisible both test for that.
  AssistantVisibilityGate _visibleGate;
  AssistantEntryWindowSize _windowSize = AssistantEntryWindowSize::Large;
  std::vector<std::string> _styleSheetResourcePaths;
};

}  // namespace devtools
