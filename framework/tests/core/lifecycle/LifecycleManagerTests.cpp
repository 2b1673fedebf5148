// The app's lifecycle: started activities counted into foreground and background, the engine's
// focus, pause and quit callbacks, debounced snapshots and the order observers hear them in, and
// the analytics of the app state and the quit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/device/ActivityState.h"
#include "framework/core/analytics/MavoAnalytics.h"
#include "framework/core/lifecycle/AppState.h"
#include "framework/core/lifecycle/LifecycleManager.h"
#include "framework/tests/FrameworkTest.h"

namespace mavo::sdk::framework {
namespace {

using utils::lifecycle::ActivityLifecycleCallbacksProxy;
using utils::lifecycle::AppState;

// The list sits in a function's static because the proxy is given a plain function, which cannot
// capture anything. It outlives a single test, so it has to be cleared before use.
std::vector<AppState>& Reported() {
  static std::vector<AppState> reported;
  return reported;
}
void Record(AppState state) { Reported().push_back(state); }

TEST(ActivityLifecycleCallbacks, CountStartedActivitiesIntoOneBackgroundAndOneForeground) {
  Reported().clear();
  ActivityLifecycleCallbacksProxy proxy(&Record);
  // Counts as a start: the number of started activities goes to 1 and the first Foreground is
  // reported.
  proxy.ReportForeground();
  EXPECT_EQ(proxy.StartedCount(), 1);
  proxy.OnActivityStarted();  // a second activity
  proxy.OnActivityStopped();
  EXPECT_EQ(Reported(), std::vector<AppState>{AppState::Foreground}) << "one of two stopped: still in front";
  proxy.OnActivityStopped();
  // The count must stop at 0. If it fell to -1, the next start would only bring it back to 0 and
  // the last Foreground would never be reported. The extra stop must not report a second
  // Background either.
  proxy.OnActivityStopped();  // a stop with none started
  EXPECT_EQ(proxy.StartedCount(), 0);
  proxy.OnActivityStarted();
  EXPECT_EQ(Reported(), (std::vector<AppState>{AppState::Foreground, AppState::Background, AppState::Foreground}));
}

// The fixture is itself the observer and keeps each snapshot as text, so a failed comparison
// prints readable states.
class LifecycleTest : public FrameworkTest, public utils::lifecycle::ILifecycleObserver {
 protected:
  LifecycleTest() : manager(LifecycleManager::Instance()) {}

  void OnLifecycleChanged(const LifecycleSnapshot& snapshot) override { heard.push_back(snapshot.ToString()); }
  void Frames(int count) { engine.RunFrames(count, 1.0f / 60); }
  // Turns the state events into short texts: the category, then the foreground value if the event
  // has one. A change of state reads "lifecycle false", while an event without that parameter
  // gives its category alone.
  static std::vector<std::string> StateEvents() {
    std::vector<std::string> events;
    for (const auto& event : MavoAnalytics::Instance().Events()) {
      if (event.name != "revaruv_state") continue;
      std::string text = std::get<std::string>(event.parameters.at("item_category"));
      if (auto foreground = event.parameters.find("foreground"); foreground != event.parameters.end())
        text += " " + std::get<std::string>(foreground->second);
      events.push_back(text);
    }
    return events;
  }

