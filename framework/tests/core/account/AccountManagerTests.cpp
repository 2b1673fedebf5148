/*
 * Runs the account service from its start to account switching, token refresh and device reports,
 * against a backend that answers inside the test. The fixture sets up the API, core and network,
 * and tests then call the manager and advance time frame by frame. Results are read from four
 * places: the account store, the cloud sign-in, the analytics events and the calls recorded by the
 * game's delegate. Several of these are shared instances, so a test that plays a restart or a
 * second round resets them itself, while the data folder keeps what was saved.
 */
#include "framework/core/account/AccountManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "framework/core/account/AccountDataStore.h"
#include "framework/core/account/AppPropertyAccount.h"
#include "framework/core/account/AuthCredentialManager.h"
#include "framework/core/account/LocalSaaSApiBuilder.h"
#include "framework/core/account/MavoApi.h"
#include "framework/core/analytics/MavoAnalytics.h"
#include "framework/core/appspec/IRevaRuvProtocol.h"
#include "framework/core/appspec/MavoSpecFactory.h"
#include "framework/core/messaging/FirebaseMessagingManager.h"
#include "framework/core/net/NetworkUtils.h"
#include "framework/core/startup/RevaRuv.h"
#include "framework/gameservices/GamesCredential.h"
#include "framework/gameservices/GamesCredentialDelegate.h"
#include "framework/gameservices/GooglePlayGamesAuthAgent.h"
#include "framework/tests/core/account/AccountTestSupport.h"
#include "platform/auth/FirebaseAuth.h"
#include "platform/firebase/FirebaseMessaging.h"

namespace mavo::sdk::framework {
namespace {

using gameservices::GooglePlayGamesAuthAgent;

// The game's side: the Game sign-in method and answers the test chooses; what it was asked.
class RecordingAuthDelegate final : public IAccountAuthDelegate {
 public:
  // The flag is read when the methods are asked for, so a test has to change withGames before it
  // calls Prepare.
  engine::Task<std::vector<std::shared_ptr<IAuthCredentialDelegate>>> BuildSupportedAuthCredentialDelegates() override {
    std::vector<std::shared_ptr<IAuthCredentialDelegate>> methods;
    if (withGames) methods.push_back(std::make_shared<gameservices::GamesCredentialDelegate>());
    co_return methods;
  }
  engine::Task<bool> OnLogin(const AccountAuth&) override { return Answer("login"); }
  engine::Task<bool> OnLogout(const MavoUser&) override { return Answer("logout"); }
  engine::Task<bool> OnAnonymousLogout(const MavoUser&) override { return Answer("anonymous_logout"); }
  engine::Task<bool> OnAnonymousLogin(const AccountAuth&) override { return Answer("anonymous_login"); }
  engine::Task<bool> OnConflict() override { return Answer("conflict"); }
  engine::Task<bool> OnAutoTransition(const TransitionInfo&) override { return Answer("auto_transition"); }
  engine::Task<bool> OnSwitch(const AccountSwitchContext&) override { return Answer("switch"); }
  engine::Task<bool> OnAccountDeleted() override { return Answer("deleted"); }

  int Count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }

  bool withGames = true;
  bool acceptSwitch = true;
  std::vector<std::string> calls;

 private:
  // Writes down the call and returns a finished task, so the entry is there as soon as the manager
  // asks. Only the two questions about switching follow acceptSwitch. The notifications answer
  // true, so a refused switch is not mixed up with a refused login or logout.
  engine::Task<bool> Answer(const std::string& call) {
    calls.push_back(call);
    return engine::FromResult(call == "conflict" || call == "auto_transition" ? acceptSwitch : true);
  }
};

class TestProtocol final : public IRevaRuvProtocol {
 public:
  explicit TestProtocol(IAccountAuthDelegate* delegate) : _delegate(delegate) {}
  IGameAttributeDelegate* GameAttributeDelegate() const override { return nullptr; }
  IAccountAuthDelegate* AccountAuthDelegate() const override { return _delegate; }
  IAdsSpecDelegate* AdsSpecDelegate() const override { return nullptr; }
  IAnalyticsDelegate* AnalyticsDelegate() const override { return nullptr; }
  framework::MigrationDelegate* MigrationDelegate() const override { return nullptr; }
  ICrashMonitor* CrashMonitor() const override { return nullptr; }

