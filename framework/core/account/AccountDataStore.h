#pragma once
// The observable account state: this installation's backend user and the signed-in cloud user.
// Main thread.
#include <optional>
#include <string>

#include "engine/reactive/BehaviorSubject.h"
#include "framework/core/account/MavoUser.h"

namespace mavo::sdk::framework {

class AccountDataStore {
 public:
  static AccountDataStore& Instance();

  // The backend user's id; "" before there is one.
  std::string Uid() const;
  std::optional<MavoUser> User() const { return _account.Value().User; }
  // The id of the device record the backend knows; none before one was reported.
  std::optional<std::string> CurrentDeviceId() const { return _deviceId; }
  Account CurrentAccount() const { return _account.Value(); }
  // The current account first, then every change.
  engine::Observable<Account> ObservableAccount() const { return _account.AsObservable(); }

  void SetAccount(Account account);
  void SetDeviceId(std::optional<std::string> deviceId) { _deviceId = std::move(deviceId); }

  // Back to the state at process start (tests).
  static void Reset();

 private:
  AccountDataStore() = default;
  engine::BehaviorSubject<Account> _account{Account{}};
  std::optional<std::string> _deviceId;
};

}  // namespace mavo::sdk::framework
