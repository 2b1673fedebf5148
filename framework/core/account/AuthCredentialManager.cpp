/*
 * Holds the single registry of sign-in delegates and forwards each request to the one whose type
 * matches. Initialize fills a private manager and publishes it at the end, so IsInitialized stays
 * false during a first start-up, even while delegates are being awaited. Lookups go through Find,
 * and the callers differ in how they treat a missing delegate: some answer false or null,
 * LoginWith returns an error result, and Logout throws.
 */
#include "framework/core/account/AuthCredentialManager.h"

#include <stdexcept>

#include "engine/core/Async.h"
#include "engine/core/ResetRegistry.h"
#include "framework/core/log/Log.h"

namespace mavo::sdk::framework {
namespace {

constexpr const char* kTag = "Account";

// A function-local static is built on first use, so the slot is ready even when code running
// during static initialisation asks for it.
std::unique_ptr<AuthCredentialManager>& Slot() {
  static std::unique_ptr<AuthCredentialManager> instance;
  return instance;
}

[[maybe_unused]] const bool kResetRegistered = engine::ResetRegistry::Register([] { AuthCredentialManager::Reset(); });

std::runtime_error NotFound() { return std::runtime_error("Delegate not found"); }

}  // namespace

engine::Task<void> AuthCredentialManager::Initialize(std::vector<std::shared_ptr<IAuthCredentialDelegate>> delegates) {
  auto manager = std::make_unique<AuthCredentialManager>();
  for (const auto& delegate : delegates) {
    if (!delegate) continue;
    const std::string name = AuthUtils::GetAuthName(delegate->Type());
    // The availability interface is optional: a delegate that does not implement it fails the cast
    // and counts as available.
    if (auto* availability = dynamic_cast<IAuthCredentialDelegateAvailability*>(delegate.get());
        availability && !availability->CanRegisterDelegate()) {
      Log::I("Skip unsupported AuthCredentialDelegate[" + name + "]", kTag);
      continue;
    }
    if (manager->Find(delegate->Type())) {
      Log::W("Warning: Duplicate delegate found for " + name, kTag);
      continue;
    }
    // Added before Init is awaited, so a delegate whose Init throws stays registered and can still
    // parse stored credentials. The failure is only logged, and the remaining delegates get their
    // turn.
    manager->_delegates.emplace_back(delegate->Type(), delegate);
    Log::I("[" + name + "] Account init", kTag);
    std::exception_ptr failure;
    try {
      co_await delegate->Init();
    } catch (...) {
      failure = std::current_exception();
    }
    if (failure) {
      Log::W("Delegate init error! " + engine::DescribeException(failure), kTag);
    } else {
      Log::I("AuthCredentialDelegate[" + name + "] init completed!", kTag);
    }
  }
  // Replaces and destroys any earlier manager, so references obtained from Instance before this
  // point must not be used afterwards. The same holds after Reset.
  Slot() = std::move(manager);
}

AuthCredentialManager& AuthCredentialManager::Instance() {
  if (!Slot()) throw std::logic_error("AuthCredentialManager is not initialized.");
  return *Slot();
}

bool AuthCredentialManager::IsInitialized() { return Slot() != nullptr; }

void AuthCredentialManager::Reset() { Slot().reset(); }

std::shared_ptr<IAuthCredentialDelegate> AuthCredentialManager::Find(AuthType type) const {
  for (const auto& [registered, delegate] : _delegates) {
    if (registered == type) return delegate;
  }
  return nullptr;
}

std::vector<AuthType> AuthCredentialManager::SupportedAuthTypes() const {
  std::vector<AuthType> types;
  for (const auto& entry : _delegates) types.push_back(entry.first);
  return types;
}

std::vector<std::shared_ptr<IAuthCredentialDelegate>> AuthCredentialManager::SupportedAuthCredentialDelegates() const {
  std::vector<std::shared_ptr<IAuthCredentialDelegate>> delegates;
  for (const auto& entry : _delegates) delegates.push_back(entry.second);
  return delegates;
}

bool AuthCredentialManager::IsLogin(AuthType type) const {
  const auto delegate = Find(type);
  return delegate && delegate->IsLogin();
}

engine::Task<AuthResult> AuthCredentialManager::LoginWith(AuthType type) {
  const auto delegate = Find(type);
  // A missing delegate comes back as a result, so callers that inspect AuthResult need no separate
  // catch for it.
  if (!delegate) co_return AuthResult::Error(std::make_exception_ptr(NotFound()));
  co_return co_await delegate->Login();
}

engine::Task<void> AuthCredentialManager::Logout(AuthType type) {
  const auto delegate = Find(type);
  if (!delegate) throw NotFound();
  co_await delegate->Logout();
}

engine::Task<bool> AuthCredentialManager::IsAuthChanged(std::shared_ptr<Credential> credential) {
  const auto delegate = credential ? Find(credential->Type()) : nullptr;
  // A null credential or an unregistered type counts as unchanged, as there is no platform sign-in
  // to compare with.
  if (!delegate) co_return false;
  co_return co_await delegate->IsAuthChanged(std::move(credential));
}

std::shared_ptr<Credential> AuthCredentialManager::DeserializeCredential(AuthType type, const std::string& text) const {
  const auto delegate = Find(type);
  return delegate ? delegate->DeserializeCredential(text) : nullptr;
}

}  // namespace mavo::sdk::framework
