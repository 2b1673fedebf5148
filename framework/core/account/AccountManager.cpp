#include "framework/core/account/AccountManager.h"

#include "engine/core/ResetRegistry.h"
#include "engine/device/DeviceInfo.h"
#include "framework/core/account/AccountDataStore.h"
#include "framework/core/account/IAccountAuthDelegate.h"
#include "framework/core/log/Log.h"
#include "framework/core/startup/RevaRuv.h"
#include "platform/auth/FirebaseAuth.h"

namespace mavo::sdk::framework {
namespace {

constexpr const char* kTag = "Account";

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { AccountManager::Reset(); });

}  // namespace

AccountManager& AccountManager::Instance() {
  static AccountManager instance;
  return instance;
}

void AccountManager::Reset() { Instance() = AccountManager(); }

engine::Task<void> AccountManager::Prepare() {
  RevaRuv* reva = RevaRuv::Instance();
  IAccountAuthDelegate* delegate = reva ? reva->AccountAuthDelegate() : nullptr;
  int methods = 0;
  if (delegate) {
    auto delegates = co_await delegate->BuildSupportedAuthCredentialDelegates();
    for (const auto& method : delegates) {
      if (method && method->CanRegisterDelegate()) ++methods;
    }
  }
  _signInMethods = methods;
  _prepared = true;
  Log::D("sign-in methods registered: " + std::to_string(methods), kTag);
}

engine::Task<void> AccountManager::Initialize() {
  Account account;
  if (auto cloud = platform::firebase::FirebaseAuth::Instance().CurrentUser()) {
    account.FirebaseUser = CloudUser{cloud->userId};
    account.User = MavoUser{cloud->userId, true};
  } else {
    account.User = MavoUser{engine::DeviceInfo::Instance().UniqueDeviceId(), true};
  }
  AccountDataStore::Instance().SetAccount(std::move(account));
  Log::I("account ready (anonymous)", kTag);
  co_return;
}

}  // namespace mavo::sdk::framework