 private:
  // Not owned. It points to the fixture's own delegate, which has to live as long as the protocol
  // is in use.
  IAccountAuthDelegate* _delegate;
};

// The account service over the development backend's handlers in the test's data folder, with the
// network up and the game's delegate above.
class AccountManagerTest : public testing::AccountTest {
 protected:
  AccountManagerTest() {
    MavoApi::SetMockSaaSApi(std::make_shared<LocalSaaSApiBuilder>());
    RevaRuv::EnsureCreated(MavoSpecFactory::Create(MavoSpecFactory::Flavors::main),
                           std::make_shared<TestProtocol>(&game), nullptr);
    // The network has to be reported as up, since a failed device report is not retried while it
    // is down.
    Run(NetworkUtils::UpdateConnectivityStatus({NetworkConnection::Wifi}, true));
    // The push token is part of the device record.
    Run(FirebaseMessagingManager::Instance().Initialize());
    Run(FirebaseMessagingManager::Instance().GetToken());
  }
  AccountManager& Manager() { return AccountManager::Instance(); }
  AccountDataStore& Store() { return AccountDataStore::Instance(); }
  std::string Uid() { return Store().Uid().value_or(""); }

  // Frames of unscaled time (the frame clock), landing the backend's answers in each.
  void Seconds(double seconds, float dt = 0.1f) {
    // The small margin stops rounding from adding a frame. Thirty steps of 0.01f add up to
    // slightly less than 0.3, so a plain comparison with 0.3 would run a 31st.
    for (double t = 0; t < seconds - 1e-6; t += dt) engine.Step(dt);
  }
  // Prepare, then Initialize up to the end of the restore and its games check (the rest runs on).
  void Start() {
    Run(Manager().Prepare());
    // Kept in a member and not awaited: Initialize goes on after the restore, and waiting for its
    // end here would run past the moments the tests want to look at.
    start = Manager().Initialize();
    // Two loops because the status first has to leave Idle and then Initializing. They end on
    // success as well as on failure, where the status is Waiting, so a test checks which one it
    // got. Each gives up after 600 frames of 0.01 s, which is 6 s.
    for (int i = 0; i < 600 && Store().AccountDataStatus() == AccountDataStatus::Idle; ++i) engine.Step(0.01f);
    for (int i = 0; i < 600 && Store().AccountDataStatus() == AccountDataStatus::Initializing; ++i) engine.Step(0.01f);
    Seconds(0.3, 0.01f);  // the games check that follows a restore
  }
  // A backend account that the player `id` already signed in to (another device's).
  std::string AccountOfPlayer(const std::string& id) {
    // Signs in through the API directly and not through the manager, so the backend learns of the
    // player while the local store keeps its own user. The code is issued fresh because it is
    // accepted once. A failed sign-in is reported and gives an empty uid.
    const std::string code = platform::gamesservice::GamesService::Instance().IssueServerAuthCodeFor(id);
    auto credential = std::make_shared<gameservices::GamesCredential>(id, code, "p");
    auto user = Run(MavoApi::Instance().LoginMavoWithCredential(credential));
    EXPECT_TRUE(user.IsSucceeded()) << FailureOf(user);
    return user.IsSucceeded() ? user.Result().Uid : std::string();
  }
  // The "revaruv_auth" items sent so far, as "category/name".
  static std::vector<std::string> AuthItems() {
    std::vector<std::string> items;
    for (const auto& event : MavoAnalytics::Instance().Events()) {
      if (event.name != "revaruv_auth") continue;
      // A parameter that is missing or not text becomes an empty string, so an incomplete event
      // shows up as something like "/success" and does not throw.
      auto text = [&](const char* key) {
        auto it = event.parameters.find(key);
        return it != event.parameters.end() && std::holds_alternative<std::string>(it->second)
                   ? std::get<std::string>(it->second)
                   : std::string();
      };
      items.push_back(text("item_category") + "/" + text("item_name"));
    }
    return items;
  }
  // Later matches overwrite earlier ones, so the newest event wins. The parameters are copied out,
  // and the result stays usable if the analytics are reset. Empty when there was no such event.
  static std::optional<ObjectMap> LastEvent(const std::string& name) {
    std::optional<ObjectMap> found;
    for (const auto& event : MavoAnalytics::Instance().Events())
      if (event.name == name) found = event.parameters;
    return found;
  }
  // The search resumes one character after each hit, so overlapping hits would be counted
  // separately.
  static std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
  }
  static bool Contains(const std::vector<std::string>& items, const std::string& item) {
    return std::find(items.begin(), items.end(), item) != items.end();
  }

