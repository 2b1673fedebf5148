#include "devtools/diagnostics/AssistantAnalyticsPage.h"

#include "devtools/diagnostics/AssistantPageView.h"

namespace devtools {

std::shared_ptr<AssistantEntryDescriptor> AssistantAnalyticsEntry::CreateDescriptor() {
  return AssistantEntryDescriptor::Create(
      EntryId, "analytics",
      [](std::shared_ptr<AssistantEntryContext> c) { return std::make_shared<AssistantEntryViewModel>(std::move(c)); },
      [](std::shared_ptr<AssistantEntryViewModel>) -> std::unique_ptr<engine::elements::VisualElement> {
        auto view = std::make_unique<AssistantPageView>("assistant-feature-analytics-root");
        view->name = "assistant-feature-analytics-root";
        auto* label = view->Add<engine::elements::Label>("Nothing to show yet.");
        label->AddToClassList("assistant-feature-analytics-empty");
        return view;
      },
      500, {}, AssistantEntryWindowSize::Large, {TokenStyleSheetResourcePath, FeatureStyleSheetResourcePath});
}

}  // namespace devtools
