// [AssistantGameServicePage] the game-service page: records grouped by player with the current
// one first, names from the games credentials, chips and details, the keyword filter, overlapping
// refreshes, and the installer the game-services package calls.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "devtools/diagnostics/AssistantGameServicePage.h"
#include "devtools/diagnostics/AssistantManager.h"
#include "devtools/diagnostics/AssistantUidocumentHost.h"
#include "engine/core/Task.h"
#include "engine/ui/elements/ElementPanel.h"
#include "framework/core/account/AccountDataStore.h"
#include "framework/core/settings/MavoSettings.h"
#include "framework/gameservices/Achievements.h"
#include "framework/gameservices/GamesCredential.h"
#include "framework/gameservices/LocalAchievementProvider.h"
#include "framework/tests/FrameworkTest.h"

namespace devtools {
namespace {

using namespace engine::elements;
namespace gs = mavo::sdk::framework::gameservices;

// Builds a record at 2 of 5 progress; the defaults make it locked and stored locally, so a test
// spells out just what it checks.
gs::AchievementItem Row(std::string key, std::string player, std::string achievement, int64_t updated,
                        gs::AchievementSyncState sync = gs::AchievementSyncState::LocalOnly, bool unlocked = false) {
  return gs::AchievementItem().CopyWith({.key = std::move(key),
                                         .playerId = std::move(player),
                                         .achievementId = std::move(achievement),
                                         .type = gs::AchievementRecordType::Incremental,
                                         .progress = 2,
                                         .target = 5,
                                         .unlocked = unlocked,
                                         .syncState = sync,
                                         .lastUpdatedAt = updated});
}

// Turns each group into its player id, with a star on the current player, so one vector comparison
// checks both the order and the current flag.
std::vector<std::string> Ids(const std::vector<AssistantGameServicePlayerGroup>& groups) {
  std::vector<std::string> out;
  for (const auto& g : groups) out.push_back(g.PlayerId + (g.IsCurrent ? "*" : ""));
  return out;
}

TEST(AssistantGameServiceGroups, TheCurrentPlayerComesFirstEvenWithoutRecords) {
  // Stands in for the credential lookup: p2 is called Ana, and any other id comes back as its own
  // name.
  auto names = [](const std::string& id) { return id == "p2" ? std::string("Ana") : id; };
  // No records and an empty current id still give one group, under the fallback id local_player.
  const auto none = AssistantGameServiceProvider::BuildPlayerGroups({}, "", names);
  EXPECT_EQ(Ids(none), (std::vector<std::string>{"local_player*"}));
  EXPECT_TRUE(none[0].Records.empty());

  // The current player p3 owns none of these records. p1 stays ahead of p2 although p2 has the
  // newer record, 30 against 20, so the other groups are not sorted by newest update.
  const auto groups = AssistantGameServiceProvider::BuildPlayerGroups(
      {Row("k1", "p1", "Object_Seeker_I", 10), Row("k2", "p2", "Object_Seeker_II", 30), Row("k3", "p1", "", 20)}, "p3",
      names);
  EXPECT_EQ(Ids(groups), (std::vector<std::string>{"p3*", "p1", "p2"}));
  // A group takes the latest time among its records: k1 has 10 and k3 has 20, so p1 shows 20.
  EXPECT_EQ(groups[1].LastUpdatedAt, 20);
  EXPECT_EQ(groups[2].DisplayName, "Ana");
  EXPECT_EQ(groups[1].Records[1].DisplayName, "k3") << "no achievement id nor title: the key";

  // The update time is 0 here, which the details must show as unknown and not as a date in 1970.
  const auto item = AssistantGameServiceProvider::ToRecordItem(Row("k1", "p1", "Object_Seeker_I", 0,
                                                                   gs::AchievementSyncState::Failed, true));
  // Chip order is fixed: lock state, then sync state, then record type.
  EXPECT_EQ(item.Chips, (std::vector<std::string>{"unlocked", "failed", "incremental"}));
  // This must stop the test on a mismatch, because the lines below index into the details by
  // position. A detail added before position 13 shifts those indexes.
  ASSERT_EQ(item.Details.size(), 15u);
  EXPECT_EQ(item.Details[10], (AssistantGameServiceRecordDetail{"progress", "2 / 5"}));
  EXPECT_EQ(item.Details[12], (AssistantGameServiceRecordDetail{"sync state", "Failed"}));
  EXPECT_EQ(item.Details[13], (AssistantGameServiceRecordDetail{"updated", "updated unknown"}));
}

class AssistantGameServiceNamesTest : public mavo::sdk::framework::FrameworkTest {};

TEST_F(AssistantGameServiceNamesTest, TheFirstGamesCredentialOfThePlayerNamesIt) {
  auto& store = mavo::sdk::framework::AccountDataStore::Instance();
  EXPECT_EQ(AssistantGameServiceProvider::CredentialDisplayName("p1"), "p1") << "no credential: the id";
  // The discrete credential is added first and alone, so this step shows that an unbound
  // credential can name the player too.
  store.AddDiscreteCredential(std::make_shared<gs::GamesCredential>("p1", "Ana"));
  EXPECT_EQ(AssistantGameServiceProvider::CredentialDisplayName("p1"), "Ana");
  // The bound credential comes first and decides, even with an empty name.
  store.BindCredential(std::make_shared<gs::GamesCredential>("p1", ""));
  // The empty bound name falls back to the id. It does not fall through to Ana, which the discrete
  // credential still carries.
  EXPECT_EQ(AssistantGameServiceProvider::CredentialDisplayName("p1"), "p1");
  EXPECT_EQ(AssistantGameServiceProvider::CredentialDisplayName("p2"), "p2");
}

TEST_F(AssistantGameServiceNamesTest, TheStoresRecordsOfTheLocalPlayerAreListed) {
  engine.SetLockstep(true);  // each frame waits for the database's answers
  // Writes through the real local provider, so the page's provider below reads a record that went
  // through the store and not a prepared one.
  auto counted = gs::LocalAchievementProvider::Instance()->Increment(gs::Achievements::Object_Seeker_II, 1);
  // Increment completes across frames, so the engine is stepped until it is done. The cap of 600
  // frames, ten seconds of game time, turns a stuck task into a failed assertion instead of a
  // hang.
  for (int i = 0; i < 600 && !counted.IsCompleted(); ++i) engine.Step(1.0f / 60);
  ASSERT_TRUE(counted.IsSucceeded());
  AssistantGameServiceProvider provider;
  auto loaded = provider.LoadSnapshotAsync(AssistantGameServiceDomain::Achievements);
  for (int i = 0; i < 600 && !loaded.IsCompleted(); ++i) engine.Step(1.0f / 60);
  ASSERT_TRUE(loaded.IsSucceeded());
  const auto& players = loaded.Result().Players;
  ASSERT_EQ(Ids(players), (std::vector<std::string>{"local_player*"}));
  ASSERT_EQ(players[0].Records.size(), 1u);
  EXPECT_EQ(players[0].Records[0].DisplayName, "Object_Seeker_II");
  // One step does not unlock this achievement, and nothing has synced it, hence locked and
  // local_only.
  EXPECT_EQ(players[0].Records[0].Chips, (std::vector<std::string>{"locked", "local_only", "incremental"}));
}

// Replaces just the loading step of the real provider, so a test decides what a load returns and
// when it finishes.
class FakeGameService : public AssistantGameServiceProvider {
 public:
  std::vector<AssistantGameServicePlayerGroup> groups;
  // Raised before any waiting, so a load that is still held already counts.
  int loads = 0;
  // Points at an optional owned by the test. A null pointer or an empty optional lets a load
  // finish without waiting; whoever sets it must clear it before that optional goes away.
  std::optional<engine::TaskCompletionSource<void>>* hold = nullptr;
  engine::Task<AssistantGameServiceSnapshot> LoadSnapshotAsync(AssistantGameServiceDomain) override {
    ++loads;
    if (hold && *hold) co_await (*hold)->GetTask();
    // The groups are read after the wait, so a change made while a load is held shows up in its
    // result.
    co_return AssistantGameServiceSnapshot{groups};
  }
};

class AssistantGameServicePageTest : public mavo::sdk::framework::FrameworkTest {
 protected:
  // The base fixture is set up first. The provider and the entry are both registered here, before
  // Open initializes the manager.
  void SetUp() override {
    FrameworkTest::SetUp();
    mavo::sdk::framework::MavoSettings::Instance().DebugMode.Set(true);
    manager = std::make_unique<AssistantManager>();
    // Registered under the base type, which is the type the page's provider is looked up by.
    manager->Providers().Register<AssistantGameServiceProvider>(fake);
    manager->Registry().RegisterEntry(AssistantGameServiceEntry::CreateDescriptor());
    // The empty current id adds a leading local_player group without records. p1 gets one failed
    // and one synced record, p2 one failed record, which gives the keyword test something to
    // separate.
    fake->groups = AssistantGameServiceProvider::BuildPlayerGroups(
        {Row("k1", "p1", "Object_Seeker_I", 10, gs::AchievementSyncState::Failed),
         Row("k2", "p1", "Booster_Expert_I", 10, gs::AchievementSyncState::Synced),
         Row("k3", "p2", "Object_Seeker_II", 30, gs::AchievementSyncState::Failed)},
        "", [](const std::string& id) { return id == "p2" ? std::string("Ana") : id; });
  }
  // The manager goes first, while the framework it was built on is still up.
  void TearDown() override {
    manager.reset();
    FrameworkTest::TearDown();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step(1.0f / 60);
  }
  // Opens the page the way a user does, through the toolbox, with frames in between for the panel
  // to appear and the page to settle. The cast gives null when another page or none is current, so
  // callers assert on the result.
  std::shared_ptr<AssistantGameServiceEntryViewModel> Open() {
    manager->Initialize();
    Frames(5);
    manager->Gate()->GateViewModel().ShowToolbox();
    manager->Gate()->ToolboxViewModel().OpenEntry(manager->Registry().GetEntry("gameService"));
    Frames(40);
    return std::dynamic_pointer_cast<AssistantGameServiceEntryViewModel>(
        manager->Gate()->WindowShellViewModel().CurrentEntryViewModelState().Value());
  }
  // Needs a live host, so call it after Open.
  ElementPanel& Panel() { return *AssistantUidocumentHost::Current()->Panel(); }

