// The local ad network: its networks file and what a bad one names, waterfalls and fill patterns,
// the start and where callbacks arrive, the ad card and what a tap and the close button do, the
// default network the --device keys set, the debugger and the banner bar.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/ResetRegistry.h"
#include "engine/device/DeviceSettings.h"
#include "engine/i18n/LocalizationTable.h"
#include "engine/i18n/RtlText.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/testing/TempDir.h"
#include "engine/storage/FileSystem.h"
#include "platform/adnetwork/TestAdNetwork.h"

namespace platform::adnetwork {
namespace {

// Every full-screen callback as a line, with the thread it came on.
class Recorder {
 public:
  Recorder() = default;
  explicit Recorder(MediationSdk& sdk) { Attach(sdk); }
  // The callbacks hold this recorder's address, so it must stay where it is and outlive their
  // delivery.
  void Attach(MediationSdk& sdk) {
    for (AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded}) {
      const std::string f = AdFormatLabel(format);
      FullscreenCallbacks c;
      // Lines read like "INTER loaded u1 A a1": format label, event, unit, network, creative. The
      // tests compare them whole, so a change of wording here breaks their expectations.
      c.onLoaded = [this, f](auto& unit, auto& ad) { Add(f + " loaded " + unit + " " + ad.networkName + " " + ad.creativeId); };
      c.onLoadFailed = [this, f](auto& unit, auto& e) { Add(f + " failed " + unit + " " + std::to_string(e.code)); };
      c.onDisplayed = [this, f](auto& unit, auto& ad) { Add(f + " displayed " + unit + " " + ad.placement); };
      c.onDisplayFailed = [this, f](auto& unit, auto& e, auto&) { Add(f + " display failed " + unit + " " + std::to_string(e.code)); };
      c.onClicked = [this, f](auto& unit, auto&) { Add(f + " clicked " + unit); };
      c.onHidden = [this, f](auto& unit, auto&) { Add(f + " hidden " + unit); };
      // std::to_string writes six decimals, so a revenue of 0.0025 is expected as "0.002500".
      c.onRevenuePaid = [this, f](auto& unit, auto& ad) { Add(f + " revenue " + unit + " " + std::to_string(ad.revenue)); };
      c.onReviewCreativeIdGenerated = [this, f](auto& unit, auto& id, auto&) { Add(f + " review " + unit + " " + id); };
      c.onReceivedReward = [this, f](auto& unit, auto&, auto&) { Add(f + " reward " + unit); };
      sdk.Subscribe(format, std::move(c));
    }
    BannerCallbacks b;
    b.onLoaded = [this](auto& unit, auto& ad) { Add("BANNER loaded " + unit + " " + ad.networkName + " " + ad.creativeId); };
    b.onLoadFailed = [this](auto& unit, auto& e) { Add("BANNER failed " + unit + " " + std::to_string(e.code)); };
    // Banner revenue lines carry the creative id in place of the amount, so a test can tell which
    // of several refreshed ads was paid for.
    b.onRevenuePaid = [this](auto& unit, auto& ad) { Add("BANNER revenue " + unit + " " + ad.creativeId); };
    b.onReviewCreativeIdGenerated = [this](auto& unit, auto& id, auto&) { Add("BANNER review " + unit + " " + id); };
    sdk.SubscribeBanner(std::move(b));
    sdk.SubscribeSdkInitialized([this](const SdkConfiguration& c) {
      Add(std::string("initialized ") + (c.isSuccessfullyInitialized ? "true " : "false ") + c.countryCode);
    });
  }
  // What was heard so far, once the SDK's thread delivered what it has.
  std::vector<std::string> Take() {
    // Flush before locking: Add takes the same mutex on the delivering thread, and waiting for it
    // with the mutex held would deadlock.
    TestAdNetwork::Instance().FlushCallbacks();
    std::lock_guard lock(_mutex);
    // Hands the lines over and leaves the list empty, so the next Take returns just what came
    // after this one.
    return std::exchange(_lines, {});
  }
  // Covers the recorder's whole life, as Take doesn't clear the count. After one callback off the
  // main thread this stays false.
  bool AllOnMain() const {
    std::lock_guard lock(_mutex);
    return _offMain == 0;
  }

