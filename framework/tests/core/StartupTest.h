#pragma once
// The framework fixture for tests that start the framework: a protocol of the test's own (ads
// through the MAX engine on the test ad network, and an ads description that can be told to
// fail), a log capture, and frames in which the workers' work and the framework database's
// answers land.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "engine/core/Log.h"
#include "engine/storage/Preferences.h"
#include "framework/ads/max/MaxMavoAds.h"
#include "framework/core/LegacySDKProxy.h"
#include "framework/core/ads/IAdsSpecDelegate.h"
#include "framework/core/package/MavoPackage.h"
#include "framework/core/appspec/IRevaRuvProtocol.h"
#include "framework/core/startup/RevaRuv.h"
#include "framework/tests/FrameworkTest.h"
#include "platform/adnetwork/HeaderBidder.h"
#include "platform/adnetwork/TestAdNetwork.h"

namespace mavo::sdk::framework::testing {

class TestAdsSpec final : public IAdsSpecDelegate {
 public:
  bool fail = false;
  // The mediation SDK the engine is handed; the test ad network when null.
  platform::adnetwork::MediationSdk* sdk = nullptr;
  // The app's event-tracking configuration; none, as the game's.
  std::optional<AdsEventTrackingConfig> tracking;
  std::optional<AdsEventTrackingConfig> GetAdsEventTrackingConfig() override { return tracking; }
  engine::Task<std::shared_ptr<MavoAdsSdk>> BuildAdsSdk() override {
    if (fail) throw std::runtime_error("no engine for this launch");
    co_return std::make_shared<ads::MaxMavoAds>(sdk ? *sdk : platform::adnetwork::TestAdNetwork::Instance(),
                                               platform::adnetwork::TestHeaderBidder::Instance());
  }
};

class TestProtocol final : public IRevaRuvProtocol {
 public:
  IGameAttributeDelegate* GameAttributeDelegate() const override { return nullptr; }
  IAccountAuthDelegate* AccountAuthDelegate() const override { return nullptr; }
  IAdsSpecDelegate* AdsSpecDelegate() const override { return &adsSpec; }
  IAnalyticsDelegate* AnalyticsDelegate() const override { return analytics; }
  framework::MigrationDelegate* MigrationDelegate() const override { return nullptr; }
  ICrashMonitor* CrashMonitor() const override { return monitor; }
  mutable TestAdsSpec adsSpec;
  IAnalyticsDelegate* analytics = nullptr;
  ICrashMonitor* monitor = nullptr;
};

class StartupTest : public FrameworkTest {
 protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    engine::Preferences::Instance().Reset(dataDir.Path());
    engine.SetLockstep(true);  // each frame waits for the framework database's answers
  }
  void TearDown() override {
    engine.Settle();
    FrameworkTest::TearDown();
  }

  // Frames of `dt` seconds with the workers' work landing in each.
  void Frames(int count, float dt = 1.0f / 60) {
    for (int i = 0; i < count; ++i) {
      engine.DrainWorkers();
      engine.Step(dt);
    }
  }
  // Frames until `done` holds, at most `limit`; whether it came to hold.
  bool FramesUntil(const std::function<bool()>& done, int limit = 60) {
    for (int i = 0; i < limit && !done(); ++i) Frames(1);
    return done();
  }
  // Frames until the core says it is initialised (its start awaits the database a frame at a time).
  bool FramesUntilInitialized(int limit = 60) {
    return FramesUntil([] { return RevaRuv::Instance() && RevaRuv::Instance()->IsInitialized(); }, limit);
  }
  static std::shared_ptr<MavoRoot> EmptyRoot() {
    return std::make_shared<MavoRoot>(std::vector<std::shared_ptr<MavoPackage>>{}, 0);
  }
  // The facade's start with this fixture's protocol.
  void Start(std::function<void(bool)> onInitResult = {}, std::function<void()> onReady = {}) {
    LegacySDKProxy::Initialize(protocol, EmptyRoot(), std::move(onInitResult), std::move(onReady));
  }

  engine::LogCapture log;
  std::shared_ptr<TestProtocol> protocol = std::make_shared<TestProtocol>();
};

}  // namespace mavo::sdk::framework::testing
