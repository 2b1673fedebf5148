#pragma once
// Service header.
// The maker's account backend as it runs on a desktop: the request handlers of its account and
// device API over an SQLite file, answered in the backend's envelope ({"code", "message",
// "data"}). `tools/backend-server` serves them over HTTPS; without a server the framework calls
// them in process, so a plain run works offline.
//
// Every request names the app ("X-APP-ID"; another app is refused with 403). Anonymous
// accounts are found by their device secret, games-service accounts by their player id (which the
// games service must vouch for with the request's auth code when the options can ask it); a player id bound to another account
// is a 409 unless the binding forces it over. Every other call
// needs the caller's access token ("X-ACCESS-TOKEN"; 401 without a known one). Secrets, player
// ids and tokens are kept only as SHA-256 hashes; Firebase custom tokens are signed with the
// backend's development key (a file beside the database, made at first start; a damaged one is
// kept aside with a warning before a new one is made). Thread-safe.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/net/WebRequest.h"

namespace platform::backend {

struct BackendAnswer {
  int status = 200;
  std::string body;  // the envelope's JSON
};

struct SaasBackendOptions {
  std::filesystem::path databaseFile;  // the key file "<name>.key" lies beside it
  // The folder the files may not leave (links out, special files are moved aside); default: the
  // database file's folder.
  std::filesystem::path dataFolder;
  std::string appId = "jix";           // the one app this backend serves
  // Asks the games service whether a server auth code vouches for the player, as a real backend
  // redeems the code with the games service. A games sign-in or binding is refused unless its
  // "authCode" vouches for its "playerId"; without this, the player id is taken as it comes.
  std::function<bool(const std::string& authCode, const std::string& playerId)> gamesServiceVouches;
  // Before a write is committed; false rolls it back (the answer is then 503). Lets a server hold
  // a write open so a test can stop it there.
  std::function<bool()> beforeCommit;
};

class SaasBackend {
 public:
  // Opens (creating) the database and the signing key; throws std::runtime_error.
  explicit SaasBackend(SaasBackendOptions options);
  ~SaasBackend();
  SaasBackend(const SaasBackend&) = delete;
  SaasBackend& operator=(const SaasBackend&) = delete;

  // One request: `path` without the query. Never throws.
  BackendAnswer Handle(const std::string& method, const std::string& path, const engine::WebHeaders& headers,
                       const std::string& body);

  // The envelope of a refusal.
  static std::string ErrorBody(int status, const std::string& message);
  // Whether `token` is a custom token this backend signed for `uid`.
  bool VerifyFirebaseToken(const std::string& token, const std::string& uid) const;
  // The uid of a custom token this backend signed that has not expired; none for any other.
  std::optional<std::string> FirebaseTokenUid(const std::string& token) const;
  // The same for the signing key of a backend (the cloud server checks tokens with it).
  static std::optional<std::string> CustomTokenUid(const std::string& signingKey, const std::string& token);
  // The key of a backend's key file; "" when it holds none.
  static std::string ReadSigningKey(const std::filesystem::path& keyFile);

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace platform::backend
