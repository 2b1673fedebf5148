// The development backend over HTTPS: in process for its answers and log, and as its own process
// where a kill in the middle of a write must leave nothing half-written.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <thread>

#include "engine/storage/Json.h"
#include "engine/testing/TempDir.h"
#include "platform/gamesservice/ServerAuthCode.h"
#include "platform/sqlite/SqliteDatabase.h"
#include "tools/backend-server/BackendServer.h"

// POSIX leaves this declaration to the program. It is passed to posix_spawn so the server process
// inherits the tests' environment.
extern char** environ;

namespace backendserver {
namespace {

namespace fs = std::filesystem;
using engine::Json;

// A status of 0 means that no HTTP answer came back; the kill test relies on that. A body that is
// not JSON leaves a discarded value in the envelope.
struct Answer {
  int status = 0;
  Json envelope;
};

// A verifying HTTPS client of the backend.
Answer Post(const std::string& url, const std::string& ca, const std::string& path, const Json& body,
            const std::string& app = "jix") {
  // The last colon is the one before the port, so a URL ending in ":8443" gives 8443.
  httplib::SSLClient client("127.0.0.1", std::stoi(url.substr(url.rfind(':') + 1)));
  client.set_ca_cert_path(ca.c_str());
  client.enable_server_certificate_verification(true);
  client.set_read_timeout(std::chrono::seconds(30));
  auto result = client.Post(path.c_str(), httplib::Headers{{"X-APP-ID", app}}, body.dump(), "application/json");
  if (!result) return {};
  return {result->status, Json::parse(result->body, nullptr, false)};
}

class BackendServerTest : public ::testing::Test {
 protected:
  // Folders and log are set here over whatever the test passed; the other options go through
  // unchanged. The log lambda captures the fixture, so the server must not outlive it: as a local
  // of the test body it is destroyed first.
  BackendServer Start(BackendServerOptions options = {}) {
    options.dataFolder = dir / "data";
    options.certFolder = dir / "tls";
    options.log = [this](const std::string& line) {
      std::lock_guard lock(mutex);
      lines.push_back(line);
    };
    return BackendServer(std::move(options));
  }
  engine::TempDir dir{"backend-server-test"};
  std::mutex mutex;
  std::vector<std::string> lines;
};

// A request with two lengths is refused before any handler reads it, and the games sign-in needs
// an auth code signed with the games service's key for that player, once; the player's id alone,
// a made-up, another player's, an expired or a used code signs nobody in.
TEST_F(BackendServerTest, AmbiguousLengthsAndAGamesSignInWithoutItsCodeAreRefused) {
  BackendServer server = Start();
  const std::string url = server.Url();
  httplib::SSLClient client("127.0.0.1", std::stoi(url.substr(url.rfind(':') + 1)));
  client.set_ca_cert_path(server.CaFile().c_str());
  client.enable_server_certificate_verification(true);
  const std::string body = R"({"secret":"s"})";
  // The body is 14 bytes long, while the second header claims 0. With the end of the request in
  // doubt, bytes left on the connection could be read as another request, so the test also wants
  // the connection closed.
  auto doubled = client.Post("/auth/api/v1/tokens/provider/secret",
                             httplib::Headers{{"X-APP-ID", "jix"}, {"Content-Length", std::to_string(body.size())},
                                              {"Content-Length", "0"}},
                             body, "application/json");
  ASSERT_TRUE(doubled);
  EXPECT_EQ(doubled->status, 400);
  EXPECT_EQ(doubled->get_header_value("Connection"), "close");

  const std::string key = platform::gamesservice::ReadServerAuthKey(server.GamesKeyFile());
  ASSERT_FALSE(key.empty()) << "the server made no games service key";
  const std::int64_t now =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  // Signed once and sent twice: the last two cases expect 200 and then 401 for the very same code,
  // so their order in the table matters.
  const std::string good = platform::gamesservice::SignServerAuthCode(key, "P1", now);
  const std::string otherKey(64, 'a');
  const struct {
    const char* what;
    Json request;
    int status;
  } cases[] = {
      {"the id alone", {{"playerId", "P1"}}, 401},
      {"a made-up code", {{"playerId", "P1"}, {"authCode", "4/s.5031.99.ab.cd"}}, 401},
      {"another key's code", {{"playerId", "P1"}, {"authCode", platform::gamesservice::SignServerAuthCode(otherKey, "P1", now)}}, 401},
      {"another player's code", {{"playerId", "P1"}, {"authCode", platform::gamesservice::SignServerAuthCode(key, "P2", now)}}, 401},
      {"an expired code", {{"playerId", "P1"}, {"authCode", platform::gamesservice::SignServerAuthCode(key, "P1", now - 3600)}}, 401},
      {"its own code", {{"playerId", "P1"}, {"authCode", good}}, 200},
      {"its own code again", {{"playerId", "P1"}, {"authCode", good}}, 401},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Post(url, server.CaFile().string(), "/auth/api/v1/tokens/provider/google-play-gaming", c.request).status,
              c.status)
        << c.what;
  // Declared after the server, so the lock is released before the server is destroyed and a late
  // log line cannot block on it.
  std::lock_guard lock(mutex);
  for (const auto& line : lines) EXPECT_NE(line, "POST /auth/api/v1/tokens/provider/secret 200") << "the doubled request was served";
}

// A games key file that holds no key stops the start with its name instead of being replaced.
TEST_F(BackendServerTest, AnUnusableGamesKeyStopsTheStart) {
  fs::create_directories(dir / "keys");
  std::FILE* file = std::fopen((dir / "keys" / "games.key").c_str(), "w");
  std::fputs("not a key\n", file);
  std::fclose(file);
  BackendServerOptions options;
  options.gamesKeyFile = dir / "keys" / "games.key";
  try {
    // The start is expected to throw, so the next line is reached only when the unusable key was
    // accepted.
    Start(options);
    ADD_FAILURE() << "the server started with an unusable games key";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("games.key"), std::string::npos) << e.what();
  }
}

// The collection takes a batch only with the app's token and answers a read only with the reader's
// credential; neither does the other's work, and a refused batch keeps nothing.
TEST_F(BackendServerTest, TheCollectionWantsTheAppsTokenForBatchesAndTheReadersForReads) {
  BackendServer server = Start();
  httplib::SSLClient client("127.0.0.1", server.Port());
  client.set_ca_cert_path(server.CaFile().c_str());
  client.enable_server_certificate_verification(true);
  const std::string app = server.CollectionAppToken();
  const std::string reader = server.CollectionReaderToken();
  // The wrong token in the table below is 64 characters long too, so it has to be refused for its
  // content, not its length.
  ASSERT_EQ(app.size(), 64u);
  ASSERT_NE(app, reader);
  const std::string batch = R"({"app_id":"jix","device":"d1","records":[{"id":"r1","type":"event","name":"e"}]})";
  const struct {
    const char* what;
    httplib::Headers headers;
    int status;
  } writes[] = {
      {"no token", {}, 401},
      {"a wrong token", {{"X-APP-TOKEN", std::string(64, '0')}}, 401},
      {"the reader's credential", {{"X-APP-TOKEN", reader}}, 401},
      {"the reader's credential as a bearer", {{"Authorization", "Bearer " + reader}}, 401},
      {"the app's token", {{"X-APP-TOKEN", app}}, 200},
  };
  // Each row sends the same batch with one record for device d1. A single row is accepted, so the
  // reads below must find exactly one event.
  for (const auto& w : writes) {
    auto answer = client.Post("/collect/v1/batch", w.headers, batch, "application/json");
    ASSERT_TRUE(answer) << w.what;
    EXPECT_EQ(answer->status, w.status) << w.what;
  }
  const struct {
    const char* what;
    httplib::Headers headers;
    int status;
  } reads[] = {
      {"no credential", {}, 401},
      {"the app's token", {{"X-APP-TOKEN", app}}, 401},
      {"the app's token as a bearer", {{"Authorization", "Bearer " + app}}, 401},
      {"the reader's credential without its scheme", {{"Authorization", reader}}, 401},
      {"the reader's credential", {{"Authorization", "Bearer " + reader}}, 200},
  };
  for (const auto& r : reads) {
    for (const char* path : {"/collect/v1/devices", "/collect/v1/devices/d1/events"}) {
      auto answer = client.Get(path, r.headers);
      ASSERT_TRUE(answer) << r.what;
      EXPECT_EQ(answer->status, r.status) << r.what << " " << path;
      if (answer->status == 200 && std::string(path).find("events") != std::string::npos)
        EXPECT_EQ(Json::parse(answer->body)["data"]["events"].size(), 1u) << "the refused batches kept records";
    }
  }
}

TEST_F(BackendServerTest, SignsInBySecretOverVerifiedTlsAndLogsOneLineWithoutTheBody) {
  BackendServer server = Start();
  const std::string ca = server.CaFile().string();
  // The same secret twice must lead to one account: the first sign-in creates it and the second
  // finds it.
  const Answer first = Post(server.Url(), ca, "/auth/api/v1/tokens/provider/secret", {{"secret", "s3cr3t-value"}});
  const Answer again = Post(server.Url(), ca, "/auth/api/v1/tokens/provider/secret", {{"secret", "s3cr3t-value"}});
  ASSERT_EQ(first.status, 200);
  EXPECT_EQ(first.envelope["data"]["uid"], again.envelope["data"]["uid"]);
  EXPECT_TRUE(first.envelope["data"]["newUser"].get<bool>());
  EXPECT_FALSE(again.envelope["data"]["newUser"].get<bool>());
  EXPECT_EQ(Post(server.Url(), ca, "/auth/api/v1/tokens/provider/secret", {{"secret", "x"}}, "other").status, 403);
  std::lock_guard lock(mutex);
  // Three requests, three lines. The checks below compare whole lines, so a secret or body
  // appended to either of them would fail the test.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "POST /auth/api/v1/tokens/provider/secret 200");
  EXPECT_EQ(lines[2], "POST /auth/api/v1/tokens/provider/secret 403");
}

TEST_F(BackendServerTest, InjectedFailuresAnswerTheirPathOnly) {
  BackendServerOptions options;
  options.failStatus = 503;
  options.failPath = "/device/api/v1/devices";
  BackendServer server = Start(options);
  const std::string ca = server.CaFile().string();
  const Answer signIn = Post(server.Url(), ca, "/auth/api/v1/tokens/provider/secret", {{"secret", "s"}});
  EXPECT_EQ(signIn.status, 200);
  const Answer report = Post(server.Url(), ca, "/device/api/v1/devices", {{"deviceId", "d"}});
  EXPECT_EQ(report.status, 503);
  EXPECT_FALSE(report.envelope.contains("data"));
}

// The backend-server executable; its output is read by a thread of its own, which kills the
// process hard as soon as a given line appears.
class ServerProcess {
 public:
  // Starts the server and reads its output until the URL and the CA path are known. Reading stops
  // at the CA line, so the URL has to be printed before it. If the process exits early, the pipe
  // ends and the check after the loop throws.
  ServerProcess(const fs::path& data, int delayMs) {
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    std::vector<std::string> args = {BACKEND_SERVER_BIN, data.string(), "--delay-ms", std::to_string(delayMs)};
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so args has to be complete before this loop and
    // stay unchanged until the spawn.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = posix_spawn(&_pid, BACKEND_SERVER_BIN, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // If the parent kept its write end, the pipe would not end when the server exits, and the
    // reader thread, joined in the destructor, would wait forever.
    close(out[1]);
    if (rc != 0) throw std::runtime_error("cannot start " BACKEND_SERVER_BIN);
    _out = fdopen(out[0], "r");
    for (std::string line; ReadLine(line);) {
      if (auto at = line.find("serving at "); at != std::string::npos) _url = line.substr(at + 11);
      if (auto at = line.find("CA file "); at != std::string::npos) {
        _caFile = line.substr(at + 8);
        break;
      }
    }
    if (_url.empty() || _caFile.empty()) throw std::runtime_error("the backend server did not start");
    // Started after the loop above, so the stream has one reader at a time. It reads on to the
    // end, which also keeps the server from blocking on a full pipe.
    _reader = std::thread([this] {
      for (std::string line; ReadLine(line);) {
        std::lock_guard lock(_mutex);
        // Empty text is found in any line, so the first condition keeps the process alive until
        // KillOn has been called.
        if (!_killOn.empty() && line.find(_killOn) != std::string::npos) KillLocked();
      }
    });
  }
  ~ServerProcess() {
    {
      std::lock_guard lock(_mutex);
      // Signals only while _pid is set: once the process has been reaped, its number may belong to
      // another one.
      if (_pid > 0) kill(_pid, SIGTERM);
    }
    // Joined without the lock, because the reader takes it for each line. The stream is closed
    // after the join, since the reader uses it.
    if (_reader.joinable()) _reader.join();
    std::lock_guard lock(_mutex);
    if (_pid > 0) waitpid(_pid, nullptr, 0);
    fclose(_out);
  }
  const std::string& Url() const { return _url; }
  const std::string& CaFile() const { return _caFile; }
  // Has to be called before the request that produces the line, because lines already read are not
  // searched again.
  void KillOn(std::string text) {
    std::lock_guard lock(_mutex);
    _killOn = std::move(text);
  }

