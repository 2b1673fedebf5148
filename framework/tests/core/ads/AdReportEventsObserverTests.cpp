// The format report observers: which events each format sends, their parameters, the manager's
// show and hide times, the first reward, and events from the engine's own thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/core/ads/AdReportEventsObserver.h"
#include "framework/core/ads/InterstitialAdReportEventsObserver.h"
#include "framework/core/analytics/MavoAnalytics.h"
#include "framework/core/storage/PropertyKeys.h"
#include "framework/tests/core/ads/AdsTestSupport.h"

namespace mavo::sdk::framework::testing {
namespace {

// Looks at the observers from the hub's side: tests raise events on scripted ad units and read
// what was logged. The hub's list is not cleared within a test, so the helpers select by name.
class AdReportEventsObserverTest : public AdsTest {
 protected:
  MavoAnalytics& hub = MavoAnalytics::Instance();

  // Takes events whose name starts with the prefix, plus the format's first reward, whose name
  // starts with "first_" instead. "rads" therefore finds "first_rads_rewarded", while the longer
  // "rads_rewarded" does not, which lets the reward test count the two apart.
  std::vector<MavoAnalytics::LoggedEvent> Sent(const std::string& prefix) const {
    std::vector<MavoAnalytics::LoggedEvent> events;
    for (const auto& event : hub.Events())
      if (event.name.rfind(prefix, 0) == 0 || event.name == "first_" + prefix + "_rewarded") events.push_back(event);
    return events;
  }
  // Being a set, this tells which events were sent and not how often.
  std::set<std::string> SentNames(const std::string& prefix) const {
    std::set<std::string> names;
    for (const auto& event : Sent(prefix)) names.insert(event.name);
    return names;
  }
  // Searches from the newest event backwards and returns null when there is none. The pointer
  // leads into the hub's own list, so read it before further events are logged.
  const MavoAnalytics::LoggedEvent* Last(const std::string& name) const {
    const auto& events = hub.Events();
    for (auto it = events.rbegin(); it != events.rend(); ++it)
      if (it->name == name) return &*it;
    return nullptr;
  }
  static std::string Text(const MavoAnalytics::LoggedEvent& event, const std::string& key) {
    auto found = event.parameters.find(key);
    if (found == event.parameters.end()) return "<none>";
    if (auto* text = std::get_if<std::string>(&found->second)) return *text;
    if (auto* wide = std::get_if<int64_t>(&found->second)) return std::to_string(*wide);
    if (auto* number = std::get_if<double>(&found->second)) return std::to_string(*number);
    return "<other>";
  }
  // Every kind of event a unit can have, each settled before the next.
  template <class Unit>
  void Exercise(const std::shared_ptr<Unit>& unit) {
    // The load is left to finish before other events are raised, so its own events are not mixed
    // with theirs.
    engine::Forget(unit->Load());
    Run(0.1);
    for (ScriptedEvent event : {ScriptedEvent::LoadFailed, ScriptedEvent::Displayed, ScriptedEvent::DisplayFailed,
                                ScriptedEvent::Clicked, ScriptedEvent::Hidden, ScriptedEvent::Rewarded}) {
      unit->Raise(event);
      Run(0.1);
    }
    // The reset comes last; it is what the rebuild events of some formats answer to.
    engine::Forget(unit->Reset());
    Run(0.1);
  }
};

// Every format goes through the same events, so a name missing from its set means that the
// observer stays silent. Interstitials are also given a reward and send nothing for it, native
// units send no rebuild event, and banners report only load, click and rebuild.
TEST_F(AdReportEventsObserverTest, EachFormatSendsItsOwnEvents) {
  struct Case {
    const char* prefix;
    std::function<void()> exercise;
    std::set<std::string> names;
  };
  // The hub keeps everything from case to case; the different prefixes are what separate the
  // formats.
  const Case cases[] = {
      {"iads", [&] { Exercise(sdk.Interstitial()); },
       {"iads_load", "iads_loaded", "iads_failed", "iads_imp", "iads_clk", "iads_close", "iads_rebuild"}},
      {"rads", [&] { Exercise(sdk.Rewarded()); },
       {"rads_load", "rads_loaded", "rads_failed", "rads_imp", "rads_clk", "rads_close", "rads_rewarded",
        "first_rads_rewarded", "rads_rebuild"}},
      {"nads", [&] { Exercise(sdk.Native()); },
       {"nads_load", "nads_loaded", "nads_failed", "nads_imp", "nads_clk", "nads_close"}},
      {"bads", [&] { Exercise(sdk.Banner()); }, {"bads_load", "bads_clk", "bads_rebuild"}},
  };
  for (const Case& c : cases) {
    c.exercise();
    EXPECT_EQ(SentNames(c.prefix), c.names) << c.prefix;
  }
}

// Follows one interstitial through load, show, close and two failures, checking which values come
// from the engine's arguments and which from the unit itself.
TEST_F(AdReportEventsObserverTest, AnInterstitialsEventsCarryTheEnginesArgumentsAndTheUnitsDurations) {
  auto unit = sdk.Interstitial();
  // The waterfall is empty and ad_unit_name is left out, so both ways of lacking a value are
  // covered; each must be sent as "unknown".
  unit->script.eventArguments = {{"ad_platform", std::string("MAX")},      {"ad_source", std::string("bidder")},
                                 {"ad_creative_id", std::string("c-7")},   {"ad_network_name", std::string("Net")},
                                 {"ad_network_placement", std::string("np")}, {"ad_revenue", 0.25},
                                 {"ad_waterfall", std::string("")}};
  // Half a second of load time has to appear as a duration in milliseconds; the check asks for 450
  // to leave some slack for the steps of the run.
  unit->script.loadLatency = 0.5;
  engine::Forget(unit->Load());
  Run(1);
  const auto* loaded = Last("iads_loaded");
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(Text(*loaded, "ad_waterfall"), "unknown") << "an empty waterfall";
  EXPECT_EQ(Text(*loaded, "ad_unit_name"), "unknown") << "an argument the engine left out";
  EXPECT_EQ(Text(*loaded, "ad_placement"), "np");
  EXPECT_EQ(Text(*loaded, "currency"), "USD");
  EXPECT_EQ(std::get<double>(loaded->parameters.at("value")), 0.25);
  EXPECT_GE(std::get<int64_t>(loaded->parameters.at("duration")), 450) << "the load took half a second";

  engine::Forget(unit->Show("game_win", true, {}));
  Run(0.5);
  const auto* shown = Last("iads_imp");
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(Text(*shown, "item_category"), "game_win") << "the engine's placement";
  EXPECT_EQ(Text(*shown, "item_name"), "game_win") << "the unit's scene";
  EXPECT_EQ(AdReportEventsObserver::ShownTimestampsKey(AdType::Interstitial), "latestInterstitialAdsShownTimestamps");
  // The observer also leaves the show time with the ads service, under the key checked above,
  // where code outside the observer can read it.
  EXPECT_GT(std::get<int64_t>(service.GetAdsProperty("latestInterstitialAdsShownTimestamps")), kStart);

  unit->Close();
  Run(0.2);
  const auto* closed = Last("iads_close");
  ASSERT_NE(closed, nullptr);
  EXPECT_EQ(Text(*closed, "item_category"), "game_win");
  EXPECT_GE(std::get<int64_t>(closed->parameters.at("duration")), 150) << "shown for a while";
  // The hide time must be strictly later than the show time, which holds because the clock ran on
  // between Show and Close.
  const auto shownAt = std::get<int64_t>(service.GetAdsProperty("latestInterstitialAdsShownTimestamps"));
  EXPECT_GT(std::get<int64_t>(service.GetAdsProperty("latestInterstitialAdsHiddenTimestamps")), shownAt);

  // The load failure brings its own error code and the display failure brings none, so the second
  // has to be sent with "Unknown".
  unit->Raise(ScriptedEvent::LoadFailed, {{"ad_error_code", std::string("204")}});
  unit->Raise(ScriptedEvent::DisplayFailed);
  Run(0.1);
  std::vector<std::string> failures;
  for (const auto& event : Sent("iads_failed"))
    failures.push_back(Text(event, "item_category") + "/" + Text(event, "item_name") + "/" + Text(event, "error_code"));
  // item_category is what tells the two failures apart, as both use the one event name: "load" for
  // a failed load and "imp" for a failed display.
  EXPECT_EQ(failures, (std::vector<std::string>{"load/not_set/204", "imp/Net/Unknown"}));
}

// Two rewards give two ordinary events but a single first one, which carries the unit name of the
// first reward. The decision rests on a count kept in the property store, which must stand at 2
// afterwards.
TEST_F(AdReportEventsObserverTest, OnlyTheFirstRewardEverIsAlsoAFirstReward) {
  auto unit = sdk.Rewarded();
  unit->Raise(ScriptedEvent::Rewarded, {{"ad_unit_name", std::string("r-unit")}});
  Run(0.2);
  unit->Raise(ScriptedEvent::Rewarded);
  Run(0.2);
  EXPECT_EQ(Sent("rads_rewarded").size(), 2u);
  const auto first = Sent("first_rads_rewarded");
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(Text(first[0], "item_name"), "r-unit");
  EXPECT_EQ(properties->Value(storage::PropertyKeys::UserRewardedCount()), "2");
}

// The observer is called directly with a bundle whose unit is a rewarded one. It must neither log
// an event nor write the interstitial hide time, which stays an empty value.
TEST_F(AdReportEventsObserverTest, ABundleOfAnotherFormatsUnitIsIgnored) {
  auto interstitialObserver = std::make_shared<InterstitialAdReportEventsObserver>();
  AdsBundle rewarded{"rewarded-1", {}, {}, sdk.Rewarded()};
  interstitialObserver->OnAdHidden(rewarded);
  Run(0.1);
  EXPECT_TRUE(Sent("iads").empty());
  EXPECT_EQ(service.GetAdsProperty("latestInterstitialAdsHiddenTimestamps"), ObjectValue());
}

// The events are raised from a thread other than the one that runs the test. Shown and clicked
// alternate over 20 events, so a swapped pair or a lost event breaks the pattern.
TEST_F(AdReportEventsObserverTest, EventsFromTheEnginesThreadReachTheHubInTheirOrder) {
  auto unit = sdk.Interstitial();
  unit->script.delivery = Delivery::SdkThread;
  for (int i = 0; i < 20; ++i) unit->Raise(i % 2 ? ScriptedEvent::Clicked : ScriptedEvent::Displayed);
  Run(0.2);
  std::vector<std::string> names;
  for (const auto& event : Sent("iads_")) names.push_back(event.name);
  // Asserted before the loop, so a lost event is reported as a wrong count and not as a series of
  // shifted names.
  ASSERT_EQ(names.size(), 20u);
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(names[i], i % 2 ? "iads_clk" : "iads_imp") << i;
}

}  // namespace
}  // namespace mavo::sdk::framework::testing
