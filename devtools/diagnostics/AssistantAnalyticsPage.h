/*
 * Declares a view model, the list view built on it and the factory for the page's descriptor. The
 * view model keeps the provider's records, expected events and event statistics in plain members,
 * next to shared State objects for the filters, the expanded keys and the resulting items. Those
 * States are handed out by reference, so they are the meeting point between the view model and its
 * readers. The view shares ownership of the view model and keeps its own item list, keyword and
 * expansion keys. A list row is one display item, with room for a record and for a statistic.
 */
#pragma once
// The "analytics" page: every recorded event and user property of the run, oldest first and
// scrolled to the newest, each event with its validation result, or per-event statistics; filtered
// by kind, by issues, by the analytics sinks chosen as chips and by a keyword.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devtools/diagnostics/AssistantAnalyticsProvider.h"
#include "devtools/diagnostics/AssistantEntryViewModel.h"
#include "devtools/diagnostics/AssistantFeatureWidgets.h"
#include "devtools/diagnostics/AssistantPageView.h"
#include "engine/ui/elements/ListView.h"

namespace devtools {

enum class AssistantAnalyticsDisplayItemKind { Record = 0, Statistic = 1 };

struct AssistantAnalyticsCapabilityDescriptor {
  const char* Label;
  // Event statistics OR the capability values of their records together, so a value here has to be
  // a bit of that mask, not a position in the descriptor array.
  int32_t Capability;
  int ColorIndex;
};

// Both pointers start null and Kind starts as Record, so a default-built item claims to be a
// record without having one. Test the pointer before reading through it.
struct AssistantAnalyticsDisplayItem {
  std::string Key;
  AssistantAnalyticsDisplayItemKind Kind = AssistantAnalyticsDisplayItemKind::Record;
  AssistantAnalyticsRecordPtr Record;
  AssistantAnalyticsEventStatisticPtr Statistic;

  static AssistantAnalyticsDisplayItem FromRecord(AssistantAnalyticsRecordPtr record);
  static AssistantAnalyticsDisplayItem FromStatistic(AssistantAnalyticsEventStatisticPtr statistic);
  std::string DisplayName() const;
  int32_t CapabilitiesValue() const;
  bool IsExpandable() const;
  // Compares the pointers, not what they point at. The provider builds new record objects on each
  // load, so the same event read by two loads gives unequal items even when the keys agree. Kind
  // takes no part.
  bool operator==(const AssistantAnalyticsDisplayItem& o) const {
    return Key == o.Key && Record == o.Record && Statistic == o.Statistic;
  }
};

class AssistantAnalyticsEntryViewModel : public AssistantEntryViewModel {
 public:
  static constexpr int64_t SearchDelayMilliseconds = 600;
  // The size is part of the return type, so adding or removing a descriptor means changing the 6
  // here as well as the table.
  static const std::array<AssistantAnalyticsCapabilityDescriptor, 6>& CapabilityDescriptors();
  static std::vector<int32_t> AllCapabilityValues();
  static const AssistantAnalyticsCapabilityDescriptor* GetCapabilityDescriptor(int32_t capability);
  // The key of a parameter's expansion within an item.
  static std::string BuildParamExpansionKey(const std::string& itemKey, const std::string& param) {
    // Item key "e1" and parameter "level" give "e1|level". Leading with the item key keeps the
    // same parameter name apart between two items.
    return itemKey + "|" + param;
  }

  explicit AssistantAnalyticsEntryViewModel(std::shared_ptr<AssistantEntryContext> context);
  ~AssistantAnalyticsEntryViewModel() override;

  engine::Task<void> InitializeAsync() override;
  engine::Task<void> RefreshAsync() override;
  void SetShowEvents(bool on);
  void SetShowProperties(bool on);
  void SetShowIssuesOnly(bool on);
  void SetStatisticsMode(bool on);
  void SetSearchKeyword(const std::string& text);
  void AddCapability(int32_t capability);
  void ReplaceCapability(int32_t current, int32_t next);
  void RemoveCapability(int32_t capability);
  void ToggleExpanded(const std::string& itemKey);
  void ToggleExpandedParam(const std::string& itemKey, const std::string& param);
  void Dispose() override;

