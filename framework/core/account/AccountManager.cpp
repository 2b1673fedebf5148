/*
 * Runs the signed-in account from process start onwards: it restores or creates the user, signs in
 * with further credentials, settles backend refusals, switches accounts, and keeps the Firebase
 * sign-in and the device report current. Start-up goes from Prepare to Initialize, which waits for
 * registered preparations, restores the account with timed retries, and 5 s later handles pending
 * deletions and subscribes to data changes. A sign-in passes through LoginWith,
 * AuthenticateMavoAsync, RequestMavoUser and ProcessLogin, with separate handlers for HTTP 409,
 * 404 and 403. Users and credentials go first to AccountDataStore, where observers see them, then
 * to AppPropertyAccount, which LoadAccount reads at the next start.
 */
#include "framework/core/account/AccountManager.h"

#include <algorithm>

#include "engine/core/Async.h"
#include "engine/core/ExceptionInfo.h"
#include "engine/core/ResetRegistry.h"
#include "engine/storage/Json.h"
#include "framework/core/account/AccountDataStore.h"
#include "framework/core/account/AnonymousCredential.h"
#include "framework/core/account/AppPropertyAccount.h"
#include "framework/core/account/AuthCredentialManager.h"
#include "framework/core/account/MavoApi.h"
#include "framework/core/analytics/MavoAnalytics.h"
#include "framework/core/appspec/MavoSpecFactory.h"
#include "framework/core/device/DeviceUtils.h"
#include "framework/core/log/Log.h"
#include "framework/core/messaging/FirebaseMessagingManager.h"
#include "framework/core/net/HttpException.h"
#include "framework/core/net/NetworkUtils.h"
#include "framework/core/package/MavoPackage.h"
#include "framework/core/settings/MavoSettings.h"
#include "framework/core/startup/RevaRuvCore.h"
#include "framework/core/startup/StartSteps.h"
#include "framework/core/storage/AppProperty.h"
#include "framework/core/storage/CommonPropertyExtension.h"
#include "framework/core/storage/MavoDatabase.h"
#include "framework/core/storage/SqlitePropertyStorage.h"
#include "framework/core/utils/MathUtils.h"
#include "framework/core/utils/StringExtensions.h"
#include "platform/auth/FirebaseAuth.h"

