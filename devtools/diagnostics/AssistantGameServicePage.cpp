/*
 * Shows locally stored achievement records grouped by player. The provider reads the database and
 * builds one group per player, the current player first; the view model keeps that result as an
 * unfiltered snapshot and derives the published groups from it and the keyword; the view builds
 * its list from the published states. Taps go the other way: a handler calls the view model, a
 * state changes, the view marks itself dirty and its frame tick rebuilds. The installer adds
 * provider and entry to the manager, and the provider must be registered before the view model can
 * load.
 */
#include "devtools/diagnostics/AssistantGameServicePage.h"

#include <algorithm>
#include <set>
#include <unordered_map>

#include <fmt/format.h>

#include "devtools/diagnostics/AssistantFeatureWidgets.h"
#include "devtools/diagnostics/AssistantManager.h"
#include "devtools/diagnostics/AssistantUtils.h"
#include "engine/core/Async.h"
#include "framework/core/account/AccountDataStore.h"
#include "framework/core/log/Log.h"
#include "framework/gameservices/GameServiceDatabase.h"
#include "framework/gameservices/GameServicePropertyKeys.h"
#include "framework/gameservices/GameServices.h"
#include "framework/gameservices/GamesCredential.h"
#include "framework/gameservices/LocalAchievementProvider.h"
#include "uikit/UIToolkit/MatchedTextElement.h"
#include "uikit/UIToolkit/UIToolkitElementUtils.h"

namespace devtools {

using namespace engine::elements;
using namespace mavo::ui::toolkit;
namespace gs = mavo::sdk::framework::gameservices;
using mavo::sdk::framework::Log;

// ---- provider ----

std::string AssistantGameServiceProvider::CredentialDisplayName(const std::string& playerId) {
  auto& store = mavo::sdk::framework::AccountDataStore::Instance();
  // Ordinary credentials are searched before the discrete ones, so a match in the first map wins
  // when both know the player. The braces copy both maps, so the loop does not walk the store's
  // own containers.
  for (const auto& map : {store.Credentials(), store.DiscreteCredentials()}) {
    for (const auto& [type, credential] : map) {
      // The cast gives null for credentials of another kind, which are skipped; without a match
      // the player id itself serves as the name.
      auto games = std::dynamic_pointer_cast<gs::GamesCredential>(credential);
      if (!games || games->PlayerId() != playerId) continue;
      // The first credential of the player decides, even with an empty name.
      return games->PlayerName().empty() ? playerId : games->PlayerName();
    }
  }
  return playerId;
}

AssistantGameServiceRecordItem AssistantGameServiceProvider::ToRecordItem(const gs::AchievementItem& r) {
  AssistantGameServiceRecordItem item;
  item.Key = r.Key();
  // Falls through from achievement id to title to key: with an empty id and the title "First Win"
  // the row is headed "First Win".
  item.DisplayName = !r.AchievementId().empty() ? r.AchievementId() : (!r.Title().empty() ? r.Title() : r.Key());
  item.UpdatedAt = r.LastUpdatedAt();
  item.Domain = AssistantGameServiceDomain::Achievements;
  const bool incremental = r.Type() == gs::AchievementRecordType::Incremental;
  // A state other than Synced and Failed counts as local only, both here and in the second name
  // below. The two spellings serve different places: this one becomes a chip, the other a detail
  // value.
  const char* sync = r.SyncState() == gs::AchievementSyncState::Synced   ? "synced"
                     : r.SyncState() == gs::AchievementSyncState::Failed ? "failed"
                                                                         : "local_only";
  const char* syncName = r.SyncState() == gs::AchievementSyncState::Synced   ? "Synced"
                         : r.SyncState() == gs::AchievementSyncState::Failed ? "Failed"
                                                                             : "LocalOnly";
  // Chip text does three jobs: it is shown, searched by ApplyFilters and used as the key for the
  // chip's colour. An unlocked, synced, single record gets "unlocked", "synced" and "single".
  item.Chips = {r.Unlocked() ? "unlocked" : "locked", sync, incremental ? "incremental" : "single"};
  auto flag = [](bool b) { return std::string(b ? "True" : "False"); };
  // The order here is the order of the detail rows. Labels and values are both searched, so
  // renaming a label changes what a keyword finds. A progress of 3 with a target of 10 reads "3 /
  // 10".
  item.Details = {
      {"key", r.Key()},
      {"player id", r.PlayerId()},
      {"user id", r.UserId()},
      {"provider", r.ProviderId()},
      {"achievement id", r.AchievementId()},
      {"platform id", r.PlatformId()},
      {"title", r.Title()},
      {"type", incremental ? "Incremental" : "Single"},
      {"hidden", flag(r.Hidden())},
      {"points", std::to_string(r.Points())},
      {"progress", fmt::format("{0} / {1}", r.Progress(), r.Target())},
      {"unlocked", flag(r.Unlocked())},
      {"sync state", syncName},
      {"updated", AssistantTimeFormatter::FormatUnixTimeOrUnknown("updated", r.LastUpdatedAt())},
      {"metadata", r.MetadataJson()},
  };
  return item;
}

// Groups the records in one pass, in the order their players first appear, then moves the current
// player to the front and fills in the names. Within a group the records keep the order they came
// in.
std::vector<AssistantGameServicePlayerGroup> AssistantGameServiceProvider::BuildPlayerGroups(
    const std::vector<gs::AchievementItem>& records, const std::string& currentPlayerId, const NameLookup& names) {
  std::vector<AssistantGameServicePlayerGroup> groups;
  std::unordered_map<std::string, size_t> index;
  // The index maps a player id to a position in groups. The returned reference is good until the
  // next call, since adding a group may move the vector's storage.
  auto groupFor = [&](const std::string& id) -> AssistantGameServicePlayerGroup& {
    auto [it, added] = index.try_emplace(id, groups.size());
    if (added) {
      groups.emplace_back();
      groups.back().PlayerId = id;
    }
    return groups[it->second];
  };
  for (const auto& r : records) {
    // Stored and current ids go through the same normalisation; otherwise one player could end up
    // in two groups.
    auto& group = groupFor(gs::GameServicePropertyKeys::NormalizePlayerId(r.PlayerId()));
    group.Records.push_back(ToRecordItem(r));
    group.LastUpdatedAt = std::max(group.LastUpdatedAt, r.LastUpdatedAt());
  }
  const std::string current = gs::GameServicePropertyKeys::NormalizePlayerId(currentPlayerId);
  // Makes the current player's group when no record did, so the search below cannot miss and the
  // rotation has an element to move.
  groupFor(current);
  auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.PlayerId == current; });
  // Brings the current group to the front and keeps the others in order: A, B, C with C current
  // becomes C, A, B. The positions in index are stale from here on, so groupFor must not be called
  // again.
  std::rotate(groups.begin(), it, it + 1);
  for (auto& g : groups) {
    std::string name = names ? names(g.PlayerId) : g.PlayerId;
    g.DisplayName = name.empty() ? g.PlayerId : name;
    g.IsCurrent = g.PlayerId == current;
  }
  return groups;
}

