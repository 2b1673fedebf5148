// The attribution SDK stand-in: its --device keys, scripted start failures and empty ids, the
// conversion callbacks after their latency, and a record file that never holds the developer key.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "engine/device/DeviceSettings.h"
#include "engine/storage/Paths.h"
#include "engine/testing/TempDir.h"
#include "platform/appsflyer/AppsFlyerSdk.h"

namespace platform::appsflyer {
namespace {

// Keeps the four callbacks in one list with a prefix for each kind, so that one comparison checks
// kind, text and order.
struct Receiver final : IConversionListener {
  std::vector<std::string> seen;
  void OnConversionDataSuccess(const std::string& text) override { seen.push_back("conversion " + text); }
  void OnConversionDataFail(const std::string& error) override { seen.push_back("conversion failed " + error); }
  void OnAppOpenAttribution(const std::string& text) override { seen.push_back("open " + text); }
  void OnAppOpenAttributionFailure(const std::string& error) override { seen.push_back("open failed " + error); }
};

class AppsFlyerSdkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetRegistry::ResetAll();
    previous = engine::Paths::PersistentDataPath();
    engine::Paths::SetPersistentDataPath(dir.Path());
  }
  void TearDown() override {
    engine.Settle();
    // Runs while the receiver still exists, because the shared SDK object was handed a pointer to
    // it.
    engine::ResetRegistry::ResetAll();
    engine::Paths::SetPersistentDataPath(previous);
  }
  void Seconds(float seconds) {
    // The margin keeps float rounding from adding a step: 0.4 s is four steps of 0.1 s.
    for (float t = 0; t < seconds - 1e-4f; t += 0.1f) engine.Step(0.1f);
  }
  engine::Engine engine;
  engine::TempDir dir{"appsflyer-test"};
  std::filesystem::path previous;
  AppsFlyerSdk& sdk = AppsFlyerSdk::Instance();
  Receiver receiver;
};

TEST_F(AppsFlyerSdkTest, DeviceKeysScriptTheStartTheIdAndTheCallbacks) {
  struct Case {
    const char* assignment;
    // Whether the assignment must be accepted. The order of the rows matters: a refused value
    // follows a good one for the same key, and the checks below then expect the good one still in
    // force, such as 2 start failures after "-1" was refused.
    bool ok;
  } cases[] = {
      {"af-conversion=organic", true}, {R"(af-conversion={"af_status":"Non-organic"})", true},
      {"af-conversion=[1]", false},    {"af-open={\"deep_link\":\"x\"}", true},
      {"af-open=organic", false},      {"af-start-fail=2", true},
      {"af-start-fail=-1", false},     {"af-empty-id=1", true},
      {"af-latency=0.5", true},        {"af-latency=soon", false},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(engine::DeviceSettings::ApplyAssignment(c.assignment, &error), c.ok) << c.assignment << " " << error;
  }
  sdk.InitSDK("secret-dev-key-0000000", "1234567890", &receiver);
  // With af-start-fail=2 the first two starts throw and the third goes through.
  EXPECT_THROW(sdk.StartSDK(), std::runtime_error);
  EXPECT_THROW(sdk.StartSDK(), std::runtime_error);
  sdk.StartSDK();
  // With af-empty-id=1 the first question gets an empty id. From the second on the id is there and
  // stays the same.
  EXPECT_EQ(sdk.GetAppsFlyerId(), "");
  const std::string id = sdk.GetAppsFlyerId();
  EXPECT_FALSE(id.empty());
  EXPECT_EQ(sdk.GetAppsFlyerId(), id);
  // The latency is 0.5 s: nothing may have come at 0.4 s, and both callbacks must be there at 0.6
  // s, the conversion first.
  Seconds(0.4f);
  EXPECT_TRUE(receiver.seen.empty());
  Seconds(0.2f);
  EXPECT_EQ(receiver.seen, (std::vector<std::string>{R"(conversion {"af_status":"Non-organic"})",
                                                      R"(open {"deep_link":"x"})"}));
  engine.Settle();
  // Read after Settle, so that the lines still queued for the file are on disk.
  std::ifstream file(dir.Path() / "analytics" / "appsflyer.jsonl");
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_NE(text.str().find("\"kind\":\"start\""), std::string::npos);
  // Looks for the start of the key and not the whole of it, so a shortened key in the file would
  // be caught as well.
  EXPECT_EQ(text.str().find("secret-dev-key"), std::string::npos);
}

TEST_F(AppsFlyerSdkTest, AReceiverThatWentAwayHearsNothing) {
  sdk.SetConversionData(std::string(AppsFlyerSdk::kOrganicConversion));
  sdk.InitSDK("k", "1", &receiver);
  sdk.StartSDK();
  // Comes after the start but before any time has passed, so an answer already on its way must be
  // dropped too.
  sdk.ForgetReceiver(&receiver);
  Seconds(2);
  EXPECT_TRUE(receiver.seen.empty());
  // Values that are not text are turned into text, so the number 1 becomes "1". Text that is not
  // JSON throws.
  EXPECT_EQ(sdk.CallbackStringToDictionary(R"({"a":"b","n":1})"),
            (std::map<std::string, std::string>{{"a", "b"}, {"n", "1"}}));
  EXPECT_THROW(sdk.CallbackStringToDictionary("nope"), std::invalid_argument);
}

}  // namespace
}  // namespace platform::appsflyer
