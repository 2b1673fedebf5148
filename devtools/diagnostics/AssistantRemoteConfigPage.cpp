/*
 * Shows the remote configuration and lets the user reload or fetch it. The provider turns the
 * manager's records into items, the view model publishes them with the loading and fetching flags
 * as states, and the view copies the items and feeds its list from that copy. Button commands go
 * the other way, from the view through the view model to the provider. Both view model operations
 * may outlast the page, so they check for disposal after each wait.
 */
#include "devtools/diagnostics/AssistantRemoteConfigPage.h"

#include <algorithm>
#include <unordered_map>

#include "devtools/diagnostics/AssistantUidocumentHost.h"
#include "devtools/diagnostics/AssistantUtils.h"
#include "framework/core/log/Log.h"
#include "framework/core/remoteconfig/RemoteConfigManager.h"
#include "uikit/UIToolkit/UIToolkitElementUtils.h"

namespace devtools {

using namespace engine::elements;
using namespace mavo::ui::toolkit;
using mavo::sdk::framework::Log;
using mavo::sdk::framework::RemoteConfigManager;

engine::Task<std::vector<AssistantRemoteConfigItem>> AssistantRemoteConfigProvider::LoadAllAsync() {
  auto& manager = RemoteConfigManager::Instance();
  // One time serves the whole load: the manager reports a single last fetch, and each item gets a
  // copy of it.
  std::optional<std::chrono::system_clock::time_point> fetchTime;
  // Unknown when absent or not past the earliest time by more than a second.
  if (auto ms = manager.LastFetchTime(); ms && *ms > 1000)
    fetchTime = std::chrono::system_clock::time_point{} + std::chrono::milliseconds(*ms);
  std::vector<AssistantRemoteConfigItem> items;
  for (const auto& record : manager.AllValueRecords()) {
    AssistantRemoteConfigItem item;
    item.Key = record.Key;
    item.Value = record.Value;
    item.Source = record.Source == mavo::sdk::framework::RemoteConfigValueSource::Remote ? AssistantRemoteConfigSource::Remote
                                                                                         : AssistantRemoteConfigSource::Default;
    item.FetchTime = fetchTime;
    items.push_back(std::move(item));
  }
  // Sorted by key so that rows keep their places between refreshes, whatever order the manager
  // lists its records in. The comparison is by bytes, so upper-case ASCII letters come before
  // lower-case ones.
  std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.Key < b.Key; });
  co_return items;
}

engine::Task<bool> AssistantRemoteConfigProvider::FetchAsync() {
  co_await RemoteConfigManager::Instance().ForceFetch();
  // Read only after the fetch has been awaited, since before that it would describe an earlier
  // one. A missing status counts as failure.
  const auto status = RemoteConfigManager::Instance().LastFetchStatus();
  co_return status && *status == mavo::sdk::framework::RemoteConfigLastFetchStatus::Success;
}

AssistantRemoteConfigEntryViewModel::AssistantRemoteConfigEntryViewModel(std::shared_ptr<AssistantEntryContext> context)
    : AssistantEntryViewModel(std::move(context)) {
  _items = Bindings().Add(std::make_shared<State<std::vector<AssistantRemoteConfigItem>>>(std::vector<AssistantRemoteConfigItem>{}));
  _loading = Bindings().Add(std::make_shared<State<bool>>(false));
  _fetching = Bindings().Add(std::make_shared<State<bool>>(false));
}

engine::Task<void> AssistantRemoteConfigEntryViewModel::InitializeAsync() {
  if (_started || IsDisposed()) co_return;
  // Set before the first wait, so a second call made while the load is running does not start
  // another. It stays set even when no provider is found.
  _started = true;
  _provider = TryResolveProvider<AssistantRemoteConfigProvider>();
  if (!_provider) {
    Log::W("[AssistantRemoteConfigEntryViewModel] remote config provider is not registered.", "AssistantGate");
    co_return;
  }
  co_await RefreshAsync();
}

