#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "framework/core/LegacySDKProxy.h"
#include "framework/tests/FrameworkTest.h"

namespace mavo::sdk::framework {
namespace {

class LegacySDKProxyTest : public FrameworkTest {};

TEST_F(LegacySDKProxyTest, RemoteValuesAnswerTheCallersDefaultOnlyWithoutATable) {
  EXPECT_EQ(LegacySDKProxy::GetRemoteInt("level_interstitial", 7), 7);
  EXPECT_EQ(LegacySDKProxy::GetRemoteString("low_end_device_rule", "d"), "d");
  LegacySDKProxy::SetRemoteValues(std::map<std::string, std::string>{
      {"level_interstitial", "12"}, {"ratio", "3.0"}, {"word", "x"}, {"low_end_device_rule", "{}"}});
  EXPECT_EQ(LegacySDKProxy::GetRemoteInt("level_interstitial", 7), 12);
  EXPECT_EQ(LegacySDKProxy::GetRemoteInt("ratio", 7), 3);
  EXPECT_EQ(LegacySDKProxy::GetRemoteInt("word", 7), 0);
  EXPECT_EQ(LegacySDKProxy::GetRemoteInt("missing", 7), 0);
  EXPECT_EQ(LegacySDKProxy::GetRemoteString("low_end_device_rule", "d"), "{}");
  EXPECT_EQ(LegacySDKProxy::GetRemoteString("missing", "d"), "");
}

TEST_F(LegacySDKProxyTest, ExceptionsAndKeysReachTheCrashLayer) {
  auto& crash = standIns.crash;
  LegacySDKProxy::LogException(std::exception_ptr());
  LegacySDKProxy::LogException(std::runtime_error("object"));
  LegacySDKProxy::LogException("text only");
  LegacySDKProxy::CrashSetCustomKeys("", "v");
  LegacySDKProxy::CrashSetCustomKeys("k", "");
  LegacySDKProxy::CrashSetCustomKeys("k", "v");
  crash.SetCrashlyticsCollectionEnabled(true);
  auto reports = crash.DeliveredReports();
  ASSERT_EQ(reports.size(), 2u) << "nothing for a null error";
  EXPECT_EQ(reports[0].type, "std::runtime_error");
  EXPECT_EQ(reports[0].message, "object");
  EXPECT_FALSE(reports[0].fatal);
  EXPECT_EQ(reports[1].type, "std::runtime_error");
  EXPECT_EQ(reports[1].message, "text only");
  EXPECT_EQ(crash.CustomKeys(), (std::map<std::string, std::string>{{"k", "v"}}));
}

TEST_F(LegacySDKProxyTest, UserPropertiesReachTheAnalyticsInOrder) {
  LegacySDKProxy::SetUserBLevel(3);
  LegacySDKProxy::SetUserBPlay(5);
  LegacySDKProxy::SetUserBLevel(4);
  EXPECT_EQ(analytics.UserProperties(),
            (std::vector<RecordingAnalytics::Property>{{"b_level", "3"}, {"b_play", "5"}, {"b_level", "4"}}));
  EXPECT_EQ(analytics.LastValue("b_level"), "4");
  EXPECT_EQ(analytics.LastValue("b_rank"), "");
}

FRAMEWORK_TEST(MulticastAction, SubscribersAreCalledInOrderAndRemovedByHandle) {
  MulticastAction<bool> holder;
  std::vector<int> calls;
  auto first = holder.Add([&](bool ok) { calls.push_back(ok ? 1 : -1); });
  MulticastAction<bool>::Handle second = 0;
  second = holder.Add([&](bool) {
    calls.push_back(2);
    holder.Remove(second);  // takes effect from the next raise
  });
  holder.Invoke(true);
  holder.Invoke(false);
  EXPECT_EQ(calls, (std::vector<int>{1, 2, -1}));
  EXPECT_TRUE(holder.Remove(first));
  EXPECT_FALSE(holder.Remove(first));
  EXPECT_EQ(holder.Count(), 0u);
  LegacySDKProxy::Callbacks::Remote::OnRemoteFetchComplete.Invoke(true);  // raising an empty holder is fine
}

}  // namespace
}  // namespace mavo::sdk::framework