namespace mavo::sdk::framework {
namespace {

constexpr const char* kTag = "Account";
constexpr const char* kGameTag = "GameCredential";

// Process-wide: other packages register before the account service exists.
struct Preparation {
  // Completion sources handed in through AddPendingPreparation; EnsurePendingPreparationComplete
  // waits for them and then empties the list.
  std::vector<engine::TaskCompletionSource<bool>> pending;
  // Turns true once the wait is over, whether the preparations succeeded, failed or timed out, and
  // goes back to false only in Reset.
  engine::BehaviorSubject<bool> completed{false};
};
// A function-local static is built on first use, so a package that registers during static
// initialisation in another translation unit still finds it constructed.
Preparation& ThePreparation() {
  static Preparation preparation;
  return preparation;
}

// The running core's spec wins; until the core exists and has one, the main flavour's spec stands
// in, so callers still test the result for null.
std::shared_ptr<const AppSpec> CurrentSpec() {
  RevaRuvCore* reva = RevaRuvCore::Instance();
  if (reva && reva->GetAppSpec()) return reva->GetAppSpec();
  return MavoSpecFactory::Create(MavoSpecFactory::Flavors::main);
}

// Asked afresh at every use: a reset of the process state replaces the store, also while a
// task of the account service waits.
AccountDataStore& Store() { return AccountDataStore::Instance(); }

std::string AuthName(AuthType type) { return AuthUtils::GetAuthName(type); }

void LogStack(const std::string& text, std::exception_ptr error) { Log::E(text + engine::DescribeException(error), kTag, error); }

// Bumped by every reset of the process state: a task of an earlier generation that resumes
// afterwards stops instead of writing into the new state.
int& Generation() {
  static int generation = 0;
  return generation;
}
// Use it after a co_await, with the generation read before that wait. The variadic part is the
// value to return: empty in a Task<void>, `false` in a Task<bool>. Since it expands to a bare
// `if`, do not put an `else` directly after it.
#define RETURN_IF_STALE(generation, ...) \
  if ((generation) != Generation()) co_return __VA_ARGS__

// The initialiser runs before main for its side effect only; the constant exists because a call
// cannot stand alone at namespace scope.
[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { AccountManager::Reset(); });

// Registers the two start-up steps by name. Prepare fills the AuthCredentialManager that
// Initialize relies on when it has to sign in, so the first has to be finished before the second
// starts.
[[maybe_unused]] const bool kStartSteps = StartSteps::Register({
    {"AccountManager.Prepare", [] { return AccountManager::Instance().Prepare(); }},
    {"InitializeAccount", [] { return AccountManager::Instance().Initialize(); }},
});

}  // namespace

engine::Task<std::vector<std::shared_ptr<IAuthCredentialDelegate>>>
EmptyAccountAuthDelegate::BuildSupportedAuthCredentialDelegates() {
  co_return std::vector<std::shared_ptr<IAuthCredentialDelegate>>{};
}

void AccountAnalytics::LogAuthEvent(const std::string& category, const std::string& name, AuthType type) {
  MavoAnalytics::Instance().LogEvent(
      "revaruv_auth", ObjectMap{{"item_category", category}, {"item_name", name}, {"auth_name", AuthName(type)}});
}

AccountManager& AccountManager::Instance() {
  static AccountManager instance;
  return instance;
}

// The generation goes up first, so a suspended task that resumes later finds a mismatch and stops.
// The new state is assigned into the same static object, so its address does not change and
// references to Instance() and captured `this` pointers still point at a live object.
void AccountManager::Reset() {
  ++Generation();
  Instance() = AccountManager();
  ThePreparation().pending.clear();
  ThePreparation().completed.OnNext(false);
}

// ---- preparation -------------------------------------------------------------------------

void AccountManager::AddPendingPreparation(engine::TaskCompletionSource<bool> completion) {
  // Once the wait has ended nobody would look at a new source, so a late registration is dropped
  // with a warning instead of being stored.
  if (IsPreparationCompleted()) {
    Log::W("AddPendingPreparation is not allowed: EnsurePendingPreparationComplete has already been called.", kTag);
    return;
  }
  ThePreparation().pending.push_back(std::move(completion));
}

engine::Observable<bool> AccountManager::ObservablePreparationCompleted() {
  return ThePreparation().completed.AsObservable();
}

bool AccountManager::IsPreparationCompleted() { return ThePreparation().completed.Value(); }

// Holds start-up until the registered preparations end or the timeout passes. Neither a failure
// nor a timeout stops the start: both are logged, and the completed flag is published all the
// same.
engine::Task<void> AccountManager::EnsurePendingPreparationComplete() {
  Preparation& preparation = ThePreparation();
  if (!preparation.pending.empty()) {
    std::vector<engine::Task<bool>> tasks;
    for (const auto& source : preparation.pending) tasks.push_back(source.GetTask());
    bool done = false;
    try {
      // Yields false when the time runs out first. Unscaled time is used, so a changed or paused
      // game time scale does not stretch the wait.
      done = co_await engine::WhenAll(std::move(tasks), PendingPreparationTimeoutSeconds, engine::TimeKind::Unscaled);
    } catch (...) {
      Log::W("Prepare stage error! " + engine::DescribeException(std::current_exception()), kTag);
      // The failure has been logged already; this keeps the timeout warning below from being
      // logged on top of it.
      done = true;
    }
    if (!done) Log::W("Prepare stage error! the preparations did not end in 100 s", kTag);
  }
  preparation.pending.clear();
  preparation.completed.OnNext(true);
}

engine::Task<void> AccountManager::Prepare() {
  // The anonymous method is put in before the delegate's own, so there is a way to sign in even
  // when the game supplies no delegate or an empty list.
  std::vector<std::shared_ptr<IAuthCredentialDelegate>> methods{std::make_shared<AnonymousAuthCredentialDelegate>()};
  auto delegates = co_await Delegate().BuildSupportedAuthCredentialDelegates();
  methods.insert(methods.end(), delegates.begin(), delegates.end());
  co_await AuthCredentialManager::Initialize(std::move(methods));
  co_await engine::SwitchToMainThread();
}

// ---- start-up ----------------------------------------------------------------------------

engine::Task<void> AccountManager::Initialize() {
  // Read once before the first wait and compared after each one, so a reset at any of these points
  // ends the start-up sequence.
  const int generation = Generation();
  co_await EnsurePendingPreparationComplete();
  RETURN_IF_STALE(generation);
  co_await InitializeInternal();
  RETURN_IF_STALE(generation);
  // InitializeInternal also returns when the restore failed and a retry was only scheduled, so
  // what follows does not imply a signed-in user. The listeners therefore check for a valid user
  // themselves before they report.
  co_await engine::DelayMs(5000);
  RETURN_IF_STALE(generation);
  try {
    co_await ProcessUndeletedAccounts();
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    Log::E("Error processing undeleted accounts: " + engine::DescribeException(error), kTag);
    MavoAnalytics::Instance().LogException(error);
  }
  RETURN_IF_STALE(generation);
  // Subscribed last, so the changes made by the restore above do not each set off another device
  // report.
  ListenDataChanged();
  Log::D("ListenDataChanged!! Process Device Report", kTag);
}

// Grows by 2 s per retry from 8 s up to a ceiling of 30 s: count 0 gives 8, count 1 gives 10,
// count 5 gives 18, and from count 11 on (2 * 11 + 8 = 30) it stays at 30. A negative count would
// still give 8.
int AccountManager::InitRetryDelaySeconds(int retryCount) { return std::min(std::max(2 * retryCount + 8, 8), 30); }

// One attempt at restoring the account. An exception and a plain `false` both leave `restored`
// false and lead to Retry, which calls this method again from a timer. There is no limit to the
// number of attempts, only to the delay between them.
engine::Task<void> AccountManager::InitializeInternal() {
  const int generation = Generation();
  Store().TransitionTo(AccountDataStatus::Initializing);
  bool restored = false;
  try {
    Account account = co_await AppPropertyAccount::LoadAccount();
    RETURN_IF_STALE(generation);
    restored = co_await RestoreAccount(std::move(account));
    RETURN_IF_STALE(generation);
    if (!restored) Log::W("Account restoration failed, retrying...", kTag);
  } catch (...) {
    Log::E("Account initialization failed: " + engine::DescribeException(std::current_exception()), kTag);
  }
  // Decided outside the handler so that a thrown error and a refused restore share one path.
  if (!restored) {
    Retry();
    co_return;
  }
  // Cleared on success, so a later series of failures starts again at the shortest delay.
  Store().InitRetryCount = 0;
  Store().TransitionTo(AccountDataStatus::Initialized);
  Log::I("Account initialized successfully!", kTag);
  // Runs after the status is Initialized, because a missing games sign-in must not hold back or
  // fail the start-up; errors in it are caught there.
  co_await CheckAndBindGaming();
}

void AccountManager::Retry() {
  Store().TransitionTo(AccountDataStatus::Waiting);
  // The delay is taken from the count before it is raised: the first retry is logged as #1 but
  // waits for count 0, that is 8 s.
  const int delay = InitRetryDelaySeconds(Store().InitRetryCount);
  ++Store().InitRetryCount;
  Log::I("Account initialization retry #" + std::to_string(Store().InitRetryCount) + " in " + std::to_string(delay) + " s",
         kTag);
  _initRetryTimer = UniTimer::Delayed(std::chrono::seconds(delay), [this] { engine::Forget(InitializeInternal()); });
  _initRetryTimer.Start();
}

// Needs all three: an initialised credential manager, Game among its supported types, and a games
// client id in the app spec. A missing spec counts as unsupported.
bool AccountManager::IsSupportGameLogin() const {
  if (!AuthCredentialManager::IsInitialized()) return false;
  bool hasGame = false;
  for (AuthType type : AuthCredentialManager::Instance().SupportedAuthTypes()) hasGame = hasGame || type == AuthType::Game;
  if (!hasGame) return false;
  auto app = CurrentSpec();
  return app && !app->AppDetails().GameServiceClientId().empty();
}

// Picks the user in a fixed order: the saved one if valid, else a games sign-in, else an anonymous
// one. At most one of gamingAuth and anonymousAuth is set, and neither is when the saved user is
// used. Returning false makes InitializeInternal schedule a retry.
engine::Task<bool> AccountManager::RestoreAccount(Account account) {
  const int generation = Generation();
  try {
    std::optional<MavoUser> user;
    std::optional<AccountAuth> gamingAuth;
    std::optional<AccountAuth> anonymousAuth;
    if (account.User && account.User->IsValid()) {
      user = account.User;
    } else {
      if (IsSupportGameLogin()) gamingAuth = co_await RetrieveGaming();
      RETURN_IF_STALE(generation, false);
      // Anonymous is the last resort, so a player whose games sign-in works does not get a new
      // anonymous account as well.
      if (!gamingAuth) anonymousAuth = co_await RetrieveAnonymous();
      RETURN_IF_STALE(generation, false);
      if (gamingAuth) {
        user = gamingAuth->User;
      } else if (anonymousAuth) {
        user = anonymousAuth->User;
      }
    }
    Log::D("Restore Account saasUser:" + (user ? user->ToString() : std::string("null")) +
               "\ngamingAuth: " + (gamingAuth ? gamingAuth->ToString() : std::string("null")) +
               "\nanonymousAuth: " + (anonymousAuth ? anonymousAuth->ToString() : std::string("null")),
           kTag);
    // The saved device and credentials are published before the user, so an observer told of the
    // user already finds the credentials in the store. This happens even when no user was found,
    // and the retry then publishes them again.
    if (account.Device) Store().UpdateDeviceInfo(account.Device);
    if (!account.Credentials.empty()) {
      std::string lines = "Restore Credentials: ";
      for (const auto& [type, credential] : account.Credentials)
        lines += "\n" + AuthName(type) + ": " + (credential ? credential->ToString() : std::string("null"));
      Log::D(lines, kTag);
      Store().UpdateCredentials(account.Credentials);
    }
    for (const auto& [type, credential] : account.DiscreteCredentials) Store().AddDiscreteCredential(credential);
    // No saved user and no successful sign-in, for example on a first start without network; the
    // retry timer takes over from here.
    if (!user) co_return false;
    co_await UpdateMavoUser(*user);
    RETURN_IF_STALE(generation, false);
    co_await VerifyOrReportAuthDevice(*user);
    RETURN_IF_STALE(generation, false);
    // Only started here for a restored account; ProcessLogin, used by later sign-ins, begins the
    // Firebase sign-in at once.
    StartFirebaseSignInTimer();
    if (anonymousAuth) {
      engine::Forget(BindCredential(anonymousAuth->Credential));
      // The delegate's answer becomes the result of the restore, so false from OnAnonymousLogin
      // leads to another attempt. For a games sign-in below the answer is not used, and only an
      // exception makes the restore fail.
      co_return co_await InvokeAnonymousLogin(*anonymousAuth);
    }
    if (gamingAuth) {
      engine::Forget(BindCredential(gamingAuth->Credential));
      co_await InvokeLogin(*gamingAuth);
    }
    co_return true;
  } catch (...) {
    LogStack("loginWith Anonymous error:", std::current_exception());
  }
  co_return false;
}

// Puts the Firebase sign-in off by FirebaseSignInDelaySeconds, so the restore does not wait for
// it. Its result does not affect the account status; errors are only logged.
void AccountManager::StartFirebaseSignInTimer() {
  _firebaseSignInTimer = UniTimer::Delayed(std::chrono::seconds(FirebaseSignInDelaySeconds), [this] {
    engine::Forget(AuthenticateFirebase(), [](std::exception_ptr error) {
      Log::E("Error during Firebase authentication: " + engine::DescribeException(error), kTag);
    });
  });
  _firebaseSignInTimer.Start();
}

// Signs in with one method and asks the backend for its user, but stores neither: the caller
// decides what to publish. A refused sign-in, a missing credential and an exception all come back
// as nullopt, so the caller can go on to the next method.
engine::Task<std::optional<AccountAuth>> AccountManager::Retrieve(AuthType type, const char* errorText) {
  try {
    AuthResult result = co_await AuthCredentialManager::Instance().LoginWith(type);
    if (!result.IsSuccess() || !result.Credential) co_return std::nullopt;
    MavoUser user = co_await RequestMavoUser(result.Credential);
    co_return AccountAuth{std::move(user), result.Credential, false};
  } catch (...) {
    Log::E(errorText + std::string(" ") + engine::DescribeException(std::current_exception()), kTag);
  }
  co_return std::nullopt;
}

engine::Task<std::optional<AccountAuth>> AccountManager::RetrieveGaming() {
  return Retrieve(AuthType::Game, "_retrieveGaming error!");
}

engine::Task<std::optional<AccountAuth>> AccountManager::RetrieveAnonymous() {
  return Retrieve(AuthType::Anonymous, "_retrieveAnonymous error!");
}

// ---- sign-in with a credential -----------------------------------------------------------

engine::Task<bool> AccountManager::LoginWith(AuthType type) {
  try {
    AuthResult result = co_await AuthCredentialManager::Instance().LoginWith(type);
    if (result.IsSuccess() && result.Credential) co_return co_await AuthenticateMavoAsync(result.Credential);
    Log::W("Login failed for " + AuthName(type) + ". Error: " +
               (result.ErrorCause ? engine::DescribeException(result.ErrorCause) : std::string("none")),
           kTag);
  } catch (...) {
    Log::E("Login failed for " + AuthName(type) + ": " + engine::DescribeException(std::current_exception()), kTag);
  }
  co_return false;
}

// A discrete credential counts as well as a bound one, so a method the backend refused with 403
// still answers true here. Without a uid the answer is false whatever the maps hold.
engine::Task<bool> AccountManager::HaveLoginedWith(AuthType type) {
  if (!Store().HasUid()) co_return false;
  co_return Store().Credentials().count(type) != 0 || Store().DiscreteCredentials().count(type) != 0;
}

// Chooses between two backend calls. Without a uid, or with an anonymous credential, it logs in
// and gets that credential's user; otherwise it associates the credential with the current user.
// Nothing is stored here, and exceptions pass through, since AuthenticateMavoAsync needs the HTTP
// status to choose its handler.
engine::Task<MavoUser> AccountManager::RequestMavoUser(std::shared_ptr<Credential> credential) {
  if (!Store().HasUid() || credential->IsAnonymous()) {
    std::shared_ptr<Credential> fresh = co_await credential->RefreshAsync();
    Log::D("_loginMavoWithCredential! " + fresh->ToString(), kTag);
    MavoUser user = co_await MavoApi::Instance().LoginMavoWithCredential(fresh);
    AccountAnalytics::LogAuthEvent("auth_process", "success", credential->Type());
    co_return user;
  }
  Log::D("_associateCredential!", kTag);
  // A binding proves the sign-in afresh too: a games auth code is good for one use.
  std::shared_ptr<Credential> fresh = co_await credential->RefreshAsync();
  MavoUser user = co_await MavoApi::Instance().AssociateCredential(fresh);
  AccountAnalytics::LogAuthEvent("bind_process", "success", credential->Type());
  co_return user;
}

engine::Task<bool> AccountManager::AuthenticateMavoAsync(std::shared_ptr<Credential> credential) {
  // Carries the HTTP status out of the handler, because C++ does not allow co_await inside a catch
  // block and the follow-ups below have to wait. An exception that is not an HttpException returns
  // false before the switch.
  int status = 0;
  try {
    MavoUser user = co_await RequestMavoUser(credential);
    co_await ProcessLogin(AccountAuth{user, credential, false});
    if (credential->IsThirdPart()) co_await ProcessThirdPartAsync(user);
    co_return true;
  } catch (const HttpException& e) {
    Log::W("Authentication failed for " + AuthName(credential->Type()) + ": " + e.what(), kTag);
    status = e.StatusCode();
  } catch (...) {
    Log::W("Authentication failed for " + AuthName(credential->Type()) + ": " + engine::DescribeException(std::current_exception()),
           kTag);
    co_return false;
  }
  switch (status) {
    // The association conflicts with an existing one. ProcessConflictAsync logs in with the
    // credential instead, either silently or after asking the delegate.
    case 409:
      AccountAnalytics::LogAuthEvent("bind_process", "conflict", credential->Type());
      co_return co_await ProcessConflictAsync(credential);
    // The association was rejected as not found, so the same credential is tried as a plain login,
    // without asking the player.
    case 404:
      AccountAnalytics::LogAuthEvent("bind_process", "invalid", credential->Type());
      co_return co_await ProcessInvalidAssociateAsync(credential);
    // The sign-in is refused for this user; the credential is kept as a discrete one and the
    // result stays false.
    case 403:
      AccountAnalytics::LogAuthEvent("bind_process", "forbidden", credential->Type());
      co_return co_await ProcessForbiddenAsync(credential);
    default:
      co_return false;
  }
}

// The store comes first, so observers and the next backend request see the user before the slower
// save ends. Once ListenDataChanged has run, each call also triggers a debounced device check,
// including those that only replace the Firebase token. `user` is moved from in the last line, so
// any new use belongs above it.
engine::Task<void> AccountManager::UpdateMavoUser(MavoUser user) {
  AccountDataStore::Instance().UpdateMavoUser(user);
  MavoAnalytics::Instance().ApplyUserId(user.Uid, true);
  co_await AppPropertyAccount::SetAccountMavoUser(std::move(user));
}

// A null credential is ignored. Otherwise memory is updated before storage, the same order as in
// UpdateMavoUser.
engine::Task<void> AccountManager::BindCredential(std::shared_ptr<Credential> credential) {
  if (!credential) co_return;
  AccountDataStore::Instance().BindCredential(credential);
  co_await AppPropertyAccount::SaveCredential(credential);
}

engine::Task<void> AccountManager::UnbindCredential(AuthType type) {
  AccountDataStore::Instance().UnbindCredential(type);
  co_await AppPropertyAccount::DeleteCredential(type);
  // The anonymous sign-in has a secret key of its own in storage, which goes away together with
  // its credential.
  if (type == AuthType::Anonymous) co_await AppPropertyAccount::ClearAnonymousSecretKey();
}

// The common end of a successful sign-in: publish and save the user, then the credential, report
// the device, start Firebase, and tell the delegate last, when the store already holds the new
// account. An exception from the delegate is not caught here and reaches the caller.
engine::Task<void> AccountManager::ProcessLogin(AccountAuth auth) {
  const int generation = Generation();
  co_await UpdateMavoUser(auth.User);
  RETURN_IF_STALE(generation);
  co_await BindCredential(auth.Credential);
  RETURN_IF_STALE(generation);
  // A device report is secondary; if it fails, the sign-in still goes on.
  try {
    co_await VerifyOrReportAuthDevice(auth.User);
  } catch (...) {
    Log::E("Error during device authentication: " + engine::DescribeException(std::current_exception()), kTag);
  }
  RETURN_IF_STALE(generation);
  // Not awaited, so the delegate hears of the login without waiting for Firebase, and a failure
  // there leaves the backend sign-in intact.
  engine::Forget(AuthenticateFirebase(), [](std::exception_ptr error) {
    Log::E("Error during Firebase authentication: " + engine::DescribeException(error), kTag);
  });
  if (auth.Credential && auth.Credential->IsAnonymous()) {
    co_await InvokeAnonymousLogin(auth);
  } else {
    co_await InvokeLogin(auth);
  }
}

engine::Task<void> AccountManager::ProcessThirdPartAsync(MavoUser newUser) {
  const CredentialMap bound = Store().Credentials();
  auto game = bound.find(AuthType::Game);
  if (newUser.Uid == Store().Uid().value_or(std::string()) || game == bound.end()) co_return;
  Store().AddDiscreteCredential(game->second);
  co_await AppPropertyAccount::SaveDiscreteCredential(game->second);
  engine::Forget(UnbindCredential(AuthType::Game));
}

// Remembers the credential without binding it, so HaveLoginedWith still finds it while the current
// user stays as it is. The result is false because no sign-in took place.
engine::Task<bool> AccountManager::ProcessForbiddenAsync(std::shared_ptr<Credential> credential) {
  Log::W("[403] loginMavoWith 403 forbidden! " + credential->ToString(), kTag);
  AccountDataStore::Instance().AddDiscreteCredential(credential);
  co_await AppPropertyAccount::SaveDiscreteCredential(credential);
  co_return false;
}

engine::Task<bool> AccountManager::ProcessInvalidAssociateAsync(std::shared_ptr<Credential> credential) {
  Log::W(std::string("[404] loginWith 404 hasUid:$") + (AccountDataStore::Instance().HasUid() ? "True" : "False"), kTag);
  try {
    // The credential was already spent on the failed association, so a fresh one is taken for the
    // login, and it is the fresh one that ProcessLogin binds.
    std::shared_ptr<Credential> fresh = co_await credential->RefreshAsync();
    Log::D("[404] silent _loginMavoWithCredential", kTag);
    MavoUser user = co_await MavoApi::Instance().LoginMavoWithCredential(fresh);
    co_await ProcessLogin(AccountAuth{std::move(user), fresh, false});
    co_return true;
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    Log::E("[404] loginWithCredential[" + AuthName(credential->Type()) + "] error:" + engine::DescribeException(error) + ", ", kTag, error);
  }
  co_return false;
}

// ---- conflicts ---------------------------------------------------------------------------

engine::Task<bool> AccountManager::ProcessConflictAsync(std::shared_ptr<Credential> credential) {
  // The stored set also names the anonymous and games sign-ins (every saved credential joins it);
  // only the social ones count here, else no account could ever switch silently.
  std::set<std::string> history = co_await AppPropertyAccount::GetHistoricalSocialAuths();
  std::erase_if(history, [](const std::string& name) {
    return name == AuthName(AuthType::Anonymous) || name == AuthName(AuthType::Game);
  });
  const std::optional<MavoUser> oldUser = Store().User();
  // Taken before any step replaces the user in the store, because the switch_account event needs
  // both uids.
  const std::string oldUid = oldUser ? oldUser->Uid : std::string();
  const AuthType type = credential->Type();

  // A purely anonymous user who has never used a social sign-in is switched without a question.
  // With history {"Anonymous", "Game"} by their auth names, both are erased above and the set is
  // empty; one social name left in it is enough to take the manual path.
  if (Store().IsAnonymous() && history.empty()) {
    Log::I("[409] associate conflict: silent _loginMavoWithCredential! " + credential->ToString(), kTag);
    try {
      // An error from the delegate is logged and counted, but does not stop the switch.
      if (oldUser) co_await InvokeAnonymousLogout(*oldUser);
    } catch (...) {
      Log::E("[409] InvokeAnonymousLogout error! " + engine::DescribeException(std::current_exception()), kTag);
      AccountAnalytics::LogAuthEvent("conflict_process", "logout_failed", type);
    }
    try {
      // Done before the login, so the anonymous credential is not left bound next to the new
      // account's credential.
      co_await UnbindCredential(AuthType::Anonymous);
      std::shared_ptr<Credential> fresh = co_await credential->RefreshAsync();
      MavoUser newUser = co_await MavoApi::Instance().LoginMavoWithCredential(fresh);
      co_await ProcessLogin(AccountAuth{newUser, fresh, false});
      MavoAnalytics::Instance().LogEvent("switch_account", ObjectMap{{"auth", AuthName(type)},
                                                                     {"old_uid", oldUid},
                                                                     {"new_uid", newUser.Uid},
                                                                     {"silent", true}});
      Log::I("[409] Switch Account completed!", kTag);
      AccountAnalytics::LogAuthEvent("conflict_process", "success", type);
      co_return true;
    } catch (...) {
      const std::exception_ptr error = std::current_exception();
      Log::E("[409] silent loginWithCredential[" + AuthName(type) + "] error:" + engine::DescribeException(error) + ", ", kTag, error);
      AccountAnalytics::LogAuthEvent("conflict_process", "login_failed", type);
    }
    co_return false;
  }

  Log::I("[409] associate conflict: manually _loginMavoWithCredential! " + credential->ToString(), kTag);
  // The manual path logs in first and asks afterwards: only the returned uid shows whether this is
  // another account at all. Nothing is published until the switch is accepted, so a refusal leaves
  // the current user in place.
  MavoUser newUser;
  std::shared_ptr<Credential> fresh;
  try {
    fresh = co_await credential->RefreshAsync();
    newUser = co_await MavoApi::Instance().LoginMavoWithCredential(fresh);
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    Log::E("[409] loginWithCredential[" + AuthName(type) + "] error:" + engine::DescribeException(error) + ", ", kTag, error);
    AccountAnalytics::LogAuthEvent("conflict_process", "login_failed", type);
    co_return false;
  }
  // The credential belongs to the account already signed in, so there is nothing to switch. It is
  // bound in its fresh form and the delegate is told, without the full ProcessLogin.
  if (newUser.Uid == oldUid) {
    Log::I("[409] loginWithCredential same user!", kTag);
    co_await BindCredential(fresh);
    AccountAnalytics::LogAuthEvent("conflict_process", "success", type);
    co_await InvokeLogin(AccountAuth{newUser, fresh, false});
    co_return true;
  }
  TransitionInfo transition{newUser, fresh, oldUser};
  bool accepted = false;
  try {
    // For Game the delegate receives both users and decides through OnAutoTransition; for other
    // types it is asked through OnConflict. If either throws, `accepted` stays false and the case
    // ends like a refusal.
    accepted = type == AuthType::Game ? co_await InvokeAutoTransition(transition) : co_await InvokeConflict();
  } catch (...) {
    Log::E("[409] InvokeConflict error! " + engine::DescribeException(std::current_exception()), kTag);
    AccountAnalytics::LogAuthEvent("conflict_process", "user_switch_failed", type);
  }
  if (!accepted) {
    AccountAnalytics::LogAuthEvent("conflict_process", "user_switch_ignore", type);
    Log::I("[409] User cancelled account switch!", kTag);
    co_return false;
  }
  if (co_await SwitchAccount(transition)) {
    MavoAnalytics::Instance().LogEvent("switch_account", ObjectMap{{"auth", AuthName(type)},
                                                                   {"old_uid", oldUid},
                                                                   {"new_uid", newUser.Uid},
                                                                   {"silent", false}});
    Log::I("[409] Switch Account completed!", kTag);
    co_return true;
  }
  Log::W("[409] Switch Account " + newUser.Uid + " failed!", kTag);
  co_return false;
}

// Moves the device from one account's data to another's. The order matters: log out, read the old
// properties, let the delegate react, switch the database, rebuild the property store on it, carry
// over the device's shared data, and only then sign the new user in, so that the new user is saved
// into the new session.
engine::Task<bool> AccountManager::SwitchAccount(TransitionInfo transitionInfo) {
  co_await engine::SwitchToMainThread();
  // The type is only used for the analytics events; without a credential they are logged as
  // Anonymous.
  const AuthType type = transitionInfo.Credential ? transitionInfo.Credential->Type() : AuthType::Anonymous;
  std::optional<MavoUser> oldUser = transitionInfo.OldUser;
  Log::I("[409] SwitchAccount " + (oldUser ? oldUser->Uid : std::string()) + " => " + transitionInfo.User.Uid, kTag);
  try {
    MavoUser loggedOut;
    try {
      loggedOut = co_await LogoutAsync(true);
    } catch (...) {
      AccountAnalytics::LogAuthEvent("conflict_process", "logout_failed", type);
      Log::W("[409] Logout failed!", kTag);
      co_return false;
    }
    // The user that was really logged out takes precedence over the one noted when the conflict
    // began, since the account may have changed while the delegate was being asked. The delegate
    // and the database switch then work with the corrected one.
    if (!oldUser || loggedOut.Uid != oldUser->Uid) {
      Log::W("[409] SwitchAccount oldUser mismatch logoutUser!", kTag);
      oldUser = loggedOut;
      transitionInfo.OldUser = loggedOut;
    }
    // Has to be read before SwitchSession: afterwards AppProperty is set up on the new session,
    // and this bundle is the source for OnSwitch and for MigrateDeviceSharedData.
    storage::PropertyBundle oldBundle = co_await storage::AppProperty::Instance().LoadAllProperties();
    // The delegate is informed but cannot veto at this point; an exception from it is logged and
    // the switch continues.
    try {
      co_await InvokeSwitch(AccountSwitchContext{transitionInfo, oldBundle});
    } catch (...) {
      Log::E("InvokeSwitch Switch error! " + engine::DescribeException(std::current_exception()), kTag);
    }
    const std::string oldUid = oldUser ? oldUser->Uid : std::string();
    if (!co_await storage::MavoDatabase::Instance().SwitchSession(oldUid, transitionInfo.User.Uid)) {
      Log::E("[409] switchSession failed", kTag);
      AccountAnalytics::LogAuthEvent("conflict_process", "internal_switch_failed", type);
      co_return false;
    }
    auto app = CurrentSpec();
    const int cacheSize = app ? app->Deployment().PropertyCacheSize() : 0;
    // Built only after SwitchSession has succeeded, so GetDatabase is asked for the new session's
    // database and not the old one.
    auto storageBackend =
        std::make_shared<storage::SqlitePropertyStorage>(storage::MavoDatabase::Instance().GetDatabase());
    co_await storage::AppProperty::Initialize(storageBackend, cacheSize);
    co_await AppPropertyAccount::MigrateDeviceSharedData(oldBundle);
    co_await MavoSettings::Instance().Refresh();
    // Clears the account data before ProcessLogin publishes the new user, so the game does not
    // meet the new user with the old account's data still loaded.
    if (RevaRuvCore* reva = RevaRuvCore::Instance(); reva && reva->MavoRoot()) co_await reva->MavoRoot()->DispatchClearAccountData();
    co_await ProcessLogin(AccountAuth{transitionInfo.User, transitionInfo.Credential, false});
    Log::I("[409] Switch Account completed!", kTag);
    co_return true;
  } catch (...) {
    LogStack("[409] switchSession error:", std::current_exception());
    AccountAnalytics::LogAuthEvent("conflict_process", "internal_switch_failed", type);
  }
  co_return false;
}

// Signs out of the bound methods, or only of those listed in authTypes, and returns the user who
// was signed in when it was called. Failures of the delegate or of single methods are logged and
// skipped, so one of them does not keep the rest signed in.
engine::Task<MavoUser> AccountManager::LogoutAsync(bool switching, std::optional<std::vector<AuthType>> authTypes) {
  (void)switching;
  std::vector<AuthType> types;
  for (const auto& [type, credential] : Store().Credentials()) {
    // The anonymous credential is left bound. With Anonymous and Game bound and no filter, only
    // Game is signed out, and the account goes on as an anonymous one.
    if (type == AuthType::Anonymous) continue;
    if (authTypes && std::find(authTypes->begin(), authTypes->end(), type) == authTypes->end()) continue;
    types.push_back(type);
  }
  // Copied before unbinding, because the anonymous sign-in at the end may put another user into
  // the store. With nobody signed in, a default user is returned.
  MavoUser user = Store().User().value_or(MavoUser());
  try {
    co_await InvokeLogout(user);
  } catch (...) {
    Log::E("invokeLogout error! " + engine::DescribeException(std::current_exception()) + "!", kTag);
  }
  for (AuthType type : types) {
    if (!co_await UnBindMavoAsync(type)) Log::W("logout error! ignore!", kTag);
  }
  // With no credential left the player would have no way to sign in, so an anonymous account is
  // fetched and logged in. If that fails, the method still returns normally.
  if (Store().Credentials().empty()) {
    if (auto anonymous = co_await RetrieveAnonymous()) co_await ProcessLogin(*anonymous);
  }
  co_return user;
}

// Three steps: sign out of the method, remove the association at the backend, then drop the
// credential locally. A failure in the first is tolerated; a failure in the second returns false
// and keeps the local credential, so both sides still agree on what is bound.
engine::Task<bool> AccountManager::UnBindMavoAsync(AuthType type) {
  try {
    co_await AuthCredentialManager::Instance().Logout(type);
  } catch (...) {
    // A method that cannot sign out (the games service) still unbinds.
    Log::W("Logout of " + AuthName(type) + " skipped: " + engine::DescribeException(std::current_exception()), kTag);
  }
  try {
    const CredentialMap bound = AccountDataStore::Instance().Credentials();
    auto it = bound.find(type);
    if (it != bound.end()) co_await MavoApi::Instance().UnAssociateCredential(it->second);
  } catch (...) {
    Log::W("Logout failed for " + AuthName(type) + ": " + engine::DescribeException(std::current_exception()), kTag);
    co_return false;
  }
  engine::Forget(UnbindCredential(type));
  co_return true;
}

// Signs in with the games service when it is supported and its player is new or has changed.
// Returns true only when a sign-in was carried out and succeeded, so false also covers "nothing to
// do".
engine::Task<bool> AccountManager::CheckAndBindGaming() {
  try {
    const bool supported = IsSupportGameLogin();
    const auto lastStrategy = co_await AppPropertyAccount::GetCurrentBindCredentialStrategy(AuthType::Game);
    auto app = CurrentSpec();
    const BindCredentialStrategy strategy =
        app ? app->Deployment().BindGameCredentialStrategy() : BindCredentialStrategy::ForceBind;
      std::shared_ptr<Credential> credential;
    // The bound credential takes precedence; a discrete one, kept after a 403 for example, is used
    // for the comparison when none is bound.
    if (auto bound = Store().Credentials(); bound.count(AuthType::Game)) {
      credential = bound.at(AuthType::Game);
    } else if (auto discrete = Store().DiscreteCredentials(); discrete.count(AuthType::Game)) {
      credential = discrete.at(AuthType::Game);
    }
    // Starts as true so that a player without any Game credential is signed in. With one on
    // record, IsAuthChanged decides; if it reports no change, no new login is made.
    bool changed = true;
    if (credential && supported) changed = co_await AuthCredentialManager::Instance().IsAuthChanged(credential);
    Log::I("isSupportGameLogin:" + std::string(supported ? "True" : "False") +
               " strategy:" + std::to_string(static_cast<int>(strategy)) +
               " lastStrategy:" + (lastStrategy ? std::to_string(static_cast<int>(*lastStrategy)) : std::string("null")) +
               " authChanged:" + (changed ? "True" : "False"),
           kGameTag);
    if (supported && changed && co_await LoginWith(AuthType::Game)) {
      co_await AppPropertyAccount::SetCurrentBindCredentialStrategy(AuthType::Game, strategy);
      Log::I("setCurrentBindCredentialStrategy success! " + std::to_string(static_cast<int>(strategy)), kGameTag);
      co_return true;
    }
  } catch (...) {
    Log::E("loginWith game error! " + engine::DescribeException(std::current_exception()), kGameTag);
  }
  co_return false;
}

// ---- Firebase sign-in and refresh ----------------------------------------------------------

engine::Task<bool> AccountManager::AuthenticateFirebase() {
  for (int attempt = 0; attempt < 3; ++attempt) {
    bool pause = false;
    try {
      std::optional<MavoUser> user = Store().User();
      if (!user) {
        Log::W("authenticateFirebase: mavoUser is null", kTag);
        continue;
      }
      std::optional<FirebaseAccountAuth> auth = co_await AuthenticateFirebaseAsync(user->FirebaseToken);
      if (!auth) continue;
      // Read again because the account may have changed during the sign-in. A Firebase session for
      // uid A must not be written to user B, so on a mismatch the next attempt starts over with
      // the current user's token.
      user = Store().User();
      if (!user || auth->Uid() != user->Uid) {
        Log::W("firebaseUser[" + auth->Uid() + "] is not equal to currentMavoUser[" + (user ? user->Uid : "") + "]",
               kTag);
        continue;
      }
      co_await engine::SwitchToMainThread();
      if (auth->FirebaseUser) {
        Store().UpdateFirebaseUser(auth->FirebaseUser);
      } else {
        Log::W("Attempted to update with null FirebaseUser", kTag);
      }
      co_await UpdateMavoUser(user->CopyWith(auth->Token, std::nullopt, std::nullopt));
      Log::I("authenticateFirebase success! " + user->Uid, kTag);
      ScheduleFirebaseTokenRefresh(user->Uid, auth->Token);
      co_return true;
    } catch (...) {
      Log::E("authenticateFirebase error! " + engine::DescribeException(std::current_exception()), kTag);
      pause = true;
    }
    // The 500 ms pause follows only an attempt that threw, and not the last one, after which there
    // is nothing to wait for. The flag is needed because co_await cannot stand in the handler.
    if (pause && attempt < 2) co_await engine::DelayMs(500);
  }
  co_return false;
}

// Tries the given token and, if it is refused, renews it once. `fetched` marks a token that has
// just been renewed: an empty token is fetched up front, so its refusal is final and no second
// renewal is requested.
engine::Task<std::optional<FirebaseAccountAuth>> AccountManager::AuthenticateFirebaseAsync(std::string firebaseToken) {
  try {
    bool fetched = false;
    if (firebaseToken.empty()) {
      firebaseToken = co_await RefreshFirebaseToken();
      fetched = true;
    }
    Log::D("authenticateFirebase start", kTag);
    co_await engine::SwitchToMainThread();
    std::optional<FirebaseAccountAuth> auth = co_await LoginFirebase(firebaseToken);
    if (!auth && !fetched) {
      firebaseToken = co_await RefreshFirebaseToken();
      auth = co_await LoginFirebase(firebaseToken);
    }
    co_return auth;
  } catch (...) {
    Log::E("_authenticateFirebase error: " + engine::DescribeException(std::current_exception()), kTag);
  }
  co_return std::nullopt;
}

engine::Task<std::optional<FirebaseAccountAuth>> AccountManager::LoginFirebase(std::string token) {
  try {
    // The engine is stopping (its workers are gone): no sign-in any more.
    if (!engine::Engine::Current().HasWorkers()) co_return std::nullopt;
    // A cloud server answers over the network: off the main thread.
    std::optional<platform::firebase::FirebaseUser> user = co_await engine::RunOnWorker(
        [token] { return platform::firebase::FirebaseAuth::Instance().SignInWithCustomToken(token); },
        "the cloud custom-token sign-in");
    // The worker's result arrives off the main thread, while the callers go on to write to
    // AccountDataStore, which belongs to the main thread.
    co_await engine::SwitchToMainThread();
    if (user) co_return FirebaseAccountAuth{token, CloudUser{user->userId}};
    Log::W("_loginFirebase error: the custom token was refused", kTag);
  } catch (...) {
    Log::E("_loginFirebase error: " + engine::DescribeException(std::current_exception()), kTag);
  }
  co_return std::nullopt;
}

// Returns an empty string when the backend call throws or delivers no token; callers test for that
// instead of catching. The refresh time moves only with a real token, so a failure does not make
// the old token look new.
engine::Task<std::string> AccountManager::RefreshFirebaseToken() {
  try {
    FirebaseTokenData data = co_await MavoApi::Instance().RenewFirebaseToken();
    if (!data.FirebaseToken.empty()) AccountDataStore::Instance().UpdateFirebaseTokenLastRefreshTime(Clock::now());
    co_return data.FirebaseToken;
  } catch (...) {
    Log::E("_refreshFirebaseToken error: " + engine::DescribeException(std::current_exception()), kTag);
  }
  co_return std::string();
}

// The renewal is due a lead time before the assumed end of the token's life, so the token is
// replaced while it is still usable.
AccountManager::Clock::time_point AccountManager::FirebaseRefreshDueTime(Clock::time_point lastRefresh) {
  return lastRefresh + FirebaseTokenApproxTtl - FirebaseTokenRefreshLeadTime;
}

// Replaces any earlier schedule. The old timer and due time are dropped before the arguments are
// checked, so an empty uid or token leaves nothing scheduled.
void AccountManager::ScheduleFirebaseTokenRefresh(const std::string& uid, const std::string& token) {
  _firebaseTokenRefreshTimer.Dispose();
  _firebaseRefreshDue.reset();
  if (uid.empty() || token.empty()) return;
  // Without a known refresh time the token's age counts from now.
  if (!Store().FirebaseTokenLastRefreshTime()) Store().UpdateFirebaseTokenLastRefreshTime(Clock::now());
  const Clock::time_point due = FirebaseRefreshDueTime(*Store().FirebaseTokenLastRefreshTime());
  // A due time that has already passed gives a negative difference; it is raised to 0, so the
  // renewal runs on the next timer tick.
  const auto delay = std::max(std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now()),
                              std::chrono::milliseconds(0));
  _firebaseRefreshDue = due;
  // The uid travels with the timer, so that RefreshFirebaseTokenIfNeeded can tell when another
  // account has signed in since and do nothing.
  _firebaseTokenRefreshTimer = UniTimer::Delayed(delay, [this, uid] { engine::Forget(RefreshFirebaseTokenIfNeeded(false, uid)); });
  _firebaseTokenRefreshTimer.Start();
}