engine::Task<void> AssistantRemoteConfigEntryViewModel::RefreshAsync() {
  if (!_provider || IsDisposed()) co_return;
  // Keeps the view model alive until the coroutine ends, even if its page is closed and released
  // during the wait.
  auto self = shared_from_this();
  _loading->SetIfChanged(true);
  try {
    auto items = co_await _provider->LoadAllAsync();
    // The page may have been closed while loading, and its states must not be written after that.
    if (IsDisposed()) co_return;
    _items->Set(items);
  } catch (const std::exception& e) {
    // A failed load leaves the previous items on show; the loading flag is still cleared below.
    Log::W(std::string("[AssistantRemoteConfigEntryViewModel] refresh failed. ") + e.what(), "AssistantGate");
  }
  if (!IsDisposed()) _loading->SetIfChanged(false);
}

engine::Task<void> AssistantRemoteConfigEntryViewModel::FetchAsync() {
  // The fetching flag doubles as the guard against overlapping fetches, so a second request is
  // dropped rather than queued.
  if (!_provider || IsDisposed() || _fetching->Value()) co_return;
  auto self = shared_from_this();
  _fetching->SetIfChanged(true);
  bool ok = false;
  try {
    // If this throws, ok remains false and the failure is reported in the toast like an
    // unsuccessful status.
    ok = co_await _provider->FetchAsync();
  } catch (const std::exception& e) {
    Log::W(std::string("[AssistantRemoteConfigEntryViewModel] fetch failed. ") + e.what(), "AssistantGate");
  }
  if (IsDisposed()) co_return;
  // The items are reloaded after a failed fetch too, so the rows show what the manager holds now.
  // The fetching flag is still on, which keeps the Fetch button disabled until the reload is done.
  co_await RefreshAsync();
  if (IsDisposed()) co_return;
  AssistantUidocumentHost::ShowToast(ok ? "Remote config fetch succeeded." : "Remote config fetch failed.",
                                     ok ? AssistantToastKind::Success : AssistantToastKind::Error, 2);
  _fetching->SetIfChanged(false);
}

