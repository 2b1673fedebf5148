/*
 * Player data moves from a provider through a view model to a view. The provider's asynchronous
 * load returns a snapshot of player groups, each holding record items with their key and value
 * details. The view model keeps that snapshot next to separate observable states for the domain,
 * keyword, shown groups, expanded keys and loading flag. The view shares ownership of the view
 * model and carries a dirty flag for its rebuilds.
 */
#pragma once
// The "game service" page: the achievement records of the game-services store grouped by player
// (the signed-in one first, even without records), with a keyword filter and groups and records
// that open on a tap. The game-services package asks for it once its services are up; the
// developer tools answer by registering the page here.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "devtools/diagnostics/AssistantEntryViewModel.h"
#include "devtools/diagnostics/AssistantPageView.h"
#include "framework/gameservices/AchievementItem.h"

namespace devtools {

enum class AssistantGameServiceDomain { Achievements = 0 };

struct AssistantGameServiceRecordDetail {
  std::string Key, Value;
  // The record item's defaulted comparison compares its vector of details, so it depends on this
  // operator.
  bool operator==(const AssistantGameServiceRecordDetail&) const = default;
};

struct AssistantGameServiceRecordItem {
  std::string Key;
  AssistantGameServiceDomain Domain = AssistantGameServiceDomain::Achievements;
  std::string DisplayName;
  int64_t UpdatedAt = 0;
  std::vector<std::string> Chips;
  std::vector<AssistantGameServiceRecordDetail> Details;
  // Vector members compare in order, so two items with the same chips in a different order are
  // unequal.
  bool operator==(const AssistantGameServiceRecordItem&) const = default;
};

struct AssistantGameServicePlayerGroup {
  std::string PlayerId;
  std::string DisplayName;
  bool IsCurrent = false;
  int64_t LastUpdatedAt = 0;
  std::vector<AssistantGameServiceRecordItem> Records;
  // The comparison goes down through the records to their details. Expansion is not stored here,
  // so opening or closing a group does not make it differ.
  bool operator==(const AssistantGameServicePlayerGroup&) const = default;
};

struct AssistantGameServiceSnapshot {
  std::vector<AssistantGameServicePlayerGroup> Players;
};

class AssistantGameServiceProvider : public IAssistantProvider {
 public:
  // A player's shown name: the games credential's for that id (bound first, then discrete).
  using NameLookup = std::function<std::string(const std::string& playerId)>;

  std::string Id() const override { return "assistant-game-service-provider"; }
  bool IsAvailable() const override { return true; }
  void ApplyGateContext(const AssistantGateContext&) override {}
  void Dispose() override {}

  virtual engine::Task<AssistantGameServiceSnapshot> LoadSnapshotAsync(AssistantGameServiceDomain domain);

  // Names come in through the lookup argument, so grouping is not tied to one source of names;
  // CredentialDisplayName has a signature that fits it.
  static std::vector<AssistantGameServicePlayerGroup> BuildPlayerGroups(
      const std::vector<mavo::sdk::framework::gameservices::AchievementItem>& records, const std::string& currentPlayerId,
      const NameLookup& names);
  static AssistantGameServiceRecordItem ToRecordItem(const mavo::sdk::framework::gameservices::AchievementItem& record);
  static std::string CredentialDisplayName(const std::string& playerId);
};

class AssistantGameServiceEntryViewModel : public AssistantEntryViewModel {
 public:
  using Groups = std::vector<AssistantGameServicePlayerGroup>;
  using Strings = std::vector<std::string>;
  explicit AssistantGameServiceEntryViewModel(std::shared_ptr<AssistantEntryContext> context);

  engine::Task<void> InitializeAsync() override;
  engine::Task<void> RefreshAsync() override;
  void SetSearchKeyword(const std::string& text);
  void SetDomain(AssistantGameServiceDomain domain);
  void ToggleExpandedPlayer(const std::string& playerId);
  void ToggleExpandedRecord(const std::string& expansionKey);
  void Dispose() override;
  // Player "p1" and record "r7" give "p1::r7". The player part keeps the same record key under two
  // players apart, so they can open separately.
  static std::string RecordExpansionKey(const std::string& playerId, const std::string& recordKey) {
    return playerId + "::" + recordKey;
  }

  // These accessors dereference their pointers without a check, so the states must exist before
  // the first call.
  mavo::ui::toolkit::State<AssistantGameServiceDomain>& DomainState() { return *_domain; }
  mavo::ui::toolkit::State<std::string>& SearchKeywordState() { return *_keyword; }
  mavo::ui::toolkit::State<Groups>& PlayerGroupsState() { return *_groups; }
  mavo::ui::toolkit::State<Strings>& ExpandedPlayerIdsState() { return *_expandedPlayers; }
  mavo::ui::toolkit::State<Strings>& ExpandedRecordKeysState() { return *_expandedRecords; }
  mavo::ui::toolkit::State<bool>& IsLoadingState() { return *_loading; }

 private:
  void ApplyFilters();
  // The input list is const and the result is a new list, so a caller must store what comes back
  // for the toggle to count.
  static Strings Toggle(const Strings& list, const std::string& value);

  mavo::ui::toolkit::BindingScope _bindings;
  std::shared_ptr<AssistantGameServiceProvider> _provider;
  // A plain member, not an observable state: assigning it notifies nobody, and observers of the
  // groups state see a change only when that state is set.
  AssistantGameServiceSnapshot _snapshot;
  bool _initialized = false;
  bool _isRefreshing = false;
  std::shared_ptr<mavo::ui::toolkit::State<AssistantGameServiceDomain>> _domain;
  std::shared_ptr<mavo::ui::toolkit::State<std::string>> _keyword;
  std::shared_ptr<mavo::ui::toolkit::State<Groups>> _groups;
  // Expansion is held as strings, not as positions in the groups, so reordered or replaced groups
  // leave these lists valid as they are.
  std::shared_ptr<mavo::ui::toolkit::State<Strings>> _expandedPlayers, _expandedRecords;
  std::shared_ptr<mavo::ui::toolkit::State<bool>> _loading;
};

class AssistantGameServiceEntryView : public AssistantPageView {
 public:
  explicit AssistantGameServiceEntryView(std::shared_ptr<AssistantGameServiceEntryViewModel> viewModel);
  ~AssistantGameServiceEntryView() override;
  void Dispose() override;

 private:
  void Rebuild();
  std::shared_ptr<AssistantGameServiceEntryViewModel> _viewModel;
  engine::elements::Label* _empty = nullptr;
  engine::elements::ScrollView* _list = nullptr;
  // Starts true, so a new view counts as not yet built.
  bool _dirty = true;
  std::shared_ptr<engine::elements::ScheduledItem> _tick;
};

class AssistantGameServiceEntry {
 public:
  static constexpr const char* EntryId = "gameService";
  static constexpr const char* StyleSheetResourcePath = "Assistant/GameService/Feature_GameService";
  static std::shared_ptr<AssistantEntryDescriptor> CreateDescriptor();
  // Takes the base view model, while the view's constructor needs the game-service one, so this
  // view can only be built from a view model of that derived type.
  static std::unique_ptr<engine::elements::VisualElement> CreateView(std::shared_ptr<AssistantEntryViewModel> viewModel);
};

class AssistantGameServiceInstaller {
 public:
  // Adds the provider and the entry when missing (once), and shows the new chip at once.
  static void Register();
  static void ResetForTests();
};

}  // namespace devtools
