// Links handed to the system: which are refused, what a run with launching off records and logs,
// and a launcher that cannot open a link reported as a failure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/device/Application.h"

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
  EXPECT_TRUE(Application::OpenURL("mailto:help@example.org?subject=Hi&body=player%20id"));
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

}  // namespace
}  // namespace engine
