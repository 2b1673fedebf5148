// review-server: the pictures under review and their verdicts over HTTPS on 127.0.0.1, for
// development and tests.
//
//   review-server DATA_DIR [--library FILE] [--port N] [--cert-dir DIR] [--err-code N] [--status N]
//                          [--bad-json 0|1] [--delay-ms N] [--quiet]
//
// The records are DATA_DIR/records.json; when it is missing it is made from the picture library
// FILE (a content tree's "difference-picture-library/15_difference_library_release.json").
// --err-code, --status, --bad-json and --delay-ms make every answer refuse, fail, unreadable or
// late. The certificates live in DIR (default: DATA_DIR's sibling folder "<DATA_DIR>-tls");
// clients trust DIR/ca.pem (spotdiff --review URL --review-ca DIR/ca.pem). Runs until interrupted.

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "tools/content-server/ServerMain.h"
#include "tools/review-server/ReviewServer.h"

namespace {

const char* kUsage =
    "usage: review-server DATA_DIR [--library FILE] [--port N] [--cert-dir DIR] [--err-code N] [--status N]\n"
    "                              [--bad-json 0|1] [--delay-ms N] [--quiet]\n";

}  // namespace

int main(int argc, char** argv) {
  reviewserver::ReviewServerOptions options;
  devserver::CommandLine line("review-server", kUsage, "data folder");
  line.Number("--port", [&](int n) { options.port = n; return std::string(); })
      .Number("--err-code", [&](int n) { options.errCode = n; return std::string(); })
      .Number("--status", [&](int n) {
        options.status = n;
        return n >= 100 && n <= 599 ? std::string() : std::string("--status needs an HTTP status (100-599)");
      })
      .Number("--bad-json", [&](int n) {
        options.badJson = n == 1;
        return n <= 1 ? std::string() : std::string("--bad-json needs 0 or 1");
      })
      .Number("--delay-ms", [&](int n) { options.delay = std::chrono::milliseconds(n); return std::string(); })
      .Text("--library", [&](const std::string& file) { options.libraryFile = file; return std::string(); });
  if (auto status = line.Read(argc, argv)) return *status;
  options.dataFolder = line.folder;
  options.certFolder = line.certFolder;
  options.log = line.Log();
  return devserver::ServeUntilStopped("review-server", [&]() -> std::function<void()> {
    auto server = std::make_shared<reviewserver::ReviewServer>(options);
    std::printf("review-server: serving at %s\nreview-server: CA file %s\n", server->Url().c_str(),
                server->CaFile().c_str());
    return [server] { server->Stop(); };
  });
}
