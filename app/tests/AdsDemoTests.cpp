// The ad engine's page of `spotdiff --ads-demo`, driven by taps over networks set in the test: the
// engine starts, the interstitial loads from the waterfall's first network that fills, Show opens
// its card, and the events panel lists what the unit told with its bundles and the paid impression.
#include <gtest/gtest.h>

#include <string>

#include "app/AdsDemo.h"
#include "engine/input/InputInjector.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/adnetwork/HeaderBidder.h"
#include "platform/adnetwork/TestAdNetwork.h"

#include "game/tests/GameRunFixture.h"

using namespace engine;
using platform::adnetwork::TestAdNetwork;

namespace {

// The two networks differ in every value the events panel prints, so the text tells which of them
// served the ad. Heron stands first in the waterfall but has its interstitial fill turned off, so
// an interstitial load has to pass on to Marten. Only that format is turned off.
constexpr const char* kTwoNetworks = R"({
  "init": {"delay_s": 0.2, "country": "DE"},
  "networks": [
    {"name": "Heron Ads", "fill": {"interstitial": "off"}, "latency_s": 0.2, "revenue": 0.0031},
    {"name": "Marten Media", "latency_s": 0.3, "revenue": 0.0025, "creative_ids": ["marten-7"]}
  ],
  "waterfalls": {"*": ["Heron Ads", "Marten Media"]}
})";

// Drives the page from outside: buttons are pressed by object path and results are read back from
// the text of the panels. Network settings go in before Open, because opening the page starts the
// loads that the tests observe.
class AdsDemoTest : public game::testing::GameRunTest {
 protected:
  // Register comes before LoadScene, which looks the scene up by name. The predicate that is never
  // true just lets two frames pass, so the page's objects exist before FindObject looks for them.
  void Open() {
    app::AdsDemoPage::Register();
    ASSERT_TRUE(engine.Scenes().LoadScene(app::AdsDemoPage::kScene));
    Until([] { return false; }, 2);
    page = FindObject("AdsDemo")->GetComponent<app::AdsDemoPage>();
    ASSERT_NE(page, nullptr);
  }
  // The value shown beside a row's label of a unit's panel (the interstitial's unless named).
  std::string Value(const std::string& label) { return Value(kInterstitial, label); }
  // Refresh first, so that the text read is that of this moment and not of the page's last update.
  // Rows are numbered from 1 and the walk ends at the first missing number. An unknown label comes
  // back as text such as "(no row State)", which names itself in a failed comparison.
  std::string Value(const std::string& panel, const std::string& label) {
    page->Refresh();
    for (int row = 1; GameObject* line = FindObject(panel + "/Row" + std::to_string(row)); ++row) {
      if (line->Find("Label")->GetComponent<Text>()->text == label) return line->Find("Value")->GetComponent<Text>()->text;
    }
    return "(no row " + label + ")";
  }
  // Joins the kept event lines into one text, each ended by a line break, so a searched phrase
  // without one cannot match across two events.
  std::string Events() {
    std::string all;
    for (std::size_t i = 0; i < app::AdsDemoEvents::kKept; ++i) all += app::AdsDemoEvents::Instance().Line(i) + "\n";
    return all;
  }
  // A click on a button the page may have scrolled out of view.
  void Click(const std::string& path) {
    // Invokes the listeners directly, without pointer input or a hit test: this checks what the
    // button does, not that a finger can reach it.
    GameObject* object = FindObject(path);
    ASSERT_NE(object, nullptr) << path;
    object->GetComponent<Button>()->onClick.Invoke();
  }
  // Goes through real input at the centre of the object's rectangle, so the object has to be on
  // screen, unlike with Click.
  void TapOn(GameObject* object) {
    ASSERT_NE(object, nullptr);
    InputInjector::Tap(RectTransform::Of(object)->WorldRect().Center());
  }

  // Panels are found by their position on the page, so inserting or reordering one shifts these
  // numbers, and that of the bids panel further down.
  const std::string kInterstitial = "AdsDemo/SafeArea/Page/Content/Panel2";
  const std::string kRewarded = "AdsDemo/SafeArea/Page/Content/Panel3";
  const std::string kBanner = "AdsDemo/SafeArea/Page/Content/Panel5";
  const std::string kGroup = "AdsDemo/SafeArea/Page/Content/Panel7";
  // Set by Open and used by Value without a check, so Open has to run first in each test.
  app::AdsDemoPage* page = nullptr;
};

