/*
 * Checks how state values reach subscribers, how bindings are released, and how elements behave
 * when dragged, animated, highlighted or looked up. State and scope tests need no scene, while the
 * PanelTest cases build a panel filling a 1000 x 2000 screen and drive it with pointer events and
 * frames of 1/60 s. Callbacks append to local lists, so one comparison covers both which calls
 * happened and their order. Much of the checking concerns lifetime: what still works after Clear
 * or Dispose, and what throws.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/device/DeviceInfo.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/elements/ElementPanel.h"
#include "uikit/UIToolkit/Binding.h"
#include "uikit/UIToolkit/DragManipulator.h"
#include "uikit/UIToolkit/MatchedTextElement.h"
#include "uikit/UIToolkit/UIToolkitElementUtils.h"
#include "uikit/UIToolkit/VisualElementAnim.h"

namespace mavo::ui::toolkit {
namespace {

using namespace engine::elements;

// Writes its name before running onDispose, so anything disposed from inside that hook appears
// after it in the log. The log is borrowed and has to outlive the recorder.
struct Recorder : IDisposable {
  std::vector<std::string>* log;
  std::string name;
  std::function<void()> onDispose;
  Recorder(std::vector<std::string>* l, std::string n) : log(l), name(std::move(n)) {}
  void Dispose() override {
    log->push_back(name);
    if (onDispose) onDispose();
  }
};

// Subscribing replays the current value at once, hence a3 and b3 before any Set. Set(3) and
// SetIfChanged(4) repeat the value already held and deliver nothing; each real change reaches a
// before b.
TEST(StateTest, ReplaysSkipsEqualValuesAndDeliversInOrder) {
  State<int> state(3);
  std::vector<std::string> seen;
  auto a = state.Observe().Subscribe([&](const int& v) { seen.push_back("a" + std::to_string(v)); });
  auto b = state.Observe().Subscribe([&](const int& v) { seen.push_back("b" + std::to_string(v)); });
  state.Set(3);
  state.Set(4);
  EXPECT_FALSE(state.SetIfChanged(4));
  EXPECT_TRUE(state.SetIfChanged(5));
  EXPECT_EQ(seen, (std::vector<std::string>{"a3", "b3", "a4", "b4", "a5", "b5"}));

  int ended = 0;
  // The third callback reports the end of the stream. It runs once although Dispose is called
  // twice, and afterwards the last value can still be read while Set and Observe throw.
  auto c = state.Observe().Subscribe([](const int&) {}, {}, [&] { ++ended; });
  state.Dispose();
  state.Dispose();
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(state.Value(), 5);
  EXPECT_THROW(state.Set(6), ObjectDisposedError);
  EXPECT_THROW(state.Observe(), ObjectDisposedError);
}

// Messages are compared by their text, so two separate strings holding "x" count as equal. Data is
// compared by pointer: a second shared int holding 1 is a different value and counts as a change.
TEST(StateTest, AsyncValuesCompareByStatusDataAndMessageText) {
  auto data = std::make_shared<int>(1);
  using V = AsyncStateValue<std::shared_ptr<void>>;
  State<V> state(V(AsyncStatus::Ready, data, std::make_shared<const std::string>("x")));
  EXPECT_FALSE(state.SetIfChanged(V(AsyncStatus::Ready, data, std::make_shared<const std::string>("x"))));
  EXPECT_TRUE(state.SetIfChanged(V(AsyncStatus::Ready, data, nullptr)));
  EXPECT_TRUE(state.SetIfChanged(V(AsyncStatus::Ready, std::make_shared<int>(1), nullptr)));

  AsyncState<std::shared_ptr<void>> fresh;
  std::vector<V> got;
  auto s = fresh.Observe().Subscribe([&](const V& v) { got.push_back(v); });
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].Status(), AsyncStatus::Idle);
  EXPECT_EQ(got[0].Data(), nullptr);
  EXPECT_EQ(got[0].ErrorMessage(), nullptr);
}

// Disposal runs newest first. While second is being disposed it adds another item, which is
// disposed on the spot and so lands between second and first. A late arrival is disposed too, but
// Add still returns it to the caller.
TEST(BindingScopeTest, ReleasesNewestFirstOnceAndDisposesLateArrivals) {
  std::vector<std::string> log;
  BindingScope scope;
  auto first = scope.Add(std::make_shared<Recorder>(&log, "first"));
  auto second = scope.Add(std::make_shared<Recorder>(&log, "second"));
  // An item that adds another while the scope is being disposed: that one goes at once.
  second->onDispose = [&] { scope.Add(std::make_shared<Recorder>(&log, "during")); };
  scope.Dispose();
  scope.Dispose();
  EXPECT_EQ(log, (std::vector<std::string>{"second", "during", "first"}));
  auto late = scope.Add(std::make_shared<Recorder>(&log, "late"));
  EXPECT_EQ(late->name, "late");
  EXPECT_EQ(log.back(), "late");
}

class PanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // DeviceInfo is shared by the whole process, so it is reset before and after each test to keep
    // this screen size out of other tests.
    engine::DeviceInfo::Instance().Reset();
    engine::DeviceInfo::Instance().SetScreenSize(1000, 2000);
    auto* canvas = engine::GameObject::Create("Canvas")->AddComponent<engine::Canvas>();
    engine::GameObject* host = engine::GameObject::Create("Panel", canvas->GetGameObject());
    auto* rt = engine::RectTransform::Of(host);
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    panel = host->AddComponent<ElementPanel>();
    // No frame has run yet, so the canvas is laid out by hand to give the stretched panel its
    // size.
    canvas->UpdateRootLayout();
  }
  void TearDown() override { engine::DeviceInfo::Instance().Reset(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step(1.0f / 60);
  }
  engine::Engine engine;
  ElementPanel* panel = nullptr;
};

// Binding applies the current state at once and touches only its own class, leaving "other" alone.
// Clear releases the bindings but the binder can be used again; after Dispose a new binding
// throws.
TEST_F(PanelTest, BinderTogglesClassesHooksCommandsAndRefusesAfterDisposal) {
  auto* card = panel->root().Add<VisualElement>("card");
  card->AddToClassList("other");
  auto* button = static_cast<Button*>(panel->root().Add(std::make_unique<Button>("Go")));
  button->style.position = Position::Absolute;
  button->style.width = 100;
  button->style.height = 50;
  button->pickingMode = PickingMode::Ignore;
  State<bool> open(true);
  int runs = 0;
  UIToolkitViewBinder binder;
  binder.BindClassToggle(*card, "open", open);
  EXPECT_TRUE(card->ClassListContains("open"));
  open.Set(false);
  EXPECT_FALSE(card->ClassListContains("open"));
  EXPECT_TRUE(card->ClassListContains("other"));
  binder.BindCommand(*button, [&] { ++runs; });
  // BindCommand makes an ignored button pickable, since it could not receive clicks otherwise.
  // Clear removes the click handler but does not put the old picking mode back.
  EXPECT_EQ(button->pickingMode, PickingMode::Position);
  panel->SendPointerDown({10, 10});
  panel->SendPointerUp({10, 10});
  EXPECT_EQ(runs, 1);

  binder.Clear();
  panel->SendPointerDown({10, 10});
  panel->SendPointerUp({10, 10});
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(button->pickingMode, PickingMode::Position);
  open.Set(true);
  EXPECT_FALSE(card->ClassListContains("open"));  // released

  std::vector<int> applied;
  State<int> count(7);
  binder.BindState<int>(count, [&](const int& v) { applied.push_back(v); });  // a cleared binder binds again
  binder.Dispose();
  EXPECT_THROW(binder.BindState<int>(count, [&](const int& v) { applied.push_back(v); }), ObjectDisposedError);
  // Both bindings are released by now, so the 8 reaches neither of them.
  count.Set(8);
  EXPECT_EQ(applied, (std::vector<int>{7, 7}));  // the refused binding applied once, then was released

  int actions = 0;
  UIToolkitViewBinder::CallbackDisposable once([&] { ++actions; });
  once.Dispose();
  once.Dispose();
  EXPECT_EQ(actions, 1);
  EXPECT_THROW(UIToolkitViewBinder::CallbackDisposable(nullptr), ArgumentNullError);
}

// The rect is moved until at least minVisible of it lies within the bounds inset by 12, here 12 to
// 988 across. For x -500 and width 200 with 60 visible, the left edge becomes 12 + 60 - 200 =
// -128. With shrink, a width of 1200 is first cut to 976, and the 2000 asked to be visible is then
// limited to that.
TEST(SafeAreaClampTest, KeepsTheVisiblePartInsideThePaddedBounds) {
  struct Case {
    engine::Rect rect;
    engine::Vector2 minVisible;
    bool shrink;
    engine::Rect expected;
  };
  const engine::Rect bounds{0, 0, 1000, 2000};
  const Case cases[] = {
      {{-500, 100, 200, 80}, {60, 40}, false, {-128, 100, 200, 80}},
      {{990, 1990, 200, 80}, {60, 40}, false, {928, 1948, 200, 80}},
      {{-50, -50, 1200, 80}, {2000, 40}, true, {12, -28, 976, 80}},
      {{-500, 100, 200, 80}, {-5, 0}, false, {-188, 100, 200, 80}},    // below 0 counts as 0
      {{-500, 100, 200, 80}, {900, 80}, false, {12, 100, 200, 80}},    // beyond the size counts as the size
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SafeAreaClamp::ClampRect(bounds, c.rect, c.minVisible, 12, c.shrink), c.expected)
        << c.rect.x << "," << c.rect.y;
  }
}

// "started" is raised on the press itself, before it is known whether a drag follows, so a tap
// gives started and tapped with no ended. Reaching 5 px turns the press into a drag, which adds
// the class and moves the chip by the pointer's travel, 100 to 105.
TEST_F(PanelTest, DragStartsAtTheThresholdStaysInsideAndTapsOtherwise) {
  auto* chip = panel->root().Add<VisualElement>("chip");
  chip->style.position = Position::Absolute;
  chip->style.left = 100;
  chip->style.top = 100;
  chip->style.width = 50;
  chip->style.height = 50;
  std::vector<std::string> events;
  auto drag = DragManipulator::Create(
      chip, [] { return engine::Rect{0, 0, 1000, 2000}; }, [] { return 50.0f; }, [] { return 50.0f; },
      DragManipulator::FloatProvider{}, "dragging", [&](bool moved) { events.push_back(moved ? "ended" : "ended?"); },
      [&] { events.push_back("started"); }, [&] { events.push_back("tapped"); });
  // Lays the chip out from 100 to 150 on both axes, so the presses at (110, 110) land on it.
  panel->Layout();

  panel->SendPointerDown({110, 110});
  panel->SendPointerMove({114, 110});  // 4 px: still a tap
  EXPECT_FALSE(chip->ClassListContains("dragging"));
  panel->SendPointerUp({114, 110});
  EXPECT_EQ(events, (std::vector<std::string>{"started", "tapped"}));
  EXPECT_EQ(*chip->style.left, 100);

  events.clear();
  panel->SendPointerDown({110, 110});
  panel->SendPointerMove({115, 110});  // exactly 5 px starts the drag
  EXPECT_TRUE(chip->ClassListContains("dragging"));
  EXPECT_EQ(*chip->style.left, 105);
  panel->SendPointerMove({-900, -900}, /*pointerId*/ 0);  // far outside: held 12 px in by default
  EXPECT_EQ(*chip->style.left, 12);
  EXPECT_EQ(*chip->style.top, 12);
  // Only the pointer that began the drag may move or end it; the release of pointer 3 leaves the
  // drag running until pointer 0 is released.
  panel->SendPointerMove({500, 500}, /*pointerId*/ 3);  // another pointer changes nothing
  panel->SendPointerUp({500, 500}, 3);
  EXPECT_EQ(*chip->style.left, 12);
  EXPECT_TRUE(drag->IsDragging());
  panel->SendPointerUp({0, 0});
  EXPECT_EQ(events, (std::vector<std::string>{"started", "ended"}));
  EXPECT_FALSE(chip->ClassListContains("dragging"));

  EXPECT_THROW(DragManipulator(nullptr, [] { return engine::Rect{}; }, [] { return 0.0f; }, [] { return 0.0f; }),
               ArgumentNullError);
}