 private:
  // False at the end of the pipe or on a read error. A line longer than 4095 characters comes back
  // in pieces.
  bool ReadLine(std::string& line) {
    char buffer[4096];
    if (!fgets(buffer, sizeof buffer, _out)) return false;
    line = buffer;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return true;
  }
  // The caller holds _mutex. SIGKILL cannot be caught, so the server gets no chance to commit,
  // roll back or close its files. Reaping it here and setting _pid to -1 tells the destructor to
  // neither signal nor wait.
  void KillLocked() {
    if (_pid <= 0) return;
    kill(_pid, SIGKILL);
    waitpid(_pid, nullptr, 0);
    _pid = -1;
  }
  pid_t _pid = -1;
  FILE* _out = nullptr;
  std::string _url, _caFile;
  std::thread _reader;
  std::mutex _mutex;
  std::string _killOn;
};

TEST(BackendServerProcess, KilledInTheMiddleOfASignInAndRestartedItKeepsNothingHalfWritten) {
  engine::TempDir dir{"backend-server-kill"};
  std::string uid;
  {
    // The block ends this process before the next one opens the same data folder. Its account is
    // the control: it was answered with 200 and must survive the later kill.
    ServerProcess server(dir / "data", 0);
    const Answer kept = Post(server.Url(), server.CaFile(), "/auth/api/v1/tokens/provider/secret", {{"secret", "kept"}});
    ASSERT_EQ(kept.status, 200);
    uid = kept.envelope["data"]["uid"];
  }
  {
    // The new account's user and credential rows are written, then held before the commit.
    ServerProcess server(dir / "data", 60000);
    // Armed before the request. The delay of 60000 ms leaves the reader a minute to see the line
    // and kill the process while the write is open.
    server.KillOn("write held");
    const Answer lost = Post(server.Url(), server.CaFile(), "/auth/api/v1/tokens/provider/secret", {{"secret", "lost"}});
    EXPECT_EQ(lost.status, 0) << "the request got no answer";
  }
  {
    // Opened in a block of its own, so the connection is closed before the server starts again.
    // SQLite discards what an interrupted transaction left uncommitted when the database is next
    // used.
    platform::sqlite::SqliteDatabase db(dir / "data" / "backend.sqlite");
    auto check = db.Prepare("PRAGMA integrity_check");
    ASSERT_TRUE(check.Step());
    EXPECT_EQ(check.ColumnText(0), "ok");
    auto users = db.Prepare("SELECT COUNT(*) FROM users");
    ASSERT_TRUE(users.Step());
    EXPECT_EQ(users.ColumnInt64(0), 1);
    // Finds credentials whose user is missing, the trace of an account written by halves; the user
    // count alone would not show them.
    auto orphans = db.Prepare("SELECT COUNT(*) FROM credentials WHERE uid NOT IN (SELECT uid FROM users)");
    ASSERT_TRUE(orphans.Step());
    EXPECT_EQ(orphans.ColumnInt64(0), 0);
  }
  ServerProcess server(dir / "data", 0);
  const Answer kept = Post(server.Url(), server.CaFile(), "/auth/api/v1/tokens/provider/secret", {{"secret", "kept"}});
  EXPECT_EQ(kept.envelope["data"]["uid"], uid);
  EXPECT_FALSE(kept.envelope["data"]["newUser"].get<bool>());
  // A new user again shows that the lost secret left no credential behind; otherwise this sign-in
  // would have found the old account.
  const Answer lost = Post(server.Url(), server.CaFile(), "/auth/api/v1/tokens/provider/secret", {{"secret", "lost"}});
  EXPECT_TRUE(lost.envelope["data"]["newUser"].get<bool>());
}

}  // namespace
}  // namespace backendserver
