#pragma once
// The development content server: serves a content tree over HTTPS on 127.0.0.1 only, with
// a certificate from the local development CA (DevCertificates.h), and with switches that
// make it slow or failing, so the game's download road can be tried against real trouble.
//
// Only regular files inside the tree are served, found by the request's path (the query,
// such as "?generation=...&alt=media", is ignored). A path with empty, "." or ".." parts,
// backslashes or control characters, or one that leads outside the tree through a symbolic
// link, answers 404 like a missing file. GET and HEAD only.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace contentserver {

struct ContentServerOptions {
  std::filesystem::path root;        // the content tree
  std::filesystem::path certFolder;  // where the CA and the server certificate live (never inside root)
  int port = 0;                      // 0: any free port
  std::chrono::milliseconds delay{0};  // before every answer
  int failEvery = 0;                 // every Nth request (counting from 1) fails; 0: none
  // Requests whose path (without the leading "/") matches one of these shell patterns fail;
  // "*" also matches "/".
  std::vector<std::string> failPaths;
  int failStatus = 503;
  // A connection that sends nothing for this long is closed, so idle clients cannot hold every
  // worker and stall the others. Long enough for a TLS handshake on a loaded, instrumented build.
  std::chrono::milliseconds idleTimeout{3000};
  // Connections served at once; a worker starts whenever none is free, so a few idle or slow
  // clients cannot stall the others.
  std::size_t workers = 4096;
  std::function<void(const std::string&)> log;  // one line per request; may be empty
};

class ContentServer {
 public:
  // Prepares the certificates and binds the port. Throws std::runtime_error on failure.
  explicit ContentServer(ContentServerOptions options);
  ~ContentServer();
  ContentServer(const ContentServer&) = delete;
  ContentServer& operator=(const ContentServer&) = delete;

  int Port() const;
  // "https://127.0.0.1:<port>" + path
  std::string Url(std::string_view path = {}) const;
  // The CA file clients trust.
  const std::filesystem::path& CaFile() const;
  std::size_t RequestCount() const;
  // TLS handshakes completed so far: fewer than requests when connections are kept.
  std::size_t HandshakeCount() const;

  // Replaces the failing paths while serving (a file that "appears" on the server later).
  void SetFailPaths(std::vector<std::string> patterns);

  // Ends delayed answers at once; idempotent.
  void Stop();

  // The file a request path names inside the (canonical) root, or nothing when it names no
  // regular file of the tree.
  static std::optional<std::filesystem::path> ResolveUnder(const std::filesystem::path& canonicalRoot,
                                                           std::string_view requestPath);

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace contentserver
