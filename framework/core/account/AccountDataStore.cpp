#include "framework/core/account/AccountDataStore.h"

#include <memory>

#include "engine/core/ResetRegistry.h"

namespace mavo::sdk::framework {
namespace {

std::unique_ptr<AccountDataStore>& Slot() {
  static std::unique_ptr<AccountDataStore> store;
  return store;
}

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { AccountDataStore::Reset(); });

}  // namespace

AccountDataStore& AccountDataStore::Instance() {
  if (!Slot()) Slot().reset(new AccountDataStore());
  return *Slot();
}

void AccountDataStore::Reset() {
  if (!Slot()) return;
  Slot()->_account.OnCompleted();
  Slot().reset(new AccountDataStore());
}

std::string AccountDataStore::Uid() const {
  const auto user = User();
  return user ? user->Uid : std::string();
}

void AccountDataStore::SetAccount(Account account) {
  if (account == _account.Value()) return;
  _account.OnNext(std::move(account));
}

}  // namespace mavo::sdk::framework
