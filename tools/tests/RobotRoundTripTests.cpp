// The framework's group-robot file sender against the development robot of the backend server.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/net/WebRequest.h"
#include "engine/testing/TempDir.h"
#include "framework/core/net/WeChatRobot.h"
#include "tools/backend-server/BackendServer.h"

namespace backendserver {
namespace {

namespace fw = mavo::sdk::framework;

// Reading in binary mode keeps the bytes as stored, so the size and content can be compared with
// what was sent.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class RobotRoundTripTest : public ::testing::Test {
 protected:
  // The CA file setting is static and names a file of this test's own server, so the destructor
  // clears it. Otherwise later requests in the process would still point at a folder that is gone.
  RobotRoundTripTest() {
    engine.SetLockstep(true);
    engine::WebRequest::SetExtraCaFile(server.CaFile().string());
  }
  ~RobotRoundTripTest() override { engine::WebRequest::SetExtraCaFile(""); }
  // Drives the upload by stepping the engine, for at most 600 steps of 1/60 second, ten simulated
  // seconds. A task that does not succeed fails the test here, so a plain false means the send ran
  // to its end and was refused.
  bool Send(const std::string& webhook, const std::string& path) {
    auto task = fw::WeChatRobotHelper::SendFile(webhook, path);
    for (int frame = 0; frame < 600 && !task.IsCompleted(); ++frame) engine.Step(1.0f / 60);
    EXPECT_TRUE(task.IsSucceeded());
    return task.IsSucceeded() && task.Result();
  }

  // The order matters: the server's folders lie inside `dir`, so `dir` is built first and
  // destroyed last, after the engine and the server.
  engine::TempDir dir{"robot-round-trip"};
  BackendServer server{{dir / "server", dir / "server-tls"}};
  engine::Engine engine;
};

TEST_F(RobotRoundTripTest, AThreeMebibyteArchiveArrivesByteForByteAndTheMessageNamesIt) {
  std::string archive(3u << 20, '\0');
  // The fixed seed gives the same 3,145,728 bytes on every run.
  std::mt19937 random(7);
  for (char& byte : archive) byte = static_cast<char>(random());
  const std::string path = (dir / "logs.zip").string();
  std::ofstream(path, std::ios::binary) << archive;

  ASSERT_TRUE(Send(server.RobotWebhookUrl(server.IssueRobotKey()), path));
  const auto messages = server.RobotMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].fileName, "logs.zip");
  const auto kept = server.RobotMediaFile(messages[0].mediaId);
  ASSERT_FALSE(kept.empty());
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing megabytes of binary.
  EXPECT_TRUE(ReadAll(kept) == archive);
}

TEST_F(RobotRoundTripTest, OnlyKeysTheServerIssuedAreHeard) {
  const std::string path = (dir / "logs.zip").string();
  std::ofstream(path, std::ios::binary) << "0123456789";
  // With one key issued, the refusal below is about the unknown key and not about a server that
  // has no keys.
  server.IssueRobotKey();
  EXPECT_FALSE(Send(server.RobotWebhookUrl("made-up-key"), path));
  EXPECT_TRUE(server.RobotMessages().empty());
}

}  // namespace
}  // namespace backendserver
