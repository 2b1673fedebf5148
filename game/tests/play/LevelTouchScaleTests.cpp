// The zoom gesture on the real board with routed input: pinch ratios and their clamp, the point
// under the fingers, one-finger pans and their thresholds, taps right after a pan, the wheel and
// the right-drag of a desktop, and what a finished gesture reports.
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "engine/input/InputBackend.h"
#include "game/foundation/EventMgr.h"
#include "game/foundation/GameEvents.h"
#include "game/play/ScaleObject.h"
#include "game/tests/play/BoardFixture.h"

namespace game {
namespace {

// Feeds touch, wheel and mouse input to a started level and reads the result off the two picture
// rects, which must keep the same scale and pan. SetUp starts a main level and keeps its zoom
// component. Tests that compare several gestures call Reset between them, because scale, pan and
// the state of a gesture carry over. Injected input is stamped with frame numbers, so the tests
// also control how long a gesture lasts and how soon the next one follows.
class LevelTouchScaleTest : public testing::BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    ASSERT_NE(StartMainLevel(6), nullptr);
    zoom = Zoom();
    ASSERT_NE(zoom, nullptr);
    ASSERT_TRUE(zoom->IsInited());
  }
  float Scale() const { return PictureRect(1)->localScale.x; }
  engine::Vector2 Pan() const { return PictureRect(1)->anchoredPosition; }
  void ZoomTo(float scale) {
    // ChangeScale takes a factor on the current scale, not a target. Going from 1.5 to 2 passes
    // 1.333.
    zoom->OriginScale()->ChangeScale(scale / zoom->Scale(), {0, 0}, {0, 0});
    Step();
  }
  // A point of the upper picture away from its centre and from every difference's tap areas.
  engine::Vector2 FreePoint() const {
    const engine::Vector2 c = FrameCentre(1);
    // Twelve offsets from the centre are tried, and the first outside both the image and the
    // _btnMinRect of every difference is taken. A tap there is sure to be a miss and not a find.
    for (float dx : {-300.0f, 300.0f, -150.0f, 150.0f})
      for (float dy : {-180.0f, 180.0f, 0.0f}) {
        const engine::Vector2 p{c.x + dx, c.y + dy};
        bool onItem = false;
        for (const auto& [id, item] : Board()->OriginDiffDict())
          for (engine::Component* part : {static_cast<engine::Component*>(item->ImgDiff.Get()),
                                          static_cast<engine::Component*>(item->_btnMinRect.Get())})
            onItem = onItem || engine::RectTransform::Of(part->GetGameObject())->WorldRect().Contains(p);
        if (!onItem) return p;
      }
    // Fails the test but still returns a point, so the caller can run on.
    ADD_FAILURE() << "no free point";
    return c;
  }

  LevelTouchScale* zoom = nullptr;
};

TEST_F(LevelTouchScaleTest, APinchScalesByTheFingersDistanceRatioClampedToOneAndTwo) {
  struct Case {
    float from;
    float d1, d2;
    float expected;
  };
  // The result is the start scale times d2 / d1, held between 1 and 2: 1.5 × 300 / 100 = 4.5 gives
  // 2, 1 × 100 / 300 gives 1, 2 × 100 / 200 = 1. In the last case the divisor is raised to 10, so
  // 15 / 10 = 1.5 where 15 / 5 would have hit the limit of 2.
  for (const Case& c : {Case{1.5f, 100, 300, 2}, Case{1, 300, 100, 1}, Case{1, 100, 170, 1.7f}, Case{2, 200, 100, 1},
                        Case{1, 5, 15, 1.5f}}) {  // fingers 5 px apart count as 10
    SCOPED_TRACE(::testing::PrintToString(c.d1) + " -> " + ::testing::PrintToString(c.d2));
    zoom->Reset();
    ZoomTo(c.from);
    RunTo(engine::InputInjector::Pinch(FrameCentre(1), c.d1, c.d2, 10));
    EXPECT_NEAR(Scale(), c.expected, 1e-4);
    EXPECT_EQ(PictureRect(2)->localScale.x, Scale()) << "the other picture follows";
  }
}

