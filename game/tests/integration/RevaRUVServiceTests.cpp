// The framework bridge's remote-configuration road: a failed fetch is tried again a minute later.
#include <gtest/gtest.h>

#include <vector>

#include "framework/core/LegacySDKProxy.h"
#include "game/integration/RevaRUVService.h"
#include "game/tests/FoundationFixture.h"
#include "platform/remoteconfig/RemoteConfig.h"

namespace game {
namespace {

using mavo::sdk::framework::LegacySDKProxy;

class RevaRUVServiceTest : public testing::FoundationTest {};

TEST_F(RevaRUVServiceTest, AFailedFetchIsTriedAgainAfterSixtySecondsAndTheRetrySucceeds) {
  auto& remote = platform::firebase::RemoteConfig::Instance();
  LegacySDKProxy::InstallRemoteConfig("file:///unused/remote_config.json");
  remote.SetScriptedDocument(R"({"entries": {"level_interstitial": "7"}})");
  remote.FailNextFetches(1);
  std::vector<bool> results;
  LegacySDKProxy::Callbacks::Remote::OnRemoteFetchComplete.Add([&results](bool ok) { results.push_back(ok); });

  RevaRUVService::SetSdkReadyDelay(0);
  RevaRUVService::Instance().InitService({});
  engine.RunFrames(10, 1.0f / 60);
  ASSERT_EQ(results, std::vector<bool>{false});

  engine.RunFrames(59 * 60, 1.0f / 60);
  EXPECT_EQ(results.size(), 1u) << "no retry before a minute has passed";
  engine.RunFrames(2 * 60, 1.0f / 60);
  ASSERT_EQ(results, (std::vector<bool>{false, true}));
  EXPECT_EQ(LegacySDKProxy::GetRemoteInt("level_interstitial", 0), 7);
}

}  // namespace
}  // namespace game
