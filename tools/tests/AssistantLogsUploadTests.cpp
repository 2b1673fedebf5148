// The diagnostics panel's log upload against the development robot of the backend server: the
// zipped log folder arrives byte for byte under its dated name, the page says so, and the robot's
// key reaches no log line.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "devtools/diagnostics/AssistantLogsPage.h"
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

using devtools::AssistantLogsEntryViewModel;

// Returns the file's raw bytes, with binary mode keeping a zip unaltered. A file that cannot be
// opened gives an empty string, not an error.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class AssistantLogsUploadTest : public ::testing::Test {
 protected:
  // The members are already built here, so the server's CA file exists when it is handed to the
  // web client. The process-wide data path is saved before it is replaced.
  AssistantLogsUploadTest() {
    engine::ResetRegistry::ResetAll();
    previousData = engine::Paths::PersistentDataPath();
    engine::Paths::SetPersistentDataPath(dir / "data");
    engine.SetLockstep(true);
    engine::WebRequest::SetExtraCaFile(server.CaFile().string());
  }
  // Runs before any member is destroyed, so the process-wide settings stop pointing at the server
  // and the temporary folder while both still exist.
  ~AssistantLogsUploadTest() override {
    AssistantLogsEntryViewModel::SetLogShareRobotUrl("");
    engine::WebRequest::SetExtraCaFile("");
    engine::ResetRegistry::ResetAll();
    engine::Paths::SetPersistentDataPath(previousData);
  }

  // Must stay ahead of the server, whose initializer builds its folders from it. Destruction runs
  // in reverse, so the folder goes last.
  engine::TempDir dir{"assistant-logs-upload"};
  std::filesystem::path previousData;
  BackendServer server{{dir / "server", dir / "server-tls"}};
  engine::Engine engine;
  engine::LogCapture log;
};

TEST_F(AssistantLogsUploadTest, TheZippedLogsReachTheRobotUnderTheirDatedName) {
  namespace offlinelog = mavo::offlinelog;
  ASSERT_TRUE(offlinelog::OfflineLog::CreateLogger("revaruv", 2097152, 7, 7, false, offlinelog::FormatterMode::RAW));
  ASSERT_TRUE(offlinelog::OfflineLog::LogMessage("revaruv", "a line the developer wants to read"));
  const std::string key = server.IssueRobotKey();
  AssistantLogsEntryViewModel::SetLogShareRobotUrl(server.RobotWebhookUrl(key));

  // The page's own upload, as its button starts it.
  auto context = std::make_shared<devtools::AssistantEntryContext>(
      devtools::AssistantLogsEntry::CreateDescriptor(), std::make_shared<devtools::AssistantProviderResolver>(),
      std::make_shared<mavo::ui::toolkit::State<devtools::AssistantGateContext>>(devtools::AssistantGateContext{}));
  auto viewModel = std::make_shared<AssistantLogsEntryViewModel>(context);
  auto upload = viewModel->UploadLogsAsync();
  // Checked before the first engine step, so the flag has to be set within the call itself.
  EXPECT_TRUE(viewModel->IsUploadingState().Value());
  // At most 1200 steps of 1/60 second, which is 20 seconds of engine time. An upload still pending
  // after that fails the next assertion instead of hanging.
  for (int frame = 0; frame < 1200 && !upload.IsCompleted(); ++frame) engine.Step(1.0f / 60);
  ASSERT_TRUE(upload.IsSucceeded());
  EXPECT_FALSE(viewModel->IsUploadingState().Value());
  viewModel->Dispose();
  // Checked after the dispose, so lines logged while the page closes count too.
  EXPECT_FALSE(log.Contains(key)) << "the robot's key reaches no log line";
  const auto messages = server.RobotMessages();
  ASSERT_EQ(messages.size(), 1u);
  const std::string name = messages[0].fileName;
  // The whole name has to match: the app identifier, then for example
  // _20240305_170000_assistant_log.zip.
  EXPECT_TRUE(std::regex_match(name, std::regex(engine::DeviceInfo::Instance().AppIdentifier() +
                                                R"(_\d{8}_\d{6}_assistant_log\.zip)")))
      << name;
  const auto kept = server.RobotMediaFile(messages[0].mediaId);
  ASSERT_FALSE(kept.empty());
  // Compares with the archive still in the client's cache. A plain boolean check keeps binary data
  // out of the failure message.
  EXPECT_TRUE(ReadAll(kept) == ReadAll(engine::Paths::TemporaryCachePath() / name));
}

}  // namespace
}  // namespace backendserver
