#pragma once
// Server auth codes that a server in another process can check without asking this one: the code
// names its player, when it stops counting and a nonce, signed (HMAC-SHA256) with the games
// service's key, a development setting both sides read from one file. A verifier takes each code
// once, as the games service redeems a code once.
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace platform::gamesservice {

// How long a signed code counts after it is issued.
inline constexpr std::int64_t kServerAuthCodeLifetimeSeconds = 600;

// The key of a key file (64 hex digits and a line end); "" with `why` when the file holds none
// (missing, not a regular file, too long or another text).
std::string ReadServerAuthKey(const std::filesystem::path& file, std::string* why = nullptr);
// Makes a key file (mode 600, never through a link) with a new random key and gives its key;
// throws std::runtime_error when it cannot.
std::string CreateServerAuthKey(const std::filesystem::path& file);

// A code for `playerId` issued at `nowSeconds` (Unix time).
std::string SignServerAuthCode(const std::string& key, const std::string& playerId, std::int64_t nowSeconds);

// Checks signed codes; thread-safe.
class ServerAuthCodeVerifier {
 public:
  explicit ServerAuthCodeVerifier(std::string key) : _key(std::move(key)) {}
  // The player of a code signed with the key, issued no later than now and not yet expired, the
  // first time it is shown; none for any other code, and for this code ever after.
  std::optional<std::string> Redeem(const std::string& code, std::int64_t nowSeconds);

 private:
  std::string _key;
  std::mutex _mutex;
  std::map<std::string, std::int64_t> _used;  // nonce -> expiry, dropped once expired
};

}  // namespace platform::gamesservice
