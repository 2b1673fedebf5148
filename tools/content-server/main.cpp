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

}  // namespace

int main(int argc, char** argv) {
  contentserver::ContentServerOptions options;
  devserver::CommandLine line("content-server", kUsage, "content tree");
  line.Number("--port", [&](int n) { options.port = n; return std::string(); })
      .Number("--delay-ms", [&](int n) { options.delay = std::chrono::milliseconds(n); return std::string(); })
      .Number("--fail-every", [&](int n) { options.failEvery = n; return std::string(); })
      .Number("--fail-status", [&](int n) { options.failStatus = n; return std::string(); })
      .Text("--fail-path", [&](const std::string& glob) { options.failPaths.push_back(glob); return std::string(); });
  if (auto status = line.Read(argc, argv)) return *status;
  options.root = line.folder;
  options.certFolder = line.certFolder;
  options.log = line.Log();
  return devserver::ServeUntilStopped("content-server", [&]() -> std::function<void()> {
    auto server = std::make_shared<contentserver::ContentServer>(options);
    std::printf("content-server: serving %s at %s\ncontent-server: CA file %s\n", options.root.c_str(),
                server->Url().c_str(), server->CaFile().c_str());
    return [server] { server->Stop(); };
  });
}
