#pragma once
// What the development servers' command lines share: one served folder with its certificate
// folder beside it, --quiet, the request log on standard output, the server's own options, and
// running until SIGINT or SIGTERM.
#include <pthread.h>

#include <charconv>
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace devserver {

// A whole non-negative decimal number, or none.
inline std::optional<int> Number(const std::string& text) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
  return value;
}

// "<folder>-tls" beside the served folder, so the CA survives a regenerated tree.
inline std::filesystem::path CertFolderBeside(const std::filesystem::path& served) {
  std::filesystem::path folder = std::filesystem::absolute(served).lexically_normal();
  if (!folder.has_filename()) folder = folder.parent_path();
  return folder.parent_path() / (folder.filename().string() + "-tls");
}

inline std::function<void(const std::string&)> StdoutLog() {
  return [](const std::string& line) {
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
  };
}

// SERVER FOLDER [--cert-dir DIR] [--quiet] [-h|--help] and the options the server adds. Each
// option's action answers a problem with its value, or "" to take it.
class CommandLine {
 public:
  using Action = std::function<std::string(const std::string& value)>;

  // `folderNoun` names the one folder in problems: "data folder", "content tree".
  CommandLine(std::string name, std::string usage, std::string folderNoun)
      : _name(std::move(name)), _usage(std::move(usage)), _folderNoun(std::move(folderNoun)) {
    Text("--cert-dir", [this](const std::string& value) {
      certFolder = value;
      return std::string();
    });
  }

  CommandLine& Number(const std::string& option, std::function<std::string(int)> take) {
    _options[option] = [option, take = std::move(take)](const std::string& value) {
      auto n = devserver::Number(value);
      return n ? take(*n) : option + " needs a whole number";
    };
    return *this;
  }
  CommandLine& Text(const std::string& option, std::function<std::string(const std::string&)> take) {
    _options[option] = [option, take = std::move(take)](const std::string& value) {
      return value.empty() ? option + " needs a value" : take(value);
    };
    return *this;
  }

  // None to go on and serve; else the status to exit with (0 after --help, 2 for a bad line,
  // with the problem and the usage on standard error).
  std::optional<int> Read(const std::vector<std::string>& args) {
    for (std::size_t i = 0; i < args.size(); ++i) {
      const std::string& arg = args[i];
      if (arg == "-h" || arg == "--help") {
        std::cout << _usage;
        return 0;
      }
      if (arg == "--quiet") {
        quiet = true;
        continue;
      }
      if (auto option = _options.find(arg); option != _options.end()) {
        const std::string problem = i + 1 < args.size() ? option->second(args[++i]) : arg + " needs a value";
        if (!problem.empty()) return Problem(problem);
      } else if (!arg.empty() && arg[0] == '-') {
        return Problem("unknown option " + arg);
      } else if (folder.empty()) {
        folder = arg;
      } else {
        return Problem("one " + _folderNoun + " at a time");
      }
    }
    if (folder.empty()) return Problem("no " + _folderNoun + " given");
    if (certFolder.empty()) certFolder = CertFolderBeside(folder);
    return std::nullopt;
  }
  std::optional<int> Read(int argc, char** argv) { return Read(std::vector<std::string>(argv + 1, argv + argc)); }

  // The request log: none with --quiet.
  std::function<void(const std::string&)> Log() const { return quiet ? nullptr : StdoutLog(); }

  std::filesystem::path folder;
  std::filesystem::path certFolder;
  bool quiet = false;

 private:
  int Problem(const std::string& problem) const {
    std::cerr << _name << ": " << problem << "\n" << _usage;
    return 2;
  }

  std::string _name;
  std::string _usage;
  std::string _folderNoun;
  std::map<std::string, Action> _options;
};

// Blocks the stop signals in every thread (call before any thread starts), starts the server
// with `start`, which prints its greeting and returns a stop action, and waits for a signal.
// Returns the process exit status.
inline int ServeUntilStopped(const char* name, const std::function<std::function<void()>()>& start) {
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  try {
    std::function<void()> stopServer = start();
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stop, &signal);
    if (stopServer) stopServer();
  } catch (const std::exception& e) {
    std::cerr << name << ": " << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace devserver
