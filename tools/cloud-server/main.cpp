// cloud-server: the game's cloud document store and anonymous accounts over HTTPS on
// 127.0.0.1, for development and tests.
//
//   cloud-server DATA_DIR [--port N] [--cert-dir DIR] [--write-delay-ms N] [--quiet]
//
// Documents and accounts are kept in SQLite files in DATA_DIR. The certificates live in DIR
// (default: DATA_DIR's sibling folder "<DATA_DIR>-tls"); clients trust DIR/ca.pem
// (spotdiff --cloud URL --cloud-ca DIR/ca.pem). Runs until interrupted.

#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/cloud-server/CloudServer.h"
#include "tools/content-server/ServerMain.h"

namespace {

const char* kUsage = "usage: cloud-server DATA_DIR [--port N] [--cert-dir DIR] [--write-delay-ms N] [--quiet]\n";

int Usage(const std::string& problem) {
  std::cerr << "cloud-server: " << problem << "\n" << kUsage;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  cloudserver::CloudServerOptions options;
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
    } else if (arg == "--port" || arg == "--write-delay-ms") {
      auto text = value();
      auto n = text ? devserver::Number(*text) : std::nullopt;
      if (!n) return Usage(arg + " needs a whole number");
      if (arg == "--port") options.port = *n;
      else options.writeDelay = std::chrono::milliseconds(*n);
    } else if (arg == "--cert-dir") {
      auto text = value();
      if (!text || text->empty()) return Usage(arg + " needs a value");
      options.certFolder = *text;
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
  return devserver::ServeUntilStopped("cloud-server", [&]() -> std::function<void()> {
    auto server = std::make_shared<cloudserver::CloudServer>(options);
    std::printf("cloud-server: serving at %s\ncloud-server: CA file %s\n", server->Url().c_str(),
                server->CaFile().c_str());
    return [server] { server->Stop(); };
  });
}
