/*
 * Holds the data, the loader, the state holder and the view behind one page. A provider yields a
 * snapshot made of sections and items, the view model publishes it together with a loading flag,
 * and the view draws it. The data structs compare by value down to each item, masked forms
 * included.
 */
#pragma once
// The "account" page: the signed-in user, the bound and the device's credentials, the device's
// identifiers and the messaging ones. Tokens and credential bodies show masked and are never
// copied whole.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devtools/diagnostics/AssistantEntryViewModel.h"
#include "devtools/diagnostics/AssistantPageView.h"

namespace devtools {

// The view adds a button to a row only for RefreshFirebaseToken; None leaves the row without one.
enum class AssistantAccountItemAction { None = 0, RefreshFirebaseToken = 1 };

struct AssistantAccountItem {
  std::string Title, Value;
  // Display text, already formatted; the view leaves it out when absent or blank.
  std::optional<std::string> Timestamp;
  std::vector<std::string> Chips;
  AssistantAccountItemAction Action = AssistantAccountItemAction::None;
  // Shown and copied as this when set (a secret's masked form).
  std::optional<std::string> MaskedValue;
  // A set mask wins even when it is an empty string. The reference points into this item, so it is
  // valid only while the item is.
  const std::string& Shown() const { return MaskedValue ? *MaskedValue : Value; }
  bool operator==(const AssistantAccountItem&) const = default;
};

struct AssistantAccountSection {
  std::string Title;
  std::vector<AssistantAccountItem> Items;
  bool operator==(const AssistantAccountSection&) const = default;
};

struct AssistantAccountSnapshot {
  std::vector<AssistantAccountSection> Sections;
  static const AssistantAccountSnapshot& Empty();
  bool operator==(const AssistantAccountSnapshot&) const = default;
};

// Holds no state of its own, so the gate context and disposal have nothing to do.
class AssistantAccountProvider : public IAssistantProvider {
 public:
  std::string Id() const override { return "assistant-account-provider"; }
  bool IsAvailable() const override { return true; }
  void ApplyGateContext(const AssistantGateContext&) override {}
  void Dispose() override {}
  virtual engine::Task<AssistantAccountSnapshot> LoadAsync();
};

class AssistantAccountEntryViewModel : public AssistantEntryViewModel {
 public:
  explicit AssistantAccountEntryViewModel(std::shared_ptr<AssistantEntryContext> context);
  engine::Task<void> InitializeAsync() override;
  engine::Task<void> RefreshAsync() override;
  void RefreshFirebaseToken();
  mavo::ui::toolkit::State<AssistantAccountSnapshot>& SnapshotState() { return *_snapshot; }
  mavo::ui::toolkit::State<bool>& IsLoadingState() { return *_loading; }

 private:
  // Null until InitializeAsync resolves it; RefreshAsync returns at once while it is null.
  std::shared_ptr<AssistantAccountProvider> _provider;
  bool _started = false;
  std::shared_ptr<mavo::ui::toolkit::State<AssistantAccountSnapshot>> _snapshot;
  std::shared_ptr<mavo::ui::toolkit::State<bool>> _loading;
};

class AssistantAccountEntryView : public AssistantPageView {
 public:
  explicit AssistantAccountEntryView(std::shared_ptr<AssistantAccountEntryViewModel> viewModel);

 private:
  void Rebuild(const AssistantAccountSnapshot& snapshot);
  std::shared_ptr<AssistantAccountEntryViewModel> _viewModel;
  // Non-owning pointers to elements the constructor adds to this page; Rebuild relies on both
  // being set.
  engine::elements::Label* _empty = nullptr;
  engine::elements::ScrollView* _list = nullptr;
};

class AssistantAccountEntry {
 public:
  static constexpr const char* EntryId = "account";
  static constexpr const char* TokenStyleSheetResourcePath = "Assistant/Theme/Tokens/AssistantTokens_Feature_Account";
  static constexpr const char* FeatureStyleSheetResourcePath = "Assistant/Styles/Feature_Account";
  static std::shared_ptr<AssistantEntryDescriptor> CreateDescriptor();
};

}  // namespace devtools
