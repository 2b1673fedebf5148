/*
 * Checks clicking, locking and tinting of buttons. Whether a button reacts depends on its own
 * switch and on the canvas groups above it, so the tests build small hierarchies and change them
 * from several sides. Click tests call the pointer handlers directly, while tests of remembered
 * state and of fades step frames, since those are updated on the frame clock.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/tests/ui/WidgetFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"

using namespace engine;
using namespace engine::ui_test;

using WidgetButton = WidgetTest;

TEST_F(WidgetButton, ClickRunsListenersInOrder) {
  auto* object = Rect("button", {200, 80})->GetGameObject();
  object->AddComponent<Image>();
  auto* button = object->AddComponent<Button>();
  std::vector<int> calls;
  button->onClick.AddListener([&] { calls.push_back(1); });
  // AddListener returns an id, which is the only way to remove a lambda again, as lambdas cannot
  // be compared.
  int removed = button->onClick.AddListener([&] { calls.push_back(2); });
  button->onClick.AddListener([&] { calls.push_back(3); });
  button->onClick.RemoveListener(removed);
  auto click = Pointer(kCentre);
  button->OnPointerClick(click);
  EXPECT_EQ(calls, (std::vector<int>{1, 3}));
  // A click with pointer id -2 must not reach the listeners, so the count stays at 2.
  auto rightClick = Pointer(kCentre, -2);
  button->OnPointerClick(rightClick);
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(WidgetButton, IgnoresClicksWhenNotInteractable) {
  struct Case {
    const char* name;
    // Gets the button, the group on the screen and the group on the panel between them.
    std::function<void(Button*, CanvasGroup*, CanvasGroup*)> arrange;
    bool clicks;
  };
  const Case cases[] = {
      {"interactable", [](Button*, CanvasGroup*, CanvasGroup*) {}, true},
      {"switched off", [](Button* b, CanvasGroup*, CanvasGroup*) { b->SetInteractable(false); }, false},
      {"disabled", [](Button* b, CanvasGroup*, CanvasGroup*) { b->SetEnabled(false); }, false},
      {"locked group above", [](Button*, CanvasGroup* outer, CanvasGroup*) { outer->interactable = false; }, false},
      {"inner group ignores the locked one",
       [](Button*, CanvasGroup* outer, CanvasGroup* inner) {
         outer->interactable = false;
         // Ignoring parent groups ends the search upwards here, so the locked outer group no
         // longer counts.
         inner->ignoreParentGroups = true;
       },
       true},
  };
  for (const auto& c : cases) {
    auto* screen = Rect("screen", {1080, 1920})->GetGameObject();
    auto* outer = screen->AddComponent<CanvasGroup>();
    auto* panel = Rect("panel", {500, 500}, screen)->GetGameObject();
    auto* inner = panel->AddComponent<CanvasGroup>();
    auto* button = Rect("button", {200, 80}, panel)->GetGameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    c.arrange(button, outer, inner);
    auto click = Pointer(kCentre);
    button->OnPointerClick(click);
    EXPECT_EQ(clicks, c.clicks ? 1 : 0) << c.name;
    // IsInteractable covers the button's own flag and the groups, not whether the component is
    // enabled. The "disabled" case therefore gets no click and yet still reports true.
    EXPECT_EQ(button->IsInteractable(), c.clicks || !button->Enabled()) << c.name;
    // Every case builds its own hierarchy, so the settings of one cannot leak into the next.
    DestroyImmediate(screen);
  }
}

// The button keeps what it found above it between frames: every kind of change up there must
// still reach it on the next frame.
TEST_F(WidgetButton, ChangesAboveReachTheButtonOnTheNextFrame) {
  struct Scene {
    GameObject* screen;
    CanvasGroup* outer;
    GameObject* panel;
    CanvasGroup* inner;
    GameObject* locked;  // a panel of its own under a non-interactable group
    Button* button;
  };
  struct Case {
    const char* name;
    // May be empty, which means that the button starts out interactable.
    std::function<void(Scene&)> before;  // arranged before the first frame
    std::function<void(Scene&)> change;  // made after it
    bool interactable;
  };
  auto lockOuter = [](Scene& s) { s.outer->interactable = false; };
  // The changes touch different things the button could have remembered: a group's flag, a group
  // being enabled, added or destroyed, and the button or its panel getting a new parent. The
  // expected value is the one after the change.
  const Case cases[] = {
      {"outer group locks", {}, lockOuter, false},
      {"locked outer group switched off", lockOuter, [](Scene& s) { s.outer->SetEnabled(false); }, true},
      {"inner group starts ignoring its parents", lockOuter, [](Scene& s) { s.inner->ignoreParentGroups = true; },
       true},
      {"locking group added to the panel", {}, [](Scene& s) { s.panel->AddComponent<CanvasGroup>()->interactable = false; },
       false},
      {"locked outer group destroyed", lockOuter, [](Scene& s) { Destroy(s.outer); }, true},
      {"button moved under a locked panel", {}, [](Scene& s) { s.button->GetGameObject()->SetParent(s.locked); },
       false},
      {"panel moved out from under the locked screen", lockOuter, [](Scene& s) { s.panel->SetParent(nullptr); },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s{};
    s.screen = Rect("screen", {1080, 1920})->GetGameObject();
    s.outer = s.screen->AddComponent<CanvasGroup>();
    s.panel = Rect("panel", {500, 500}, s.screen)->GetGameObject();
    s.inner = s.panel->AddComponent<CanvasGroup>();
    s.locked = Rect("locked", {500, 500})->GetGameObject();
    s.locked->AddComponent<CanvasGroup>()->interactable = false;
    auto* object = Rect("button", {200, 80}, s.panel)->GetGameObject();
    object->AddComponent<Image>();
    s.button = object->AddComponent<Button>();
    if (c.before) c.before(s);
    // This frame lets the button store what it found above it; without it, the change would meet a
    // button that has nothing outdated to drop.
    Frames(1);
    // Every case flips the result, so the state before must be the opposite of the expected one.
    // Otherwise a change that never arrived could pass unnoticed.
    EXPECT_EQ(s.button->IsInteractable(), !c.interactable);
    c.change(s);
    Frames(1);
    EXPECT_EQ(s.button->IsInteractable(), c.interactable);
    // The visual state has to follow as well: Disabled exactly when the button is not
    // interactable.
    EXPECT_EQ(s.button->CurrentSelectionState() == Selectable::SelectionState::Disabled, !c.interactable);
    // The panel is destroyed on its own because one case moves it out of the screen, where
    // destroying the screen would miss it. A button moved under `locked` goes with that object.
    DestroyImmediate(s.panel);
    DestroyImmediate(s.screen);
    DestroyImmediate(s.locked);
  }
}

TEST_F(WidgetButton, TintsItsGraphicByStateOnTheFrameClock) {
  auto* object = Rect("button", {200, 80})->GetGameObject();
  auto* image = object->AddComponent<Image>();
  // Not white, so the checks can tell a tint multiplied into the graphic's colour from one that
  // replaces it.
  image->color = {0.5f, 1, 1, 1};
  auto* button = object->AddComponent<Button>();
  button->colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
  button->colors.disabledColor = {1, 1, 1, 0.5f};
  button->colors.fadeDuration = 0.1f;
  Frames(1);
  ExpectColor(image->color, {0.5f, 1, 1, 1});

  auto press = Pointer(kCentre);
  button->OnPointerDown(press);
  EXPECT_EQ(button->CurrentSelectionState(), Selectable::SelectionState::Pressed);
  engine.Step(0.05f);
  // The tint is half way from 1 to 0.5, so 0.75 multiplies the base: 0.5 * 0.75 = 0.375 for red.
  ExpectColor(image->color, {0.375f, 0.75f, 0.75f, 1});  // halfway through the fade
  engine.Step(0.05f);
  ExpectColor(image->color, {0.25f, 0.5f, 0.5f, 1});
  button->OnPointerUp(press);
  // 0.15 s outlasts the 0.1 s fade, so the graphic is back at its own colour.
  engine.RunFrames(3, 0.05f);
  ExpectColor(image->color, {0.5f, 1, 1, 1});

  // Recolouring the graphic while tinted makes that its own colour.
  image->color = {0, 0, 1, 1};
  // Locking through a group, not the button's own flag, must also lead to the disabled tint.
  object->AddComponent<CanvasGroup>()->interactable = false;
  engine.RunFrames(3, 0.05f);
  EXPECT_EQ(button->CurrentSelectionState(), Selectable::SelectionState::Disabled);
  // The new blue is the base now, and the disabled tint only halves its alpha. Working from the
  // old base would bring back red and green.
  ExpectColor(image->color, {0, 0, 1, 0.5f});
}