  RecordingAuthDelegate game;
  engine::Task<void> start;  // the start under way
  platform::firebase::FirebaseAuth& cloud = platform::firebase::FirebaseAuth::Instance();
};

TEST_F(AccountManagerTest, AFirstStartGetsAnAnonymousAccountAndSignsInToTheCloudThreeSecondsLater) {
  Start();
  ASSERT_EQ(Store().AccountDataStatus(), AccountDataStatus::Initialized) << AllLines();
  const std::string uid = Uid();
  EXPECT_FALSE(uid.empty());
  EXPECT_EQ(Store().Credentials().count(AuthType::Anonymous), 1u) << "the anonymous credential is bound";
  EXPECT_EQ(game.Count("anonymous_login"), 1);
  EXPECT_TRUE(Contains(AuthItems(), "auth_process/success"));
  EXPECT_EQ(cloud.CustomTokenSignInCount(), 0);
  // Start has already run 0.3 s past the restore. With 2.4 s more that makes 2.7 s, still short of
  // the 3 s delay, and the 0.6 s that follow bring it to 3.3 s.
  Seconds(2.4);
  EXPECT_EQ(cloud.CustomTokenSignInCount(), 0) << "not before 3 s";
  Seconds(0.6);
  EXPECT_EQ(cloud.CustomTokenSignInCount(), 1);
  ASSERT_TRUE(cloud.CurrentUser());
  EXPECT_EQ(cloud.CurrentUser()->userId, uid) << "the cloud user is the backend user";
  ASSERT_TRUE(Manager().ScheduledFirebaseRefresh());
  // The schedule is compared with the manager's own clock and not with the game time stepped here,
  // hence the tolerance of 0.1 minutes, or 6 s, for the time the test itself takes.
  const auto lead = *Manager().ScheduledFirebaseRefresh() - AccountManager::Clock::now();
  const double minutes = std::chrono::duration<double, std::ratio<60>>(lead).count();
  EXPECT_NEAR(minutes, 55.0, 0.1)
      << "a refresh 55 minutes after the token (no last-refresh time counted as now)";
  EXPECT_TRUE(Store().CurrentDevice()) << "the device was reported";
}

TEST_F(AccountManagerTest, ARestartWithASavedUserMakesNoSignInRequest) {
  Start();
  const std::string uid = Uid();
  ASSERT_FALSE(uid.empty());
  // Long enough for the first run's delayed cloud sign-in to be over before the services are
  // reset.
  Seconds(4);
  // The next process in the same data folder: the services and the cloud user start afresh.
  AccountDataStore::Reset();
  AccountManager::Reset();
  AuthCredentialManager::Reset();
  MavoAnalytics::Reset();
  cloud.SignOut();
  // The log runs on across the restart, so the first run's sign-in is still in it. Comparing the
  // number of occurrences before and after shows that the second start added none.
  const std::size_t signInsBefore = Occurrences(AllLines(), "_loginMavoWithCredential!");
  Start();
  EXPECT_EQ(Store().AccountDataStatus(), AccountDataStatus::Initialized);
  EXPECT_EQ(Uid(), uid);
  EXPECT_EQ(AuthItems(), std::vector<std::string>{}) << "no sign-in and no binding";
  EXPECT_EQ(Occurrences(AllLines(), "_loginMavoWithCredential!"), signInsBefore);
  // The saved user spares the backend sign-in but not the cloud one, which again comes about 3 s
  // after the start.
  Seconds(3.2);
  ASSERT_TRUE(cloud.CurrentUser());
  EXPECT_EQ(cloud.CurrentUser()->userId, uid);
}

