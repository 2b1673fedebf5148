// Game installations against one cloud server run as its own process: two data folders share
// the world board, a moved installation restores its record, and a server killed in the middle
// of an upload loses nothing it committed while the client reports the failure and retries.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "engine/device/DeviceInfo.h"
#include "engine/storage/Paths.h"
#include "engine/storage/Preferences.h"
#include "engine/testing/TempDir.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/foundation/StorageTool.h"
#include "game/integration/Analytics.h"
#include "game/progression/RankManager.h"
#include "game/progression/UserInfoManager.h"
#include "platform/auth/CloudSignIn.h"
#include "platform/firestore/FirebaseFirestore.h"
#include "platform/firestore/RemoteDocumentBackend.h"

extern char** environ;

namespace cloudserver {
namespace {

namespace fs = std::filesystem;
namespace fb = platform::firebase;
using game::UserInfoManager;

// The cloud-server executable on a data folder; its output is read by a thread of its own, so
// the pipe never fills, and can trigger a hard kill when a given line appears.
class ServerProcess {
 public:
  ServerProcess(const fs::path& data, int port, int writeDelayMs) {
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    const std::string portText = std::to_string(port), delayText = std::to_string(writeDelayMs);
    std::vector<std::string> args = {CLOUD_SERVER_BIN, data.string(), "--port", portText, "--write-delay-ms", delayText};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const int rc = posix_spawn(&_pid, CLOUD_SERVER_BIN, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) throw std::runtime_error("cannot start " CLOUD_SERVER_BIN);
    _out = fdopen(out[0], "r");
    for (std::string line; ReadLine(line);) {
      if (auto at = line.find("serving at "); at != std::string::npos) _url = line.substr(at + 11);
      if (auto at = line.find("CA file "); at != std::string::npos) {
        _caFile = line.substr(at + 8);
        break;
      }
    }
    if (_url.empty() || _caFile.empty()) throw std::runtime_error("the cloud server did not start");
    _reader = std::thread([this] {
      for (std::string line; ReadLine(line);) {
        std::lock_guard lock(_mutex);
        _lines.push_back(line);
        if (!_killOn.empty() && line.find(_killOn) != std::string::npos) KillLocked();
      }
    });
  }
  ~ServerProcess() {
    {
      std::lock_guard lock(_mutex);
      if (_pid > 0) kill(_pid, SIGTERM);
    }
    if (_reader.joinable()) _reader.join();  // ends with the pipe
    std::lock_guard lock(_mutex);
    if (_pid > 0) waitpid(_pid, nullptr, 0);
    fclose(_out);
  }

  const std::string& Url() const { return _url; }
  const std::string& CaFile() const { return _caFile; }
  int Port() const { return std::stoi(_url.substr(_url.rfind(':') + 1)); }

  // Kills the process (no clean shutdown) as soon as it logs a line containing `text`.
  void KillOn(std::string text) {
    std::lock_guard lock(_mutex);
    _killOn = std::move(text);
  }
  void Kill() {
    std::lock_guard lock(_mutex);
    KillLocked();
  }
  bool Logged(const std::string& text) {
    std::lock_guard lock(_mutex);
    for (const auto& line : _lines)
      if (line.find(text) != std::string::npos) return true;
    return false;
  }

 private:
  bool ReadLine(std::string& line) {
    char buffer[4096];
    if (!fgets(buffer, sizeof buffer, _out)) return false;
    line = buffer;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    return true;
  }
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
  std::vector<std::string> _lines;
  std::string _killOn;
};

class CloudRoundTripTest : public ::testing::Test {
 protected:
  void SetUp() override {
    _previousData = engine::Paths::PersistentDataPath();
    engine::CivilTime civil;
    civil.year = 2024;
    civil.month = 3;
    civil.day = 5;
    civil.hour = 17;
    engine.GetClock().SetFixed(engine::Clock::FromCivil(civil));
  }
  void TearDown() override {
    engine.Settle();
    engine::ResetRegistry::ResetAll();
    engine::Paths::SetPersistentDataPath(_previousData);
    engine::Preferences::Instance().Reset();
    game::StorageTool::Init();
  }

