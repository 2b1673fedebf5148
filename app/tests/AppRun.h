#pragma once
// The app run as a user runs it, for the road tests: `spotdiff` started with arguments and its
// output in a log, the development servers on this machine, a player record written before a
// run, and lookups in a UI dump.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "engine/storage/Json.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Preferences.h"
#include "engine/storage/RecordJson.h"
#include "game/foundation/StorageTool.h"
#include "game/progression/UserData.h"

extern char** environ;

namespace app_testing {

namespace fs = std::filesystem;

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Starts `program` with `args`, its output going to `log`, in this environment or `env`; the
// process id, or -1.
inline pid_t Start(std::vector<std::string> args, const fs::path& log, char** env = environ) {
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env);
  posix_spawn_file_actions_destroy(&actions);
  return started == 0 ? pid : -1;
}

// Runs the app with `args`, its output going to `log`; the exit status, or -1.
inline int RunApp(const std::vector<std::string>& args, const fs::path& log, char** env = environ) {
  std::vector<std::string> all{SPOTDIFF_APP_BINARY};
  all.insert(all.end(), args.begin(), args.end());
  const pid_t pid = Start(all, log, env);
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// A development server of tools/ in its own process, its output in `out`: up once it printed where
// it serves and its CA file (`serving`, with both as its groups); stopped when this goes.
class LocalServer {
 public:
  LocalServer(std::vector<std::string> args, const fs::path& out, const std::regex& serving) {
    _pid = Start(std::move(args), out);
    for (int i = 0; i < 300 && _pid > 0 && url.empty(); ++i) {
      std::smatch found;
      const std::string text = ReadFile(out);
      if (std::regex_search(text, found, serving)) {
        url = found[1];
        caFile = found[2];
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    }
  }
  ~LocalServer() {
    if (_pid <= 0) return;
    kill(_pid, SIGTERM);
    waitpid(_pid, nullptr, 0);
  }
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;

  std::string url, caFile;

 private:
  pid_t _pid = -1;
};

// The development content server serving the build's content tree, each answer `delayMs` late.
class LocalContentServer : public LocalServer {
 public:
  LocalContentServer(const fs::path& folder, int delayMs)
      : LocalServer({SPOTDIFF_CONTENT_SERVER_BINARY, SPOTDIFF_SAMPLE_CONTENT_DIR, "--cert-dir", (folder / "tls").string(),
                     "--delay-ms", std::to_string(delayMs), "--quiet"},
                    folder / "content-server.out",
                    std::regex("serving .* at (https://\\S+)\ncontent-server: CA file (\\S+)")) {}
};

// The player record of the data folder `data` before a run: a fresh record with `fields` over it,
// as they stand (unchecked), stored as the game stores it; this process's state reset after.
inline void SeedPlayerRecord(const fs::path& data, const engine::Json& fields) {
  engine::ResetRegistry::ResetAll();
  engine::Paths::SetPersistentDataPath(data);
  engine::Preferences::Instance().Reset(data);
  {
    engine::Engine engine;
    game::StorageTool::Init();
    game::UserData record;
    record.InitUserData();
    engine::RecordFromJson(fields, record, engine::RecordForms::Json);
    game::StorageTool::SaveClassToLocal(record);
    engine.DrainWorkers();
    engine.Settle();
  }
  engine::ResetRegistry::ResetAll();
  engine::Paths::Reset();
}

// The object at `path` in a UI dump, or null.
inline const engine::Json* FindObject(const engine::Json& node, const std::string& path) {
  if (node.is_object() && node.value("path", "") == path) return &node;
  if (node.is_object() && node.contains("children")) {
    for (const auto& child : node["children"])
      if (const engine::Json* found = FindObject(child, path)) return found;
  }
  return nullptr;
}

inline const engine::Json* FindIn(const engine::Json& dump, const std::string& path) {
  for (const auto& canvas : dump["canvases"])
    if (const engine::Json* found = FindObject(canvas, path)) return found;
  return nullptr;
}

// Active with its fader fully up, as a player sees a screen.
inline bool Shown(const engine::Json& dump, const std::string& path) {
  const engine::Json* screen = FindIn(dump, path);
  return screen && screen->value("active", false) && screen->value("alpha", 0.0) == 1.0;
}

}  // namespace app_testing
