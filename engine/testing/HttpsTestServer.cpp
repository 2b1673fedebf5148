/*
 * Answers loopback requests from a table of scripted routes and records them for the test. The
 * constructor prepares certificates for its mode, points the httplib server's handlers at
 * Impl::Serve and starts a LoopbackListener; from then on library threads run Serve while the test
 * calls the public methods. Both sides share Impl, whose mutex guards the routes, requests,
 * counters and stop flag. Serve reports held answers through heldChanged, and the test wakes
 * waiting answers through stopped. Stop must raise the flag and wake them before it stops the
 * listener, whose thread could otherwise wait for a worker stuck in Serve.
 */
#include "engine/testing/HttpsTestServer.h"

#include <httplib.h>
#include <openssl/ssl.h>

#include <cctype>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <stdexcept>

#include "engine/testing/Certificates.h"
#include "engine/testing/LoopbackListener.h"
#include "engine/testing/TempDir.h"

namespace engine {
namespace {

using certificates::CertPtr;
using certificates::KeyPtr;
using certificates::MakeCertificate;
using certificates::MakeKey;

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error("HttpsTestServer: " + what); }

constexpr long kValidDays = 7;

// The casts matter: std::tolower is undefined for a negative char.
bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace

// Scans instead of using find, because the map compares names with case: "content-type" must also
// find "Content-Type".
std::string RecordedRequest::Header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (SameNameIgnoringCase(key, name)) return value;
  }
  return "";
}

struct HttpsTestServer::Impl {
  Mode mode = Mode::Trusted;
  TempDir folder{"loopback-tls"};
  std::string caFile;
  std::unique_ptr<httplib::Server> server;
  // Declared after the server so that it is destroyed first: it refers to the server and its
  // thread runs the accept loop.
  std::unique_ptr<LoopbackListener> listener;

  mutable std::mutex mutex;
  // Signalled by ReleaseHeld as well as by Stop; each waiter's condition tells which of them
  // concerns it.
  std::condition_variable stopped;
  bool stopping = false;
  std::size_t holding = 0;      // answers of held routes waiting now
  std::uint64_t releases = 0;   // ReleaseHeld calls so far
  mutable std::condition_variable heldChanged;
  std::map<std::string, TestRoute> routes;
  std::vector<RecordedRequest> requests;
  std::string lastGroup;

  // The cast holds because both TLS modes create an SSLServer. Null in Plain mode lets callers
  // skip their TLS steps.
  SSL_CTX* Context() const {
    return mode == Mode::Plain ? nullptr : static_cast<httplib::SSLServer&>(*server).ssl_context();
  }

  // OpenSSL reports many handshake states here and only the finished one counts. A plain function
  // pointer carries no object, so the Impl comes from the context's app data.
  static void OnTlsState(const SSL* ssl, int where, int) {
    if (!(where & SSL_CB_HANDSHAKE_DONE)) return;
    auto* impl = static_cast<Impl*>(SSL_CTX_get_app_data(SSL_get_SSL_CTX(ssl)));
    const char* name = SSL_group_to_name(const_cast<SSL*>(ssl), SSL_get_negotiated_group(const_cast<SSL*>(ssl)));
    std::lock_guard lock(impl->mutex);
    impl->lastGroup = name ? name : "";
  }

  void Serve(const httplib::Request& request, httplib::Response& response) {
    RecordedRequest record;
    record.method = request.method;
    record.path = request.path;
    // The library's path has no query, so it is cut from the target: "/a?x=1" gives "x=1".
    if (auto q = request.target.find('?'); q != std::string::npos) record.query = request.target.substr(q + 1);
    record.headers.insert(request.headers.begin(), request.headers.end());
    record.body = request.body;
    for (const auto& [name, part] : request.files) record.formParts.push_back({name, part.filename, part.content});

    // The request is recorded before the route is looked up or waited on, so 404s are counted too
    // and a test can see a request whose answer is still held.
    std::unique_lock lock(mutex);
    requests.push_back(std::move(record));
    auto it = routes.find(request.path);
    if (it == routes.end()) {
      lock.unlock();
      response.status = 404;
      response.set_content("not found", "text/plain");
      return;
    }
    // A copy, because the waits below let go of the mutex and Route may replace the entry
    // meanwhile.
    TestRoute route = it->second;
    // The condition looks at `stopping` alone, so a ReleaseHeld does not shorten a delay.
    if (route.delay.count() > 0) stopped.wait_for(lock, route.delay, [this] { return stopping; });
    if (route.held) {
      // Remembering the number lets one release free exactly the answers waiting at that time. An
      // answer that arrives at 2 goes out when ReleaseHeld makes it 3; one arriving afterwards
      // remembers 3 and waits for 4.
      const std::uint64_t release = releases;
      ++holding;
      heldChanged.notify_all();
      stopped.wait(lock, [&] { return stopping || releases != release; });
      --holding;
    }
    lock.unlock();

    response.status = route.status;
    std::string contentType = "text/plain";
    for (const auto& [name, value] : route.headers) {
      // set_content sets this header itself, so a scripted value is handed to it instead of being
      // added separately.
      if (SameNameIgnoringCase(name, "Content-Type")) {
        contentType = value;
      } else {
        response.set_header(name, value);
      }
    }
    response.set_content(route.body, contentType);
  }
};