  using Items = std::vector<AssistantAnalyticsDisplayItem>;
  using Bits = std::vector<int32_t>;
  // This and the accessors below dereference shared pointers without a test, so each State must
  // exist before its accessor is called, and the reference is good only while that State is alive.
  mavo::ui::toolkit::State<bool>& ShowEventsState() { return *_showEvents; }
  mavo::ui::toolkit::State<bool>& ShowPropertiesState() { return *_showProperties; }
  mavo::ui::toolkit::State<bool>& StatisticsModeState() { return *_statisticsMode; }
  mavo::ui::toolkit::State<bool>& ShowIssuesOnlyState() { return *_issuesOnly; }
  mavo::ui::toolkit::State<std::string>& SearchKeywordState() { return *_keyword; }
  mavo::ui::toolkit::State<Bits>& AvailableCapabilitiesState() { return *_available; }
  mavo::ui::toolkit::State<Bits>& SelectedCapabilitiesState() { return *_selected; }
  mavo::ui::toolkit::State<Items>& VisibleItemsState() { return *_visible; }
  // "" is none.
  mavo::ui::toolkit::State<std::string>& ExpandedItemKeyState() { return *_expandedItem; }
  // One string rather than a set, so it can name a single expanded parameter at a time.
  mavo::ui::toolkit::State<std::string>& ExpandedParamKeyState() { return *_expandedParam; }
  mavo::ui::toolkit::State<int32_t>& TotalCountState() { return *_total; }
  mavo::ui::toolkit::State<AssistantAnalyticsStatistics>& StatisticsState() { return *_statistics; }

 private:
  void ReloadSnapshot();
  void RefreshVisibleRecords();
  void SetSelection(Bits bits);

  std::shared_ptr<AssistantAnalyticsProvider> _provider;
  // The records, expected events and event statistics are not States, so a change to them
  // announces nothing by itself. Readers of the States see it only once the visible items or
  // totals are set again.
  std::vector<AssistantAnalyticsRecordPtr> _records;
  std::vector<AssistantAnalyticsExpectedEvent> _expected;
  std::vector<AssistantAnalyticsEventStatisticPtr> _eventStatistics;
  AssistantDelayedSearch _search;
  bool _initialized = false;
  std::shared_ptr<mavo::ui::toolkit::State<bool>> _showEvents, _showProperties, _statisticsMode, _issuesOnly;
  std::shared_ptr<mavo::ui::toolkit::State<std::string>> _keyword, _expandedItem, _expandedParam;
  std::shared_ptr<mavo::ui::toolkit::State<Bits>> _available, _selected;
  std::shared_ptr<mavo::ui::toolkit::State<Items>> _visible;
  std::shared_ptr<mavo::ui::toolkit::State<int32_t>> _total;
  std::shared_ptr<mavo::ui::toolkit::State<AssistantAnalyticsStatistics>> _statistics;
};

// p = percent × 100 (below 0 taken as 0), rounded half to even.
int AssistantAnalyticsPercentLabelValue(double percent);
// "is-issue", "is-warning", "is-ignored" or "is-success".
const char* AssistantAnalyticsStatusClass(const AssistantAnalyticsEventStatistic& statistic);

class AssistantAnalyticsEntryView : public AssistantPageView {
 public:
  static constexpr float MenuFallbackWidth = 150;
  static constexpr float MenuFallbackHeight = 190;

  explicit AssistantAnalyticsEntryView(std::shared_ptr<AssistantAnalyticsEntryViewModel> viewModel);
  ~AssistantAnalyticsEntryView() override;
  void Dispose() override;
  // Dereferences without a test, so the list must have been created before the call.
  engine::elements::ListView& List() { return *_list; }

 private:
  void BuildFilterBar();
  void RebuildChips(const std::vector<int32_t>& bits);
  void OpenMenu(engine::elements::VisualElement& anchor, std::optional<int32_t> current);
  void BindRow(engine::elements::VisualElement& row, int index);
  void BindDetails(engine::elements::VisualElement& details, const AssistantAnalyticsDisplayItem& item, bool expanded);
  void RebindInPlace();

  std::shared_ptr<AssistantAnalyticsEntryViewModel> _viewModel;
  AssistantAnalyticsEntryViewModel::Items _items;
  std::string _keyword, _expandedItem, _expandedParam;
  bool _statisticsMode = false;
  // Empty until a mode has been noted, which a plain bool could not tell apart from false.
  std::optional<bool> _lastObservedMode;
  // These four pointers do not own their elements, so they must not be used once the elements are
  // destroyed.
  engine::elements::VisualElement* _filter = nullptr;
  engine::elements::VisualElement* _strip = nullptr;
  engine::elements::Label* _empty = nullptr;
  engine::elements::ListView* _list = nullptr;
  std::unique_ptr<AssistantPendingList> _pending;
  AssistantChipMenu _menu;
  std::shared_ptr<engine::elements::ScheduledItem> _tick;
};

class AssistantAnalyticsEntry {
 public:
  static constexpr const char* EntryId = "analytics";
  static constexpr const char* TokenStyleSheetResourcePath = "Assistant/Theme/Tokens/AssistantTokens_Feature_Analytics";
  static constexpr const char* FeatureStyleSheetResourcePath = "Assistant/Styles/Feature_Analytics";
  static std::shared_ptr<AssistantEntryDescriptor> CreateDescriptor();
};

}  // namespace devtools
