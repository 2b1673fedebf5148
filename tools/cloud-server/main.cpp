// cloud-server: the game's cloud document store and anonymous accounts over HTTPS on
// 127.0.0.1, for development and tests.
//
//   cloud-server DATA_DIR [--port N] [--cert-dir DIR] [--write-delay-ms N] [--quiet]
//
// Documents and accounts are kept in SQLite files in DATA_DIR. The certificates live in DIR
// (default: DATA_DIR's sibling folder "<DATA_DIR>-tls"); clients trust DIR/ca.pem
// (spotdiff --cloud URL --cloud-ca DIR/ca.pem). Runs until interrupted.
#include <signal.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "tools/cloud-server/CloudServer.h"

namespace {

const char* kUsage = "usage: cloud-server DATA_DIR [--port N] [--cert-dir DIR] [--write-delay-ms N] [--quiet]\n";

std::optional<int> Number(const std::string& text) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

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
      auto n = text ? Number(*text) : std::nullopt;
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
  if (options.certFolder.empty()) {
    std::filesystem::path data = std::filesystem::absolute(options.dataFolder).lexically_normal();
    if (!data.has_filename()) data = data.parent_path();
    options.certFolder = data.parent_path() / (data.filename().string() + "-tls");
  }
  if (!quiet) {
    options.log = [](const std::string& line) {
      std::printf("%s\n", line.c_str());
      std::fflush(stdout);
    };
  }

  // Signals are taken by sigwait below, so every thread blocks them.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);

  try {
    cloudserver::CloudServer server(options);
    std::printf("cloud-server: serving at %s\ncloud-server: CA file %s\n", server.Url().c_str(),
                server.CaFile().c_str());
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stop, &signal);
    server.Stop();
  } catch (const std::exception& e) {
    std::cerr << "cloud-server: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