TEST_F(LevelTouchScaleTest, ThePointUnderTheFingersStaysPutOnEitherPicture) {
  for (int half : {1, 2}) {
    SCOPED_TRACE(half);
    zoom->Reset();
    Step();
    // Off the centre on purpose: a zoom about the picture's middle would keep the centre still but
    // move this point.
    const engine::Vector2 centre = FrameCentre(half) + engine::Vector2{140, -90};
    // The board counts its pictures from 0 while the fixture's halves count from 1.
    const auto before = Board()->ScreenToPicture(half - 1, centre);
    ASSERT_TRUE(before.has_value());
    RunTo(engine::InputInjector::Pinch(centre, 120, 200, 12));
    // 200 / 120 is about 1.67, below the limit of 2, so the clamp plays no part in where the point
    // ends up.
    ASSERT_NEAR(Scale(), 200.0f / 120, 1e-3);
    const engine::Vector2 after = Board()->PictureToScreen(half - 1, *before);
    EXPECT_NEAR(after.x, centre.x, 1) << "within a pixel";
    EXPECT_NEAR(after.y, centre.y, 1);
    EXPECT_EQ(PictureRect(1)->anchoredPosition, PictureRect(2)->anchoredPosition);
  }
}

TEST_F(LevelTouchScaleTest, AOneFingerPanNeedsTimeAndDistanceAndAZoom) {
  struct Case {
    float scale;
    float pixels;
    int frames;
    bool pans;
  };
  for (const Case& c : {Case{2, 50, 6, false},     // 0.1 s: too soon
                        Case{2, 50, 30, false},    // 2500 px²: too short
                        Case{2, 120, 30, true},    // past 0.125 s and 6000 px²
                        Case{1, 120, 30, false}}) {  // nothing to move at scale 1
    SCOPED_TRACE(::testing::PrintToString(c.pixels) + " px in " + ::testing::PrintToString(c.frames) + " frames");
    zoom->Reset();
    ZoomTo(c.scale);
    const engine::Vector2 before = Pan();
    const engine::Vector2 from = FrameCentre(1);
    // Distance is compared squared: 120 px is 14400 px², well past 6000, and 30 frames are 0.5 s.
    // At scale 1 the same drag leaves the picture where it is.
    RunTo(engine::InputInjector::Drag(from, from + engine::Vector2{c.pixels, 0}, c.frames), 10);
    EXPECT_EQ(Pan().x != before.x, c.pans);
    EXPECT_EQ(PictureRect(2)->anchoredPosition, Pan());
  }
}

// The finger left on the picture after a pinch lifts within 0.1 s of the other: not a miss.
TEST_F(LevelTouchScaleTest, TheLastFingerOfAGestureLiftingAtOnceIsNotAMissButALaterTapIs) {
  const engine::Vector2 press = FreePoint();
  engine::InputInjector::Press(0, press);
  int64_t frame = engine::InputInjector::Press(1, press + engine::Vector2{200, 0});
  // Each move gets a frame of its own, widening the gap from 200 to 360 px in four steps of 40.
  for (int i = 1; i <= 4; ++i) frame = engine::InputInjector::Move(1, press + engine::Vector2{200.0f + 40 * i, 0}, frame + 1);
  // No extra frames run after this release, because the other finger has to lift inside the 0.1 s
  // window.
  RunTo(engine::InputInjector::Release(1, press + engine::Vector2{360, 0}, frame + 1), 0);
  ASSERT_GT(Scale(), 1);
  EXPECT_TRUE(LevelTouchScale::IsTouchOp);
  // The free point is looked up again, since the zoom has moved the tap areas on the screen.
  const engine::Vector2 lift = FreePoint();
  engine::InputInjector::Move(0, lift);
  RunTo(engine::InputInjector::Release(0, lift, engine::InputInjector::NextFrame() + 1), 1);  // 2 frames: 0.033 s
  EXPECT_EQ(LevelStatisticsData::ClickMissCount, 0);
  // The mark of a running gesture wears off by itself; once it has, the same kind of tap counts as
  // a miss again.
  Seconds(0.2f);
  EXPECT_FALSE(LevelTouchScale::IsTouchOp);
  RunTo(engine::InputInjector::Tap(FreePoint()), 2);
  EXPECT_EQ(LevelStatisticsData::ClickMissCount, 1);
}

