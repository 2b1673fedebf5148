// content-server: serves a content tree over HTTPS on 127.0.0.1 for development and tests.
//
//   content-server ROOT [--port N] [--cert-dir DIR] [--delay-ms N] [--fail-every N]
//                       [--fail-path GLOB]... [--fail-status N] [--quiet]
//
// The certificates live in DIR (default: ROOT's sibling folder "<ROOT>-tls"); clients trust
// DIR/ca.pem (spotdiff --content-ca DIR/ca.pem). --fail-path matches the request path
// without its leading "/" ("PicAssets/Android/*"); failures answer --fail-status (503).
// Runs until interrupted.

#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/content-server/ContentServer.h"
#include "tools/content-server/ServerMain.h"

namespace {

const char* kUsage =
    "usage: content-server ROOT [--port N] [--cert-dir DIR] [--delay-ms N] [--fail-every N]\n"
    "                           [--fail-path GLOB]... [--fail-status N] [--quiet]\n";

int Usage(const std::string& problem) {
  std::cerr << "content-server: " << problem << "\n" << kUsage;
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  contentserver::ContentServerOptions options;
  bool quiet = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= args.size()) return std::nullopt;
      return args[++i];
    };
    auto number = [&]() -> std::optional<int> {
      auto text = value();
      return text ? devserver::Number(*text) : std::nullopt;
    };
    if (arg == "-h" || arg == "--help") {
      std::cout << kUsage;
      return 0;
    } else if (arg == "--quiet") {
      quiet = true;
    } else if (arg == "--port" || arg == "--delay-ms" || arg == "--fail-every" || arg == "--fail-status") {
      auto n = number();
      if (!n) return Usage(arg + " needs a whole number");
      if (arg == "--port") options.port = *n;
      if (arg == "--delay-ms") options.delay = std::chrono::milliseconds(*n);
      if (arg == "--fail-every") options.failEvery = *n;
      if (arg == "--fail-status") options.failStatus = *n;
    } else if (arg == "--cert-dir" || arg == "--fail-path") {
      auto text = value();
      if (!text || text->empty()) return Usage(arg + " needs a value");
      if (arg == "--cert-dir") options.certFolder = *text;
      else options.failPaths.push_back(*text);
    } else if (!arg.empty() && arg[0] == '-') {
      return Usage("unknown option " + arg);
    } else if (options.root.empty()) {
      options.root = arg;
    } else {
      return Usage("one content tree at a time");
    }
  }
  if (options.root.empty()) return Usage("no content tree given");
  if (options.certFolder.empty()) options.certFolder = devserver::CertFolderBeside(options.root);
  if (!quiet) options.log = devserver::StdoutLog();
  return devserver::ServeUntilStopped("content-server", [&]() -> std::function<void()> {
    auto server = std::make_shared<contentserver::ContentServer>(options);
    std::printf("content-server: serving %s at %s\ncontent-server: CA file %s\n", options.root.c_str(),
                server->Url().c_str(), server->CaFile().c_str());
    return [server] { server->Stop(); };
  });
}