  LifecycleManager* manager;
  std::vector<std::string> heard;
};

TEST_F(LifecycleTest, TheMinimisedWindowStopsTheActivityAndPausesTheApp) {
  manager->Init();
  manager->AddLifecycleObserver(this);
  // The subscriptions record every value including the starting one, which is why these lists open
  // with a value from before the window is hidden, while the observer's list below holds only the
  // two changes.
  std::vector<bool> paused, quitting, foreground;
  auto a = manager->ObservablePaused().Subscribe([&](const bool& v) { paused.push_back(v); });
  auto b = manager->ObservableQuitting().Subscribe([&](const bool& v) { quitting.push_back(v); });
  auto c = manager->ObservableForeground().Subscribe([&](const bool& v) { foreground.push_back(v); });
  // Five frames are about 83 ms, longer than the 50 ms the manager waits before it sends a
  // snapshot. With fewer frames between them, hiding and showing the window could fall into one
  // wait and no change would be heard.
  Frames(5);
  engine.SetApplicationVisible(false);
  Frames(5);
  engine.SetApplicationVisible(true);
  Frames(5);
  EXPECT_EQ(paused, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(quitting, (std::vector<bool>{false, true})) << "a pause may be the end, and quitting stays";
  EXPECT_EQ(foreground, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(heard, (std::vector<std::string>{"LifecycleSnapshot{foreground: False, resumed: False}",
                                             "LifecycleSnapshot{foreground: True, resumed: True}"}));
  EXPECT_EQ(StateEvents(), (std::vector<std::string>{"lifecycle false", "lifecycle true"}))
      << "the first Foreground is no change";
  // The app is already in the foreground here, so this call must add no event to the two sent
  // before.
  manager->HandleAppStateChanged(AppState::Foreground);
  EXPECT_EQ(StateEvents().size(), 2u) << "the same state twice sends one event";
}

// A change of focus must last 50 ms to count. In the first half the focus is back after 33 ms, so
// the state ends as it began and ten more frames bring nothing. In the second half it stays away:
// nothing after two frames, one snapshot after four, at about 67 ms.
TEST_F(LifecycleTest, FocusLostAndBackWithinTheWindowIsNoNewSnapshot) {
  manager->Init();
  manager->AddLifecycleObserver(this);
  Frames(5);
  manager->OnApplicationFocus(false);
  Frames(2);  // 33 ms
  manager->OnApplicationFocus(true);
  Frames(10);
  EXPECT_TRUE(heard.empty());
  manager->OnApplicationFocus(false);
  Frames(2);
  EXPECT_TRUE(heard.empty()) << "not before 50 ms";
  Frames(2);
  // Losing focus takes away only the resumed state. The activity has not stopped, so the app still
  // counts as in the foreground.
  EXPECT_EQ(heard, std::vector<std::string>{"LifecycleSnapshot{foreground: True, resumed: False}"});
}

// Writes its name into a list shared with the other observers, which shows the order of calls
// across them. It holds the list by reference, so the list must be created first and outlive it.
struct Named : utils::lifecycle::ILifecycleObserver {
  Named(std::string name, std::vector<std::string>& calls) : name(std::move(name)), calls(calls) {}
  void OnLifecycleChanged(const LifecycleSnapshot&) override { calls.push_back(name); }
  std::string name;
  std::vector<std::string>& calls;
};

// The calls per snapshot are: "a" alone; then "a", "b", as b is new and comes last; then "b", "a",
// as b has moved to the front; then "b" after a is removed. Together they make the expected list.
TEST_F(LifecycleTest, ANewObserverIsCalledAfterTheOthersThenFirst) {
  std::vector<std::string> calls;
  Named a("a", calls), b("b", calls);
  manager->AddLifecycleObserver(&a);
  // Handing the snapshot in directly calls the observers at once, with no frames and no wait, so
  // the test sees the order alone.
  manager->OnLifecycleChanged({true, false, {}});
  manager->AddLifecycleObserver(&b);
  manager->OnLifecycleChanged({true, true, {}});
  manager->OnLifecycleChanged({false, true, {}});
  manager->RemoveLifecycleObserver(&a);
  manager->OnLifecycleChanged({false, false, {}});
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "a", "b", "b", "a", "b"}));
  // The snapshot last handed in is the one the manager reports as current.
  EXPECT_EQ(manager->CurrentLifecycleSnapshot(), (LifecycleSnapshot{false, false, {}}));
}

// The quit is sent during the call itself, so it is the newest event when the test looks. The
// figures are whole numbers of megabytes: allocated and mono memory may be 0, but reserved memory
// must be more than that.
TEST_F(LifecycleTest, QuitReportsTheMemoryFigures) {
  manager->OnApplicationQuit();
  const auto& events = MavoAnalytics::Instance().Events();
  ASSERT_FALSE(events.empty());
  const auto& quit = events.back();
  EXPECT_EQ(quit.name, "revaruv_state");
  EXPECT_EQ(std::get<std::string>(quit.parameters.at("item_category")), "quit");
  for (const char* key : {"mem_allocated_mb", "mem_reserved_mb", "mem_mono_mb"})
    EXPECT_GE(std::get<int32_t>(quit.parameters.at(key)), 0) << key;
  EXPECT_GT(std::get<int32_t>(quit.parameters.at("mem_reserved_mb")), 0);
}

}  // namespace
}  // namespace mavo::sdk::framework
