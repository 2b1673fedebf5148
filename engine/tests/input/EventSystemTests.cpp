/*
 * Feeds scripted touches, mouse moves, keys and text into the input system and checks which
 * objects hear of them, in what order. Input is queued for coming frames and Step runs those
 * frames; targets then write lines such as "A down" to a shared log, which each test compares with
 * the expected sequence. Hit testing is also checked directly, by comparing raycasts with
 * rectangle tests over a grid of points. Tests that run several cases clear the log, and mostly
 * the scene, before each, because an object left over would take the next tap.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/InputBackend.h"
#include "engine/input/InputInjector.h"
#include "engine/input/UiRaycaster.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/tests/input/InputFixture.h"
#include "engine/tests/render/RenderFixture.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask2D.h"

using namespace engine;
using namespace engine::input_test;

// Adds a helper that is a member so that it can use the fixture's canvas, log and engine. Its body
// comes further down, after the widgets it places.
class InputEventTest : public InputTest {
 protected:
  void CheckRestingPointer(bool drawn);
};

namespace {

// A scroll-view-like surface: takes the drag, not the press.
class DragSurface : public Behaviour<DragSurface, Graphic>,
                    public IInitializePotentialDragHandler,
                    public IBeginDragHandler,
                    public IDragHandler,
                    public IEndDragHandler {
 public:
  std::vector<std::string> events;
  // OnDrag is the one callback that adds here, so the length equals the number of "drag" events
  // and each entry is the movement reported with one of them.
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
  // Chooses the misbehaviour: throw when true, otherwise destroy the object from inside its own
  // callback. In the second case this component is gone when the call returns, so the caller must
  // not touch it again.
  bool throws = false;
  void OnPointerDown(PointerEventData&) override {
    if (throws) throw std::runtime_error("boom");
    DestroyImmediate(GetGameObject());
  }
  // The empty body still makes the object a click handler, so it can be picked as the target of a
  // click.
  void OnPointerClick(PointerEventData&) override {}
};

// Takes hits and handles nothing, like a modal's dimming mask.
class Blocker : public Behaviour<Blocker, Graphic> {};

using Strings = std::vector<std::string>;

// Down, up and click only.
Strings Presses(const Strings& log) {
  Strings kept;
  // The space before the word is part of the match, so "Center down" is kept although the name
  // contains "enter".
  for (const auto& line : log)
    if (line.find(" enter") == std::string::npos && line.find(" exit") == std::string::npos) kept.push_back(line);
  return kept;
}

}  // namespace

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
         // This canvas is filled before Under is added, so creation order would put Under in
         // front; the sorting order of 5 has to win over it.
         t.Add("Over", kBox, t.MakeCanvas("Top", 5)->GetGameObject());
         t.Add("Under", kBox);
       }},
      {"nested canvas with its own order",
       [](InputTest& t) {
         GameObject* nested = t.Group("Nested");
         auto* nestedCanvas = nested->AddComponent<Canvas>();
         // The nested canvas has to opt in before its own order counts. Under comes later among
         // the siblings, so without the override it would cover Over.
         nestedCanvas->overrideSorting = true;
         nestedCanvas->sortingOrder = 3;
         t.Add("Over", kBox, nested);
         t.Add("Under", kBox);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (GameObject* child : canvas->GetGameObject()->Children()) DestroyImmediate(child);
    // The "Top" canvas stands outside the fixture's canvas, so the loop above does not reach it.
    if (GameObject* top = FindObject("Top")) DestroyImmediate(top);
    c.build(*this);
    log.clear();
    InputInjector::Tap(kInBox);
    Step(2);
    EXPECT_EQ(Presses(log), (Strings{"Over down", "Over up", "Over click"}));
    // The raycast lists every hit from front to back, while the tap went to the first alone.
    auto hits = events->RaycastAll(kInBox);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject->Name(), "Over");
    EXPECT_EQ(hits[1].gameObject->Name(), "Under");
  }
}

TEST_F(InputEventTest, RaycastAgreesWithRectanglesUnderRotationScaleAndAnchors) {
  // Each level combines partial anchors, an off-centre pivot, rotation and uneven scale, so a
  // transform applied in the wrong order moves the hits away from the rectangles.
  GameObject* turned = Group("Turned");
  auto* turnedRect = RectTransform::Of(turned);
  turnedRect->anchorMin = {0.2f, 0.3f};
  turnedRect->anchorMax = {0.7f, 0.6f};
  turnedRect->pivot = {0.3f, 0.8f};
  turnedRect->localEulerZ = 25;
  turnedRect->localScale = {1.3f, 0.7f, 1};
  turnedRect->anchoredPosition = {-40, 30};
  // G1 and G3 hang below this object, so their layout and hit test must pass through a parent
  // without a rectangle.
  GameObject* plain = GameObject::Create("Plain", turned);  // no rect transform of its own
  std::vector<Graphic*> graphics;
  for (int i = 0; i < 4; ++i) {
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
  // The steps of 23 and 29 pixels give 47 columns and 67 rows, 3149 points in all, spread over the
  // whole screen.
  for (float x = 0; x < 1080; x += 23) {
    for (float y = 0; y < 1920; y += 29) {
      std::vector<std::string> expected, actual;
      for (Graphic* g : graphics)
        if (RectTransformUtility::RectangleContainsScreenPoint(g->GetRectTransform(), {x, y})) expected.push_back(g->Name());
      for (const auto& hit : UiRaycaster::RaycastAll({x, y})) actual.push_back(hit.gameObject->Name());
      // Both lists are sorted because this test compares which graphics are hit, not which lies in
      // front.
      std::sort(expected.begin(), expected.end());
      std::sort(actual.begin(), actual.end());
      ASSERT_EQ(actual, expected) << "at " << x << ", " << y;
      hits += static_cast<int>(actual.size());
    }
  }
  // Two empty lists also agree, so this makes sure the grid really crossed the graphics.
  EXPECT_GT(hits, 100);
}

TEST_F(InputEventTest, BlockedOrLockedTargetsGetNoClick) {
  struct Case {
    const char* what;
    std::function<void(InputTest&, Target* under, Target* over)> change;
    Strings expected;
  };
  // The exit at the end belongs to the tap: once the finger lifts, a touch no longer hovers over
  // anything.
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
         // The padding pulls the mask's rectangle in until kInBox lies outside it. Over is then
         // cut out of hit testing as well, and the tap falls through to Under.
         over->GetGameObject()->Parent()->AddComponent<RectMask2D>()->padding = {700, 0, 0, 0};
       },
       underClicked},
      {"inactive", [](InputTest&, Target*, Target* over) { over->GetGameObject()->SetActive(false); }, underClicked},
      {"a group that is not interactable",
       [](InputTest&, Target*, Target* over) {
         // Unlike blocksRaycasts, this does not let the tap through: Over still covers Under and
         // receives down and up, and just the click is withheld.
         over->GetGameObject()->Parent()->AddComponent<CanvasGroup>()->interactable = false;
       },
       {"Over enter", "Over down", "Over up", "Over exit"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (GameObject* child : canvas->GetGameObject()->Children()) DestroyImmediate(child);
    Target* under = Add("Under", kBox);
    // Over has a parent of its own, so a group or mask put on that parent changes Over and leaves
    // Under alone.
    Target* over = Add("Over", kBox, Group("Front"));
    c.change(*this, under, over);
    log.clear();
    InputInjector::Tap(kInBox);
    Step(2);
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
  // A completed tap on an enabled target sets this flag, as the selection test further down shows,
  // so it must still be false here.
  EXPECT_FALSE(locked->on);
}

TEST_F(InputEventTest, ClickNeedsDownAndUpOnTheSameObject) {
  GameObject* row = Group("Row");
  Add("A", {100, 800, 200, 200}, row);
  Add("B", {600, 800, 200, 200}, row);
  const Vector2 a{200, 900}, b{700, 900};

  // The offsets put press, move and release on three successive frames, matching the three steps
  // below; in a single frame the hover changes could not be told apart.
  InputInjector::Press(0, a);
  InputInjector::Move(0, b, InputInjector::NextFrame() + 1);
  InputInjector::Release(0, b, InputInjector::NextFrame() + 2);
  Step(3);
  // Hover follows the finger to B while the press stays with A. The up therefore goes to A, and no
  // click follows because the finger lifted over another object.
  EXPECT_EQ(log, (Strings{"A enter", "A down", "A exit", "B enter", "A up", "B exit"}));

  // Leaving and coming back before lifting still clicks.
  log.clear();
  // Press returns the frame it was queued for, and the later events count from it. The point {950,
  // 300} lies outside both boxes.
  int64_t s = InputInjector::Press(0, a);
  InputInjector::Move(0, {950, 300}, s + 1);
  InputInjector::Move(0, a, s + 2);
  InputInjector::Release(0, a, s + 3);
  Step(4);
  EXPECT_EQ(log, (Strings{"A enter", "A down", "A exit", "A enter", "A up", "A click", "A exit"}));

  // A canceled touch never clicks.
  log.clear();
  s = InputInjector::Press(0, a);
  InputInjector::Cancel(0, s + 1);
  Step(2);
  EXPECT_EQ(log, (Strings{"A enter", "A down", "A up", "A exit"}));
}

TEST_F(InputEventTest, DragBeginsAfterTheThresholdAndDeliversDeltas) {
  auto* surface = Add<DragSurface>("Surface", {0, 400, 1080, 1200});
  // Item lies inside the surface and handles presses but no drags. The press goes to Item while
  // the drag goes up to its parent, as with a button in a scrolling list.
  Add("Item", kBox, surface->GetGameObject());
  // 4 px a frame: 4 and 8 px stay under the 10 px threshold, 12 px starts the drag.
  int64_t end = InputInjector::Drag(kInBox, kInBox + Vector2{20, 0}, 5);
  // Three frames cover the press and the moves to 4 and 8 px. The surface has been told of a
  // possible drag, and Item still holds the press.
  Step(3);
  EXPECT_EQ(surface->events, (Strings{"init"}));
  EXPECT_EQ(log, (Strings{"Item enter", "Item down"}));
  Step();
  EXPECT_EQ(surface->events, (Strings{"init", "begin", "drag"}));
  EXPECT_EQ(log, (Strings{"Item enter", "Item down", "Item up"})) << "the drag takes the press away";
  while (Frame() < end) Step();
  EXPECT_EQ(surface->events, (Strings{"init", "begin", "drag", "drag", "drag", "end"}));
  // The first drag reports its own frame's 4 px, not the 12 px covered since the press. The frames
  // at 12, 16 and 20 px give the three deltas.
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
  EXPECT_EQ(events->CurrentSelectedGameObject(), button->GetGameObject());

  // Switching input off mid-press releases the widget without a click; it stays current.
  events->SetEnabled(false);
  // There is no Step in between: switching off has to deliver up and exit at once, or the widget
  // would stay pressed while no input arrives.
  EXPECT_EQ(log, (Strings{"Button enter", "Button down", "Button up", "Button exit"}));
  EXPECT_EQ(EventSystem::Current(), events);
  EXPECT_FALSE(events->IsPointerOverGameObject());
  // The real lift comes while input is off, so the log must stay at its four lines.
  InputInjector::Release(0, kInBox);
  Step(2);
  EXPECT_EQ(log.size(), 4u);

  EventSystem::Current()->SetEnabled(true);
  InputInjector::Tap(kInBox);
  Step(2);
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
    // Both taps start on the same frame with different fingers. With every touch routed, the log
    // interleaves by frame: both presses first, then both releases in finger order.
    InputInjector::Tap({200, 900}, 0, 0);
    InputInjector::Tap({700, 900}, 0, 1);
    Step(2);
    Strings expected{"Left enter", "Left down", "Left up", "Left click", "Left exit"};
    if (!single) expected = {"Left enter", "Left down", "Right enter", "Right down", "Left up", "Left click", "Left exit",
                             "Right up", "Right click", "Right exit"};
    EXPECT_EQ(log, expected);
  }
}

TEST_F(InputEventTest, MouseHoversAndScrollsWithoutTouches) {
  Add("Panel", kBox);
  // The scroll also places the mouse, which is why the panel is entered before it hears the
  // scroll.
  InputInjector::Scroll(kInBox, {0, -2});
  Step();
  EXPECT_EQ(log, (Strings{"Panel enter", "Panel scroll -2"}));
  EXPECT_TRUE(events->IsPointerOverGameObject(EventSystem::kMousePointerId));
  InputBackend::MouseMove({10, 10});
  Step();
  EXPECT_EQ(log.back(), "Panel exit");
}

// A resting pointer keeps its hover answer only while the UI under it reads the same: any change
// after a still stretch that moves what is under it is seen, at once without a drawer, and with one
// from the frame that draws it (what the pointer sees).
TEST_F(InputEventTest, ARestingPointerSeesEachKindOfChangeUnderIt) {
  for (const bool drawn : {false, true}) {
    SCOPED_TRACE(drawn ? "drawn" : "no drawer");
    CheckRestingPointer(drawn);
  }
}

void InputEventTest::CheckRestingPointer(bool drawn) {
  // The drawer is built on the renderer and declared after it, so it is destroyed first.
  std::unique_ptr<Renderer> renderer;
  std::unique_ptr<SceneRenderer> drawer;
  if (drawn) {
    render_test::UseHeadlessDrivers();
    renderer = Renderer::Create();
    // A fatal check leaves this helper alone, and the caller's loop carries on.
    ASSERT_NE(renderer, nullptr);
    drawer = std::make_unique<SceneRenderer>(*renderer);
    drawer->Attach(engine);
  }
  // The canvas starts at order -1, below the fixture's own, so what the last case puts on it stays
  // hidden until the order is raised to 5.
  Canvas* top = MakeCanvas("Top", -1);
  struct Case {
    const char* what;
    std::function<void(GameObject* root)> setup;
    std::function<void(GameObject* root, Target* panel)> change;
    Strings expected;
  };
  // Transparency does not stop a group from blocking, so a cover with alpha 0 must take the
  // pointer from the panel just as an opaque one does.
  const auto cover = [this](GameObject* root, float alpha) {
    Add<Blocker>("Cover", kBox, root)->GetGameObject()->AddComponent<CanvasGroup>()->alpha = alpha;
  };
  const std::vector<Case> cases = {
      {"moved away", nullptr, [](GameObject*, Target* panel) { RectTransform::Of(panel->GetGameObject())->anchoredPosition.x += 300; },
       {"Panel exit"}},
      {"scaled away", nullptr, [](GameObject*, Target* panel) { RectTransform::Of(panel->GetGameObject())->localScale = {0.2f, 1, 1}; },
       {"Panel exit"}},
      {"no raycast target", nullptr, [](GameObject*, Target* panel) { panel->raycastTarget = false; }, {"Panel exit"}},
      {"group lets raycasts through", [](GameObject* root) { root->AddComponent<CanvasGroup>(); },
       [](GameObject* root, Target*) { root->GetComponent<CanvasGroup>()->blocksRaycasts = false; }, {"Panel exit"}},
      {"covered by a new object", nullptr, [&](GameObject* root, Target*) { cover(root, 1); }, {"Panel exit"}},
      {"covered by an invisible group", nullptr, [&](GameObject* root, Target*) { cover(root, 0); }, {"Panel exit"}},
      {"cover deactivated", [&](GameObject* root) { cover(root, 1); },
       [](GameObject* root, Target*) { root->Find("Cover")->SetActive(false); }, {"Panel enter"}},
      {"cover lets raycasts through", [&](GameObject* root) { cover(root, 0); },
       [](GameObject* root, Target*) { root->Find("Cover")->GetComponent<CanvasGroup>()->blocksRaycasts = false; },
       {"Panel enter"}},
      {"clipped by a rect mask", [](GameObject* root) { root->AddComponent<RectMask2D>(); },
       [](GameObject* root, Target*) { root->GetComponent<RectMask2D>()->padding = {0, 0, 1000, 0}; }, {"Panel exit"}},
      {"a canvas sorted above", [&](GameObject*) { Add("Above", kBox, top->GetGameObject()); },
       [&](GameObject*, Target*) { top->sortingOrder = 5; }, {"Panel exit", "Above enter"}},
  };
  InputBackend::MouseMove(kInBox);
  for (const Case& c : cases) {
    GameObject* root = Group("Case");
    if (c.setup) c.setup(root);
    Target* panel = Add("Panel", kBox, root);
    panel->GetGameObject()->SetAsFirstSibling();  // under whatever the case covers it with
    Step(3);  // the pointer rests: a still stretch
    // Entering the panel or its cover has been logged by now; clearing leaves just the lines
    // caused by the change.
    log.clear();
    c.change(root, panel);
    Step(drawn ? 2 : 1);
    EXPECT_EQ(log, c.expected) << c.what;
    DestroyImmediate(root);
    top->sortingOrder = -1;
    // "Above" hangs under the other canvas and not under this case's root, so destroying the root
    // does not remove it.
    if (GameObject* above = top->GetGameObject()->Find("Above")) DestroyImmediate(above);
    // One frame without the case's objects lets the pointer forget them, so the next case begins
    // with nothing hovered.
    Step();
  }
  // The helper runs twice in one test, so the canvas and the mouse position must not carry over
  // into the second pass.
  DestroyImmediate(top->GetGameObject());
  InputBackend::MouseMove({10, 10});
  Step();
}

TEST_F(InputEventTest, NothingIsRoutedWithoutFocus) {
  Add("Button", kBox);
  InputInjector::Focus(false);
  // The tap is queued one frame after the loss of focus, so its press cannot arrive while the
  // window still counts as focused.
  InputInjector::Tap(kInBox, InputInjector::NextFrame() + 1);
  Step(3);
  EXPECT_TRUE(log.empty());
  events->ignoreEventsWithoutFocus = false;
  InputInjector::Tap(kInBox);
  Step(2);
  // Focus is still away and the flag alone lets the tap through. The five lines are enter, down,
  // up, click and exit.
  EXPECT_EQ(log.size(), 5u);
}

TEST_F(InputEventTest, HandlersMayDestroyTheirObjectOrThrow) {
  LogCapture capture;
  Add<Vandal>("Doomed", kBox, Add("Parent", kBox)->GetGameObject());
  // The finger keeps moving and lifts after its target is gone, so the later frames run with a
  // press whose object no longer exists.
  InputInjector::Drag(kInBox, kInBox + Vector2{50, 0}, 3);
  Step(5);
  EXPECT_EQ(FindObject("Doomed"), nullptr);
  EXPECT_EQ(Presses(log), (Strings{})) << "the parent never took the press";

  auto* thrower = Add<Vandal>("Thrower", kBox);
  thrower->throws = true;
  // This second handler sits on the same object, after the one that throws. It must still hear the
  // down, and the up and click that follow, so the exception may stop neither the other component
  // nor the rest of the tap.
  Target* sibling = thrower->GetGameObject()->AddComponent<Target>();
  sibling->log = &log;
  log.clear();
  InputInjector::Tap(kInBox);
  Step(2);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "boom"));
  EXPECT_EQ(Presses(log), (Strings{"Thrower down", "Thrower up", "Thrower click"}));
}

TEST_F(InputEventTest, TypedTextReachesTheFocusedFieldInOrder) {
  auto* blocker = Add<Blocker>("Field", kBox);
  auto* field = blocker->GetGameObject()->AddComponent<InputField>();
  Add<Blocker>("Elsewhere", {0, 0, 100, 100});
  InputInjector::Tap(kInBox);
  Step(2);
  ASSERT_TRUE(field->IsFocused());
  // All this input is handled in one frame, so the order between text and keys has to survive.
  // "ab" is deleted by two backspaces, "cd" is typed, the caret steps back between c and d, and X
  // lands there: cXd.
  InputInjector::Text("ab");
  InputBackend::Key(KeyCode::Backspace, true);
  InputBackend::Key(KeyCode::Backspace, true);  // auto-repeat deletes again
  InputInjector::Text("cd");
  InputBackend::Key(KeyCode::LeftArrow, true);
  InputInjector::Text("X");
  Step();
  EXPECT_EQ(field->GetText(), "cXd");
  InputInjector::Tap({50, 50});
  Step(2);
  EXPECT_FALSE(field->IsFocused()) << "a press elsewhere ends the edit";
}