// Used after a renewal that brought no token. It waits a fixed delay instead of the token's
// remaining life, and _firebaseRefreshDue then holds the time of that next try.
void AccountManager::ScheduleFirebaseTokenRefreshRetry(const std::string& uid) {
  _firebaseTokenRefreshTimer.Dispose();
  _firebaseRefreshDue.reset();
  if (uid.empty()) return;
  _firebaseRefreshDue = Clock::now() + FirebaseTokenRefreshRetryDelay;
  _firebaseTokenRefreshTimer = UniTimer::Delayed(FirebaseTokenRefreshRetryDelay, [this, uid] {
    engine::Forget(RefreshFirebaseTokenIfNeeded(false, uid));
  });
  _firebaseTokenRefreshTimer.Start();
}

// Entry point for the timers and for a forced refresh. Without a user it cancels the schedule;
// otherwise it renews the token, saves it to the user and schedules the following renewal, so the
// cycle keeps itself going.
engine::Task<void> AccountManager::RefreshFirebaseTokenIfNeeded(bool force, std::optional<std::string> scheduledUid) {
  try {
      std::optional<MavoUser> user = Store().User();
    if (!user) {
      _firebaseTokenRefreshTimer.Dispose();
      _firebaseRefreshDue.reset();
      co_return;
    }
    // The timer was set for another account; that account's schedule ends here. A null or empty
    // uid skips the test, as a forced refresh does.
    if (scheduledUid && !scheduledUid->empty() && *scheduledUid != user->Uid) co_return;
    const auto last = Store().FirebaseTokenLastRefreshTime();
    // Skips the renewal only when it is not forced, the user has a token, its refresh time is
    // known and the due time still lies ahead. If one of these is missing, the token is renewed.
    if (!force && !user->FirebaseToken.empty() && last && Clock::now() < FirebaseRefreshDueTime(*last)) co_return;
    const std::string token = co_await RefreshFirebaseToken();
    if (token.empty()) {
      ScheduleFirebaseTokenRefreshRetry(user->Uid);
      co_return;
    }
    user = Store().User();
    if (!user) co_return;
    co_await UpdateMavoUser(user->CopyWith(token, std::nullopt, std::nullopt));
    ScheduleFirebaseTokenRefresh(user->Uid, token);
  } catch (...) {
    Log::W("RefreshFirebaseTokenIfNeeded error: " + engine::DescribeException(std::current_exception()), kTag);
  }
}