engine::Task<AssistantGameServiceSnapshot> AssistantGameServiceProvider::LoadSnapshotAsync(AssistantGameServiceDomain domain) {
  AssistantGameServiceSnapshot snapshot;
  // Other domains give an empty snapshot, without even a group for the current player.
  if (domain != AssistantGameServiceDomain::Achievements) co_return snapshot;
  co_await gs::LocalAchievementProvider::Instance()->Initialize();
  const std::string current = gs::GameServices::Instance().Context().CurrentPlayerId();
  auto database = gs::GameServiceDatabase::Instance();
  const auto records = co_await database->LoadAchievements();
  snapshot.Players = BuildPlayerGroups(records, current, &CredentialDisplayName);
  co_return snapshot;
}

// ---- view model ----

AssistantGameServiceEntryViewModel::AssistantGameServiceEntryViewModel(std::shared_ptr<AssistantEntryContext> context)
    : AssistantEntryViewModel(std::move(context)) {
  // These states belong to this class's own scope, separate from the base's. ApplyFilters does not
  // check that scope, so its callers must.
  _domain = _bindings.Add(std::make_shared<State<AssistantGameServiceDomain>>(AssistantGameServiceDomain::Achievements));
  _keyword = _bindings.Add(std::make_shared<State<std::string>>(std::string()));
  _groups = _bindings.Add(std::make_shared<State<Groups>>(Groups{}));
  _expandedPlayers = _bindings.Add(std::make_shared<State<Strings>>(Strings{}));
  _expandedRecords = _bindings.Add(std::make_shared<State<Strings>>(Strings{}));
  _loading = _bindings.Add(std::make_shared<State<bool>>(false));
}

