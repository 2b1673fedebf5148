// [DesktopToolRoad] the app as a developer runs it against the desktop tool (tools/desktop-tool.py,
// an independent WebSocket client and server in Python): a debug run with the tool's address
// connects, starts its server, tells the tool where it is and writes it to its data folder;
// the tool's six calls are answered and every analytics event of the scripted level reaches it.
// Without --debug nothing connects.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "devtools/rpc/MiniJson.h"
#include "engine/testing/TempDir.h"

extern char** environ;

namespace devtools {
namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The end of a log, where a failed run says why.
std::string Tail(const std::string& text) { return text.size() > 4000 ? text.substr(text.size() - 4000) : text; }

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

// The tool, started by the test: its stdout comes through a pipe, so the test knows its port
// once it prints it.
class DesktopTool {
 public:
  explicit DesktopTool(const fs::path& out) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return;
    _read = pipeFds[0];
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 2);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::vector<std::string> args{DESKTOP_TOOL_SCRIPT, "--port", "0", "--out", out.string()};
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    if (posix_spawn(&_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) _pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    const std::string marker = "desktop-tool: listening on 127.0.0.1:";
    if (_pid > 0 && WaitFor(marker)) {
      const std::size_t at = output.find(marker) + marker.size();
      port = std::stoi(output.substr(at, output.find('\n', at) - at));
    }
  }
  // Reads the tool's output until a whole line holds `text`; false when the tool ends first.
  bool WaitFor(const std::string& text) {
    for (;;) {
      const std::size_t at = output.find(text);
      if (at != std::string::npos && output.find('\n', at) != std::string::npos) return true;
      pollfd wait{_read, POLLIN, 0};
      if (::poll(&wait, 1, 20000) <= 0) return false;  // a guard against a tool that hangs
      char buffer[4096];
      const ssize_t n = ::read(_read, buffer, sizeof buffer);
      if (n <= 0) return false;
      output.append(buffer, static_cast<std::size_t>(n));
    }
  }
  ~DesktopTool() {
    if (_pid > 0) {
      ::kill(_pid, SIGTERM);
      ::waitpid(_pid, nullptr, 0);
    }
    if (_read >= 0) ::close(_read);
  }
  DesktopTool(const DesktopTool&) = delete;
  DesktopTool& operator=(const DesktopTool&) = delete;

  int port = 0;
  std::string output;

 private:
  pid_t _pid = -1;
  int _read = -1;
};

int RunApp(std::vector<std::string> args, const fs::path& log) {
  args.insert(args.begin(), SPOTDIFF_APP_BINARY);
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  pid_t pid = -1;
  const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (started != 0) return -1;
  int status = 0;
  while (::waitpid(pid, &status, 0) != pid)
    if (errno != EINTR) return -1;
  // A run ended by a signal gives 128 + its number, as a shell says.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The tool's records by kind, in order.
std::map<std::string, std::vector<JsonValue>> Records(const fs::path& out) {
  std::map<std::string, std::vector<JsonValue>> records;
  for (const std::string& line : Lines(ReadFile(out))) {
    const JsonValue record = MiniJson::Deserialize(line);
    if (const JsonValue* kind = record.Find("kind")) records[kind->AsString()].push_back(record);
  }
  return records;
}

// The event lines from the level's start on, without their time: the journal and the stream each
// read the clock for their own line, and a second may turn between the two.
std::vector<std::string> FromLevelStart(const std::vector<std::string>& lines) {
  auto start = std::find_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find("> level_start ") != std::string::npos; });
  std::vector<std::string> untimed;
  for (auto it = start; it != lines.end(); ++it) untimed.push_back(it->substr(std::min(it->find(' '), it->size())));
  return untimed;
}

TEST(DesktopToolRoad, ADebugRunServesTheToolAndStreamsTheLevelsEvents) {
  engine::TempDir scratch("desktop-tool-road");
  const fs::path out = scratch.Path() / "tool.jsonl";
  DesktopTool tool(out);
  ASSERT_GT(tool.port, 0) << tool.output;
  const fs::path data = scratch.Path() / "data";
  ASSERT_EQ(RunApp({"--debug", "--headless", "--frames", "1200", "--data-dir", data.string(), "--input",
                    std::string(SPOTDIFF_APP_TEST_SCRIPTS) + "/win-first-level.txt", "--extra",
                    "mavo_ws_client_ip_port=127.0.0.1:" + std::to_string(tool.port)},
                   scratch.Path() / "app.log"),
            0)
      << Tail(ReadFile(scratch.Path() / "app.log"));
  // Everything the app sent is in the tool's file once it saw the app's server close.
  ASSERT_TRUE(tool.WaitFor("desktop-tool: the app's server closed")) << tool.output;
  auto records = Records(out);

  ASSERT_EQ(records["server_address"].size(), 1u) << tool.output;
  const std::string address = records["server_address"][0].Find("data")->AsString();
  EXPECT_EQ(address.rfind("127.0.0.1:", 0), 0u) << address;
  EXPECT_EQ(ReadFile(data / "mavo/config/websocket/server_config.txt"), address);
  ASSERT_FALSE(records["baseinfo"].empty());
  EXPECT_NE(records["baseinfo"][0].Find("params")->Find("appName"), nullptr);

  std::map<std::string, JsonValue> results;
  for (const JsonValue& record : records["result"]) results[record.Find("method")->AsString()] = record;
  ASSERT_EQ(results.size(), 6u) << tool.output;
  EXPECT_EQ(MiniJson::Serialize(*results["client.logcat"].Find("result")), "[]");
  const JsonValue* config = results["client.remote.config"].Find("result");
  ASSERT_TRUE(config && config->IsObject());
  EXPECT_EQ(config->Find("last_fetch_remote_config_status")->AsString(), "Success");
  EXPECT_TRUE(results["client.event.emitter"].Find("result")->IsNull());

  // Every event line the app recorded from the level's start on, as its journal has it.
  std::vector<std::string> journal, received;
  for (const auto& file : fs::directory_iterator(data / "offline_logs" / "analytics"))
    for (const std::string& line : Lines(ReadFile(file.path())))
      if (line.find(" [EVENT] ") != std::string::npos) journal.push_back(line);
  for (const JsonValue& event : records["event"]) received.push_back(event.Find("content")->AsString());
  const std::vector<std::string> level = FromLevelStart(journal);
  ASSERT_FALSE(level.empty());
  EXPECT_EQ(FromLevelStart(received), level);
}

TEST(DesktopToolRoad, WithoutDebugNothingConnects) {
  engine::TempDir scratch("desktop-tool-release");
  const fs::path out = scratch.Path() / "tool.jsonl";
  DesktopTool tool(out);
  ASSERT_GT(tool.port, 0) << tool.output;
  const fs::path data = scratch.Path() / "data";
  ASSERT_EQ(RunApp({"--headless", "--frames", "120", "--data-dir", data.string(), "--extra",
                    "mavo_ws_client_ip_port=127.0.0.1:" + std::to_string(tool.port)},
                   scratch.Path() / "app.log"),
            0);
  EXPECT_TRUE(Records(out).empty()) << tool.output;
  EXPECT_FALSE(fs::exists(data / "mavo/config/websocket/server_config.txt"));
}

}  // namespace
}  // namespace devtools
