// [RemoteConfig] defaults, fetch, activation, the kept set, failures and latency on the frame clock.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <chrono>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/net/WebRequest.h"
#include "engine/storage/FileSystem.h"
#include "engine/storage/Paths.h"
#include "engine/testing/HttpsTestServer.h"
#include "engine/testing/TempDir.h"
#include "platform/remoteconfig/RemoteConfig.h"

namespace platform::firebase {
namespace {

// Steps the engine by hand to take the RemoteConfig singleton through its cycle: a scripted
// document, a file or a test server supplies the answer, a later frame completes the fetch, and
// activation lays the fetched entries over the defaults that reads fall back to. The singleton
// outlives each test, so the fixture resets it and gives it a data folder of its own for the set
// it keeps between runs. Time is the engine's clock, which lets latency, intervals and throttling
// pass without real waiting. Only real transfers need WaitFor, since they finish on another
// thread.
class RemoteConfigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is set before the reset, so the singleton starts the test with this test's data
    // path in place.
    engine::Paths::SetPersistentDataPath(data.Path());
    remote.Reset();
  }
  void TearDown() override {
    // Runs before the fixture's members are destroyed, so the engine and the data folder still
    // exist while the singleton resets.
    remote.Reset();
    engine::Paths::Reset();
  }

  // Counting the calls tells a completion that never ran, or ran twice, from one that reported
  // failure.
  struct Outcome {
    int calls = 0;
    bool success = false;
    std::string error;
  };
  void FetchAndActivate(Outcome& outcome) {
    // The callback holds a reference to the outcome, so the outcome must live until the completion
    // has run.
    remote.FetchAndActivate([&outcome](bool ok, const std::string& error) {
      ++outcome.calls;
      outcome.success = ok;
      outcome.error = error;
    });
  }

  // The transfer runs on the engine's transfer thread: step frames until it has answered.
  void WaitFor(const Outcome& outcome) {
    // The sleep gives the transfer thread time to work between frames. The loop gives up after
    // 3000 steps, which is 50 s of game time, without failing; the caller's checks on the outcome
    // decide.
    for (int i = 0; i < 3000 && outcome.calls == 0; ++i) {
      engine.Step(1.0f / 60);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }

  // A fetch from `source` answered with `document`, completed in the next frame.
  Outcome FetchFrom(const std::string& source, const std::string& document) {
    // The outcome is a local that the callback refers to, so this helper suits fetches that
    // complete within the single step below, with no latency set.
    remote.SetSource(source);
    remote.SetScriptedDocument(document);
    Outcome outcome;
    FetchAndActivate(outcome);
    engine.Step(1.0f / 60);
    return outcome;
  }

  // Members are destroyed in reverse order, so the engine goes before the data folder it may still
  // use.
  engine::TempDir data{"remote-config-data"};
  engine::Engine engine;
  RemoteConfig& remote = RemoteConfig::Instance();
};

TEST_F(RemoteConfigTest, FetchedValuesReachReadsOnlyOnceActivatedOverTheDefaults) {
  remote.SetDefaults({{"a", "1"}, {"b", "2"}});
  // Entry values are texts: c carries JSON inside a string and is read back with its escapes
  // resolved, but not parsed.
  remote.SetScriptedDocument(R"({"entries": {"a": "10", "c": "{\"x\":1}"}})");
  bool done = false;
  remote.Fetch([&](bool ok, const std::string&) { done = ok; });
  EXPECT_FALSE(done) << "never inside the caller's frame";
  engine.Step(1.0f / 60);
  ASSERT_TRUE(done);
  // A finished fetch alone changes no read; the default 1 holds until Activate.
  EXPECT_EQ(remote.GetValue("a"), "1");
  EXPECT_TRUE(remote.Activate());
  // The first call used up the fetched set, so there is nothing new to activate.
  EXPECT_FALSE(remote.Activate());
  EXPECT_EQ(remote.GetValue("a"), "10");
  // Activation does not wipe the defaults: b is missing from the document and falls back to 2,
  // while d is in neither and has no value.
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
  // The rows fail at different depths: broken JSON, a wrong root, a missing entries object, and a
  // value that is valid JSON but not a text. One bad value rejects the document.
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
  // 100 frames of 1/60 s make about 1.67 s, short of the 2 s latency; the 30 frames further down
  // bring it to about 2.17 s.
  engine.RunFrames(100, 1.0f / 60);
  EXPECT_EQ(outcome.calls, 0);
  EXPECT_EQ(remote.GetValue("a"), "1") << "nothing fetched before the latency has passed";
  engine.RunFrames(30, 1.0f / 60);
  EXPECT_EQ(outcome.calls, 1);
  EXPECT_TRUE(outcome.success) << outcome.error;
  EXPECT_EQ(remote.GetValue("a"), "late");