TEST_F(AccountManagerTest, WhenEverySignInFailsTheStartRetriesAfter8_10_12UpTo30SecondsForEver) {
  // The delay is 8 s plus 2 s per earlier retry, with a ceiling of 30 s: a count of 10 gives 28,
  // 11 gives 30, and 50 still gives 30.
  for (auto [count, delay] : std::vector<std::pair<int, int>>{{0, 8}, {1, 10}, {2, 12}, {10, 28}, {11, 30}, {50, 30}})
    EXPECT_EQ(AccountManager::InitRetryDelaySeconds(count), delay) << count;
  // The address has to change before the API is reset, because the client built after the reset
  // takes its address from this configuration.
  MavoSaaSApiBuilder::Configure({"https://127.0.0.1:9", "https://127.0.0.1:9", ""});
  MavoApi::Reset();  // the client now built over an address nobody answers at
  // Each frame waits for the refused connection, so an attempt fails in the frame it starts.
  engine.SetLockstep(true);
  Start();
  EXPECT_EQ(Store().AccountDataStatus(), AccountDataStatus::Waiting);
  EXPECT_EQ(Store().InitRetryCount, 1);
  // The game time at which every further attempt failed, counted from the end of the start. An
  // attempt takes a few frames (the stored account, then the refused request), so it fails a
  // little after its delay.
  std::vector<double> failures;
  int seen = Store().InitRetryCount;
  constexpr float kFrame = 0.05f;
  // The four delays add up to 44 s and the loop covers 45. The fifth attempt would follow 16 s
  // after the fourth, so exactly four failures fall inside.
  for (double t = kFrame; t < 8 + 10 + 12 + 14 + 1; t += kFrame) {
    engine.Step(kFrame);
    if (Store().InitRetryCount != seen) failures.push_back(t);
    seen = Store().InitRetryCount;
  }
  ASSERT_EQ(failures.size(), 4u);
  double previous = 0;
  for (std::size_t i = 0; i < failures.size(); ++i) {
    const double delay = 8 + 2.0 * static_cast<double>(i);
    const double gap = failures[i] - previous;
    // The lower bound allows 0.3 s because Start ran that much time after the first failure,
    // before counting began. The upper bound allows 0.5 s for the frames an attempt takes.
    EXPECT_GE(gap, delay - 0.3) << "attempt " << i + 2 << " not before " << delay << " s";
    EXPECT_LE(gap, delay + 0.5) << "attempt " << i + 2 << " after " << delay << " s";
    previous = failures[i];
  }
  // The configuration is shared by the whole process, so it is put back to its defaults for the
  // tests that follow.
  MavoSaaSApiBuilder::Configure({});
}

// The in-game backend asks the games service about each games sign-in: a player's id with a
// made-up, missing or already used code signs nobody in; a code issued for another player does not
// pass for this one.
TEST_F(AccountManagerTest, AGamesSignInCountsOnlyWithACodeTheServiceIssuedForThatPlayer) {
  auto& games = platform::gamesservice::GamesService::Instance();
  const auto signIn = [&](const std::string& player, const std::string& code) {
    return Run(MavoApi::Instance().LoginMavoWithCredential(std::make_shared<gameservices::GamesCredential>(player, code, "p")));
  };
  const std::string code = games.IssueServerAuthCodeFor("P7");
  const std::string others = games.IssueServerAuthCodeFor("P8");
  const struct {
    std::string code;
    const char* why;
  } refused[] = {{"", "no code"}, {"4/made-up", "a made-up code"}, {others, "another player's code"}};
  // Each refusal must also name status 401, which tells a rejected sign-in from a request that
  // failed for some other reason.
  for (const auto& c : refused) {
    auto user = signIn("P7", c.code);
    EXPECT_FALSE(user.IsSucceeded()) << c.why;
    EXPECT_NE(FailureOf(user).find("401"), std::string::npos) << c.why << ": " << FailureOf(user);
  }
  // This code was issued before the three refusals and still works, so failed attempts for the
  // same player do not use it up. The repeat below shows that a successful one does.
  auto user = signIn("P7", code);
  ASSERT_TRUE(user.IsSucceeded()) << FailureOf(user);
  EXPECT_FALSE(user.Result().Uid.empty());
  EXPECT_FALSE(signIn("P7", code).IsSucceeded()) << "a code is good for one sign-in";
}