TEST(MatchedTextElementTest, SplitsAroundTheKeywordInTheTextsOwnCase) {
  MatchedTextElement element("log", "seg", "hit");
  element.SetText("one two three four", "");
  ASSERT_EQ(element.Segments().size(), 1u);
  // The split gives "a ", "b", " a " and "b". Labels are kept for reuse, so the next text needs
  // only three of these four and the last one is emptied and hidden instead of removed.
  element.SetText(std::string("a b a b"), std::string("b"));  // four labels now
  // Matching ignores case, but each segment shows the text's own letters, "Word" and "word", not
  // the keyword's.
  element.SetText("Word word", "WORD");
  const auto& s = element.Segments();
  ASSERT_EQ(s.size(), 4u);
  EXPECT_EQ(s[0]->text, "Word");
  EXPECT_TRUE(s[0]->ClassListContains("hit"));
  EXPECT_EQ(s[1]->text, " ");
  EXPECT_FALSE(s[1]->ClassListContains("hit"));
  EXPECT_EQ(s[2]->text, "word");
  EXPECT_TRUE(s[2]->ClassListContains("hit"));
  EXPECT_EQ(s[3]->resolvedStyle().display, DisplayStyle::None);
  EXPECT_TRUE(s[3]->text.empty());
  for (auto* label : s) EXPECT_TRUE(label->ClassListContains("seg"));
  EXPECT_THROW(MatchedTextElement(" ", "a", "b"), ArgumentError);
  EXPECT_THROW(element.AddMatchClass(""), ArgumentError);
}

