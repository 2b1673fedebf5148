/*
 * Checks how a JSON rule from the remote configuration becomes the answer to whether a device
 * counts as low-end. The Rule helper stores the text as a remote value and then calls Init, which
 * reads and parses it; in the other order Init would miss the new rule. IsLowEndDevice then
 * evaluates the parsed rule against the facts held by DeviceInfo. The manager and the device facts
 * are both shared singletons, so the fixture sets the facts again before each test.
 */
#include "game/integration/OptimizeManager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/core/Log.h"
#include "engine/device/DeviceInfo.h"
#include "framework/core/LegacySDKProxy.h"
#include "game/tests/FoundationFixture.h"

namespace game {
namespace {

using mavo::sdk::framework::LegacySDKProxy;

class OptimizeManagerTest : public testing::FoundationTest {
 protected:
  // The baseline is 2048 MB of memory, Android SDK 30 and model "B"; the expected answers follow
  // from these values. One test raises the memory, so they cannot be set just once.
  void SetUp() override {
    FoundationTest::SetUp();
    engine::DeviceInfo& device = engine::DeviceInfo::Instance();
    device.SetSystemMemoryMb(2048);
    device.SetAndroidSdk(30);
    device.SetDeviceModel("B");
  }
  // The rule as the remote value, read as the fetch-complete handler reads it.
  void Rule(const std::string& rule) {
    LegacySDKProxy::SetRemoteValues(std::map<std::string, std::string>{{"low_end_device_rule", rule}});
    manager.Init();
  }
  OptimizeManager& manager = OptimizeManager::Instance();
  engine::LogCapture log;
};

TEST_F(OptimizeManagerTest, TheRuleDecidesOverTheDeviceFacts) {
  // With the baseline, 2048 <= 3072 holds and 2048 <= 1024 does not. In the "any" group 30 < 26
  // fails but model "B" is in the list, and one match is enough; the "all" group needs both of its
  // conditions.
  struct Case {
    const char* rule;
    bool lowEnd;
  } cases[] = {
      {R"({"field":"memory_size","op":"<=","value":3072})", true},
      {R"({"field":"memory_size","op":"<=","value":1024})", false},
      {R"({"any":[{"field":"android_sdk_version","op":"<","value":26},{"field":"model","op":"in","value":["A","B"]}]})",
       true},
      {R"({"all":[{"field":"android_sdk_version","op":">=","value":30},{"field":"ios_os_version","op":"==","value":0}]})",
       true},
      {R"({"field":"gpu","op":"==","value":"x","missingField":"ignore"})", false},  // undetermined
  };
  for (const Case& c : cases) {
    Rule(c.rule);
    EXPECT_EQ(manager.IsLowEndDevice(OptimizeManager::OPT_SCENE_ADS), c.lowEnd) << c.rule;
  }
  EXPECT_TRUE(log.Contains("memory_size : 2048"));
  EXPECT_TRUE(log.Contains("android_sdk_version : 30"));
  EXPECT_TRUE(log.Contains("[SDK] --- Android SDK Version:30"));
}

TEST_F(OptimizeManagerTest, NoRuleABadRuleAndAFailedEvaluationAreNotLowEnd) {
  manager.Init();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Can not get remote key [low_end_device_rule]"));
  EXPECT_FALSE(manager.IsLowEndDevice(OptimizeManager::OPT_SCENE_ADS));
  EXPECT_TRUE(log.Contains("_lowEndConditionRuleEvaluator = null, return DEFAULT_EVALUATE_LOW_END_DEVICE"));

  Rule(R"({"field":"memory_size","op":"<=","value":3072})");
  // An empty group is refused while parsing, and the rule before it stays: 2048 <= 3072 still
  // gives true.
  Rule(R"({"all":[]})");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Init error: Rule group at '$.all' must be a non-empty array."));
  EXPECT_TRUE(manager.IsLowEndDevice(OptimizeManager::OPT_SCENE_ADS)) << "the valid rule stays in force";

  // This rule parses but cannot be evaluated, as a brand name has no order against the number 5.
  // Here the answer is false and does not fall back to the earlier rule.
  Rule(R"({"field":"brand","op":">","value":5})");
  EXPECT_FALSE(manager.IsLowEndDevice(OptimizeManager::OPT_SCENE_ADS));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "IsLowEndDevice error: Cannot compare values"));
}

TEST_F(OptimizeManagerTest, TheSceneLessAnswerIsKeptUntilANewRule) {
  Rule(R"({"field":"memory_size","op":"<=","value":3072})");
  EXPECT_TRUE(manager.IsLowEndDevice(""));
  // With 8192 MB the rule no longer holds, so an answer of true can only be the kept one.
  engine::DeviceInfo::Instance().SetSystemMemoryMb(8192);
  EXPECT_TRUE(manager.IsLowEndDevice("")) << "kept";
  EXPECT_FALSE(manager.IsLowEndDevice(OptimizeManager::OPT_SCENE_ADS)) << "a scene reads the facts afresh";
  // The text of the rule is the same as before, yet reading it again drops the kept answer, and
  // the new memory size counts.
  Rule(R"({"field":"memory_size","op":"<=","value":3072})");
  EXPECT_FALSE(manager.IsLowEndDevice(""));
}

}  // namespace
}  // namespace game