void AccountManager::ForceRefreshFirebaseToken() { engine::Forget(RefreshFirebaseTokenIfNeeded(true, std::nullopt)); }

// Cancels the device report's retry and the debounce. The pending flag is cleared by hand, because
// the cancelled timer would have done it when it fired.
void AccountManager::ServiceDispose() {
  reportDeviceFailedRetryTimer.Dispose();
  _deviceRetryPending = false;
  _debounceTimer.Dispose();
}

// ---- device report -----------------------------------------------------------------------

int AccountManager::DeviceReportRetryDelaySeconds(int failureCount) {
  return static_cast<int>(
      std::clamp<std::int64_t>(MathUtils::Fibonacci(failureCount), MinRetryDelaySeconds, MaxRetryDelaySeconds));
}

// Lets one device report run at a time; a call that arrives meanwhile returns at once. An invalid
// user or a missing network ends it with a warning, and `ignoreCheckNetwork` lifts only the
// network test.
engine::Task<void> AccountManager::VerifyOrReportAuthDevice(std::optional<MavoUser> user, bool ignoreCheckNetwork) {
  if (_isReportingDevice) {
    Log::D("Device reporting already in progress, skipping", kTag);
    co_return;
  }
  _isReportingDevice = true;
  try {
    if (!user || !user->IsValid()) {
      Log::W("Invalid MavoUser, cannot report device", kTag);
    } else if (!ignoreCheckNetwork && !NetworkUtils::IsNetworkConnected()) {
      Log::W("No network connection, skipping device report", kTag);
    } else {
      co_await ProcessDeviceReport(*user);
    }
  } catch (...) {
    Log::E("Unexpected error in VerifyOrReportAuthDeviceV2: " + engine::DescribeException(std::current_exception()), kTag);
  }
  // Reached after exceptions too, since the handler above catches all of them; if the flag stayed
  // set, no further report could start.
  _isReportingDevice = false;
}