  // One game installation in `folder`, started as the app starts it against the server: its
  // stored account or a new one, then the player record with the signed-in id.
  std::string StartInstallation(const fs::path& folder, const ServerProcess& server) {
    engine.Settle();
    engine::ResetRegistry::ResetAll();
    fs::create_directories(folder);
    engine::Paths::SetPersistentDataPath(folder);
    engine::Preferences::Instance().Reset(folder);
    game::StorageTool::Init();
    engine::DeviceInfo::Instance().SetCountry("BR");
    engine::DeviceInfo::Instance().SetInternetReachability(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    auto connection = std::make_shared<fb::CloudConnection>(server.Url(), server.CaFile());
    fb::FirebaseFirestore::DefaultInstance().SetBackend(std::make_shared<fb::RemoteDocumentBackend>(connection));
    std::string error;
    EXPECT_TRUE(fb::CloudSignIn::SignInInstallation(connection.get(), &error)) << error;
    game::Analytics::InitAnalytics();
    game::FirebaseExtension::Enable();
    UserInfoManager::Instance().InitLocalUserData();
    const std::string uid = game::FirebaseExtension::CurrentAuthUserID().value_or("");
    UserInfoManager::Instance().Data().SetPlayerID(uid, true);
    return uid;
  }

  // The stored document, read by a fresh installation of its own.
  std::optional<engine::Json> CloudLevel(const ServerProcess& server, const std::string& uid) {
    auto connection = std::make_shared<fb::CloudConnection>(server.Url(), server.CaFile());
    const auto answer = engine::Json::parse(connection->Send("POST", "/v1/accounts:signUp", "{}").body);
    connection->SetToken(answer["idToken"].get<std::string>());
    auto snapshot = fb::RemoteDocumentBackend(connection).Get("users", uid);
    if (!snapshot.exists) return std::nullopt;
    return snapshot.data["_level"];
  }

  static std::vector<std::pair<std::string, int>> WorldBoard() {
    std::vector<std::pair<std::string, int>> out;
    for (const auto& entry : game::RankManager::Instance().WorldDatas()) out.emplace_back(entry->UDID(), entry->Level());
    return out;
  }

  engine::TempDir dir{"cloud-round-trip"};
  engine::Engine engine;
  fs::path _previousData;
};

TEST_F(CloudRoundTripTest, TwoInstallationsShareTheWorldBoardAndAMovedOneRestoresItsRecord) {
  ServerProcess server(dir / "server", 0, 0);

  const std::string ana = StartInstallation(dir / "ana", server);
  UserInfoManager::Instance().Data().SetPlayerLevel(12, true);
  UserInfoManager::Instance().Data().SetPlayerGold(340, true);
  UserInfoManager::Instance().UploadUserData();
  engine.Settle();

  const std::string ben = StartInstallation(dir / "ben", server);
  ASSERT_NE(ana, ben);
  UserInfoManager::Instance().Data().SetPlayerLevel(7, true);
  UserInfoManager::Instance().UploadUserData();
  engine.Settle();
  game::RankManager::Instance().QueryWorld();
  engine.Settle();
  EXPECT_EQ(WorldBoard(), (std::vector<std::pair<std::string, int>>{{ana, 12}, {ben, 7}}));

  // Ana's next start signs in with her stored account and sees Ben.
  EXPECT_EQ(StartInstallation(dir / "ana", server), ana);
  game::RankManager::Instance().QueryWorld();
  engine.Settle();
  EXPECT_EQ(WorldBoard(), (std::vector<std::pair<std::string, int>>{{ana, 12}, {ben, 7}}));

  // Ana's installation moved to a new data folder with its account and key: the restore brings
  // back the record the other folder uploaded.
  fs::create_directories(dir / "ana-moved");
  for (const char* file : {fb::CloudSignIn::kAccountFile, "keystore.key"}) {
    fs::copy_file(dir / "ana" / file, dir / "ana-moved" / file);
  }
  EXPECT_EQ(StartInstallation(dir / "ana-moved", server), ana);
  EXPECT_EQ(UserInfoManager::Instance().Level(), 1);
  int restored = 0, failed = 0;
  UserInfoManager::Instance().SyncUserData([&] { ++restored; }, [&] { ++failed; });
  engine.Settle();
  EXPECT_EQ(restored, 1);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(UserInfoManager::Instance().Level(), 12);
  EXPECT_EQ(UserInfoManager::Instance().Gold(), 340);
}

TEST_F(CloudRoundTripTest, AServerKilledMidUploadLosesNothingCommittedAndTheTickRetries) {
  int port = 0;
  std::string ben, ana;
  {
    ServerProcess server(dir / "server", 0, 0);
    port = server.Port();
    ben = StartInstallation(dir / "ben", server);
    UserInfoManager::Instance().Data().SetPlayerLevel(20, true);
    UserInfoManager::Instance().UploadUserData();
    engine.Settle();
    ana = StartInstallation(dir / "ana", server);  // signed up while the first server ran
    server.Kill();
  }
  {
    ServerProcess server(dir / "server", port, 60000);
    server.KillOn("PATCH /v1/documents/users/" + ana + " received");
    StartInstallation(dir / "ana", server);
    UserInfoManager::Instance().Data().SetPlayerLevel(9, true);
    UserInfoManager::Instance().OnLoopUploadUserData();  // a new installation: due at once
    engine.Settle();
    EXPECT_TRUE(server.Logged("PATCH /v1/documents/users/" + ana + " received"));
    EXPECT_FALSE(UserInfoManager::Instance().IsUploading());
    EXPECT_EQ(UserInfoManager::Instance().LocalUserData().LastUploadUserTime, 0) << "a failed write is no upload";
  }
  ServerProcess server(dir / "server", port, 0);
  EXPECT_EQ(CloudLevel(server, ben).value_or(nullptr), 20);
  EXPECT_FALSE(CloudLevel(server, ana));
  // The same installation, still running: its next tick uploads.
  UserInfoManager::Instance().OnLoopUploadUserData();
  engine.Settle();
  EXPECT_EQ(CloudLevel(server, ana).value_or(nullptr), 9);
  EXPECT_NE(UserInfoManager::Instance().LocalUserData().LastUploadUserTime, 0);
}

}  // namespace
}  // namespace cloudserver