 private:
  void Add(std::string line) {
    // Looked up on the thread that delivers the callback. A callback with no current engine counts
    // as off the main thread too.
    engine::Engine* engine = engine::Engine::TryCurrent();
    std::lock_guard lock(_mutex);
    _lines.push_back(std::move(line));
    if (!engine || !engine->IsMainThread()) ++_offMain;
  }
  // Guards both the lines and the count, since callbacks may arrive on the SDK's thread while the
  // test reads on the main one.
  mutable std::mutex _mutex;
  std::vector<std::string> _lines;
  int _offMain = 0;
};

// Each test drives the process-wide network through ads, so settings, subscriptions and networks
// must be reset between tests. The engine is declared first and so is destroyed after the
// recorder.
class TestAdNetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetRegistry::ResetAll();
    engine.SetLockstep(true);  // each frame sees what the SDK's thread delivered
    // Attached after the reset, so that the reset can't take these subscriptions with it.
    recorder.Attach(ads);
  }
  void TearDown() override {
    engine.Settle();
    engine::ResetRegistry::ResetAll();
  }
  void Frames(float seconds) {
    // Steps of 0.1 s, rounded up: 0.2 gives two steps and 0.25 gives three. The small margin keeps
    // rounding in the running sum from adding a step when the time is a multiple of 0.1.
    for (float t = 0; t < seconds - 1e-4f; t += 0.1f) engine.Step(0.1f);
  }
  // The network up, with these networks (none: the default network).
  void Up(std::optional<TestNetworkSetup> setup = std::nullopt) {
    // The networks go in before the start, because the setup also decides the start's delay,
    // result and country.
    ads.UseNetworks(std::move(setup));
    ads.InitializeSdk();
    Frames(0.2f);
    // A failed ASSERT leaves just this helper; the calling test runs on with the failure recorded.
    ASSERT_TRUE(ads.IsInitialized());
    // Drops the "initialized" line, so a test's first Take holds nothing but its own events.
    recorder.Take();
  }
  static TestNetworkSetup Setup(const char* json) {
    std::string error;
    auto setup = TestNetworkSetup::FromJson(json, &error);
    EXPECT_TRUE(setup) << error;
    // With bad JSON the expectation above has already failed the test; the empty setup avoids
    // reading an optional without a value.
    return setup.value_or(TestNetworkSetup());
  }
  static std::string Row(const char* row) {
    engine::GameObject* screen = engine::FindObject(AdCard::kObjectName);
    engine::GameObject* value = screen ? screen->Find(std::string("Card/") + row + "/Value") : nullptr;
    // A closed card or a missing row gives "(none)", so a comparison fails with a readable value
    // where a null pointer would crash.
    return value ? value->GetComponent<engine::Text>()->text : "(none)";
  }

  engine::Engine engine;
  TestAdNetwork& ads = TestAdNetwork::Instance();
  Recorder recorder;
};

