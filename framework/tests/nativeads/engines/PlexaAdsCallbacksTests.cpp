// [PlexaEngineCallback] which relay kinds each format's callback raises, refuses or ignores, the
// event typed as its kind and only for subscribers; [PlexaEngineEvent] a subscriber list that
// changes while it is raised, on one thread or several.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "framework/nativeads/engines/PlexaAdsCallbacks.h"
#include "framework/nativeads/engines/PlexaAdsEngineErrors.h"
#include "framework/tests/nativeads/engines/PlexaEngineTestSupport.h"

namespace mavo::varozu::ads::plexaads {
namespace {

using namespace testing;

// What ForwardEvent does with one kind: raises this event, refuses it ("out of range") or ignores it ("").
using Outcomes = std::map<Kind, std::string>;

// Checks how a format's callback turns a relay event into one of its own typed events, and how the
// subscriber list behind such an event behaves when subscribers leave or throw during a raise. A
// table gives the outcome for each kind; ExpectOutcomes sends every listed kind to a new callback
// watched by a recorder and compares the raised name and the event's address. The later tests use
// PlexaAdsEvent directly, first on one thread, then with four threads raising while another
// subscribes and leaves.
template <class Callback>
void ExpectOutcomes(const char* name, const Outcomes& expected, const std::string& forNull) {
  for (Kind kind : kAllKinds) {
    SCOPED_TRACE(std::string(name) + " kind " + std::to_string(static_cast<int>(kind)));
    // A new callback and recorder for each kind, so the recorded names belong to this kind alone.
    Callback callback;
    Raised raised;
    // Watching has to come before forwarding: an event without subscribers is dropped, which would
    // look the same as a kind that is ignored.
    raised.Watch(callback);
    // The event says Interstitial for every format tested, banner included, because the callback
    // chooses by kind and not by ad type.
    const auto event = Event(kind, AdType::Interstitial, 7);
    // The lookup throws when the table has no row for a kind, so a kind added to kAllKinds fails
    // here until its outcome is written down.
    const std::string want = expected.at(kind);
    if (want == "out of range") {
      try {
        callback.ForwardEvent(event);
        ADD_FAILURE() << "accepted";
      } catch (const ArgumentOutOfRangeException& e) {
        EXPECT_EQ(e.ParamName(), "relayEvent");
        EXPECT_EQ(e.ActualValue(), event);
      }
      EXPECT_TRUE(raised.Names().empty());
    } else {
      callback.ForwardEvent(event);
      EXPECT_EQ(raised.Names(), want.empty() ? std::vector<std::string>{} : std::vector<std::string>{want});
      // Compares addresses, so a copy with equal contents would fail.
      if (!want.empty()) EXPECT_EQ(raised.Events(), std::vector<const RelayEvent*>{event.get()}) << "the same event";
    }
  }
  Callback callback;
  // Null follows the format's rule for kinds it does not know: the banner refuses it, the
  // fullscreen formats let it pass without raising.
  if (forNull == "out of range") {
    EXPECT_THROW(callback.ForwardEvent(nullptr), ArgumentOutOfRangeException) << name;
  } else {
    EXPECT_NO_THROW(callback.ForwardEvent(nullptr)) << name;
  }
}

TEST(PlexaEngineCallback, EachFormatRaisesRefusesOrIgnoresEachKind) {
  const Outcomes fullscreen = {{Kind::Loaded, "OnAdLoaded"},   {Kind::LoadFailed, "OnAdLoadFailed"},
                               {Kind::Displayed, "OnAdDisplayed"}, {Kind::DisplayFailed, "OnAdDisplayFailed"},
                               {Kind::Hidden, "OnAdHidden"},   {Kind::Clicked, "OnAdClicked"},
                               {Kind::Revenue, "OnAdRevenuePaid"}, {Kind::Rewarded, ""}};
  // Rewarded differs from the other fullscreen formats in one row: it raises the reward they
  // ignore.
  Outcomes rewarded = fullscreen;
  rewarded[Kind::Rewarded] = "OnAdUserRewarded";
  // The banner has no silent row. Displayed, Hidden and Rewarded are refused with an exception, so
  // whoever forwards events to a banner must be ready to catch it.
  const Outcomes banner = {{Kind::Loaded, "OnAdLoaded"},       {Kind::LoadFailed, "OnAdLoadFailed"},
                           {Kind::Displayed, "out of range"},  {Kind::DisplayFailed, "OnAdDisplayFailed"},
                           {Kind::Hidden, "out of range"},     {Kind::Clicked, "OnAdClicked"},
                           {Kind::Revenue, "OnAdRevenuePaid"}, {Kind::Rewarded, "out of range"}};
  ExpectOutcomes<PlexaAdsBannerCallback>("banner", banner, "out of range");
  ExpectOutcomes<PlexaAdsInterstitialCallback>("interstitial", fullscreen, "");
  ExpectOutcomes<PlexaAdsNativeInterstitialCallback>("native interstitial", fullscreen, "");
  ExpectOutcomes<PlexaAdsRewardedCallback>("rewarded", rewarded, "");
}

TEST(PlexaEngineCallback, TheRefusalNamesTheKindAndAnEventWithoutSubscribersIsDropped) {
  PlexaAdsBannerCallback banner;
  try {
    banner.ForwardEvent(Event(Kind::Displayed, AdType::Banner, 3));
    ADD_FAILURE() << "accepted";
  } catch (const ArgumentOutOfRangeException& e) {
    EXPECT_STREQ(e.what(),
                 "Specified argument was out of the range of valid values. (Parameter 'relayEvent')\n"
                 "Actual value was AdDisplayed.");
  }
  PlexaAdsRewardedCallback rewarded;  // nobody listens to OnAdUserRewarded
  int loaded = 0;
  // Listens to another event of the same callback, to show that the dropped reward is not
  // delivered there instead.
  auto subscription = rewarded.OnAdLoaded.Subscribe([&](const auto&) { ++loaded; });
  EXPECT_NO_THROW(rewarded.ForwardEvent(Event(Kind::Rewarded, AdType::Rewarded, 9)));
  EXPECT_EQ(loaded, 0);
}

TEST(PlexaEngineEvent, ASubscriberMayLeaveInsideItsCallAndAThrowingOneStopsNoOther) {
  PlexaAdsEvent<AdLoaded> event;
  std::vector<std::string> calls;
  // Declared before the handlers because the first one captures its own subscription and disposes
  // it while running.
  engine::Subscription first, second, third;
  first = event.Subscribe([&](const auto&) {
    calls.push_back("first");
    first.Dispose();  // leaves during the raise
  });
  second = event.Subscribe([&](const auto&) {
    calls.push_back("second");
    throw std::runtime_error("second failed");
  });
  third = event.Subscribe([&](const auto&) { calls.push_back("third"); });
  // The static cast is unchecked and rests on the kind: an event made as Loaded is an AdLoaded.
  const auto loaded = std::static_pointer_cast<const AdLoaded>(Event(Kind::Loaded, AdType::Interstitial, 1));
  try {
    event.Raise(loaded);
    ADD_FAILURE() << "the failure was lost";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "second failed");
  }
  // The second was still called after the first removed itself, and the third after the second
  // threw; the exception reached the caller only once all three had run.
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "third"}));
  second.Dispose();
  calls.clear();
  event.Raise(loaded);
  EXPECT_EQ(calls, std::vector<std::string>{"third"});
  third.Dispose();
  EXPECT_FALSE(event.HasSubscribers());
}