  // Shared with the manager, so a test can still change the groups or hold a load after
  // registration.
  std::shared_ptr<FakeGameService> fake = std::make_shared<FakeGameService>();
  std::unique_ptr<AssistantManager> manager;
};

TEST_F(AssistantGameServicePageTest, AKeywordKeepsMatchingRecordsOrWholeGroupsAndGroupsOpenOnATap) {
  auto vm = Open();
  ASSERT_NE(vm, nullptr);
  EXPECT_EQ(Ids(vm->PlayerGroupsState().Value()), (std::vector<std::string>{"local_player*", "p1", "p2"}));
  auto* empty = Panel().root().Q<Label>("assistant-feature-game-service-empty");
  EXPECT_EQ(empty->resolvedStyle().display, DisplayStyle::None) << "the current player's group is shown";

  // Case is ignored. k1 and k3 carry the failed state and stay, the synced k2 drops out of p1, and
  // the recordless local_player group disappears.
  vm->SetSearchKeyword("FAILED");
  auto groups = vm->PlayerGroupsState().Value();
  EXPECT_EQ(Ids(groups), (std::vector<std::string>{"p1", "p2"}));
  EXPECT_EQ(groups[0].Records.size(), 1u);
  EXPECT_EQ(groups[0].Records[0].Key, "k1");
  vm->SetSearchKeyword("ana");
  groups = vm->PlayerGroupsState().Value();
  EXPECT_EQ(Ids(groups), (std::vector<std::string>{"p2"}));
  EXPECT_EQ(groups[0].Records.size(), 1u) << "a match of the name keeps the whole group";
  // The full groups must be back before the next part, which counts both records of p1.
  vm->SetSearchKeyword("");

  // A tap on a player's header opens its records; a tap on a record its details.
  vm->ToggleExpandedPlayer("p1");
  // The key is built from the player id and the record key together, so an expansion belongs to
  // one record of one player.
  vm->ToggleExpandedRecord(AssistantGameServiceEntryViewModel::RecordExpansionKey("p1", "k2"));
  Frames(2);
  // Both rows belong to p1, as the other groups are still folded. The 15 detail rows below come
  // from k2 alone, since k1 stays closed.
  EXPECT_EQ(Panel().root().QueryByClass("assistant-feature-game-service-record").size(), 2u);
  EXPECT_EQ(Panel().root().QueryByClass("assistant-feature-game-service-detail-row").size(), 15u);
  vm->ToggleExpandedPlayer("p1");
  Frames(2);
  EXPECT_TRUE(Panel().root().QueryByClass("assistant-feature-game-service-record").empty());
  EXPECT_EQ(vm->ExpandedRecordKeysState().Value().size(), 1u) << "expansions outlive a fold";
}

TEST_F(AssistantGameServicePageTest, ASecondRefreshWhileOneRunsReturnsAtOnce) {
  auto vm = Open();
  ASSERT_NE(vm, nullptr);
  std::optional<engine::TaskCompletionSource<void>> gate;
  gate.emplace();
  fake->hold = &gate;
  // Opening the page may already have loaded, so the count is taken relative to this point.
  const int before = fake->loads;
  // No frame runs between the two calls and the checks, so the first refresh must reach the
  // provider within the call itself, and the second must return without loading.
  auto first = vm->RefreshAsync();
  auto second = vm->RefreshAsync();
  EXPECT_TRUE(second.IsCompleted());
  EXPECT_EQ(fake->loads, before + 1);
  Frames(2);
  auto* refresh = Panel().root().Q<Button>("assistant-feature-game-service-refresh-button");
  EXPECT_EQ(refresh->text, "Loading");
  // Releases the held load; the frames after it let the refresh finish and the button text follow.
  gate->TrySetResult();
  Frames(3);
  EXPECT_TRUE(first.IsCompleted());
  EXPECT_EQ(refresh->text, "Refresh");
  // Cleared before the gate is emptied, because the fake holds a pointer to this local variable.
  fake->hold = nullptr;
  gate.reset();
}

TEST_F(AssistantGameServicePageTest, TheInstallerAddsTheEntryOnceAndShowsItsChip) {
  // The installer works on the shared manager, so state left by an earlier test is dropped before
  // registering.
  AssistantManager::Instance().Dispose();
  AssistantGameServiceInstaller::ResetForTests();
  AssistantGameServiceInstaller::Register();
  // The second call must do nothing, since the registry throws on an id it already has.
  AssistantGameServiceInstaller::Register();
  auto& shared = AssistantManager::Instance();
  EXPECT_NE(shared.Registry().TryGetEntry("gameService"), nullptr);
  EXPECT_NE(shared.Providers().TryResolve<AssistantGameServiceProvider>(), nullptr);
  const auto entry = shared.Registry().GetEntry("gameService");
  EXPECT_EQ(entry->Title(), "game service");
  EXPECT_EQ(entry->Order(), 600);
  // Leaves no entry or provider behind in the shared manager for later tests.
  shared.Dispose();
}

}  // namespace
}  // namespace devtools