// What a start handler holds may, when the network drops it at exit, make its owner unsubscribe from
// the same network (a pending start's wait completed as cancelled ends the ads engine that waited).
TEST(TestAdNetworkExit, AHandlerDroppedAtExitMayUnsubscribeFromTheNetwork) {
  // A child started afresh: a forked one would lack the threads the parent's statics join at exit.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto exitWithAPendingStartHandler = [] {
    TestAdNetwork& network = TestAdNetwork::Instance();
    const MediationSdk::Subscription interstitial = network.Subscribe(AdFormat::Interstitial, {});
    // Stands for an object whose destructor calls back into the network, which here happens while
    // the network is dropping its handlers.
    struct Owner {
      Owner(TestAdNetwork& n, MediationSdk::Subscription s) : network(n), subscription(s) {}
      ~Owner() { network.Unsubscribe(subscription); }
      TestAdNetwork& network;
      MediationSdk::Subscription subscription;
    };
    auto owner = std::make_shared<Owner>(network, interstitial);
    network.SubscribeSdkInitialized([owner](const SdkConfiguration&) {});
    // Leaves the handler's copy as the last reference. std::exit doesn't destroy local variables,
    // so a reference still held here would keep ~Owner from running at all.
    owner.reset();
    // The SDK was never started, so the handler is still waiting when exit destroys the statics.
    std::exit(0);
  };
  // A crash during that teardown would end the child by a signal or with another code, and the
  // expectation would fail.
  EXPECT_EXIT(exitWithAPendingStartHandler(), ::testing::ExitedWithCode(0), "");
}

TEST(TestNetworkSetup, ABadFileNamesTheFieldThatIsWrong) {
  struct Case {
    const char* json;
    const char* error;
  };
  // The expected text starts with the path to the wrong value, with list positions counted from 0:
  // the second network named "A" is networks[1], and "B" in ["A", "B"] is waterfalls.u1[1].
  const Case cases[] = {
      {R"({})", "networks: is missing"},
      {R"({"networks": []})", "networks: is not a list of networks"},
      {R"({"networks": [{"fill": "on"}]})", "networks[0].name: is missing"},
      {R"({"networks": [{"name": "A", "fill": {"rewarded": "maybe"}}]})",
       R"(networks[0].fill.rewarded: "maybe" is not on, off or a pattern of y and n)"},
      {R"({"networks": [{"name": "A", "latency_s": -1}]})", "networks[0].latency_s: -1 is negative"},
      {R"({"networks": [{"name": "A", "latncy_s": 1}]})", "networks[0].latncy_s: unknown field"},
      {R"({"networks": [{"name": "A", "failure": {"code": 1.5}}]})", "networks[0].failure.code: 1.5 is not a whole number"},
      {R"({"networks": [{"name": "A", "creative_ids": []}]})", "networks[0].creative_ids: [] is not a list of texts"},
      {R"({"networks": [{"name": "A"}, {"name": "A"}]})", R"(networks[1].name: "A" is named twice)"},
      {R"({"networks": [{"name": "A"}], "waterfalls": {"u1": ["A", "B"]}})", R"(waterfalls.u1[1]: no network is named "B")"},
      {R"({"networks": [{"name": "A"}], "init": {"result": "maybe"}})",
       R"(init.result: "maybe" is not success, failure or silent)"},
      {R"({"networks": [{"name": "A"}], "init": {"country": "Deutschland"}})",
       R"(init.country: "Deutschland" is not a two-letter country code)"},
      {R"({"networks": [{"name": "A"}], "extra": 1})", "extra: unknown field"},
      {R"({"networks": [{"name": "A"}], "banner_refresh_s": 0})", "banner_refresh_s: is not above 0"},
      {R"({"networks": [)", "not JSON: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    std::string error;
    EXPECT_FALSE(TestNetworkSetup::FromJson(c.json, &error));
    // Compares just as many characters as expected. For the cut-off file that is the 10 characters
    // of "not JSON: ", since what follows is the parser's own wording.
    EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error);
  }
}

