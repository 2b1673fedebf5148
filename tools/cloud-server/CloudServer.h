#pragma once
// The development cloud server: the document store and the anonymous accounts of the game's
// cloud services over HTTPS on 127.0.0.1, so several game instances share one store
// (spotdiff --cloud URL --cloud-ca FILE). Documents live in SQLite in the data folder; the
// REST subset is described in docs/cloud.md.
//
// Every request but the sign-ups (anonymous, or with a custom token the account backend signed
// for its uid) needs a bearer token the server issued. A write to
// "users/<uid>" is accepted only with that user's token (403 otherwise); queries and reads only
// read. "users" documents are checked against the player document's field table, and oversize,
// malformed, too deeply nested or wrong-typed bodies get a 400 naming what is wrong. No other
// collection has an owner, so writes go only to "users"; sign-ups are limited per client address
// (429). Tokens are kept as hashes.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace cloudserver {

struct CloudServerOptions {
  std::filesystem::path dataFolder;  // documents.sqlite and accounts.sqlite
  std::filesystem::path certFolder;  // the development CA and the server certificate
  int port = 0;                      // 0: any free port
  // Before every write is applied: time for a test to stop the server with a write in flight.
  std::chrono::milliseconds writeDelay{0};
  // Connections served at once; each holds a thread while open, idle or not.
  std::size_t maxWorkers = 4096;
  // Sign-ups one client address may make at once, and how many more it may make each minute (429 beyond).
  std::size_t signUpBurst = 20;
  double signUpsPerMinute = 10;
  std::function<std::chrono::steady_clock::time_point()> clock;  // the steady clock when empty
  std::function<void(const std::string&)> log;  // one line per request; may be empty
  // The account backend's signing key: custom tokens it signed sign in as their uid (none: no
  // custom-token sign-in).
  std::string customTokenKey;
};

class CloudServer {
 public:
  static constexpr std::size_t kMaxBodyBytes = 64 * 1024;
  static constexpr int kMaxQueryLimit = 1000;
  static constexpr int kMaxNesting = 32;

  // Opens the store, prepares the certificates and binds the port; throws std::runtime_error.
  explicit CloudServer(CloudServerOptions options);
  ~CloudServer();
  CloudServer(const CloudServer&) = delete;
  CloudServer& operator=(const CloudServer&) = delete;

  // The reading of a player document's write and of a board query, as the server makes it before
  // the store sees them: empty when accepted, else why the 400 refuses it. Nothing else throws.
  static std::string CheckPlayerWrite(std::string_view body);
  static std::string CheckQuery(std::string_view body);

  int Port() const;
  std::string Url(std::string_view path = {}) const;
  const std::filesystem::path& CaFile() const;

  // Ends delayed writes at once (they are then not applied); idempotent.
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace cloudserver