TEST_F(LevelTouchScaleTest, TheWheelZoomsAtThePointerAndARightDragPans) {
  const engine::Vector2 pointer = FrameCentre(2) + engine::Vector2{-200, 60};
  const auto under = Board()->ScreenToPicture(1, pointer);
  ASSERT_TRUE(under.has_value());
  // Five notches add 0.5 to the scale of 1.
  RunTo(engine::InputInjector::Scroll(pointer, {0, 5}));
  EXPECT_NEAR(Scale(), 1.5f, 1e-4) << "a notch adds 0.1";
  const engine::Vector2 still = Board()->PictureToScreen(1, *under);
  EXPECT_NEAR(still.x, pointer.x, 1);
  EXPECT_NEAR(still.y, pointer.y, 1);

  const engine::Vector2 before = Pan();
  engine::InputBackend::Feed(engine::RawInputEvent::Mouse(engine::RawInputType::MouseDown, 1, pointer));
  Step();
  // Five moves of 10 px, one per frame, make 50 px. That is 2500 px², too short for a finger pan,
  // but the right-drag moves the picture by the full distance.
  for (int i = 1; i <= 5; ++i) {
    engine::InputBackend::MouseMove(pointer + engine::Vector2{10.0f * i, 0});
    Step();
  }
  engine::InputBackend::Feed(engine::RawInputEvent::Mouse(engine::RawInputType::MouseUp, 1, pointer + engine::Vector2{50, 0}));
  Step();
  EXPECT_NEAR(Pan().x - before.x, 50 * LevelTouchScale::TouchMoveSpeedMul, 1e-3) << "the finger pan's speed";
  EXPECT_EQ(LevelStatisticsData::ClickMissCount, 0) << "a right click is no tap";
}

// The window's Ctrl + left-drag is the engine's emulated two-finger pinch: the same gesture.
TEST_F(LevelTouchScaleTest, CtrlAndALeftDragPinchLikeTwoFingers) {
  const engine::Vector2 c = FrameCentre(1);
  engine::InputBackend::MouseMove(c);
  engine::InputBackend::Key(engine::KeyCode::LeftControl, true);
  Step();
  engine::InputBackend::MouseButton(0, true, c);  // fingers at c and 100 px left of it
  Step();
  // The second finger mirrors the first, so moving one by 20 px widens the gap by 40: 140 / 100 =
  // 1.4.
  engine::InputBackend::MouseMove(c + engine::Vector2{20, 0});  // 140 px apart
  Step();
  engine::InputBackend::MouseButton(0, false, c + engine::Vector2{20, 0});
  engine::InputBackend::Key(engine::KeyCode::LeftControl, false);
  Seconds(0.2f);
  EXPECT_NEAR(Scale(), 1.4f, 1e-3);
  EXPECT_EQ(LevelStatisticsData::ClickMissCount, 0);
}

TEST_F(LevelTouchScaleTest, AFinishedPinchSendsLevelScaleOncePerLevel) {
  const int before = Count("level_scale");
  // Both pinches finish on the same level, but only the first is reported.
  for (int i = 0; i < 2; ++i) RunTo(engine::InputInjector::Pinch(FrameCentre(1), 100, 150, 5), 3);
  EXPECT_EQ(Count("level_scale"), before + 1);
  EXPECT_TRUE(LevelManager::Instance().IsLevelOperateScale);
  // A new level makes the report possible again, so the next pinch adds a second one.
  ASSERT_NE(StartMainLevel(7), nullptr);
  EXPECT_EQ(Scale(), 1) << "every level starts unzoomed";
  RunTo(engine::InputInjector::Pinch(FrameCentre(1), 100, 150, 5), 3);
  EXPECT_EQ(Count("level_scale"), before + 2);
}

TEST_F(LevelTouchScaleTest, TheZoomButtonShowsWhileZoomedAndTakesTheZoomBackToRest) {
  engine::GameObject* button = Board()->_btnZoom->GetGameObject();
  EXPECT_FALSE(button->ActiveSelf());
  RunTo(engine::InputInjector::Pinch(FrameCentre(1), 100, 180, 5), 3);
  ASSERT_TRUE(button->ActiveSelf());
  // The rect is read while the button is shown, and its middle is tapped through routed input, so
  // anything covering the button would make this fail.
  const engine::Rect r = engine::RectTransform::Of(button)->WorldRect();
  RunTo(engine::InputInjector::Tap({r.x + r.width / 2, r.y + r.height / 2}), 2);
  Seconds(0.3f);
  EXPECT_FLOAT_EQ(Scale(), 1);
  EXPECT_FALSE(button->ActiveSelf());
}

