// Observers of unit events: the owner's forwarding and its failure lines, the observer made of
// callbacks (on the calling thread or the main one) and the composite list.
#include "framework/core/ads/AdsLifecycleObserver.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "engine/core/Log.h"
#include "framework/tests/core/ads/AdsTestSupport.h"

namespace mavo::sdk::framework {
namespace {

using testing::RecordingObserver;

// Fails in four callbacks and keeps the inherited behaviour for the others. It stands between two
// recording observers, so the last one shows whether a failure ends the round.
class Throwing final : public AdsLifecycleObserver {
 public:
  std::string Name() const override { return "Thrower"; }
  void OnAdLoaded(AdsBundle&) override { throw std::runtime_error("loaded broke"); }
  void OnAdDisplayFailed(AdsBundle&) override { throw std::runtime_error("display broke"); }
  void OnRefreshState(AdsBundle&) override { throw std::runtime_error("state broke"); }
  void OnRequestShow(AdsBundle&) override { throw std::runtime_error("show broke"); }
};

FRAMEWORK_TEST(AdsLifecycle, TheOwnerCallsEveryObserverInOrderAndOneThatThrowsDoesNotStopTheOthers) {
  AdsLifecycleOwner owner;
  auto first = std::make_shared<RecordingObserver>("first");
  auto thrower = std::make_shared<Throwing>();
  auto last = std::make_shared<RecordingObserver>("last");
  owner.AddObserver(first);
  owner.AddObserver(thrower);
  owner.AddObserver(last);
  // Adding a listed observer again changes nothing: it keeps its first place, and each event still
  // reaches it once.
  owner.AddObserver(first);  // once only
  EXPECT_EQ(owner.Name(), "AdsLifecycleOwner{[first, Thrower, last]}");
  EXPECT_EQ(owner.GetLifecycleObserver<Throwing>(), thrower);

  // Pairs a callback, as a pointer to member, with the error line the owner must log when the
  // observer throws from it. The call goes through the owner, which is itself an observer.
  struct Case {
    void (AdsLifecycleObserver::*callback)(AdsBundle&);
    const char* line;
  } cases[] = {
      {&AdsLifecycleObserver::OnAdLoaded, "onAdLoaded [Thrower] ERROR!"},
      {&AdsLifecycleObserver::OnAdDisplayFailed, "onAdDisplayed [Thrower] ERROR!"},
      {&AdsLifecycleObserver::OnRefreshState, "onRequestLoad [Thrower] ERROR!"},
      {&AdsLifecycleObserver::OnRequestShow, "onRequestShow error:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // Both recorders start each case empty, so a count of one belongs to this callback alone.
    first->Clear();
    last->Clear();
    engine::LogCapture log;
    AdsBundle bundle;
    (owner.*c.callback)(bundle);
    EXPECT_EQ(first->Calls().size(), 1u);
    EXPECT_EQ(last->Calls().size(), 1u) << "the observer after the failing one still hears it";
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.line));
  }

  owner.RemoveObserver(thrower);
  EXPECT_EQ(owner.ObserverNames(), "[first, last]");
  // Disposing of the owner empties its list without a removal for each observer.
  EXPECT_TRUE(owner.Dispose().Result());
  EXPECT_EQ(owner.ObserverNames(), "[]");
}

FRAMEWORK_TEST(AdsLifecycle, AnObserverMayChangeTheListWhileItIsCalled) {
  AdsLifecycleOwner owner;
  auto late = std::make_shared<RecordingObserver>("late");
  // Declared before it is assigned because the callback captures it by reference and needs the
  // finished pointer to remove itself. This local pointer also keeps the observer alive while it
  // leaves the list.
  std::shared_ptr<AdsLifecycleObserver> adder;
  adder = std::make_shared<AdsLifecycleObserverDelegate>(AdsLifecycleObserverDelegate::Callbacks{
      .name = "adder", .onAdClicked = [&](const AdsBundle&) {
        owner.AddObserver(late);
        owner.RemoveObserver(adder);
      }});
  owner.AddObserver(adder);
  AdsBundle bundle;
  // The round goes to the observers listed when it began. The adder puts the late one in and takes
  // itself out, so the second click reaches only the late one.
  owner.OnAdClicked(bundle);
  EXPECT_EQ(late->Count("OnAdClicked"), 0) << "an observer added during a call hears the next event";
  owner.OnAdClicked(bundle);
  EXPECT_EQ(late->Count("OnAdClicked"), 1);
  EXPECT_EQ(owner.ObserverNames(), "[late]");
}

FRAMEWORK_TEST(AdsLifecycle, ACallbackObserverRunsWhereTheEventCameOrOnTheMainThreadWhenAskedTo) {
  // Filled from the worker and from the main thread without a lock. The join and the explicit
  // flushes keep those accesses apart, so the vector must not be read while the worker runs.
  std::vector<std::pair<std::string, bool>> heard;  // callback, on the main thread
  auto note = [&](const char* what) {
    return [&heard, what, this](const AdsBundle& bundle) {
      heard.emplace_back(std::string(what) + ":" + bundle.GetString("k"), engine.IsMainThread());
    };
  };
  AdsLifecycleObserverDelegate direct({.name = "direct", .onAdHidden = note("hidden")});
  // The second argument makes this observer post its callbacks to the main queue; the other one
  // calls straight from the thread that raised the event.
  AdsLifecycleObserverDelegate onMain({.name = "main", .onAdHidden = note("main-hidden")}, true);
  EXPECT_EQ(onMain.Name(), "main");

  std::thread worker([&] {
    // Belongs to the worker and is gone before the main queue is flushed, so the posted callback
    // can't rely on a reference to it.
    AdsBundle bundle{"u", {{"k", std::string("v")}}, {}, nullptr};
    direct.OnAdHidden(bundle);
    onMain.OnAdHidden(bundle);
    bundle.Arguments["k"] = std::string("changed");  // the posted call has its own copy
    onMain.OnAdClicked(bundle);                      // no callback: nothing
  });
  worker.join();
  // The worker has ended but the queue has not been flushed, so only the direct call, with its
  // flag false, is in the list.
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0], std::make_pair(std::string("hidden:v"), false));
  engine.FlushMainQueue();
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[1], std::make_pair(std::string("main-hidden:v"), true));

  AdsBundle here;
  onMain.OnAdHidden(here);
  EXPECT_EQ(heard.size(), 2u) << "posted also from the main thread";
  engine.FlushMainQueue();
  EXPECT_EQ(heard.size(), 3u);
}

// Removal takes effect from the next event and clearing drops the rest: the first observer hears
// one event, the second hears two, and the load after the clearing reaches neither.
FRAMEWORK_TEST(AdsLifecycle, ACompositeForwardsToItsListUntilCleared) {
  CompositeAdsLifecycleObserver composite;
  auto a = std::make_shared<RecordingObserver>("a");
  auto b = std::make_shared<RecordingObserver>("b");
  composite.AddObserver(a);
  composite.AddObserver(b);
  AdsBundle bundle;
  composite.OnAdRewarded(bundle);
  composite.RemoveObserver(a);
  composite.OnAmazonRequestCompleted(bundle);
  composite.Clear();
  composite.OnAdLoaded(bundle);
  EXPECT_EQ(a->Callbacks(), std::vector<std::string>{"OnAdRewarded"});
  EXPECT_EQ(b->Callbacks(), (std::vector<std::string>{"OnAdRewarded", "OnAmazonRequestCompleted"}));
}

}  // namespace
}  // namespace mavo::sdk::framework
