// [PlexaAdsAndroidApiProxies] the handlers the plug-in calls back: each relay call becomes its
// event, anything that cannot be read or delivered is one error entry and never reaches the
// plug-in, analytics events carry their converted map, and several plug-in threads may call at once.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/core/native/AndroidNativeGate.h"
#include "framework/nativeads/jni/PlexaAdsCallbackProxies.h"
#include "framework/tests/nativeads/jni/PlexaJniTestSupport.h"
#include "platform/native/JavaStandardLibrary.h"
#include "platform/native/JavaThread.h"

namespace mavo::varozu::ads::plexaads {
namespace {

using namespace testing;
using ::platform::native::JavaObject;
using ::platform::native::JavaThread;
using ::platform::native::JavaValue;
namespace jdk = ::platform::native::jdk;
using platform::native::NativeMap;
using platform::native::NativeValue;

// The id is boxed as a 64-bit value, and its default of 7 is what the event checks below expect.
JavaValue AdMap(int64_t engineId = 7) {
  return jdk::NewHashMap({{"engine_id", jdk::Box(engineId)},
                          {"ad_type", "Interstitial"},
                          {"ad_platform", "MAX"},
                          {"revenue", jdk::Box(0.5)},
                          {"ad_unit_id", "unit"}});
}
JavaValue LoadFailedMap() {
  // The id key is spelled engineId here but engine_id in AdMap; keep each spelling with its own
  // map when editing them.
  return jdk::NewHashMap({{"engineId", jdk::Box(int64_t{7})},
                          {"ad_platform", "MAX"},
                          {"ad_type", "Interstitial"},
                          {"ad_unit_id", "unit"},
                          {"error", jdk::NewHashMap({{"error_code", jdk::Box(int32_t{204})}, {"message", "No fill"}})}});
}
JavaValue ErrorMap() { return jdk::NewHashMap({{"error_code", jdk::Box(int32_t{-23})}, {"message", "m"}}); }
JavaValue RewardMap() { return jdk::NewHashMap({{"reward_amount", jdk::Box(int32_t{1})}}); }

class PlexaAdsAndroidApiProxiesTest : public platform::native::testing::NativeCallTest {
 protected:
  // The relay handler as the plug-in holds it, delivering to `events` (or to `listener` when set).
  JavaObject Relay(RelayEventListener listener = {}) {
    // An empty std::function tests as false, so leaving out the argument selects the recording
    // listener. A test that wants a handler with no listener at all has to build it directly.
    if (!listener) {
      listener = [this](const std::shared_ptr<const RelayEvent>& event) {
        // Plug-in threads may deliver at the same moment, and push_back on a shared vector is not
        // thread-safe.
        std::lock_guard lock(mutex);
        events.push_back(event);
      };
    }
    // The default listener captures the fixture, so the returned handler must not be called after
    // the test has ended.
    return JavaObject::ForProxy(std::make_shared<RelayEventHandler>(std::move(listener)));
  }
  std::vector<std::string> Errors() const { return log.Texts(kError, "PlexaAdsException"); }
  std::size_t Delivered() {
    std::lock_guard lock(mutex);
    return events.size();
  }

