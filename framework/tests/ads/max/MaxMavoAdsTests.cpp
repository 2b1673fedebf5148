// [MaxMavoAds] the MAX engine over the mediation SDK it is handed: the engine and the facade's
// ad members reach that SDK and no other.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Async.h"
#include "framework/ads/max/MaxMavoAds.h"
#include "framework/core/LegacySDKProxy.h"
#include "framework/tests/core/StartupTest.h"
#include "platform/adnetwork/MediationSdk.h"

namespace mavo::sdk::framework::ads {
namespace {

using platform::adnetwork::AdEvent;
using platform::adnetwork::AdFormat;

// An SDK that answers as told and records what it was asked.
class ScriptedSdk final : public platform::adnetwork::MediationSdk {
 public:
  void Initialize() override { initialized = comesUp; }
  bool IsInitialized() const override { return initialized; }
  void SetEventListener(EventListener l) override { listener = std::move(l); }
  bool IsReady(AdFormat format) const override { return ready.count(format) && ready.at(format); }
  void Load(AdFormat format) override { calls.push_back("load " + Name(format)); }
  void Show(AdFormat format, std::string placement, std::function<void(bool)> closed) override {
    calls.push_back("show " + Name(format) + " " + placement);
    onClosed = std::move(closed);
  }
  void ShowBanner(std::string_view scene) override { calls.push_back("banner " + std::string(scene)); }
  void HideBanner() override { calls.push_back("hide banner"); }

  static std::string Name(AdFormat format) {
    return format == AdFormat::Rewarded ? "rewarded" : format == AdFormat::Interstitial ? "interstitial" : "banner";
  }

  bool comesUp = true;
  bool initialized = false;
  std::map<AdFormat, bool> ready;
  std::vector<std::string> calls;
  EventListener listener;
  std::function<void(bool)> onClosed;
};

using MaxMavoAdsTest = testing::StartupTest;

TEST_F(MaxMavoAdsTest, StartingTheEngineStartsItsSdkAndAnswersWhetherItCameUp) {
  for (bool comesUp : {true, false}) {
    SCOPED_TRACE(comesUp);
    ScriptedSdk sdk;
    sdk.comesUp = comesUp;
    MaxMavoAds max(sdk);
    std::optional<bool> started;
    auto start = [&]() -> engine::Task<void> { started = co_await max.InitSdk(std::nullopt); };
    engine::Forget(start());
    Frames(1);
    EXPECT_EQ(started, comesUp);
    EXPECT_TRUE(sdk.initialized == comesUp);
  }
  EXPECT_FALSE(standIns.ads.IsInitialized()) << "the process's test ad network is not the engine's";
}

TEST_F(MaxMavoAdsTest, TheFacadesAdMembersGoThroughTheSdkTheEngineWasHanded) {
  ScriptedSdk sdk;
  protocol->adsSpec.sdk = &sdk;
  std::vector<std::string> dispatched;
  LegacySDKProxy::Callbacks::Ads::OnInterstitialADLoaded.Add([&] { dispatched.push_back("interstitial loaded"); });
  Start();
  ASSERT_TRUE(FramesUntil([] { return LegacySDKProxy::IsAdsReady(); }));
  EXPECT_TRUE(sdk.initialized);
  EXPECT_FALSE(standIns.ads.IsInitialized());

  EXPECT_FALSE(LegacySDKProxy::IsRewardAdReady());
  sdk.ready[AdFormat::Rewarded] = true;
  EXPECT_TRUE(LegacySDKProxy::IsRewardAdReady());
  std::optional<bool> rewarded;
  LegacySDKProxy::ShowRewardAd("hint", [&](const std::string&, bool ok) { rewarded = ok; });
  ASSERT_TRUE(sdk.onClosed);
  sdk.onClosed(true);
  EXPECT_EQ(rewarded, true);

  LegacySDKProxy::LoadInterstitialAd();
  LegacySDKProxy::ShowBanner("home");
  LegacySDKProxy::HideBanner();
  EXPECT_EQ(sdk.calls, (std::vector<std::string>{"show rewarded hint", "load interstitial", "banner home", "hide banner"}));

  ASSERT_TRUE(sdk.listener) << "the facade hears the engine's SDK";
  sdk.listener(AdEvent::Loaded, AdFormat::Interstitial, "");
  EXPECT_EQ(dispatched, std::vector<std::string>{"interstitial loaded"});
}

}  // namespace
}  // namespace mavo::sdk::framework::ads