TEST_F(AdsDemoTest, TheSecondNetworkFillsAndShowOpensItsCardThenTheEventsCarryItsBundlesAndRevenue) {
  std::string error;
  auto setup = platform::adnetwork::TestNetworkSetup::FromJson(kTwoNetworks, &error);
  ASSERT_TRUE(setup) << error;
  TestAdNetwork::Instance().UseNetworks(*setup);
  Open();
  // The unit turns Loaded on the network's thread; its event and times reach the page on a later frame.
  // The rewarded unit may load first: wait for the interstitial's own event.
  ASSERT_GE(Until([&] {
              return Value("State") == "Loaded" && Events().find("AdLoaded 00000000000000a2 {") != std::string::npos;
            }, 900),
            0)
      << Events();
  EXPECT_EQ(Value("Ad unit"), "00000000000000a2");
  // The dash is what the page shows for a value not yet known.
  EXPECT_NE(Value("latestLoadedTime"), "—");
  EXPECT_NE(Events().find("AdLoaded 00000000000000a2 {"), std::string::npos) << Events();
  EXPECT_NE(Events().find("ad_platform=MAX"), std::string::npos) << Events();

  TapOn(FindObject(kInterstitial + "/Button2"));  // Show
  ASSERT_GE(Until([] { return TestAdNetwork::Instance().IsShowing(); }, 30), 0);
  EXPECT_EQ(TestAdNetwork::Instance().ShowingPlacement(), app::AdsDemoPage::kPlacement);
  ASSERT_TRUE(TestAdNetwork::Instance().ShowingAd());
  EXPECT_EQ(TestAdNetwork::Instance().ShowingAd()->networkName, "Marten Media");
  TestAdNetwork::Instance().CloseAd();
  ASSERT_GE(Until([&] { return Events().find("AdHidden") != std::string::npos; }, 60), 0) << Events();
  const std::string events = Events();
  EXPECT_NE(events.find("ad_placement=ads_demo"), std::string::npos) << events;
  // Amount, network, creative and country come from the JSON above, the placement from the page.
  // Had Heron served the ad, the line would start with 0.0031.
  EXPECT_NE(events.find("Revenue 0.0025 USD · Marten Media · marten-7 · ads_demo · DE"), std::string::npos) << events;
}

TEST_F(AdsDemoTest, TheGroupPanelFlipsAndResetsTheNextLaunchsGroupOnly) {
  Open();
  EXPECT_EQ(Value(kGroup, "This launch"), "MAX");
  EXPECT_EQ(Value(kGroup, "Next launch"), "MAX");
  Click(kGroup + "/Button1");  // Switch
  EXPECT_EQ(Value(kGroup, "Next launch"), "QX");
  EXPECT_EQ(Value(kGroup, "This launch"), "MAX");
  Click(kGroup + "/Button1");
  EXPECT_EQ(Value(kGroup, "Next launch"), "MAX");
  // Leaves the next launch on QX, so that Reset has something to undo; from MAX the check after it
  // would pass without any effect.
  Click(kGroup + "/Button1");
  Click(kGroup + "/Button2");  // Reset
  EXPECT_EQ(Value(kGroup, "Next launch"), "MAX");
  // The fallback text comes back only when the key is absent: Reset removes the stored choice
  // instead of writing MAX into it.
  EXPECT_EQ(engine::Preferences::Instance().GetString("jix_debug_ads_group_name", "<none>"), "<none>");
}

TEST_F(AdsDemoTest, WithoutFillTheKeepersRetriesShowOnTheUnit) {
  ASSERT_TRUE(TestAdNetwork::Instance().ApplySetting("ads-fill", "none"));
  // A short load time leaves the frames waited below to the pauses between retries.
  TestAdNetwork::Instance().GetSettings().loadLatency = 0.2;
  Open();
  ASSERT_GE(Until([&] { return Value("State") == "Failed"; }, 900), 0) << Events();
  ASSERT_GE(Until([&] { return Value("Retry Attempt") == "2"; }, 1800), 0) << Value("Retry Attempt");
  EXPECT_NE(Value("latestLoadFailedTime"), "—");
  EXPECT_NE(Events().find("AdLoadFailed 00000000000000a2"), std::string::npos) << Events();
}

TEST_F(AdsDemoTest, ARewardedAdClosedEarlyGrantsNothingAndOneWatchedToTheEndRewardsWithThePagesPlacement) {
  TestAdNetwork& network = TestAdNetwork::Instance();
  network.GetSettings().loadLatency = 0.2;
  // A countdown of one second, long enough to close the first ad before its end and short enough
  // to sit out the second.
  network.GetSettings().adDuration = 1.0;
  Open();
  const auto loaded = [&] { return Value(kRewarded, "State") == "Loaded"; };
  ASSERT_GE(Until(loaded, 900), 0) << Events();
  EXPECT_EQ(Value(kRewarded, "Ad unit"), "00000000000000a3");

  Click(kRewarded + "/Button2");  // Show
  ASSERT_GE(Until([&] { return network.IsShowing(); }, 30), 0);
  network.CloseAd();  // before its countdown ends
  // The absence of a reward means something only once the close has been reported; checked right
  // after CloseAd, it could pass merely because no event had arrived yet.
  ASSERT_GE(Until([&] { return Events().find("AdHidden 00000000000000a3") != std::string::npos; }, 60), 0) << Events();
  EXPECT_EQ(Events().find("AdRewarded"), std::string::npos) << Events();

  ASSERT_GE(Until(loaded, 900), 0) << "the keeper loads the next one";
  Click(kRewarded + "/Button2");
  ASSERT_GE(Until([&] { return network.IsShowing(); }, 30), 0);
  // The countdown at zero is the only difference from the first round, and no AdRewarded was
  // listed before, so the one found below belongs to this ad.
  ASSERT_GE(Until([&] { return network.RemainingSeconds() <= 0; }, 300), 0);
  network.CloseAd();
  ASSERT_GE(Until([&] { return Events().find("AdRewarded 00000000000000a3") != std::string::npos; }, 60), 0) << Events();
  EXPECT_NE(Events().find("ad_placement=ads_demo"), std::string::npos) << Events();
}