  BridgeLog log;
  std::mutex mutex;
  std::vector<std::shared_ptr<const RelayEvent>> events;
};

TEST_F(PlexaAdsAndroidApiProxiesTest, EachRelayCallBecomesItsEvent) {
  struct Case {
    const char* method;
    std::vector<JavaValue> args;
    std::function<bool(const RelayEvent&)> is;
  };
  // The pointer argument exists only to let the compiler deduce E and is never dereferenced, which
  // is why the table passes typed null pointers. The result is a predicate that checks the event's
  // dynamic type.
  auto kind = []<class E>(E*) { return [](const RelayEvent& e) { return dynamic_cast<const E*>(&e) != nullptr; }; };
  const Case cases[] = {
      {"onAdLoaded", {AdMap()}, kind(static_cast<AdLoaded*>(nullptr))},
      {"onAdLoadFailed", {LoadFailedMap()}, kind(static_cast<AdLoadFailed*>(nullptr))},
      {"onAdDisplayed", {AdMap()}, kind(static_cast<AdDisplayed*>(nullptr))},
      {"onAdDisplayFailed", {AdMap(), ErrorMap()}, kind(static_cast<AdDisplayFailed*>(nullptr))},
      {"onAdHidden", {AdMap()}, kind(static_cast<AdHidden*>(nullptr))},
      {"onAdClicked", {AdMap()}, kind(static_cast<AdClicked*>(nullptr))},
      {"onAdRevenuePaid", {AdMap()}, kind(static_cast<AdRevenuePaid*>(nullptr))},
      {"onUserRewarded", {AdMap(), RewardMap()}, kind(static_cast<UserRewarded*>(nullptr))},
  };
  const JavaObject relay = Relay();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    events.clear();
    // The handler runs before this returns, so the event can be checked at once. Passing the
    // arguments as a vector lets rows with one and two arguments share the call.
    relay.CallWith(c.method, c.args);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(c.is(*events[0]));
    EXPECT_EQ(events[0]->EngineId(), 7);
    EXPECT_EQ(events[0]->AdType(), AdType::Interstitial);
    EXPECT_TRUE(log.Has(kDebug, RelayEventHandler::TAG, std::string("Relay Event ") + c.method + ": " + events[0]->ToString()));
  }
  // The list is cleared at the start of each round, so it still holds the event of the last row.
  // This line therefore needs the rewarded case to stay last in the table.
  EXPECT_EQ(dynamic_cast<const UserRewarded&>(*events[0]).Reward()->RewardAmount(), 1);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(PlexaAdsAndroidApiProxiesTest, WhatCannotBeReadIsOneErrorEntryAndNoEvent) {
  struct Case {
    const char* method;
    std::vector<JavaValue> args;
    std::string message;  // the whole error entry, or the text it must hold
    bool whole;
  };
  // Each row breaks the input in another way: a null map, a null second argument, text in place of
  // a map, a map with keys missing, and an id of the wrong type.
  const Case cases[] = {
      {"onAdLoaded", {JavaValue()},
       "[AdHandleResultFailed] 未定义错误: 处理广告加载事件时发生错误\nContext: method=onAdLoaded\nInnerException: "
       "[AdObjectConversionFailed] 对象转换失败: Failed to convert plexaAd to Dictionary<string, object> in onAdLoaded.",
       true},
      {"onUserRewarded", {AdMap(), JavaValue()}, "Failed to convert plexaAd or reward to Dictionary<string, object> in onUserRewarded.",
       false},
      {"onAdDisplayFailed", {JavaValue("a text"), ErrorMap()}, "plexaAd or plexaError", false},
      {"onAdClicked", {jdk::NewHashMap({{"engine_id", jdk::Box(int64_t{1})}})}, "处理广告点击事件时发生错误", false},
      {"onAdLoadFailed", {jdk::NewHashMap({{"engineId", "x"}})}, "从Map转换到LoadFailedInfo失败", false},
  };
  const JavaObject relay = Relay();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    // Entries pile up over the rows, so each row checks that the count grew by exactly one and
    // reads the newest entry.
    const auto before = Errors().size();
    relay.CallWith(c.method, c.args);  // returns normally
    const auto errors = Errors();
    ASSERT_EQ(errors.size(), before + 1);
    if (c.whole) {
      EXPECT_EQ(errors.back(), c.message);
    } else {
      EXPECT_NE(errors.back().find(c.message), std::string::npos) << errors.back();
    }
    EXPECT_NE(errors.back().find(std::string("method=") + c.method), std::string::npos);
  }
  EXPECT_EQ(Delivered(), 0u);
}

TEST_F(PlexaAdsAndroidApiProxiesTest, AListenerThatRaisesIsReportedOnceAndTheNextEventGoesThrough) {
  std::atomic<int> calls{0};
  const JavaObject relay = Relay([&](const std::shared_ptr<const RelayEvent>&) {
    // fetch_add returns the value before the increment: 0 on the first call, which raises, and 1
    // on the second, which returns normally.
    if (calls.fetch_add(1) == 0) throw std::runtime_error("listener failed");
  });
  relay.Call("onAdHidden", AdMap());
  relay.Call("onAdHidden", AdMap());
  EXPECT_EQ(calls.load(), 2);
  const auto errors = Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("处理广告隐藏事件时发生错误"), std::string::npos);
  EXPECT_NE(errors[0].find("listener failed"), std::string::npos);