  // A failure waits for its latency as well, and keeps what was activated.
  remote.SetScriptedDocument(R"({"entries": {"a": "later"}})");
  // A good document is in place as well, so the value staying at "late" shows that the failed
  // fetch delivered nothing from it.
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
  // generic_string gives forward slashes on every platform, as a URL needs.
  remote.SetSource("file://" + file.generic_string());
  Outcome outcome;
  FetchAndActivate(outcome);
  WaitFor(outcome);
  ASSERT_TRUE(outcome.success) << outcome.error << " " << remote.Source();
  EXPECT_EQ(remote.GetValue("k"), "v");

  // The second fetch fails after one that succeeded, so k must still answer from the first.
  remote.SetSource("file://" + (dir / "missing.json").generic_string());
  Outcome missing;
  FetchAndActivate(missing);
  WaitFor(missing);
  EXPECT_FALSE(missing.success);
  EXPECT_EQ(remote.GetValue("k"), "v");
}

TEST_F(RemoteConfigTest, TheKeptSetIsActivatedByTheNextRunAndAnswersWithinTheInterval) {
  // The scripted document supplies the content; the address matters here as what the kept set
  // belongs to.
  const std::string source = "file:///served/remote_config.json";
  ASSERT_TRUE(FetchFrom(source, R"({"entries": {"a": "fetched"}})").success);

  // Reset clears what is in memory but leaves the kept set in the data folder, which is what makes
  // this stand for a new run.
  remote.Reset();  // the next run, same data folder
  remote.SetSource(source);
  remote.SetDefaults({{"a", "default"}});
  // The kept set does not reach reads by itself; the default answers until Activate.
  EXPECT_EQ(remote.GetValue("a"), "default");
  EXPECT_TRUE(remote.Activate()) << "the first activation makes the kept set active before any request";
  EXPECT_EQ(remote.GetValue("a"), "fetched");
  // Activating the kept set is not a fetch, so this run's status has not moved yet.
  EXPECT_EQ(remote.Info().lastFetchStatus, RemoteConfig::LastFetchStatus::Pending);

  // Within the minimum interval the kept set answers; the scripted server is not asked.
  remote.SetConfigSettings({30000, 900000});
  // The fetch reports success although "newer" was never read, so success alone does not mean
  // fresh values.
  Outcome kept = FetchFrom(source, R"({"entries": {"a": "newer"}})");
  EXPECT_TRUE(kept.success);
  EXPECT_EQ(remote.GetValue("a"), "fetched");
  // Another source address has no kept set: it fetches at once.
  Outcome other = FetchFrom("file:///other/remote_config.json", R"({"entries": {"a": "other"}})");
  EXPECT_TRUE(other.success);
  EXPECT_EQ(remote.GetValue("a"), "other");
  // Past the interval the source is asked again.
  remote.SetSource(source);
  // One millisecond more than the 900000 ms interval set above, so the kept set has expired.
  engine.GetClock().Advance(std::chrono::milliseconds(900001));
  EXPECT_TRUE(FetchFrom(source, R"({"entries": {"a": "newer"}})").success);
  EXPECT_EQ(remote.GetValue("a"), "newer");
}

TEST_F(RemoteConfigTest, AThrottledServerFailsWithItsEndTime) {
  // Taken from the engine's clock, the one Advance moves below, so the end time and the later
  // check share one time base.
  const int64_t now = engine.GetClock().UtcNowMs();
  remote.ThrottleUntil(now + 60000);
  Outcome throttled = FetchFrom("file:///served/remote_config.json", R"({"entries": {"a": "1"}})");
  EXPECT_FALSE(throttled.success);
  auto info = remote.Info();
  EXPECT_EQ(info.lastFetchStatus, RemoteConfig::LastFetchStatus::Failure);
  EXPECT_EQ(info.failureReason, RemoteConfig::FetchFailureReason::Throttled);
  EXPECT_EQ(info.throttledEndTimeMs, now + 60000);
  // Moves past the 60000 ms throttle by a millisecond; the successful fetch that follows also
  // clears the reported end time.
  engine.GetClock().Advance(std::chrono::milliseconds(60001));
  EXPECT_TRUE(FetchFrom("file:///served/remote_config.json", R"({"entries": {"a": "1"}})").success);
  EXPECT_EQ(remote.Info().throttledEndTimeMs, std::nullopt);
}