TEST_F(AdsDemoTest, TheBannerShowsBlackAtTheBottomRefreshesWhileShownAndStopsWhenHidden) {
  TestAdNetwork& network = TestAdNetwork::Instance();
  network.GetSettings().loadLatency = 0.2;
  // Refreshing every second brings the count to 3 within the wait below, although Load is clicked
  // only once.
  network.GetSettings().bannerRefresh = 1.0;
  Open();
  ASSERT_GE(Until([&] { return Value(kBanner, "Ad unit") != "—"; }, 900), 0) << "the banner is made once ads are up";
  const std::string unit = Value(kBanner, "Ad unit");
  Click(kBanner + "/Button1");  // Load
  ASSERT_GE(Until([&] { return Value(kBanner, "State") == "Loaded"; }, 120), 0) << Events();
  Click(kBanner + "/Button2");  // Show
  ASSERT_GE(Until([&] { return Value(kBanner, "Ads loaded") == "3"; }, 300), 0) << Value(kBanner, "Ads loaded");
  EXPECT_EQ(Value(kBanner, "Auto refresh"), "On");
  EXPECT_EQ(Value(kBanner, "Network"), TestAdNetwork::kDefaultNetwork);
  GameObject* bar = FindObject("TestAdBanner/Bar");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetComponent<Image>()->color, (Color{0, 0, 0, 1}));
  ASSERT_GE(Until([&] { return Events().find("AdLoaded " + unit) != std::string::npos; }, 30), 0) << Events();
  const std::string events = Events();
  // The first and the last match are at the same position when the text occurs no more than once,
  // however many ads were loaded meanwhile.
  EXPECT_EQ(events.find("AdDisplayed " + unit), events.rfind("AdDisplayed " + unit)) << "once per banner life\n" << events;
  EXPECT_NE(events.find("Revenue "), std::string::npos) << "each shown ad is paid\n" << events;

  Click(kBanner + "/Button3");  // Hide
  ASSERT_GE(Until([&] { return Value(kBanner, "Auto refresh") == "Off"; }, 30), 0);
  EXPECT_GE(Until([] { return FindObject("TestAdBanner") == nullptr; }, 5), 0);
  // Taken only after auto refresh reads Off, so the comparison 180 frames later covers hidden time
  // alone.
  const std::string loads = Value(kBanner, "Ads loaded");
  Until([] { return false; }, 180);
  EXPECT_EQ(Value(kBanner, "Ads loaded"), loads) << "no refresh while hidden";
  EXPECT_NE(Events().find("AdHidden " + unit), std::string::npos) << Events();
}

// The game's own loads of the full-screen formats reach the network without a bid, so here the
// banner's Load, a load of the unit itself, shows what the panel makes of a bid.
TEST_F(AdsDemoTest, TheBidsPanelShowsEachUnitsLastBidWithItsSizeAndASilentBidderAsNoBid) {
  const std::string kBids = "AdsDemo/SafeArea/Page/Content/Panel6";
  TestAdNetwork::Instance().GetSettings().loadLatency = 0.2;
  Open();
  ASSERT_GE(Until([&] { return Value(kBanner, "Ad unit") != "—"; }, 900), 0);
  EXPECT_EQ(Value(kBids, "Banner"), "—") << "before the banner's first load";
  Click(kBanner + "/Button1");  // Load
  ASSERT_GE(Until([&] { return Value(kBids, "Banner") != "—"; }, 300), 0);
  // A match at position 0 means the row starts with this text; what follows the last separator is
  // left open.
  EXPECT_EQ(Value(kBids, "Banner").rfind("320 × 50 · Bid received · ", 0), 0u) << Value(kBids, "Banner");

  // A bidder that never answers: the banner's next load goes on without a bid once the wait is over.
  ASSERT_TRUE(platform::adnetwork::TestHeaderBidder::Instance().ApplySetting("bidder-answer", "never"));
  // The row still holds the received bid at this point, so the wait looks for "No bid" and not
  // just for a value. Its limit is longer because the bidder's waiting time has to run out first.
  Click(kBanner + "/Button1");
  ASSERT_GE(Until([&] { return Value(kBids, "Banner").find("No bid") != std::string::npos; }, 400), 0)
      << Value(kBids, "Banner");
  EXPECT_EQ(Value(kBids, "Banner").rfind("320 × 50 · No bid · ", 0), 0u) << Value(kBids, "Banner");
  ASSERT_GE(Until([&] { return Value(kBanner, "State") == "Loaded"; }, 120), 0) << "loaded without a bid";
}

}  // namespace