// Builds a fresh device record, compares it with the saved one and sends it when needed. `user` is
// a reference into the caller's coroutine, valid because VerifyOrReportAuthDevice awaits this
// task; starting it detached would leave the reference dangling.
engine::Task<void> AccountManager::ProcessDeviceReport(const MavoUser& user) {
  // The track: the saved record against one built now from the device's facts and identifiers.
  const int generation = Generation();
  std::optional<DeviceInfo> saved = co_await AppPropertyAccount::GetAccountDevice();
  RETURN_IF_STALE(generation);
  const std::string pushToken = FirebaseMessagingManager::Instance().FcmToken();
  const std::string deviceId = co_await storage::CommonPropertyExtension::GetDeviceId();
  RETURN_IF_STALE(generation);
  const UserIdentification identification = MavoAnalytics::Instance().LatestUserIdentification();
  // Remembers which identifiers went into this record, so the listener in ListenDataChanged
  // ignores notifications that bring nothing new.
  _deviceIdentification = identification;
  DeviceInfo record = co_await DeviceUtils::BuildAccountDeviceInfo(
      deviceId, pushToken, user.Uid, identification.FirebaseAppInstanceId, identification.Idfa, identification.GpsAdId,
      identification.GpsAdId, identification.Idfv, identification.AppsflyerId);
  RETURN_IF_STALE(generation);
  const DeviceTrack track(record, saved);
  const bool deviceValid = record.IsValid();
  const bool changed = track.IsChanged();
  Log::D(std::string("ProcessDeviceReport - DeviceValid: ") + (deviceValid ? "True" : "False") +
             ", UserValid: " + (user.IsValid() ? "True" : "False") + ", DeviceChanged: " + (changed ? "True" : "False"),
         kTag);
  if (record.DeviceId && !record.DeviceId->empty()) MavoAnalytics::Instance().ApplyDeviceId(*record.DeviceId, true);
  if (!deviceValid) {
    Log::W("Device info is invalid, cannot report", kTag);
    Log::D("REPORT DEVICE FAILED - INVALID", kTag);
    co_return;
  }
  // An unchanged record alone is not enough to skip: until reportDeviceSuccess is set, the record
  // is sent even if it equals the saved one.
  if (!changed && reportDeviceSuccess) {
    Log::D("Device has not changed and previous report was successful, skipping", kTag);
    co_return;
  }
  Log::D("Device changed, will attempt to report", kTag);
  std::string failure;
  try {
    co_await MavoApi::Instance().ReportDevice(record);
  } catch (...) {
    failure = engine::DescribeException(std::current_exception());
    if (failure.empty()) failure = "unknown error";
  }
  RETURN_IF_STALE(generation);
  if (!failure.empty()) {
    Log::W("Device report failed: " + failure, kTag);
    Log::D("REPORT DEVICE FAILED", kTag);
    co_await engine::SwitchToMainThread();
    // Retries by timer only with a network and below MaxRetryCount. Without a network, the
    // connectivity listener starts a new check once the connection returns.
    if (NetworkUtils::IsNetworkConnected() && reportDeviceFailedRetryCount < MaxRetryCount) {
      ScheduleRetry(user);
    } else {
      Log::W("Max retry count reached (" + std::to_string(MaxRetryCount) + ") or no network, giving up", kTag);
    }
    co_return;
  }
  Log::I("Device report successful", kTag);
  // A success ends the series of failures: the count returns to 0, so the next failure starts
  // again with the shortest wait, and a retry still waiting is cancelled.
  reportDeviceSuccess = true;
  reportDeviceFailedRetryCount = 0;
  reportDeviceFailedRetryTimer.Dispose();
  _deviceRetryPending = false;
  Log::D("REPORT DEVICE SUCCESS", kTag);
  Store().UpdateDeviceInfo(record);
  co_await AppPropertyAccount::SetLatestReportDeviceTimestamp(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count());
  // Saved only after the backend has accepted it, because this is the record the next comparison
  // runs against. Saving it earlier would make an unsent change look like no change.
  co_await AppPropertyAccount::SetAccountDevice(record);
}

