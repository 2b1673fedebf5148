#pragma once
// What the development servers' command lines share: the certificate folder beside the served
// folder, the request log on standard output, and running until SIGINT or SIGTERM.
#include <pthread.h>

#include <charconv>
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>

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
