// [Collections] the postcard event schedule: from "events_open" on, once per process and again at
// the first successful remote fetch; the stored copy for launches without remote values; the
// event-test list; which resource is the running one.
#include <gtest/gtest.h>

#include "engine/storage/Preferences.h"
#include "framework/core/LegacySDKProxy.h"
#include "game/collections/EventManager.h"
#include "game/progression/UserInfoManager.h"
#include "game/tests/collections/EventFixture.h"

namespace game {
namespace {

using mavo::sdk::framework::LegacySDKProxy;

class EventManagerTest : public testing::EventTest {
 protected:
  // Event ids in the order the manager holds its resources, which lets one comparison check both
  // content and order.
  static std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const auto& resource : EventManager::Resources()) names.push_back(resource->GetPostcardEvent().GetEventID());
    return names;
  }
  // Asks EventResource rather than the manager, and turns a null result into an empty string.
  static std::string Running() {
    const auto& running = EventResource::NeedLoadEventResource();
    return running ? running->GetPostcardEvent().GetEventID() : "";
  }
};

// Level 40 itself is enough to open events. The refused first call must leave IsInitialized false,
// or the call after the level rises would do nothing.
TEST_F(EventManagerTest, BelowEventsOpenNothingHappensAndALaterCallStarts) {
  SetRemote({{"postcard_event", Schedule({Event("spring")})}, {"events_open", "40"}});
  EventManager::Init();
  EXPECT_FALSE(EventManager::IsInitialized());
  EXPECT_TRUE(EventManager::Resources().empty());
  SetLevel(40);
  EventManager::Init();
  EXPECT_TRUE(EventManager::IsInitialized());
  EXPECT_EQ(Names(), (std::vector<std::string>{"spring"}));
  EventManager::Init();
  EXPECT_EQ(EventManager::Resources().size(), 1u) << "once per process";
}

// The first half has neither remote values nor a stored list, so no resource exists and none is
// needed.
TEST_F(EventManagerTest, WithoutRemoteValuesTheStoredListIsUsed) {
  SetRemote({});
  EventManager::Init();
  EXPECT_TRUE(EventManager::Resources().empty());
  EXPECT_EQ(EventResource::NeedLoadEventResource(), nullptr);

  // Init works once per process, so each further start within a test needs Reset first.
  EventManager::Reset();
  engine::Preferences::Instance().SetString(EventManager::kEventRemoteInfoKey, Schedule({Event("winter")}));
  EventManager::Init();
  EXPECT_EQ(Names(), (std::vector<std::string>{"winter"}));
}

// The JSON breaks off after its first key, so no resource can come of it, yet the stored text
// equals the remote text to the letter. The second half shows that the next good list replaces the
// bad one.
TEST_F(EventManagerTest, TheRemoteListIsStoredBeforeItIsRead) {
  SetRemote({{"postcard_event", "[{\"assetConfig\": "}});
  EventManager::Init();
  EXPECT_TRUE(EventManager::Resources().empty());
  EXPECT_EQ(EventManager::EventRemoteInfo(), "[{\"assetConfig\": ") << "a bad list is kept as it came";

  EventManager::Reset();
  SetRemote({{"postcard_event", Schedule({Event("spring")})}});
  EventManager::Init();
  EXPECT_EQ(EventManager::EventRemoteInfo(), Schedule({Event("spring")}));
}

// Resources keep the order of the schedule. Of the two that run, the one created last wins;
// "later" comes after both but starts in 2099, so it does not take their place.
TEST_F(EventManagerTest, TwoRunningEventsBothLoadAndTheLaterIsTheRunningOne) {
  ServeEvent("spring");
  ServeEvent("winter");
  SetRemote({{"postcard_event", Schedule({Event("spring"), Event("winter"), Event("later", "20990101T000000")})}});
  EventManager::Init();
  EXPECT_EQ(Names(), (std::vector<std::string>{"spring", "winter", "later"}));
  EXPECT_EQ(Running(), "winter");
  // Runs frames until both started events are ready, which also gives a wrong request for "later"
  // time to reach the server before the count is checked.
  ASSERT_TRUE(Run([] {
    for (const auto& resource : EventManager::Resources())
      if (resource->GetPostcardEvent().GetEventID() != "later" && !resource->IsReady()) return false;
    return true;
  }, 60));
  EXPECT_EQ(BundleRequests("later"), 0) << "an event not yet running is not fetched";
}

// With the test flag set, "postcard_event_test" replaces the ordinary schedule, so "normal" never
// appears. An index inside the list creates that single entry as a test resource; -1 and any index
// past the end create the whole list with ordinary time checks.
TEST_F(EventManagerTest, TheTestListRunsTheChosenEntryElseOrdinaryResources) {
  UserInfoManager::Instance().Data().SetEventTEst(true, false);
  const std::string list = Schedule({Event("past", "20200101T000000", "20200201T000000"), Event("spring")});
  SetRemote({{"postcard_event", Schedule({Event("normal")})}, {"postcard_event_test", list}});
  EventManager::Init();
  EXPECT_EQ(Names(), (std::vector<std::string>{"past", "spring"})) << "index -1: every entry, ordinary";
  // As an ordinary resource, "past" still obeys its dates, which ended in 2020.
  EXPECT_FALSE(EventManager::Resources()[0]->IsShow());
  EXPECT_EQ(Running(), "spring");

  EventManager::Reset();
  UserInfoManager::Instance().LocalUserData().SetEventTestIndex(0);
  EventManager::Init();
  EXPECT_EQ(Names(), (std::vector<std::string>{"past"}));
  EXPECT_TRUE(EventManager::Resources()[0]->IsTest());
  EXPECT_EQ(Running(), "past") << "runs whatever its times";

  EventManager::Reset();
  // The list has entries 0 and 1, so 2 is the first index beyond it.
  UserInfoManager::Instance().LocalUserData().SetEventTestIndex(2);
  EventManager::Init();
  EXPECT_EQ(Names(), (std::vector<std::string>{"past", "spring"})) << "beyond the list: every entry, ordinary";
}

// A failed fetch must not use up the one repeat: after false the list is still "spring", the first
// true reads "winter" in its place, and a second true leaves "winter" although the remote value is
// now "autumn".
TEST_F(EventManagerTest, TheFirstSuccessfulFetchReadsTheScheduleAgain) {
  SetRemote({{"postcard_event", Schedule({Event("spring")})}});
  EventManager::Init();
  SetRemote({{"postcard_event", Schedule({Event("winter")})}});
  LegacySDKProxy::Callbacks::Remote::OnRemoteFetchComplete.Invoke(false);
  EXPECT_EQ(Names(), (std::vector<std::string>{"spring"})) << "a failed fetch changes nothing";
  LegacySDKProxy::Callbacks::Remote::OnRemoteFetchComplete.Invoke(true);
  EXPECT_EQ(Names(), (std::vector<std::string>{"winter"}));
  SetRemote({{"postcard_event", Schedule({Event("autumn")})}});
  LegacySDKProxy::Callbacks::Remote::OnRemoteFetchComplete.Invoke(true);
  EXPECT_EQ(Names(), (std::vector<std::string>{"winter"})) << "only the first successful fetch";
}

}  // namespace
}  // namespace game
