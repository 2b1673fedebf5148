/*
 * Answers HTTPS GET requests with files from one folder tree, and can delay or fail answers on
 * demand. The constructor checks the options, prepares the certificates, configures the TLS server
 * and binds the port last, so no connection meets a half-configured server. Each request then runs
 * Serve on a pool worker: count, optional delay, injected failure, path lookup, file. Handlers
 * share the Impl: an atomic counter, the stop flag under one mutex and the failing patterns under
 * another. Stop wakes the delayed handlers before it stops the listener.
 */
#include "tools/content-server/ContentServer.h"

#include <fnmatch.h>
#include <httplib.h>
#include <openssl/ssl.h>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <mutex>
#include <stdexcept>
#include <system_error>

#include "engine/testing/LoopbackListener.h"
#include "tools/content-server/DevCertificates.h"
#include "tools/content-server/ServerGuards.h"

namespace contentserver {

namespace fs = std::filesystem;

namespace {

// 512 MiB. Serve reads a file whole into memory, so a larger one is answered 404 instead.
constexpr std::uintmax_t kMaxServedBytes = std::uintmax_t{512} << 20;
constexpr std::size_t kRequestsPerConnection = 1000;

// Judges one component between slashes. Refusing the empty one also refuses "a//b" and a trailing
// slash, as in "a/".
bool IsSafePart(std::string_view part) {
  if (part.empty() || part == "." || part == "..") return false;
  for (unsigned char c : part) {
    if (c < 0x20 || c == 0x7F || c == '\\') return false;
  }
  return true;
}

// Component-wise: "/a/bc" is not inside "/a/b".
bool IsWithin(const fs::path& path, const fs::path& root) {
  // Only the end of root ends the loop with success, so a path equal to root counts as inside.
  // Both paths should be canonical, since the components are compared as text.
  auto p = path.begin();
  for (auto r = root.begin(); r != root.end(); ++r, ++p) {
    if (r->empty()) continue;  // a trailing separator
    if (p == path.end() || *p != *r) return false;
  }
  return true;
}

std::string ContentType(const fs::path& file) {
  const std::string ext = file.extension().string();
  if (ext == ".json") return "application/json";
  if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
  if (ext == ".png") return "image/png";
  if (ext == ".txt") return "text/plain";
  return "application/octet-stream";
}

}  // namespace

// Members are destroyed in reverse order, so the listener goes before the server it was built on.
// Keep the declarations in this order.
struct ContentServer::Impl {
  ContentServerOptions options;
  fs::path canonicalRoot;
  DevCertificates certificates;
  devserver::ConnectionDeadlines deadlines;  // outlives the server, whose handlers mark it
  std::unique_ptr<httplib::SSLServer> server;
  std::unique_ptr<engine::LoopbackListener> listener;
  std::atomic<std::size_t> requests{0};

  std::mutex mutex;
  std::condition_variable stopped;
  bool stopping = false;

  // Runs on the worker threads without a lock, so the callback must cope with concurrent calls.
  void Log(const std::string& line) {
    if (options.log) options.log(line);
  }

  // Guards options.failPaths, the one option that changes while requests are served; the others
  // are read without a lock.
  mutable std::mutex failPathsMutex;

  bool MatchesFailPath(const std::string& relative) const {
    std::lock_guard lock(failPathsMutex);
    for (const auto& pattern : options.failPaths) {
      std::string_view glob = pattern;
      while (!glob.empty() && glob.front() == '/') glob.remove_prefix(1);
      if (fnmatch(std::string(glob).c_str(), relative.c_str(), 0) == 0) return true;
    }
    return false;
  }

