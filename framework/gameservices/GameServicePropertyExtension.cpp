/*
 * Tries the sources for a player id in order and returns from the first that holds a games
 * credential. Login errors and credentials of another kind are logged and fall through to the
 * account store, so the caller gets a usable id in these cases too.
 */
#include "framework/gameservices/GameServicePropertyExtension.h"

#include <exception>
#include <utility>

#include "framework/core/account/AccountDataStore.h"
#include "framework/core/log/Log.h"
#include "framework/gameservices/GameServicePropertyKeys.h"
#include "framework/gameservices/GamesCredential.h"

namespace mavo::sdk::framework::gameservices {
namespace {

constexpr const char* kTag = "GameServicePropertyExtension";

// No entry, a null entry and a credential of another class all give null, so the caller has one
// case to test.
std::shared_ptr<GamesCredential> GamesCredentialIn(const CredentialMap& credentials) {
  const auto found = credentials.find(AuthType::Game);
  return found == credentials.end() ? nullptr : std::dynamic_pointer_cast<GamesCredential>(found->second);
}

// An exception_ptr can only be read by rethrowing it. `error` must not be null, which the caller
// checks.
std::string MessageOf(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

}  // namespace

engine::Task<std::string> GameServicePropertyExtension::ResolvePlayerIdAsync(
    std::shared_ptr<IAuthCredentialDelegate> authDelegate) {
  if (!authDelegate) {
    Log::E("can not resolve player id because authDelegate is null", kTag);
  } else {
    std::exception_ptr error;
    try {
      Log::D("try to resolve player Id with authDelegate", kTag);
      const AuthResult result = co_await authDelegate->Login();
      // Finding the credential ends the search, even when its player id is empty: the result is
      // then "local_player" and the account store is not asked.
      if (auto games = std::dynamic_pointer_cast<GamesCredential>(result.Credential))
        co_return GameServicePropertyKeys::NormalizePlayerId(games->PlayerId());
      Log::E("Can not resolve player id because credential is not a GamesCredential", kTag);
    } catch (...) {
      error = std::current_exception();
    }
    // Null when the login worked but gave another kind of credential; that case is already logged
    // above.
    if (error) Log::E("can not resolve resolve player it with excption : " + MessageOf(error), kTag);
  }
  Log::W("try to reolve player id  with AccountStore", kTag);
  const AccountDataStore& store = AccountDataStore::Instance();
  // Bound credentials come first, so they win when both maps hold a games credential.
  if (auto bound = GamesCredentialIn(store.Credentials()))
    co_return GameServicePropertyKeys::NormalizePlayerId(bound->PlayerId());
  if (auto discrete = GamesCredentialIn(store.DiscreteCredentials()))
    co_return GameServicePropertyKeys::NormalizePlayerId(discrete->PlayerId());
  Log::D("can not resolve player id and return empty", kTag);
  co_return GameServicePropertyKeys::LocalPlayerId;
}

}  // namespace mavo::sdk::framework::gameservices
