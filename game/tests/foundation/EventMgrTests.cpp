/*
 * Exercises the event bus by registering listeners, raising events and comparing what the
 * listeners recorded with an expected list. Listeners append short strings to one vector held by
 * the fixture, so the order and the number of deliveries both show in a single comparison. The bus
 * is reached through a singleton, and the counts checked here hold only when a test starts with an
 * empty bus. The last test leaves the bus alone and looks at event constructors.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "game/foundation/EventMgr.h"
#include "game/tests/FoundationFixture.h"

namespace game {
namespace {

using Calls = std::vector<std::string>;

// Points at the test's list instead of owning one, so several listeners write into one sequence.
// The handlers dereference the pointer unchecked, so it has to be set before the first delivery.
struct Listener {
  Calls* calls = nullptr;
  std::string name;
  void OnHint(const EventTutorialHint& e) { calls->push_back(name + ":" + std::to_string(e.diff)); }
  void OnCount(const EventPlayedLevelCountChange& e) { calls->push_back(name + ":" + std::to_string(e.playedLevel)); }
  void OnAny(const GameEvent&) { calls->push_back(name + ":any"); }
};

// Removes itself during its first delivery, like the bus's "once" listeners.
struct OnceListener {
  Calls* calls = nullptr;
  void OnHint(const EventTutorialHint& e) {
    calls->push_back("once:" + std::to_string(e.diff));
    // This runs while the bus is still delivering to the chain that holds this listener, so the
    // chain changes in the middle of a raise.
    EventMgr::Instance().RemoveListener<EventTutorialHint>({this, &OnceListener::OnHint});
  }
};

// Unlike the plain listeners above, its lifetime belongs to a game object, which lets a test
// destroy the receiver while it is still registered.
struct ListenerComponent : engine::Behaviour<ListenerComponent> {
  Calls* calls = nullptr;
  void OnHint(const EventTutorialHint&) { calls->push_back("component"); }
};

class EventMgrTest : public testing::FoundationTest {
 protected:
  static EventMgr& Bus() { return EventMgr::Instance(); }
  Calls calls;

  void RaiseHint(int diff) {
    EventTutorialHint e;
    e.diff = diff;
    Bus().Raise(e);
  }
};

TEST_F(EventMgrTest, ListenersAreCalledOnceEachInRegistrationOrder) {
  Listener a{&calls, "a"}, b{&calls, "b"};
  Bus().AddListener<EventTutorialHint>({&a, &Listener::OnHint});
  Bus().AddListener<EventTutorialHint>({&b, &Listener::OnHint});
  // The same receiver and handler, built anew, is the same listener.
  Bus().AddListener<EventTutorialHint>({&a, &Listener::OnHint});
  RaiseHint(3);
  EXPECT_EQ(calls, (Calls{"a:3", "b:3"}));
  // Three adds leave two registrations, because the repeated one for a is not counted.
  EXPECT_EQ(Bus().RegisteredCount(), 2u);
}

// Plain callables of different event classes once drew the same key and the second was dropped.
TEST_F(EventMgrTest, CallableListenersOfDifferentClassesAreAllRegistered) {
  Bus().AddListener<EventTutorialHint>(EventDelegate<EventTutorialHint>([&](const EventTutorialHint&) {
    calls.push_back("hint");
  }));
  Bus().AddListener<EventPlayedLevelCountChange>(EventDelegate<EventPlayedLevelCountChange>(
      [&](const EventPlayedLevelCountChange&) { calls.push_back("count"); }));
  RaiseHint(1);
  Bus().Raise(EventPlayedLevelCountChange(2));
  EXPECT_EQ(calls, (Calls{"hint", "count"}));
}

TEST_F(EventMgrTest, RemovalsThatMatchNothingChangeNothing) {
  Listener a{&calls, "a"}, stranger{&calls, "x"};
  Bus().AddListener<EventTutorialHint>({&a, &Listener::OnHint});
  // Two near misses: here the handler matches but the receiver differs, and in the next call the
  // receiver is right but the event class is not.
  Bus().RemoveListener<EventTutorialHint>({&stranger, &Listener::OnHint});
  Bus().RemoveListener<EventPlayedLevelCountChange>({&a, &Listener::OnCount});
  RaiseHint(1);
  EXPECT_EQ(calls, (Calls{"a:1"}));

  Bus().RemoveListener<EventTutorialHint>({&a, &Listener::OnHint});
  // The second removal finds nothing left and must leave the count at 0.
  Bus().RemoveListener<EventTutorialHint>({&a, &Listener::OnHint});
  // Once its last listener has gone, the chain itself no longer exists, so the next raise finds
  // nothing to call.
  EXPECT_FALSE(Bus().HasChain<EventTutorialHint>());
  EXPECT_EQ(Bus().RegisteredCount(), 0u);
  RaiseHint(2);  // silent
  EXPECT_EQ(calls, (Calls{"a:1"}));
}

TEST_F(EventMgrTest, DeliveryReachesTheChainAsItWasWhenTheRaiseBegan) {
  OnceListener once{&calls};
  Listener after{&calls, "after"}, late{&calls, "late"};
  Bus().AddListener<EventTutorialHint>({&once, &OnceListener::OnHint});
  Bus().AddListener<EventTutorialHint>({&after, &Listener::OnHint});
  // Adds a listener during the delivery.
  struct Adder {
    EventMgr* bus;
    Listener* late;
    // It records nothing itself, so it is absent from the expected lists although it runs in both
    // raises.
    void OnHint(const EventTutorialHint&) { bus->AddListener<EventTutorialHint>({late, &Listener::OnHint}); }
  } adder{&Bus(), &late};
  Bus().AddListener<EventTutorialHint>({&adder, &Adder::OnHint});

  RaiseHint(1);
  // "once" removed itself, yet "after" behind it is still reached, and "late" joined too late for
  // this raise.
  EXPECT_EQ(calls, (Calls{"once:1", "after:1"}));
  calls.clear();
  RaiseHint(2);
  // The adder tries to add "late" again here; the duplicate is ignored, so "late" appears once.
  EXPECT_EQ(calls, (Calls{"after:2", "late:2"}));
}

TEST_F(EventMgrTest, IgoreExistReplacesTheChainButKeepsTheOldRegistrations) {
  Listener a{&calls, "a"}, b{&calls, "b"};
  Bus().AddListener<EventTutorialHint>({&a, &Listener::OnHint});
  // The true flag makes b the whole chain. The entry for a stays among the registrations without
  // being called.
  Bus().AddListener<EventTutorialHint>({&b, &Listener::OnHint}, true);
  RaiseHint(1);
  EXPECT_EQ(calls, (Calls{"b:1"}));

  Bus().AddListener<EventTutorialHint>({&a, &Listener::OnHint});  // still registered: ignored
  calls.clear();
  RaiseHint(2);
  EXPECT_EQ(calls, (Calls{"b:2"}));

  // Removal clears the leftover registration, so the following add counts as new and puts a behind
  // b.
  Bus().RemoveListener<EventTutorialHint>({&a, &Listener::OnHint});
  Bus().AddListener<EventTutorialHint>({&a, &Listener::OnHint});
  calls.clear();
  RaiseHint(3);
  EXPECT_EQ(calls, (Calls{"b:3", "a:3"}));
}

TEST_F(EventMgrTest, GenericRaiseUsesTheNamedClassAndPlainRaiseTheObjectsOwn) {
  Listener own{&calls, "own"}, base{&calls, "base"};
  Bus().AddListener<EventPlayedLevelCountChange>({&own, &Listener::OnCount});
  Bus().AddListener<GameEvent>({&base, &Listener::OnAny});
  EventPlayedLevelCountChange e(7);
  // The reference has static type GameEvent but still refers to an EventPlayedLevelCountChange,
  // which is what separates the two lookups below.
  const GameEvent& asBase = e;

  // The explicit template argument selects the GameEvent chain, whatever the object really is.
  Bus().Raise<GameEvent>(e);
  EXPECT_EQ(calls, (Calls{"base:any"}));
  calls.clear();
  // Without a template argument the runtime type decides, so the call through the base reference
  // still reaches "own".
  Bus().Raise(asBase);
  EXPECT_EQ(calls, (Calls{"own:7"}));
  calls.clear();
  Bus().Raise(EventPlayedLevelCountChange(8));
  EXPECT_EQ(calls, (Calls{"own:8"}));
}

TEST_F(EventMgrTest, AThrowingListenerEndsTheDeliveryAndReachesTheRaiser) {
  struct Thrower {
    void OnHint(const EventTutorialHint&) { throw std::runtime_error("listener failed"); }
  } thrower;
  Listener after{&calls, "after"};
  Bus().AddListener<EventTutorialHint>({&thrower, &Thrower::OnHint});
  Bus().AddListener<EventTutorialHint>({&after, &Listener::OnHint});
  EXPECT_THROW(RaiseHint(1), std::runtime_error);
  // The thrower was registered first, so an empty list shows that "after" was not reached.
  EXPECT_TRUE(calls.empty());
}

TEST_F(EventMgrTest, ADestroyedComponentIsSkippedAndDropped) {
  auto* object = engine::GameObject::Create("listener");
  auto* component = object->AddComponent<ListenerComponent>();
  component->calls = &calls;
  Bus().AddListener<EventTutorialHint>({component, &ListenerComponent::OnHint});
  RaiseHint(1);
  engine::DestroyImmediate(object);
  RaiseHint(2);
  EXPECT_EQ(calls, (Calls{"component"}));
  // No test code removed the listener; by the end of the second raise the bus has dropped the
  // registration of the dead component.
  EXPECT_EQ(Bus().RegisteredCount(), 0u);
}

TEST_F(EventMgrTest, CallsFromAnotherThreadAreRefused) {
  Listener a{&calls, "a"};
  engine::LogCapture log;
  // Joining first means the worker has finished before the checks read the bus. The refusal has to
  // be a log line, since an exception leaving the thread function would terminate the program.
  std::thread([&] { Bus().AddListener<EventTutorialHint>({&a, &Listener::OnHint}); }).join();
  EXPECT_EQ(Bus().RegisteredCount(), 0u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "off the main thread"));
}

TEST(EventClasses, ConstructorsSetThePayloadInFieldOrder) {
  // The two numbers differ, so swapped constructor arguments would be noticed.
  ChangeItemEvent change(static_cast<UserItemType>(1), -10, 90);
  EXPECT_EQ(change.ChangeNumber, -10);
  EXPECT_EQ(change.CurrentNumber, 90);
  EventCoinFly fly(0.5f, 1.5f);
  EXPECT_EQ(fly.delay, 0.5f);
  EXPECT_EQ(fly.duration, 1.5f);
  EventHardLevelPictureDownloaded downloaded(nullptr, static_cast<LevelType>(5));
  EXPECT_EQ(static_cast<int>(downloaded.playType), 5);
}

}  // namespace
}  // namespace game
