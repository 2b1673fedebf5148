#include "engine/testing/HttpsTestServer.h"

#include <httplib.h>
#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <signal.h>

#include <atomic>
#include <cctype>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "engine/testing/TempDir.h"

namespace engine {
namespace {

using KeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using CertPtr = std::unique_ptr<X509, decltype(&X509_free)>;

[[noreturn]] void Fail(const std::string& what) { throw std::runtime_error("HttpsTestServer: " + what); }

KeyPtr MakeKey() {
  KeyPtr key(EVP_EC_gen("P-256"), EVP_PKEY_free);
  if (!key) Fail("key generation failed");
  return key;
}

void AddExtension(X509* cert, X509V3_CTX& context, int nid, const char* value) {
  X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
  if (!extension) Fail(std::string("bad certificate extension ") + value);
  X509_add_ext(cert, extension, -1);
  X509_EXTENSION_free(extension);
}

// A CA certificate when `isCa`; otherwise a server certificate for localhost and 127.0.0.1,
// signed by `issuer` or, without one, by itself.
CertPtr MakeCertificate(EVP_PKEY* key, const char* commonName, bool isCa, X509* issuer, EVP_PKEY* issuerKey) {
  CertPtr cert(X509_new(), X509_free);
  if (!cert) Fail("X509_new failed");
  X509_set_version(cert.get(), 2);
  std::unique_ptr<BIGNUM, decltype(&BN_free)> serial(BN_new(), BN_free);
  BN_rand(serial.get(), 63, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY);
  BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(cert.get()));
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 7 * 24 * 3600);
  X509_set_pubkey(cert.get(), key);
  X509_NAME* name = X509_get_subject_name(cert.get());
  auto text = [](const char* value) { return reinterpret_cast<const unsigned char*>(value); };
  X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, text("Loopback test"), -1, -1, 0);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, text(commonName), -1, -1, 0);
  X509_set_issuer_name(cert.get(), issuer ? X509_get_subject_name(issuer) : name);

  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, issuer ? issuer : cert.get(), cert.get(), nullptr, nullptr, 0);
  AddExtension(cert.get(), context, NID_subject_key_identifier, "hash");
  if (isCa) {
    AddExtension(cert.get(), context, NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(cert.get(), context, NID_key_usage, "critical,keyCertSign,cRLSign");
  } else {
    AddExtension(cert.get(), context, NID_basic_constraints, "critical,CA:FALSE");
    AddExtension(cert.get(), context, NID_key_usage, "critical,digitalSignature");
    AddExtension(cert.get(), context, NID_ext_key_usage, "serverAuth");
    AddExtension(cert.get(), context, NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1");
    if (issuer) AddExtension(cert.get(), context, NID_authority_key_identifier, "keyid:always");
  }
  if (X509_sign(cert.get(), issuerKey ? issuerKey : key, EVP_sha256()) <= 0) Fail("signing failed");
  return cert;
}

void WritePem(const std::filesystem::path& path, X509* cert) {
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_file(path.c_str(), "w"), BIO_free);
  if (!bio || PEM_write_bio_X509(bio.get(), cert) != 1) Fail("cannot write " + path.string());
}

void WritePem(const std::filesystem::path& path, EVP_PKEY* key) {
  std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_file(path.c_str(), "w"), BIO_free);
  if (!bio || PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) != 1) {
    Fail("cannot write " + path.string());
  }
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

}  // namespace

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
  int port = 0;
  std::thread thread;
  std::atomic<bool> listenEnded{false};

  mutable std::mutex mutex;
  std::condition_variable stopped;
  bool stopping = false;
  std::map<std::string, TestRoute> routes;
  std::vector<RecordedRequest> requests;

  void Serve(const httplib::Request& request, httplib::Response& response) {
    RecordedRequest record;
    record.method = request.method;
    record.path = request.path;
    if (auto q = request.target.find('?'); q != std::string::npos) record.query = request.target.substr(q + 1);
    record.headers.insert(request.headers.begin(), request.headers.end());
    record.body = request.body;

    std::unique_lock lock(mutex);
    requests.push_back(std::move(record));
    auto it = routes.find(request.path);
    if (it == routes.end()) {
      lock.unlock();
      response.status = 404;
      response.set_content("not found", "text/plain");
      return;
    }
    TestRoute route = it->second;
    if (route.delay.count() > 0) stopped.wait_for(lock, route.delay, [this] { return stopping; });
    lock.unlock();

    response.status = route.status;
    std::string contentType = "text/plain";
    for (const auto& [name, value] : route.headers) {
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
      KeyPtr caKey = MakeKey();
      CertPtr caCert = MakeCertificate(caKey.get(), "Loopback test CA", true, nullptr, nullptr);
      serverCert = MakeCertificate(serverKey.get(), "localhost", false, caCert.get(), caKey.get());
      impl.caFile = (impl.folder.Path() / "ca.pem").string();
      WritePem(impl.caFile, caCert.get());
    } else {
      serverCert = MakeCertificate(serverKey.get(), "localhost", false, nullptr, nullptr);
      impl.caFile = (impl.folder.Path() / "self-signed.pem").string();
      WritePem(impl.caFile, serverCert.get());
    }
    WritePem(impl.folder.Path() / "server.pem", serverCert.get());
    WritePem(impl.folder.Path() / "server-key.pem", serverKey.get());
    impl.server = std::make_unique<httplib::SSLServer>(serverCert.get(), serverKey.get());
  }
  if (!impl.server->is_valid()) Fail("server setup failed");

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

  impl.port = impl.server->bind_to_any_port("127.0.0.1");
  if (impl.port <= 0) Fail("cannot bind to 127.0.0.1");
  impl.thread = std::thread([&impl] {
    // Clients that hang up early must not end the test run through SIGPIPE; the server's
    // worker threads inherit this mask.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    impl.server->listen_after_bind();
    impl.listenEnded = true;
  });
  // stop() only works once the accept loop runs.
  while (!impl.server->is_running() && !impl.listenEnded) std::this_thread::yield();
}

HttpsTestServer::~HttpsTestServer() { Stop(); }

void HttpsTestServer::Route(std::string path, TestRoute route) {
  std::lock_guard lock(_impl->mutex);
  _impl->routes[std::move(path)] = std::move(route);
}

std::string HttpsTestServer::Url(std::string_view path) const {
  std::string url = _impl->mode == Mode::Plain ? "http://" : "https://";
  url += "127.0.0.1:" + std::to_string(_impl->port);
  url += path;
  return url;
}

int HttpsTestServer::Port() const { return _impl->port; }

const std::string& HttpsTestServer::CaFile() const { return _impl->caFile; }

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
    if (_impl->stopping) return;
    _impl->stopping = true;
  }
  _impl->stopped.notify_all();
  _impl->server->stop();
  if (_impl->thread.joinable()) _impl->thread.join();
}

}  // namespace engine