// The count is raised first, so the first failure waits for Fibonacci(1) within the limits, and
// the same number appears in both log lines.
void AccountManager::ScheduleRetry(MavoUser user) {
  const int n = ++reportDeviceFailedRetryCount;
  const int delay = DeviceReportRetryDelaySeconds(n);
  Log::I("Scheduling retry #" + std::to_string(n) + " after " + std::to_string(delay) + " seconds", kTag);
  _deviceRetryPending = true;
  reportDeviceFailedRetryTimer = UniTimer::Delayed(std::chrono::seconds(delay), [this, n, user] {
    _deviceRetryPending = false;
    Log::I("Executing retry #" + std::to_string(n), kTag);
    engine::Forget(VerifyOrReportAuthDevice(user));
  });
  reportDeviceFailedRetryTimer.Start();
}

// Delays the check by DebounceSeconds so that closely spaced changes need not each be reported at
// once. The user is read when the timer fires, not when the change arrived, so the report is made
// for whoever is signed in by then.
void AccountManager::DebounceDeviceCheck() {
  _debounceTimer = UniTimer::Delayed(std::chrono::seconds(DebounceSeconds), [this] {
    std::optional<MavoUser> user = AccountDataStore::Instance().User();
    if (user && user->IsValid()) engine::Forget(VerifyOrReportAuthDevice(user));
  });
  _debounceTimer.Start();
}