TEST_F(PanelTest, AnimationsRunOnTheFrameClockAndEndExactly) {
  auto* e = panel->root().Add<VisualElement>("sheet");
  bool done = false;
  // Starts 40 below the target, at 140, and fully transparent. Eight frames are about 0.13 s of
  // the 0.25 s, so the sheet is still between 140 and 100; after 28 frames, about 0.47 s, it rests
  // exactly on the final values.
  auto item = VisualElementAnim::SlideInFromBottom(e, 100, 40, 0.25f, 16, {}, [&] { done = true; });
  EXPECT_EQ(*e->style.top, 140);
  EXPECT_EQ(*e->style.opacity, 0);
  Frames(8);
  EXPECT_LT(*e->style.top, 140);
  EXPECT_GT(*e->style.top, 100);
  EXPECT_FALSE(done);
  Frames(20);
  EXPECT_TRUE(done);
  EXPECT_EQ(*e->style.top, 100);
  EXPECT_EQ(*e->style.opacity, 1);
  EXPECT_FALSE(item->IsActive());

  VisualElementAnim::SlideInFromBottom(e, 100, -20, 0, 16);
  EXPECT_EQ(*e->style.top, 100);  // a negative offset slides nothing, only fades
  // The curve is 1 - (1 - t)^3, so 0.5 gives 1 - 0.125. Input is limited to 0 to 1 first; without
  // that, -1 would give -7 and 2 would give 2.
  EXPECT_FLOAT_EQ(VisualElementAnim::EaseOutCubic(0.5f), 0.875f);
  EXPECT_EQ(VisualElementAnim::EaseOutCubic(-1), 0);
  EXPECT_EQ(VisualElementAnim::EaseOutCubic(2), 1);
  EXPECT_THROW(VisualElementAnim::MoveTo(nullptr, {0, 0}, {1, 1}, 1, 16), ArgumentNullError);
}