TEST(TestNetworkSetup, TheSampleFileReadsAndABadFileStopsTheApply) {
  std::string error;
  auto sample = TestNetworkSetup::FromFile(SPOTDIFF_ADS_NETWORK_SAMPLE, &error);
  ASSERT_TRUE(sample) << error;
  ASSERT_EQ(sample->networks.size(), 2u);
  // WaterfallOf resolves the names a unit lists to network entries, so the front one is the
  // network asked first.
  EXPECT_EQ(sample->WaterfallOf("00000000000000a2").networks.front()->name, "Heron Ads");
  EXPECT_EQ(sample->country, "DE");

  engine::TempDir dir("ads-network");
  const std::string bad = (dir.Path() / "bad.json").string();
  ASSERT_TRUE(engine::FileSystem::WriteFileAtomic(bad, R"({"networks": [{"name": "A", "fill": "sometimes"}]})"));
  // A refused file's message gains the option and the path in front of the field error, so the
  // user sees which file to mend.
  EXPECT_FALSE(TestAdNetwork::Apply({bad}, &error));
  EXPECT_EQ(error, "--ads-network " + bad + R"(: networks[0].fill: "sometimes" is not on, off or a pattern of y and n)");
  EXPECT_FALSE(TestAdNetwork::Apply({(dir.Path() / "none.json").string()}, &error));
  EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
  // The same call with a good file after two refusals: the network now holds the sample's two
  // networks.
  EXPECT_TRUE(TestAdNetwork::Apply({SPOTDIFF_ADS_NETWORK_SAMPLE}, &error));
  EXPECT_EQ(TestAdNetwork::Instance().Networks().networks.size(), 2u);
  // There is no fixture here to clean up, and Apply changed the shared network, so the test resets
  // it itself.
  engine::ResetRegistry::ResetAll();
}

TEST_F(TestAdNetworkTest, AWaterfallAsksItsNetworksInOrderAndEachFillsByItsPattern) {
  Up(Setup(R"({"networks": [
      {"name": "A", "fill": {"interstitial": "nny"}, "latency_s": 0.3, "revenue": 0.004, "creative_ids": ["a1", "a2"]},
      {"name": "B", "fill": "off", "latency_s": 0.2, "failure": {"code": -1009, "message": "timed out"}},
      {"name": "C", "latency_s": 0.1, "creative_ids": ["c1"]}],
    "waterfalls": {"u1": ["A", "B"], "*": ["C"]}})"));
  std::vector<std::string> answers;
  // Four loads run through "nny" once and begin it again. Loads 1 and 2 get nothing from A, load 3
  // fills, and load 4 is back at the first n.
  for (int load = 0; load < 4; ++load) {
    ads.Load(AdFormat::Interstitial, "u1");
    // Still before the earliest answer: A alone takes 0.3 s, and A then B take 0.3 + 0.2 = 0.5 s.
    // The 0.4 s stepped next brings the total to 0.6 s, past both.
    Frames(0.2f);
    EXPECT_TRUE(recorder.Take().empty()) << "an answer comes after the latencies of the networks asked";
    Frames(0.4f);
    for (auto& line : recorder.Take()) answers.push_back(line);
    // True after the third load. Showing and closing the ad uses it up, so that the fourth load
    // asks the waterfall again; the lines this causes are thrown away.
    if (ads.IsReady(AdFormat::Interstitial, "u1")) {
      ads.Show(AdFormat::Interstitial, "u1", "p");
      ads.CloseAd();
      Frames(0.1f);
      recorder.Take();
    }
  }
  // A failed load reports the code of the last network asked, here B's -1009.
  EXPECT_EQ(answers, (std::vector<std::string>{"INTER failed u1 -1009", "INTER failed u1 -1009", "INTER loaded u1 A a1",
                                               "INTER failed u1 -1009"}));
  ads.Load(AdFormat::Interstitial, "u2");  // not listed: the "*" waterfall
  Frames(0.2f);
  EXPECT_EQ(recorder.Take(), std::vector<std::string>{"INTER loaded u2 C c1"});
}

