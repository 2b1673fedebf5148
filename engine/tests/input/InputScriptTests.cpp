/*
 * Checks that script text is parsed into steps, or into an error that names its line, and that a
 * player carries those steps out on exact frames. Parsing is judged by the returned value alone.
 * For playback a test makes sure the parse succeeded, moves the script into the player and then
 * steps the engine, because the player advances as frames run. Results are read from widgets,
 * Input, DeviceInfo and the player's state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/device/ActivityState.h"
#include "engine/device/DeviceInfo.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputScriptPlayer.h"
#include "engine/tests/input/InputFixture.h"

using namespace engine;
using namespace engine::input_test;

using InputScriptTest = InputTest;

TEST_F(InputScriptTest, ParseErrorsNameTheLine) {
  struct Case {
    const char* text;
    int line;
    const char* fragment;
  };
  const Case cases[] = {
      {"tap 1 2\n\ntapp 3 4", 3, "unknown step 'tapp'"},
      {"# header\ntap 1 abc", 2, "expected a number for the y of the tap, got 'abc'"},
      {"drag 1 2 3", 1, "expected the y of the drag end, got the end of the line"},
      {"drag 1 2 3 4 frames 0", 1, "the number of frames must be between 1 and"},
      {"at 10 tap 1 1\nat 5 tap 1 1", 2, "frame 5 comes before frame 10 of line 1"},
      {"after MainView tap 1 1", 1, "expected 'screen', got 'MainView'"},
      {"key Banana", 1, "unknown key 'Banana'"},
      {"text \"open", 1, "unterminated string"},
      {"text hello", 1, "expected a quoted text, got 'hello'"},
      {"back now", 1, "unexpected 'now' after the step"},
      {"wait 2x", 1, "or seconds like 1.5s, got '2x'"},
      {"units inches", 1, "expected the units"},
      {"pinch 1 1 -5 10", 1, "cannot be negative"},
      {"network wifi,5g", 1, "unknown connection kind '5g'"},
      {"network", 1, "expected none or connection kinds"},
      {"pause now", 1, "unexpected 'now' after the step"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    InputScriptParse parse = InputScript::Parse(c.text);
    EXPECT_FALSE(parse.Ok());
    EXPECT_EQ(parse.errorLine, c.line);
    // The line is given twice, as a number and in the text, and the two must agree.
    EXPECT_NE(parse.error.find("line " + std::to_string(c.line) + ": "), std::string::npos) << parse.error;
    EXPECT_NE(parse.error.find(c.fragment), std::string::npos) << parse.error;
  }
}

TEST_F(InputScriptTest, ParsesTriggersUnitsAndSteps) {
  InputScriptParse parse = InputScript::Parse(
      "units normalized   # from here on\n"
      "at frame 3 drag 0.1 0.2 0.3 0.4 frames 7\n"
      "after screen Root/MainView timeout 60\n"
      "text \"say \\\"hi\\\"\"\n"
      "wait 1.5s\n");
  ASSERT_TRUE(parse.Ok()) << parse.error;
  const auto& steps = parse.script->Steps();
  // Five lines give four steps, since the units line only changes how later coordinates are read.
  // This stops the test on a mismatch, before the indexing below could run past the end.
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_EQ(steps[0].trigger, InputScriptStep::Trigger::AtFrame);
  EXPECT_EQ(steps[0].frame, 3);
  EXPECT_EQ(steps[0].action, InputScriptStep::Action::Drag);
  EXPECT_EQ(steps[0].units, InputScriptUnits::Normalized);
  EXPECT_EQ(steps[0].b, (Vector2{0.3f, 0.4f}));
  EXPECT_EQ(steps[0].frames, 7);
  EXPECT_EQ(steps[1].trigger, InputScriptStep::Trigger::AfterScreen);
  EXPECT_EQ(steps[1].screen, "Root/MainView");
  EXPECT_EQ(steps[1].timeoutFrames, 60);
  // A wait for a screen with nothing after it is a step of its own that has no action.
  EXPECT_EQ(steps[1].action, InputScriptStep::Action::None);
  // In the script the inner quotes are escaped with backslashes; the parsed text has lost them.
  EXPECT_EQ(steps[2].text, "say \"hi\"");
  EXPECT_EQ(steps[3].action, InputScriptStep::Action::WaitSeconds);
  EXPECT_DOUBLE_EQ(steps[3].seconds, 1.5);
  EXPECT_EQ(steps[3].line, 5);
}

TEST_F(InputScriptTest, TapAtFrameNArrivesAtFrameN) {
  Target* button = Add("Button", kBox);
  // The first tap presses on 5 and lifts on 6. The second has no trigger, so it starts as soon as
  // the first is over, pressing on 7 and lifting on 8.
  auto parse = InputScript::Parse("at 5 tap 500 900\ntap 500 900\nwait 3\nback");
  ASSERT_TRUE(parse.Ok()) << parse.error;
  auto player = InputScriptPlayer::Play(std::move(*parse.script));
  std::vector<int64_t> backFrames;
  // The cap on frames ends the loop if the player gets stuck, and the state check below then fails
  // instead of the test hanging.
  while (!player->IsDone() && Frame() < 50) {
    Step();
    if (Input::GetKeyDown(KeyCode::Escape)) backFrames.push_back(Frame());
  }
  EXPECT_EQ(player->GetState(), InputScriptPlayer::State::Finished);
  EXPECT_EQ(button->downFrames, (std::vector<int64_t>{5, 7}));
  EXPECT_EQ(button->clickFrames, (std::vector<int64_t>{6, 8}));
  EXPECT_EQ(backFrames, (std::vector<int64_t>{12})) << "the second tap ends at 8; 9, 10, 11 wait";
}

TEST_F(InputScriptTest, WaitsForAScreenAndFailsOnItsTimeout) {
  Target* button = Add("Button", kBox);
  GameObject* screen = GameObject::Create("MainView");
  // The object exists but is inactive, which must not satisfy the wait.
  screen->SetActive(false);
  auto parse = InputScript::Parse("after screen MainView tap 500 900\nafter screen Missing timeout 5\ntap 1 1");
  ASSERT_TRUE(parse.Ok()) << parse.error;
  LogCapture capture;
  auto player = InputScriptPlayer::Play(std::move(*parse.script));
  Step(10);
  EXPECT_TRUE(button->downFrames.empty());
  // Ten frames have passed, so the next one is 11. The tap must press in the very frame that first
  // finds the screen active.
  screen->SetActive(true);
  Step();
  EXPECT_EQ(button->downFrames, (std::vector<int64_t>{11}));
  // The tap needs one more frame to lift and the wait for the missing screen runs out after 5, so
  // ten frames are enough to reach the failure.
  Step(10);
  EXPECT_EQ(player->GetState(), InputScriptPlayer::State::Failed);
  EXPECT_NE(player->Error().find("line 2: screen 'Missing' did not become active within 5 frames"), std::string::npos)
      << player->Error();
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "line 2"));
}

TEST_F(InputScriptTest, PauseResumeAndNetworkStepsBackgroundTheAppAndChangeItsConnections) {
  auto parse = InputScript::Parse("pause\nwait 2\nresume\nnetwork wifi,vpn\nwait 1\nnetwork none");
  ASSERT_TRUE(parse.Ok()) << parse.error;
  std::vector<std::string> seen;
  // The listener holds references to locals of this test, so it is removed below before they go
  // away. It notes the engine's flags at the moment of each change, which is what proves the order
  // of the steps.
  const int listener = ActivityState::AddListener([&](bool started) {
    seen.push_back(std::string(started ? "started" : "stopped") + " paused=" + (engine.IsPaused() ? "1" : "0") +
                   " focus=" + (engine.HasFocus() ? "1" : "0"));
  });
  auto player = InputScriptPlayer::Play(std::move(*parse.script));
  std::vector<std::vector<std::string>> networks;
  while (!player->IsDone() && Frame() < 30) {
    Step();
    auto now = DeviceInfo::Instance().NetworkConnections();
    // Stores a set of connections only when it differs from the last one, so the frames spent
    // waiting add nothing. The first entry is the state after the reset in SetUp, before any
    // network step has run.
    if (networks.empty() || networks.back() != now) networks.push_back(now);
  }
  ActivityState::RemoveListener(listener);
  EXPECT_EQ(player->GetState(), InputScriptPlayer::State::Finished);
  // Leaving: focus lost and paused before the activity stops; coming back: started, then resumed.
  EXPECT_EQ(seen, (std::vector<std::string>{"stopped paused=1 focus=0", "started paused=1 focus=0"}));
  EXPECT_FALSE(engine.IsPaused());
  EXPECT_TRUE(engine.HasFocus());
  EXPECT_EQ(networks, (std::vector<std::vector<std::string>>{{"wifi"}, {"wifi", "vpn"}, {}}));
}

TEST_F(InputScriptTest, UnitsMapOntoTheScreen) {
  // Half the design size in each direction, so design units and screen pixels differ and a mix-up
  // would show.
  DeviceInfo::Instance().SetScreenSize(540, 960);
  auto parse = InputScript::Parse(
      "press 0 540 960\nrelease 0 540 960\n"
      "units normalized\npress 1 0.25 1\nrelease 1 0.25 1\n"
      "units screen\npress 2 7 9");
  ASSERT_TRUE(parse.Ok()) << parse.error;
  // The returned handle is dropped at once, and the steps are still expected to run.
  InputScriptPlayer::Play(std::move(*parse.script));
  std::vector<Vector2> began;
  for (int i = 0; i < 8; ++i) {
    Step();
    // A finger is in its first phase for one frame, so each press is gathered once, in order.
    for (const Touch& touch : Input::Touches())
      if (touch.phase == TouchPhase::Began) began.push_back(touch.position);
  }
  // Without a units line, 540 and 960 are design units and halve to 270 and 480. Normalized values
  // multiply the screen size: 0.25 * 540 = 135 and 1 * 960 = 960. Screen units pass through
  // unchanged.
  EXPECT_EQ(began, (std::vector<Vector2>{{270, 480}, {135, 960}, {7, 9}}));
}
