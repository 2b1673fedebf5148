/*
 * Checks what a diagnostics page is described with and turns the description into live objects.
 * Create validates first and builds afterwards. CreateViewModel then packs the descriptor, the
 * provider resolver and the gate state into a context for the page's own factory, and CreateView
 * passes the resulting view model to the view factory.
 */
#include "devtools/diagnostics/AssistantEntryDescriptor.h"

#include "engine/ui/elements/VisualElement.h"
#include "uikit/UIToolkit/UIToolkitElementUtils.h"

namespace devtools {

using mavo::ui::toolkit::ArgumentError;
using mavo::ui::toolkit::ArgumentNullError;
using mavo::ui::toolkit::IsBlank;

AssistantEntryContext::AssistantEntryContext(
    std::shared_ptr<const AssistantEntryDescriptor> descriptor, std::shared_ptr<IAssistantProviderResolver> providers,
    std::shared_ptr<mavo::ui::toolkit::IReadOnlyState<AssistantGateContext>> gateContextState)
    : _descriptor(std::move(descriptor)), _providers(std::move(providers)), _gateContextState(std::move(gateContextState)) {
  // The parameters were moved from in the initialiser list, so the checks read the members. Thanks
  // to them the later lookups can dereference without testing again.
  if (!_descriptor) throw ArgumentNullError("descriptor");
  if (!_providers) throw ArgumentNullError("providers");
  if (!_gateContextState) throw ArgumentNullError("gateContextState");
}

std::shared_ptr<AssistantEntryDescriptor> AssistantEntryDescriptor::Create(
    std::string id, std::string title, AssistantEntryViewModelFactory entryViewModelFactory,
    AssistantEntryViewFactory entryViewFactory, int32_t order, AssistantVisibilityGate visibleGate,
    AssistantEntryWindowSize windowSize, std::vector<std::string> styleSheetResourcePaths) {
  // The checks run before anything is allocated, so a refused call leaves no half-built
  // descriptor. The gate is not checked: an empty one is valid and means the entry is visible in
  // each context.
  if (IsBlank(id)) throw ArgumentError("Entry id cannot be empty.", "id");
  if (IsBlank(title)) throw ArgumentError("Entry title cannot be empty.", "title");
  if (!entryViewModelFactory) throw ArgumentNullError("entryViewModelFactory");
  if (!entryViewFactory) throw ArgumentNullError("entryViewFactory");
  for (const auto& path : styleSheetResourcePaths)
    if (IsBlank(path)) throw ArgumentError("Entry style sheet resource path cannot be empty.", "styleSheetResourcePaths");
  // The constructor is private, so std::make_shared cannot reach it.
  std::shared_ptr<AssistantEntryDescriptor> d(new AssistantEntryDescriptor());
  d->_id = std::move(id);
  d->_title = std::move(title);
  d->_order = order;
  d->_viewModelFactory = std::move(entryViewModelFactory);
  d->_viewFactory = std::move(entryViewFactory);
  d->_visibleGate = std::move(visibleGate);
  d->_windowSize = windowSize;
  d->_styleSheetResourcePaths = std::move(styleSheetResourcePaths);
  return d;
}

std::shared_ptr<AssistantEntryViewModel> AssistantEntryDescriptor::CreateViewModel(
    std::shared_ptr<IAssistantProviderResolver> providers,
    std::shared_ptr<mavo::ui::toolkit::IReadOnlyState<AssistantGateContext>> gateContextState) const {
  // Gives the context a share in this descriptor, which therefore lives at least as long as a view
  // model that holds the context.
  auto context = std::make_shared<AssistantEntryContext>(shared_from_this(), std::move(providers),
                                                         std::move(gateContextState));
  return _viewModelFactory(std::move(context));
}

std::unique_ptr<engine::elements::VisualElement> AssistantEntryDescriptor::CreateView(
    std::shared_ptr<AssistantEntryViewModel> viewModel) const {
  return _viewFactory(std::move(viewModel));
}

}  // namespace devtools