TEST_F(RemoteConfigTest, TypedValuesAndTheirSources) {
  // The explicit int64_t makes the count an integer default, beside a boolean, a double and a
  // text.
  remote.SetTypedDefaults(RemoteConfig::TypedDefaults{{"flag", true}, {"count", int64_t{7}}, {"ratio", 0.5}, {"maybe", "x"}});
  // Puts entries straight into the active set, with no fetch or Activate. They override the
  // defaults 7 and "x".
  remote.SetActiveEntries({{"count", "10.0"}, {"maybe", "maybe"}});
  using Source = RemoteConfig::ValueSource;
  // Source follows the lookup order: an active entry is Remote, else a default is Default, and a
  // key found in neither is Static.
  struct Case {
    const char* key;
    Source source;
    const char* text;
  } cases[] = {{"flag", Source::Default, "true"}, {"ratio", Source::Default, "0.5"},
               {"count", Source::Remote, "10.0"}, {"maybe", Source::Remote, "maybe"},
               {"absent", Source::Static, ""}};
  for (const Case& c : cases) {
    auto value = remote.GetConfigValue(c.key);
    EXPECT_EQ(value.source, c.source) << c.key;
    EXPECT_EQ(value.StringValue(), c.text) << c.key;
    // The lock-free read agrees with the locked one.
    EXPECT_EQ(remote.TextOf(c.key), c.source == Source::Static ? std::nullopt : std::optional<std::string>(c.text))
        << c.key;
  }
  EXPECT_TRUE(remote.GetConfigValue("flag").BooleanValue());
  // The text "10.0" still reads as a whole number, so a decimal point does not make the conversion
  // fail.
  EXPECT_EQ(remote.GetConfigValue("count").LongValue(), 10);
  EXPECT_DOUBLE_EQ(remote.GetConfigValue("ratio").DoubleValue(), 0.5);
  // The remote text is neither a boolean nor a number. The read throws and does not go back to the
  // default.
  EXPECT_THROW(remote.GetConfigValue("maybe").BooleanValue(), std::invalid_argument);
  EXPECT_THROW(remote.GetConfigValue("maybe").LongValue(), std::invalid_argument);
  // Keys are counted once across both layers: flag, count, ratio and maybe, though two of them
  // exist in each.
  EXPECT_EQ(remote.AllValues().size(), 4u);
  // Reset has to empty the copy behind the lock-free read too, for active entries and defaults
  // alike.
  remote.Reset();
  EXPECT_EQ(remote.TextOf("count"), std::nullopt);
  EXPECT_EQ(remote.TextOf("flag"), std::nullopt);
}

TEST_F(RemoteConfigTest, CustomSignalsMergeAndRejectBadJson) {
  EXPECT_EQ(remote.SetCustomSignals(R"({"level": 12, "vip": true, "country": "BR"})"), RemoteConfig::kSignalsOk);
  // A null removes its signal, a new value replaces the old, and a signal that is not mentioned
  // stays: vip goes, level becomes 13, country remains.
  EXPECT_EQ(remote.SetCustomSignals(R"({"vip": null, "level": 13})"), RemoteConfig::kSignalsOk);
  EXPECT_EQ(remote.CustomSignalsJson(), R"({"country":"BR","level":13})");
  for (const char* bad : {"{", "[1]", R"({"nested": {"a": 1}})", R"({"": 1})"}) {
    EXPECT_EQ(remote.SetCustomSignals(bad), RemoteConfig::kSignalsInvalidJson) << bad;
  }
  // Rejected input leaves the earlier signals exactly as they were.
  EXPECT_EQ(remote.CustomSignalsJson(), R"({"country":"BR","level":13})");
}

