#pragma once
// The application's side of the account service: the sign-in methods it supports and its answer
// to every account change (true lets the change go ahead).
#include <memory>
#include <vector>

#include "engine/core/Task.h"
#include "framework/core/account/IAuthCredentialDelegate.h"
#include "framework/core/account/MavoUser.h"

namespace mavo::sdk::framework {

class IAccountAuthDelegate {
 public:
  virtual ~IAccountAuthDelegate() = default;
  virtual engine::Task<std::vector<std::shared_ptr<IAuthCredentialDelegate>>> BuildSupportedAuthCredentialDelegates() = 0;
  virtual engine::Task<bool> OnLogin(const AccountAuth& auth) = 0;
  virtual engine::Task<bool> OnLogout(const MavoUser& user) = 0;
  virtual engine::Task<bool> OnAnonymousLogout(const MavoUser& user) = 0;
  virtual engine::Task<bool> OnAnonymousLogin(const AccountAuth& auth) = 0;
  virtual engine::Task<bool> OnConflict() = 0;
  virtual engine::Task<bool> OnAutoTransition(const TransitionInfo& info) = 0;
  virtual engine::Task<bool> OnSwitch(const AccountSwitchContext& context) = 0;
  virtual engine::Task<bool> OnAccountDeleted() = 0;
};

}  // namespace mavo::sdk::framework
