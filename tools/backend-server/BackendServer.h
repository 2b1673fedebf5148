#pragma once
// The development backend: the account and device API of `platform::backend::SaasBackend` over
// HTTPS on 127.0.0.1, with its own development CA, so the app and its tests talk to a real server
// (spotdiff --backend URL --backend-ca FILE). One log line per request: method, path, status
// (never a body or a header).
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace backendserver {

struct BackendServerOptions {
  std::filesystem::path dataFolder;  // backend.sqlite and its signing key
  std::filesystem::path certFolder;  // the development CA and the server certificate
  int port = 0;                      // 0: any free port
  // Each write is held this long before it is committed ("held" is logged when it starts), so a
  // test can stop the server with a write in flight.
  std::chrono::milliseconds delay{0};
  int failStatus = 0;     // when set, requests (to failPath only, when given) get this status
  std::string failPath;
  // Connections served at once; each holds a thread while open, idle or not (a worker starts
  // whenever none is free, so idle clients cannot stall the others).
  std::size_t workers = 4096;
  std::function<void(const std::string&)> log;  // may be empty
  // The games service's key (see platform/gamesservice/ServerAuthCode.h): a games sign-in or binding
  // counts only with an auth code signed by it, once. Default: "games-service.key" in the data
  // folder, made at first start; the game signs with it by "--device games-code-key=FILE".
  std::filesystem::path gamesKeyFile;
  // The analytics collection's credentials, each a file made at first start in the data folder:
  // the app's token, without which no batch is taken ("X-APP-TOKEN"; "collect-app.token"), and
  // the reader's, without which nothing collected is read ("Authorization: Bearer";
  // "collect-reader.token"). The game sends the first by "--backend-app-token FILE", the viewer
  // the second by "--reader-token FILE".
};

// A file message the development robot accepted.
struct RobotMessage {
  std::string mediaId;
  std::string fileName;
};

class BackendServer {
 public:
  explicit BackendServer(BackendServerOptions options);  // throws std::runtime_error
  ~BackendServer();
  BackendServer(const BackendServer&) = delete;
  BackendServer& operator=(const BackendServer&) = delete;

  int Port() const;
  std::string Url(std::string_view path = {}) const;
  const std::filesystem::path& CaFile() const;
  const std::filesystem::path& GamesKeyFile() const;
  std::filesystem::path CollectionAppTokenFile() const;
  std::filesystem::path CollectionReaderTokenFile() const;
  const std::string& CollectionAppToken() const;
  const std::string& CollectionReaderToken() const;
  // The development group robot: an upload to "/cgi-bin/webhook/upload_media?key=K&type=file" keeps
  // the form's "media" file under the data folder and answers its "media_id"; a file message naming
  // that id to "/cgi-bin/webhook/send?key=K" is accepted. Only keys issued here are known.
  std::string IssueRobotKey();
  std::string RobotWebhookUrl(const std::string& key) const;
  std::filesystem::path RobotMediaFile(const std::string& mediaId) const;  // empty when unknown
  std::vector<RobotMessage> RobotMessages() const;

  // Ends held writes at once (they are rolled back); idempotent.
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

}  // namespace backendserver
