// [GameServices] the registry and the player context: services set up one after the other with a
// failing one skipped, the refresh of the player id from a sign-in method or the account's stored
// games credentials, one refresh at a time, and a known player never turned back into
// "local_player"; the device-local service and its refresh on the account's start.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/account/AccountDataStore.h"
#include "framework/gameservices/Achievements.h"
#include "framework/gameservices/GameServices.h"
#include "framework/gameservices/GamesCredential.h"
#include "framework/gameservices/LocalAchievementProvider.h"
#include "framework/gameservices/LocalGameService.h"
#include "framework/tests/gameservices/AchievementStoreFixture.h"
#include "framework/tests/gameservices/GameServiceFakes.h"

namespace mavo::sdk::framework::gameservices {
namespace {

using testing::Answer;
using testing::FakeGameService;
using testing::FakeProvider;

// A games sign-in method whose login answers as the test says: a player, an error result, a throw,
// or a hold until the test lets it answer with a player.
class ScriptedGamesDelegate : public IAuthCredentialDelegate {
 public:
  enum class Mode { Player, ErrorResult, Throw, Hold };
  ScriptedGamesDelegate(Mode mode, std::string player = {}) : mode(mode), player(std::move(player)) {}

  AuthType Type() const override { return AuthType::Game; }
  // Only Player mode counts as signed in; a Hold login reports false here although it ends in
  // success once the test releases it.
  bool IsLogin() const override { return mode == Mode::Player; }
  engine::Task<void> Init() override { return engine::CompletedTask(); }
  engine::Task<bool> IsAuthChanged(std::shared_ptr<Credential>) override { return engine::FromResult(false); }
  // ErrorResult finishes normally with a result that carries the error, while Throw leaves the
  // coroutine body as an exception, so a caller has to cope with both forms of failure.
  engine::Task<AuthResult> Login() override {
    // Counted before any branch, so held and failing logins count too, and a test can tell from it
    // whether a refresh has reached its login.
    ++logins;
    if (mode == Mode::Throw) throw std::runtime_error("games sign-in crashed");
    if (mode == Mode::ErrorResult)
      co_return AuthResult::Error(std::make_exception_ptr(std::runtime_error("refused")));
    if (mode == Mode::Hold) {
      // Each held login gets a fresh source, so the test may complete `held` only after the login
      // has begun; a result set earlier would go to the source replaced here.
      held = {};
      co_await held.GetTask();
    }
    co_return AuthResult::Success(std::make_shared<GamesCredential>(player, "", "Player " + player));
  }
  engine::Task<void> Logout() override { return engine::CompletedTask(); }
  std::shared_ptr<Credential> DeserializeCredential(const std::string&) override { return nullptr; }

  Mode mode;
  std::string player;
  int logins = 0;
  engine::TaskCompletionSource<void> held;
};

class GameServicesTest : public testing::AchievementStoreTest {
 protected:
  GameServices& registry = GameServices::Instance();
  // The tests change the player through this reference and read it back through
  // registry.Context(), so they also show that both lead to the same id.
  GameServicesContext& context = registry.ContextInternal();
  testing::Journal journal = testing::NewJournal();

