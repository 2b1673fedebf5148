// A screen-bound controller's hooks as its lifecycle info moves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/controller/LifecycleController.h"
#include "framework/tests/FrameworkTest.h"

namespace mavo::sdk::framework {
namespace {

// Each overridden hook appends one word, so a test can compare which hooks ran and in what order.
class RecordingController final : public LifecycleController {
 public:
  std::vector<std::string> hooks;

 protected:
  void OnInit(const LifecycleBinding&) override { hooks.push_back("init"); }
  void OnAppForeground() override { hooks.push_back("foreground"); }
  void OnResumed() override { hooks.push_back("resumed"); }
  void OnPaused() override { hooks.push_back("paused"); }
  void OnAppBackground() override { hooks.push_back("background"); }
  void OnDispose() override { hooks.push_back("dispose"); }
};

// The cases are steps of one walk, not independent rows: each expected list depends on the state
// the previous step left behind. Going from {true, true} to {false, false} gives "paused" before
// "background", and the way back gives "foreground" before "resumed". Reordering the rows changes
// what they should expect.
FRAMEWORK_TEST(LifecycleController, HooksFollowTheInfo) {
  struct Case {
    LifecycleSnapshot to;
    std::vector<std::string> hooks;
  };
  const Case cases[] = {
      {{true, false, {}}, {"paused"}},  // still in front, window unfocused
      {{true, true, {}}, {"resumed"}},
      {{false, false, {}}, {"paused", "background"}},
      {{true, true, {}}, {"foreground", "resumed"}},
  };
  LifecycleManager::Instance()->Init();
  RecordingController controller;
  controller.Initialize({});
  // The manager's first snapshot: in front, focused; the invalid route is the navigator's.
  EXPECT_EQ(controller.hooks, (std::vector<std::string>{"init", "foreground", "resumed"}));
  EXPECT_FALSE(controller.IsPaused());
  for (const Case& c : cases) {
    // Emptied before every step so the comparison sees just the hooks of this change.
    controller.hooks.clear();
    controller.OnLifecycleChanged(c.to);
    EXPECT_EQ(controller.hooks, c.hooks) << c.to.ToString();
  }
  // The last case left the controller resumed and in front, yet disposing adds "dispose" alone,
  // with no "paused" or "background" before it.
  controller.hooks.clear();
  controller.Dispose();
  EXPECT_EQ(controller.hooks, std::vector<std::string>{"dispose"});
}

FRAMEWORK_TEST(LifecycleController, AControllerOffTheTopRouteIsNotResumed) {
  LifecycleManager::Instance()->Init();
  RecordingController controller;
  controller.Initialize({RoutePath{"Shop", "", "", false}, {}});
  EXPECT_FALSE(controller.IsPaused()) << "taken as the top route at first";
  // Four frames at 60 per second are about 67 ms, which takes the controller past the 50 ms wait.
  engine.RunFrames(4, 1.0f / 60);
  EXPECT_TRUE(controller.IsPaused()) << "50 ms later the navigator's route decides";
  EXPECT_FALSE(controller.CurrentLifecycleInfo().IsTopRoute);
  controller.Dispose();
}

}  // namespace
}  // namespace mavo::sdk::framework
