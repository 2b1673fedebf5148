/*
 * Exercises the element tree that a panel hosts inside a canvas: styling, layout, picking, pointer
 * and text input, scheduling, scrolling and drawing. Each test builds elements under the panel's
 * root, runs a layout where it needs geometry, then sends input in panel pixels and reads back
 * bounds, events or values. Panel y runs downwards from the top, whereas the renderer, raycaster
 * and safe area use screen y from the bottom, so tests that cross between them flip it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/device/DeviceInfo.h"
#include "engine/input/UiDump.h"
#include "engine/input/UiRaycaster.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/tests/render/RenderFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/elements/ElementPanel.h"
#include "engine/ui/elements/ListView.h"
#include "engine/ui/elements/ScrollView.h"
#include "engine/ui/elements/TextField.h"

namespace engine::elements {
namespace {

using namespace engine::render_test;

// A panel covering the whole 200 x 160 screen at scale 1, so panel pixels are screen pixels with y flipped.
class ElementTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has to run before anything creates a renderer, so that the drawing test works without a real
    // display.
    UseHeadlessDrivers();
    DeviceInfo::Instance().Reset();
    DeviceInfo::Instance().SetScreenSize(kW, kH);
    canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
    GameObject* host = GameObject::Create("Panel", canvas->GetGameObject());
    RectTransform* rt = RectTransform::Of(host);
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    panel = host->AddComponent<ElementPanel>();
    // Sizes the canvas at once, so that the panel has its full area before any frame has been
    // stepped.
    canvas->UpdateRootLayout();
  }
  void TearDown() override { DeviceInfo::Instance().Reset(); }

  // The position is relative to the parent, not the panel. Absolute placement keeps the box out of
  // the flow, so its siblings do not shift it.
  VisualElement* Box(VisualElement& parent, const char* name, Rect r, Color c) {
    auto* e = parent.Add<VisualElement>(name);
    e->style.position = Position::Absolute;
    e->style.left = r.x;
    e->style.top = r.y;
    e->style.width = r.width;
    e->style.height = r.height;
    e->style.backgroundColor = c;
    return e;
  }

  Engine engine;
  Canvas* canvas = nullptr;
  ElementPanel* panel = nullptr;
};

TEST_F(ElementTreeTest, FlowLayoutStacksColumnsAndWrapsRows) {
  auto* column = panel->root().Add<VisualElement>("column");
  column->style.width = 100;
  auto* a = column->Add<VisualElement>("a");
  a->style.height = 10;
  auto* b = column->Add<VisualElement>("b");
  b->style.height = 20;
  b->style.top = 5;  // relative offset, does not push the next one
  auto* hidden = column->Add<VisualElement>("hidden");
  hidden->style.height = 50;
  hidden->style.display = DisplayStyle::None;
  auto* row = column->Add<VisualElement>("row");
  row->style.flexDirection = FlexDirection::Row;
  row->style.flexWrap = true;
  for (int i = 0; i < 3; ++i) {
    auto* cell = row->Add<VisualElement>("cell");
    cell->style.width = 40;
    cell->style.height = 8;
  }
  panel->Layout();
  EXPECT_EQ(a->worldBound(), (Rect{0, 0, 100, 10}));  // stretched to the column's width
  // Its flow position is 10, below the first child, and the relative offset moves it to 15.
  EXPECT_EQ(b->worldBound(), (Rect{0, 15, 100, 20}));
  EXPECT_EQ(row->worldBound(), (Rect{0, 30, 100, 16}));  // two lines: 40 + 40, then 40
  EXPECT_EQ(row->Children()[2]->worldBound(), (Rect{0, 38, 40, 8}));
  // The height is 10 + 20 + 16; the undisplayed child's 50 and the relative offset of 5 do not
  // count.
  EXPECT_EQ(column->layout().height, 46);
}

TEST_F(ElementTreeTest, ClassRulesYieldToInlineStyleAndLaterSheets) {
  panel->settings.styleSheets.push_back(StyleSheet::Parse(R"(
    .card { background-color: #ff0000; width: 50px; opacity: 0.5; }
    .wide { width: 80; }
    .broken { width: banana; height: 7; }
    div { width: 1; })"));
  panel->settings.styleSheets.push_back(StyleSheet::Parse(".card { opacity: 0.25; }"));
  auto* e = panel->root().Add<VisualElement>("e");
  e->AddToClassList("card");
  e->AddToClassList("broken");
  ResolvedStyle rs = e->resolvedStyle();
  // Both sheets give this class an opacity, and the sheet added later wins over 0.5.
  EXPECT_FLOAT_EQ(rs.opacity, 0.25f);
  EXPECT_EQ(*rs.width, 50);
  EXPECT_EQ(*rs.height, 7);  // the bad declaration is skipped, the rest of its rule kept
  EXPECT_EQ(rs.backgroundColor.r, 1);
  e->AddToClassList("wide");
  // Both classes now set the width, and the rule written later in the sheet wins, giving 80
  // instead of 50.
  EXPECT_EQ(*e->resolvedStyle().width, 80);
  // A value set on the element itself beats every class rule.
  e->style.width = 30;
  EXPECT_EQ(*e->resolvedStyle().width, 30);
  e->EnableInClassList("card", false);
  EXPECT_FALSE(e->ClassListContains("card"));
  EXPECT_TRUE(e->ClassListContains("wide"));
}

TEST_F(ElementTreeTest, PointerEventsTrickleThenBubbleAndStopWhereAsked) {
  auto* outer = Box(panel->root(), "outer", {10, 10, 100, 100}, {});
  // Nested in the outer box at (10, 10), so on the panel it covers 20 to 40 on both axes and the
  // point (25, 25) hits it.
  auto* inner = Box(*outer, "inner", {10, 10, 20, 20}, {});
  std::vector<std::string> order;
  // Builds a handler that records its own label and the event's target, which shows that the
  // target stays the same while the event travels.
  auto log = [&](const char* what) {
    return [&order, what](PointerDownEvent& e) { order.push_back(std::string(what) + ">" + e.target->name); };
  };
  panel->root().RegisterCallback<PointerDownEvent>(log("root-trickle"), TrickleDown::TrickleDown);
  outer->RegisterCallback<PointerDownEvent>(log("outer-bubble"));
  inner->RegisterCallback<PointerDownEvent>(log("inner-trickle"), TrickleDown::TrickleDown);
  const int innerBubble = inner->RegisterCallback<PointerDownEvent>(log("inner-bubble"));
  // The event goes down from the root to the target through the trickle handlers, then back up
  // through the bubble handlers, whatever the order of registration.
  panel->SendPointerDown({25, 25});
  EXPECT_EQ(order, (std::vector<std::string>{"root-trickle>inner", "inner-trickle>inner", "inner-bubble>inner",
                                             "outer-bubble>inner"}));
  order.clear();
  inner->UnregisterCallback(innerBubble);
  // Stopping on the way down keeps the event from reaching the inner element at all, and also
  // cancels the outer element's own bubble handler.
  outer->RegisterCallback<PointerDownEvent>([](PointerDownEvent& e) { e.StopPropagation(); },
                                            TrickleDown::TrickleDown);
  panel->SendPointerDown({25, 25});
  EXPECT_EQ(order, (std::vector<std::string>{"root-trickle>inner"}));
  // Ignoring elements are passed over; nothing pickable leaves the root as target.
  order.clear();
  inner->pickingMode = PickingMode::Ignore;
  outer->pickingMode = PickingMode::Ignore;
  panel->SendPointerDown({25, 25});
  EXPECT_EQ(order, (std::vector<std::string>{"root-trickle>root"}));
}

TEST_F(ElementTreeTest, ButtonClicksOnPressAndReleaseOverItself) {
  auto* button = static_cast<Button*>(panel->root().Add(std::make_unique<Button>("OK")));
  button->style.position = Position::Absolute;
  button->style.width = 40;
  button->style.height = 20;
  int clicks = 0;
  // The returned handle is the only way used here to take the handler off again.
  const int handle = button->AddClickHandler([&] { ++clicks; });
  panel->SendPointerDown({5, 5});
  // The release is one pixel away from the press but still over the button, so it counts as a
  // click.
  panel->SendPointerUp({6, 6});
  panel->SendPointerDown({5, 5});
  panel->SendPointerUp({150, 150});  // released elsewhere
  panel->SendPointerDown({5, 5}, 0, 1);
  panel->SendPointerUp({5, 5}, 0, 1);  // secondary button
  EXPECT_EQ(clicks, 1);
  button->RemoveClickHandler(handle);
  panel->SendPointerDown({5, 5});
  panel->SendPointerUp({5, 5});
  EXPECT_EQ(clicks, 1);
}

TEST_F(ElementTreeTest, QueriesFindByNameAndType) {
  auto* a = panel->root().Add<VisualElement>("a");
  // Two elements deliberately share one name, so the type asked for has to tell them apart.
  a->Add<Label>("x")->name = "title";
  auto* button = static_cast<Button*>(a->Add(std::make_unique<Button>()));
  button->name = "title";
  EXPECT_EQ(panel->root().Q<Button>("title"), button);
  EXPECT_EQ(panel->root().Q<Label>("title")->text, "x");  // first in depth-first order
  EXPECT_EQ(panel->root().Q("missing"), nullptr);
  EXPECT_EQ(a->panel(), panel);
  // Removing a child hands its ownership to the caller. The subtree stays alive through this
  // pointer, but its elements no longer belong to a panel.
  auto detached = panel->root().RemoveChild(a);
  EXPECT_EQ(detached->Q<Button>()->panel(), nullptr);
}

// Counts pointer presses on the element it is attached to. It writes through a pointer to the
// test's counter, which must outlive it, and keeps the registration handle to undo exactly its own
// callback.
struct Probe : Manipulator {
  int* downs;
  int handle = 0;
  explicit Probe(int* d) : downs(d) {}
  void RegisterCallbacksOnTarget() override {
    handle = target()->RegisterCallback<PointerDownEvent>([this](PointerDownEvent&) { ++*downs; });
  }
  // Needs the target to be still set while it runs; the target is empty only once removal has
  // finished.
  void UnregisterCallbacksFromTarget() override { target()->UnregisterCallback(handle); }
};

TEST_F(ElementTreeTest, ManipulatorsHookOnAttachAndUnhookOnDetach) {
  auto* e = Box(panel->root(), "e", {0, 0, 50, 50}, {});
  int downs = 0;
  auto probe = std::make_shared<Probe>(&downs);
  e->AddManipulator(probe);
  EXPECT_EQ(probe->target(), e);
  panel->SendPointerDown({1, 1});
  // The second press after this must not be counted, which shows that the callback was really
  // unregistered.
  e->RemoveManipulator(probe);
  panel->SendPointerDown({1, 1});
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(probe->target(), nullptr);
}

TEST_F(ElementTreeTest, ScheduledTicksRepeatOnTheFrameClockUntilPaused) {
  auto* e = panel->root().Add<VisualElement>("e");
  int ticks = 0;
  auto item = e->Execute([&] { ++ticks; });
  item->Every(100);
  for (int i = 0; i < 30; ++i) engine.Step(1.0f / 60);  // 0.5 s: first tick 100 ms after the start
  // At 100 ms apart, half a second allows five ticks at most. The lower bound leaves room for
  // ticks that slip by a frame through rounding.
  EXPECT_GE(ticks, 3);
  EXPECT_LE(ticks, 5);
  item->Pause();
  const int paused = ticks;
  for (int i = 0; i < 30; ++i) engine.Step(1.0f / 60);
  EXPECT_EQ(ticks, paused);
  // Off the panel nothing runs.
  auto detached = panel->root().RemoveChild(e);
  // Resuming lifts the pause, so the count can stay the same only because the element has left the
  // panel.
  item->Resume();
  for (int i = 0; i < 30; ++i) engine.Step(1.0f / 60);
  EXPECT_EQ(ticks, paused);
}

TEST_F(ElementTreeTest, DrawnHitAndDumpedWithTheCanvases) {
  // An image under the panel's lower half: the panel's pickable box takes the hit where it lies,
  // elsewhere the hit falls through to the image.
  GameObject* below = GameObject::Create("Below", canvas->GetGameObject());
  // Moves the image before the panel among the canvas's children, so it is drawn first and lies
  // underneath. It also makes the panel the second child in the dump below.
  below->SetSiblingIndex(0);
  RectTransform* brt = RectTransform::Of(below);
  brt->anchorMin = {0, 0};
  brt->anchorMax = {1, 1};
  brt->sizeDelta = {0, 0};
  below->AddComponent<Image>()->color = kBlue;
  auto* box = Box(panel->root(), "box", {20, 20, 60, 40}, kRed);
  box->AddToClassList("card");
  auto* faded = Box(panel->root(), "faded", {120, 20, 40, 40}, kRed);
  faded->style.opacity = 0;
  canvas->UpdateRootLayout();

  auto renderer = Renderer::Create();
  ASSERT_NE(renderer, nullptr);
  SceneRenderer scene(*renderer);
  scene.DrawFrame();
  auto shot = renderer->Screenshot();
  // The box covers panel y 20 to 60. Panel y 40 is screen y 120, counted from the bottom, hence
  // the subtraction from the screen height.
  EXPECT_TRUE(Near(At(*shot, 50, kH - 40), kRed));   // inside the box (y flipped)
  EXPECT_TRUE(Near(At(*shot, 140, kH - 40), kBlue)); // transparent element
  EXPECT_TRUE(Near(At(*shot, 50, kH - 100), kBlue));

  // The raycast answers with the panel's game object, not with the element that was hit inside it.
  EXPECT_EQ(UiRaycaster::RaycastTop({50, kH - 40.0f}), panel->GetGameObject());
  EXPECT_EQ(UiRaycaster::RaycastTop({50, kH - 100.0f}), below);
  // With picking off, the point over the transparent element reaches the image behind the panel.
  faded->pickingMode = PickingMode::Ignore;
  EXPECT_EQ(UiRaycaster::RaycastTop({140, kH - 40.0f}), below);

  auto dump = nlohmann::json::parse(DumpUi());
  const auto& panelNode = dump["canvases"][0]["children"][1];
  ASSERT_EQ(panelNode["name"], "Panel");
  const auto& boxNode = panelNode["elements"]["children"][0];
  EXPECT_EQ(boxNode["name"], "box");
  // The dump gives element rectangles in panel pixels, so these are the same numbers the box was
  // made with.
  EXPECT_EQ(boxNode["rect"], nlohmann::json({20, 20, 60, 40}));
  EXPECT_EQ(boxNode["classes"], nlohmann::json({"card"}));
}


TEST_F(ElementTreeTest, FlexGrowJustifyAndAlignShareTheFreeSpace) {
  auto* column = Box(panel->root(), "column", {0, 0, 100, 100}, {});
  column->style.paddingTop = 10;
  auto* header = column->Add<VisualElement>("header");
  header->style.height = 20;
  auto* body = column->Add<VisualElement>("body");
  // With a basis of 0 and a grow factor of 1, the body takes all the height left over: 100 - 10
  // padding - 20 header = 70.
  body->style.flexGrow = 1;
  body->style.flexBasis = 0;
  auto* row = body->Add<VisualElement>("row");
  row->style.flexDirection = FlexDirection::Row;
  row->style.justifyContent = Justify::SpaceBetween;
  row->style.alignItems = Align::Center;
  row->style.height = 30;
  for (float h : {10.0f, 20.0f}) {
    auto* cell = row->Add<VisualElement>("cell");
    cell->style.width = 20;
    cell->style.height = h;
  }
  auto* grow = row->Add<VisualElement>("grow");
  grow->style.flexGrow = 1;
  grow->style.height = 4;
  panel->Layout();
  EXPECT_EQ(header->worldBound(), (Rect{0, 10, 100, 20}));
  EXPECT_EQ(body->worldBound(), (Rect{0, 30, 100, 70}));  // the rest of the padded column
  // Centring a 10 high cell in the 30 high row leaves 10 above it, so it starts at 30 + 10 = 40.
  EXPECT_EQ(row->Children()[0]->worldBound(), (Rect{0, 40, 20, 10}));  // centred across the row
  // It begins after two 20 wide cells and gets the remaining 60. Its y is 30 + (30 - 4) / 2 = 43.
  EXPECT_EQ(grow->worldBound(), (Rect{40, 43, 60, 4}));  // takes the rest, so nothing is left between
}

TEST_F(ElementTreeTest, LaysOutOnlyAfterAChangeAndReportsGeometryOnce) {
  auto* box = Box(panel->root(), "box", {0, 0, 10, 10}, {});
  std::vector<Rect> seen;
  box->RegisterCallback<GeometryChangedEvent>([&](GeometryChangedEvent& e) { seen.push_back(e.newRect); });
  panel->Layout();
  // Taken after the first layout, so that any further run shows up as a higher count.
  const int layouts = panel->LayoutCount();
  panel->Layout();
  // Collecting what to draw must not trigger another layout either when nothing has changed.
  panel->CollectDrawItems();
  EXPECT_EQ(panel->LayoutCount(), layouts);
  box->style.width = 10;  // the same value: no change
  panel->Layout();
  EXPECT_EQ(panel->LayoutCount(), layouts);
  box->style.width = 30;
  panel->Layout();
  EXPECT_GT(panel->LayoutCount(), layouts);
  // One report comes from the first layout and one from the real resize; the layouts without a
  // change add none.
  EXPECT_EQ(seen, (std::vector<Rect>{{0, 0, 10, 10}, {0, 0, 30, 10}}));
}

TEST_F(ElementTreeTest, ScrollViewClipsScrollsAndADragClicksNothing) {
  auto* scroll = static_cast<ScrollView*>(panel->root().Add(std::make_unique<ScrollView>()));
  scroll->style.position = Position::Absolute;
  scroll->style.width = 100;
  scroll->style.height = 50;
  std::vector<Button*> rows;
  for (int i = 0; i < 5; ++i) {
    auto* b = static_cast<Button*>(scroll->contentContainer().Add(std::make_unique<Button>("row")));
    b->style.height = 20;
    rows.push_back(b);
  }
  int clicks = 0;
  rows[3]->AddClickHandler([&] { ++clicks; });
  panel->Layout();
  // Five rows of 20 make 100 units of content in a view 50 high, so 50 remain to scroll.
  EXPECT_EQ(scroll->ScrollRange(), (Vector2{0, 50}));
  EXPECT_EQ(panel->Pick({10, 70}), nullptr);  // row 3 lies below the view: clipped away
  panel->SendWheel({10, 10}, {0, 10});
  panel->Layout();
  EXPECT_EQ(scroll->scrollOffset().y, 50);  // kept within the range
  // Row 3 starts at 60 in the content; scrolled by 50, it shows at 10.
  EXPECT_EQ(rows[3]->worldBound().y, 10);
  // A drag that starts on a row scrolls and its release is no click.
  panel->SendPointerDown({10, 15});
  // Moving the pointer down by 20 pulls the content with it and lowers the offset from 50 to 30.
  // Row 3 moves to 30 to 50, so press and release are both over it, and only the drag prevents a
  // click.
  panel->SendPointerMove({10, 35});
  panel->SendPointerUp({10, 35});
  panel->Layout();
  EXPECT_EQ(scroll->scrollOffset().y, 30);
  EXPECT_EQ(clicks, 0);
  // A press and release without movement still clicks the row at its new place.
  panel->SendPointerDown({10, 35});
  panel->SendPointerUp({10, 35});
  EXPECT_EQ(clicks, 1);
}

TEST_F(ElementTreeTest, ListViewBindsOnlyTheRowsInViewAndLearnsTheirHeights) {
  auto* list = static_cast<ListView*>(panel->root().Add(std::make_unique<ListView>()));
  list->style.position = Position::Absolute;
  list->style.width = 100;
  list->style.height = 60;
  // Stands in for the height of rows that have not been bound yet. At 10 each, about six rows fill
  // the view of 60.
  list->estimatedItemHeight = 10;
  int made = 0;
  list->makeItem = [&] {
    ++made;
    return std::make_unique<Label>();
  };
  // Rows are reused for other items, so binding has to set both the height and the text again each
  // time. The cast relies on makeItem returning labels.
  list->bindItem = [](VisualElement& row, int i) {
    row.style.height = i % 2 == 0 ? 10.0f : 30.0f;  // rows of two heights
    static_cast<Label&>(row).text = "row " + std::to_string(i);
  };
  list->SetItemCount(1000);
  panel->Layout();
  EXPECT_LT(made, 12);
  EXPECT_EQ(list->ItemOffset(3), 50);  // 10 + 30 + 10, measured
  // An index of -1 means the last item, here 999.
  list->ScrollToItem(-1);
  panel->Layout();
  const auto shown = list->VisibleItems();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back().first, 999);
  EXPECT_EQ(shown.back().second->worldBound().YMax(), 60);  // the last row ends at the view's bottom
  // Jumping across almost a thousand items makes few new rows, because those already made are
  // bound again.
  EXPECT_LT(made, 16);
}

TEST_F(ElementTreeTest, TextFieldTakesTypedTextWhileFocused) {
  auto* field = static_cast<TextField*>(panel->root().Add(std::make_unique<TextField>()));
  field->style.position = Position::Absolute;
  field->style.width = 80;
  field->style.height = 20;
  field->maxLength = 4;
  std::vector<std::string> changes;
  field->RegisterValueChanged([&](const std::string& before, const std::string& now) { changes.push_back(before + ">" + now); });
  // Has no effect, as the empty starting value in the first recorded change shows.
  panel->SendText("x");  // not focused yet
  panel->SendPointerDown({5, 5});
  EXPECT_TRUE(field->IsFocused());
  panel->SendText("añ");
  // The backspace is handled before the limit: "añcdef" becomes "añcde" and is then cut to "añcd".
  // The limit counts characters, not bytes, as the ñ takes two bytes in UTF-8.
  panel->SendText("cdef\b");
  EXPECT_EQ(field->value(), "añcd");  // what is left after the backspace, cut to four characters
  // Each piece of text sent gives one change with the old and new values, not one per character.
  EXPECT_EQ(changes, (std::vector<std::string>{">añ", "añ>añcd"}));
  panel->SendPointerDown({150, 150});  // elsewhere: editing ends
  EXPECT_FALSE(field->IsFocused());
  panel->SendText("z");
  EXPECT_EQ(field->value(), "añcd");
}

TEST_F(ElementTreeTest, ReferenceResolutionAndSafeAreaInPanelPixels) {
  panel->settings.referenceResolution = Vector2{100, 100};  // the 200 x 160 screen: scale 1.6
  // The two ratios are 200 / 100 = 2 and 160 / 100 = 1.6; the smaller is used, so the whole
  // reference area fits.
  EXPECT_FLOAT_EQ(panel->EffectiveScale(), 1.6f);
  // Dividing the screen by 1.6 gives 125 x 100: the height matches the reference and the width
  // gets the extra room.
  EXPECT_EQ(panel->PanelSize(), (Vector2{125, 100}));
  DeviceInfo::Instance().SetSafeArea({0, 16, 200, 128});  // 16 screen pixels off the bottom and the top
  const Rect safe = panel->SafeArea();
  // The same scale applies to the safe area: 16 / 1.6 = 10 units at the top and 128 / 1.6 = 80 in
  // height.
  EXPECT_NEAR(safe.y, 10, 1e-3);
  EXPECT_NEAR(safe.height, 80, 1e-3);
  EXPECT_NEAR(safe.width, 125, 1e-3);
}

}  // namespace
}  // namespace engine::elements
