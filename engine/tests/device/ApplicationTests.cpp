// Links handed to the system: which are refused, what a run with launching off records and logs,
// a launcher that cannot open a link reported as a failure, a desktop handler that finds no
// program for the link heard of on the main thread, and the clipboard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/Application.h"
#include "engine/testing/TempDir.h"

namespace engine {
namespace {

class ApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override { Application::ClearOpenedUrls(); }
  void TearDown() override {
    Application::SetLauncher({});
    Application::SetLaunchEnabled(false);
    Application::ClearOpenedUrls();
  }
};

TEST_F(ApplicationTest, WithLaunchingOffALinkIsRecordedAndLoggedWithoutItsQuery) {
  LogCapture log;
  Application::SetLaunchEnabled(false);
  EXPECT_FALSE(Application::OpenURL("mailto:help@example.org?subject=Hi&body=player%20id")) << "nothing opened it";
  EXPECT_EQ(Application::OpenedUrls(), (std::vector<std::string>{"mailto:help@example.org?subject=Hi&body=player%20id"}));
  EXPECT_TRUE(log.Contains("OpenURL: would open mailto:help@example.org"));
  EXPECT_FALSE(log.Contains("player")) << "a mail's body stays out of the log";
}

TEST_F(ApplicationTest, ARefusedLinkOrAFailedLaunchIsFalse) {
  Application::SetLaunchEnabled(true);
  std::vector<std::string> launched;
  Application::SetLauncher([&](const std::string& url) {
    launched.push_back(url);
    return false;
  });
  EXPECT_FALSE(Application::OpenURL("file:///etc/passwd"));
  EXPECT_FALSE(Application::OpenURL("https://example.org/a\nb"));
  EXPECT_TRUE(launched.empty());
  EXPECT_FALSE(Application::OpenURL("https://example.org/form"));
  EXPECT_EQ(launched, (std::vector<std::string>{"https://example.org/form"}));
}

// The desktop's handler (a stand-in for xdg-open first on the PATH) starts, and says whether a
// program took the link: only a refusal reaches the caller, on the main thread.
TEST_F(ApplicationTest, AHandlerThatFindsNoProgramIsHeardOfOnTheMainThread) {
  TempDir bin("fake-handler");
  const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (bin.String() + ":" + path).c_str(), 1);
  Engine engine;
  Application::SetLaunchEnabled(true);
  for (const int exitCode : {0, 3}) {
    SCOPED_TRACE(exitCode);
    std::ofstream(bin / "xdg-open") << "#!/bin/sh\nexit " << exitCode << "\n";
    ::chmod((bin / "xdg-open").c_str(), 0755);
    bool heard = false, ran = false;
    ASSERT_TRUE(Application::OpenURL("mailto:help@example.org", [&] { heard = true; }));
    // The handler's answer comes from its process; frames pass until it is in.
    for (int frame = 0; frame < 1000000 && !ran; ++frame) {
      engine.Step(1.0f / 60);
      ran = heard || exitCode == 0 && frame > 100000;
    }
    EXPECT_EQ(heard, exitCode != 0);
  }
  ::setenv("PATH", path.c_str(), 1);
}

TEST_F(ApplicationTest, CopiedTextIsKept) {
  Application::SetClipboardText("help@example.org");
  EXPECT_EQ(Application::ClipboardText(), "help@example.org");
}

}  // namespace
}  // namespace engine
