// The debug console's log upload against the development robot of the backend server: the zipped
// log folder arrives byte for byte under its name, and the console says it was sent.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "devtools/console/DebuggerProxy.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/ResetRegistry.h"
#include "engine/device/DeviceInfo.h"
#include "engine/net/WebRequest.h"
#include "engine/storage/Paths.h"
#include "engine/testing/TempDir.h"
#include "framework/core/log/OfflineLog.h"
#include "tools/backend-server/BackendServer.h"

namespace backendserver {
namespace {

using mavo::varozu::debugger::DebuggerProxy;

// Binary mode keeps the bytes as they are for the comparison. A file that cannot be opened gives
// an empty string, not an error.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Members are built in order before the constructor body runs: the scratch folder first, then the
// server that keeps its files there. So the server's CA file can be named in the body, and the
// destructor body still finds every member alive.
class DebugConsoleUploadTest : public ::testing::Test {
 protected:
  DebugConsoleUploadTest() {
    engine::ResetRegistry::ResetAll();
    previousData = engine::Paths::PersistentDataPath();
    engine::Paths::SetPersistentDataPath(dir / "data");
    engine.SetLockstep(true);
    engine::WebRequest::SetExtraCaFile(server.CaFile().string());
  }
  ~DebugConsoleUploadTest() override {
    engine::WebRequest::SetExtraCaFile("");
    engine::ResetRegistry::ResetAll();
    engine::Paths::SetPersistentDataPath(previousData);
  }

  engine::TempDir dir{"debug-console-upload"};
  std::filesystem::path previousData;
  BackendServer server{{dir / "server", dir / "server-tls"}};
  engine::Engine engine;
  engine::LogCapture log;
};

TEST_F(DebugConsoleUploadTest, TheZippedLogsReachTheRobotByteForByte) {
  namespace offlinelog = mavo::offlinelog;
  ASSERT_TRUE(offlinelog::OfflineLog::CreateLogger("revaruv", 2097152, 7, 7, false, offlinelog::FormatterMode::RAW));
  // The logger must exist under this name first; the line gives the log folder something to zip.
  ASSERT_TRUE(offlinelog::OfflineLog::LogMessage("revaruv", "a line the developer wants to read"));
  const std::string key = server.IssueRobotKey();
  // The webhook address contains a key the server has just issued, and it is set before the proxy
  // is asked to send.
  DebuggerProxy::Configure({server.RobotWebhookUrl(key)});

  auto task = DebuggerProxy::Instance().SendLogToQwt();
  // At most 1200 steps, 20 s of engine time; a task still running then fails the assertion below
  // instead of hanging the test.
  for (int frame = 0; frame < 1200 && !task.IsCompleted(); ++frame) engine.Step(1.0f / 60);
  ASSERT_TRUE(task.IsSucceeded());
  // Read only after the task is known to have succeeded: finishing without an error and reporting
  // the log as sent are separate checks.
  EXPECT_TRUE(task.Result());
  EXPECT_TRUE(log.Contains("文件发送成功！"));
  EXPECT_FALSE(log.Contains(key)) << "the robot's key reaches no log line";

  const std::string zipName = engine::DeviceInfo::Instance().AppIdentifier() + "_empty_debug_log.zip";
  const auto messages = server.RobotMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].fileName, zipName);
  const auto kept = server.RobotMediaFile(messages[0].mediaId);
  ASSERT_FALSE(kept.empty());
  // The console's own zip must still be in the cache folder after the upload. Comparing inside
  // EXPECT_TRUE keeps a mismatch from printing both archives.
  EXPECT_TRUE(ReadAll(kept) == ReadAll(engine::Paths::TemporaryCachePath() / zipName));
}

}  // namespace
}  // namespace backendserver
