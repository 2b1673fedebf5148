/*
 * Hands out an installation token through a task whose ending can be chosen beforehand.
 * GetTokenAsync picks token and outcome under the mutex, then gives copies of both to a job on the
 * task scope, which returns the token or throws. The reset registry calls Reset to restore the
 * defaults.
 */
#include "platform/installations/FirebaseInstallations.h"

#include <random>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"

namespace platform::firebase {

namespace {

std::string RandomToken() {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::random_device device;
  std::string token;
  for (int i = 0; i < 64; ++i) token += kDigits[device() % 16];
  return token;
}

}  // namespace

FirebaseInstallations& FirebaseInstallations::Instance() {
  static FirebaseInstallations instance;
  return instance;
}

void FirebaseInstallations::SetNextOutcome(Outcome outcome) {
  std::lock_guard lock(_mutex);
  _outcome = outcome;
}

void FirebaseInstallations::SetToken(std::string token) {
  std::lock_guard lock(_mutex);
  _token = std::move(token);
}

void FirebaseInstallations::Reset() {
  _tasks.Reset();
  std::lock_guard lock(_mutex);
  _outcome = Outcome::Token;
  _token.clear();
  _current.clear();
}

namespace {
[[maybe_unused]] const bool kResetRegistered =
    engine::ResetRegistry::Register([] { FirebaseInstallations::Instance().Reset(); });
}  // namespace

engine::Task<std::string> FirebaseInstallations::GetTokenAsync(bool forceRefresh) {
  Outcome outcome;
  std::string token;
  {
    std::lock_guard lock(_mutex);
    outcome = _outcome;
    if (!_token.empty()) {
      token = _token;
    } else {
      // The made token is kept, so later calls get the same one until a refresh replaces it; one
      // set through SetToken wins even over forceRefresh.
      if (forceRefresh || _current.empty()) _current = RandomToken();
      token = _current;
    }
  }
  // The job works on its copies alone, so it needs no lock, and a later SetNextOutcome does not
  // change a request already started.
  return _tasks.Run([outcome, token]() -> std::string {
    switch (outcome) {
      case Outcome::Fail: throw std::runtime_error("installation token request failed");
      case Outcome::Cancel: throw engine::OperationCanceledException();
      case Outcome::Token: break;
    }
    return token;
  }, engine::Engine::Current().Awaited().Begin("installation token"));
}

}  // namespace platform::firebase