// Connects four sources to the device report: push token, connectivity, analytics identifiers and
// user. The push token starts a report directly, while the other three go through
// DebounceDeviceCheck.
void AccountManager::ListenDataChanged() {
  _listeners.clear();
  _listeners.push_back(FirebaseMessagingManager::Instance().ObservableFcmToken().Subscribe([this](const std::string& token) {
    std::optional<MavoUser> user = AccountDataStore::Instance().User();
    if (token.empty() || !user || !user->IsValid()) return;
    Log::D("ProcessFcmTokenChanged " + StringExtensions::ToSecretString(token, 2), kTag);
    engine::Forget(VerifyOrReportAuthDevice(user));
  }));
  _listeners.push_back(NetworkUtils::ObservableConnectivityTrack().Subscribe([this](const ConnectivityTrack& track) {
    // Passes only a change from no network to some network. Losing the connection, or moving from
    // one network to another, does not start a check.
    if (track.PrimaryNetwork() == NetworkConnection::None || track.LastPrimaryNetwork() != NetworkConnection::None)
      return;
    Log::D(std::string("ProcessConnectivityTrackChanged ") + track.ToString() + " " +
               NetworkConnectionName(track.LastPrimaryNetwork()) + " => " + NetworkConnectionName(track.PrimaryNetwork()),
           kTag);
    DebounceDeviceCheck();
  }));
  // An identifier that arrived after the latest device record was built counts as a change too.
  _listeners.push_back(MavoAnalytics::Instance()
                           .ObservableUserIdentification()
                           .DistinctUntilChanged()
                           .Where([this](const UserIdentification& id) { return id != _deviceIdentification; })
                           .Subscribe([this](const UserIdentification&) {
                             Log::D("ProcessUserIdChanged ", kTag);
                             DebounceDeviceCheck();
                           }));
  // The current user is already reported: only later changes count.
  _listeners.push_back(AccountDataStore::Instance().ObservableMavoUser().Skip(1).Subscribe(
      [this](const std::optional<MavoUser>&) {
        Log::D("ProcessMavoUserChanged ", kTag);
        DebounceDeviceCheck();
      }));
}