  // No listener: read and logged, delivered nowhere.
  const JavaObject silent = JavaObject::ForProxy(std::make_shared<RelayEventHandler>(RelayEventListener()));
  silent.Call("onAdLoaded", AdMap(9));
  EXPECT_EQ(Errors().size(), 1u);
  // Two hidden events and one loaded event make three lines, so the line is written even when the
  // listener raises or is absent.
  EXPECT_EQ(log.Texts(kDebug, RelayEventHandler::TAG).size(), 3u);
}

TEST_F(PlexaAdsAndroidApiProxiesTest, AnalyticsEventsCarryTheirConvertedMap) {
  std::vector<AnalyticsEvent> received;
  const JavaObject analytics = JavaObject::ForProxy(
      std::make_shared<AnalyticsEventHandler>([&](const AnalyticsEvent& event) { received.push_back(event); }));
  analytics.Call("onEvent", std::string("level_end"), JavaValue(jdk::NewHashMap({{"level", jdk::Box(int32_t{3})}})));
  // A null map cannot be converted, so the listener must not hear of this event; the error entry
  // has to name it instead.
  analytics.Call("onEvent", std::string("broken"), JavaValue());
  ASSERT_EQ(received.size(), 1u);
  // The comparison includes the value's type, so a boxed 32-bit integer must arrive as int32_t.
  EXPECT_EQ(received[0], AnalyticsEvent("level_end", NativeMap{{"level", NativeValue(int32_t{3})}}));
  EXPECT_TRUE(log.Has(kDebug, AnalyticsEventHandler::TAG, "Analytics Event level_end"));
  const auto errors = Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("处理分析事件时发生错误\nContext: method=onEvent, eventName=broken"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("Failed to convert eventData to Dictionary<string, object> in onEvent."), std::string::npos);
}

TEST_F(PlexaAdsAndroidApiProxiesTest, SeveralPluginThreadsMayCallAtOnceAndAnAnswerForAGoneGateIsDropped) {
  const JavaObject relay = Relay();
  {
    // The inner scope destroys the threads before the counts are read; the checks after it rely on
    // their work being finished.
    std::vector<std::unique_ptr<JavaThread>> threads;
    for (int t = 0; t < 4; ++t) {
      // The thread number is captured by value because the loop variable changes while earlier
      // threads run; the relay outlives them, so a reference is enough.
      threads.push_back(std::make_unique<JavaThread>("PlexaAdsReporter", [&relay, t] {
        // Ids run from t * 1000 to t * 1000 + 249, so no two calls share one; 4 threads with 250
        // calls each give the 1000 events expected below.
        for (int i = 0; i < 250; ++i) relay.Call("onAdRevenuePaid", AdMap(t * 1000 + i));
      }));
    }
  }
  EXPECT_EQ(Delivered(), 1000u);
  EXPECT_TRUE(Errors().empty());

  auto gate = std::make_shared<platform::native::AndroidNativeGate>();
  const JavaObject handler = JavaObject::ForProxy(std::make_shared<RequestHandler>(gate));
  // Drops the test's own reference before the reply comes in, which imitates an answer that
  // arrives after the bridge has let go of its gate.
  gate.reset();
  handler.Call("onResponse", JavaValue());  // nothing to answer, nothing raised
}

}  // namespace
}  // namespace mavo::varozu::ads::plexaads
