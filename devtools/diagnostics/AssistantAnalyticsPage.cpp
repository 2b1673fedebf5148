/*
 * Shows analytics records, or per-event statistics drawn from them, as a filterable list with
 * expandable rows. The view model loads a snapshot from the provider, and RefreshVisibleRecords
 * filters it by mode, capability bits and keyword into the visible items. The view binds to those
 * states and sends clicks back to the view model instead of changing its own copies. New items go
 * through a pending list, which runs the callback that replaces _items, so the mode and keyword
 * can change before the rows do. Rows are reused, which is why binding resets whatever an earlier
 * item may have left on them.
 */
#include "devtools/diagnostics/AssistantAnalyticsPage.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <initializer_list>
#include <unordered_map>

#include "devtools/diagnostics/AssistantUtils.h"
#include "engine/core/Async.h"
#include "framework/core/log/Log.h"
#include "uikit/UIToolkit/MatchedTextElement.h"
#include "uikit/UIToolkit/UIToolkitElementUtils.h"

namespace devtools {

using namespace engine::elements;
using namespace mavo::ui::toolkit;
using mavo::sdk::framework::Log;

// ---- display items ----

AssistantAnalyticsDisplayItem AssistantAnalyticsDisplayItem::FromRecord(AssistantAnalyticsRecordPtr record) {
  AssistantAnalyticsDisplayItem item;
  // The key is built before the record is moved, because the pointer is null afterwards. Sequence
  // 7 gives "record:7", and the prefix keeps it apart from statistic keys.
  item.Key = "record:" + std::to_string(record->Sequence);
  item.Kind = AssistantAnalyticsDisplayItemKind::Record;
  item.Record = std::move(record);
  return item;
}

// Keys the item by event name, such as "stat:login", so an expanded event stays expanded when a
// refresh rebuilds the items. The statistic must not be null, and two statistics with one name
// would expand together.
AssistantAnalyticsDisplayItem AssistantAnalyticsDisplayItem::FromStatistic(AssistantAnalyticsEventStatisticPtr statistic) {
  AssistantAnalyticsDisplayItem item;
  item.Key = "stat:" + statistic->EventName;
  item.Kind = AssistantAnalyticsDisplayItemKind::Statistic;
  item.Statistic = std::move(statistic);
  return item;
}

std::string AssistantAnalyticsDisplayItem::DisplayName() const {
  if (Record) return Record->DisplayName();
  return Statistic ? Statistic->EventName : std::string();
}

// Returns a set of capability bits, so 5 means the capabilities with bits 1 and 4. An item holding
// neither a record nor a statistic gives 0, which draws no labels.
int32_t AssistantAnalyticsDisplayItem::CapabilitiesValue() const {
  if (Record) return Record->CapabilitiesValue;
  return Statistic ? Statistic->CapabilitiesValue : 0;
}

// Property records and missing events have no details to unfold, so a press on their rows does
// nothing.
bool AssistantAnalyticsDisplayItem::IsExpandable() const {
  if (Record) return Record->Kind == AssistantAnalyticsRecordKind::Event;
  return Statistic && !Statistic->Missing;
}

// Turns a fraction into a whole percent, with negative input raised to 0 and no upper limit. Ties
// go to the even number: 0.125 becomes 12.5 and then 12, while 0.375 becomes 37.5 and then 38.
int AssistantAnalyticsPercentLabelValue(double percent) {
  const double p = std::max(0.0, percent * 100);
  // nearbyint follows the thread's current rounding mode, so the mode is forced to nearest for
  // this one call and then restored for the rest of the program.
  const int previous = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const double rounded = std::nearbyint(p);
  std::fesetround(previous);
  return static_cast<int>(rounded);
}

// The tests run from worst to mildest and the first match wins: nine successes and one issue still
// give "is-issue". "is-ignored" is reached only when there are no issues, warnings or successes.
const char* AssistantAnalyticsStatusClass(const AssistantAnalyticsEventStatistic& s) {
  if (s.Missing || s.IssueCount >= 1) return "is-issue";
  if (s.WarningCount >= 1) return "is-warning";
  if (s.SuccessCount == 0) return "is-ignored";
  return "is-success";
}

namespace {
// Colours parameter and value rows in the expanded statistic. A severity other than Warning or
// Fail falls through to the success class.
const char* SeverityClass(AssistantAnalyticsIssueSeverity severity) {
  switch (severity) {
    case AssistantAnalyticsIssueSeverity::Warning: return "is-warning";
    case AssistantAnalyticsIssueSeverity::Fail: return "is-issue";
    default: return "is-success";
  }
}
}  // namespace

// ---- view model ----

const std::array<AssistantAnalyticsCapabilityDescriptor, 6>& AssistantAnalyticsEntryViewModel::CapabilityDescriptors() {
  // Each capability owns one bit, because selections are ORed into a mask and tested against a
  // record's bits. A new entry needs an unused bit and a larger array size. The table order is
  // also the order of the menu entries and the row labels.
  static const std::array<AssistantAnalyticsCapabilityDescriptor, 6> descriptors = {{
      {"FIREBASE", 1, 7},
      {"META", 2, 3},
      {"MAVO", 4, 4},
      {"ADJUST", 8, 2},
      {"THINKING", 16, 12},
      {"APPSFLYER", 32, 9},
  }};
  return descriptors;
}

std::vector<int32_t> AssistantAnalyticsEntryViewModel::AllCapabilityValues() {
  std::vector<int32_t> bits;
  for (const auto& d : CapabilityDescriptors()) bits.push_back(d.Capability);
  return bits;
}

// The result points into the static table, so it stays valid and must not be freed. Null means the
// value is not exactly one listed bit; a combination such as 3 is not found either.
const AssistantAnalyticsCapabilityDescriptor* AssistantAnalyticsEntryViewModel::GetCapabilityDescriptor(int32_t capability) {
  for (const auto& d : CapabilityDescriptors())
    if (d.Capability == capability) return &d;
  return nullptr;
}

AssistantAnalyticsEntryViewModel::AssistantAnalyticsEntryViewModel(std::shared_ptr<AssistantEntryContext> context)
    : AssistantEntryViewModel(std::move(context)) {
  _showEvents = Bindings().Add(std::make_shared<State<bool>>(true));
  _showProperties = Bindings().Add(std::make_shared<State<bool>>(true));
  _statisticsMode = Bindings().Add(std::make_shared<State<bool>>(false));
  _issuesOnly = Bindings().Add(std::make_shared<State<bool>>(false));
  _keyword = Bindings().Add(std::make_shared<State<std::string>>(std::string()));
  // With every capability selected at the start, the mask is 1+2+4+8+16+32 = 63, so an event is
  // hidden at first only if it carries none of these bits.
  _available = Bindings().Add(std::make_shared<State<Bits>>(AllCapabilityValues()));
  _selected = Bindings().Add(std::make_shared<State<Bits>>(AllCapabilityValues()));
  _visible = Bindings().Add(std::make_shared<State<Items>>(Items{}));
  _expandedItem = Bindings().Add(std::make_shared<State<std::string>>(std::string()));
  _expandedParam = Bindings().Add(std::make_shared<State<std::string>>(std::string()));
  _total = Bindings().Add(std::make_shared<State<int32_t>>(0));
  _statistics = Bindings().Add(std::make_shared<State<AssistantAnalyticsStatistics>>(
      AssistantAnalyticsStatistics::FromRecords({})));
}

AssistantAnalyticsEntryViewModel::~AssistantAnalyticsEntryViewModel() { _search.Cancel(); }

// Drops a delayed search before the base class tears down the states that the search would read
// and publish to.
void AssistantAnalyticsEntryViewModel::Dispose() {
  _search.Cancel();
  AssistantEntryViewModel::Dispose();
}

// Loads once. _initialized is set only after a provider was found and read, so a call that came
// too early can be repeated later.
engine::Task<void> AssistantAnalyticsEntryViewModel::InitializeAsync() {
  if (_initialized || IsDisposed()) co_return;
  _provider = TryResolveProvider<AssistantAnalyticsProvider>();
  if (!_provider) {
    Log::W("[AssistantAnalyticsEntryViewModel] analytics provider is not registered.", "AssistantGate");
    co_return;
  }
  ReloadSnapshot();
  _initialized = true;
  RefreshVisibleRecords();
}

// Looks the provider up again if the first load found none, so the page can recover once one is
// registered. On failure the items already shown stay as they are.
engine::Task<void> AssistantAnalyticsEntryViewModel::RefreshAsync() {
  if (IsDisposed()) co_return;
  if (!_provider) _provider = TryResolveProvider<AssistantAnalyticsProvider>();
  if (!_provider) {
    Log::W("[AssistantAnalyticsEntryViewModel] analytics provider is not registered.", "AssistantGate");
    co_return;
  }
  // The filter below already reads the current keyword, so a search still waiting would only
  // repeat the same work.
  _search.Cancel();
  ReloadSnapshot();
  RefreshVisibleRecords();
}

// Callers must have checked _provider. Statistics are computed from the records and the expected
// events together, so both are moved into their fields first. Nothing visible changes in the list
// until RefreshVisibleRecords runs.
void AssistantAnalyticsEntryViewModel::ReloadSnapshot() {
  auto snapshot = _provider->LoadSnapshot();
  _records = std::move(snapshot.Records);
  _expected = std::move(snapshot.ExpectedEvents);
  _eventStatistics = AssistantAnalyticsEventStatistic::FromRecords(_records, _expected);
  _statistics->Set(snapshot.Statistics);
}

// Rebuilds the visible items from the loaded data and the current filter states without asking the
// provider again. Whatever changes a filter has to call this, since the filter states do not
// trigger it themselves.
void AssistantAnalyticsEntryViewModel::RefreshVisibleRecords() {
  if (IsDisposed()) return;
  const std::string keyword = _keyword->Value();
  // Selected bits 1 and 4 give mask 5. An event with bits 6 passes, as 6 & 5 is 4, while one with
  // bits 2 gives 0 and is left out.
  int32_t mask = 0;
  for (int32_t bit : _selected->Value()) mask |= bit;
  Items items;
  if (!_statisticsMode->Value()) {
    const bool events = _showEvents->Value(), properties = _showProperties->Value();
    for (const auto& r : _records) {
      // Properties are filtered by their own toggle and by key or value text. The capability mask
      // does not apply to them, so they remain even when no capability is selected.
      if (r->Kind == AssistantAnalyticsRecordKind::Property) {
        if (!properties) continue;
        if (!keyword.empty() && !AssistantText::ContainsIgnoreCase(r->PropertyKey, keyword) &&
            !AssistantText::ContainsIgnoreCase(r->PropertyValue, keyword))
          continue;
      } else if (r->Kind == AssistantAnalyticsRecordKind::Event) {
        if (!events || mask == 0 || (r->CapabilitiesValue & mask) == 0) continue;
        if (!keyword.empty() && !AssistantText::ContainsIgnoreCase(r->EventName, keyword)) continue;
      } else {
        continue;
      }
      items.push_back(AssistantAnalyticsDisplayItem::FromRecord(r));
    }
  } else {
    const bool issuesOnly = _issuesOnly->Value();
    for (const auto& s : _eventStatistics) {
      // A missing event passes whichever capabilities are selected, but an empty selection hides
      // the statistics altogether, missing ones included.
      if (mask == 0 || !(s->Missing || (s->CapabilitiesValue & mask) != 0)) continue;
      if (issuesOnly && s->IssueCount <= 0) continue;
      // The keyword may match the event name, a parameter name or one of a parameter's values. The
      // search stops at the first parameter that matches.
      if (!keyword.empty()) {
        bool found = AssistantText::ContainsIgnoreCase(s->EventName, keyword);
        for (const auto& p : s->Parameters) {
          if (found) break;
          found = AssistantText::ContainsIgnoreCase(p.Name, keyword);
          for (const auto& v : p.Values) found = found || AssistantText::ContainsIgnoreCase(v.Value, keyword);
        }
        if (!found) continue;
      }
      items.push_back(AssistantAnalyticsDisplayItem::FromStatistic(s));
    }
  }
  _available->SetIfChanged(AllCapabilityValues());
  const auto count = static_cast<int32_t>(items.size());
  // Checked against the new items before they are published. If "record:7" was expanded and the
  // filter drops it, both expansion keys are cleared below, so it comes back folded when the
  // filter is relaxed.
  const std::string expanded = _expandedItem->Value();
  const bool expandedVisible =
      expanded.empty() || std::any_of(items.begin(), items.end(), [&](const auto& i) { return i.Key == expanded; });
  _visible->Set(items);
  _total->SetIfChanged(count);
  if (!expandedVisible) {
    _expandedItem->SetIfChanged("");
    _expandedParam->SetIfChanged("");
  }
}

// This setter and the two after it rebuild the list only when the value really changed, so
// clicking "All" while it is already active costs nothing.
void AssistantAnalyticsEntryViewModel::SetShowEvents(bool on) {
  if (!IsDisposed() && _showEvents->SetIfChanged(on)) RefreshVisibleRecords();
}
void AssistantAnalyticsEntryViewModel::SetShowProperties(bool on) {
  if (!IsDisposed() && _showProperties->SetIfChanged(on)) RefreshVisibleRecords();
}
void AssistantAnalyticsEntryViewModel::SetShowIssuesOnly(bool on) {
  if (!IsDisposed() && _issuesOnly->SetIfChanged(on)) RefreshVisibleRecords();
}
// Record keys and statistic keys never match, so the expansion is cleared before the other list is
// built. The mode is published before the new items, and the view relies on that to request its
// scroll to the top.
void AssistantAnalyticsEntryViewModel::SetStatisticsMode(bool on) {
  if (IsDisposed() || !_statisticsMode->SetIfChanged(on)) return;
  _expandedItem->SetIfChanged("");
  _expandedParam->SetIfChanged("");
  RefreshVisibleRecords();
}

// Publishes the normalized keyword at once, which lets the view update its highlights, but delays
// the filtering until typing pauses. An emptied keyword skips the delay and restores the full list
// immediately.
void AssistantAnalyticsEntryViewModel::SetSearchKeyword(const std::string& text) {
  if (IsDisposed()) return;
  const std::string keyword = AssistantText::NormalizeKeyword(text);
  if (!_keyword->SetIfChanged(keyword)) return;
  _search.Cancel();
  if (keyword.empty()) {
    RefreshVisibleRecords();
    return;
  }
  // The delayed callbacks hold only a weak pointer, so a waiting search does not keep a closed
  // page's view model alive. shared_from_this requires that the object is owned by a shared_ptr.
  std::weak_ptr<AssistantEntryViewModel> weak = shared_from_this();
  _search.Start(
      keyword, SearchDelayMilliseconds,
      [weak](const std::string& k) {
        auto self = std::static_pointer_cast<AssistantAnalyticsEntryViewModel>(weak.lock());
        // Lets the search go on only if its keyword is still the current one. A result for "log"
        // is dropped once the user has typed "login".
        return self && !self->IsDisposed() && AssistantText::EqualsIgnoreCase(self->_keyword->Value(), k);
      },
      [weak] {
        if (auto self = std::static_pointer_cast<AssistantAnalyticsEntryViewModel>(weak.lock()))
          self->RefreshVisibleRecords();
      });
}

void AssistantAnalyticsEntryViewModel::SetSelection(Bits bits) {
  _selected->Set(bits);
  RefreshVisibleRecords();
}

// Appends the capability, so its chip appears last whatever its place in the table. Unknown bits
// and duplicates are refused, which keeps the selection a list of distinct known bits.
void AssistantAnalyticsEntryViewModel::AddCapability(int32_t capability) {
  if (IsDisposed() || !GetCapabilityDescriptor(capability)) return;
  Bits bits = _selected->Value();
  if (std::find(bits.begin(), bits.end(), capability) != bits.end()) return;
  bits.push_back(capability);
  SetSelection(std::move(bits));
}

// Swaps the bit in place to keep the chip's position: replacing 2 by 16 in [1, 2, 4] gives [1, 16,
// 4].
void AssistantAnalyticsEntryViewModel::ReplaceCapability(int32_t current, int32_t next) {
  if (IsDisposed() || !GetCapabilityDescriptor(next)) return;
  Bits bits = _selected->Value();
  auto it = std::find(bits.begin(), bits.end(), current);
  if (it == bits.end()) return;
  // Refuses a capability that another chip already holds, because the selection would then contain
  // it twice.
  if (next != current && std::find(bits.begin(), bits.end(), next) != bits.end()) return;
  *it = next;
  SetSelection(std::move(bits));
}

// Removing the last capability is allowed. The mask then becomes 0, which hides events and
// statistics but leaves properties visible.
void AssistantAnalyticsEntryViewModel::RemoveCapability(int32_t capability) {
  if (IsDisposed()) return;
  Bits bits = _selected->Value();
  std::erase(bits, capability);
  SetSelection(std::move(bits));
}

// One key is stored for the whole list, so opening a row folds the one opened before, and pressing
// the open row folds it. The parameter key belongs to the old row and is cleared with it.
void AssistantAnalyticsEntryViewModel::ToggleExpanded(const std::string& itemKey) {
  if (IsDisposed()) return;
  const std::string next = _expandedItem->Value() == itemKey ? std::string() : itemKey;
  if (_expandedItem->SetIfChanged(next)) _expandedParam->SetIfChanged("");
}

// Ignores a press for a row that is no longer the expanded one. The stored key combines item and
// parameter, so a parameter name shared by two events opens only under the event that was pressed.
void AssistantAnalyticsEntryViewModel::ToggleExpandedParam(const std::string& itemKey, const std::string& param) {
  if (IsDisposed() || _expandedItem->Value() != itemKey) return;
  const std::string key = BuildParamExpansionKey(itemKey, param);
  _expandedParam->SetIfChanged(_expandedParam->Value() == key ? std::string() : key);
}

// ---- view ----

namespace {

Button* ToggleButton(VisualElement& parent, const std::string& text, const std::string& name) {
  auto* b = parent.Add<Button>(text);
  b->name = name;
  // Dropping the default class leaves the look to the feature's own class instead of mixing both
  // styles.
  b->RemoveFromClassList("button");
  b->AddToClassList("assistant-feature-analytics-toggle-button");
  return b;
}

// Labels ignore picking so that a press on the text reaches the row or header behind it, where the
// handlers are registered.
Label* ClassLabel(VisualElement& parent, const std::string& text, std::initializer_list<const char*> classes) {
  auto* l = parent.Add<Label>(text);
  for (const char* c : classes) l->AddToClassList(c);
  l->pickingMode = PickingMode::Ignore;
  return l;
}

// The list of classes must not be empty, because its first entry is read unconditionally as the
// constructor argument.
VisualElement* ClassBox(VisualElement& parent, std::initializer_list<const char*> classes) {
  auto* e = parent.Add<VisualElement>(*classes.begin());
  for (const char* c : classes) e->AddToClassList(c);
  return e;
}

}  // namespace

AssistantAnalyticsEntryView::AssistantAnalyticsEntryView(std::shared_ptr<AssistantAnalyticsEntryViewModel> viewModel)
    : AssistantPageView("assistant-feature-analytics-root"),
      _viewModel(std::move(viewModel)),
      _menu({"assistant-feature-analytics-capability-menu-dismiss", "assistant-feature-analytics-capability-menu",
             "assistant-feature-analytics-capability-menu-list", "assistant-feature-analytics-capability-menu-item",
             "assistant-feature-analytics-capability-menu-remove"},
            MenuFallbackWidth, MenuFallbackHeight) {
  // Checked before the first use below, since BuildFilterBar and the bindings dereference the view
  // model.
  if (!_viewModel) throw ArgumentNullError("viewModel");
  name = "assistant-feature-analytics-root";
  // Has to come before the bindings further down: RebuildChips fills the _strip that is created
  // here.
  BuildFilterBar();
  _empty = AddLabel(*this, "No analytics records.", "assistant-feature-analytics-empty");
  _empty->name = "assistant-feature-analytics-empty";
  _list = static_cast<ListView*>(Add(std::make_unique<ListView>()));
  _list->name = "assistant-feature-analytics-list";
  _list->AddToClassList("assistant-feature-analytics-list");
  _list->scrollView().SetScrollerVisibility(ScrollerVisibility::Hidden, ScrollerVisibility::Hidden);
  _list->style.flexGrow = 1;
  _list->style.flexBasis = 0;
  _list->estimatedItemHeight = 40;
  // Maps each row element to the index it shows now. makeItem runs once per element while bindItem
  // reuses it for other items, so a press handler cannot keep a fixed index. The map is shared
  // because the callbacks use it after this constructor has returned.
  auto bound = std::make_shared<std::unordered_map<VisualElement*, int>>();
  std::weak_ptr<AssistantAnalyticsEntryViewModel> weak = _viewModel;
  _list->makeItem = [this, bound, weak] {
    auto row = std::make_unique<VisualElement>("assistant-feature-analytics-item");
    row->AddToClassList("assistant-feature-analytics-item");
    auto* rail = ClassBox(*row, {"assistant-feature-analytics-rail"});
    rail->pickingMode = PickingMode::Ignore;
    ClassBox(*rail, {"assistant-feature-analytics-rail-line"})->pickingMode = PickingMode::Ignore;
    ClassLabel(*rail, "", {"assistant-feature-analytics-icon"})->name = "icon";
    auto* content = ClassBox(*row, {"assistant-feature-analytics-content"});
    auto* header = ClassBox(*content, {"assistant-feature-analytics-header"});
    header->pickingMode = PickingMode::Ignore;
    auto* nameText = header->Add<MatchedTextElement>("assistant-feature-analytics-name", "assistant-feature-analytics-text-segment",
                                                     "assistant-feature-analytics-match-segment");
    nameText->name = "name";
    nameText->pickingMode = PickingMode::Ignore;
    auto* missing = ClassBox(*header, {"assistant-feature-analytics-missing"});
    missing->name = "missing";
    missing->pickingMode = PickingMode::Ignore;
    auto* missingName = missing->Add<MatchedTextElement>("assistant-feature-analytics-missing-event-name",
                                                         "assistant-feature-analytics-text-segment",
                                                         "assistant-feature-analytics-match-segment");
    missingName->name = "missing-name";
    ClassLabel(*missing, " MISSING..", {"assistant-feature-analytics-missing-indicator"});
    ClassLabel(*header, "", {"assistant-feature-analytics-timestamp"})->name = "timestamp";
    auto* labels = ClassBox(*content, {"assistant-feature-analytics-capability-labels"});
    labels->name = "capabilities";
    labels->pickingMode = PickingMode::Ignore;
    ClassBox(*content, {"assistant-feature-analytics-details"})->name = "details";
    VisualElement* raw = row.get();
    // Looks the item up at press time. A row that was never bound, or whose index lies past the
    // end of a list that has since shrunk, is ignored. The raw pointer serves only as the map key.
    OnPressed(*row, [this, bound, raw, weak] {
      auto it = bound->find(raw);
      if (it == bound->end() || it->second < 0 || it->second >= static_cast<int>(_items.size())) return;
      const auto& item = _items[static_cast<size_t>(it->second)];
      if (!item.IsExpandable()) return;
      if (auto vm = weak.lock()) vm->ToggleExpanded(item.Key);
    });
    return row;
  };
  _list->bindItem = [this, bound](VisualElement& row, int index) {
    (*bound)[&row] = index;
    BindRow(row, index);
  };
  // Created before the bindings because their callbacks use it as soon as the mode or the items
  // are reported.
  _pending = std::make_unique<AssistantPendingList>(_list);

  // An open menu was built from the previous selection and may be anchored to a chip that is about
  // to be removed, so it is closed before the chips are rebuilt.
  _binder.BindState<std::vector<int32_t>>(_viewModel->SelectedCapabilitiesState(), [this](const std::vector<int32_t>& bits) {
    _menu.Close();
    RebuildChips(bits);
  });
  // The keyword and expansion bindings copy the value and then rebind the existing rows. The items
  // themselves are unchanged, so no pending swap is needed.
  _binder.BindState<std::string>(_viewModel->SearchKeywordState(), [this](const std::string& k) {
    _keyword = k;
    RebindInPlace();
  });
  _binder.BindState<std::string>(_viewModel->ExpandedItemKeyState(), [this](const std::string& k) {
    _expandedItem = k;
    RebindInPlace();
  });
  _binder.BindState<std::string>(_viewModel->ExpandedParamKeyState(), [this](const std::string& k) {
    _expandedParam = k;
    RebindInPlace();
  });
  _binder.BindState<bool>(_viewModel->StatisticsModeState(), [this](const bool& on) {
    _statisticsMode = on;
    // The first report only records the mode. A later change asks for the top, since a scroll
    // position in one list means nothing in the other, and the request is made before the new
    // items arrive.
    if (_lastObservedMode && *_lastObservedMode != on) {
      _pending->CancelFirstScroll();
      _pending->ScrollTopOnNextApply();
    }
    _lastObservedMode = on;
  });
  _binder.BindState<AssistantAnalyticsEntryViewModel::Items>(
      _viewModel->VisibleItemsState(), [this](const AssistantAnalyticsEntryViewModel::Items& items) {
        UIToolkitElementUtils::SetDisplay(*_empty, items.empty());
        // The callback owns its own copy, because the state's list may change before the swap is
        // applied. It moves that copy out, so it is good for one run only. The count handed over
        // must match the list that ends up in _items.
        auto copy = std::make_shared<AssistantAnalyticsEntryViewModel::Items>(items);
        _pending->SetPending(static_cast<int>(items.size()), [this, copy] { _items = std::move(*copy); });
      });
  // The tick drives the pending list for as long as the page lives, and Dispose pauses it so that
  // it does not touch a closed page.
  _tick = Execute([this] { _pending->Tick(); });
  _tick->Every(0);
}

AssistantAnalyticsEntryView::~AssistantAnalyticsEntryView() { Dispose(); }

// The destructor calls this as well, so it can run a second time after an explicit Dispose, and
// each step must tolerate that. The menu is closed while the filter bar and its parent still
// exist.
void AssistantAnalyticsEntryView::Dispose() {
  if (_tick) _tick->Pause();
  _menu.Close();
  AssistantPageView::Dispose();
}

// Builds the controls and wires them in one direction: clicks call the view model, and the
// selected look follows the states. A button therefore cannot show a value that the view model
// refused.
void AssistantAnalyticsEntryView::BuildFilterBar() {
  std::weak_ptr<AssistantAnalyticsEntryViewModel> weak = _viewModel;
  _filter = ClassBox(*this, {"assistant-feature-analytics-filter"});
  _filter->name = "assistant-feature-analytics-filter";
  auto* actions = ClassBox(*_filter, {"assistant-feature-analytics-action-row"});
  ClassBox(*actions, {"assistant-feature-analytics-spacer"})->style.flexGrow = 1;
  auto* statistic = ToggleButton(*actions, "statistic", "assistant-feature-analytics-statistic-toggle");
  auto* refresh = AddButton(*actions, "Refresh", "assistant-feature-analytics-refresh-button",
                            "assistant-feature-analytics-refresh-button");
  auto* search = ClassBox(*_filter, {"assistant-feature-analytics-search-row"});
  auto* records = ClassBox(*search, {"assistant-feature-analytics-type-filter-group"});
  records->name = "assistant-feature-analytics-records-filter";
  auto* events = ToggleButton(*records, "Events", "assistant-feature-analytics-events-toggle");
  events->AddToClassList("is-leading");
  auto* props = ToggleButton(*records, "Props", "assistant-feature-analytics-props-toggle");
  auto* stats = ClassBox(*search, {"assistant-feature-analytics-type-filter-group"});
  stats->name = "assistant-feature-analytics-statistics-filter";
  auto* all = ToggleButton(*stats, "All", "assistant-feature-analytics-all-toggle");
  all->AddToClassList("is-leading");
  auto* issues = ToggleButton(*stats, "Issues", "assistant-feature-analytics-issues-toggle");
  BuildAssistantSearchBox(*search, "assistant-feature-analytics-search-input", "assistant-feature-analytics-search-field",
                          "assistant-feature-analytics-search-placeholder", "Filter Analytics",
                          [weak](const std::string& text) {
                            if (auto vm = weak.lock()) vm->SetSearchKeyword(text);
                          });
  auto* capabilities = ClassBox(*_filter, {"assistant-feature-analytics-capability-row"});
  ClassLabel(*capabilities, "Capability Filter", {"assistant-feature-analytics-capability-title"});
  auto* strip = capabilities->Add<ScrollView>(ScrollViewMode::Horizontal);
  strip->name = "assistant-feature-analytics-capability-strip";
  strip->AddToClassList("assistant-feature-analytics-capability-strip");
  strip->SetScrollerVisibility(ScrollerVisibility::Hidden, ScrollerVisibility::Hidden);
  // Chips go into the scroll view's content container, so clearing _strip removes the chips and
  // leaves the scroll view itself in place.
  _strip = &strip->contentContainer();
  _strip->style.flexDirection = FlexDirection::Row;
  auto* add = capabilities->Add<Button>("+");
  add->name = "assistant-feature-analytics-add-capability-button";
  add->RemoveFromClassList("button");
  add->AddToClassList("assistant-feature-analytics-add-capability-button");
  // Without a current capability the menu only adds; a chip passes its own bit to replace or
  // remove it.
  add->AddClickHandler([this, add] { OpenMenu(*add, std::nullopt); });

  statistic->AddClickHandler([weak] {
    if (auto vm = weak.lock()) vm->SetStatisticsMode(!vm->StatisticsModeState().Value());
  });
  events->AddClickHandler([weak] {
    if (auto vm = weak.lock()) vm->SetShowEvents(!vm->ShowEventsState().Value());
  });
  props->AddClickHandler([weak] {
    if (auto vm = weak.lock()) vm->SetShowProperties(!vm->ShowPropertiesState().Value());
  });
  all->AddClickHandler([weak] {
    if (auto vm = weak.lock()) vm->SetShowIssuesOnly(false);
  });
  issues->AddClickHandler([weak] {
    if (auto vm = weak.lock()) vm->SetShowIssuesOnly(true);
  });
  // The first scroll is cancelled before the reload can publish new items.
  _binder.BindCommand(*refresh, [this, weak] {
    _pending->CancelFirstScroll();
    if (auto vm = weak.lock()) engine::Forget(vm->RefreshAsync());
  });
  // Only one filter group is shown at a time: Events and Props for the record list, All and Issues
  // for statistics. The hidden group keeps its state for when the mode returns.
  _binder.BindState<bool>(_viewModel->StatisticsModeState(), [statistic, records, stats](const bool& on) {
    statistic->EnableInClassList("is-selected", on);
    UIToolkitElementUtils::SetDisplay(*records, !on);
    UIToolkitElementUtils::SetDisplay(*stats, on);
  });
  _binder.BindClassToggle(*events, "is-selected", _viewModel->ShowEventsState());
  _binder.BindClassToggle(*props, "is-selected", _viewModel->ShowPropertiesState());
  // Both buttons follow one flag, so exactly one of them looks selected.
  _binder.BindState<bool>(_viewModel->ShowIssuesOnlyState(), [all, issues](const bool& on) {
    all->EnableInClassList("is-selected", !on);
    issues->EnableInClassList("is-selected", on);
  });
}

// Rebuilds the whole strip in selection order rather than table order. Bits without a descriptor
// get no chip. Each click handler belongs to its chip and goes away with it on the next rebuild.
void AssistantAnalyticsEntryView::RebuildChips(const std::vector<int32_t>& bits) {
  _strip->Clear();
  for (int32_t bit : bits) {
    const auto* d = AssistantAnalyticsEntryViewModel::GetCapabilityDescriptor(bit);
    if (!d) continue;
    auto* chip = _strip->Add<Button>(d->Label);
    chip->name = "assistant-feature-analytics-capability-chip";
    chip->RemoveFromClassList("button");
    chip->AddToClassList("assistant-feature-analytics-capability-chip");
    AssistantColorPoolIndex::ApplyByIndex(*chip, d->ColorIndex);
    chip->AddClickHandler([this, chip, bit] { OpenMenu(*chip, bit); });
  }
}

// Offers the capabilities not yet selected. With [1, 2] selected, both "+" and the chip for 2 list
// 4, 8, 16 and 32, and the chip adds a Remove entry. With all six selected, a chip offers only
// Remove and "+" has no entries.
void AssistantAnalyticsEntryView::OpenMenu(VisualElement& anchor, std::optional<int32_t> current) {
  std::weak_ptr<AssistantAnalyticsEntryViewModel> weak = _viewModel;
  const auto selected = _viewModel->SelectedCapabilitiesState().Value();
  std::vector<AssistantChipMenu::Item> items;
  for (const auto& d : AssistantAnalyticsEntryViewModel::CapabilityDescriptors()) {
    if (std::find(selected.begin(), selected.end(), d.Capability) != selected.end()) continue;
    if (current && *current == d.Capability) continue;
    const int32_t bit = d.Capability;
    // The entry captures plain values and a weak pointer, so it needs neither the chip nor this
    // function's locals when it is picked.
    items.push_back({d.Label, AssistantColorPoolIndex::GetClass(d.ColorIndex), [weak, current, bit] {
                       auto vm = weak.lock();
                       if (!vm) return;
                       if (current) vm->ReplaceCapability(*current, bit);
                       else vm->AddCapability(bit);
                     }});
  }
  std::optional<AssistantChipMenu::Item> remove;
  if (current)
    remove = AssistantChipMenu::Item{"Remove", "", [weak, bit = *current] {
                                       if (auto vm = weak.lock()) vm->RemoveCapability(bit);
                                     }};
  _menu.Open(_filter->parent() ? *_filter->parent() : *_filter, anchor, std::move(items), std::move(remove));
}

// Skips the refresh while the list is detached or empty; the copied keyword and keys are read when
// rows are bound later.
void AssistantAnalyticsEntryView::RebindInPlace() {
  if (_list->panel() && _list->itemCount() > 0) _list->RefreshItems();
}

// Fills a reused row from _items. It tests the item's own pointers rather than relying on the
// mode, because the mode can flip while the old items are still in place. Each item must hold a
// record or a statistic, since the icon reads the statistic whenever there is no record.
void AssistantAnalyticsEntryView::BindRow(VisualElement& row, int index) {
  if (index < 0 || index >= static_cast<int>(_items.size())) return;
  const auto& item = _items[static_cast<size_t>(index)];
  const auto* record = item.Record.get();
  const auto* stat = item.Statistic.get();
  const bool isEvent = record ? record->Kind == AssistantAnalyticsRecordKind::Event : true;
  const bool isProperty = record && record->Kind == AssistantAnalyticsRecordKind::Property;
  const bool missing = stat && stat->Missing;
  // The expandable test comes first, so a key match alone cannot mark a property or a missing
  // event as open.
  const bool expanded = item.IsExpandable() && item.Key == _expandedItem;
  row.EnableInClassList("is-event", isEvent);
  row.EnableInClassList("is-property", isProperty);
  row.EnableInClassList("is-statistic", stat != nullptr);
  row.EnableInClassList("is-missing", missing);
  row.EnableInClassList("is-selected", expanded);

  auto* icon = row.Q<Label>("icon");
  icon->text = record ? (isProperty ? "◇" : "○") : (missing ? "!" : std::to_string(stat->TotalCount));
  // All four status classes are removed first; otherwise a row reused after an issue would keep
  // its warning colour next to the new one.
  for (const char* c : {"is-issue", "is-warning", "is-ignored", "is-success"}) icon->RemoveFromClassList(c);
  if (stat && _statisticsMode) icon->AddToClassList(AssistantAnalyticsStatusClass(*stat));
  // A record's own check shows on its icon too, so an issue stands out in the list.
  if (record && isEvent && !record->ValidationResult->IsIgnore())
    icon->AddToClassList(record->ValidationResult->IsIssue()     ? "is-issue"
                         : record->ValidationResult->IsWarning() ? "is-warning"
                                                                 : "is-success");

  auto* timestamp = row.Q<Label>("timestamp");
  UIToolkitElementUtils::SetDisplay(*timestamp, !_statisticsMode && record != nullptr);
  if (record) timestamp->text = AssistantTimeFormatter::FormatLocal(record->Time);

  auto* nameText = row.Q<MatchedTextElement>("name");
  auto* missingBox = row.Q<VisualElement>("missing");
  UIToolkitElementUtils::SetDisplay(*nameText, !missing);
  UIToolkitElementUtils::SetDisplay(*missingBox, missing);
  if (missing) row.Q<MatchedTextElement>("missing-name")->SetText(stat->EventName, _keyword);
  else nameText->SetText(item.DisplayName(), _keyword);

  // Labels are recreated on each bind because their number depends on the item. Bits 5 draw the
  // labels for 1 and 4, and bits outside the table draw nothing.
  auto* labels = row.Q<VisualElement>("capabilities");
  labels->Clear();
  const int32_t bits = item.CapabilitiesValue();
  UIToolkitElementUtils::SetDisplay(*labels, !isProperty && bits != 0);
  if (!isProperty && bits != 0) {
    for (const auto& d : AssistantAnalyticsEntryViewModel::CapabilityDescriptors()) {
      if ((bits & d.Capability) == 0) continue;
      auto* l = ClassLabel(*labels, d.Label, {"assistant-feature-analytics-capability-label"});
      AssistantColorPoolIndex::ApplyByIndex(*l, d.ColorIndex);
    }
  }
  BindDetails(*row.Q<VisualElement>("details"), item, expanded);
}

// A record shows its details only when expanded, while a statistic that is not missing keeps its
// summary visible and expansion adds the parameter panel. Clearing first also removes the handlers
// on the old parameter headers.
void AssistantAnalyticsEntryView::BindDetails(VisualElement& details, const AssistantAnalyticsDisplayItem& item,
                                              bool expanded) {
  details.Clear();
  if (item.Record) {
    UIToolkitElementUtils::SetDisplay(details, expanded);
    if (!expanded) return;
    // Only expanded events get this far, so their ValidationResult and Properties must be set;
    // both are dereferenced without a check.
    const auto& r = *item.Record;
    auto section = [&](const char* title, const char* kind, const std::vector<std::pair<std::string, std::string>>& pairs) {
      auto* box = ClassBox(details, {"assistant-feature-analytics-section"});
      ClassLabel(*box, title, {"assistant-feature-analytics-section-header", kind});
      auto row = [&](const std::string& k, const std::string& v) {
        auto* kv = ClassBox(*box, {"assistant-feature-analytics-key-value-row"});
        ClassLabel(*kv, k, {"assistant-feature-analytics-key"});
        ClassLabel(*kv, v, {"assistant-feature-analytics-value"});
      };
      // An empty section still gets one placeholder row, so its title does not stand alone.
      if (pairs.empty()) row("empty", "-");
      for (const auto& [k, v] : pairs) row(k, v);
    };
    std::vector<std::pair<std::string, std::string>> params, props;
    for (const auto& [k, v] : r.Parameters) {
      // An issue is matched by parameter name and appended to the value, so the reader sees the
      // value sent and the complaint about it in one row.
      std::string text = AssistantAnalyticsValueText(v);
      auto issue = r.ValidationResult->IssueMap().find(k);
      if (issue != r.ValidationResult->IssueMap().end()) text += "  ⚠ " + issue->second.Message;
      params.emplace_back(k, text);
    }
    // Issues of parameters the event did not carry.
    for (const auto& [k, issue] : r.ValidationResult->IssueMap())
      if (!r.Parameters.count(k)) params.emplace_back(k, "⚠ " + issue.Message);
    for (const auto& [k, v] : *r.Properties) props.emplace_back(k, v);
    section("PARAMETERS", "is-parameters", params);
    section("PROPERTIES", "is-properties", props);
    return;
  }
  const auto* s = item.Statistic.get();
  UIToolkitElementUtils::SetDisplay(details, s && !s->Missing);
  if (!s || s->Missing) return;
  const int p = AssistantAnalyticsPercentLabelValue(s->Percent);
  auto* summary = ClassBox(details, {"assistant-feature-analytics-statistic-summary"});
  auto* progressRow = ClassBox(*summary, {"assistant-feature-analytics-statistic-progress-row"});
  auto* bar = ClassBox(*progressRow, {"assistant-feature-analytics-statistic-progress"});
  bar->style.flexDirection = FlexDirection::Row;
  auto* fill = ClassBox(*bar, {"assistant-feature-analytics-statistic-progress-fill"});
  // Fill and rest share the bar's width by their grow weights: 38 against 62 for 38 percent. At
  // 120 the rest is held at 0 instead of turning negative, so the bar is full while the label
  // still says 120%.
  fill->style.flexGrow = static_cast<float>(p);
  ClassBox(*bar, {"assistant-feature-analytics-statistic-progress-rest"})->style.flexGrow = static_cast<float>(100 - std::min(p, 100));
  ClassLabel(*progressRow, std::to_string(p) + "%", {"assistant-feature-analytics-statistic-percent"});
  auto* counts = ClassBox(*summary, {"assistant-feature-analytics-statistic-counts"});
  auto count = [&](const char* iconText, int32_t n, const char* state) {
    auto* c = ClassBox(*counts, {"assistant-feature-analytics-statistic-count", state});
    ClassLabel(*c, iconText, {"assistant-feature-analytics-statistic-count-icon", state});
    ClassLabel(*c, std::to_string(n), {"assistant-feature-analytics-statistic-count-label"});
  };
  count("✓", s->SuccessCount, "is-success");
  count("!", s->IssueCount, "is-issue");
  count("△", s->WarningCount, "is-warning");
  count("?", s->IgnoredCount, "is-ignored");
  if (!expanded) return;
  auto* panel = ClassBox(details, {"assistant-feature-analytics-statistic-params-panel"});
  std::weak_ptr<AssistantAnalyticsEntryViewModel> weak = _viewModel;
  const std::string itemKey = item.Key;
  for (const auto& param : s->Parameters) {
    // Compares the combined key that ToggleExpandedParam stores, so both sides must build it with
    // the same function.
    const bool open = _expandedParam == AssistantAnalyticsEntryViewModel::BuildParamExpansionKey(itemKey, param.Name);
    auto* header = ClassBox(*panel, {"assistant-feature-analytics-param-statistic-header", SeverityClass(param.Severity)});
    ClassLabel(*header, open ? "▲" : "▼", {"assistant-feature-analytics-param-statistic-dropdown"});
    ClassLabel(*header, param.Name, {"assistant-feature-analytics-param-statistic-name"});
    ClassLabel(*header, std::to_string(param.Count), {"assistant-feature-analytics-param-statistic-count"});
    // The name and the item key are copied for the handler, because the statistic they come from
    // can be replaced by a refresh while the header still exists.
    const std::string name = param.Name;
    // The parameter's own toggle: the press stops here and does not expand or fold the row.
    header->RegisterCallback<PointerDownEvent>([](PointerDownEvent& e) { e.StopPropagation(); });
    // The release is stopped for every button, so none of them reaches the row, but only button 0
    // toggles. The view model then publishes the new key and the row is bound again, which
    // replaces this header.
    header->RegisterCallback<PointerUpEvent>([weak, itemKey, name](PointerUpEvent& e) {
      e.StopPropagation();
      if (e.button != 0) return;
      if (auto vm = weak.lock()) vm->ToggleExpandedParam(itemKey, name);
    });
    if (!open) continue;
    for (const auto& v : param.Values) {
      auto* valueRow = ClassBox(*panel, {"assistant-feature-analytics-param-statistic-value-row", SeverityClass(v.Severity)});
      ClassLabel(*valueRow, v.Value, {"assistant-feature-analytics-param-statistic-value"});
      ClassLabel(*valueRow, std::to_string(v.Count), {"assistant-feature-analytics-param-statistic-value-count"});
    }
  }
}

// Registers the page through two factories: one makes the view model from the entry's context, the
// other builds the view around that same view model. RequireViewModel turns the base pointer into
// the type the view needs.
std::shared_ptr<AssistantEntryDescriptor> AssistantAnalyticsEntry::CreateDescriptor() {
  return AssistantEntryDescriptor::Create(
      EntryId, "analytics",
      [](std::shared_ptr<AssistantEntryContext> c) { return std::make_shared<AssistantAnalyticsEntryViewModel>(std::move(c)); },
      [](std::shared_ptr<AssistantEntryViewModel> vm) -> std::unique_ptr<VisualElement> {
        return std::make_unique<AssistantAnalyticsEntryView>(RequireViewModel<AssistantAnalyticsEntryViewModel>(vm));
      },
      500, {}, AssistantEntryWindowSize::Large, {TokenStyleSheetResourcePath, FeatureStyleSheetResourcePath});
}

}  // namespace devtools