HttpsTestServer::HttpsTestServer(Mode mode) : _impl(std::make_unique<Impl>()) {
  auto& impl = *_impl;
  impl.mode = mode;

  if (mode == Mode::Plain) {
    impl.server = std::make_unique<httplib::Server>();
  } else {
    KeyPtr serverKey = MakeKey();
    CertPtr serverCert(nullptr, X509_free);
    if (mode == Mode::Trusted) {
      // The CA key lives only in this block; just the CA's certificate is written, for clients to
      // verify against.
      KeyPtr caKey = MakeKey();
      CertPtr caCert = MakeCertificate(caKey.get(), {"Loopback test", "Loopback test CA"}, true, kValidDays);
      serverCert = MakeCertificate(serverKey.get(), {"Loopback test", "localhost"}, false, kValidDays, caCert.get(),
                                   caKey.get());
      impl.caFile = (impl.folder.Path() / "ca.pem").string();
      certificates::WriteCertificate(impl.caFile, caCert.get());
    } else {
      // Without an issuer the certificate signs itself, so a client can verify it only by being
      // given this very file.
      serverCert = MakeCertificate(serverKey.get(), {"Loopback test", "localhost"}, false, kValidDays);
      impl.caFile = (impl.folder.Path() / "self-signed.pem").string();
      certificates::WriteCertificate(impl.caFile, serverCert.get());
    }
    certificates::WriteCertificate(impl.folder.Path() / "server.pem", serverCert.get());
    certificates::WritePrivateKey(impl.folder.Path() / "server-key.pem", serverKey.get());
    impl.server = std::make_unique<httplib::SSLServer>(serverCert.get(), serverKey.get());
  }
  if (!impl.server->is_valid()) Fail("server setup failed");
  if (SSL_CTX* context = impl.Context()) {
    // Set before the listener starts, so no handshake goes unseen. The Impl is on the heap and
    // keeps its address.
    SSL_CTX_set_app_data(context, &impl);
    SSL_CTX_set_info_callback(context, &Impl::OnTlsState);
  }

  // Runs on the library's threads and refers to the Impl, which is destroyed only after the
  // destructor's Stop.
  auto handler = [&impl](const httplib::Request& request, httplib::Response& response) {
    impl.Serve(request, response);
  };
  const std::string any = ".*";
  impl.server->Get(any, handler);
  impl.server->Post(any, handler);
  impl.server->Put(any, handler);
  impl.server->Patch(any, handler);
  impl.server->Delete(any, handler);
  impl.server->Options(any, handler);
  // One request per connection: a client that keeps its connections open cannot hold up Stop.
  impl.server->set_keep_alive_max_count(1);

  try {
    impl.listener = std::make_unique<LoopbackListener>(*impl.server);
  } catch (const std::runtime_error& error) {
    // Rethrown to put this class's name before the listener's message.
    Fail(error.what());
  }
}

HttpsTestServer::~HttpsTestServer() { Stop(); }

// The counts come from OpenSSL and the group from under the mutex, so a handshake finishing in
// between may show in the group alone. Plain mode leaves the counts at zero.
HttpsTestServer::Handshakes HttpsTestServer::TlsHandshakes() const {
  Handshakes handshakes;
  if (SSL_CTX* context = _impl->Context()) {
    handshakes.completed = static_cast<std::size_t>(SSL_CTX_sess_accept_good(context));
    handshakes.resumed = static_cast<std::size_t>(SSL_CTX_sess_hits(context));
  }
  std::lock_guard lock(_impl->mutex);
  handshakes.lastGroup = _impl->lastGroup;
  return handshakes;
}

// Answers already waiting keep the route they copied; the new one applies to later requests.
void HttpsTestServer::Route(std::string path, TestRoute route) {
  std::lock_guard lock(_impl->mutex);
  _impl->routes[std::move(path)] = std::move(route);
}

std::string HttpsTestServer::Url(std::string_view path) const {
  std::string url = _impl->mode == Mode::Plain ? "http://" : "https://";
  url += "127.0.0.1:" + std::to_string(_impl->listener->Port());
  url += path;
  return url;
}

int HttpsTestServer::Port() const { return _impl->listener->Port(); }

const std::string& HttpsTestServer::CaFile() const { return _impl->caFile; }

// Returns at once when enough answers already wait, as the condition is checked before sleeping.
bool HttpsTestServer::WaitForHeld(std::size_t count, std::chrono::milliseconds bound) const {
  std::unique_lock lock(_impl->mutex);
  return _impl->heldChanged.wait_for(lock, bound, [&] { return _impl->holding >= count; });
}

void HttpsTestServer::ReleaseHeld() {
  {
    std::lock_guard lock(_impl->mutex);
    ++_impl->releases;
  }
  _impl->stopped.notify_all();
}

// Returns a copy, so a test can walk it while further requests arrive.
std::vector<RecordedRequest> HttpsTestServer::Requests() const {
  std::lock_guard lock(_impl->mutex);
  return _impl->requests;
}

std::size_t HttpsTestServer::RequestCount() const {
  std::lock_guard lock(_impl->mutex);
  return _impl->requests.size();
}

void HttpsTestServer::Stop() {
  {
    std::lock_guard lock(_impl->mutex);
    // Makes a second call, such as the destructor's after an explicit Stop, return at once.
    if (_impl->stopping) return;
    _impl->stopping = true;
  }
  _impl->stopped.notify_all();
  _impl->listener->Stop();
}

}  // namespace engine
