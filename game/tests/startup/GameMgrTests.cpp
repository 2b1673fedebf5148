/*
 * Checks how start-up survives a failing step and a configuration that does not load. GameMgr::Try
 * runs a step with handlers around it, and PreloadStartupGameConfig is a routine that ends when
 * its asset is there or its time is up. Both make failures visible as Crashlytics reports, so the
 * tests read the delivered messages to tell a quiet run from a failed one. The preload tests yield
 * the routine from an outer coroutine that sets a flag afterwards, then step frames by hand to see
 * on which one the flag turns.
 */
#include <gtest/gtest.h>

#include "framework/core/LegacySDKProxy.h"

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/AssetCatalogue.h"
#include "engine/scene/GameObject.h"
#include "game/catalogue/PackageLevelConfig.h"
#include "game/foundation/FirebaseExtension.h"
#include "game/foundation/GameAssetManager.h"
#include "game/startup/GameMgr.h"
#include "game/progression/GloryConfig.h"
#include "platform/crashlytics/Crashlytics.h"
#include "game/tests/FoundationFixture.h"

namespace game {
namespace {

using platform::firebase::Crashlytics;

// Adds no behaviour of its own: StartCoroutine is called on a component, and this is the
// component.
class RoutineHost : public engine::Behaviour<RoutineHost> {};

class GameMgrTest : public testing::FoundationTest {
 protected:
  void SetUp() override {
    FoundationTest::SetUp();
    engine::AssetCatalogue::ResetDefault();
    FirebaseExtension::Enable();
    mavo::sdk::framework::LegacySDKProxy::AnalyticsApplySdkReady();  // the framework is up: reports go out at once
    host = engine::GameObject::Create("Host")->AddComponent<RoutineHost>();
  }
  void TearDown() override {
    // The failures are injected into the shared default catalogue, so they are removed here before
    // a later test loads the same address.
    engine::AssetCatalogue::Default().ClearInjectedFailures();
    FoundationTest::TearDown();
  }

  std::vector<std::string> ReportMessages() const {
    std::vector<std::string> messages;
    for (const auto& report : Crashlytics::Instance().DeliveredReports()) messages.push_back(report.message);
    return messages;
  }

