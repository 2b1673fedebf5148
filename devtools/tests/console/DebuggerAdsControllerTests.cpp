// [DebuggerAdsController] the console's ad observer over the scripted engine: once the ads manager
// is ready it binds the units, and their events reach the console's hooks as records of the
// observer's format and status with the unit's id.
#include "devtools/console/DebuggerAdsController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "devtools/tests/console/FakeProxy.h"
#include "engine/core/Async.h"
#include "framework/tests/core/ads/AdsTestSupport.h"

namespace mavo::varozu::debugger {
namespace {

namespace fw = mavo::sdk::framework;
using fw::testing::ScriptedEvent;

class DebuggerAdsControllerTest : public fw::testing::AdsTest {
 protected:
  DebuggerAdsControllerTest() { service.units = &sdk; }
  // Every record raised on the proxy's hooks: "<hook> <type> <status> <unit id>".
  void HearAll() {
    const char* names[17] = {"BLoad", "BLoaded", "BFailed", "BPaid", "BClick", "ILoad", "ILoaded", "IFailed", "IPaid",
                             "IClick", "IClose", "RLoad", "RLoaded", "RFailed", "RPaid", "RClick", "RClose"};
    for (int i = 0; i < 17; ++i) {
      proxy.hooks[i].Add([this, name = std::string(names[i])](const AdStatusInfo& info) {
        heard.push_back(name + " " + std::to_string(static_cast<int>(info.adsType)) + " " +
                        AdStatusTypeName(info.status) + " " + info.adUnitId + (engine.IsMainThread() ? "" : " off-main"));
      });
    }
  }
  testing::FakeProxy proxy;
  std::vector<std::string> heard;
};

TEST_F(DebuggerAdsControllerTest, UnitEventsBecomeRecordsOnTheHooksOfTheirFormat) {
  std::vector<bool> adsReady;
  auto controller = DebuggerAdsController::Create(&proxy, [&](bool ready) { adsReady.push_back(ready); });
  EXPECT_TRUE(controller->ShouldHide());
  controller->ProcessAdsManagerReady(true);
  Run(0.1);
  EXPECT_EQ(adsReady, (std::vector<bool>{true})) << "the ads service's initialised state reaches the owner";
  auto inter = sdk.Interstitial(service.AdsProfile()->GetInterstitialId()->Id());
  ASSERT_EQ(controller->InterstitialAds(), inter);
  ASSERT_EQ(controller->RewardedAds(), sdk.Rewarded());

  HearAll();
  const std::string i = inter->AdUnitId().Id();
  engine::Forget(inter->Load());  // asked to load, and the scripted unit fills
  Run(0.1);
  std::sort(heard.begin(), heard.end());  // the request and the fill arrive in either order
  for (ScriptedEvent event : {ScriptedEvent::LoadFailed, ScriptedEvent::DisplayFailed,
                              ScriptedEvent::Displayed, ScriptedEvent::Clicked, ScriptedEvent::Hidden})
    inter->Raise(event);
  for (ScriptedEvent event : {ScriptedEvent::Loaded, ScriptedEvent::DisplayFailed, ScriptedEvent::Clicked,
                              ScriptedEvent::Rewarded, ScriptedEvent::Hidden})
    sdk.Rewarded()->Raise(event);
  Run(0.2);
  // No observer raises a paid hook, nor a click of the full-screen formats.
  EXPECT_EQ(heard, (std::vector<std::string>{"ILoad 1 Loading " + i, "ILoaded 1 Loaded " + i,
                                             "IFailed 1 LoadFailed " + i, "IFailed 1 DisplayFailed " + i,
                                             "IClose 1 Closed " + i, "RLoaded 2 Loaded rewarded-1",
                                             "RFailed 2 DisplayFailed rewarded-1", "RClose 2 Closed rewarded-1"}));

  // Gone, the controller leaves the units and the hooks hear nothing more.
  controller.reset();
  inter->Raise(ScriptedEvent::Loaded);
  Run(0.1);
  EXPECT_EQ(heard.size(), 8u);
}

TEST_F(DebuggerAdsControllerTest, TheObserversAreNamedAndABundleWithoutASingleUnitIsUnknown) {
  EXPECT_EQ(DebuggerAdsController::BannerObserver()->Name(), "DebuggerBannerObserver");
  EXPECT_EQ(DebuggerAdsController::InterstitialObserver()->Name(), "DebuggerInterstitialObserver");
  EXPECT_EQ(DebuggerAdsController::RewardedObserver()->Name(), "DebuggerRewardedObserver");
  EXPECT_EQ(DebuggerAdsController::ExtractAdUnitId(fw::AdsBundle{"given", {}, {}, nullptr}), "unknown");
  EXPECT_EQ(DebuggerAdsController::ExtractAdUnitId(fw::AdsBundle{"given", {}, {}, sdk.Rewarded()}), "rewarded-1");
  const std::vector<fw::AdType> order{fw::AdType::Interstitial, fw::AdType::Native, fw::AdType::Rewarded,
                                      fw::AdType::Banner};
  EXPECT_EQ(DebuggerAdsController::Create(&proxy, {})->SupportedAdTypes(), order);
}

}  // namespace
}  // namespace mavo::varozu::debugger