TEST_F(TestAdNetworkTest, TheStartAnswersOnceAfterItsDelayAndCallbacksLeaveTheMainThreadWhenAsked) {
  ads.UseNetworks(Setup(R"({"init": {"delay_s": 1, "country": "JP"}, "networks": [{"name": "A", "latency_s": 0}]})"));
  // With a latency of 0 an accepted load would have answered by the time the start is checked, so
  // its absence there proves it was ignored.
  ads.Load(AdFormat::Interstitial, "u1");  // before the start: ignored
  ads.InitializeSdk();
  EXPECT_EQ(ads.State(), SdkState::Initializing);
  // 0.9 s is short of the 1 s delay; the next two frames reach 1.1 s.
  Frames(0.9f);
  EXPECT_TRUE(recorder.Take().empty());
  Frames(0.2f);
  EXPECT_EQ(recorder.Take(), std::vector<std::string>{"initialized true JP"});
  EXPECT_EQ(ads.Configuration().countryCode, "JP");
  // Has to come before the switch below, because the recorder never forgets a callback heard off
  // the main thread.
  EXPECT_TRUE(recorder.AllOnMain()) << "callbacks-on-main is on at first";
  ads.SetInvokeEventsOnMainThread(false);
  ads.Load(AdFormat::Interstitial, "u1");
  Frames(0.1f);
  EXPECT_EQ(recorder.Take(), std::vector<std::string>{"INTER loaded u1 A test-creative-1"});
  EXPECT_FALSE(recorder.AllOnMain()) << "then on the SDK's own thread";

  // Neither result leaves the SDK initialized. "failure" still answers, with false and the country
  // US when the file names none, while "silent" gives no answer at all.
  for (const char* result : {"failure", "silent"}) {
    SCOPED_TRACE(result);
    // The network has already started in this test, so each result needs a reset first, then a
    // recorder attached after it, as in SetUp.
    engine::ResetRegistry::ResetAll();
    Recorder again(ads);
    ads.UseNetworks(Setup((std::string(R"({"init": {"result": ")") + result + R"("}, "networks": [{"name": "A"}]})").c_str()));
    ads.InitializeSdk();
    Frames(1);
    EXPECT_EQ(again.Take(), std::string(result) == "silent" ? std::vector<std::string>{}
                                                           : std::vector<std::string>{"initialized false US"});
    EXPECT_FALSE(ads.IsInitialized());
  }
}

TEST_F(TestAdNetworkTest, TheCardShowsTheAdATapIsAClickAndARewardComesOnlyWhenWatchedToTheEnd) {
  // These settings shape the default network, which is in use because Up gets no setup.
  ads.GetSettings().loadLatency = 0;
  ads.GetSettings().adDuration = 5;
  Up();
  struct Case {
    float watched;
    std::vector<std::string> closing;
  };
  // Each case also steps 0.1 s before the click, so the ad has run about 1.1 s or 5.3 s of its 5
  // s. Just the second earns the reward, and it arrives before hidden.
  const Case cases[] = {{1.0f, {"REWARDED hidden r1"}}, {5.2f, {"REWARDED reward r1", "REWARDED hidden r1"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.watched);
    ads.Load(AdFormat::Rewarded, "r1");
    Frames(0.1f);
    ASSERT_TRUE(ads.IsReady(AdFormat::Rewarded, "r1"));
    recorder.Take();
    // The card is up as soon as Show returns, so its rows are read with no frame in between; the
    // callbacks need the frame that follows.
    ads.Show(AdFormat::Rewarded, "r1", "main_hint");
    EXPECT_EQ(Row("NetworkRow"), TestAdNetwork::kDefaultNetwork);
    EXPECT_EQ(Row("FormatRow"), "Rewarded");
    EXPECT_EQ(Row("UnitRow"), "r1");
    EXPECT_EQ(Row("PlacementRow"), "main_hint");
    EXPECT_EQ(Row("CreativeRow"), "test-creative-1");
    EXPECT_EQ(Row("RevenueRow"), "0.0025 USD");
    Frames(0.1f);
    EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"REWARDED review r1 rv-test-creative-1",
                                                         "REWARDED displayed r1 main_hint", "REWARDED revenue r1 0.002500"}));
    ads.ClickAd();
    Frames(c.watched);
    ads.CloseAd();
    // The click was delivered during the watched frames, so this Take also clears it from the
    // closing lines checked next.
    EXPECT_TRUE(recorder.Take() == std::vector<std::string>{"REWARDED clicked r1"}) << "the close arrives a frame later";
    Frames(0.1f);
    EXPECT_EQ(recorder.Take(), c.closing);
    EXPECT_FALSE(ads.IsShowing());
  }
  // One show for each case, so the count runs on across loads of the same unit.
  EXPECT_EQ(ads.ShowCount(AdFormat::Rewarded), 2);
}