AssistantRemoteConfigEntryView::AssistantRemoteConfigEntryView(std::shared_ptr<AssistantRemoteConfigEntryViewModel> viewModel)
    : AssistantPageView("assistant-feature-remote-config-root"), _viewModel(std::move(viewModel)) {
  name = "assistant-feature-remote-config-root";
  auto* toolbar = Add<VisualElement>("assistant-feature-remote-config-toolbar");
  toolbar->AddToClassList("assistant-feature-remote-config-toolbar");
  auto* refresh = AddButton(*toolbar, "Refresh", "assistant-feature-remote-config-action-button",
                            "assistant-feature-remote-config-refresh-button");
  auto* fetch = AddButton(*toolbar, "Fetch", "assistant-feature-remote-config-action-button",
                          "assistant-feature-remote-config-fetch-button");
  _empty = AddLabel(*this, "No remote config values.", "assistant-feature-remote-config-empty");
  _empty->name = "assistant-feature-remote-config-empty";
  _list = static_cast<ListView*>(Add(std::make_unique<ListView>()));
  _list->name = "assistant-feature-remote-config-list";
  _list->AddToClassList("assistant-feature-remote-config-list");
  _list->scrollView().contentContainer().AddToClassList("assistant-feature-remote-config-list-content");
  _list->scrollView().SetScrollerVisibility(ScrollerVisibility::Hidden, ScrollerVisibility::Hidden);
  _list->style.flexGrow = 1;
  _list->style.flexBasis = 0;
  _list->estimatedItemHeight = 40;
  // Records which item index each row element shows at present. It is shared by the two list
  // callbacks and the press handlers, because a row is made once but may be bound to many items in
  // turn.
  auto bound = std::make_shared<std::unordered_map<VisualElement*, int>>();
  _list->makeItem = [this, bound] {
    auto row = std::make_unique<VisualElement>("assistant-feature-remote-config-row");
    row->AddToClassList("assistant-feature-remote-config-row");
    auto* header = row->Add<VisualElement>("assistant-feature-remote-config-header");
    header->AddToClassList("assistant-feature-remote-config-header");
    header->pickingMode = PickingMode::Ignore;
    AddLabel(*header, "", "assistant-feature-remote-config-fetch-time")->name = "fetch-time";
    AddLabel(*header, "", "assistant-feature-remote-config-source-label")->name = "source-label";
    AddLabel(*row, "", "assistant-feature-remote-config-key")->name = "key";
    AddLabel(*row, "", "assistant-feature-remote-config-value")->name = "value";
    VisualElement* raw = row.get();
    // The handler is attached once per row and looks up the index when pressed; an index captured
    // here would be wrong as soon as the row was reused.
    OnPressed(*row, [this, bound, raw] {
      auto it = bound->find(raw);
      // A row may be unbound, or hold an index from a longer list that has since shrunk; such a
      // press does nothing.
      if (it == bound->end() || it->second < 0 || it->second >= static_cast<int>(_items.size())) return;
      const auto& item = _items[static_cast<size_t>(it->second)];
      CopyWithToast(item.Key, item.Value);
    });
    return row;
  };
  // Rebinding must overwrite everything a reused row displays, including its entry in the map, or
  // the row would show or copy its previous item.
  _list->bindItem = [this, bound](VisualElement& row, int index) {
    (*bound)[&row] = index;
    const auto& item = _items[static_cast<size_t>(index)];
    row.Q<Label>("fetch-time")->text = AssistantTimeFormatter::FormatDateTimeOrUnknown("fetch", item.FetchTime);
    auto* source = row.Q<Label>("source-label");
    source->text = item.SourceLabel();
    AssistantColorPoolIndex::ApplyByKey(*source, item.SourceLabel());
    row.Q<Label>("key")->text = item.Key;
    row.Q<Label>("value")->text = item.Value;
  };
  // The commands hold the view model weakly, so the binder's callbacks do not prolong its life.
  std::weak_ptr<AssistantRemoteConfigEntryViewModel> weak = _viewModel;
  _binder.BindCommand(*refresh, [weak] {
    if (auto vm = weak.lock()) {
      // The task is not awaited. The view model catches exceptions from the provider itself, and
      // the buttons follow its states.
      auto t = vm->RefreshAsync();
      (void)t;
    }
  });
  _binder.BindCommand(*fetch, [weak] {
    if (auto vm = weak.lock()) {
      auto t = vm->FetchAsync();
      (void)t;
    }
  });
  _binder.BindState<bool>(_viewModel->IsLoadingState(), [refresh](const bool& on) {
    refresh->text = on ? "Loading" : "Refresh";
    refresh->SetEnabled(!on);
  });
  _binder.BindState<bool>(_viewModel->IsFetchingState(), [fetch](const bool& on) {
    fetch->text = on ? "Fetching" : "Fetch";
    fetch->SetEnabled(!on);
  });
  _binder.BindState<std::vector<AssistantRemoteConfigItem>>(_viewModel->ItemsState(),
                                                            [this](const std::vector<AssistantRemoteConfigItem>& items) {
                                                              // The copy is replaced before the item count
                                                              // changes, because binding a row reads from it by
                                                              // index.
                                                              _items = items;
                                                              UIToolkitElementUtils::SetDisplay(*_empty, items.empty());
                                                              _list->SetItemCount(static_cast<int>(_items.size()));
                                                            });
}

std::shared_ptr<AssistantEntryDescriptor> AssistantRemoteConfigEntry::CreateDescriptor() {
  return AssistantEntryDescriptor::Create(
      EntryId, "remote config",
      [](std::shared_ptr<AssistantEntryContext> c) { return std::make_shared<AssistantRemoteConfigEntryViewModel>(std::move(c)); },
      [](std::shared_ptr<AssistantEntryViewModel> vm) -> std::unique_ptr<VisualElement> {
        // The descriptor hands over a base view model; one of another type raises an error here
        // instead of reaching the view.
        return std::make_unique<AssistantRemoteConfigEntryView>(RequireViewModel<AssistantRemoteConfigEntryViewModel>(vm));
      },
      300, {}, AssistantEntryWindowSize::Large, {TokenStyleSheetResourcePath, FeatureStyleSheetResourcePath});
}

}  // namespace devtools
