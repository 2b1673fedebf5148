// [RevaRUV] The framework bridge's remote-configuration road: every failed snapshot fetches again a
// minute later, a successful one refreshes the game's records.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "framework/core/LegacySDKProxy.h"
#include "framework/core/startup/RevaRuv.h"
#include "game/integration/OptimizeManager.h"
#include "game/integration/RevaRUVService.h"
#include "game/progression/UserInfoManager.h"
#include "platform/adnetwork/TestAdNetwork.h"
#include "game/tests/FoundationFixture.h"
#include "platform/remoteconfig/RemoteConfig.h"

namespace game {
namespace {

using mavo::sdk::framework::LegacySDKProxy;

class RevaRUVServiceTest : public testing::FoundationTest {
 protected:
  void SetUp() override {
    FoundationTest::SetUp();
    engine.SetLockstep(true);  // each frame waits for the framework database's answers
  }
  // Frames with the workers' work landing in each.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      engine.DrainWorkers();
      engine.Step(1.0f / 60);
    }
  }
};

TEST_F(RevaRUVServiceTest, AFailedFetchIsTriedAgainAfterSixtySecondsAndTheRetrySucceeds) {
  auto& remote = platform::firebase::RemoteConfig::Instance();
  remote.SetSource("file:///unused/remote_config.json");
  remote.SetScriptedDocument(R"({"entries": {"level_interstitial": "7"}})");
  std::vector<bool> results;
  LegacySDKProxy::Callbacks::Remote::OnRemoteFetchComplete.Add([&results](bool ok) { results.push_back(ok); });
  RevaRUVService::Instance().InitService({});
  // The first snapshot follows the framework's start, whose database traffic sets the pace.
  for (int i = 0; i < 60 && results.size() < 2; ++i) Frames(1);
  ASSERT_FALSE(results.empty());
  EXPECT_FALSE(results.front()) << "the first snapshot of a run, before any fetch, is not a successful one";
  EXPECT_TRUE(results.back());
  EXPECT_TRUE(RevaRUVService::Instance().IsRemoteFetchComplete());
  Frames(61 * 60);  // past the retry of that first snapshot

  results.clear();
  remote.FailNextFetches(1);
  LegacySDKProxy::FetchAll();
  Frames(5);
  ASSERT_EQ(results, std::vector<bool>{false});
  Frames(59 * 60);
  EXPECT_EQ(results.size(), 1u) << "no retry before a minute has passed";
  Frames(2 * 60);
  EXPECT_EQ(results, (std::vector<bool>{false, true})) << "one forced fetch per failure";
  EXPECT_EQ(LegacySDKProxy::GetRemoteInt("level_interstitial", 0), 7);
  LegacySDKProxy::Callbacks::Remote::OnRemoteFetchComplete.Clear();
}

TEST_F(RevaRUVServiceTest, TheReadyCallbackRunsBeforeTheCoreAndOnlyTheFirstStartActs) {
  engine::LogCapture log;
  UserInfoManager::Instance().InitLocalUserData();
  int completions = 0;
  bool coreAtReady = true;
  RevaRUVService::Instance().InitService([&] {
    ++completions;
    coreAtReady = mavo::sdk::framework::RevaRuv::Instance() != nullptr;
  });
  EXPECT_EQ(completions, 1) << "the ready path does not wait for the core";
  EXPECT_FALSE(coreAtReady);
  EXPECT_EQ(log.Count("[Game] --- RevaRUV init: Success"), 1);
  const auto holders = LegacySDKProxy::Callbacks::Remote::OnRemoteFetchComplete.Count();
  RevaRUVService::Instance().InitService([&] { ++completions; });
  for (int frame = 0; frame < 60 && !LegacySDKProxy::IsInited(); ++frame) Frames(1);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(LegacySDKProxy::Callbacks::Remote::OnRemoteFetchComplete.Count(), holders) << "no second subscription";
  EXPECT_EQ(log.Count("PrepareEnv.."), 1) << "the framework starts once";
  EXPECT_TRUE(LegacySDKProxy::IsInited());
  const auto properties = LegacySDKProxy::ReportedUserProperties();
  ASSERT_GE(properties.size(), 2u);
  EXPECT_EQ(properties[0], (std::pair<std::string, std::string>{"b_level", "0"}));
  EXPECT_EQ(properties[1], (std::pair<std::string, std::string>{"b_play", "0"}));
}

TEST_F(RevaRUVServiceTest, OnlyTheFirstBannerLoadIsLogged) {
  engine::LogCapture log;
  UserInfoManager::Instance().InitLocalUserData();
  RevaRUVService::Instance().InitService({});
  for (int i = 0; i < 3; ++i) LegacySDKProxy::Dispatcher::Ads::InvokeOnBannerADLoaded({});
  EXPECT_EQ(log.Count("[MavoCallback][OnBannerADLoaded]"), 1);
  Frames(10);  // the start it began ends here, not in the process's exit after the services are gone
}

TEST_F(RevaRUVServiceTest, ALowEndAnswerAtOneRequestTakesTheNativePathForThatRequestOnly) {
  engine::LogCapture log;
  UserInfoManager::Instance().InitLocalUserData();
  platform::adnetwork::TestAdNetwork::Instance().GetSettings().loadLatency = 0;
  RevaRUVService::Instance().InitService({});
  // The ads start once the account has its backend user (a few frames of sign-in).
  for (int i = 0; i < 600 && !LegacySDKProxy::IsInterstitialAdReady(); ++i) Frames(1);
  ASSERT_TRUE(LegacySDKProxy::IsInterstitialAdReady());
  // A rule that holds for every device, then one that holds for none.
  auto rule = [](const char* op) {
    LegacySDKProxy::SetRemoteValues(std::map<std::string, std::string>{
        {"low_end_device_rule", std::string(R"({"field":"memory_size","op":")") + op + R"(","value":0})"}});
    OptimizeManager::Instance().Init();
  };
  rule(">=");
  std::vector<bool> shown;
  RevaRUVService& service = RevaRUVService::Instance();
  service.TryShowInterstitial("game_win", {}, [&](bool ok) { shown.push_back(ok); });
  Frames(2);
  rule("<");
  EXPECT_EQ(log.Count("[main-1] TryShow Native-Interstitial "), 1);
  EXPECT_TRUE(log.Contains("[RevaRUVService] TryShow Native-Interstitial onResult : game_win, False"));
  EXPECT_EQ(platform::adnetwork::TestAdNetwork::Instance().ShowCount(platform::adnetwork::AdFormat::Interstitial), 0);
  service.TryShowInterstitial("game_win", {}, {});  // no completion: the ad is still asked for
  Frames(2);
  EXPECT_EQ(log.Count("[main-1] TryShow Native-Interstitial "), 1);
  EXPECT_EQ(log.Count("[main-1] TryShow Interstitial "), 1);
  EXPECT_EQ(platform::adnetwork::TestAdNetwork::Instance().ShowCount(platform::adnetwork::AdFormat::Interstitial), 1);
  EXPECT_EQ(shown, std::vector<bool>{false});
  platform::adnetwork::TestAdNetwork::Instance().CloseAd();
  Frames(2);
  EXPECT_TRUE(log.Contains("[GamePlayManager]TryShow Interstitial onResult : game_win, True"));
}

}  // namespace
}  // namespace game
