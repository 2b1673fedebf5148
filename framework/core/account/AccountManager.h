#pragma once
// The framework's account service: every installation gets an account on the maker's backend
// (anonymous first, later bound to platform sign-ins), its user and credentials are kept in the
// account store, the same user is signed in to the cloud authentication with the backend's custom
// token (kept fresh), the device record is reported, and a platform sign-in that belongs to
// another account is resolved, silently or by asking the game. Every path logs and answers
// false or none: nothing here stops the framework. Main thread.
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Task.h"
#include "engine/reactive/BehaviorSubject.h"
#include "engine/reactive/Observable.h"
#include "engine/reactive/Subscription.h"
#include "framework/core/account/IAccountAuthDelegate.h"
#include "framework/core/account/MavoUser.h"
#include "framework/core/analytics/contract/UserIdentification.h"
#include "framework/core/timers/UniTimer.h"

namespace mavo::sdk::framework {

// The delegate of an application that supplies none: no sign-in methods of its own, and false to
// every question (so a conflict never leads to a switch).
class EmptyAccountAuthDelegate final : public IAccountAuthDelegate {
 public:
  engine::Task<std::vector<std::shared_ptr<IAuthCredentialDelegate>>> BuildSupportedAuthCredentialDelegates() override;
  engine::Task<bool> OnLogin(const AccountAuth&) override { return engine::FromResult(false); }
  engine::Task<bool> OnLogout(const MavoUser&) override { return engine::FromResult(false); }
  engine::Task<bool> OnAnonymousLogout(const MavoUser&) override { return engine::FromResult(false); }
  engine::Task<bool> OnAnonymousLogin(const AccountAuth&) override { return engine::FromResult(false); }
  engine::Task<bool> OnConflict() override { return engine::FromResult(false); }
  engine::Task<bool> OnAutoTransition(const TransitionInfo&) override { return engine::FromResult(false); }
  engine::Task<bool> OnSwitch(const AccountSwitchContext&) override { return engine::FromResult(false); }
  engine::Task<bool> OnAccountDeleted() override { return engine::FromResult(false); }
};

// "revaruv_auth" with "item_category", "item_name" and "auth_name".
class AccountAnalytics {
 public:
  static void LogAuthEvent(const std::string& category, const std::string& name, AuthType type);
};

class AccountManager {
 public:
  using Clock = std::chrono::system_clock;

  static constexpr std::chrono::minutes FirebaseTokenApproxTtl{60};
  static constexpr std::chrono::minutes FirebaseTokenRefreshLeadTime{5};
  static constexpr std::chrono::minutes FirebaseTokenRefreshRetryDelay{1};
  static constexpr int MaxRetryCount = 20;
  static constexpr int MinRetryDelaySeconds = 5;
  static constexpr int MaxRetryDelaySeconds = 900;
  static constexpr int DebounceSeconds = 3;
  static constexpr int PendingPreparationTimeoutSeconds = 100;
  static constexpr int FirebaseSignInDelaySeconds = 3;

  static AccountManager& Instance();

  // A preparation the start-up waits for (at most 100 s); refused once preparation completed.
  static void AddPendingPreparation(engine::TaskCompletionSource<bool> completion);
  static engine::Observable<bool> ObservablePreparationCompleted();
  static bool IsPreparationCompleted();

  // The sign-in methods: the anonymous one first, then the game's.
  engine::Task<void> Prepare();
  // Pending preparations, the account (retried for ever), 5 s, pending deletions, the listeners.
  engine::Task<void> Initialize();
  // Signs in with one method and authenticates it with the backend.
  engine::Task<bool> LoginWith(AuthType type);
  engine::Task<bool> HaveLoginedWith(AuthType type);
  // Signs out of the given (or every non-anonymous) method; an account left with no method signs
  // in anonymously again. The user as it was.
  engine::Task<MavoUser> LogoutAsync(bool switching = false, std::optional<std::vector<AuthType>> authTypes = std::nullopt);
  engine::Task<bool> UnBindMavoAsync(AuthType type);
  void ForceRefreshFirebaseToken();
  void ServiceDispose();

  // A Game method is registered and the games service has its client id (or the platform is iOS).
  bool IsSupportGameLogin() const;
  // After every successful start-up: signs in with Game when its sign-in changed.
  engine::Task<bool> CheckAndBindGaming();
  // Up to 3 tries, 500 ms apart after an error; the cloud uid must be the backend uid.
  engine::Task<bool> AuthenticateFirebase();
  // Nothing for a schedule of an earlier account; unless forced, nothing before 55 minutes.
  engine::Task<void> RefreshFirebaseTokenIfNeeded(bool force, std::optional<std::string> scheduledUid);
  engine::Task<void> VerifyOrReportAuthDevice(std::optional<MavoUser> user, bool ignoreCheckNetwork = false);

