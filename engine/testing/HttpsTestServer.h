#pragma once
// A scripted web server on 127.0.0.1 for tests. In the default mode it serves HTTPS with
// a certificate for "localhost" and 127.0.0.1 signed by a CA made at start (CaFile());
// the Untrusted mode serves a self-signed certificate that no CA vouches for, and Plain
// serves HTTP. Paths answer as scripted; anything else is 404. A held route keeps its answers
// until the test lets them go, so a test can act while an answer is surely on its way. Stop (or
// destruction) ends delayed and held answers at once.
#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

struct TestRoute {
  TestRoute(int status = 200, std::string body = {}, std::map<std::string, std::string> headers = {},
            std::chrono::milliseconds delay = std::chrono::milliseconds(0))
      : status(status), body(std::move(body)), headers(std::move(headers)), delay(delay) {}

  int status = 200;
  std::string body;
  std::map<std::string, std::string> headers;
  std::chrono::milliseconds delay{0};  // before answering; cut short by Stop
  bool held = false;                   // answers only at the next ReleaseHeld (or Stop)
};

struct RecordedRequest {
  std::string method;
  std::string path;  // without the query
  std::string query;
  std::multimap<std::string, std::string> headers;  // names as the client sent them
  std::string body;  // empty for a multipart form, which arrives taken apart in formParts
  struct FormPart {
    std::string name, filename, content;
  };
  std::vector<FormPart> formParts;

  // First value of a header, compared without case; "" when absent.
  std::string Header(std::string_view name) const;
};

class HttpsTestServer {
 public:
  enum class Mode { Trusted, Untrusted, Plain };

  explicit HttpsTestServer(Mode mode = Mode::Trusted);
  ~HttpsTestServer();
  HttpsTestServer(const HttpsTestServer&) = delete;
  HttpsTestServer& operator=(const HttpsTestServer&) = delete;

  // Scripts the answer for `path` (any method); a later call replaces it.
  void Route(std::string path, TestRoute route);

  // "https://127.0.0.1:<port>" + path ("http://" in Plain mode).
  std::string Url(std::string_view path) const;
  int Port() const;
  // PEM of the CA that signed the server certificate; in Untrusted mode, the self-signed certificate itself.
  const std::string& CaFile() const;

  // Blocks until `count` answers of held routes wait at once; false when the bound passes first.
  bool WaitForHeld(std::size_t count, std::chrono::milliseconds bound = std::chrono::seconds(10)) const;
  // Lets every answer that waits now go out.
  void ReleaseHeld();

  std::vector<RecordedRequest> Requests() const;
  std::size_t RequestCount() const;

  // TLS handshakes completed so far, how many of them resumed an earlier session, and the key
  // exchange group of the last one ("" before any). The server keeps the system's group order,
  // so the group shows what the client offered.
  struct Handshakes {
    std::size_t completed = 0, resumed = 0;
    std::string lastGroup;
  };
  Handshakes TlsHandshakes() const;

  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace engine
