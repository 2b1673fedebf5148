#pragma once
// The framework's single place for the signed-in account's state, as observable values: the
// device record, the backend user, the start-up status, the Firebase user, the last Firebase
// token refresh, and the bound and discrete credentials. The account service is the only writer;
// every other service reads or observes. Each change publishes a new value (a published map is
// never changed). Main thread; observers are told synchronously, in subscription order.
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Task.h"
#include "engine/reactive/BehaviorSubject.h"
#include "engine/reactive/Observable.h"
#include "framework/core/account/MavoUser.h"

namespace mavo::sdk::framework {

class AccountDataStore {
 public:
  using TimePoint = std::chrono::system_clock::time_point;

  static AccountDataStore& Instance();
  // Back to the state at process start (tests).
  static void Reset();

  std::optional<MavoUser> User() const { return _user.Value(); }
  std::optional<std::string> Uid() const;
  bool HasUid() const;
  std::optional<std::string> MavoToken() const;
  std::optional<std::string> SaasToken() const { return MavoToken(); }
  std::optional<DeviceInfo> CurrentDevice() const { return _device.Value(); }
  std::optional<CloudUser> FirebaseUser() const { return _firebaseUser.Value(); }
  std::optional<TimePoint> FirebaseTokenLastRefreshTime() const { return _firebaseRefresh.Value(); }
  framework::AccountDataStatus AccountDataStatus() const { return _status.Value(); }
  bool Initialized() const { return AccountDataStatus() == AccountDataStatus::Initialized; }
  CredentialMap Credentials() const { return _credentials.Value(); }
  CredentialMap DiscreteCredentials() const { return _discrete.Value(); }
  // No uid, or the anonymous credential bound and nothing else.
  bool IsAnonymous() const;
  framework::Account Account() const;

  engine::Observable<std::optional<MavoUser>> ObservableMavoUser() const { return _user.AsObservable(); }
  engine::Observable<std::optional<TimePoint>> ObservableFirebaseTokenLastRefreshTime() const {
    return _firebaseRefresh.AsObservable();
  }
  engine::Observable<bool> ObservableInitialized() const;
  // The latest account, at most once per 100 ms of unscaled frame time (the last of each window).
  engine::Observable<framework::Account> ObservableAccount() const;

  void UpdateDeviceInfo(std::optional<DeviceInfo> device) { _device.OnNext(std::move(device)); }
  void UpdateMavoUser(std::optional<MavoUser> user) { _user.OnNext(std::move(user)); }
  void UpdateFirebaseUser(std::optional<CloudUser> user) { _firebaseUser.OnNext(std::move(user)); }
  void UpdateFirebaseTokenLastRefreshTime(std::optional<TimePoint> time);
  void BindCredential(std::shared_ptr<Credential> credential);
  void UnbindCredential(AuthType type);
  void AddDiscreteCredential(std::shared_ptr<Credential> credential);
  void DeleteDiscreteCredential(AuthType type);
  void UpdateCredentials(CredentialMap credentials) { _credentials.OnNext(std::move(credentials)); }
  // False (nothing changes) when `expected` is given and differs from the current status.
  bool TransitionTo(framework::AccountDataStatus status,
                    std::optional<framework::AccountDataStatus> expected = std::nullopt);

  // The headers of every backend request: "X-APP-ID", "X-ACCESS-TOKEN" ("" without a user) and
  // "X-DEVICE-INFO" (the device record's header form, URI-escaped; a fresh record from the
  // device id when none is current).
  engine::Task<std::map<std::string, std::string>> GenerateApiHeaders() const;
  // The developer tools' rows.
  std::vector<std::pair<std::string, std::string>> ToKvData() const;

  int InitRetryCount = 0;

 private:
  AccountDataStore() = default;
  void CompleteAll();

  engine::BehaviorSubject<std::optional<DeviceInfo>> _device{std::nullopt};
  engine::BehaviorSubject<std::optional<MavoUser>> _user{std::nullopt};
  engine::BehaviorSubject<framework::AccountDataStatus> _status{AccountDataStatus::Idle};
  engine::BehaviorSubject<std::optional<CloudUser>> _firebaseUser{std::nullopt};
  engine::BehaviorSubject<std::optional<TimePoint>> _firebaseRefresh{std::nullopt};
  engine::BehaviorSubject<CredentialMap> _credentials{CredentialMap{}};
  engine::BehaviorSubject<CredentialMap> _discrete{CredentialMap{}};
};

}  // namespace mavo::sdk::framework
