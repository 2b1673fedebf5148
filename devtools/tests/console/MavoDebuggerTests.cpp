// [MavoDebugger] the facade the game opens the console through: a request to show the ad monitor
// waits for the framework's start, once however often it came; release runs never open it.
#include "devtools/console/MavoDebugger.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "devtools/tests/console/ConsoleTest.h"

namespace mavo::varozu::debugger {
namespace {

namespace fw = mavo::sdk::framework;
using testing::ConsoleTest;
using testing::RecordingAdapter;

class DebuggerFacadeTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    MavoDebugger::SetViewAdapterFactory([this](IDebuggerProxy&) { return adapter; });
  }
  std::shared_ptr<RecordingAdapter> adapter = std::make_shared<RecordingAdapter>();
};

// Requests before the framework is ready, requests after, and the monitor's shows.
struct ShowCase {
  int before, after, shows;
};

class DebuggerFacadeShowTest : public DebuggerFacadeTest, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(DebuggerFacadeShowTest, TheMonitorShowsOnceTheFrameworkIsReadyHoweverOftenItWasAskedBefore) {
  const ShowCase c = GetParam();
  for (int i = 0; i < c.before; ++i) MavoDebugger::ShowAdsMonitor();
  EXPECT_EQ(adapter->shows, 0);
  EXPECT_FALSE(MavoDebugger::isReady());
  StartFramework();
  EXPECT_EQ(MavoDebugger::isReady(), c.before > 0) << "ready once a data source exists";
  for (int i = 0; i < c.after; ++i) MavoDebugger::ShowAdsMonitor();
  Frames(5);
  EXPECT_EQ(adapter->shows, c.shows);
}

INSTANTIATE_TEST_SUITE_P(DebuggerRequests, DebuggerFacadeShowTest,
                         ::testing::Values(ShowCase{1, 0, 1}, ShowCase{2, 0, 1}, ShowCase{0, 1, 1}, ShowCase{2, 1, 2}));

TEST_F(DebuggerFacadeTest, AReleaseRunNeverOpensTheConsole) {
  fw::LegacySDKProxy::SetIsDebug(false);
  StartFramework();
  MavoDebugger::ShowAdsMonitor();
  EXPECT_EQ(adapter->shows, 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "opens only in developer builds"));
}

TEST_F(DebuggerFacadeTest, HostCodeHearsTheConsolesVisibilityAndFailuresStayInside) {
  std::vector<bool> heard;
  MavoDebugger::OnVisibleChanged().Add([&](bool visible) { heard.push_back(visible); });
  MavoDebugger::Proxy();
  adapter->Report(false, true);
  adapter->Report(true, false);
  adapter->Report(false, false);
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));

  MavoDebugger::SafeRun([] { throw std::runtime_error("the view broke"); });
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "the view broke"));
}

}  // namespace
}  // namespace mavo::varozu::debugger