  // min(max(2n + 8, 8), 30) seconds.
  static int InitRetryDelaySeconds(int retryCount);
  // Fibonacci(n) seconds clamped to 5 … 900.
  static int DeviceReportRetryDelaySeconds(int failureCount);
  // last refresh + 60 − 5 minutes.
  static Clock::time_point FirebaseRefreshDueTime(Clock::time_point lastRefresh);
  // The pending refresh's due time (none when none is pending), for the developer tools.
  std::optional<Clock::time_point> ScheduledFirebaseRefresh() const { return _firebaseRefreshDue; }
  int ReportDeviceFailedRetryCount() const { return reportDeviceFailedRetryCount; }
  bool IsDeviceReportRetryPending() const { return _deviceRetryPending; }

  static void Reset();

 private:
  AccountManager() = default;

  engine::Task<void> EnsurePendingPreparationComplete();
  engine::Task<void> InitializeInternal();
  void Retry();
  engine::Task<bool> RestoreAccount(Account account);
  engine::Task<std::optional<AccountAuth>> RetrieveGaming();
  engine::Task<std::optional<AccountAuth>> RetrieveAnonymous();
  engine::Task<std::optional<AccountAuth>> Retrieve(AuthType type, const char* errorText);
  engine::Task<MavoUser> RequestMavoUser(std::shared_ptr<Credential> credential);
  engine::Task<bool> AuthenticateMavoAsync(std::shared_ptr<Credential> credential);
  engine::Task<void> ProcessLogin(AccountAuth auth);
  engine::Task<void> ProcessThirdPartAsync(MavoUser newUser);
  engine::Task<bool> ProcessForbiddenAsync(std::shared_ptr<Credential> credential);
  engine::Task<bool> ProcessInvalidAssociateAsync(std::shared_ptr<Credential> credential);
  engine::Task<bool> ProcessConflictAsync(std::shared_ptr<Credential> credential);
  engine::Task<bool> SwitchAccount(TransitionInfo transitionInfo);
  engine::Task<void> UpdateMavoUser(MavoUser user);
  engine::Task<void> BindCredential(std::shared_ptr<Credential> credential);
  engine::Task<void> UnbindCredential(AuthType type);
  void StartFirebaseSignInTimer();

  engine::Task<std::optional<FirebaseAccountAuth>> AuthenticateFirebaseAsync(std::string firebaseToken);
  engine::Task<std::optional<FirebaseAccountAuth>> LoginFirebase(std::string token);
  engine::Task<std::string> RefreshFirebaseToken();
  void ScheduleFirebaseTokenRefresh(const std::string& uid, const std::string& token);
  void ScheduleFirebaseTokenRefreshRetry(const std::string& uid);

  engine::Task<void> ProcessDeviceReport(const MavoUser& user);
  void ScheduleRetry(MavoUser user);
  void DebounceDeviceCheck();
  void ListenDataChanged();
  engine::Task<void> ProcessUndeletedAccounts();

  IAccountAuthDelegate& Delegate();
  engine::Task<bool> InvokeLogin(AccountAuth auth);
  engine::Task<bool> InvokeLogout(MavoUser user);
  engine::Task<bool> InvokeAnonymousLogin(AccountAuth auth);
  engine::Task<bool> InvokeAnonymousLogout(MavoUser user);
  engine::Task<bool> InvokeConflict();
  engine::Task<bool> InvokeAutoTransition(TransitionInfo info);
  engine::Task<bool> InvokeSwitch(AccountSwitchContext context);

  EmptyAccountAuthDelegate _emptyDelegate;
  UniTimer _firebaseTokenRefreshTimer;
  std::optional<Clock::time_point> _firebaseRefreshDue;
  UniTimer _firebaseSignInTimer;
  UniTimer _initRetryTimer;
  int reportDeviceFailedRetryCount = 0;
  UniTimer reportDeviceFailedRetryTimer;
  bool _deviceRetryPending = false;
  UniTimer _debounceTimer;
  bool reportDeviceSuccess = false;
  bool _isReportingDevice = false;
  // The analytics identification the latest device record was built with.
  std::optional<UserIdentification> _deviceIdentification;
  std::vector<engine::Subscription> _listeners;
};

}  // namespace mavo::sdk::framework