TEST_F(PanelTest, RequireElementRefusesBlankNamesAndMisses) {
  panel->root().Add<Label>("x")->name = "title";
  EXPECT_EQ(UIToolkitElementUtils::RequireElement<Label>(&panel->root(), "title").text, "x");
  // Caught by hand because both the message and the parameter name are checked. FAIL covers the
  // case where nothing is thrown.
  try {
    UIToolkitElementUtils::RequireElement<Label>(&panel->root(), "   ");
    FAIL();
  } catch (const ArgumentError& e) {
    EXPECT_NE(std::string(e.what()).find("Element name cannot be empty."), std::string::npos);
    EXPECT_EQ(e.ParamName(), "name");
  }
  // The name exists but belongs to a Label, so asking for a Button counts as a miss.
  EXPECT_THROW(UIToolkitElementUtils::RequireElement<Button>(&panel->root(), "title"), std::logic_error);
  EXPECT_THROW(UIToolkitElementUtils::RequireElement<Label>(nullptr, "title"), ArgumentNullError);
  auto* parent = panel->root().Add<VisualElement>("p");
  parent->Add<VisualElement>("c");
  // The last argument carries the setting down to the children, which is why c is checked and not
  // the parent.
  UIToolkitElementUtils::SetPickable(*parent, false, true);
  EXPECT_EQ(parent->Q("c")->pickingMode, PickingMode::Ignore);
  UIToolkitElementUtils::SetDisplay(*parent, false);
  EXPECT_EQ(parent->resolvedStyle().display, DisplayStyle::None);
}

}  // namespace
}  // namespace mavo::ui::toolkit