  // Runs one refresh to its end and gives the id it resolved. A null delegate is allowed and means
  // there is no sign-in method.
  std::string Refresh(std::shared_ptr<IAuthCredentialDelegate> delegate) {
    return Run(context.RefreshPlayerIdAsync(std::move(delegate)));
  }
  // Whether a line logged after the first `from` records holds the text.
  static bool LoggedSince(std::size_t from, const std::string& text) {
    const auto records = Log::DumpRecords();
    // `from` is an index taken from an earlier dump, so it fits only while the log keeps its older
    // records; if some were dropped from the front, new lines would be missed.
    for (std::size_t i = from; i < records.size(); ++i)
      if (records[i].Message().find(text) != std::string::npos) return true;
    return false;
  }
  static std::shared_ptr<GamesCredential> Games(const std::string& player) {
    return std::make_shared<GamesCredential>(player, "", "Player " + player);
  }
};

// Each row runs one refresh and shows the order of the sources: the sign-in method, then the bound
// credential, then the one known on the device. With none of them the answer is "local_player",
// but only if the context held no real player: from "p1" it stays "p1".
TEST_F(GameServicesTest, ARefreshResolvesThePlayerAndNeverFallsBackFromAKnownOne) {
  using L = ScriptedGamesDelegate::Mode;
  struct Case {
    const char* name;
    const char* current;
    std::optional<L> login;  // none: no sign-in method
    const char* signedIn;    // the player the method answers with
    const char* bound;       // the account's games credential, bound
    const char* discrete;    // ... or known on the device
    const char* expected;
    const char* line;        // a log line of the refresh
  } cases[] = {
      {"nobody anywhere", "local_player", std::nullopt, "", "", "", "local_player",
       "can not resolve player id and return empty"},
      {"a known player and nothing resolved", "p1", std::nullopt, "", "", "", "p1",
       "Ignore local player fallback and keep current player ID: p1"},
      {"the method names another player", "p1", L::Player, "p2", "", "", "p2", "Game service player ID updated to p2"},
      {"the same player again", "p2", L::Player, "p2", "", "", "p2",
       "current player id is as same as resolved player id : p2"},
      {"a refused sign-in falls back to the bound credential", "local_player", L::ErrorResult, "", "p3", "", "p3",
       "Can not resolve player id because credential is not a GamesCredential"},
      {"a crashing sign-in falls back to the device's credential", "local_player", L::Throw, "", "", "p4", "p4",
       "can not resolve resolve player it with excption : games sign-in crashed"},
      {"the method wins over the store", "local_player", L::Player, "p5", "p6", "", "p5",
       "try to resolve player Id with authDelegate"},
      {"no method: the store, bound first", "local_player", std::nullopt, "", "p6", "p7", "p6",
       "can not resolve player id because authDelegate is null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Taken anew for each row, so a line logged by an earlier row can't satisfy this one.
    const std::size_t from = Log::DumpRecords().size();
    // Without the reset, "p3" bound in the fifth row would still be there in the sixth and win
    // over the device's "p4". The store is fetched after the reset, so no reference from an
    // earlier row is used.
    AccountDataStore::Reset();
    AccountDataStore& store = AccountDataStore::Instance();
    // An empty string in the table means no such credential; the test looks at the first character
    // only.
    if (*c.bound) store.BindCredential(Games(c.bound));
    if (*c.discrete) store.AddDiscreteCredential(Games(c.discrete));
    // The context outlives the rows: the fourth leaves "p2" behind, while the fifth has to begin
    // from "local_player".
    context.SetCurrentPlayerId(c.current);
    std::shared_ptr<ScriptedGamesDelegate> delegate;
    if (c.login) delegate = std::make_shared<ScriptedGamesDelegate>(*c.login, c.signedIn);
    EXPECT_EQ(Refresh(delegate), c.expected);
    EXPECT_EQ(registry.Context().CurrentPlayerId(), c.expected);
    EXPECT_TRUE(LoggedSince(from, c.line)) << c.line;
  }
}

// The first login is held open while a second refresh is already asked for, which makes any
// overlap of the two visible in the login counts.
TEST_F(GameServicesTest, TwoRefreshesStartedTogetherRunOneAfterTheOther) {
  auto first = std::make_shared<ScriptedGamesDelegate>(ScriptedGamesDelegate::Mode::Hold, "p1");
  auto second = std::make_shared<ScriptedGamesDelegate>(ScriptedGamesDelegate::Mode::Player, "p2");
  auto a = context.RefreshPlayerIdAsync(first);
  auto b = context.RefreshPlayerIdAsync(second);
  // Five frames give the second refresh the chance to reach its login if nothing held it back; its
  // count of zero then shows that it is waiting.
  for (int i = 0; i < 5; ++i) engine.Step(1.0f / 60);
  EXPECT_EQ(first->logins, 1);
  EXPECT_EQ(second->logins, 0) << "the second waits for the first's turn";
  // This may be done only now that the first login is known to have begun, because the login
  // creates the source that is completed here.
  first->held.TrySetResult();
  EXPECT_EQ(Run(std::move(a)), "p1");
  EXPECT_EQ(Run(std::move(b)), "p2") << "and sees the id the first left";
  EXPECT_EQ(second->logins, 1);
}

// Covers both ways in: SetupService for a single service, and Initialize for a list in which one
// service fails and one entry is null.
TEST_F(GameServicesTest, ServicesAreSetUpInOrderAndAFailingOneIsSkipped) {
  auto delegateA = std::make_shared<ScriptedGamesDelegate>(ScriptedGamesDelegate::Mode::Player, "a");
  auto delegateC = std::make_shared<ScriptedGamesDelegate>(ScriptedGamesDelegate::Mode::Player, "c");
  auto a = std::make_shared<FakeGameService>("a", journal, std::make_shared<FakeProvider>("pa", journal), delegateA);
  auto broken = std::make_shared<FakeGameService>("b", journal, std::make_shared<FakeProvider>("pb", journal),
                                                  std::make_shared<ScriptedGamesDelegate>(ScriptedGamesDelegate::Mode::Player));
  broken->failInitialize = true;
  auto c = std::make_shared<FakeGameService>("c", journal, std::make_shared<FakeProvider>("pc", journal), delegateC);
  auto store = std::make_shared<GameServiceConfigStore>(Achievements::AllAchievements());

  // A service that can't start gives false and a log line with the exception's type and text; the
  // exception doesn't reach the caller.
  EXPECT_FALSE(Run(registry.SetupService(broken)));
  EXPECT_TRUE(Logged("GameServices", "Game Service Initialization Failed: std::runtime_error: b cannot start"));
  // Cleared so that the order checked below holds nothing but the calls made by Initialize.
  journal->clear();
  // The whole still succeeds with a failing and a null entry. "b" is tried and shows up in the
  // journal, and "c" after it is still set up.
  EXPECT_TRUE(Run(registry.Initialize({a, broken, nullptr, c}, store)));
  EXPECT_EQ(*journal, (std::vector<std::string>{"a:initialize", "b:initialize", "c:initialize"}));
  // Delegates keep the order of setup, and the failed service adds none, although it had one to
  // offer.
  EXPECT_EQ(registry.GameAuthDelegates(), (std::vector<std::shared_ptr<IAuthCredentialDelegate>>{delegateA, delegateC}));
  std::vector<std::string> ids;
  for (const auto& provider : registry.Achievements().SnapshotProviders()) ids.push_back(provider->Id());
  // Providers come out the other way round from the delegates: the service set up last stands
  // first, so "c" after "a" gives "pc", "pa", and "local" stays at the end.
  EXPECT_EQ(ids, (std::vector<std::string>{"pc", "pa", "local"})) << "the broken service's provider is not taken";
  EXPECT_EQ(registry.ConfigStore(), store);
  // The number follows from the list in Achievements::AllAchievements() that the store was built
  // from, so it has to change along with that list.
  EXPECT_EQ(registry.ConfigStore()->Achievements().size(), 35u);

  // A second Initialize replaces the store of the first. A null store turns into an empty one, so
  // ConfigStore() can be used here without a null check.
  Run(registry.Initialize({}, nullptr));
  EXPECT_TRUE(registry.ConfigStore()->Achievements().empty()) << "none given: the empty store";
}

TEST_F(GameServicesTest, TheLocalServiceOpensTheStoreAndRefreshesThePlayerEachTimeTheAccountStarts) {
  const std::shared_ptr<LocalGameService> local = LocalGameService::Instance();
  EXPECT_FALSE(local->IsReady());
  EXPECT_EQ(local->GameAuthDelegate(), nullptr) << "no credential manager yet";
  EXPECT_EQ(local->AchievementProvider(), LocalAchievementProvider::Instance());
  AccountDataStore& store = AccountDataStore::Instance();
  // Bound before the account reports its start, so the refresh set off by Initialize already finds
  // "p8" in the store.
  store.BindCredential(Games("p8"));
  ASSERT_TRUE(store.TransitionTo(AccountDataStatus::Initialized));

  // Two calls at once: one store opened, one subscription (a second one would refresh twice).
  auto first = local->Initialize();
  auto second = local->Initialize();
  Run(std::move(first));
  Run(std::move(second));
  EXPECT_TRUE(local->IsReady());
  EXPECT_TRUE(LocalAchievementProvider::Instance()->IsInitialized());
  // These frames leave room for a refresh that runs on after Initialize itself has finished.
  for (int i = 0; i < 3; ++i) engine.Step(1.0f / 60);
  EXPECT_EQ(registry.Context().CurrentPlayerId(), "p8") << "the account was already up: refreshed at once";

  // Taken after the refresh to "p8" but before the credentials are swapped, so a refresh set off
  // by the unbinding or binding alone would be counted too and break the expected one.
  const std::size_t from = Log::DumpRecords().size();
  store.UnbindCredential(AuthType::Game);
  store.BindCredential(Games("p9"));
  // The store has to leave Initialized first, so that entering it again is a new report of the
  // account's start.
  ASSERT_TRUE(store.TransitionTo(AccountDataStatus::Idle));
  ASSERT_TRUE(store.TransitionTo(AccountDataStatus::Initialized));
  for (int i = 0; i < 3; ++i) engine.Step(1.0f / 60);
  EXPECT_EQ(registry.Context().CurrentPlayerId(), "p9");
  int refreshes = 0;
  const auto records = Log::DumpRecords();
  for (std::size_t i = from; i < records.size(); ++i)
    refreshes += records[i].Message().starts_with("receive resolved player id : ");
  EXPECT_EQ(refreshes, 1) << "one refresh per report of the account's start";
}

}  // namespace
}  // namespace mavo::sdk::framework::gameservices