void AssistantGameServiceEntryViewModel::Dispose() {
  _bindings.Dispose();
  AssistantEntryViewModel::Dispose();
}

engine::Task<void> AssistantGameServiceEntryViewModel::InitializeAsync() {
  if (_initialized || IsDisposed()) co_return;
  _provider = TryResolveProvider<AssistantGameServiceProvider>();
  if (!_provider) {
    Log::W("[AssistantGameServiceEntryViewModel] game service provider is not registered.", "AssistantGate");
    co_return;
  }
  // Set only once a provider is found, so a call made too early can be repeated later. It is set
  // before the await, so a second call during the first load returns at once.
  _initialized = true;
  co_await RefreshAsync();
}

engine::Task<void> AssistantGameServiceEntryViewModel::RefreshAsync() {
  if (!_provider || _isRefreshing || IsDisposed()) co_return;
  // Holds a share in the view model so that it outlives the awaits even if the page closes
  // meanwhile.
  auto self = shared_from_this();
  _isRefreshing = true;
  _loading->SetIfChanged(true);
  try {
    auto snapshot = co_await _provider->LoadSnapshotAsync(_domain->Value());
    // The load may resume on another thread, and the states are written on the main one. Disposal
    // is tested after the switch because the page may have closed during the load.
    co_await engine::SwitchToMainThread{};
    if (!IsDisposed() && !_bindings.IsDisposed()) {
      _snapshot = std::move(snapshot);
      ApplyFilters();
    }
  } catch (...) {
    // The error is logged and the last snapshot stays on show.
    Log::W("[AssistantGameServiceEntryViewModel] refresh failed.", "AssistantGate", std::current_exception());
  }
  // After a failure the coroutine may still be on another thread, and co_await is not allowed
  // inside a catch block, so the switch stands here. The flag below is cleared on both paths; left
  // set, it would block later refreshes.
  co_await engine::SwitchToMainThread{};
  _isRefreshing = false;
  if (!IsDisposed() && !_bindings.IsDisposed()) _loading->SetIfChanged(false);
}

void AssistantGameServiceEntryViewModel::SetSearchKeyword(const std::string& text) {
  if (_bindings.IsDisposed()) return;
  _keyword->SetIfChanged(text);
  ApplyFilters();
}

void AssistantGameServiceEntryViewModel::SetDomain(AssistantGameServiceDomain domain) {
  if (_bindings.IsDisposed() || _domain->Value() == domain) return;
  _domain->Set(domain);
  _expandedPlayers->Set({});
  _expandedRecords->Set({});
  engine::Forget(RefreshAsync());
}

// The set gives a sorted result without duplicates: toggling b in a, c gives a, b, c, and toggling
// a in a, c gives c.
AssistantGameServiceEntryViewModel::Strings AssistantGameServiceEntryViewModel::Toggle(const Strings& list,
                                                                                       const std::string& value) {
  std::set<std::string> set(list.begin(), list.end());
  if (!set.erase(value)) set.insert(value);
  return {set.begin(), set.end()};
}

void AssistantGameServiceEntryViewModel::ToggleExpandedPlayer(const std::string& playerId) {
  if (!_bindings.IsDisposed()) _expandedPlayers->Set(Toggle(_expandedPlayers->Value(), playerId));
}

void AssistantGameServiceEntryViewModel::ToggleExpandedRecord(const std::string& key) {
  if (!_bindings.IsDisposed()) _expandedRecords->Set(Toggle(_expandedRecords->Value(), key));
}

