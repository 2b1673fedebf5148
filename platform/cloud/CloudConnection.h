#pragma once
// One HTTPS road to the development cloud server: its base address, the CA that vouches for
// it, and the signed-in installation's token sent as a bearer credential. Requests are
// synchronous (the store runs them on its workers); the server's certificate is always
// verified, against the given CA file or else the system store. Thread-safe. Transfer handles
// are kept between requests with their connections and TLS sessions, so a call after the first
// pays no handshake (or a resumed one once the server has closed an idle connection).
#include <memory>
#include <mutex>
#include <string>

namespace platform::firebase {

// The cloud's part of a run's settings (filled by the composition root).
struct CloudSettings {
  std::string url;     // the cloud server as an https:// URL; empty: the embedded store
  std::string caFile;  // the CA (PEM) the server's certificate is checked against; empty: the system store
};

struct CloudResponse {
  int status = 0;
  std::string body;
};

class CloudConnection {
 public:
  // `baseUrl` must be https://; throws std::invalid_argument otherwise.
  CloudConnection(std::string baseUrl, std::string caFile);
  ~CloudConnection();
  CloudConnection(const CloudConnection&) = delete;
  CloudConnection& operator=(const CloudConnection&) = delete;

  const std::string& BaseUrl() const { return _baseUrl; }

  // Throws FirestoreException when nothing was answered (connection, TLS, time-out).
  CloudResponse Send(const std::string& method, const std::string& path, const std::string& body = {}) const;

  void SetToken(std::string token);
  bool HasToken() const;

  // Whole request at most this long; connecting gives up after 10 s either way.
  static constexpr long kTimeoutSeconds = 30;
  static constexpr std::size_t kMaxAnswerBytes = 16u << 20;

 private:
  std::string _baseUrl;
  std::string _caFile;
  mutable std::mutex _mutex;
  std::string _token;  // never logged
  struct Handles;
  std::unique_ptr<Handles> _handles;
};

}  // namespace platform::firebase
