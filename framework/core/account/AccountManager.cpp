#include "framework/core/account/AccountManager.h"

#include "engine/core/ResetRegistry.h"
#include "engine/device/DeviceInfo.h"
#include "framework/core/account/AccountDataStore.h"
#include "framework/core/account/AnonymousCredential.h"
#include "framework/core/account/AuthCredentialManager.h"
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
  // The anonymous sign-in first, then the application's methods.
  std::vector<std::shared_ptr<IAuthCredentialDelegate>> methods{std::make_shared<AnonymousAuthCredentialDelegate>()};
  if (delegate) {
    auto delegates = co_await delegate->BuildSupportedAuthCredentialDelegates();
    methods.insert(methods.end(), delegates.begin(), delegates.end());
  }
  co_await AuthCredentialManager::Initialize(std::move(methods));
  _signInMethods = static_cast<int>(AuthCredentialManager::Instance().SupportedAuthTypes().size());
  _prepared = true;
  Log::D("sign-in methods registered: " + std::to_string(_signInMethods), kTag);
}

engine::Task<void> AccountManager::Initialize() {
  AccountDataStore& store = AccountDataStore::Instance();
  MavoUser user;
  if (auto cloud = platform::firebase::FirebaseAuth::Instance().CurrentUser()) {
    store.UpdateFirebaseUser(CloudUser{cloud->userId});
    user.Uid = cloud->userId;
  } else {
    user.Uid = engine::DeviceInfo::Instance().UniqueDeviceId();
  }
  store.UpdateMavoUser(std::move(user));
  store.TransitionTo(AccountDataStatus::Initialized);
  Log::I("account ready (anonymous)", kTag);
  co_return;
}

}  // namespace mavo::sdk::framework