TEST_F(TestAdNetworkTest, AShowWithoutAnAdWhileAnotherIsOpenOrSetToFailIsADisplayFailure) {
  ads.GetSettings().loadLatency = 0;
  Up();
  // Nothing is loaded yet, so this is the "not ready" failure that must come first in the list.
  ads.Show(AdFormat::Interstitial, "u1", "main_win");
  ads.Load(AdFormat::Interstitial, "u1");
  ads.Load(AdFormat::Interstitial, "u2");
  Frames(0.1f);
  ads.Show(AdFormat::Interstitial, "u1", "main_win");
  // u2 has its ad, but u1's card is open. The refusal is for that reason alone, and it uses a
  // different code.
  ads.Show(AdFormat::Interstitial, "u2", "main_win");
  Frames(0.1f);
  std::vector<std::string> lines = recorder.Take();
  // Front and back are enough here: the lines between them are the two loads and the events of
  // u1's show.
  EXPECT_EQ(lines.front(), "INTER display failed u1 " + std::to_string(TestAdNetwork::kNotReadyCode));
  EXPECT_EQ(lines.back(), "INTER display failed u2 " + std::to_string(TestAdNetwork::kAlreadyShowingCode));
  ads.CloseAd();
  // By now u2 is loaded and no card is open, so this setting is the one thing left that can make
  // the show fail.
  ASSERT_TRUE(ads.ApplySetting("ads-show-fail", "1"));
  ads.Show(AdFormat::Interstitial, "u2", "main_win");
  Frames(0.1f);
  lines = recorder.Take();
  EXPECT_EQ(lines.back(), "INTER display failed u2 " + std::to_string(TestAdNetwork::kShowFailedCode));
  EXPECT_TRUE(ads.IsReady(AdFormat::Interstitial, "u2")) << "a failed show leaves the ad";
  // u1's card was closed and a failed show opens none, so no card may be left.
  EXPECT_EQ(engine::FindObject(AdCard::kObjectName), nullptr);
}

TEST_F(TestAdNetworkTest, WithoutAFileTheDeviceKeysSetTheDefaultNetwork) {
  // Just rewarded ads fill, so the interstitial below must fail.
  ASSERT_TRUE(ads.ApplySetting("ads-fill", "rewarded"));
  ASSERT_TRUE(ads.ApplySetting("ads-latency", "1.5"));
  Up();
  ads.Load(AdFormat::Rewarded, "r1");
  ads.Load(AdFormat::Interstitial, "u1");
  // 1.4 s is under the 1.5 s latency, and 0.2 s more passes it. The failure waits out the latency
  // just as the fill does.
  Frames(1.4f);
  EXPECT_TRUE(recorder.Take().empty());
  Frames(0.2f);
  EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"REWARDED loaded r1 Test Network test-creative-1", "INTER failed u1 204"}));
  // Changed after the start, the key still shows in the setup that Networks returns.
  ASSERT_TRUE(ads.ApplySetting("ads-init", "0"));
  EXPECT_EQ(ads.Networks().initResult, InitResult::Failure);
}