// Publishes from _snapshot, which stays untouched, so clearing the keyword brings everything back
// without a load.
void AssistantGameServiceEntryViewModel::ApplyFilters() {
  const std::string keyword = _keyword->Value();
  if (AssistantText::Trim(keyword).empty()) {
    _groups->Set(_snapshot.Players);
    return;
  }
  auto has = [&](const std::string& value) { return AssistantText::ContainsIgnoreCase(value, keyword); };
  Groups filtered;
  for (const auto& g : _snapshot.Players) {
    // A hit on the player keeps the whole group, records that do not match included.
    if (has(g.PlayerId) || has(g.DisplayName)) {
      filtered.push_back(g);
      continue;
    }
    // Otherwise a copy holds the matching records alone. A group left with none is dropped, so a
    // player without records is found by id or name only. The time and the current mark stay those
    // of the full group.
    AssistantGameServicePlayerGroup kept = g;
    kept.Records.clear();
    for (const auto& r : g.Records) {
      bool match = has(r.Key) || has(r.DisplayName);
      for (const auto& c : r.Chips) match = match || has(c);
      for (const auto& d : r.Details) match = match || has(d.Key) || has(d.Value);
      if (match) kept.Records.push_back(r);
    }
    if (!kept.Records.empty()) filtered.push_back(std::move(kept));
  }
  _groups->Set(filtered);
}

// ---- view ----

namespace {
bool Has(const std::vector<std::string>& list, const std::string& value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}
}  // namespace

AssistantGameServiceEntryView::AssistantGameServiceEntryView(std::shared_ptr<AssistantGameServiceEntryViewModel> viewModel)
    : AssistantPageView("assistant-feature-game-service-root"), _viewModel(std::move(viewModel)) {
  if (!_viewModel) throw ArgumentNullError("viewModel");
  name = "assistant-feature-game-service-root";
  // Handlers stored in elements take a weak pointer, so a leftover handler neither keeps the view
  // model alive nor calls a dead one.
  std::weak_ptr<AssistantGameServiceEntryViewModel> weak = _viewModel;
  auto* bar = Add<VisualElement>("assistant-feature-game-service-action-bar");
  bar->AddToClassList("assistant-feature-game-service-action-bar");
  auto* refresh = AddButton(*bar, "Refresh", "assistant-feature-game-service-action-button",
                            "assistant-feature-game-service-refresh-button");
  refresh->RemoveFromClassList("assistant-window-toolbar-button");
  auto* searchRow = Add<VisualElement>("assistant-feature-game-service-search-row");
  searchRow->AddToClassList("assistant-feature-game-service-search-row");
  BuildAssistantSearchBox(*searchRow, "assistant-feature-game-service-search-input",
                          "assistant-feature-game-service-search-field", "assistant-feature-game-service-search-placeholder",
                          "Filter Game Service", [weak](const std::string& text) {
                            if (auto vm = weak.lock()) vm->SetSearchKeyword(text);
                          });
  auto* domainRow = Add<VisualElement>("assistant-feature-game-service-domain-row");
  domainRow->AddToClassList("assistant-feature-game-service-domain-row");
  AddLabel(*domainRow, "Domain Filter", "assistant-feature-game-service-domain-title");
  auto* strip = domainRow->Add<VisualElement>("assistant-feature-game-service-domain-strip");
  strip->AddToClassList("assistant-feature-game-service-domain-strip");
  auto* achievements = AddButton(*strip, "Achievements", "assistant-feature-game-service-action-button",
                                 "assistant-feature-game-service-domain-achievements");
  achievements->RemoveFromClassList("assistant-window-toolbar-button");
  achievements->AddToClassList("assistant-feature-game-service-domain-button");
  _empty = AddLabel(*this, "No game service records.", "assistant-feature-game-service-empty");
  _empty->name = "assistant-feature-game-service-empty";
  _list = AddList("assistant-feature-game-service-list", "assistant-feature-game-service-list-content");

  _binder.BindCommand(*refresh, [weak] {
    if (auto vm = weak.lock()) engine::Forget(vm->RefreshAsync());
  });
  _binder.BindCommand(*achievements, [weak] {
    if (auto vm = weak.lock()) vm->SetDomain(AssistantGameServiceDomain::Achievements);
  });
  // A change rebuilds the list on the next frame: it may come from a tap on an element of it.
  auto dirty = [this](const auto&) { _dirty = true; };
  // Four states share this one handler. However many of them change within a frame, the tick
  // rebuilds once and reads the current values.
  _binder.BindState<AssistantGameServiceEntryViewModel::Groups>(_viewModel->PlayerGroupsState(), dirty);
  _binder.BindState<std::string>(_viewModel->SearchKeywordState(), dirty);
  _binder.BindState<std::vector<std::string>>(_viewModel->ExpandedPlayerIdsState(), dirty);
  _binder.BindState<std::vector<std::string>>(_viewModel->ExpandedRecordKeysState(), dirty);
  _binder.BindState<bool>(_viewModel->IsLoadingState(), [refresh](const bool& on) {
    refresh->SetEnabled(!on);
    refresh->text = on ? "Loading" : "Refresh";
  });
  _binder.BindState<AssistantGameServiceDomain>(_viewModel->DomainState(), [achievements](const AssistantGameServiceDomain& d) {
    achievements->EnableInClassList("is-selected", d == AssistantGameServiceDomain::Achievements);
  });
  // Fills the page now and clears the dirty mark; later changes wait for the tick.
  Rebuild();
  _tick = Execute([this] {
    if (_dirty) Rebuild();
  });
  _tick->Every(0);
}