  RoutineHost* host = nullptr;
};

// --- Try -------------------------------------------------------------------

TEST_F(GameMgrTest, TryReportsThenRunsOnExceptionThenOnFinal) {
  std::vector<std::string> order;
  GameMgr::Try([] { throw std::runtime_error("step broke"); },
               [&](std::exception_ptr error) {
                 // The report count is taken inside the handler: 1 means that the report went out
                 // before onException ran.
                 order.push_back("onException, reports so far: " + std::to_string(ReportMessages().size()));
                 try {
                   // An exception_ptr can only be looked into by rethrowing it. Catching
                   // std::runtime_error shows that the step's exception arrives with its own type
                   // and text.
                   std::rethrow_exception(error);
                 } catch (const std::runtime_error& e) {
                   order.push_back(e.what());
                 }
               },
               [&] { order.push_back("onFinal"); });
  EXPECT_EQ(order, (std::vector<std::string>{"onException, reports so far: 1", "step broke", "onFinal"}));
  EXPECT_EQ(ReportMessages(), std::vector<std::string>{"step broke"});
}

TEST_F(GameMgrTest, TryWithoutMethodRunsNothingAndAQuietStepReportsNothing) {
  bool ranFinal = false, ranException = false;
  // With an empty method the whole call is skipped, onFinal included, so a caller cannot count on
  // onFinal for clean-up in that case.
  GameMgr::Try({}, [&](std::exception_ptr) { ranException = true; }, [&] { ranFinal = true; });
  EXPECT_FALSE(ranFinal);
  EXPECT_FALSE(ranException);

  int steps = 0;
  GameMgr::Try([&] { ++steps; }, [&](std::exception_ptr) { ranException = true; }, [&] { ranFinal = true; });
  EXPECT_EQ(steps, 1);
  EXPECT_TRUE(ranFinal);
  EXPECT_FALSE(ranException);
  EXPECT_TRUE(ReportMessages().empty());
}

TEST_F(GameMgrTest, AnExceptionOfTheHandlerPropagatesAfterOnFinal) {
  bool ranFinal = false;
  // The step throws, its handler throws in turn, and onFinal still has to run before the handler's
  // logic_error reaches the caller.
  EXPECT_THROW(GameMgr::Try([] { throw std::runtime_error("step"); },
                            [](std::exception_ptr) { throw std::logic_error("handler"); }, [&] { ranFinal = true; }),
               std::logic_error);
  EXPECT_TRUE(ranFinal);
  // The step's own exception was reported once; the handler's is the caller's to handle.
  EXPECT_EQ(ReportMessages(), std::vector<std::string>{"step"});
}

// --- Preload ---------------------------------------------------------------

// The frames after the preload's first step at which the float sum of `dt` first reaches 2.0 s.
int FramesToTimeout(float dt) {
  // Adds up in float, one frame at a time, because rounding can shift the frame on which the limit
  // is met. For 0.3 the sum is about 1.8 after six frames and 2.1 after seven, so the result is 7;
  // for 2.5 it is 1.
  float elapsed = 0;
  int frames = 0;
  while (elapsed < GameMgr::kPreloadTimeout) {
    elapsed += dt;
    ++frames;
  }
  return frames;
}

class PreloadTimeoutTest : public GameMgrTest, public ::testing::WithParamInterface<float> {};

TEST_P(PreloadTimeoutTest, ANeverCompletingPreloadReportsOnceOnTheFrameThatReachesTwoSeconds) {
  const float dt = GetParam();
  engine::AssetCatalogue::Default().FailKeysMatching("GameConfigs/GloryConfig");
  bool ended = false;
  // The coroutine reaches its captures through the lambda object, so `preload` has to be a named
  // variable that outlives the routine, not a temporary.
  auto preload = [&]() -> engine::Routine {
    co_yield GameMgr::PreloadStartupGameConfig<GloryConfig>(GameMgr::kGloryConfigAddress);
    ended = true;
  };
  host->StartCoroutine(preload());
  const int frames = FramesToTimeout(dt);
  // Steps all frames but the last; the flag must stay false until the final step below. With 2.5 s
  // frames the count is 1 and this loop does not run.
  for (int i = 1; i < frames; ++i) {
    engine.Step(dt);
    ASSERT_FALSE(ended) << "ended early at frame " << i;
  }
  EXPECT_TRUE(ReportMessages().empty());
  engine.Step(dt);
  EXPECT_TRUE(ended);
  EXPECT_EQ(ReportMessages(),
            std::vector<std::string>{"Preload startup game config timeout, address:GameConfigs/GloryConfig"});
  // 200 more frames show that the timeout is not reported a second time.
  engine.RunFrames(200, dt);
  EXPECT_EQ(ReportMessages().size(), 1u);
}

// 0.25 adds up exactly to 2.0, 1/60 and 0.3 are inexact in float, and 2.5 passes the limit in a
// single frame.
INSTANTIATE_TEST_SUITE_P(FrameTimes, PreloadTimeoutTest, ::testing::Values(0.25f, 1.0f / 60, 0.3f, 2.5f));

TEST_F(GameMgrTest, APreloadThatLoadsEndsWithoutAReport) {
  bool ended = false;
  auto preload = [&]() -> engine::Routine {
    co_yield GameMgr::PreloadStartupGameConfig<PackageLevelConfig>(GameMgr::kPackageLevelConfigAddress);
    ended = true;
  };
  host->StartCoroutine(preload());
  int frames = 0;
  for (; frames < 10 && !ended; ++frames) {
    // Waiting for the workers before each step keeps the frame count independent of thread timing,
    // which the limit of two frames below relies on.
    engine.DrainWorkers();  // the file is read on a worker
    engine.Step(0.25f);
  }
  EXPECT_TRUE(ended);
  EXPECT_LE(frames, 2);
  EXPECT_TRUE(ReportMessages().empty());
}

TEST_F(GameMgrTest, ACachedConfigurationEndsItsPreloadInTheSameFrame) {
  // Loads the configuration directly first, so that the preload finds it cached.
  ASSERT_NE(GameAssetManager::Instance()->LoadAsset<PackageLevelConfig>(GameMgr::kPackageLevelConfigAddress), nullptr);
  bool ended = false;
  auto preload = [&]() -> engine::Routine {
    co_yield GameMgr::PreloadStartupGameConfig<PackageLevelConfig>(GameMgr::kPackageLevelConfigAddress);
    ended = true;
  };
  host->StartCoroutine(preload());
  // No frame has been stepped: the routine ran to its end inside StartCoroutine.
  EXPECT_TRUE(ended);
  auto config = GameAssetManager::GetAddressAsset<PackageLevelConfig>(GameMgr::kPackageLevelConfigAddress);
  ASSERT_NE(config, nullptr);
  EXPECT_EQ(config->LevelPaths.size(), 4u);
}

}  // namespace
}  // namespace game