TEST_F(RemoteConfigTest, CustomSignalsTravelWithHttpsFetchesOnly) {
  remote.SetCustomSignals(R"({"level": 12})");
  for (auto mode : {engine::HttpsTestServer::Mode::Trusted, engine::HttpsTestServer::Mode::Plain}) {
    engine::HttpsTestServer server(mode);
    // The HTTPS round needs the test server's own CA file, or its certificate would not verify.
    engine::WebRequest::SetExtraCaFile(mode == engine::HttpsTestServer::Mode::Trusted ? server.CaFile() : "");
    server.Route("/remote.json", engine::TestRoute(200, R"({"entries": {"k": "v"}})"));
    remote.SetSource(server.Url("/remote.json"));
    Outcome outcome;
    FetchAndActivate(outcome);
    WaitFor(outcome);
    ASSERT_TRUE(outcome.success) << outcome.error;
    // Exactly one request makes the first recorded one the fetch under test.
    ASSERT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(server.Requests()[0].Header("X-Custom-Signals"),
              mode == engine::HttpsTestServer::Mode::Trusted ? R"({"level":12})" : "");
  }
  // The CA file is a static setting that outlives this test, so it is set back for the tests after
  // it.
  engine::WebRequest::SetExtraCaFile("");
}

// A quit while the document is on its way, 200 times in a row, each with a fresh engine: the
// server holds the answer until the quit has begun, so it always lands in the teardown, where its
// completion sets a timer. Nothing of it may reach a destroyed part of the engine (a timer set on
// destroyed timers crashed), and the teardown finishes it rather than leaving it behind.
TEST(RemoteConfigQuit, AnAnswerArrivingDuringTheEnginesTeardownIsDropped) {
  // No fixture here: each round builds and destroys its own engine, while the server, the folder
  // and the singleton last for the whole test.
  engine::TempDir data{"remote-config-quit"};
  engine::Paths::SetPersistentDataPath(data.Path());
  engine::HttpsTestServer server(engine::HttpsTestServer::Mode::Plain);
  engine::TestRoute held(200, R"({"entries": {"k": "v"}})");
  held.held = true;
  server.Route("/remote.json", held);
  RemoteConfig& remote = RemoteConfig::Instance();
  remote.Reset();
  // The order matters, since round % 3 is cast to this type; a further case needs the modulus
  // changed as well.
  enum class Quit { AnswerStillAway, AnswerWaitingForItsFrame, CompletionWaitingForItsLatency };
  int answeredWithoutEngine = 0;
  for (int round = 0; round < 200; ++round) {
    const Quit quit = static_cast<Quit>(round % 3);
    SCOPED_TRACE("round " + std::to_string(round) + ", quit " + std::to_string(round % 3));
    // Declared outside the engine's block so that it still records while the engine is torn down.
    engine::LogCapture log;
    {
      engine::Engine engine;
      remote.SetSource(server.Url("/remote.json"));
      // The last case always has latency and the other two alternate: the first case runs with 0.0
      // in round 0 and 0.5 in round 3, the second with 0.5 in round 1 and 0.0 in round 4.
      remote.SetLatency(quit == Quit::CompletionWaitingForItsLatency || round % 2 ? 0.5 : 0.0);
      remote.FetchAndActivate([&answeredWithoutEngine](bool, const std::string&) {
        if (!engine::Engine::TryCurrent()) ++answeredWithoutEngine;
      });
      ASSERT_TRUE(server.WaitForHeld(1)) << "the fetch reached the server";
      engine.Step(1.0f / 60);  // a frame with the answer still away
      switch (quit) {
        case Quit::AnswerStillAway:
          // Let go by the teardown's first pass over the main-thread queue.
          engine.PostToMain([&server] { server.ReleaseHeld(); });
          break;
        case Quit::AnswerWaitingForItsFrame:
          server.ReleaseHeld();
          // WaitIdle answers what is still awaited, so empty means the transfer is over. No step
          // follows, which leaves the answer queued for the teardown.
          ASSERT_TRUE(engine.Awaited().WaitIdle(std::chrono::seconds(10)).empty()) << "the answer is in the queue";
          break;
        case Quit::CompletionWaitingForItsLatency:
          server.ReleaseHeld();
          ASSERT_TRUE(engine.Awaited().WaitIdle(std::chrono::seconds(10)).empty());
          // One frame is about 0.017 s, far less than the latency, so the completion is still
          // pending when the block ends and destroys the engine.
          engine.Step(1.0f / 60);  // the answer is read; its completion waits 0.5 s of game time
          break;
      }
    }
    EXPECT_FALSE(log.Contains(engine::LogLevel::Warning, "still in flight")) << "the answer was finished, not left";
    remote.Reset();
  }
  EXPECT_EQ(answeredWithoutEngine, 0) << "no completion runs once the engine is gone";
  // One request per round: no round was answered from a kept set, and none asked twice.
  EXPECT_EQ(server.RequestCount(), 200u);
  engine::Paths::Reset();
}

}  // namespace
}  // namespace platform::firebase