TEST_F(AccountManagerTest, APlayerOfAnotherAccountSwitchesAnUntouchedAnonymousAccountSilently) {
  // The player's account has to exist on the backend before the bind, or there would be no
  // conflict to resolve.
  const std::string playersAccount = AccountOfPlayer("P1");
  Start();
  const std::string anonymous = Uid();
  ASSERT_NE(anonymous, playersAccount);
  // The player is set only after the start, so that the start itself ends on an anonymous account
  // and the bind below is what meets the conflict.
  GooglePlayGamesAuthAgent::Instance().SetPlayer("P1");
  auto bound = Run(Manager().CheckAndBindGaming());
  ASSERT_TRUE(bound.IsSucceeded());
  EXPECT_TRUE(bound.Result());
  EXPECT_EQ(Uid(), playersAccount);
  EXPECT_EQ(game.Count("conflict") + game.Count("auto_transition"), 0) << "the game is not asked";
  // The anonymous account is left and not merged: the game hears of its logout, and the store then
  // holds the Game credential without the anonymous one.
  EXPECT_EQ(game.Count("anonymous_logout"), 1);
  EXPECT_EQ(Store().Credentials().count(AuthType::Game), 1u);
  EXPECT_EQ(Store().Credentials().count(AuthType::Anonymous), 0u);
  auto items = AuthItems();
  EXPECT_TRUE(Contains(items, "bind_process/conflict"));
  EXPECT_TRUE(Contains(items, "conflict_process/success"));
  auto event = LastEvent("switch_account");
  ASSERT_TRUE(event);
  EXPECT_EQ(std::get<bool>((*event)["silent"]), true);
  EXPECT_EQ(std::get<std::string>((*event)["old_uid"]), anonymous);
  EXPECT_EQ(std::get<std::string>((*event)["new_uid"]), playersAccount);
  // The cloud sign-in follows the switch with a delay, so it needs some frames before the cloud
  // user can be compared.
  Seconds(1);
  ASSERT_TRUE(cloud.CurrentUser());
  EXPECT_EQ(cloud.CurrentUser()->userId, playersAccount) << "the cloud follows the backend account";
}

// Plays the same Game conflict twice, once with the game refusing and once accepting. A refusal
// keeps the account and its data. An acceptance brings the player's account, a "switch" call and
// an emptied database.
TEST_F(AccountManagerTest, WithASocialHistoryTheGameDecidesAndAnAcceptedSwitchMovesTheDatabase) {
  struct Case {
    bool accept;
    bool switched;
    const char* item;
  } cases[] = {{false, false, "conflict_process/user_switch_ignore"}, {true, true, "bind_process/conflict"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.accept);
    const std::string playersAccount = AccountOfPlayer(c.accept ? "P2" : "P3");
    // The resets clear the services' memory but not the saved data, which the calls below clean
    // up. The delegate is the same object in both passes, so its calls are emptied too, or the
    // counts of 1 would add up.
    AccountDataStore::Reset();
    AccountManager::Reset();
    MavoAnalytics::Reset();
    game.calls.clear();
    game.acceptSwitch = c.accept;
    // No player is signed in during the start, so its games check cannot bind anybody before the
    // test does.
    GooglePlayGamesAuthAgent::Instance().SetPlayer("");
    // The saved user and Game credential of the previous pass are wiped. Otherwise the second pass
    // would not begin from an account of its own.
    Run(AppPropertyAccount::SetAccountMavoUser(MavoUser()));
    Run(AppPropertyAccount::DeleteCredential(AuthType::Game));
    // This history is what separates the test from the silent switch above: with an earlier social
    // sign-in on record, the account is no longer replaced without asking.
    Run(AppPropertyAccount::SetHistoricalSocialAuths({"Google"}));
    Start();
    const std::string before = Uid();
    ASSERT_FALSE(before.empty());
    // A trace left in the old account's database. After an accepted switch the same key has to
    // give the default, an empty string.
    Run(storage::AppProperty::Instance().SetString(storage::PropertyKey::General("marker", "t"), before));
    GooglePlayGamesAuthAgent::Instance().SetPlayer(c.accept ? "P2" : "P3");
    auto result = Run(Manager().LoginWith(AuthType::Game));
    ASSERT_TRUE(result.IsSucceeded());
    // A declined switch is a successful call with the result false, not a failure, which is why
    // success is asserted first for both cases.
    EXPECT_EQ(result.Result(), c.switched);
    EXPECT_EQ(game.Count("auto_transition"), 1) << "a Game conflict asks for the automatic transition";
    EXPECT_EQ(Uid(), c.switched ? playersAccount : before);
    EXPECT_TRUE(Contains(AuthItems(), c.item));
    EXPECT_EQ(game.Count("switch"), c.switched ? 1 : 0);
    if (c.switched) {
      auto event = LastEvent("switch_account");
      ASSERT_TRUE(event);
      EXPECT_EQ(std::get<bool>((*event)["silent"]), false);
      auto marker = Run(storage::AppProperty::Instance().GetString(storage::PropertyKey::General("marker", "t"), ""));
      EXPECT_EQ(marker.Result(), "") << "the new account's database holds none of the old one's values";
    }
  }
}