TEST_F(LevelTouchScaleTest, ResetScaleTweensBackToOneOnTheFrameClock) {
  ZoomTo(2);
  // The pan gives the way back something to undo: at scale 1 the clamp leaves no room and must
  // bring the picture to (0, 0).
  zoom->OriginScale()->ChangePos({300, 0});
  zoom->OriginScale()->ResetScale(0.3f);
  // 0.15 s is halfway through the 0.3 s tween, so the scale has to lie strictly between 1 and 2.
  // Another 0.2 s carries it past the end.
  Seconds(0.15f);
  EXPECT_GT(Scale(), 1);
  EXPECT_LT(Scale(), 2);
  EXPECT_EQ(PictureRect(2)->localScale.x, Scale());
  Seconds(0.2f);
  EXPECT_EQ(Scale(), 1);
  EXPECT_EQ(Pan(), (engine::Vector2{0, 0})) << "centred by the clamp";
}

// Every zoom a player has ends the lesson's zoom step: fingers, the wheel, the window's Ctrl-drag.
TEST_F(LevelTouchScaleTest, TheTutorialsZoomStepEndsWithTheFirstFinishedZoomOfAnyKind) {
  int finished = 0;
  EventMgr::Instance().AddListener<EventFinishScaleTutorial>(
      EventDelegate<EventFinishScaleTutorial>([&](const EventFinishScaleTutorial&) { ++finished; }));
  int movedTo = 0;
  const std::vector<std::pair<const char*, std::function<void()>>> gestures = {
      {"pinch", [&] { RunTo(engine::InputInjector::Pinch(FrameCentre(1), 100, 160, 6), 2); }},
      {"wheel",
       [&] {
         // Notches a few frames apart are one turn of the wheel: the step ends after the last.
         for (int i = 0; i < 3; ++i) RunTo(engine::InputInjector::Scroll(FrameCentre(2), {0, 1}), 4);
         EXPECT_EQ(finished, 0) << "still turning";
         // A wheel has no release, so its turn counts as finished once WheelGestureEnd has passed
         // without a notch. The extra 0.05 s steps over that limit.
         Seconds(LevelTouchScale::WheelGestureEnd + 0.05f);
         EXPECT_NEAR(Scale(), 1.3f, 1e-3);
       }},
      {"ctrl-drag",
       [&] {
         const engine::Vector2 c = FrameCentre(1);
         engine::InputBackend::MouseMove(c);
         engine::InputBackend::Key(engine::KeyCode::LeftControl, true);
         Step();
         engine::InputBackend::MouseButton(0, true, c);
         Step();
         // 30 px widens the gap from 100 to 160, a zoom to 1.6.
         engine::InputBackend::MouseMove(c + engine::Vector2{30, 0});
         Step();
         engine::InputBackend::MouseButton(0, false, c + engine::Vector2{30, 0});
         engine::InputBackend::Key(engine::KeyCode::LeftControl, false);
         Seconds(0.2f);
       }},
  };
  // Records which difference was asked for and calls done at once, so the step can finish without
  // waiting for a real move.
  zoom->onUserOperateScale = [&](int diffId, std::function<void()> done) {
    movedTo = diffId;
    done();
  };
  for (const auto& [name, gesture] : gestures) {
    SCOPED_TRACE(name);
    finished = movedTo = 0;
    zoom->Reset();
    // Set again for each gesture, because a finished step leaves the zoom disabled; without it the
    // next gesture would not end a step.
    zoom->SetCheckScaleOperate(true, 3);
    gesture();
    EXPECT_GT(Scale(), 1) << "the board took the zoom";
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(movedTo, 3) << "the difference of the step is brought into view";
    EXPECT_FALSE(zoom->Enabled()) << "the tutorial takes over until its next step";
  }
}

TEST_F(LevelTouchScaleTest, AWheelZoomCountsAsTheLevelsZoomOnce) {
  const int before = Count("level_scale");
  for (int i = 0; i < 2; ++i) {
    RunTo(engine::InputInjector::Scroll(FrameCentre(1), {0, 1}));
    // Waiting past WheelGestureEnd makes these two separate turns of the wheel, and still only one
    // report may follow.
    Seconds(LevelTouchScale::WheelGestureEnd + 0.05f);
  }
  EXPECT_EQ(Count("level_scale"), before + 1);
  RunTo(engine::InputInjector::Scroll({1, 1}, {0, 1}));
  Seconds(LevelTouchScale::WheelGestureEnd + 0.05f);
  EXPECT_EQ(Count("level_scale"), before + 1) << "a wheel off the board is no zoom";
}

}  // namespace
}  // namespace game