TEST_F(TestAdNetworkTest, BadSettingsAreRefusedWithAMessage) {
  // In turn: a negative number, a word for a number, an unknown fill, a word where the flag takes
  // a digit, and an unknown key. The first entry spells out std::pair so that the rest take its
  // type.
  for (auto [key, value] : {std::pair{"ads-latency", "-1"}, {"ads-latency", "soon"}, {"ads-fill", "some"},
                            {"ads-show-fail", "yes"}, {"ads-colour", "1"}}) {
    std::string error;
    EXPECT_FALSE(ads.ApplySetting(key, value, &error)) << key << "=" << value;
    EXPECT_FALSE(error.empty());
  }
  std::string error;
  EXPECT_FALSE(ads.ApplySetting("width", "720", &error)) << "a device fact is not the network's";
  // The keys reach the network through the run's --device settings.
  ASSERT_TRUE(engine::DeviceSettings::ApplyAssignment("ads-fill=none", &error)) << error;
  // "none" switches both formats off, and the values are read from ads because the device settings
  // write to the same shared network.
  EXPECT_FALSE(ads.GetSettings().fillRewarded);
  EXPECT_FALSE(ads.GetSettings().fillInterstitial);
}

TEST_F(TestAdNetworkTest, TheDebuggerListsWhatTheSdkKnowsAndABannerBarShowsUntilHidden) {
  // Leaves out the revenue and the other fills, so the debugger must list their defaults: 0.0025
  // USD, and "on" for interstitial and rewarded.
  Up(Setup(R"({"networks": [{"name": "A", "fill": {"banner": "nny"}, "latency_s": 0}], "waterfalls": {"b1": ["A"]}})"));
  ads.SetSegmentCollection({{6, {1, 2}}});
  ads.SetExtraParameter("enable_black_screen_fixes", "true");
  ads.ShowMediationDebugger();
  ASSERT_TRUE(ads.IsDebuggerShown());
  // All texts joined, one to a line. The line break keeps an expected string from matching across
  // two neighbouring texts.
  std::string lines;
  for (engine::Text* text : engine::FindObject(MediationDebugger::kObjectName)->GetComponentsInChildren<engine::Text>(true))
    lines += text->text + "\n";
  for (const char* expected : {"Started · Country US", "6: 1, 2", "enable_black_screen_fixes = true", "A · 0 s · 0.0025 USD",
                               "Interstitial on · Rewarded on · Banner nny", "b1: A"})
    EXPECT_NE(lines.find(expected), std::string::npos) << expected << " in\n" << lines;
  ads.CloseDebugger();
  EXPECT_FALSE(ads.IsDebuggerShown());

  // No ad was loaded for this banner: the bar appears on ShowBanner alone.
  ads.CreateBanner("b1", BannerPosition::BottomCenter);
  ads.ShowBanner("b1");
  EXPECT_NE(engine::FindObject("TestAdBanner"), nullptr);
  EXPECT_TRUE(ads.IsBannerShown());
  ads.HideBanner("b1");
  EXPECT_FALSE(ads.IsBannerShown());
}