TEST_F(AccountManagerTest, TheTokenRefreshWaits55MinutesAndIgnoresAScheduleOfAnEarlierAccount) {
  Start();
  // Takes the start past its own cloud sign-in, so that no sign-in still under way changes the
  // refresh time while the cases run.
  Seconds(3.2);
  const auto now = AccountManager::Clock::now();
  struct Case {
    const char* name;
    std::optional<std::chrono::minutes> sinceLast;
    std::optional<std::string> scheduledUid;
    bool force;
    bool fetched;
  } cases[] = {
      {"54 minutes", std::chrono::minutes(54), std::nullopt, false, false},
      {"56 minutes", std::chrono::minutes(56), std::nullopt, false, true},
      {"forced at 1 minute", std::chrono::minutes(1), std::nullopt, true, true},
      {"an earlier account's schedule", std::chrono::minutes(56), std::string("someone-else"), false, false},
      {"no last refresh", std::nullopt, std::nullopt, false, true},
  };
  // 54 minutes is below the 55-minute limit and fetches nothing, and 56 does. Force overrides the
  // limit even at 1 minute, and having no last refresh counts as due. The case with another
  // account's uid would be due by time and is dropped for its uid alone.
  for (const Case& c : cases) {
    const std::optional<AccountManager::Clock::time_point> last =
        c.sinceLast ? std::optional(now - *c.sinceLast) : std::nullopt;
    Store().UpdateFirebaseTokenLastRefreshTime(last);
    Run(Manager().RefreshFirebaseTokenIfNeeded(c.force, c.scheduledUid.value_or(Uid())));
    // A fetch is seen by its effect: it moves the last refresh time away from the value written
    // just before. In the last case that means from none to some time.
    const bool fetched = Store().FirebaseTokenLastRefreshTime() != last;
    EXPECT_EQ(fetched, c.fetched) << c.name;
  }
}

TEST_F(AccountManagerTest, AFailingDeviceReportRetriesTwentyTimesAndNeverWhileOffline) {
  // The first four waits are 5 s. From there the listed values 8, 13, 89 and 610 are Fibonacci
  // numbers, and the next one, 987, is cut to the ceiling of 900, where the waits stay.
  for (auto [n, delay] : std::vector<std::pair<int, int>>{{1, 5}, {4, 5}, {5, 8}, {6, 13}, {10, 89}, {14, 610}, {15, 900}, {20, 900}})
    EXPECT_EQ(AccountManager::DeviceReportRetryDelaySeconds(n), delay) << n;
  // A user the backend does not know: every report is refused.
  const MavoUser stranger("nobody", "unknown-token", "fb", 1, "");
  Run(Manager().VerifyOrReportAuthDevice(stranger));
  EXPECT_EQ(Manager().ReportDeviceFailedRetryCount(), 1);
  // The delays add up to about 7,000 s; 8,000 s of 2.5 s frames leave room for all of them.
  Seconds(8000, 2.5f);
  // The first report and 20 retries make 21 failures. The counter stops at 20 and nothing further
  // is scheduled.
  EXPECT_EQ(Manager().ReportDeviceFailedRetryCount(), AccountManager::MaxRetryCount);
  EXPECT_FALSE(Manager().IsDeviceReportRetryPending()) << "the 21st failure is not retried";
  EXPECT_NE(AllLines().find("Max retry count reached (20) or no network, giving up"), std::string::npos);

  // Starts the manager with a fresh counter, so that the missing retry below is due to the network
  // and not to the limit just reached.
  AccountManager::Reset();
  Run(NetworkUtils::UpdateConnectivityStatus({NetworkConnection::None}, true));
  // The flag lets the report go ahead although the network is down. What is checked is the step
  // after its failure, where no retry may be planned.
  Run(Manager().VerifyOrReportAuthDevice(stranger, /*ignoreCheckNetwork=*/true));
  EXPECT_FALSE(Manager().IsDeviceReportRetryPending()) << "offline: no retry";
}

