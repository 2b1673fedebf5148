// [RemoteConfig] defaults, fetch, activation, failures and latency on the frame clock.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/storage/FileSystem.h"
#include "engine/testing/HttpsTestServer.h"
#include "engine/testing/TempDir.h"
#include "platform/remoteconfig/RemoteConfig.h"

namespace platform::firebase {
namespace {

class RemoteConfigTest : public ::testing::Test {
 protected:
  void SetUp() override { remote.Reset(); }
  void TearDown() override { remote.Reset(); }

  struct Outcome {
    int calls = 0;
    bool success = false;
    std::string error;
  };
  void FetchAndActivate(Outcome& outcome) {
    remote.FetchAndActivate([&outcome](bool ok, const std::string& error) {
      ++outcome.calls;
      outcome.success = ok;
      outcome.error = error;
    });
  }

  // The transfer runs on the engine's transfer thread: step frames until it has answered.
  void WaitFor(const Outcome& outcome) {
    for (int i = 0; i < 3000 && outcome.calls == 0; ++i) {
      engine.Step(1.0f / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  engine::Engine engine;
  RemoteConfig& remote = RemoteConfig::Instance();
};

TEST_F(RemoteConfigTest, FetchedValuesReachReadsOnlyOnceActivatedOverTheDefaults) {
  remote.SetDefaults({{"a", "1"}, {"b", "2"}});
  remote.SetScriptedDocument(R"({"entries": {"a": "10", "c": "{\"x\":1}"}})");
  bool done = false;
  remote.Fetch([&](bool ok, const std::string&) { done = ok; });
  EXPECT_FALSE(done) << "never inside the caller's frame";
  engine.Step(1.0f / 60);
  ASSERT_TRUE(done);
  EXPECT_EQ(remote.GetValue("a"), "1");
  EXPECT_TRUE(remote.Activate());
  EXPECT_FALSE(remote.Activate());
  EXPECT_EQ(remote.GetValue("a"), "10");
  EXPECT_EQ(remote.GetValue("b"), "2");
  EXPECT_EQ(remote.GetValue("c"), R"({"x":1})");
  EXPECT_EQ(remote.GetValue("d"), std::nullopt);
}

TEST_F(RemoteConfigTest, BadDocumentsAndFailuresKeepTheLastActivatedValues) {
  remote.SetScriptedDocument(R"({"entries": {"a": "good"}})");
  Outcome first;
  FetchAndActivate(first);
  engine.Step(1.0f / 60);
  ASSERT_TRUE(first.success);

  struct Case {
    const char* name;
    std::optional<std::string> document;
    bool scriptedFailure;
  };
  const Case cases[] = {{"not JSON", std::string("{\"entries\": {"), false},
                        {"not an object", std::string("[1]"), false},
                        {"no entries", std::string(R"({"values": {}})"), false},
                        {"a number value", std::string(R"({"entries": {"a": 3}})"), false},
                        {"scripted failure", std::nullopt, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.document) remote.SetScriptedDocument(*c.document);
    if (c.scriptedFailure) remote.FailNextFetches(1);
    Outcome outcome;
    FetchAndActivate(outcome);
    engine.Step(1.0f / 60);
    EXPECT_EQ(outcome.calls, 1);
    EXPECT_FALSE(outcome.success);
    EXPECT_FALSE(outcome.error.empty());
    EXPECT_EQ(remote.GetValue("a"), "good");
  }
}

TEST_F(RemoteConfigTest, LatencyIsCountedInGameTime) {
  remote.SetDefaults({{"a", "1"}});
  remote.SetScriptedDocument(R"({"entries": {"a": "late"}})");
  remote.SetLatency(2.0);
  Outcome outcome;
  FetchAndActivate(outcome);
  engine.RunFrames(100, 1.0f / 60);
  EXPECT_EQ(outcome.calls, 0);
  EXPECT_EQ(remote.GetValue("a"), "1") << "nothing fetched before the latency has passed";
  engine.RunFrames(30, 1.0f / 60);
  EXPECT_EQ(outcome.calls, 1);
  EXPECT_TRUE(outcome.success) << outcome.error;
  EXPECT_EQ(remote.GetValue("a"), "late");

  // A failure waits for its latency as well, and keeps what was activated.
  remote.SetScriptedDocument(R"({"entries": {"a": "later"}})");
  remote.FailNextFetches(1);
  Outcome failed;
  FetchAndActivate(failed);
  engine.RunFrames(100, 1.0f / 60);
  EXPECT_EQ(failed.calls, 0);
  engine.RunFrames(30, 1.0f / 60);
  EXPECT_EQ(failed.calls, 1);
  EXPECT_FALSE(failed.success);
  EXPECT_FALSE(failed.error.empty());
  EXPECT_EQ(remote.GetValue("a"), "late");
}

TEST_F(RemoteConfigTest, ADocumentFileIsReadThroughTheWebLayer) {
  engine::TempDir dir{"remote-config"};
  const auto file = dir / "remote_config.json";
  ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(file, std::string_view( R"({"entries": {"k": "v"}})")));
  remote.SetSource("file://" + file.generic_string());
  Outcome outcome;
  FetchAndActivate(outcome);
  WaitFor(outcome);
  ASSERT_TRUE(outcome.success) << outcome.error << " " << remote.Source();
  EXPECT_EQ(remote.GetValue("k"), "v");

  remote.SetSource("file://" + (dir / "missing.json").generic_string());
  Outcome missing;
  FetchAndActivate(missing);
  WaitFor(missing);
  EXPECT_FALSE(missing.success);
  EXPECT_EQ(remote.GetValue("k"), "v");
}


// A quit while the document is on its way: the answer lands during the engine's teardown, its
// completion sets a timer, and nothing of it may reach a destroyed part of the engine.
TEST(RemoteConfigQuit, AnAnswerArrivingDuringTheEnginesTeardownIsDropped) {
  engine::HttpsTestServer server(engine::HttpsTestServer::Mode::Plain);
  RemoteConfig& remote = RemoteConfig::Instance();
  remote.Reset();
  int answeredWithoutEngine = 0;
  for (int quit = 0; quit < 200; ++quit) {
    // Answers that land before, during and after the teardown.
    server.Route("/remote.json", engine::TestRoute(200, R"({"entries": {"k": "v"}})", {},
                                                   std::chrono::milliseconds(quit % 6)));
    {
      engine::Engine engine;
      remote.SetSource(server.Url("/remote.json"));
      remote.SetLatency(quit % 2 == 0 ? 0.0 : 0.5);
      remote.FetchAndActivate([&answeredWithoutEngine](bool, const std::string&) {
        if (!engine::Engine::TryCurrent()) ++answeredWithoutEngine;
      });
      engine.Step(1.0f / 60);
      std::this_thread::sleep_for(std::chrono::microseconds(500 * (quit % 8)));
    }
    remote.Reset();
  }
  EXPECT_EQ(answeredWithoutEngine, 0) << "no completion runs once the engine is gone";
}

}  // namespace
}  // namespace platform::firebase
