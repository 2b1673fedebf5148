/*
 * Connects the account service to the games sign-in through a credential agent that exists only
 * where the service is supported. Support is settled once, in the constructor; after that Init,
 * IsAuthChanged and Login each ask TryGetCredentialAgent first and have their own quiet answer
 * when there is no agent. Init and Login turn the agent's exceptions into log lines, and Login
 * also hands the exception back inside its result. Stored credentials come back through
 * DeserializeCredential and can then be compared with the current one by IsAuthChanged.
 */
#include "framework/gameservices/GamesCredentialDelegate.h"

#include <stdexcept>

#include "engine/core/Async.h"
#include "framework/core/appspec/MavoSpecFactory.h"
#include "framework/core/log/Log.h"
#include "framework/core/startup/RevaRuvCore.h"
#include "framework/core/utils/AppleGameServicePlatformSupport.h"
#include "framework/gameservices/GamesCredential.h"
#include "framework/gameservices/GooglePlayGamesAuthAgent.h"
#include "framework/gameservices/GooglePlayGamesCredentialProvider.h"

namespace mavo::sdk::framework::gameservices {
namespace {

constexpr const char* kTag = "GamesDelegate";

// Runs during construction by way of the default support rule, so a lookup that throws is logged
// and answered with an empty string instead of ending the constructor. A missing app spec gives
// the same answer.
std::string DefaultMinimumIosVersion() {
  try {
    RevaRuvCore* reva = RevaRuvCore::Instance();
    std::shared_ptr<const AppSpec> app = reva && reva->GetAppSpec() ? reva->GetAppSpec()
                                                                    : MavoSpecFactory::Create(MavoSpecFactory::Flavors::main);
    return app ? app->Deployment().AppleGameServiceMinIosVersion() : std::string();
  } catch (...) {
    Log::W("Failed to resolve AppleGameServiceMinIosVersion: " + engine::DescribeException(std::current_exception()), kTag);
    return {};
  }
}

}  // namespace

std::function<bool()> GamesCredentialDelegate::GameServiceSupportProvider = &GamesCredentialDelegate::ResolveGameServiceSupport;

bool GamesCredentialDelegate::ResolveGameServiceSupport() {
  // The platform is passed as a constant, not detected here.
  return AppleGameServicePlatformSupport::IsSupportedForCurrentPlatform(
      RuntimePlatform::LinuxPlayer, DefaultMinimumIosVersion(), "", kTag, "Game auth initialization");
}

// An emptied provider counts as supported; calling an empty std::function would throw.
GamesCredentialDelegate::GamesCredentialDelegate()
    : GamesCredentialDelegate(GameServiceSupportProvider ? GameServiceSupportProvider() : true) {}

// Sets the rule the other methods rely on: the flag is true exactly when an agent was made, and
// this file changes neither afterwards.
GamesCredentialDelegate::GamesCredentialDelegate(bool supported) : _isGameServiceSupported(supported) {
  if (supported)
    _gameCredentialAgent = std::make_unique<AuthCredentialAgent>(std::make_shared<GooglePlayGamesCredentialProvider>());
}

// The pointer handed out is borrowed: the delegate keeps ownership, so it must not be deleted or
// outlive the delegate. It is null on a false answer. The warning is held back on unsupported
// devices, where having no agent is the normal state.
bool GamesCredentialDelegate::TryGetCredentialAgent(AuthCredentialAgent*& agent) const {
  agent = _gameCredentialAgent.get();
  if (agent) return true;
  if (_isGameServiceSupported) Log::W("Game credential agent is unavailable.", kTag);
  return false;
}

AuthResult GamesCredentialDelegate::UnsupportedGameServiceResult() {
  return AuthResult::Error(std::make_exception_ptr(
      CredentialException(CredentialErrorCode::RequestRefused, "Game service is unavailable on the current iOS version.")));
}

// Reads the auth agent's live state, not the credential agent; without support that singleton is
// not even touched.
bool GamesCredentialDelegate::IsLogin() const {
  return _isGameServiceSupported && GooglePlayGamesAuthAgent::Instance().IsAuthenticated();
}

engine::Task<void> GamesCredentialDelegate::Init() {
  AuthCredentialAgent* agent = nullptr;
  if (!TryGetCredentialAgent(agent)) co_return;
  try {
    co_await agent->Initialize();
  } catch (const CredentialException& e) {
    // Only a failed initialisation is logged as fatal; both other branches are plain errors, and
    // the task completes normally in each case.
    if (e.ErrorCode() == CredentialErrorCode::InitializationFailed) {
      Log::Fatal("Games initialization failed.", kTag, std::current_exception());
    } else {
      Log::E("Unknown exception occurred during games initialization.", kTag, std::current_exception());
    }
  } catch (...) {
    Log::E("Unknown exception occurred during games initialization.", kTag, std::current_exception());
  }
}

// Answers false whenever there is nothing to compare: a null credential or one of another type, no
// agent, or no current games credential. An exception from GetCredential is not caught here and
// reaches the awaiter.
engine::Task<bool> GamesCredentialDelegate::IsAuthChanged(std::shared_ptr<Credential> credential) {
  AuthCredentialAgent* agent = nullptr;
  auto given = std::dynamic_pointer_cast<GamesCredential>(credential);
  if (!given || !TryGetCredentialAgent(agent)) co_return false;
  auto current = std::dynamic_pointer_cast<GamesCredential>(co_await agent->GetCredential());
  if (!current) co_return false;
  // Bodies compare by player id, so stored p1 against current p2 is a change, while p1 with a
  // newly fetched auth code is not.
  if (current->AuthBody()->Equals(*given->AuthBody())) co_return false;
  Log::D("Authentication state has changed. \nCurrent: " + current->ToMaskedJson() + ", \nProvided: " +
             given->ToMaskedJson(),
         kTag);
  co_return true;
}

engine::Task<AuthResult> GamesCredentialDelegate::Login() {
  AuthCredentialAgent* agent = nullptr;
  if (!TryGetCredentialAgent(agent)) co_return UnsupportedGameServiceResult();
  // Kept outside the try so that the original exception, whatever its type, is what the result at
  // the end carries.
  std::exception_ptr error;
  try {
    auto credential = std::dynamic_pointer_cast<GamesCredential>(co_await agent->GetCredential());
    if (credential) {
      Log::I("Games authentication succeeded during login , credential is : " + credential->ToMaskedJson(), kTag);
      co_return AuthResult::Success(credential);
    }
    // Reached for a null credential as well, since the cast gives null for both.
    Log::E("Retrieved credential is not of type GamesCredential.", kTag);
    co_return AuthResult::Error(std::make_exception_ptr(
        CredentialException(CredentialErrorCode::AuthenticationFailed, "Invalid credential type.")));
  } catch (...) {
    error = std::current_exception();
  }
  // Rethrown only to pick a log level by error code: a cancelled or refused sign-in is a warning,
  // a failed one is fatal.
  try {
    std::rethrow_exception(error);
  } catch (const CredentialException& e) {
    switch (e.ErrorCode()) {
      case CredentialErrorCode::AuthenticationFailed: Log::Fatal("Games authentication failed during login.", kTag, error); break;
      case CredentialErrorCode::AuthenticationCancelled: Log::W("Games authentication cancelled during login.", kTag, error); break;
      case CredentialErrorCode::RequestRefused: Log::W("Games authentication refused during login.", kTag, error); break;
      case CredentialErrorCode::PlayerDataNotFound: Log::E("Retrieving player data failed during login", kTag, error); break;
      default: Log::E("Unknown exception occurred during login", kTag, error); break;
    }
  } catch (...) {
    Log::E("Unknown exception occurred during login", kTag, error);
  }
  co_return AuthResult::Error(error);
}

// Not a coroutine, which is why the throw happens at the call; a co_return in the body would move
// it into the task.
engine::Task<void> GamesCredentialDelegate::Logout() {
  throw std::logic_error("Logout is not implemented for the games sign-in");
}

std::shared_ptr<Credential> GamesCredentialDelegate::DeserializeCredential(const std::string& text) {
  if (text.empty()) {
    Log::E("Deserializing game credential failed: data is empty", kTag);
    return nullptr;
  }
  return GamesCredential::FromJson(text);
}

}  // namespace mavo::sdk::framework::gameservices