TEST_F(AccountManagerTest, EachChangeThatMattersSendsTheDeviceRecordAgain) {
  using utils::device::DeviceInfo;
  Start();
  Seconds(10);  // the listeners come after the start's pause, and the start's own changes settle
  // Reads the device record as it was last saved. When there is none, an empty record comes back,
  // which does not count as valid.
  auto saved = [&] { return Run(AppPropertyAccount::GetAccountDevice()).Result().value_or(DeviceInfo{}); };
  ASSERT_TRUE(saved().IsValid()) << "the start reported the device";
  auto& hub = MavoAnalytics::Instance();
  struct Case {
    const char* trigger;
    std::function<void()> change;
    // Zero skips this check, as for the push token, whose change has to arrive within the 1.5 s
    // that follow and so does not wait out the 3 s.
    double quiet;  // seconds in which the record must not have moved yet
    std::function<std::optional<std::string>(const DeviceInfo&)> field;
    std::string expected;
  };
  // The cases run in this order on one account. The last uses the same field as the first and
  // therefore needs a different id, or the value left by the first would already match.
  const std::vector<Case> cases = {
      {"a late attribution id", [&] { hub.ApplyAppsFlyerId("1712000000000-4242", false); }, 2.5,
       [](const DeviceInfo& d) { return d.AppsflyerId; }, "1712000000000-4242"},
      {"the advertising id", [&] { hub.ApplyGoogleAdId("38400000-8cf0-11bd-b23e-10b96e40000d", false); }, 2.5,
       [](const DeviceInfo& d) { return d.GpsAdid; }, "38400000-8cf0-11bd-b23e-10b96e40000d"},
      {"a new push token", [] { platform::firebase::FirebaseMessaging::Instance().RaiseNewToken("fresh-push-token-1"); },
       0, [](const DeviceInfo& d) { return d.DeviceToken; }, "fresh-push-token-1"},
      {"the network back after an id changed offline",
       [&] {
         // The id changes while offline, and the 5 s let its 3 s check come and go without
         // sending. The network's return has to start a new check, or the record would keep the
         // old id.
         Run(NetworkUtils::UpdateConnectivityStatus({NetworkConnection::None}, true));
         hub.ApplyAppsFlyerId("1712000000000-0001", false);
         Seconds(5);  // the check finds no network
         Run(NetworkUtils::UpdateConnectivityStatus({NetworkConnection::Wifi}, true));
       },
       2.5, [](const DeviceInfo& d) { return d.AppsflyerId; }, "1712000000000-0001"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.trigger);
    c.change();
    if (c.quiet > 0) {
      Seconds(c.quiet);
      EXPECT_NE(c.field(saved()), c.expected) << "a debounced check waits 3 s";
    }
    // Together with the 2.5 s of quiet this makes 4 s, safely past the 3 s wait.
    Seconds(1.5);
    EXPECT_EQ(c.field(saved()), c.expected);
  }
  EXPECT_NE(AllLines().find("ProcessUserIdChanged "), std::string::npos);
}

TEST_F(AccountManagerTest, ThePreparationsAreAwaitedAtMost100SecondsThenNoMoreAreTaken) {
  // Never completed by the test, so only the time limit can end the wait.
  engine::TaskCompletionSource<bool> never;
  AccountManager::AddPendingPreparation(never);
  game.withGames = false;
  // Prepare and Initialize are called here and not through Start, which would stop waiting for the
  // status to leave Idle after 6 s.
  Run(Manager().Prepare());
  start = Manager().Initialize();
  Seconds(99, 1.0f);
  EXPECT_EQ(Store().AccountDataStatus(), AccountDataStatus::Idle) << "still waiting for the preparation";
  // 99 s have passed in frames of 1 s, and three half-second frames bring the total to 100.5 s,
  // just over the limit. The stage then counts as completed although the preparation never
  // finished.
  Seconds(1.5, 0.5f);
  EXPECT_TRUE(AccountManager::IsPreparationCompleted());
  EXPECT_NE(AllLines().find("Prepare stage error!"), std::string::npos);
  // An addition after the stage has closed does not throw but is logged as not allowed.
  AccountManager::AddPendingPreparation(engine::TaskCompletionSource<bool>());
  EXPECT_NE(AllLines().find("AddPendingPreparation is not allowed"), std::string::npos);
}

}  // namespace
}  // namespace mavo::sdk::framework
