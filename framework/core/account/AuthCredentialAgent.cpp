/*
 * Awaits the wrapped provider's start-up and turns a false answer into an exception, while an
 * exception from the provider itself passes through unchanged.
 */
#include "framework/core/account/AuthCredentialAgent.h"

#include "framework/core/log/Log.h"

namespace mavo::sdk::framework {

engine::Task<void> AuthCredentialAgent::Initialize() {
  Log::D("Initializing credential provider...", "AuthCredentialAgent");
  const bool ok = co_await _provider->Initialize();
  if (!ok) throw CredentialException(CredentialErrorCode::InitializationFailed, "Failed to initialize credential provider");
}

}  // namespace mavo::sdk::framework