TEST_F(TestAdNetworkTest, AShownBannerRefreshesOnTheSetupsTimerThroughItsWaterfallAndPaysForEachAdShown) {
  // Loads go y, n, y and then y again as the pattern restarts. Creatives move on with fills and
  // not with loads, so the third load brings a2.
  Up(Setup(R"({"banner_refresh_s": 2, "networks": [
      {"name": "A", "fill": {"banner": "yny"}, "latency_s": 0.3, "creative_ids": ["a1", "a2", "a3"]}]})"));
  ads.CreateBanner("b1", BannerPosition::BottomCenter);
  ads.SetBannerBackgroundColor("b1", {0, 0, 0, 1});
  ads.LoadBanner("b1");
  Frames(0.4f);
  EXPECT_EQ(recorder.Take(), std::vector<std::string>{"BANNER loaded b1 A a1"}) << "a hidden banner's ad is not paid";
  ads.ShowBanner("b1");
  // The 2 s refresh timer counts from here; the times below are measured from this call.
  ads.StartBannerAutoRefresh("b1");
  Frames(0.1f);
  EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"BANNER review b1 rv-a1", "BANNER revenue b1 a1"}));
  engine::GameObject* bar = engine::FindObject("TestAdBanner/Bar");
  ASSERT_NE(bar, nullptr);
  // The colour was set while the banner was hidden, and it must still be there when the bar is
  // drawn.
  EXPECT_EQ(bar->GetComponent<engine::Image>()->color, (engine::Color{0, 0, 0, 1}));
  EXPECT_EQ(engine::RectTransform::Of(bar)->anchorMin.y, 0) << "at the bottom";

  // Now at 2.5 s: the refresh at 2 s has had its 0.3 s latency and answers near 2.3 s.
  Frames(2.4f);  // the first refresh: no fill
  EXPECT_EQ(recorder.Take(), std::vector<std::string>{"BANNER failed b1 204"});
  // Now at 4.5 s, past the next refresh at about 4 s and its answer near 4.3 s. As the banner is
  // on screen, the new ad is paid for without another ShowBanner.
  Frames(2.0f);  // the second fills, shown at once
  EXPECT_EQ(recorder.Take(), (std::vector<std::string>{"BANNER review b1 rv-a2", "BANNER loaded b1 A a2",
                                                       "BANNER revenue b1 a2"}));

  ads.StopBannerAutoRefresh("b1");
  // Longer than two refresh periods, so a timer still running would be heard.
  Frames(5.0f);
  EXPECT_TRUE(recorder.Take().empty()) << "no refresh once stopped";
  ads.StartBannerAutoRefresh("b1");
  ads.StartBannerAutoRefresh("b1");  // one timer, however often started
  Frames(2.4f);
  // One filled refresh gives three lines: review, loaded and revenue.
  EXPECT_EQ(recorder.Take().size(), 3u);
  // The explicit load plus three refreshes. A second timer would have made it 5.
  EXPECT_EQ(ads.Banner("b1")->loads, 4);

  ads.CreateBanner("b1", BannerPosition::BottomCenter);  // the same unit's banner, not a second one
  // One destroy must be enough after two creates. The timer is still running at this point, so the
  // silent 5 s also show that it goes with the banner.
  ads.DestroyBanner("b1");
  Frames(5.0f);
  EXPECT_TRUE(recorder.Take().empty());
  EXPECT_FALSE(ads.Banner("b1"));
  EXPECT_EQ(engine::FindObject("TestAdBanner"), nullptr);
}

TEST_F(TestAdNetworkTest, TheCardReadsRightToLeftInArabic) {
  engine::LocalizationTable& table = engine::LocalizationTable::Instance();
  ASSERT_TRUE(table.LoadFromJson(R"({"languages": [{"name": "English", "code": "en"}, {"name": "Arabic", "code": "ar", "rtl": true}],
      "terms": {"ads_card_network": {"en": "Network", "ar": "الشبكة"}}})"));
  table.SetCurrentLanguage("Arabic");
  AdCard card = AdCard::Open({.label = "Test ad", .network = "A"}, {});
  engine::Text* label = card.Root()->Find("Card/NetworkRow/Label")->GetComponent<engine::Text>();
  // The label holds the converted string and not the table's own, so the expected value goes
  // through the same conversion.
  EXPECT_EQ(label->text, engine::RtlText::FixForLeftToRightRenderer("الشبكة"));
  // Goes together with the conversion: the letters are already in drawing order, and the flag
  // marks the text as such.
  EXPECT_TRUE(label->visualOrder);
  EXPECT_EQ(label->alignment, engine::TextAnchor::MiddleRight);
  card.Close();
  // The language belongs to the shared table and not to the card, so closing the card doesn't put
  // it back.
  table.SetCurrentLanguage("English");
}

}  // namespace
}  // namespace platform::adnetwork
