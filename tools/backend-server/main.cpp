// backend-server: the maker's account and device backend over HTTPS on 127.0.0.1, for
// development and tests.
//
//   backend-server DATA_DIR [--port N] [--cert-dir DIR] [--delay-ms N] [--fail-status N]
//                  [--fail-path PATH] [--quiet]
//
// Accounts and devices are kept in SQLite in DATA_DIR. The certificates live in DIR (default:
// DATA_DIR's sibling folder "<DATA_DIR>-tls"); clients trust DIR/ca.pem
// (spotdiff --backend URL --backend-ca DIR/ca.pem). --fail-status answers every request (or only
// those to --fail-path) with that status. Runs until interrupted. It also plays a group robot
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
    "[--quiet]\n";

int Usage(const std::string& problem) {
  std::cerr << "backend-server: " << problem << "\n" << kUsage;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  backendserver::BackendServerOptions options;
  bool quiet = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    if (arg == "-h" || arg == "--help") {
      std::cout << kUsage;
      return 0;
    } else if (arg == "--quiet") {
      quiet = true;
    } else if (arg == "--port" || arg == "--delay-ms" || arg == "--fail-status") {
      auto text = value();
      auto n = text ? devserver::Number(*text) : std::nullopt;
      if (!n) return Usage(arg + " needs a whole number");
      if (arg == "--port") options.port = *n;
      else if (arg == "--delay-ms") options.delay = std::chrono::milliseconds(*n);
      else if (*n < 100 || *n > 599) return Usage("--fail-status needs an HTTP status");
      else options.failStatus = *n;
    } else if (arg == "--cert-dir" || arg == "--fail-path") {
      auto text = value();
      if (!text || text->empty()) return Usage(arg + " needs a value");
      if (arg == "--cert-dir") options.certFolder = *text;
      else options.failPath = *text;
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage("unknown option " + arg);
    } else if (options.dataFolder.empty()) {
      options.dataFolder = arg;
    } else {
      return Usage("one data folder at a time");
    }
  }
  if (options.dataFolder.empty()) return Usage("no data folder given");
  if (options.certFolder.empty()) options.certFolder = devserver::CertFolderBeside(options.dataFolder);
  if (!quiet) options.log = devserver::StdoutLog();
  return devserver::ServeUntilStopped("backend-server", [&]() -> std::function<void()> {
    auto server = std::make_shared<backendserver::BackendServer>(options);
    std::printf("backend-server: serving at %s\nbackend-server: CA file %s\n", server->Url().c_str(),
                server->CaFile().c_str());
    std::printf("backend-server: robot webhook %s\n", server->RobotWebhookUrl(server->IssueRobotKey()).c_str());
    std::fflush(stdout);
    return [server] { server->Stop(); };
  });
}
