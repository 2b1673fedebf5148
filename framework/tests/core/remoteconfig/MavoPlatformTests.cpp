/*
 * Checks how custom signals travel from the remote config service through the platform layer to
 * the native bridge and how the answer comes back. A map is turned into compact JSON, handed over
 * with the app name, and the bridge's number becomes the result. The bridge records its calls and
 * can be given scripted answers, so tests compare both what was sent and what was returned. Its
 * record is static, which is why tests reset it between cases.
 */
#include "framework/core/remoteconfig/MavoPlatform.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "framework/core/remoteconfig/RemoteConfigManager.h"
#include "framework/tests/FrameworkTest.h"
#include "platform/native/JavaClassBuilder.h"
#include "platform/remoteconfig/RemoteConfigBridge.h"

namespace mavo::sdk::framework {
namespace {

using Result = MavoRemoteConfigCustomSignalsResult;
using Bridge = platform::firebase::RemoteConfigBridge;

class MavoPlatformTest : public FrameworkTest {
 protected:
  // Steps at most ten frames, so a task that never finishes is reported and does not hang the
  // loop. It reads the result at the end, so it suits only tasks expected to succeed.
  Result Run(engine::Task<Result> task) {
    for (int i = 0; i < 10 && !task.IsCompleted(); ++i) engine.Step(1.0f / 60);
    EXPECT_TRUE(task.IsCompleted());
    return task.Result();
  }
  // The index of the first captured line holding `fragment`; -1 when none does.
  int LineOf(std::string_view fragment) const {
    auto lines = log.Lines();
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].text.find(fragment) != std::string::npos) return static_cast<int>(i);
    }
    return -1;
  }
  engine::LogCapture log;
};

TEST_F(MavoPlatformTest, SignalsReachTheBridgeAsCompactJsonAndApplyToTheRemoteConfiguration) {
  EXPECT_EQ(Run(RemoteConfigManager::Instance().SetCustomSignals(
                ObjectMap{{"level", int32_t{12}}, {"vip", true}, {"country", std::string("BR")}})),
            Result::Success);
  ASSERT_EQ(Bridge::Calls().size(), 1u);
  // The members come out in key order, country before level, although the map was written with
  // level first. The empty first string stands for the default app, which the log shows as
  // <default>.
  EXPECT_EQ(Bridge::Calls()[0], (std::pair<std::string, std::string>{"", R"({"country":"BR","level":12,"vip":true})"}));
  EXPECT_EQ(standIns.remote.CustomSignalsJson(), R"({"country":"BR","level":12,"vip":true})");
  // The length is that of the JSON text sent: {"country":"BR","level":12,"vip":true} has 38
  // characters.
  EXPECT_TRUE(log.Contains("SetCustomSignals start appName:<default> payloadLength:38"));
  EXPECT_TRUE(log.Contains("SetCustomSignals non-iOS completed appName:<default> result:Success"));
  EXPECT_TRUE(log.Contains("SetCustomSignals result: 0"));
}

// At this layer a missing map is still sent, as "{}", and an unknown app is reported only after
// the bridge was called. A code without a name, such as 7, passes through unchanged as the result.
TEST_F(MavoPlatformTest, AnswersAndRefusals) {
  struct Case {
    const char* name;
    std::optional<std::string> appName;
    std::optional<ObjectMap> signals;
    std::vector<int> scripted;
    Result result;
    std::string sent;  // the JSON the bridge saw
  } cases[] = {
      {"no map", std::nullopt, std::nullopt, {}, Result::Success, "{}"},
      {"unknown app", std::string("other"), ObjectMap{{"a", int32_t{1}}}, {}, Result::AppNotFound, R"({"a":1})"},
      {"named default app", std::string("[DEFAULT]"), ObjectMap{{"a", 1.5}}, {}, Result::Success, R"({"a":1.5})"},
      {"bridge time-out", std::nullopt, ObjectMap{{"a", false}}, {-4}, Result::Timeout, R"({"a":false})"},
      {"other code", std::nullopt, ObjectMap{{"a", false}}, {7}, static_cast<Result>(7), R"({"a":false})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Empties the record of calls, so that the count of 1 and index 0 below belong to this row.
    Bridge::Reset();
    Bridge::ScriptAnswers(c.scripted);
    log.Clear();
    EXPECT_EQ(Run(MavoPlatform::SetCustomSignalsAsync(c.appName, c.signals)), c.result);
    ASSERT_EQ(Bridge::Calls().size(), 1u);
    // A missing app name reaches the bridge as an empty string, while "[DEFAULT]" is passed on as
    // written.
    EXPECT_EQ(Bridge::Calls()[0].first, c.appName.value_or(""));
    EXPECT_EQ(Bridge::Calls()[0].second, c.sent);
  }
  // A time-out warns before the result line.
  Bridge::ScriptAnswers({-4});
  log.Clear();
  Run(MavoPlatform::SetCustomSignalsAsync(std::nullopt, std::nullopt));
  EXPECT_TRUE(log.Contains("payloadLength:2"));
  // Needed before the comparison: a missing warning gives -1, which is less than any found index
  // and would let the order check pass.
  ASSERT_GE(LineOf("SetCustomSignals timed out on native bridge."), 0);
  EXPECT_LT(LineOf("SetCustomSignals timed out on native bridge."), LineOf("SetCustomSignals result: -4"));

  // The service refuses an empty key or map without asking the bridge.
  Bridge::Reset();
  EXPECT_EQ(Run(RemoteConfigManager::Instance().SetCustomSignals("", int32_t{1})), Result::Failed);
  // The service is stricter than the platform call above, where a missing map went out as "{}" and
  // succeeded.
  EXPECT_EQ(Run(RemoteConfigManager::Instance().SetCustomSignals(ObjectMap{})), Result::Failed);
  EXPECT_EQ(Run(RemoteConfigManager::Instance().SetCustomSignals(std::nullopt)), Result::Failed);
  EXPECT_TRUE(Bridge::Calls().empty());
}

TEST_F(MavoPlatformTest, ABridgeThatCannotBeCalledAnswersFailed) {
  // A bridge class of another version, without the method.
  platform::native::JavaClassBuilder<>(Bridge::kClassName).Register();
  // The failed native call ends as an ordinary Failed result with a logged error, so Run can read
  // it and the task does not fault.
  EXPECT_EQ(Run(MavoPlatform::SetCustomSignalsAsync(ObjectMap{{"a", int32_t{1}}})), Result::Failed);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "SetFirebaseRemoteConfigCustomSignals failed: "));
}

TEST_F(MavoPlatformTest, AMapThatIsNotJsonFailsTheTask) {
  // The bytes ff fe are not valid UTF-8, so the string cannot be written as JSON. This faults the
  // task, unlike a failing bridge.
  auto task = MavoPlatform::SetCustomSignalsAsync(ObjectMap{{"a", std::string("\xff\xfe")}});
  // Steps by hand instead of using Run, which would ask the faulted task for its result.
  for (int i = 0; i < 5 && !task.IsCompleted(); ++i) engine.Step(1.0f / 60);
  ASSERT_TRUE(task.IsCompleted());
  EXPECT_FALSE(task.IsSucceeded());
}

}  // namespace
}  // namespace mavo::sdk::framework
