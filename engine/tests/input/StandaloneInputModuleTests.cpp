/*
 * Steps a standalone input module with injected keys and touches and compares the events its
 * targets record. The fixture puts the module on the event system's own object, so the module does
 * the routing in these tests. Injected input is read when Step runs frames, which is why the
 * checks come after a Step. Navigation events land in the selected target's own list, pointer
 * events in the fixture's log.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputInjector.h"
#include "engine/input/StandaloneInputModule.h"
#include "engine/tests/input/InputFixture.h"

using namespace engine;
using namespace engine::input_test;

namespace {

using Strings = std::vector<std::string>;

// Selectable and takes every navigation event, using the ones it is told to.
class NavTarget : public Behaviour<NavTarget, Target>,
                  public ISelectable,
                  public IUpdateSelectedHandler,
                  public IMoveHandler,
                  public ISubmitHandler {
 public:
  bool usesUpdate = false;
  bool usesMove = false;
  Strings navigation;
  bool IsInteractable() const override { return true; }
  void OnUpdateSelected(BaseEventData& data) override {
    navigation.push_back("update");
    if (usesUpdate) data.Use();
  }
  void OnMove(AxisEventData& data) override {
    // Indexed by the direction's numeric value, so the order must match the enum: value 2 is
    // recorded as "move right".
    static const char* const kNames[] = {"left", "up", "right", "down", "none"};
    navigation.push_back(std::string("move ") + kNames[static_cast<int>(data.moveDir)]);
    if (usesMove) data.Use();
  }
  void OnSubmit(BaseEventData&) override { navigation.push_back("submit"); }
};

class InputModuleTest : public InputTest {
 public:
  void SetUp() override {
    InputTest::SetUp();
    module = events->GetGameObject()->AddComponent<StandaloneInputModule>();
  }
  StandaloneInputModule* module = nullptr;
};

TEST_F(InputModuleTest, SelectedObjectGetsUpdateThenMoveOrSubmit) {
  struct Case {
    const char* name;
    std::vector<KeyCode> keys;
    bool usesUpdate, usesMove, navigationOn;
    Strings expected;
  };
  // The keys of a case go down together. A used update ends the chain before move and submit, a
  // used move ends it before submit, and switching navigation off stops both but not the update.
  const Case cases[] = {
      {"no key", {}, false, false, true, {"update"}},
      {"arrow", {KeyCode::RightArrow}, false, false, true, {"update", "move right"}},
      {"return", {KeyCode::Return}, false, false, true, {"update", "submit"}},
      {"unused move, then submit", {KeyCode::DownArrow, KeyCode::Return}, false, false, true,
       {"update", "move down", "submit"}},
      {"used move", {KeyCode::UpArrow, KeyCode::Return}, false, true, true, {"update", "move up"}},
      {"used update", {KeyCode::LeftArrow, KeyCode::Return}, true, false, true, {"update"}},
      {"navigation off", {KeyCode::LeftArrow, KeyCode::Return}, false, false, false, {"update"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* target = Add<NavTarget>("Nav", kBox);
    target->usesUpdate = c.usesUpdate;
    target->usesMove = c.usesMove;
    events->sendNavigationEvents = c.navigationOn;
    events->SetSelectedGameObject(target->GetGameObject());
    for (KeyCode key : c.keys) InputInjector::KeyDown(key);
    Step();
    EXPECT_EQ(target->navigation, c.expected);
    // Releases the keys before the next case, and gives a frame without input that must still end
    // in an update.
    for (KeyCode key : c.keys) InputInjector::KeyUp(key);
    Step();
    EXPECT_EQ(target->navigation.back(), "update") << "every frame while selected";
    DestroyImmediate(target->GetGameObject());
  }
}

TEST_F(InputModuleTest, RoutesEveryTouchThroughTheSystemAndStopsWithoutFocus) {
  Add("Left", {100, 800, 200, 200});
  Add("Right", {600, 800, 200, 200});
  // The boxes span x 100 to 300 and 600 to 800, so each tap hits one centre. Two frames are
  // needed: both fingers go down in the first and up in the second.
  InputInjector::Tap({200, 900}, 0, 0);
  InputInjector::Tap({700, 900}, 0, 1);
  Step(2);
  EXPECT_EQ(log, (Strings{"Left enter", "Left down", "Right enter", "Right down", "Left up", "Left click", "Left exit",
                          "Right up", "Right click", "Right exit"}));

  // The system's own focus switch is not asked once a module routes.
  log.clear();
  events->ignoreEventsWithoutFocus = false;
  InputInjector::Focus(false);
  // Starts one frame after the focus loss, so three steps cover the loss, the press and the
  // release.
  InputInjector::Tap({200, 900}, InputInjector::NextFrame() + 1);
  Step(3);
  EXPECT_TRUE(log.empty());
}

TEST_F(InputModuleTest, TouchesKeepTheTypeTheyWerePressedWith) {
  InputInjector::Press(0, {100, 100});
  InputInjector::Press(1, {300, 300}, InputInjector::kNextFrame, TouchType::Indirect);
  Step();
  ASSERT_EQ(Input::TouchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).type, TouchType::Direct);
  EXPECT_EQ(Input::GetTouch(1).type, TouchType::Indirect);
  // The move names no type, so it has to be remembered from the press.
  InputInjector::Move(1, {320, 300});
  Step();
  EXPECT_EQ(Input::GetTouch(1).type, TouchType::Indirect) << "kept while it moves";
}

}  // namespace
