#include "devtools/rpc/ServerWebsocketManager.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "framework/core/analytics/AnalyticsRecorder.h"
#include "framework/tests/FrameworkTest.h"

namespace devtools {
namespace {

using mavo::sdk::framework::AnalyticsCapabilities;
using mavo::sdk::framework::AnalyticsRecorder;

FRAMEWORK_TEST(ServerWebsocketManager, RecorderLinesReachTheToolOnlyWhileTheServiceRuns) {
  RegisterAnalyticsLogStream();
  engine::LogCapture log;
  auto& service = ServerWebsocketManager::Instance();
  AnalyticsRecorder recorder;
  std::vector<std::pair<std::string, std::string>> sent;
  struct Step {
    const char* name;
    bool running, failing;
    std::size_t sentAfter;
  };
  for (const Step& s : {Step{"no service", false, false, 0}, Step{"running", true, false, 1},
                        Step{"a failing send is only logged", true, true, 1}, Step{"stopped", false, false, 1}}) {
    SCOPED_TRACE(s.name);
    if (s.running) {
      service.Start([&sent, failing = s.failing](const std::string& event, const std::string& payload) {
        if (failing) throw std::runtime_error("socket closed");
        sent.emplace_back(event, payload);
      });
    } else {
      service.Stop();
    }
    EXPECT_EQ(service.IsRunning(), s.running);
    EXPECT_NO_THROW(recorder.Transmit("level_start", std::nullopt, AnalyticsCapabilities(1), std::nullopt));
    EXPECT_EQ(sent.size(), s.sentAfter);
  }
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].first, "log");
  EXPECT_NE(sent[0].second.find(" [EVENT] <F-----> level_start {}"), std::string::npos);
  EXPECT_TRUE(log.Contains("SendLog failed: socket closed"));
  AnalyticsRecorder::SetLineSink({});
}

}  // namespace
}  // namespace devtools
