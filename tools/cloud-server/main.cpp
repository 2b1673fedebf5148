// cloud-server: the game's cloud document store and anonymous accounts over HTTPS on
// 127.0.0.1, for development and tests.
//
//   cloud-server DATA_DIR [--port N] [--cert-dir DIR] [--write-delay-ms N] [--backend-key FILE] [--quiet]
//
// With --backend-key (the account backend's key file, "<backend data>/backend.key") the custom
// tokens that backend signs sign in as the backend's uid.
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

#include "platform/backend/SaasBackend.h"
#include "tools/cloud-server/CloudServer.h"
#include "tools/content-server/ServerMain.h"

namespace {

const char* kUsage =
    "usage: cloud-server DATA_DIR [--port N] [--cert-dir DIR] [--write-delay-ms N] [--backend-key FILE] [--quiet]\n";

}  // namespace

int main(int argc, char** argv) {
  cloudserver::CloudServerOptions options;
  devserver::CommandLine line("cloud-server", kUsage, "data folder");
  line.Number("--port", [&](int n) { options.port = n; return std::string(); })
      .Number("--write-delay-ms", [&](int n) { options.writeDelay = std::chrono::milliseconds(n); return std::string(); })
      .Text("--backend-key", [&](const std::string& file) {
        options.customTokenKey = platform::backend::SaasBackend::ReadSigningKey(file);
        return options.customTokenKey.empty() ? "--backend-key: no signing key in '" + file + "'" : std::string();
      });
  if (auto status = line.Read(argc, argv)) return *status;
  options.dataFolder = line.folder;
  options.certFolder = line.certFolder;
  options.log = line.Log();
  return devserver::ServeUntilStopped("cloud-server", [&]() -> std::function<void()> {
    auto server = std::make_shared<cloudserver::CloudServer>(options);
    std::printf("cloud-server: serving at %s\ncloud-server: CA file %s\n", server->Url().c_str(),
                server->CaFile().c_str());
    return [server] { server->Stop(); };
  });
}
