/*
 * Drives the engine's input stack with synthetic events and checks each layer it passes through:
 * per-frame touch, mouse and key state, routing of pointer events to widgets, playback of input
 * scripts, and the JSON dump of the UI. A test queues events through the injector, the backend or
 * a script, runs whole engine frames with Step, and then reads the input state or what the small
 * recording widgets wrote down. Queued input takes effect only when a frame runs, so each check
 * belongs after the right number of steps. The widgets of one test share the fixture's log, which
 * makes the order of events across several objects checkable. Expected frame numbers count from
 * the fresh engine that each fixture owns.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/DeviceInfo.h"
#include "engine/input/EventSystem.h"
#include "engine/input/Input.h"
#include "engine/input/InputBackend.h"
#include "engine/input/InputInjector.h"
#include "engine/input/InputScript.h"
#include "engine/input/InputScriptPlayer.h"
#include "engine/input/UiDump.h"
#include "engine/input/UiRaycaster.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"

using namespace engine;

namespace {

constexpr float kDt = 1.0f / 60;

// A drawn widget that records every pointer event it gets, with the frame it came in.
class Target : public Behaviour<Target, Graphic>,
               public IPointerDownHandler,
               public IPointerUpHandler,
               public IPointerClickHandler,
               public IPointerEnterHandler,
               public IPointerExitHandler,
               public IScrollHandler {
 public:
  // Not owned. While null, no text is recorded, but downFrames and clickFrames still fill up.
  std::vector<std::string>* log = nullptr;
  std::vector<int64_t> downFrames, clickFrames;

  void OnPointerDown(PointerEventData&) override {
    downFrames.push_back(Engine::Current().Time().frameCount);
    Add("down");
  }
  void OnPointerUp(PointerEventData&) override { Add("up"); }
  void OnPointerClick(PointerEventData&) override {
    clickFrames.push_back(Engine::Current().Time().frameCount);
    Add("click");
  }
  void OnPointerEnter(PointerEventData&) override { Add("enter"); }
  void OnPointerExit(PointerEventData&) override { Add("exit"); }
  // The cast drops any fraction, so a scroll of -2.0 is logged as "scroll -2".
  void OnScroll(PointerEventData& data) override { Add("scroll " + std::to_string(static_cast<int>(data.scrollDelta.y))); }

 private:
  void Add(const std::string& what) {
    // The object's name goes first because several targets write to one log; Presses relies on the
    // single space before the event word.
    if (log) log->push_back(Name() + " " + what);
  }
};

// Flips `on` with each click it receives, so `on` tells an odd number of clicks from an even one.
// The base handler runs first to keep the click in the log and in clickFrames.
class SelectableTarget : public Behaviour<SelectableTarget, Target>, public ISelectable {
 public:
  bool interactable = true;
  bool on = false;
  bool IsInteractable() const override { return interactable; }
  void OnPointerClick(PointerEventData& data) override {
    Target::OnPointerClick(data);
    on = !on;
  }
};

// A scroll-view-like surface: takes the drag, not the press.
class DragSurface : public Behaviour<DragSurface, Graphic>,
                    public IInitializePotentialDragHandler,
                    public IBeginDragHandler,
                    public IDragHandler,
                    public IEndDragHandler {
 public:
  std::vector<std::string> events;
  // Grows together with the "drag" entries in `events`: one delta for each of them, in the same
  // order.
  std::vector<Vector2> deltas;
  void OnInitializePotentialDrag(PointerEventData&) override { events.push_back("init"); }
  void OnBeginDrag(PointerEventData&) override { events.push_back("begin"); }
  void OnDrag(PointerEventData& data) override {
    events.push_back("drag");
    deltas.push_back(data.delta);
  }
  void OnEndDrag(PointerEventData&) override { events.push_back("end"); }
};

// Misbehaves on pointer down: destroys its own object at once, or throws.
class Vandal : public Behaviour<Vandal, Graphic>, public IPointerDownHandler, public IPointerClickHandler {
 public:
  bool throws = false;
  void OnPointerDown(PointerEventData&) override {
    // Throws before reaching the destruction, so a throwing Vandal leaves its object alive and the
    // other components on it can still be checked.
    if (throws) throw std::runtime_error("boom");
    // Must stay the last statement: it destroys the object this component belongs to, so no member
    // may be touched afterwards.
    DestroyImmediate(GetGameObject());
  }
  void OnPointerClick(PointerEventData&) override {}
};

// Takes hits and handles nothing, like a modal's dimming mask.
class Blocker : public Behaviour<Blocker, Graphic> {};

class FocusRecorder : public Behaviour<FocusRecorder> {
 public:
  // One entry per call, so a repeated notification shows up as an extra element and not just as
  // the same final state.
  std::vector<bool> seen;
  void OnApplicationFocus(bool focused) override { seen.push_back(focused); }
};

// A portrait screen at the design resolution, so canvas units are screen pixels.
class InputTest : public ::testing::Test {
 public:
  // The engine is a member and therefore exists before this runs, which the objects created here
  // need. The canvas comes first because Add and Group use it as the default parent.
  void SetUp() override {
    DeviceInfo::Instance().Reset();
    canvas = MakeCanvas("Canvas", 0);
    events = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
  }
  // DeviceInfo outlives the fixture, and UnitsMapOntoTheScreen changes the screen size in it.
  // Without this reset the 540 x 960 screen would still be set after that test.
  void TearDown() override { DeviceInfo::Instance().Reset(); }

  Canvas* MakeCanvas(const char* name, int order) {
    auto* object = GameObject::Create(name);
    object->AddComponent<CanvasScaler>();
    auto* made = object->AddComponent<Canvas>();
    made->sortingOrder = order;
    return made;
  }

  // Places the object's rectangle at `screen` (parents are unscaled).
  static void Place(GameObject* object, Rect screen) {
    RectTransform* rect = RectTransform::Of(object);
    // With both anchors at one point, sizeDelta is the whole size and not an addition to the
    // parent's; with the pivot at zero, the position set below is the rectangle's own corner.
    rect->anchorMin = rect->anchorMax = rect->pivot = {0, 0};
    rect->sizeDelta = screen.Size();
    // Takes screen coordinates whatever the parent is, so a child placed at kBox inside a parent
    // at kBox covers exactly the same area.
    rect->SetPosition({screen.x, screen.y, 0});
  }

  // Creates an object under `parent`, or under the fixture's canvas if that is null, places it and
  // adds the component. Later calls with the same parent give later siblings, which lie in front,
  // so the order of Add calls matters to the routing tests.
  template <class T = Target>
  T* Add(const char* name, Rect screen, GameObject* parent = nullptr) {
    auto* object = GameObject::Create(name, parent ? parent : canvas->GetGameObject());
    Place(object, screen);
    T* made = object->AddComponent<T>();
    // Has to be a compile-time branch, since types such as DragSurface and Blocker have no `log`
    // member and would not compile with a plain if.
    if constexpr (std::is_base_of_v<Target, T>) made->log = &log;
    return made;
  }

  // A full-screen container without a graphic.
  GameObject* Group(const char* name, GameObject* parent = nullptr) {
    // Having no graphic, a group takes no hits itself. It serves to hold children in a chosen
    // order and to carry a CanvasGroup or mask that acts on them.
    auto* object = GameObject::Create(name, parent ? parent : canvas->GetGameObject());
    RectTransform::Of(object)->Stretch();
    return object;
  }

  // Runs the frames at a fixed time step. Frame() then gives the number of the last frame run: 0
  // on a fresh engine, 3 after Step(3).
  void Step(int frames = 1) { engine.RunFrames(frames, kDt); }
  int64_t Frame() const { return engine.Time().frameCount; }

  Engine engine;
  Canvas* canvas = nullptr;
  EventSystem* events = nullptr;
  std::vector<std::string> log;
};

using InputStateTest = InputTest;
using InputEventTest = InputTest;
using InputScriptTest = InputTest;
using InputDumpTest = InputTest;
using Strings = std::vector<std::string>;

// Down, up and click only.
Strings Presses(const Strings& log) {
  Strings kept;
  // Works by dropping the hover lines, so a scroll entry would be kept as well.
  for (const auto& line : log)
    if (line.find(" enter") == std::string::npos && line.find(" exit") == std::string::npos) kept.push_back(line);
  return kept;
}
// Spans x from 400 to 600 and y from 800 to 1000, with kInBox at its centre. Nearly all routing
// tests tap there.
const Rect kBox{400, 800, 200, 200};
const Vector2 kInBox{500, 900};

}  // namespace

// ---------------------------------------------------------------------------
// Input state

TEST_F(InputStateTest, TouchPhasesFollowTheFingerAcrossFrames) {
  InputInjector::Press(3, {100, 100});
  Step();
  ASSERT_EQ(Input::TouchCount(), 1);
  Touch touch = Input::GetTouch(0);
  EXPECT_EQ(touch.fingerId, 3);
  EXPECT_EQ(touch.phase, TouchPhase::Began);
  EXPECT_EQ(touch.deltaPosition, Vector2{});

  InputInjector::Move(3, {130, 90});
  Step();
  touch = Input::GetTouch(0);
  EXPECT_EQ(touch.phase, TouchPhase::Moved);
  // The delta is the change since the previous frame: 130 - 100 = 30 and 90 - 100 = -10.
  EXPECT_EQ(touch.deltaPosition, (Vector2{30, -10}));

  // A frame without any event for the finger turns Moved into Stationary and clears the delta.
  Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2{});

  InputInjector::Release(3, {140, 90});
  Step();
  touch = Input::GetTouch(0);
  EXPECT_EQ(touch.phase, TouchPhase::Ended);
  // The release carries a position of its own, and the step from x = 130 to 140 still counts as
  // movement in the Ended frame.
  EXPECT_EQ(touch.deltaPosition, (Vector2{10, 0}));

  // An ended touch is listed for the one frame that reports its end and is gone in the next.
  Step();
  EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputStateTest, QuickTapsCountUpAtOnePlace) {
  // Tap returns the frame of its release, so end + 1 starts the next tap right after it. The three
  // taps fill frames 1-2, 3-4 and 5-6, which is why the loop runs six frames.
  int64_t end = InputInjector::Tap({200, 200});
  end = InputInjector::Tap({210, 205}, end + 1);
  // Far from the second tap, so the count starts again at 1, while the 10 by 5 pixel shift between
  // the first two still counted as the same place.
  InputInjector::Tap({700, 700}, end + 1);
  std::vector<int> tapCounts;
  for (int i = 0; i < 6; ++i) {
    Step();
    // Samples only the first frame of each touch, so every tap adds one number.
    if (Input::TouchCount() == 1 && Input::GetTouch(0).phase == TouchPhase::Began)
      tapCounts.push_back(Input::GetTouch(0).tapCount);
  }
  EXPECT_EQ(tapCounts, (std::vector<int>{1, 2, 1}));
}

TEST_F(InputStateTest, PressAndReleaseInOneBatchAreSeenInTwoFrames) {
  // A quick click or key tap that the window reports between two frames.
  InputBackend::MouseButton(0, true, {50, 60});
  // Arrives before any frame has seen the press. Applying both at once would hide the click from
  // code that polls once a frame, so the release waits for the second frame.
  InputBackend::MouseButton(0, false, {50, 60});
  // Queued behind the held-back release, and the order of events is kept: the key goes down in the
  // second frame along with the mouse release, and comes up in the third.
  InputBackend::Key(KeyCode::Escape, true);
  InputBackend::Key(KeyCode::Escape, false);
  Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_TRUE(Input::GetTouch(0).fromMouse);
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape)) << "events after the held-back release wait too";

  Step();
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));

  Step();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputStateTest, BackKeyIsDownOnOneFrameOnly) {
  // Presses Escape for one frame and releases it in the next, so `held` is true once and `up`
  // follows one frame later.
  InputInjector::Back();
  std::vector<bool> down, held, up;
  for (int i = 0; i < 4; ++i) {
    Step();
    down.push_back(Input::GetKeyDown(KeyCode::Escape));
    held.push_back(Input::GetKey(KeyCode::Escape));
    up.push_back(Input::GetKeyUp(KeyCode::Escape));
  }
  EXPECT_EQ(down, (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ(held, (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ(up, (std::vector<bool>{false, true, false, false}));

  // The window's auto-repeat is no second press.
  InputBackend::Key(KeyCode::Escape, true);
  Step();
  // A second key-down without a key-up between. The key stays held, but GetKeyDown must not report
  // it again.
  InputBackend::Key(KeyCode::Escape, true);
  Step();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
}

TEST_F(InputStateTest, TextAndEditingKeysFillTheInputString) {
  InputInjector::Text("ab");
  // Editing keys enter the same string as typed text, at the place where they were pressed:
  // backspace becomes \b between "ab" and "é".
  InputBackend::Key(KeyCode::Backspace, true);
  InputInjector::Text("é");
  Step();
  EXPECT_EQ(Input::InputString(), "ab\bé");
  // The string holds the input of one frame only, so a frame without typing leaves it empty.
  Step();
  EXPECT_EQ(Input::InputString(), "");
}

TEST(InputKeyCodeTest, NamesRoundTripAndAliasesResolve) {
  // Walks every code from 1 up, so a key whose name does not parse back to the same key fails here
  // with that name in the message.
  for (int i = 1; i < kKeyCodeCount; ++i) {
    auto key = static_cast<KeyCode>(i);
    EXPECT_EQ(KeyCodeFromName(KeyCodeName(key)), key) << KeyCodeName(key);
  }
  EXPECT_EQ(KeyCodeFromName("back"), KeyCode::Escape);
  EXPECT_EQ(KeyCodeFromName("7"), KeyCode::Alpha7);
  EXPECT_EQ(KeyCodeFromName("q"), KeyCode::Q);
  EXPECT_FALSE(KeyCodeFromName("Hyper").has_value());
}

TEST_F(InputStateTest, MultiTouchOffReportsOnlyTheFirstFinger) {
  Input::SetMultiTouchEnabled(false);
  InputInjector::Press(0, {100, 100});
  InputInjector::Press(1, {300, 300});
  Step();
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  // The ignored finger stays ignored after the first lifts, until it lifts too.
  InputInjector::Release(0, {100, 100});
  // The first frame ends finger 0; the second shows that finger 1, though still down, does not
  // take its place.
  Step(2);
  InputInjector::Move(1, {310, 300});
  Step();
  EXPECT_EQ(Input::TouchCount(), 0);
  InputInjector::Release(1, {310, 300});
  // One frame after the release, so finger 1 is seen to lift before it comes down again. This new
  // press is the first finger and is reported.
  InputInjector::Press(1, {50, 50}, InputInjector::NextFrame() + 1);
  Step(2);
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
}

TEST_F(InputStateTest, FocusLossCancelsHeldInputAndReachesTheEngine) {
  auto* recorder = GameObject::Create("focus")->AddComponent<FocusRecorder>();
  InputInjector::Press(0, {100, 100});
  InputBackend::Key(KeyCode::A, true);
  Step();
  InputBackend::Focus(false);
  Step();
  EXPECT_FALSE(engine.HasFocus());
  // Exactly one entry: the change is announced once, not in every frame without focus.
  EXPECT_EQ(recorder->seen, (std::vector<bool>{false}));
  ASSERT_EQ(Input::TouchCount(), 1);
  // Canceled instead of Ended lets listeners tell a lost touch from a real lift. The held key, by
  // contrast, gets an ordinary key-up.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::A));
  EXPECT_FALSE(Input::GetKey(KeyCode::A));
  InputBackend::Focus(true);
  Step();
  EXPECT_TRUE(engine.HasFocus());
  // The finger was never released by the test, yet regaining focus does not bring the canceled
  // touch back.
  EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputStateTest, CtrlDragEmulatesAPinchAboutTheCentre) {
  const Vector2 centre{500, 900};
  // Moves the cursor before Ctrl goes down, because the place where the modifier is pressed
  // becomes the centre of the pinch.
  InputBackend::MouseMove(centre);
  InputBackend::Key(KeyCode::LeftControl, true);
  InputBackend::MouseMove(centre + Vector2{60, 0});
  InputBackend::MouseButton(0, true, centre + Vector2{60, 0});
  Step();
  ASSERT_EQ(Input::TouchCount(), 2);
  auto distance = [] { return Vector2::Distance(Input::GetTouch(0).position, Input::GetTouch(1).position); };
  // The second finger mirrors the cursor through the centre: 60 px on each side gives 120. With
  // the cursor at 100 px below, the distance becomes 200.
  EXPECT_FLOAT_EQ(distance(), 120);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);

  InputBackend::MouseMove(centre + Vector2{100, 0});
  Step();
  EXPECT_FLOAT_EQ(distance(), 200);
  EXPECT_EQ(Input::GetTouch(0).position, centre + Vector2(100, 0));
  EXPECT_EQ(Input::GetTouch(1).position, centre - Vector2(100, 0));
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);

  InputBackend::MouseButton(0, false, centre + Vector2{100, 0});
  Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  // Releasing the one mouse button ends both fingers in the same frame.
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);

  // Without the modifier the mouse is one finger; pressing at the centre starts 100 px apart.
  InputBackend::Key(KeyCode::LeftControl, false);
  InputBackend::MouseButton(0, true, centre);
  Step(2);
  EXPECT_EQ(Input::TouchCount(), 1);
  InputBackend::MouseButton(0, false, centre);
  InputBackend::Key(KeyCode::RightControl, true);
  InputBackend::MouseButton(0, true, centre);
  Step(3);
  ASSERT_EQ(Input::TouchCount(), 2);
  // Mirroring a cursor that sits on the centre would put both fingers on one point, at distance 0;
  // the starting gap avoids that.
  EXPECT_FLOAT_EQ(distance(), 100);
}

TEST_F(InputStateTest, InjectedPinchChangesTheFingerDistance) {
  int64_t end = InputInjector::Pinch({540, 960}, 100, 300, 4);
  // One frame for the press, four for the moves and one for the release make 6.
  EXPECT_EQ(end, 6);
  std::vector<float> distances;
  while (Frame() < end) {
    Step();
    ASSERT_EQ(Input::TouchCount(), 2);
    Touch a = Input::GetTouch(0), b = Input::GetTouch(1);
    distances.push_back(Vector2::Distance(a.position, b.position));
    // The midpoint must stay put in every frame, so the gesture is a pure zoom with no panning
    // mixed in.
    EXPECT_EQ((a.position + b.position) / 2, (Vector2{540, 960}));
  }
  // Four moves from 100 to 300 are 50 px each. The last 300 appears twice because the release
  // happens where the final move ended.
  EXPECT_EQ(distances, (std::vector<float>{100, 150, 200, 250, 300, 300}));
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
}

TEST_F(InputStateTest, InjectorRefusesBadArguments) {
  LogCapture capture;
  InputInjector::Press(-2, {1, 1});
  // A refused call logs an error and queues nothing, so the step below finds no touch. It does not
  // throw.
  InputInjector::Tap({NAN, 1});
  Step();
  EXPECT_EQ(Input::TouchCount(), 0);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "pointer id of 0 or more"));
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "non-finite"));
  // An index past the end is logged too, and the call still returns, so the result can be ignored
  // here.
  Input::GetTouch(5);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "out of range"));
}

// ---------------------------------------------------------------------------
// Event system

TEST_F(InputEventTest, TapReachesOnlyTheTopTarget) {
  struct Case {
    const char* what;
    std::function<void(InputTest&)> build;  // makes "Under" and "Over" covering kInBox
  };
  const Case cases[] = {
      {"later sibling", [](InputTest& t) { t.Add("Under", kBox); t.Add("Over", kBox); }},
      {"child over parent",
       [](InputTest& t) { t.Add("Over", kBox, t.Add("Under", kBox)->GetGameObject()); }},
      {"higher canvas made first",
       [](InputTest& t) {
         // Made before "Under", so creation order alone would put it behind; its canvas order of 5
         // against 0 has to decide.
         t.Add("Over", kBox, t.MakeCanvas("Top", 5)->GetGameObject());
         t.Add("Under", kBox);
       }},
      {"nested canvas with its own order",
       [](InputTest& t) {
         GameObject* nested = t.Group("Nested");
         auto* nestedCanvas = nested->AddComponent<Canvas>();
         // Makes the nested canvas sort by its own number. By sibling order "Under", which is
         // added later, would otherwise be in front.
         nestedCanvas->overrideSorting = true;
         nestedCanvas->sortingOrder = 3;
         t.Add("Over", kBox, nested);
         t.Add("Under", kBox);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (GameObject* child : canvas->GetGameObject()->Children()) DestroyImmediate(child);
    // The "Top" canvas is a root object, so clearing the children of the fixture's canvas does not
    // reach it.
    if (GameObject* top = FindObject("Top")) DestroyImmediate(top);
    c.build(*this);
    log.clear();
    InputInjector::Tap(kInBox);
    Step(2);
    EXPECT_EQ(Presses(log), (Strings{"Over down", "Over up", "Over click"}));
    // Lists everything under the point, front to back, while the tap itself went to the first
    // entry only.
    auto hits = events->RaycastAll(kInBox);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject->Name(), "Over");
    EXPECT_EQ(hits[1].gameObject->Name(), "Under");
  }
}

TEST_F(InputEventTest, RaycastAgreesWithRectanglesUnderRotationScaleAndAnchors) {
  // Builds a rotated, unevenly scaled parent with graphics under it, then compares the raycaster
  // at many points with a direct rectangle test on each graphic. The direct test is the reference,
  // so an error in how the raycaster applies parent transforms shows as a mismatch.
  GameObject* turned = Group("Turned");
  auto* turnedRect = RectTransform::Of(turned);
  turnedRect->anchorMin = {0.2f, 0.3f};
  turnedRect->anchorMax = {0.7f, 0.6f};
  turnedRect->pivot = {0.3f, 0.8f};
  turnedRect->localEulerZ = 25;
  turnedRect->localScale = {1.3f, 0.7f, 1};
  turnedRect->anchoredPosition = {-40, 30};
  GameObject* plain = GameObject::Create("Plain", turned);  // no rect transform of its own
  std::vector<Graphic*> graphics;
  for (int i = 0; i < 4; ++i) {
    // Odd graphics hang below the plain object and even ones directly below the turned one, so
    // both kinds of parent chain are covered.
    auto* object = GameObject::Create("G" + std::to_string(i), i % 2 ? plain : turned);
    auto* rect = RectTransform::Of(object);
    rect->anchorMin = {0.1f * i, 0.2f};
    rect->anchorMax = {0.1f * i + 0.3f, 0.9f};
    rect->pivot = {0.2f * i, 0.5f};
    rect->sizeDelta = {30.0f * i, -20};
    rect->anchoredPosition = {10.0f * i, -15.0f * i};
    rect->localEulerZ = -15.0f * i;
    graphics.push_back(object->AddComponent<Target>());
  }
  int hits = 0;
  // Steps of 23 and 29 pixels give 47 columns and 67 rows, 3149 sample points over the 1080 x 1920
  // screen.
  for (float x = 0; x < 1080; x += 23) {
    for (float y = 0; y < 1920; y += 29) {
      std::vector<std::string> expected, actual;
      for (Graphic* g : graphics)
        if (RectTransformUtility::RectangleContainsScreenPoint(g->GetRectTransform(), {x, y})) expected.push_back(g->Name());
      for (const auto& hit : UiRaycaster::RaycastAll({x, y})) actual.push_back(hit.gameObject->Name());
      // Only the set of hits is compared here, not their depth order, so both lists are sorted by
      // name first.
      std::sort(expected.begin(), expected.end());
      std::sort(actual.begin(), actual.end());
      ASSERT_EQ(actual, expected) << "at " << x << ", " << y;
      hits += static_cast<int>(actual.size());
    }
  }
  // Guards against an empty success: if no graphic were ever hit, both lists would agree at every
  // point and prove nothing.
  EXPECT_GT(hits, 100);
}

TEST_F(InputEventTest, BlockedOrLockedTargetsGetNoClick) {
  struct Case {
    const char* what;
    std::function<void(InputTest&, Target* under, Target* over)> change;
    Strings expected;
  };
  // The exit comes last because a lifted finger no longer points at anything.
  const Strings underClicked{"Under enter", "Under down", "Under up", "Under click", "Under exit"};
  const Case cases[] = {
      {"an overlay in front takes the tap",
       [](InputTest& t, Target*, Target*) { t.Add<Blocker>("Mask", {0, 0, 1080, 1920}, t.Group("Modal")); },
       {}},
      {"a group that lets raycasts through",
       [](InputTest& t, Target*, Target* over) {
         over->GetGameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
       },
       underClicked},
      {"not a raycast target", [](InputTest&, Target*, Target* over) { over->raycastTarget = false; }, underClicked},
      {"clipped away by a mask above",
       [](InputTest&, Target*, Target* over) {
         // The mask covers the full-screen "Front" group. An inset of 700 of its 1080 units leaves
         // out the span from 400 to 600 where "Over" lies, so the tap falls through to "Under".
         over->GetGameObject()->Parent()->AddComponent<RectMask2D>()->padding = {700, 0, 0, 0};
       },
       underClicked},
      {"inactive", [](InputTest&, Target*, Target* over) { over->GetGameObject()->SetActive(false); }, underClicked},
      {"a group that is not interactable",
       [](InputTest&, Target*, Target* over) {
         // Set on the parent, so the state has to be inherited. Unlike blocksRaycasts, it leaves
         // "Over" in the way: that still takes the press, only the click is missing, and "Under"
         // gets nothing.
         over->GetGameObject()->Parent()->AddComponent<CanvasGroup>()->interactable = false;
       },
       {"Over enter", "Over down", "Over up", "Over exit"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (GameObject* child : canvas->GetGameObject()->Children()) DestroyImmediate(child);
    Target* under = Add("Under", kBox);
    // The "Front" group is created after "Under", which puts "Over" in front before the case
    // changes anything.
    Target* over = Add("Over", kBox, Group("Front"));
    c.change(*this, under, over);
    log.clear();
    InputInjector::Tap(kInBox);
    Step(2);
    // Compares the whole log, hover events included, unlike the previous routing test.
    EXPECT_EQ(log, c.expected);
  }

  // A selectable that says it is not interactable still sees down and up.
  for (GameObject* child : canvas->GetGameObject()->Children()) DestroyImmediate(child);
  auto* locked = Add<SelectableTarget>("Locked", kBox);
  locked->interactable = false;
  log.clear();
  InputInjector::Tap(kInBox);
  Step(2);
  EXPECT_EQ(log, (Strings{"Locked enter", "Locked down", "Locked up", "Locked exit"}));
  // Confirms it through the widget's state: without a click, `on` was never flipped.
  EXPECT_FALSE(locked->on);
}

TEST_F(InputEventTest, ClickNeedsDownAndUpOnTheSameObject) {
  GameObject* row = Group("Row");
  Add("A", {100, 800, 200, 200}, row);
  Add("B", {600, 800, 200, 200}, row);
  const Vector2 a{200, 900}, b{700, 900};

  InputInjector::Press(0, a);
  InputInjector::Move(0, b, InputInjector::NextFrame() + 1);
  // Press, move and release fall on three successive frames, so the move is seen as a frame of its
  // own.
  InputInjector::Release(0, b, InputInjector::NextFrame() + 2);
  Step(3);
  // The up goes to "A", which took the press, although the finger is over "B" by then. Hover
  // follows the finger, the press does not.
  EXPECT_EQ(log, (Strings{"A enter", "A down", "A exit", "B enter", "A up", "B exit"}));

  // Leaving and coming back before lifting still clicks.
  log.clear();
  // Press returns the frame it was queued for, which the following calls use to build a gap-free
  // sequence.
  int64_t s = InputInjector::Press(0, a);
  InputInjector::Move(0, {950, 300}, s + 1);
  InputInjector::Move(0, a, s + 2);
  InputInjector::Release(0, a, s + 3);
  Step(4);
  EXPECT_EQ(log, (Strings{"A enter", "A down", "A exit", "A enter", "A up", "A click", "A exit"}));

  // A canceled touch never clicks.
  log.clear();
  s = InputInjector::Press(0, a);
  // The pressed widget still gets its up, so it can drop its pressed look, but no click follows.
  InputInjector::Cancel(0, s + 1);
  Step(2);
  EXPECT_EQ(log, (Strings{"A enter", "A down", "A up", "A exit"}));
}

TEST_F(InputEventTest, DragBeginsAfterTheThresholdAndDeliversDeltas) {
  auto* surface = Add<DragSurface>("Surface", {0, 400, 1080, 1200});
  // The child handles presses and its parent handles drags, so one gesture starts with two
  // receivers: "Item" gets the down and "Surface" the drag calls.
  Add("Item", kBox, surface->GetGameObject());
  // 4 px a frame: 4 and 8 px stay under the 10 px threshold, 12 px starts the drag.
  int64_t end = InputInjector::Drag(kInBox, kInBox + Vector2{20, 0}, 5);
  // The press in frame 1 and the moves to 4 and 8 px in frames 2 and 3. The surface has only been
  // told that a drag may come.
  Step(3);
  EXPECT_EQ(surface->events, (Strings{"init"}));
  EXPECT_EQ(log, (Strings{"Item enter", "Item down"}));
  // Frame 4 reaches 12 px, and both the begin and the first drag arrive in it.
  Step();
  EXPECT_EQ(surface->events, (Strings{"init", "begin", "drag"}));
  EXPECT_EQ(log, (Strings{"Item enter", "Item down", "Item up"})) << "the drag takes the press away";
  while (Frame() < end) Step();
  EXPECT_EQ(surface->events, (Strings{"init", "begin", "drag", "drag", "drag", "end"}));
  // Each delta is that frame's movement. The first is 4 and not the 12 px covered so far, so the
  // distance below the threshold is not made up for. The moves to 12, 16 and 20 px give three
  // entries.
  EXPECT_EQ(surface->deltas, (std::vector<Vector2>{{4, 0}, {4, 0}, {4, 0}}));
  EXPECT_EQ(log, (Strings{"Item enter", "Item down", "Item up", "Item exit"})) << "no click after a drag";
}

TEST_F(InputEventTest, PointerOverUiSelectionAndSwitchingOff) {
  auto* button = Add<SelectableTarget>("Button", kBox);
  InputInjector::Press(0, kInBox);
  Step();
  EXPECT_TRUE(events->IsPointerOverGameObject(0));
  EXPECT_TRUE(events->IsPointerOverGameObject());
  EXPECT_FALSE(events->IsPointerOverGameObject(1));
  // Selection happens on the press already; no release has been sent yet.
  EXPECT_EQ(events->CurrentSelectedGameObject(), button->GetGameObject());

  // Switching input off mid-press releases the widget without a click; it stays current.
  events->SetEnabled(false);
  // Checked without a Step in between, so the up and exit must be delivered from inside SetEnabled
  // itself.
  EXPECT_EQ(log, (Strings{"Button enter", "Button down", "Button up", "Button exit"}));
  EXPECT_EQ(EventSystem::Current(), events);
  EXPECT_FALSE(events->IsPointerOverGameObject());
  InputInjector::Release(0, kInBox);
  Step(2);
  // Still the four entries from before: the release that arrives while input is off reaches
  // nobody.
  EXPECT_EQ(log.size(), 4u);

  EventSystem::Current()->SetEnabled(true);
  InputInjector::Tap(kInBox);
  Step(2);
  // True means exactly one click or another odd number; if the interrupted press had clicked too,
  // `on` would have flipped back to false.
  EXPECT_TRUE(button->on);
  EXPECT_FALSE(events->IsPointerOverGameObject()) << "the finger lifted";

  // Pressing empty space clears the selection.
  InputInjector::Tap({10, 10});
  Step(2);
  EXPECT_EQ(events->CurrentSelectedGameObject(), nullptr);
}

TEST_F(InputEventTest, SingleTouchRoutesOnlyTheFirstFinger) {
  Add("Left", {100, 800, 200, 200});
  Add("Right", {600, 800, 200, 200});
  for (bool single : {true, false}) {
    SCOPED_TRACE(single ? "single touch" : "every touch");
    events->singleTouch = single;
    log.clear();
    // Both taps begin in the next frame and differ in the last argument, the finger id, so their
    // presses and releases coincide.
    InputInjector::Tap({200, 900}, 0, 0);
    InputInjector::Tap({700, 900}, 0, 1);
    Step(2);
    Strings expected{"Left enter", "Left down", "Left up", "Left click", "Left exit"};
    // Within a frame the fingers are handled one after the other, each with its full run of
    // events. Both presses therefore come before any release.
    if (!single) expected = {"Left enter", "Left down", "Right enter", "Right down", "Left up", "Left click", "Left exit",
                             "Right up", "Right click", "Right exit"};
    EXPECT_EQ(log, expected);
  }
}

TEST_F(InputEventTest, MouseHoversAndScrollsWithoutTouches) {
  Add("Panel", kBox);
  // Scrolling also puts the mouse at that position, so the enter precedes the scroll even without
  // an earlier move.
  InputInjector::Scroll(kInBox, {0, -2});
  Step();
  EXPECT_EQ(log, (Strings{"Panel enter", "Panel scroll -2"}));
  // The hovering mouse has a pointer id of its own, since no touch exists that could be asked for.
  EXPECT_TRUE(events->IsPointerOverGameObject(EventSystem::kMousePointerId));
  InputBackend::MouseMove({10, 10});
  Step();
  EXPECT_EQ(log.back(), "Panel exit");
}

TEST_F(InputEventTest, NothingIsRoutedWithoutFocus) {
  Add("Button", kBox);
  InputInjector::Focus(false);
  // One frame after the focus change, so the focus is already gone when the press comes in.
  InputInjector::Tap(kInBox, InputInjector::NextFrame() + 1);
  Step(3);
  EXPECT_TRUE(log.empty());
  // Focus is still lost. Only this switch changes, and the next tap delivers all five events:
  // enter, down, up, click and exit.
  events->ignoreEventsWithoutFocus = false;
  InputInjector::Tap(kInBox);
  Step(2);
  EXPECT_EQ(log.size(), 5u);
}

TEST_F(InputEventTest, HandlersMayDestroyTheirObjectOrThrow) {
  LogCapture capture;
  Add<Vandal>("Doomed", kBox, Add("Parent", kBox)->GetGameObject());
  // The object dies in the first frame of this gesture. The three moves and the release then run
  // with the pressed object gone, and none of them may be handed to the parent underneath.
  InputInjector::Drag(kInBox, kInBox + Vector2{50, 0}, 3);
  Step(5);
  EXPECT_EQ(FindObject("Doomed"), nullptr);
  EXPECT_EQ(Presses(log), (Strings{})) << "the parent never took the press";

  auto* thrower = Add<Vandal>("Thrower", kBox);
  thrower->throws = true;
  // A second down handler on the same object, after the throwing one. An exception must be logged
  // and must stop neither this handler nor the later up and click.
  Target* sibling = thrower->GetGameObject()->AddComponent<Target>();
  sibling->log = &log;
  log.clear();
  InputInjector::Tap(kInBox);
  Step(2);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "boom"));
  EXPECT_EQ(Presses(log), (Strings{"Thrower down", "Thrower up", "Thrower click"}));
}

TEST_F(InputEventTest, TypedTextReachesTheFocusedFieldInOrder) {
  // The Blocker supplies the graphic that the tap hits; the InputField on the same object then
  // takes the focus.
  auto* blocker = Add<Blocker>("Field", kBox);
  auto* field = blocker->GetGameObject()->AddComponent<InputField>();
  Add<Blocker>("Elsewhere", {0, 0, 100, 100});
  InputInjector::Tap(kInBox);
  Step(2);
  ASSERT_TRUE(field->IsFocused());
  InputInjector::Text("ab");
  InputBackend::Key(KeyCode::Backspace, true);
  // Has no key-up before it. GetKeyDown ignores such repeats, but text editing must honour each
  // one.
  InputBackend::Key(KeyCode::Backspace, true);  // auto-repeat deletes again
  InputInjector::Text("cd");
  InputBackend::Key(KeyCode::LeftArrow, true);
  InputInjector::Text("X");
  Step();
  // "ab" loses both letters, "cd" follows, the caret moves between c and d, and X goes in there.
  // Applying all text first and the keys afterwards would leave "abc" instead.
  EXPECT_EQ(field->GetText(), "cXd");
  InputInjector::Tap({50, 50});
  Step(2);
  EXPECT_FALSE(field->IsFocused()) << "a press elsewhere ends the edit";
}

// ---------------------------------------------------------------------------
// Input scripts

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
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    InputScriptParse parse = InputScript::Parse(c.text);
    EXPECT_FALSE(parse.Ok());
    EXPECT_EQ(parse.errorLine, c.line);
    EXPECT_NE(parse.error.find("line " + std::to_string(c.line) + ": "), std::string::npos) << parse.error;
    // Only a fragment is compared, which leaves the rest of the wording free to change.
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
  // Five lines but four steps: `units` produces no step and only sets the units of those after it.
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_EQ(steps[0].trigger, InputScriptStep::Trigger::AtFrame);
  EXPECT_EQ(steps[0].frame, 3);
  EXPECT_EQ(steps[0].action, InputScriptStep::Action::Drag);
  EXPECT_EQ(steps[0].units, InputScriptUnits::Normalized);
  EXPECT_EQ(steps[0].b, (Vector2{0.3f, 0.4f}));
  EXPECT_EQ(steps[0].frames, 7);
  EXPECT_EQ(steps[1].trigger, InputScriptStep::Trigger::AfterScreen);
  EXPECT_EQ(steps[1].screen, "Root/MainView");
  // A plain number is a count of frames; seconds need the suffix, as in the 1.5s of the last line.
  EXPECT_EQ(steps[1].timeoutFrames, 60);
  // A trigger with nothing after it is a step of its own that only waits.
  EXPECT_EQ(steps[1].action, InputScriptStep::Action::None);
  EXPECT_EQ(steps[2].text, "say \"hi\"");
  EXPECT_EQ(steps[3].action, InputScriptStep::Action::WaitSeconds);
  EXPECT_DOUBLE_EQ(steps[3].seconds, 1.5);
  // Each step keeps its source line, so an error during playback can name it.
  EXPECT_EQ(steps[3].line, 5);
}

TEST_F(InputScriptTest, TapAtFrameNArrivesAtFrameN) {
  Target* button = Add("Button", kBox);
  auto parse = InputScript::Parse("at 5 tap 500 900\ntap 500 900\nwait 3\nback");
  ASSERT_TRUE(parse.Ok()) << parse.error;
  // Moves the script out of the parse result, so `parse.script` must not be used afterwards. The
  // assertion above makes sure there is a script to take.
  auto player = InputScriptPlayer::Play(std::move(*parse.script));
  std::vector<int64_t> backFrames;
  // The frame limit ends the loop if the script never finishes; the state check below then fails
  // instead of the test hanging.
  while (!player->IsDone() && Frame() < 50) {
    Step();
    if (Input::GetKeyDown(KeyCode::Escape)) backFrames.push_back(Frame());
  }
  EXPECT_EQ(player->GetState(), InputScriptPlayer::State::Finished);
  // The first tap goes down at 5 and up at 6. The next step has no trigger and starts one frame
  // after that end, at 7.
  EXPECT_EQ(button->downFrames, (std::vector<int64_t>{5, 7}));
  EXPECT_EQ(button->clickFrames, (std::vector<int64_t>{6, 8}));
  EXPECT_EQ(backFrames, (std::vector<int64_t>{12})) << "the second tap ends at 8; 9, 10, 11 wait";
}

TEST_F(InputScriptTest, WaitsForAScreenAndFailsOnItsTimeout) {
  Target* button = Add("Button", kBox);
  GameObject* screen = GameObject::Create("MainView");
  screen->SetActive(false);
  auto parse = InputScript::Parse("after screen MainView tap 500 900\nafter screen Missing timeout 5\ntap 1 1");
  ASSERT_TRUE(parse.Ok()) << parse.error;
  LogCapture capture;
  auto player = InputScriptPlayer::Play(std::move(*parse.script));
  // Without a timeout of its own, the first step keeps waiting through all ten frames.
  Step(10);
  EXPECT_TRUE(button->downFrames.empty());
  screen->SetActive(true);
  Step();
  // The screen was activated between frames 10 and 11, and the press lands in frame 11 itself,
  // with no frame of delay.
  EXPECT_EQ(button->downFrames, (std::vector<int64_t>{11}));
  // The tap ends in frame 12, so ten more frames are ample for the five-frame timeout of the
  // second line to run out.
  Step(10);
  EXPECT_EQ(player->GetState(), InputScriptPlayer::State::Failed);
  EXPECT_NE(player->Error().find("line 2: screen 'Missing' did not become active within 5 frames"), std::string::npos)
      << player->Error();
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "line 2"));
}

TEST_F(InputScriptTest, UnitsMapOntoTheScreen) {
  // Half the design size in both directions, so design units and screen pixels give different
  // numbers and cannot be mixed up unnoticed.
  DeviceInfo::Instance().SetScreenSize(540, 960);
  auto parse = InputScript::Parse(
      "press 0 540 960\nrelease 0 540 960\n"
      "units normalized\npress 1 0.25 1\nrelease 1 0.25 1\n"
      "units screen\npress 2 7 9");
  ASSERT_TRUE(parse.Ok()) << parse.error;
  // The returned player is dropped on purpose of the check below as well: playback goes on
  // although the caller keeps no handle.
  InputScriptPlayer::Play(std::move(*parse.script));
  std::vector<Vector2> began;
  for (int i = 0; i < 8; ++i) {
    Step();
    for (const Touch& touch : Input::Touches())
      if (touch.phase == TouchPhase::Began) began.push_back(touch.position);
  }
  // Design units are the default: 540 of 1080 is half of the 540 px width, 270, and 960 of 1920
  // gives 480. Normalized 0.25 and 1 give 135 and 960. Screen units pass through unchanged.
  EXPECT_EQ(began, (std::vector<Vector2>{{270, 480}, {135, 960}, {7, 9}}));
}

// ---------------------------------------------------------------------------
// UI dump

TEST_F(InputDumpTest, ListsATappedWidgetsState) {
  UiDump::RegisterDumper<SelectableTarget>(
      [](const SelectableTarget& target, UiDumpFields& fields) {
        fields.Set("on", target.on);
        // Clashes with a built-in key, to check further down that the object's real name is kept.
        fields.Set("name", std::string("not the real name"));
      });
  MakeCanvas("Overlay", 2);
  auto* toggle = Add<SelectableTarget>("Toggle", kBox, Group("Panel"));
  InputInjector::Tap(kInBox);
  Step(2);
  ASSERT_TRUE(toggle->on);

  std::string text = DumpUi();
  EXPECT_EQ(text, DumpUi()) << "deterministic";
  auto dump = nlohmann::json::parse(text);
  EXPECT_EQ(dump["screen"], nlohmann::json::array({1080, 1920}));
  EXPECT_EQ(dump["selected"], "Canvas/Panel/Toggle");
  ASSERT_EQ(dump["canvases"].size(), 2u);
  EXPECT_EQ(dump["canvases"][0]["name"], "Canvas") << "drawing order";
  EXPECT_EQ(dump["canvases"][1]["name"], "Overlay");
  // The first child is the "Panel" group and its first child is the toggle, matching the path
  // reported as selected.
  const auto& node = dump["canvases"][0]["children"][0]["children"][0];
  EXPECT_EQ(node["name"], "Toggle") << "built-in keys win over dumper fields";
  EXPECT_EQ(node["on"], true);
  EXPECT_EQ(node["interactable"], true);
  EXPECT_EQ(node["raycastTarget"], true);
  EXPECT_EQ(node["active"], true);
  // Position and then size, in screen pixels, equal to kBox because the canvas is unscaled.
  EXPECT_EQ(node["rect"], nlohmann::json::array({400, 800, 200, 200}));
  // Lists the component's own type only; the Target and Graphic it derives from do not appear.
  EXPECT_EQ(node["components"], nlohmann::json::array({"RectTransform", "SelectableTarget"}));

  toggle->interactable = false;
  toggle->GetGameObject()->SetActive(false);
  auto after = nlohmann::json::parse(DumpUi());
  // Inactive objects stay in the dump by default and are marked as such, so the same path still
  // finds the toggle.
  const auto& changed = after["canvases"][0]["children"][0]["children"][0];
  EXPECT_EQ(changed["interactable"], false);
  EXPECT_EQ(changed["activeSelf"], false);
  // With inactive objects excluded the node is left out entirely, and the panel remains with no
  // children.
  EXPECT_EQ(nlohmann::json::parse(DumpUi({.includeInactive = false}))["canvases"][0]["children"][0]["children"].size(),
            0u);
  // The dumper was registered for the type and not with this fixture's engine, so it is taken out
  // again by hand.
  UiDump::RemoveDumper<SelectableTarget>();
}