  void Serve(const httplib::Request& request, httplib::Response& response) {
    // The increment gives each request its own number even when workers run at once; with
    // failEvery 3, requests 3, 6 and 9 fail.
    const std::size_t number = ++requests;
    if (options.delay.count() > 0) {
      std::unique_lock lock(mutex);
      // Waiting releases the mutex, so delays run side by side. Stop cuts the wait short, and the
      // request then goes on to its normal answer.
      stopped.wait_for(lock, options.delay, [this] { return stopping; });
    }
    std::string relative = request.path;
    while (!relative.empty() && relative.front() == '/') relative.erase(0, 1);
    response.set_header("Cache-Control", "no-store");

    // Decided before the lookup, so a missing file also gets failStatus here. The test for
    // failEvery above 0 keeps the modulo from dividing by zero.
    if ((options.failEvery > 0 && number % static_cast<std::size_t>(options.failEvery) == 0) ||
        MatchesFailPath(relative)) {
      response.status = options.failStatus;
      response.set_content("injected failure", "text/plain");
      Log(request.method + " " + request.path + " " + std::to_string(response.status) + " (injected)");
      return;
    }
    auto file = ResolveUnder(canonicalRoot, request.path);
    std::ifstream in;
    std::error_code ec;
    auto size = file ? fs::file_size(*file, ec) : 0;
    if (file && !ec && size <= kMaxServedBytes) in.open(*file, std::ios::binary);
    // A refused path, a missing or oversize file and one that cannot be opened all end here with
    // the same answer.
    if (!in.is_open() || !in) {
      response.status = 404;
      response.set_content("not found", "text/plain");
      Log(request.method + " " + request.path + " 404");
      return;
    }
    std::string body((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    response.status = 200;
    response.set_content(std::move(body), ContentType(*file));
    Log(request.method + " " + request.path + " 200 " + std::to_string(size));
  }
};

// Checks twice: each component as text before it is joined, then the real location once symbolic
// links are resolved. The text check alone would let a link inside the tree lead out of it.
std::optional<fs::path> ContentServer::ResolveUnder(const fs::path& canonicalRoot, std::string_view requestPath) {
  while (!requestPath.empty() && requestPath.front() == '/') requestPath.remove_prefix(1);
  if (requestPath.empty()) return std::nullopt;
  fs::path joined = canonicalRoot;
  std::size_t start = 0;
  for (;;) {
    std::size_t slash = requestPath.find('/', start);
    // For "img/a.png" the first pass takes "img" and moves start to 4; the second finds no slash
    // and takes the rest, "a.png".
    std::string_view part = requestPath.substr(start, slash == std::string_view::npos ? slash : slash - start);
    if (!IsSafePart(part)) return std::nullopt;
    joined /= std::string(part);
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  std::error_code ec;
  fs::path real = fs::canonical(joined, ec);  // follows symbolic links
  // A path that does not exist already fails in canonical, so missing files leave here too.
  if (ec || !IsWithin(real, canonicalRoot)) return std::nullopt;
  if (!fs::is_regular_file(real, ec)) return std::nullopt;
  return real;
}

ContentServer::ContentServer(ContentServerOptions options) : _impl(std::make_unique<Impl>()) {
  auto& impl = *_impl;
  impl.options = std::move(options);
  std::error_code ec;
  impl.canonicalRoot = fs::canonical(impl.options.root, ec);
  if (ec || !fs::is_directory(impl.canonicalRoot)) {
    throw std::runtime_error("content tree " + impl.options.root.string() + " is not a folder");
  }
  if (impl.options.certFolder.empty()) throw std::runtime_error("no certificate folder given");
  // The folder may not exist before the first run; weakly_canonical accepts that and still
  // resolves the part that does.
  fs::path certFolder = fs::weakly_canonical(impl.options.certFolder, ec);
  // Otherwise the private keys kept there could be downloaded like any other file.
  if (!ec && IsWithin(certFolder, impl.canonicalRoot)) {
    throw std::runtime_error("the certificate folder must not lie inside the served tree");
  }
  if (impl.options.failEvery < 0) throw std::runtime_error("--fail-every must not be negative");
  if (impl.options.failStatus < 400 || impl.options.failStatus > 599) {
    throw std::runtime_error("the failure status must be 4xx or 5xx");
  }
  impl.certificates = PrepareDevCertificates(impl.options.certFolder);
  impl.server = std::make_unique<httplib::SSLServer>(impl.certificates.certFile.c_str(),
                                                     impl.certificates.keyFile.c_str());
  if (!impl.server->is_valid()) throw std::runtime_error("the TLS server could not be set up");

  // The handler keeps a reference to the Impl, which lives on the heap at a fixed address and must
  // outlast all serving.
  impl.server->Get(".*", [&impl](const httplib::Request& request, httplib::Response& response) {
    impl.Serve(request, response);
  });
  // Connections stay open for the next file, so a queue of small files pays one handshake, not
  // one each; Stop ends the kept ones at once (the listener ends their reads).
  impl.server->set_keep_alive_max_count(kRequestsPerConnection);
  // Headers and body go out in two writes: without this the second waits for the client's delayed ACK.
  impl.server->set_tcp_nodelay(true);
  devserver::PreferFastKeyExchange(*impl.server);
  // The handshake and the request line are read under this limit, and a kept connection idles no
  // longer than it (rounded up to a second); a silent client is dropped.
  const auto idle = std::max(impl.options.idleTimeout, std::chrono::milliseconds(1));
  impl.server->set_read_timeout(idle);
  // An idle time-out of 1500 ms gives reads 1.5 s but kept connections 2 s, as this setting takes
  // whole seconds.
  impl.server->set_keep_alive_timeout(std::max<time_t>(1, std::chrono::ceil<std::chrono::seconds>(idle).count()));
  const std::size_t workers = impl.options.workers;
  impl.server->new_task_queue = [workers] { return devserver::NewGrowingPool(workers); };
  // Must come before the listener starts, so that even the first request is marked.
  impl.deadlines.Install(*impl.server);
  // It serves reads only: a body is skipped unread past this, never buffered.
  impl.server->set_payload_max_length(64 * 1024);

  // With port 0 the real number is known only once the listener has bound, so the scans take it
  // from there.
  impl.listener = std::make_unique<engine::LoopbackListener>(*impl.server, impl.options.port);
  impl.deadlines.Watch(impl.listener->Port());
}

ContentServer::~ContentServer() { Stop(); }

int ContentServer::Port() const { return _impl->listener->Port(); }

std::string ContentServer::Url(std::string_view path) const {
  return "https://127.0.0.1:" + std::to_string(_impl->listener->Port()) + std::string(path);
}

const fs::path& ContentServer::CaFile() const { return _impl->certificates.caFile; }

// Counts what reached Serve, injected failures and 404s included; a request refused before routing
// is not in it.
std::size_t ContentServer::RequestCount() const { return _impl->requests; }

std::size_t ContentServer::HandshakeCount() const {
  return static_cast<std::size_t>(SSL_CTX_sess_accept_good(_impl->server->ssl_context()));
}

void ContentServer::SetFailPaths(std::vector<std::string> patterns) {
  std::lock_guard lock(_impl->failPathsMutex);
  _impl->options.failPaths = std::move(patterns);
}

void ContentServer::Stop() {
  {
    // The flag is set under the mutex so that a handler about to wait cannot miss it. The lock is
    // released before the listener stops, because woken handlers need it to finish.
    std::lock_guard lock(_impl->mutex);
    if (_impl->stopping) return;
    _impl->stopping = true;
  }
  _impl->stopped.notify_all();
  _impl->listener->Stop();
}

}  // namespace contentserver
