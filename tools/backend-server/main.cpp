// backend-server: the maker's account and device backend over HTTPS on 127.0.0.1, for
// development and tests.
//
//   backend-server DATA_DIR [--port N] [--cert-dir DIR] [--delay-ms N] [--fail-status N]
//                  [--fail-path PATH] [--games-key FILE] [--quiet]
//
// Accounts and devices are kept in SQLite in DATA_DIR. The certificates live in DIR (default:
// DATA_DIR's sibling folder "<DATA_DIR>-tls"); clients trust DIR/ca.pem
// (spotdiff --backend URL --backend-ca DIR/ca.pem). --fail-status answers every request (or only
// those to --fail-path) with that status. A games sign-in needs an auth code signed with the games
// service's key FILE (default: DATA_DIR/games-service.key, made at first start); the game signs
// with it by --device games-code-key=FILE. The analytics collection takes batches with the app's
// token (DATA_DIR/collect-app.token; spotdiff --backend-app-token) and answers reads with the
// reader's (DATA_DIR/collect-reader.token; analytics-view --reader-token). Runs until interrupted. It also plays a group robot
// for files (the debug console's log archive); the webhook of a key it issued is printed at start.

#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/backend-server/BackendServer.h"
#include "tools/content-server/ServerMain.h"

namespace {

const char* kUsage =
    "usage: backend-server DATA_DIR [--port N] [--cert-dir DIR] [--delay-ms N] [--fail-status N] [--fail-path PATH] "
    "[--games-key FILE] [--quiet]\n";

}  // namespace

int main(int argc, char** argv) {
  backendserver::BackendServerOptions options;
  devserver::CommandLine line("backend-server", kUsage, "data folder");
  line.Number("--port", [&](int n) { options.port = n; return std::string(); })
      .Number("--delay-ms", [&](int n) { options.delay = std::chrono::milliseconds(n); return std::string(); })
      .Number("--fail-status",
              [&](int n) {
                if (n < 100 || n > 599) return std::string("--fail-status needs an HTTP status");
                options.failStatus = n;
                return std::string();
              })
      .Text("--fail-path", [&](const std::string& path) { options.failPath = path; return std::string(); })
      .Text("--games-key", [&](const std::string& file) { options.gamesKeyFile = file; return std::string(); });
  if (auto status = line.Read(argc, argv)) return *status;
  options.dataFolder = line.folder;
  options.certFolder = line.certFolder;
  options.log = line.Log();
  return devserver::ServeUntilStopped("backend-server", [&]() -> std::function<void()> {
    auto server = std::make_shared<backendserver::BackendServer>(options);
    std::printf("backend-server: serving at %s\nbackend-server: CA file %s\n", server->Url().c_str(),
                server->CaFile().c_str());
    std::printf("backend-server: games service key %s\n", server->GamesKeyFile().c_str());
    std::printf("backend-server: collection app token %s\nbackend-server: collection reader token %s\n",
                server->CollectionAppTokenFile().c_str(), server->CollectionReaderTokenFile().c_str());
    std::printf("backend-server: robot webhook %s\n", server->RobotWebhookUrl(server->IssueRobotKey()).c_str());
    std::fflush(stdout);
    return [server] { server->Stop(); };
  });
}