TEST(PlexaEngineEvent, SubscribersComeAndGoWhileFourThreadsRaise) {
  PlexaAdsEvent<AdLoaded> event;
  // Atomic because four raising threads run this handler at the same time.
  std::atomic<int> steady{0};
  // Subscribed before any thread starts and kept to the end, so it must see each raise exactly
  // once.
  auto kept = event.Subscribe([&](const auto&) { steady.fetch_add(1); });
  const auto loaded = std::static_pointer_cast<const AdLoaded>(Event(Kind::Loaded, AdType::Interstitial, 1));
  constexpr int kRaises = 2000;
  std::atomic<bool> raising{true};
  std::thread churn([&] {
    std::atomic<int> transient{0};
    while (raising.load()) {
      auto subscription = event.Subscribe([&](const auto&) { transient.fetch_add(1); });
      subscription.Dispose();
    }
  });
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < kRaises; ++i) event.Raise(loaded);
    });
  // The raising threads end before the flag drops. The churn thread's handlers add to its local
  // counter, and this order keeps that counter alive as long as anything can raise.
  for (auto& thread : threads) thread.join();
  raising.store(false);
  churn.join();
  // 4 threads of 2000 raises give 8000; a lower count means a lost call, a higher one a repeated
  // call.
  EXPECT_EQ(steady.load(), 4 * kRaises);
}

}  // namespace
}  // namespace mavo::varozu::ads::plexaads
