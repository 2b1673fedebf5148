#pragma once
// The "logs" page's entry and provider. The page itself comes with its own module; until
// then the entry lists it and its window says there is nothing to show yet.
#include <memory>
#include <string>

#include "devtools/diagnostics/AssistantEntryDescriptor.h"
#include "devtools/diagnostics/AssistantProviderResolver.h"

namespace devtools {

class AssistantLogsProvider : public IAssistantProvider {
 public:
  std::string Id() const override { return "assistant-logs-provider"; }
  bool IsAvailable() const override { return true; }
  void ApplyGateContext(const AssistantGateContext&) override {}
  void Dispose() override {}
};

class AssistantLogsEntry {
 public:
  static constexpr const char* EntryId = "logs";
  static constexpr const char* TokenStyleSheetResourcePath = "Assistant/Theme/Tokens/AssistantTokens_Feature_Logs";
  static constexpr const char* FeatureStyleSheetResourcePath = "Assistant/Styles/Feature_Logs";
  static std::shared_ptr<AssistantEntryDescriptor> CreateDescriptor();
};

}  // namespace devtools