AssistantGameServiceEntryView::~AssistantGameServiceEntryView() { Dispose(); }

// Pausing first keeps the tick, which holds a raw this, from rebuilding a disposed page.
void AssistantGameServiceEntryView::Dispose() {
  if (_tick) _tick->Pause();
  AssistantPageView::Dispose();
}

void AssistantGameServiceEntryView::Rebuild() {
  _dirty = false;
  const auto groups = _viewModel->PlayerGroupsState().Value();
  const std::string keyword = _viewModel->SearchKeywordState().Value();
  const auto players = _viewModel->ExpandedPlayerIdsState().Value();
  const auto records = _viewModel->ExpandedRecordKeysState().Value();
  std::weak_ptr<AssistantGameServiceEntryViewModel> weak = _viewModel;
  auto& content = _list->contentContainer();
  // Removes the elements of the last build, so pointers to rows must not be kept between builds.
  content.Clear();
  // A loaded achievement snapshot holds at least the current player, so after a load the label
  // appears when the keyword matches nothing.
  UIToolkitElementUtils::SetDisplay(*_empty, groups.empty());
  auto highlight = [&](VisualElement& parent, const std::string& text, const std::string& cls) {
    auto* t = parent.Add<MatchedTextElement>(cls, "assistant-feature-game-service-text-segment",
                                             "assistant-feature-game-service-match-segment");
    // Ignored for picking so that a tap on the text reaches the header or record that handles it.
    t->pickingMode = PickingMode::Ignore;
    t->SetText(text, keyword);
    return t;
  };
  auto chip = [&](VisualElement& parent, const std::string& text) {
    auto* l = AddLabel(parent, text, "assistant-feature-game-service-chip");
    AssistantColorPoolIndex::ApplyByKey(*l, text);
  };
  for (const auto& g : groups) {
    const bool open = Has(players, g.PlayerId);
    auto* group = content.Add<VisualElement>("assistant-feature-game-service-player-group");
    group->AddToClassList("assistant-feature-game-service-player-group");
    group->EnableInClassList("is-selected", open);
    auto* header = group->Add<VisualElement>("assistant-feature-game-service-player-header");
    header->AddToClassList("assistant-feature-game-service-player-header");
    // The handler outlives this call and its local groups, so it takes its own copy of the id.
    const std::string playerId = g.PlayerId;
    OnPressed(*header, [weak, playerId] {
      if (auto vm = weak.lock()) vm->ToggleExpandedPlayer(playerId);
    });
    auto* titleRow = header->Add<VisualElement>("assistant-feature-game-service-player-title-row");
    titleRow->AddToClassList("assistant-feature-game-service-player-title-row");
    titleRow->pickingMode = PickingMode::Ignore;
    AddLabel(*titleRow, "⌘ Player", "assistant-feature-game-service-player-title");
    if (g.IsCurrent) chip(*titleRow, "current");
    auto* id = highlight(*header, g.DisplayName, "assistant-feature-game-service-player-id");
    if (g.IsCurrent) id->AddToClassList("assistant-feature-game-service-current-player-id");
    auto* list = group->Add<VisualElement>("assistant-feature-game-service-record-list");
    list->AddToClassList("assistant-feature-game-service-record-list");
    UIToolkitElementUtils::SetDisplay(*list, open);
    // A folded group gets its header and an empty hidden list; its rows are built once it opens. A
    // search does not open groups by itself.
    if (!open) continue;
    for (const auto& r : g.Records) {
      const std::string key = AssistantGameServiceEntryViewModel::RecordExpansionKey(g.PlayerId, r.Key);
      const bool recordOpen = Has(records, key);
      auto* record = list->Add<VisualElement>("assistant-feature-game-service-record");
      record->AddToClassList("assistant-feature-game-service-record");
      record->EnableInClassList("is-selected", recordOpen);
      OnPressed(*record, [weak, key] {
        if (auto vm = weak.lock()) vm->ToggleExpandedRecord(key);
      });
      auto* rheader = record->Add<VisualElement>("assistant-feature-game-service-record-header");
      rheader->AddToClassList("assistant-feature-game-service-record-header");
      rheader->pickingMode = PickingMode::Ignore;
      auto* column = rheader->Add<VisualElement>("assistant-feature-game-service-record-title-column");
      column->AddToClassList("assistant-feature-game-service-record-title-column");
      column->pickingMode = PickingMode::Ignore;
      highlight(*column, r.DisplayName, "assistant-feature-game-service-record-title");
      AddLabel(*column, AssistantTimeFormatter::FormatUnixTimeOrUnknown("updated", r.UpdatedAt),
               "assistant-feature-game-service-timestamp");
      auto* chips = record->Add<VisualElement>("assistant-feature-game-service-chips");
      chips->AddToClassList("assistant-feature-game-service-chips");
      chips->pickingMode = PickingMode::Ignore;
      for (const auto& c : r.Chips) chip(*chips, c);
      auto* details = record->Add<VisualElement>("assistant-feature-game-service-details");
      details->AddToClassList("assistant-feature-game-service-details");
      UIToolkitElementUtils::SetDisplay(*details, recordOpen);
      // Taps on the details stay there: they do not fold the record.
      details->RegisterCallback<PointerUpEvent>([](PointerUpEvent& e) { e.StopPropagation(); });
      if (!recordOpen) continue;
      for (const auto& d : r.Details) {
        auto* row = details->Add<VisualElement>("assistant-feature-game-service-detail-row");
        row->AddToClassList("assistant-feature-game-service-detail-row");
        AddLabel(*row, d.Key, "assistant-feature-game-service-detail-key");
        highlight(*row, d.Value, "assistant-feature-game-service-detail-value");
      }
    }
  }
}