// Sends account deletions that are still waiting in storage. Each property tagged
// "deleted_account" holds a JSON object with the request headers for that account, so it can be
// deleted although another user is signed in now. Without a network they stay for a later run.
engine::Task<void> AccountManager::ProcessUndeletedAccounts() {
  if (!NetworkUtils::IsNetworkConnected()) {
    Log::W("current network is invalid! wait next..", kTag);
    co_return;
  }
  try {
    storage::PropertyBundle pending = co_await storage::AppProperty::Instance().LoadValuesByTag("deleted_account");
    for (const auto& [key, text] : pending) {
      const engine::Json headers = engine::ParseJsonOrDiscarded(text);
      // Text that does not parse, or is not an object, is passed over and left in storage; the
      // remaining entries are still handled.
      if (!headers.is_object()) continue;
      IMavoSaaSApi::Headers sent;
      for (const auto& [name, value] : headers.items())
        if (value.is_string()) sent[name] = value.get<std::string>();
      const bool accepted = co_await MavoApi::Instance().DeleteAccount(sent);
      Log::I("deleteAccount " + key.Name() + " result:" + (accepted ? "True" : "False"), kTag);
      // Removed only once the backend has accepted the deletion, so a refused one is sent again
      // next time. An exception ends the loop, and the entries not yet reached stay stored too.
      if (accepted) co_await storage::AppProperty::Instance().Remove(key);
    }
  } catch (...) {
    Log::E("processUndeletedAccounts error! " + engine::DescribeException(std::current_exception()), kTag);
  }
}

// ---- the game's delegate -----------------------------------------------------------------

IAccountAuthDelegate& AccountManager::Delegate() {
  RevaRuvCore* reva = RevaRuvCore::Instance();
  IAccountAuthDelegate* delegate = reva ? reva->AccountAuthDelegate() : nullptr;
  return delegate ? *delegate : _emptyDelegate;
}

// This and the following wrappers pass the delegate's answer and its exceptions on unchanged;
// whether a failure matters is decided at the call site.
engine::Task<bool> AccountManager::InvokeLogin(AccountAuth auth) {
  Log::D("Invoke Login with : " + auth.ToString(), kTag);
  co_return co_await Delegate().OnLogin(auth);
}

engine::Task<bool> AccountManager::InvokeLogout(MavoUser user) {
  Log::D("Invoke Logout with : " + user.ToString(), kTag);
  co_return co_await Delegate().OnLogout(user);
}

engine::Task<bool> AccountManager::InvokeAnonymousLogin(AccountAuth auth) {
  Log::D("Invoke Login Anonymous : " + auth.ToString(), kTag);
  co_return co_await Delegate().OnAnonymousLogin(auth);
}

engine::Task<bool> AccountManager::InvokeAnonymousLogout(MavoUser user) {
  Log::D("Invoke Logout Anonymous : " + user.ToString(), kTag);
  co_return co_await Delegate().OnAnonymousLogout(user);
}

engine::Task<bool> AccountManager::InvokeConflict() {
  Log::D("Invoke Conflict ...", kTag);
  co_return co_await Delegate().OnConflict();
}

engine::Task<bool> AccountManager::InvokeAutoTransition(TransitionInfo info) {
  Log::D("Invoke AutoTransition ...", kTag);
  co_return co_await Delegate().OnAutoTransition(info);
}

engine::Task<bool> AccountManager::InvokeSwitch(AccountSwitchContext context) {
  co_return co_await Delegate().OnSwitch(context);
}

}  // namespace mavo::sdk::framework
