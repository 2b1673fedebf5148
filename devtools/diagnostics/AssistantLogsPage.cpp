#include "devtools/diagnostics/AssistantLogsPage.h"

#include "devtools/diagnostics/AssistantPageView.h"

namespace devtools {

std::shared_ptr<AssistantEntryDescriptor> AssistantLogsEntry::CreateDescriptor() {
  return AssistantEntryDescriptor::Create(
      EntryId, "logs",
      [](std::shared_ptr<AssistantEntryContext> c) { return std::make_shared<AssistantEntryViewModel>(std::move(c)); },
      [](std::shared_ptr<AssistantEntryViewModel>) -> std::unique_ptr<engine::elements::VisualElement> {
        auto view = std::make_unique<AssistantPageView>("assistant-feature-logs-root");
        view->name = "assistant-feature-logs-root";
        auto* label = view->Add<engine::elements::Label>("Nothing to show yet.");
        label->AddToClassList("assistant-feature-logs-empty");
        return view;
      },
      400, {}, AssistantEntryWindowSize::Large, {TokenStyleSheetResourcePath, FeatureStyleSheetResourcePath});
}

}  // namespace devtools