// No gate is given, so the entry is visible in each context. The factories capture nothing, so the
// descriptor keeps no view model alive; one is made per call.
std::shared_ptr<AssistantEntryDescriptor> AssistantGameServiceEntry::CreateDescriptor() {
  return AssistantEntryDescriptor::Create(
      EntryId, "game service",
      [](std::shared_ptr<AssistantEntryContext> c) { return std::make_shared<AssistantGameServiceEntryViewModel>(std::move(c)); },
      &AssistantGameServiceEntry::CreateView, 600, {}, AssistantEntryWindowSize::Large, {StyleSheetResourcePath});
}

std::unique_ptr<VisualElement> AssistantGameServiceEntry::CreateView(std::shared_ptr<AssistantEntryViewModel> viewModel) {
  if (!viewModel) throw ArgumentNullError("viewModel");
  return std::make_unique<AssistantGameServiceEntryView>(RequireViewModel<AssistantGameServiceEntryViewModel>(viewModel));
}

// ---- installer ----

namespace {
bool gRegistered = false;
}

// Can be called repeatedly: the manager is asked what it already holds, and just the missing part
// is added. The flag alone is not enough to return early, so a provider or entry that is no longer
// registered is put back.
void AssistantGameServiceInstaller::Register() {
  AssistantManager& manager = AssistantManager::Instance();
  const bool hasProvider = manager.Providers().TryResolve<AssistantGameServiceProvider>() != nullptr;
  const bool hasEntry = manager.Registry().TryGetEntry(AssistantGameServiceEntry::EntryId) != nullptr;
  if (hasProvider && hasEntry && gRegistered) return;
  if (!hasProvider) manager.Providers().Register<AssistantGameServiceProvider>(std::make_shared<AssistantGameServiceProvider>());
  if (!hasEntry) manager.Registry().RegisterEntry(AssistantGameServiceEntry::CreateDescriptor());
  gRegistered = true;
  if (manager.Gate()) manager.Gate()->Refresh();
}

// Clears the flag alone. Provider and entry stay registered, so the next Register adds nothing
// that is still there but goes on to refresh the gate.
void AssistantGameServiceInstaller::ResetForTests() { gRegistered = false; }

}  // namespace devtools
