#pragma once
// The "app property" page: every stored app property with its scope, usage, group, tag and last
// update; a property can be deleted. A failed load or delete keeps the list as it was.
#include <memory>
#include <string>
#include <vector>

#include "devtools/diagnostics/AssistantEntryViewModel.h"
#include "devtools/diagnostics/AssistantPageView.h"
#include "framework/core/storage/PropertyKey.h"

namespace devtools {

struct AssistantAppPropertyItem {
  mavo::sdk::framework::storage::PropertyKey PropertyKey;
  std::string Key, Value;
  int64_t UpdatedAt = 0;
  std::string Scope, Usage, Group, Tag;
  bool operator==(const AssistantAppPropertyItem& o) const {
    return Key == o.Key && Value == o.Value && UpdatedAt == o.UpdatedAt && Scope == o.Scope && Usage == o.Usage &&
           Group == o.Group && Tag == o.Tag;
  }
  // Blank group "default", blank tag "none", usage in lower case.
  static AssistantAppPropertyItem From(const mavo::sdk::framework::storage::PropertyKey& key, std::string value,
                                       int64_t updatedAt);
};

class AssistantAppPropertyProvider : public IAssistantProvider {
 public:
  std::string Id() const override { return "assistant-app-property-provider"; }
  bool IsAvailable() const override { return true; }
  void ApplyGateContext(const AssistantGateContext&) override {}
  void Dispose() override {}
  // Sorted by key; a failed load is logged and gives an empty list.
  virtual engine::Task<std::vector<AssistantAppPropertyItem>> LoadAllAsync();
  // Fails when the store refuses.
  virtual engine::Task<void> DeleteAsync(const AssistantAppPropertyItem* item);
};

class AssistantAppPropertyEntryViewModel : public AssistantEntryViewModel {
 public:
  explicit AssistantAppPropertyEntryViewModel(std::shared_ptr<AssistantEntryContext> context);
  engine::Task<void> InitializeAsync() override;
  engine::Task<void> RefreshAsync() override;
  engine::Task<void> DeleteAsync(AssistantAppPropertyItem item);
  mavo::ui::toolkit::State<std::vector<AssistantAppPropertyItem>>& ItemsState() { return *_items; }
  mavo::ui::toolkit::State<bool>& IsLoadingState() { return *_loading; }

 private:
  std::shared_ptr<AssistantAppPropertyProvider> _provider;
  bool _started = false;
  std::shared_ptr<mavo::ui::toolkit::State<std::vector<AssistantAppPropertyItem>>> _items;
  std::shared_ptr<mavo::ui::toolkit::State<bool>> _loading;
};

class AssistantAppPropertyEntryView : public AssistantPageView {
 public:
  explicit AssistantAppPropertyEntryView(std::shared_ptr<AssistantAppPropertyEntryViewModel> viewModel);

 private:
  void Rebuild(const std::vector<AssistantAppPropertyItem>& items);
  std::shared_ptr<AssistantAppPropertyEntryViewModel> _viewModel;
  engine::elements::Label* _empty = nullptr;
  engine::elements::ScrollView* _list = nullptr;
};

class AssistantAppPropertyEntry {
 public:
  static constexpr const char* EntryId = "appProperty";
  static constexpr const char* TokenStyleSheetResourcePath = "Assistant/Theme/Tokens/AssistantTokens_Feature_AppProperty";
  static constexpr const char* FeatureStyleSheetResourcePath = "Assistant/Styles/Feature_AppProperty";
  static std::shared_ptr<AssistantEntryDescriptor> CreateDescriptor();
};

}  // namespace devtools
