/*
 * Checks the UI widgets by building small object trees under a 1080 x 1920 canvas and driving them
 * directly. The tests call pointer and key handlers themselves, or step the engine where a
 * behaviour depends on frames, and compare geometry, state and listener calls with hand-calculated
 * numbers. The shared fixture sets the screen size before it makes the canvas and resets the
 * global device and text-measuring state afterwards; the scroll and list fixtures extend it with a
 * ready-made tree. Coordinates have y upwards, except where a layout check converts to distances
 * from the top-left corner.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/DeviceInfo.h"
#include "engine/media/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ListViewItem.h"
#include "engine/ui/Mask.h"
#include "engine/ui/MaskUtility.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMeasurer.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UIEvent.h"
#include "engine/ui/VerticalLayoutGroup.h"

using namespace engine;

namespace {

// A canvas at the reference resolution: one canvas unit is one screen pixel, the canvas
// centre is the screen point (540, 960).
class WidgetTest : public ::testing::Test {
 protected:
  static constexpr Vector2 kCentre{540, 960};

  // The device info is one shared instance, so leftovers of an earlier test are cleared first. The
  // size is set before the canvas and its scaler exist, so that they start at a scale of 1, which
  // the expected numbers assume.
  void SetUp() override {
    DeviceInfo::Instance().Reset();
    DeviceInfo::Instance().SetScreenSize(1080, 1920);
    auto* canvasObject = GameObject::Create("Canvas");
    canvasObject->AddComponent<CanvasScaler>();
    canvasObject->AddComponent<Canvas>();
    canvas = canvasObject;
  }
  // Runs even when a test stops at a failed ASSERT. The measurer and the device info are global
  // and would otherwise carry over into the next test.
  void TearDown() override {
    TextMeasurer::Install(nullptr);
    DeviceInfo::Instance().Reset();
  }

  // A centred rectangle of `size` at `position` from its parent's centre.
  RectTransform* Rect(const std::string& name, Vector2 size, GameObject* parent = nullptr, Vector2 position = {0, 0}) {
    // Without a parent the rect goes directly under the canvas. A new rect has both anchors at its
    // parent's centre, so sizeDelta is its size; a test that stretches a rect passes 0 for the
    // stretched axis. Inside the fixture `Rect` means this method, which is why tests write
    // engine::Rect for the type.
    auto* rect = RectTransform::Of(GameObject::Create(name, parent ? parent : canvas));
    rect->sizeDelta = size;
    rect->anchoredPosition = position;
    return rect;
  }
  // Position and press position are equal, as for a pointer that has not moved since it went down.
  // Id 0 acts as the main pointer; the button test passes -2 for a right click.
  static PointerEventData Pointer(Vector2 screen, int id = 0) {
    PointerEventData data;
    data.pointerId = id;
    data.position = screen;
    data.pressPosition = screen;
    return data;
  }
  void Frames(int count, float dt = 1.0f / 60) { engine.RunFrames(count, dt); }

  Engine engine;
  // The canvas's GameObject, not its Canvas component, since it serves as the default parent.
  GameObject* canvas = nullptr;
};

using WidgetImage = WidgetTest;
using WidgetButton = WidgetTest;
using WidgetToggle = WidgetTest;
using WidgetSlider = WidgetTest;
using WidgetInputField = WidgetTest;
using WidgetText = WidgetTest;
using WidgetLayout = WidgetTest;
using WidgetMask = WidgetTest;
using WidgetAnimator = WidgetTest;
using WidgetParticleSystem = WidgetTest;

void ExpectNear(Vector2 actual, Vector2 expected, float tolerance = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
  EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
}

void ExpectColor(Color actual, Color expected) {
  EXPECT_NEAR(actual.r, expected.r, 1e-3f);
  EXPECT_NEAR(actual.g, expected.g, 1e-3f);
  EXPECT_NEAR(actual.b, expected.b, 1e-3f);
  EXPECT_NEAR(actual.a, expected.a, 1e-3f);
}

// Top-left corner of a rectangle relative to the top-left corner of `reference`, y downwards,
// as layouts are specified.
Vector2 TopLeftIn(const RectTransform* rect, const RectTransform* reference) {
  // World rects have y upwards, so the top is YMax and the distance downwards is the reference's
  // top minus the rect's. A 500 high panel centred at 960 has its top at 1210; a row whose top is
  // at 1180 gives y = 30.
  engine::Rect r = rect->WorldRect();
  engine::Rect ref = reference->WorldRect();
  return {r.x - ref.x, ref.YMax() - r.YMax()};
}

// `rect` is in texture pixels from the bottom-left corner, and `border` gives the margins that
// sliced drawing keeps unstretched. A ppu of 100 makes one texture pixel one canvas unit; 200
// makes it half a unit.
std::shared_ptr<Sprite> MakeSprite(int texW, int texH, engine::Rect rect, Vector4 border = {}, float ppu = 100) {
  auto texture = std::make_shared<Texture>(texW, texH, "atlas");
  return std::make_shared<Sprite>(texture, rect, Vector2{0.5f, 0.5f}, border, ppu);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Images

TEST_F(WidgetImage, FillAmountIsClamped) {
  // NaN has its own case because it compares false with any number, so a clamp built from plain
  // comparisons could let it through. Here it must end as 0.
  auto* image = Rect("img", {200, 100})->GetGameObject()->AddComponent<Image>();
  const struct {
    float set, expected;
  } cases[] = {{0.3f, 0.3f}, {-0.5f, 0}, {1.7f, 1}, {std::nanf(""), 0}, {1, 1}};
  for (const auto& c : cases) {
    image->SetFillAmount(c.set);
    EXPECT_FLOAT_EQ(image->FillAmount(), c.expected) << c.set;
  }
}

TEST_F(WidgetImage, LinearFillCropsGeometryAndTexture) {
  auto* image = Rect("img", {200, 100})->GetGameObject()->AddComponent<Image>();
  image->sprite = MakeSprite(256, 128, {0, 0, 128, 64});  // the bottom-left quarter of the texture
  image->type = Image::Type::Filled;
  image->SetFillAmount(0.25f);
  const struct {
    Image::FillMethod method;
    int origin;
    // A quarter of the 200 x 100 rect is 50 wide or 25 high. Origin 0 keeps the left or bottom
    // end, origin 1 the right or top.
    engine::Rect bounds;
  } cases[] = {
      {Image::FillMethod::Horizontal, 0, {-100, -50, 50, 100}},
      {Image::FillMethod::Horizontal, 1, {50, -50, 50, 100}},
      {Image::FillMethod::Vertical, 0, {-100, -50, 200, 25}},
      {Image::FillMethod::Vertical, 1, {-100, 25, 200, 25}},
  };
  // One mesh is reused for the cases, so the triangle count of 2 also shows that PopulateMesh
  // replaces the old content rather than adding to it.
  UIMesh mesh;
  for (const auto& c : cases) {
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    image->PopulateMesh(mesh);
    ASSERT_EQ(mesh.TriangleCount(), 2);
    EXPECT_EQ(mesh.Bounds(), c.bounds) << static_cast<int>(c.method) << "/" << c.origin;
  }
  // Texture coordinates follow the crop: a quarter of the sprite's width from its left edge;
  // v counts from the texture's top row, so the sprite spans v 0.5 (its top) to 1 (its bottom).
  image->fillMethod = Image::FillMethod::Horizontal;
  image->fillOrigin = 0;
  image->PopulateMesh(mesh);
  // Minimum and maximum start swapped, so the first vertex sets both.
  float uMin = 1, uMax = 0, vMin = 1, vMax = 0;
  for (const auto& v : mesh.vertices) {
    uMin = std::min(uMin, v.uv.x), uMax = std::max(uMax, v.uv.x);
    vMin = std::min(vMin, v.uv.y), vMax = std::max(vMax, v.uv.y);
  }
  EXPECT_FLOAT_EQ(uMin, 0);
  // The sprite covers half of the 256 px wide texture, and a quarter of that half is 0.125.
  EXPECT_FLOAT_EQ(uMax, 0.125f);
  EXPECT_FLOAT_EQ(vMin, 0.5f);
  EXPECT_FLOAT_EQ(vMax, 1);
}

// Area and bounds are checked together: the area tells how much is filled, the bounds to which
// side of the origin the sweep went. For the full circle origin 0 is the bottom and origin 2 the
// top.
TEST_F(WidgetImage, RadialFillSweepsFromItsOrigin) {
  auto* image = Rect("img", {200, 100})->GetGameObject()->AddComponent<Image>();
  image->type = Image::Type::Filled;
  const float full = 200 * 100;
  const struct {
    Image::FillMethod method;
    int origin;
    bool clockwise;
    float amount;
    // An eighth of a full circle is expected to be the triangle 100 * 50 / 2 = 2500, an eighth of
    // 20000. The sweep thus ends on the quadrant's diagonal and not at a true 45 degrees, which in
    // this 2:1 rectangle would cover only 1250.
    float areaFraction;
    engine::Rect bounds;  // of the filled part
  } cases[] = {
      // From the bottom, clockwise, a quarter turn ends pointing left: the bottom-left quadrant.
      {Image::FillMethod::Radial360, 0, true, 0.25f, 0.25f, {-100, -50, 100, 50}},
      {Image::FillMethod::Radial360, 0, false, 0.25f, 0.25f, {0, -50, 100, 50}},
      {Image::FillMethod::Radial360, 2, true, 0.5f, 0.5f, {0, -50, 100, 100}},
      {Image::FillMethod::Radial360, 0, true, 0.125f, 0.125f, {-100, -50, 100, 50}},
      // About the bottom edge's middle, clockwise from the left edge: the left half.
      {Image::FillMethod::Radial180, 0, true, 0.5f, 0.5f, {-100, -50, 100, 100}},
      {Image::FillMethod::Radial180, 0, false, 0.5f, 0.5f, {0, -50, 100, 100}},
      // About the bottom-left corner: half a quarter turn is the triangle under the diagonal (anticlockwise).
      {Image::FillMethod::Radial90, 0, false, 0.5f, 0.5f, {-100, -50, 200, 100}},
      {Image::FillMethod::Radial90, 0, true, 1.0f, 1.0f, {-100, -50, 200, 100}},
  };
  UIMesh mesh;
  for (const auto& c : cases) {
    image->fillMethod = c.method;
    image->fillOrigin = c.origin;
    image->fillClockwise = c.clockwise;
    image->SetFillAmount(c.amount);
    image->PopulateMesh(mesh);
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.method) << " origin " << c.origin << " cw " << c.clockwise
                                      << " amount " << c.amount);
    EXPECT_NEAR(mesh.Area(), full * c.areaFraction, 1.0f);
    engine::Rect b = mesh.Bounds();
    ExpectNear(b.Min(), c.bounds.Min(), 0.01f);
    ExpectNear(b.Max(), c.bounds.Max(), 0.01f);
  }
  // Nothing filled means no triangles at all, not a sliver, and the geometry of the last case must
  // be gone.
  image->SetFillAmount(0);
  image->PopulateMesh(mesh);
  EXPECT_TRUE(mesh.Empty());
}

TEST_F(WidgetImage, SlicedKeepsBordersAndShrinksThemInSmallRects) {
  auto* rect = Rect("img", {100, 60});
  auto* image = rect->GetGameObject()->AddComponent<Image>();
  // The borders are 10 px on each side of a 30 px sprite, so its middle third is what stretches.
  // In the 100 x 60 rect the corners stay 10 x 10 and the centre becomes 80 x 40.
  image->sprite = MakeSprite(30, 30, {0, 0, 30, 30}, {10, 10, 10, 10});
  image->type = Image::Type::Sliced;
  UIMesh mesh;
  image->PopulateMesh(mesh);
  ASSERT_EQ(mesh.TriangleCount(), 18);  // nine quads
  // First quad: the bottom-left corner keeps its 10 x 10 size and the corner of the texture.
  EXPECT_EQ(mesh.vertices[0].position, (Vector2{-50, -30}));
  EXPECT_EQ(mesh.vertices[2].position, (Vector2{-40, -20}));
  // v counts from the top of the texture, so a point 10 px above its bottom edge has v = 1 -
  // 10/30.
  ExpectNear(mesh.vertices[2].uv, {10.0f / 30, 1 - 10.0f / 30});
  EXPECT_NEAR(mesh.Area(), 100 * 60, 1e-2f);

  image->fillCenter = false;
  image->PopulateMesh(mesh);
  // Leaving out the centre removes one quad, two triangles, and with it 80 * 40 of the area.
  EXPECT_EQ(mesh.TriangleCount(), 16);
  EXPECT_NEAR(mesh.Area(), 100 * 60 - 80 * 40, 1e-2f);

  // Narrower than both borders: they share the width in proportion.
  rect->sizeDelta = {10, 60};
  image->fillCenter = true;
  image->PopulateMesh(mesh);
  // The left and right borders want 20 but have 10, so each is halved to 5 and the left one ends
  // at -5 + 5 = 0. The vertical borders still fit and keep their 10, from -30 to -20.
  EXPECT_EQ(mesh.vertices[2].position, (Vector2{0, -20}));
  EXPECT_NEAR(mesh.Bounds().width, 10, 1e-4f);
  // Sliced images offer their borders as preferred layout size.
  EXPECT_FLOAT_EQ(image->PreferredWidth(), 20);
}

TEST_F(WidgetImage, NativeSizeAndPreservedAspect) {
  auto* rect = Rect("img", {100, 100});
  auto* image = rect->GetGameObject()->AddComponent<Image>();
  image->SetNativeSize();  // no sprite: nothing changes
  ExpectNear(rect->Size(), {100, 100});

  // The sprite is 2:1, so in the 100 x 100 rect it is drawn 100 x 50. The pivot divides the 50
  // units left over: half above and half below at 0.5, the whole of it above at 0.
  image->sprite = MakeSprite(128, 128, {0, 0, 64, 32});
  image->preserveAspect = true;
  EXPECT_EQ(image->DrawingRect(), (engine::Rect{-50, -25, 100, 50}));
  rect->pivot = {0.5f, 0};  // the kept aspect is placed by the pivot
  EXPECT_EQ(image->DrawingRect(), (engine::Rect{-50, 0, 100, 50}));

  image->SetNativeSize();
  ExpectNear(rect->Size(), {64, 32});
  // The override wins over the sprite, and its 40 px at 200 per unit come out as 20 units.
  image->overrideSprite = MakeSprite(128, 128, {0, 0, 40, 40}, {}, 200);  // twice the pixels per unit
  image->SetNativeSize();
  ExpectNear(rect->Size(), {20, 20});

  auto* raw = Rect("raw", {10, 10})->GetGameObject()->AddComponent<RawImage>();
  raw->texture = std::make_shared<Texture>(80, 60);
  // Only the part of the texture inside uvRect counts: half of the 80 px width and the full 60 px
  // height.
  raw->uvRect = {0, 0, 0.5f, 1};
  raw->SetNativeSize();
  ExpectNear(raw->GetRectTransform()->Size(), {40, 60});
}

TEST_F(WidgetImage, AlphaThresholdLimitsHits) {
  // Two pixels, clear on the left and white on the right, give the 100 wide image a transparent
  // left half and an opaque right half.
  auto texture = std::make_shared<Texture>(2, 1);
  texture->SetPixel(0, 0, Color::Clear());
  texture->SetPixel(1, 0, Color::White());
  auto* image = Rect("img", {100, 50})->GetGameObject()->AddComponent<Image>();
  image->sprite = std::make_shared<Sprite>(texture, engine::Rect{0, 0, 2, 1});
  EXPECT_TRUE(image->Raycast(kCentre + Vector2{-25, 0}));
  // Until this is set, the clear half is hit like the rest of the rectangle. With 0.5 the alpha
  // under the pointer decides, 0 on the left and 1 on the right.
  image->alphaHitTestMinimumThreshold = 0.5f;
  EXPECT_FALSE(image->Raycast(kCentre + Vector2{-25, 0}));
  EXPECT_TRUE(image->Raycast(kCentre + Vector2{25, 0}));
  EXPECT_FALSE(image->Raycast(kCentre + Vector2{80, 0}));  // outside the rectangle
}

// ---------------------------------------------------------------------------------------------
// Events, buttons, toggles, sliders, input fields

TEST(WidgetUIEvent, ListenersRunInOrderAndRemovalTakesEffectAtOnce) {
  // One Invoke covers three situations: a listener that removes a later one, a listener that
  // throws, and a listener after the throwing one, which must still run.
  UIEvent<int> event;
  std::vector<std::string> calls;
  int second = 0;
  // Takes `second` by reference because the id is known only once the listener below has been
  // added.
  event.AddListener([&](int v) {
    calls.push_back("a" + std::to_string(v));
    event.RemoveListener(second);  // removed before it is reached: it must not run
  });
  second = event.AddListener([&](int v) { calls.push_back("b" + std::to_string(v)); });
  int third = event.AddListener([&](int v) { calls.push_back("c" + std::to_string(v)); });
  event.AddListener([](int) { throw std::runtime_error("boom"); });
  event.AddListener([&](int v) { calls.push_back("e" + std::to_string(v)); });
  LogCapture log;
  event.Invoke(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"a1", "c1", "e1"}));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "boom"));
  // Removal reports whether the id was still registered, so repeating it gives false.
  EXPECT_TRUE(event.RemoveListener(third));
  EXPECT_FALSE(event.RemoveListener(third));
  UIEvent<int> copy = event;  // a copy starts without listeners
  EXPECT_EQ(copy.ListenerCount(), 0);
  event.RemoveAllListeners();
  EXPECT_EQ(event.ListenerCount(), 0);
}

// The handler is called directly rather than through a raycast. Removing a listener by its id must
// leave the order of the others unchanged.
TEST_F(WidgetButton, ClickRunsListenersInOrder) {
  auto* object = Rect("button", {200, 80})->GetGameObject();
  object->AddComponent<Image>();
  auto* button = object->AddComponent<Button>();
  std::vector<int> calls;
  button->onClick.AddListener([&] { calls.push_back(1); });
  int removed = button->onClick.AddListener([&] { calls.push_back(2); });
  button->onClick.AddListener([&] { calls.push_back(3); });
  button->onClick.RemoveListener(removed);
  auto click = Pointer(kCentre);
  button->OnPointerClick(click);
  EXPECT_EQ(calls, (std::vector<int>{1, 3}));
  // The same event with another pointer id: a right click must not count.
  auto rightClick = Pointer(kCentre, -2);
  button->OnPointerClick(rightClick);
  EXPECT_EQ(calls.size(), 2u);
}

// Each row builds a screen group, a panel group and a button, applies one arrangement and clicks.
// The last row shows that a group with ignoreParentGroups shields what is below it from a locked
// group further up.
TEST_F(WidgetButton, IgnoresClicksWhenNotInteractable) {
  struct Case {
    const char* name;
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
    // Disabling the component blocks the click but does not change what IsInteractable says, which
    // follows the button's own flag and the groups. The "disabled" row therefore expects no click
    // and yet true.
    EXPECT_EQ(button->IsInteractable(), c.clicks || !button->Enabled()) << c.name;
    DestroyImmediate(screen);
  }
}

// The state colour multiplies the graphic's own colour: red is 0.5 * 0.5 = 0.25 when pressed. The
// fade lasts 0.1 s, so after one 0.05 s step the factor is halfway from 1 to 0.5, that is 0.75,
// and red is 0.375.
TEST_F(WidgetButton, TintsItsGraphicByStateOnTheFrameClock) {
  auto* object = Rect("button", {200, 80})->GetGameObject();
  auto* image = object->AddComponent<Image>();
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
  ExpectColor(image->color, {0.375f, 0.75f, 0.75f, 1});  // halfway through the fade
  engine.Step(0.05f);
  ExpectColor(image->color, {0.25f, 0.5f, 0.5f, 1});
  button->OnPointerUp(press);
  // Three steps are 0.15 s, longer than the fade, so the colour has settled at the original again.
  engine.RunFrames(3, 0.05f);
  ExpectColor(image->color, {0.5f, 1, 1, 1});

  // Recolouring the graphic while tinted makes that its own colour.
  image->color = {0, 0, 1, 1};
  // A locked group on the button's own object disables it without any call on the button. The
  // result is blue times the disabled colour, which lowers alpha alone.
  object->AddComponent<CanvasGroup>()->interactable = false;
  engine.RunFrames(3, 0.05f);
  EXPECT_EQ(button->CurrentSelectionState(), Selectable::SelectionState::Disabled);
  ExpectColor(image->color, {0, 0, 1, 0.5f});
}

// SetIsOn notifies on an actual change and not on a repeat, a click flips the state and notifies,
// and SetIsOnWithoutNotify changes the state silently. The check graphic is enabled and disabled
// along with the value.
TEST_F(WidgetToggle, ReportsEachChangeOnce) {
  auto* object = Rect("toggle", {80, 80})->GetGameObject();
  auto* check = Rect("check", {60, 60}, object)->GetGameObject()->AddComponent<Image>();
  auto* toggle = object->AddComponent<Toggle>();
  toggle->graphic = Ref<Graphic>(check);
  std::vector<bool> changes;
  toggle->onValueChanged.AddListener([&](bool on) { changes.push_back(on); });
  toggle->SetIsOn(true);
  toggle->SetIsOn(true);
  EXPECT_EQ(changes, (std::vector<bool>{true}));
  EXPECT_TRUE(check->Enabled());
  auto click = Pointer(kCentre);
  toggle->OnPointerClick(click);
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));
  EXPECT_FALSE(check->Enabled());
  toggle->SetIsOnWithoutNotify(true);
  EXPECT_EQ(changes.size(), 2u);
  EXPECT_TRUE(toggle->IsOn());
  toggle->SetInteractable(false);
  toggle->OnPointerClick(click);
  EXPECT_TRUE(toggle->IsOn());
}

// The log keeps the order of notifications across the three toggles. Clicking b must report a's
// switch-off before b's switch-on, so listeners hear of the old tab closing before the new one
// opens.
TEST_F(WidgetToggle, GroupKeepsOneOn) {
  auto* groupObject = Rect("tabs", {300, 80})->GetGameObject();
  auto* group = groupObject->AddComponent<ToggleGroup>();
  std::vector<Toggle*> toggles;
  std::vector<std::string> log;
  for (const char* name : {"a", "b", "c"}) {
    auto* t = Rect(name, {80, 80}, groupObject)->GetGameObject()->AddComponent<Toggle>();
    t->SetGroup(group);
    // `log` is shared by reference, while `name` is copied because the loop variable changes with
    // each pass.
    t->onValueChanged.AddListener([&log, name](bool on) { log.push_back(std::string(name) + (on ? "+" : "-")); });
    toggles.push_back(t);
  }
  Frames(1);  // the group switches its first toggle on when none is
  EXPECT_TRUE(toggles[0]->IsOn());
  auto click = Pointer(kCentre);
  toggles[1]->OnPointerClick(click);
  EXPECT_TRUE(toggles[1]->IsOn());
  EXPECT_FALSE(toggles[0]->IsOn());
  EXPECT_EQ(log, (std::vector<std::string>{"a+", "a-", "b+"}));
  toggles[1]->OnPointerClick(click);  // the one on cannot be switched off
  EXPECT_TRUE(toggles[1]->IsOn());
  EXPECT_EQ(log.size(), 3u);
  EXPECT_EQ(group->ActiveToggles(), (std::vector<Toggle*>{toggles[1]}));
  // With this set, the one toggle that is on may be clicked off, leaving none.
  group->allowSwitchOff = true;
  toggles[1]->OnPointerClick(click);
  EXPECT_FALSE(group->AnyTogglesOn());
}

// Values are kept within the range and, with whole numbers on, rounded: 3.4 gives 3 and 3.6 gives
// 4, while -7 stops at the minimum of -5. NaN ends as 0.
TEST_F(WidgetSlider, ClampsRoundsAndReportsChangesOnce) {
  auto* slider = Rect("slider", {200, 20})->GetGameObject()->AddComponent<Slider>();
  const struct {
    float min, max;
    bool whole;
    float set, expected;
  } cases[] = {
      {0, 1, false, 0.4f, 0.4f}, {0, 1, false, 2, 1},     {0, 1, false, -3, 0},
      {0, 10, true, 3.4f, 3},    {0, 10, true, 3.6f, 4},  {-5, 5, true, -7, -5},
      {0, 5, false, std::nanf(""), 0},
  };
  for (const auto& c : cases) {
    // Brings the slider back to 0 without notifying, so a case cannot pass on the value left by
    // the one before.
    slider->SetValueWithoutNotify(0);
    slider->SetMinValue(c.min);
    slider->SetMaxValue(c.max);
    slider->SetWholeNumbers(c.whole);
    slider->SetValue(c.set);
    EXPECT_FLOAT_EQ(slider->Value(), c.expected) << c.min << ".." << c.max << " set " << c.set;
  }
  slider->SetMinValue(0);
  slider->SetMaxValue(10);
  slider->SetWholeNumbers(true);
  slider->SetValueWithoutNotify(0);
  std::vector<float> changes;
  // Calls below: 2.2 reports 2, 1.9 rounds to the same 2 and stays silent, 8 reports, and the
  // silent 5 changes the value without an entry. 5 in 0..10 is then a normalised 0.5.
  slider->onValueChanged.AddListener([&](float v) { changes.push_back(v); });
  slider->SetValue(2.2f);
  slider->SetValue(1.9f);  // rounds to the same value: no change
  slider->SetValue(8);
  slider->SetValueWithoutNotify(5);
  EXPECT_EQ(changes, (std::vector<float>{2, 8}));
  EXPECT_FLOAT_EQ(slider->NormalizedValue(), 0.5f);
}

TEST_F(WidgetSlider, PlacesFillAndHandleAndFollowsDrags) {
  auto* object = Rect("slider", {200, 20})->GetGameObject();
  auto* slider = object->AddComponent<Slider>();
  // Fill and handle each sit in an area stretched over the slider, so an anchor of 0..1 in the
  // area means the same share of the slider's 200 units.
  auto* fillArea = Rect("fill area", {0, 0}, object);
  fillArea->Stretch();
  auto* fill = Rect("fill", {0, 0}, fillArea->GetGameObject());
  auto* handleArea = Rect("handle area", {0, 0}, object);
  handleArea->Stretch();
  auto* handle = Rect("handle", {20, 20}, handleArea->GetGameObject());
  slider->fillRect = Ref<RectTransform>(fill);
  slider->handleRect = Ref<RectTransform>(handle);
  // The fill grows by its upper x anchor alone, while the handle has both x anchors on the value
  // and so keeps its own width as it moves.
  slider->SetValue(0.25f);
  EXPECT_EQ(fill->anchorMax, (Vector2{0.25f, 1}));
  EXPECT_EQ(handle->anchorMin, (Vector2{0.25f, 0}));
  EXPECT_EQ(handle->anchorMax, (Vector2{0.25f, 1}));

  // The slider spans screen x 440..640: a press on the track jumps there, a drag follows.
  auto press = Pointer({590, 960});
  slider->OnPointerDown(press);
  EXPECT_NEAR(slider->Value(), 0.75f, 1e-4f);
  // 460 is 20 of the 200 pixels from the left edge, hence 0.1. The 900 below lies beyond the right
  // end and is limited to 1.
  press.position = {460, 960};
  slider->OnDrag(press);
  EXPECT_NEAR(slider->Value(), 0.1f, 1e-4f);
  press.position = {900, 960};
  slider->OnDrag(press);
  EXPECT_FLOAT_EQ(slider->Value(), 1);

  // Reversed, the same 460 is measured from the right edge: 180 of 200 gives 0.9. Now the fill's
  // lower anchor is the one that moves, to 1 - 0.9.
  slider->direction = Slider::Direction::RightToLeft;
  press.position = {460, 960};
  slider->OnDrag(press);
  EXPECT_NEAR(slider->Value(), 0.9f, 1e-4f);
  EXPECT_NEAR(fill->anchorMin.x, 0.1f, 1e-4f);

  // A filled image as fill shows the value as its amount and keeps its anchors.
  auto* fillImage = fill->GetGameObject()->AddComponent<Image>();
  fillImage->type = Image::Type::Filled;
  slider->direction = Slider::Direction::LeftToRight;
  slider->SetValue(0.4f);
  EXPECT_FLOAT_EQ(fillImage->FillAmount(), 0.4f);
  EXPECT_EQ(fill->anchorMax, (Vector2{1, 1}));

  slider->SetInteractable(false);
  // The left edge would mean 0 if the press were accepted, so an unchanged 0.4 shows that it was
  // ignored.
  press.position = {440, 960};
  slider->OnPointerDown(press);
  EXPECT_FLOAT_EQ(slider->Value(), 0.4f);
}

TEST_F(WidgetInputField, ValidatesEachCharacterAndHoldsTheLimit) {
  auto* object = Rect("input", {300, 60})->GetGameObject();
  auto* label = Rect("label", {300, 60}, object)->GetGameObject()->AddComponent<Text>();
  auto* hint = Rect("hint", {300, 60}, object)->GetGameObject()->AddComponent<Text>();
  auto* field = object->AddComponent<InputField>();
  field->textComponent = Ref<Text>(label);
  field->placeholder = Ref<Graphic>(hint);
  std::vector<std::string> seen;
  // The hook gets the text so far and the index the character would take; returning 0 drops the
  // character. For "a1b2" it is asked four times, and since the 1 is dropped, b is offered at
  // index 1 again.
  field->onValidateInput = [&](const std::string& text, int index, char32_t c) -> char32_t {
    seen.push_back(text + "|" + std::to_string(index));
    return (c >= U'0' && c <= U'9') ? 0 : c;  // no digits
  };
  std::vector<std::string> changes;
  field->onValueChanged.AddListener([&](const std::string& t) { changes.push_back(t); });
  field->AppendText("a1b2");
  EXPECT_EQ(field->GetText(), "ab");
  EXPECT_EQ(seen, (std::vector<std::string>{"|0", "a|1", "a|1", "ab|2"}));
  // One notification for the whole append, not one for each character.
  EXPECT_EQ(changes, (std::vector<std::string>{"ab"}));
  EXPECT_EQ(label->text, "ab");
  EXPECT_FALSE(hint->Enabled());

  // The limit counts characters, not bytes, and full fields ask the hook nothing more.
  field->onValidateInput = nullptr;
  // "ab" leaves room for two more characters. In UTF-8 é takes two bytes and the emoji four, so a
  // limit in bytes would have cut them off; x, y and z no longer fit.
  field->characterLimit = 4;
  field->AppendText("é😀xyz");
  EXPECT_EQ(field->GetText(), "abé😀");
  field->AppendText("q");
  EXPECT_EQ(field->GetText(), "abé😀");

  // Editing keys: the caret counts characters too.
  field->ProcessKey(InputField::Key::Backspace);
  EXPECT_EQ(field->GetText(), "abé");
  // Home and then Right put the caret behind the a, so Z lands there. The caret moves on behind Z,
  // and Delete takes the character after it, the b.
  field->ProcessKey(InputField::Key::Home);
  field->ProcessKey(InputField::Key::Right);
  field->AppendText("Z");
  EXPECT_EQ(field->GetText(), "aZbé");
  field->ProcessKey(InputField::Key::Delete);
  EXPECT_EQ(field->GetText(), "aZé");
  field->readOnly = true;
  field->AppendText("k");
  EXPECT_EQ(field->GetText(), "aZé");
}

// Characters are filtered one by one, and the outcome depends on what was accepted before: an
// integer takes a minus only at the start, a second decimal point, second @ or doubled dot is
// dropped, and a name gets capitals and single spaces.
TEST_F(WidgetInputField, ContentTypesAndEditing) {
  auto* field = Rect("input", {300, 60})->GetGameObject()->AddComponent<InputField>();
  const struct {
    InputField::ContentType type;
    const char* typed;
    const char* expected;
  } cases[] = {
      {InputField::ContentType::IntegerNumber, "-12-3a4", "-1234"},
      {InputField::ContentType::DecimalNumber, "1.2.3", "1.23"},
      {InputField::ContentType::Alphanumeric, "ab_c 9!", "abc9"},
      {InputField::ContentType::Name, "jOHN  smith", "John Smith"},
      {InputField::ContentType::EmailAddress, "a@b@c..d", "a@bc.d"},
      {InputField::ContentType::Standard, "line\nbreak", "linebreak"},  // single line
      {InputField::ContentType::Pin, "-12x3", "123"},
  };
  for (const auto& c : cases) {
    // Emptied first, because the rules look at the text already there.
    field->SetTextWithoutNotify("");
    field->contentType = c.type;
    field->AppendText(c.typed);
    EXPECT_EQ(field->GetText(), c.expected) << c.typed;
  }
  // The last row left the field holding 123, so three characters are masked.
  EXPECT_EQ(field->DisplayedText(), "***");  // a pin shows asterisks

  field->contentType = InputField::ContentType::Standard;
  field->SetText("start");
  std::vector<std::string> ended, submitted;
  field->onEndEdit.AddListener([&](const std::string& t) { ended.push_back(t); });
  field->onSubmit.AddListener([&](const std::string& t) { submitted.push_back(t); });
  auto click = Pointer(kCentre);
  field->OnPointerClick(click);
  EXPECT_TRUE(field->IsFocused());
  EXPECT_EQ(InputField::Focused(), field);
  field->AppendText("ed");
  field->ProcessKey(InputField::Key::Escape);  // cancel: back to the text at focus
  EXPECT_EQ(field->GetText(), "start");
  EXPECT_FALSE(field->IsFocused());
  field->OnPointerClick(click);
  field->AppendText("!");
  field->ProcessKey(InputField::Key::Return);
  EXPECT_EQ(submitted, (std::vector<std::string>{"start!"}));
  // Leaving the field ends the edit either way, so onEndEdit has two entries, the restored text
  // and the new one. onSubmit has just the one confirmed with Return.
  EXPECT_EQ(ended, (std::vector<std::string>{"start", "start!"}));
  EXPECT_EQ(InputField::Focused(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Text

TEST_F(WidgetText, EstimatesSizesAndPicksTheBestFit) {
  // The estimated sizes come to 0.55 times the font size per character and 1.2 times per line. In
  // a 70 wide label six characters of 11 fit, so the text breaks at the space.
  auto* rect = Rect("label", {70, 100});
  auto* text = rect->GetGameObject()->AddComponent<Text>();
  text->text = "hello world";
  text->fontSize = 20;  // 11 px per character, 24 px per line
  EXPECT_NEAR(text->PreferredWidth(), 121, 1e-3f);
  EXPECT_NEAR(text->PreferredHeight(), 48, 1e-3f);  // wraps into "hello" / "world"
  // Spacing stretches the advance between lines but not the first line: 24 + 1.5 * 24 = 60. The
  // single overflowing line further down is therefore still 24 high.
  text->lineSpacing = 1.5f;
  EXPECT_NEAR(text->PreferredHeight(), 60, 1e-3f);
  text->horizontalOverflow = Text::HorizontalWrapMode::Overflow;
  EXPECT_NEAR(text->PreferredHeight(), 24, 1e-3f);
  // Tags take no width with rich text on, leaving three characters, 3 * 11 = 33. With it off they
  // are counted like other text, which makes the string far wider.
  text->text = "<b>ab</b><color=#ff0000>c</color>";
  EXPECT_NEAR(text->PreferredWidth(), 33, 1e-3f);
  text->supportRichText = false;
  EXPECT_GT(text->PreferredWidth(), 33 * 5);

  rect->sizeDelta = {100, 30};
  text->supportRichText = true;
  text->lineSpacing = 1;
  text->horizontalOverflow = Text::HorizontalWrapMode::Wrap;
  text->text = "abcdefghij";
  EXPECT_EQ(text->DrawnFontSize(), 20);  // without best fit the set size
  // At size 18 ten characters take 10 * 9.9 = 99 of the 100 px; at 19 they would take 104.5, and
  // breaking into two lines would need more than the 30 px of height.
  text->resizeTextForBestFit = true;
  text->resizeTextMinSize = 10;
  text->resizeTextMaxSize = 40;
  EXPECT_EQ(text->DrawnFontSize(), 18);  // 19 no longer fits ten characters on one 100 px line
  rect->sizeDelta = {10, 5};
  EXPECT_EQ(text->DrawnFontSize(), 10);  // nothing fits: the minimum
}

TEST_F(WidgetText, UsesTheInstalledMeasurer) {
  // Answers each request with 7 x 9 and records it. The lists are mutable because Measure is
  // const, and the text goes into a string of its own so that it can be read after the call.
  struct FixedMeasurer : TextMeasurer {
    mutable std::vector<TextMeasureRequest> requests;
    mutable std::vector<std::string> texts;
    Vector2 Measure(const TextMeasureRequest& r) const override {
      requests.push_back(r);
      texts.emplace_back(r.text);
      return {7, 9};
    }
  };
  auto* text = Rect("label", {50, 40})->GetGameObject()->AddComponent<Text>();
  text->text = "words";
  // Taken before the measurer is installed, to compare with after it has been removed.
  float estimated = text->PreferredHeight();
  auto measurer = std::make_shared<FixedMeasurer>();
  TextMeasurer::Install(measurer);
  EXPECT_FLOAT_EQ(text->PreferredHeight(), 9);  // a new measurer makes cached sizes stale
  EXPECT_FLOAT_EQ(text->PreferredHeight(), 9);
  ASSERT_EQ(measurer->requests.size(), 1u);     // the second ask came from the cache
  EXPECT_EQ(measurer->texts[0], "words");
  EXPECT_EQ(measurer->requests[0].font, "NotoSans");
  EXPECT_TRUE(measurer->requests[0].wrap);
  EXPECT_FLOAT_EQ(measurer->requests[0].width, 50);
  // Installing null goes back to the built-in estimate and must also make the cached 9 stale.
  TextMeasurer::Install(nullptr);
  EXPECT_FLOAT_EQ(text->PreferredHeight(), estimated);
}

// ---------------------------------------------------------------------------------------------
// Scroll rect

namespace {

class WidgetScrollRect : public WidgetTest {
 protected:
  // The base SetUp comes first, since Rect needs the canvas it creates.
  void SetUp() override {
    WidgetTest::SetUp();
    view = Rect("scroll", {400, 400});
    scroll = view->GetGameObject()->AddComponent<ScrollRect>();
    content = Rect("content", {0, 1200}, view->GetGameObject());
    // Anchored to the top edge over the full width, with the pivot at the top. A width of 0 then
    // means as wide as the view, and anchoredPosition.y tells how far down the content is
    // scrolled: 0 at the top, 1200 - 400 = 800 at the end.
    content->anchorMin = {0, 1};
    content->anchorMax = {1, 1};
    content->pivot = {0.5f, 1};
    scroll->content = Ref<RectTransform>(content);
    scroll->horizontal = false;
    scroll->movementType = ScrollRect::MovementType::Clamped;
  }
  // A whole drag in one call with no frame in between, so a position checked right after it comes
  // from the handlers alone.
  void Drag(Vector2 from, Vector2 to) {
    auto data = Pointer(from);
    scroll->OnBeginDrag(data);
    data.position = to;
    scroll->OnDrag(data);
    scroll->OnEndDrag(data);
  }
  RectTransform* view = nullptr;
  RectTransform* content = nullptr;
  ScrollRect* scroll = nullptr;
};

}  // namespace

TEST_F(WidgetScrollRect, ClampsDragsAtTheEnds) {
  // Dragging up moves the content up and shows lower parts. The second drag would reach 1000 and
  // is held at 800, and the long drag down ends at 0 instead of going negative.
  Drag(kCentre, kCentre + Vector2{30, 500});
  ExpectNear(content->anchoredPosition, {0, 500});  // the horizontal part is ignored
  Drag(kCentre, kCentre + Vector2{0, 500});
  ExpectNear(content->anchoredPosition, {0, 800});  // 1200 - 400 shown: no further
  Drag(kCentre, kCentre + Vector2{0, -2000});
  ExpectNear(content->anchoredPosition, {0, 0});
  auto wheel = Pointer(kCentre);
  wheel.scrollDelta = {0, -30};  // towards the user: further down the content
  scroll->OnScroll(wheel);
  ExpectNear(content->anchoredPosition, {0, 30});
}

TEST_F(WidgetScrollRect, NormalisedPositionRoundTrips) {
  // 1 is the top and 0 the bottom, so y = (1 - n) * 800: 0.25 gives 600. Reading the position back
  // must return the number that was set.
  const struct {
    float normalized, contentY;
  } cases[] = {{1, 0}, {0, 800}, {0.25f, 600}, {0.5f, 400}};
  for (const auto& c : cases) {
    scroll->SetVerticalNormalizedPosition(c.normalized);
    EXPECT_NEAR(content->anchoredPosition.y, c.contentY, 1e-3f) << c.normalized;
    EXPECT_NEAR(scroll->VerticalNormalizedPosition(), c.normalized, 1e-5f);
  }
  // Content no larger than the view has nowhere to go.
  content->sizeDelta.y = 300;
  content->anchoredPosition.y = 0;
  // With 300 units of content in a 400 view there is no range to scroll over, so setting a
  // position must leave the content at the top.
  scroll->SetVerticalNormalizedPosition(0.3f);
  EXPECT_FLOAT_EQ(content->anchoredPosition.y, 0);
}

TEST_F(WidgetScrollRect, InertiaDeceleratesOnTheFrameClock) {
  std::vector<Vector2> changes;
  scroll->onValueChanged.AddListener([&](Vector2 v) { changes.push_back(v); });
  Frames(1);
  scroll->SetVelocity({0, 3000});
  engine.Step(0.1f);
  // Velocity decays to 0.135 of itself per second, here to 3000 * 0.8185 = 2456 after 0.1 s. The
  // content moves by the reduced velocity, 245.6 units, and not by the initial 300.
  float v1 = 3000 * std::pow(0.135f, 0.1f);
  EXPECT_NEAR(scroll->Velocity().y, v1, 0.01f);
  EXPECT_NEAR(content->anchoredPosition.y, v1 * 0.1f, 0.01f);
  ASSERT_EQ(changes.size(), 1u);
  // The event carries the normalised position: 1 at the top, less 245.6 of the 800 that can be
  // scrolled.
  EXPECT_NEAR(changes[0].y, 1 - v1 * 0.1f / 800, 1e-4f);
  engine.RunFrames(20, 0.1f);
  EXPECT_NEAR(content->anchoredPosition.y, 800, 1e-3f);  // stopped by the end
  // Time scale does not slow the scroll view: it runs on unscaled time.
  content->anchoredPosition.y = 0;
  engine.SetTimeScale(0);
  scroll->SetVelocity({0, 100});
  engine.Step(0.1f);
  // About 100 * 0.8185 * 0.1 = 8.2 is expected; on scaled time the step would be 0 and nothing
  // would move.
  EXPECT_GT(content->anchoredPosition.y, 5);
}

TEST_F(WidgetScrollRect, ElasticSpringsBack) {
  scroll->movementType = ScrollRect::MovementType::Elastic;
  Frames(1);
  // Elastic movement lets the content go beyond its limit, but by less than the 200 dragged. A
  // second of frames then brings it back to within half a unit of 0.
  Drag(kCentre, kCentre + Vector2{0, -200});  // pulled past the top
  EXPECT_LT(content->anchoredPosition.y, 0);
  EXPECT_GT(content->anchoredPosition.y, -200);  // resisted
  engine.RunFrames(60, 1.0f / 60);
  EXPECT_NEAR(content->anchoredPosition.y, 0, 0.5f);
}

// ---------------------------------------------------------------------------------------------
// Recycling list view

namespace {

class WidgetListView : public WidgetTest {
 protected:
  // A 1000 high list with 100 high rows shows ten of them, which the expected indices build on.
  // The template is a child of the list, and registering it as "row" is what lets NewListViewItem
  // find it by that name.
  void SetUp() override {
    WidgetTest::SetUp();
    auto* listObject = Rect("list", {300, 1000})->GetGameObject();
    list = listObject->AddComponent<ListView>();
    list->itemSize = 100;
    // Clamped movement keeps the checks at the ends free of any spring-back.
    list->GetScrollRect()->movementType = ScrollRect::MovementType::Clamped;
    rowTemplate = Rect("RowTemplate", {300, 100}, listObject)->GetGameObject();
    rowTemplate->AddComponent<Text>();
    list->AddItemTemplate("row", rowTemplate);
  }
  void Init(int count) {
    // The list calls this for an item it needs a row for, and NewListViewItem may hand back a used
    // row. The text must therefore be set on each call, and `requests` counts calls rather than
    // new objects.
    list->InitListView(count, [this](ListView& l, int index) {
      ++requests;
      ListViewItem* item = l.NewListViewItem("row");
      item->GetComponent<Text>()->text = "item " + std::to_string(index);
      return item;
    });
  }
  // Every shown row sits where its item belongs and shows it.
  void ExpectRowsInPlace() {
    for (int i = 0; i < list->ShownItemCount(); ++i) {
      ListViewItem* row = list->GetShownItemByIndex(i);
      // A failed ASSERT leaves only this helper; the calling test carries on.
      ASSERT_NE(row, nullptr);
      int index = row->ItemIndex();
      EXPECT_EQ(index, list->FirstShownItemIndex() + i);
      EXPECT_TRUE(row->GetGameObject()->ActiveInHierarchy());
      EXPECT_EQ(row->GetComponent<Text>()->text, "item " + std::to_string(index));
      auto* rect = row->GetComponent<RectTransform>();
      // Rows hang from the top and y points up, so an item that starts at 300 has y = -300.
      EXPECT_NEAR(rect->anchoredPosition.y, -list->ItemStart(index), 1e-3f);
      EXPECT_NEAR(rect->Size().y, list->ItemSizeAt(index), 1e-3f);
    }
  }
  ListView* list = nullptr;
  GameObject* rowTemplate = nullptr;
  int requests = 0;
};

}  // namespace

// A thousand items but ten objects: the number of rows follows the size of the view and not the
// item count. The content still has its full length of 1000 * 100, and the template itself is
// inactive.
TEST_F(WidgetListView, CreatesOnlyTheVisibleRows) {
  Init(1000);
  EXPECT_EQ(list->ShownItemCount(), 10);
  EXPECT_EQ(list->CreatedItemCount(), 10);
  EXPECT_EQ(list->FirstShownItemIndex(), 0);
  EXPECT_EQ(list->LastShownItemIndex(), 9);
  EXPECT_FALSE(rowTemplate->ActiveSelf());
  EXPECT_FLOAT_EQ(list->ContentLength(), 100000);
  ExpectRowsInPlace();
  // With the margin, rows are kept from 1000 - 150 = 850 to 2000 + 150 = 2150, which touches items
  // 8 to 21. The visible indices leave the margin out and are 10 to 19.
  list->margin = 150;
  list->SetScrollPosition(1000);
  EXPECT_EQ(list->FirstShownItemIndex(), 8);  // rows 8 and 9 lie in the margin above
  EXPECT_EQ(list->LastShownItemIndex(), 21);
  EXPECT_EQ(list->FirstVisibleItemIndex(), 10);
  EXPECT_EQ(list->LastVisibleItemIndex(), 19);
}

TEST_F(WidgetListView, RecyclesRowsWhileScrolling) {
  // Rows now repeat every 110 units. At any offset a 1000 high view touches at most ten 100 high
  // rows, so ten objects are enough for the whole scroll.
  list->spacing = 10;
  Init(200);
  int recycled = 0, shown = 0, hidden = 0;
  list->onItemWillRecycle.AddListener([&](ListViewItem* row) {
    ++recycled;
    EXPECT_GE(row->ItemIndex(), 0);  // still tells the item it showed
  });
  list->onItemVisibilityChanged.AddListener([&](ListViewItem*, bool visible) { visible ? ++shown : ++hidden; });
  // Warm up with one partial step, then scroll the whole list by drags and flings.
  list->SetScrollPosition(55);
  Frames(1);
  const int warm = list->CreatedItemCount();
  const int initiallyShown = list->ShownItemCount();
  EXPECT_EQ(warm, 10);
  ScrollRect* scroll = list->GetScrollRect();
  // 40 drags of 370 plus the initial 55 give 14855 of the 20990 that can be scrolled (200 * 110 -
  // 10 - 1000), about 0.71. The tolerance leaves room for inertia in the frames between drags.
  for (int i = 0; i < 40; ++i) {
    auto data = Pointer(kCentre);
    scroll->OnBeginDrag(data);
    data.position = kCentre + Vector2{0, 370};
    scroll->OnDrag(data);
    scroll->OnEndDrag(data);
    Frames(2);
    ExpectRowsInPlace();
  }
  EXPECT_NEAR(list->NormalizedScrollPosition(), 0.7f, 0.05f);
  // The fling is strong enough to run into the end, where it must stop.
  scroll->SetVelocity({0, 20000});
  Frames(120);
  EXPECT_NEAR(list->ScrollPosition(), list->MaxScrollPosition(), 0.01f);
  ExpectRowsInPlace();
  EXPECT_EQ(list->LastShownItemIndex(), 199);
  EXPECT_EQ(list->CreatedItemCount(), warm);  // no new objects once warm
  // A row is either shown or in the pool, so the two counts add up to what was created.
  EXPECT_EQ(list->PooledItemCount() + list->ShownItemCount(), warm);
  // Getting from item 0 to item 199 with ten rows on screen takes about 190 recyclings.
  EXPECT_GT(recycled, 150);
  EXPECT_EQ(hidden, recycled);
  // Show and hide events must balance with the change in the number of rows shown, or a listener
  // that counts them would drift.
  EXPECT_EQ(shown - hidden, list->ShownItemCount() - initiallyShown);
}

TEST_F(WidgetListView, JumpsToARowOverTheGivenTime) {
  Init(100);
  Frames(1);
  int done = 0;
  ListView::JumpOptions jump;
  // Item 50 starts at 50 * 100 = 5000. After 0.4 of 0.5 s InOutSine is at (1 - cos(144 degrees)) /
  // 2 = 0.90, so the position is near 4520.
  jump.duration = 0.5f;
  jump.ease = ScrollEase::InOutSine;
  jump.onComplete = [&] { ++done; };
  list->JumpToItem(50, jump);
  engine.RunFrames(4, 0.1f);
  EXPECT_TRUE(list->IsJumping());
  EXPECT_GT(list->ScrollPosition(), 2500);  // past half way after 0.4 s of an eased 0.5 s
  EXPECT_LT(list->ScrollPosition(), 5000);
  EXPECT_EQ(done, 0);
  engine.Step(0.1f);
  EXPECT_FLOAT_EQ(list->ScrollPosition(), 5000);
  EXPECT_EQ(list->FirstVisibleItemIndex(), 50);
  EXPECT_NE(list->GetShownItemByItemIndex(50), nullptr);
  EXPECT_FALSE(list->IsJumping());
  EXPECT_EQ(done, 1);
  // The callback must not fire again in the frames after the jump.
  engine.RunFrames(3, 0.1f);
  EXPECT_EQ(done, 1);
  ExpectRowsInPlace();

  // The target is clamped to the end, and a drag takes over from a running jump.
  list->JumpToItem(99, jump);
  // Item 99 starts at 9900, but the last position is 100 * 100 - 1000 = 9000. This jump completes
  // and brings `done` to 2; the next one is broken off by the drag and must not call onComplete.
  engine.RunFrames(5, 0.1f);
  EXPECT_FLOAT_EQ(list->ScrollPosition(), 9000);
  list->JumpToItem(0, jump);
  engine.Step(0.1f);
  auto data = Pointer(kCentre);
  list->GetScrollRect()->OnBeginDrag(data);
  engine.Step(0.1f);
  EXPECT_FALSE(list->IsJumping());
  EXPECT_EQ(done, 2);
  // The second argument keeps item 20 fifty units below the top of the view: 2000 - 50 = 1950.
  list->MovePanelToItemIndex(20, 50);
  EXPECT_FLOAT_EQ(list->ScrollPosition(), 1950);
}

TEST_F(WidgetListView, ItemCountChangesAndRefreshReuseRows) {
  Init(100);
  list->SetScrollPosition(3000);
  // 3000 is beyond the new end at 35 * 100 - 1000 = 2500, so the list moves back by no more than
  // needed.
  list->SetListItemCount(35, false);  // keeps the position as far as the new end allows
  EXPECT_FLOAT_EQ(list->ScrollPosition(), 2500);
  EXPECT_EQ(list->LastShownItemIndex(), 34);
  ExpectRowsInPlace();
  const int created = list->CreatedItemCount();
  const int before = requests;
  // A refresh asks the callback once for each shown row, but the rows must come from existing
  // objects.
  list->RefreshAllShownItems();
  EXPECT_EQ(requests - before, list->ShownItemCount());
  EXPECT_EQ(list->CreatedItemCount(), created);
  ExpectRowsInPlace();

  // Three rows are shorter than the view, which leaves nowhere to scroll. The empty list after
  // them reports -1 as its first index rather than 0.
  list->SetListItemCount(3, true);
  EXPECT_FLOAT_EQ(list->ScrollPosition(), 0);
  EXPECT_EQ(list->ShownItemCount(), 3);
  list->SetListItemCount(0, true);
  EXPECT_EQ(list->ShownItemCount(), 0);
  EXPECT_EQ(list->FirstShownItemIndex(), -1);
  list->SetListItemCount(50, true);
  list->ReloadData(2);  // clamped: the end
  EXPECT_FLOAT_EQ(list->NormalizedScrollPosition(), 1);
  // None of the changes of item count needed a new row object.
  EXPECT_EQ(list->CreatedItemCount(), created);
}

TEST_F(WidgetListView, HorizontalWithItemSizes) {
  // Orientation, padding and the size provider are in place before Init, which builds the first
  // rows from them.
  list->orientation = ListView::Orientation::LeftToRight;
  list->GetComponent<RectTransform>()->sizeDelta = {1000, 300};
  list->paddingStart = 20;
  list->SetItemSizeProvider([](int index) { return index % 2 == 0 ? 100.0f : 300.0f; });
  Init(20);
  EXPECT_FLOAT_EQ(list->ItemStart(3), 20 + 100 + 300 + 100);
  EXPECT_EQ(list->LastShownItemIndex(), 5);  // 20 + 100 + 300 + 100 + 300 + 100 = 920, item 5 starts there
  // Item 2 starts at 20 + 100 + 300 = 420, so items 0 and 1 are just out of view. Item 3 follows
  // at 520.
  list->SetScrollPosition(420);
  EXPECT_EQ(list->FirstShownItemIndex(), 2);
  ListViewItem* third = list->GetShownItemByItemIndex(3);
  ASSERT_NE(third, nullptr);
  auto* rect = third->GetComponent<RectTransform>();
  EXPECT_FLOAT_EQ(rect->anchoredPosition.x, 520);
  EXPECT_FLOAT_EQ(rect->Size().x, 300);
  // Seen through the viewport, item 3 starts 100 units after the view's left edge.
  EXPECT_NEAR(rect->WorldRect().x - list->GetComponent<RectTransform>()->WorldRect().x, 100, 1e-3f);
}

TEST_F(WidgetListView, CloneStartsEmptyWithItsOwnTemplates) {
  Init(100);
  // The copy is made while ten rows are shown, so copies of those rows come along. The clone does
  // not count them as its own, and a frame later they are gone.
  GameObject* copy = Instantiate(list->GetGameObject(), canvas);
  auto* clone = copy->GetComponent<ListView>();
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(clone->ShownItemCount(), 0);
  Frames(1);  // the rows copied with the list are gone
  EXPECT_TRUE(copy->GetComponentsInChildren<ListViewItem>().empty());
  // The name "row" works in the clone without registering a template again.
  clone->InitListView(5, [](ListView& l, int) { return l.NewListViewItem("row"); });
  ASSERT_EQ(clone->ShownItemCount(), 5);
  // The clone's rows come from the clone's own copy of the template.
  EXPECT_TRUE(clone->GetShownItemByIndex(0)->GetGameObject()->IsChildOf(copy));
  EXPECT_EQ(list->ShownItemCount(), 10);
}

// Both failures end in a log entry and an empty result: an unknown template name returns null, and
// a callback that returns null for an item leaves the list without rows.
TEST_F(WidgetListView, ReportsMissingTemplatesAndRows) {
  LogCapture log;
  EXPECT_EQ(list->NewListViewItem("nope"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "no row template 'nope'"));
  list->InitListView(3, [](ListView&, int) -> ListViewItem* { return nullptr; });
  EXPECT_EQ(list->ShownItemCount(), 0);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "no row for item 0"));
}

// ---------------------------------------------------------------------------------------------
// Layout

TEST_F(WidgetLayout, VerticalPlacesChildrenWithPaddingAndSpacing) {
  auto* panel = Rect("panel", {300, 500});
  auto* group = panel->GetGameObject()->AddComponent<VerticalLayoutGroup>();
  // The order is left, right, top, bottom. Rows are therefore 300 - 10 - 20 = 270 wide and start
  // at 30, then at 30 + 50 + 5 = 85, then at 85 + 70 + 5 = 160.
  group->padding = {10, 20, 30, 40};
  group->spacing = 5;
  // Otherwise the rows would share the panel's spare height instead of keeping their preferred
  // one.
  group->childForceExpandHeight = false;
  std::vector<RectTransform*> rows;
  for (float h : {50.0f, 70.0f, 20.0f}) {
    auto* row = Rect("row", {10, 10}, panel->GetGameObject());
    row->GetGameObject()->AddComponent<LayoutElement>()->preferredHeight = h;
    rows.push_back(row);
  }
  // Neither a child with ignoreLayout nor an inactive one takes up height or spacing, so the
  // preferred height below counts three rows and two gaps.
  auto* skipped = Rect("skipped", {10, 10}, panel->GetGameObject());
  skipped->GetGameObject()->AddComponent<LayoutElement>()->ignoreLayout = true;
  Rect("hidden", {10, 10}, panel->GetGameObject())->GetGameObject()->SetActive(false);
  LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
  ExpectNear(TopLeftIn(rows[0], panel), {10, 30});
  ExpectNear(TopLeftIn(rows[1], panel), {10, 85});
  ExpectNear(TopLeftIn(rows[2], panel), {10, 160});
  for (auto* row : rows) EXPECT_FLOAT_EQ(row->Size().x, 270);  // full inner width
  ExpectNear(rows[1]->Size(), {270, 70});
  ExpectNear(skipped->Size(), {10, 10});
  EXPECT_FLOAT_EQ(group->PreferredHeight(), 30 + 50 + 5 + 70 + 5 + 20 + 40);

  // Centred, sizes left alone.
  group->childControlWidth = group->childControlHeight = false;
  group->childForceExpandWidth = false;
  group->childAlignment = TextAnchor::MiddleCenter;
  for (auto* row : rows) row->sizeDelta = {100, 40};
  LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
  // Inner height 430 holds 3 x 40 + 2 x 5 = 130, centred: 150 spare above.
  ExpectNear(TopLeftIn(rows[0], panel), {10 + 85, 30 + 150});
  ExpectNear(rows[0]->Size(), {100, 40});
}

TEST_F(WidgetLayout, HorizontalSharesSpaceByFlexibleSize) {
  auto* bar = Rect("bar", {600, 100});
  auto* group = bar->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
  // With this off, the spare width goes to the children with a flexible width, and the first one
  // keeps its preferred 100.
  group->childForceExpandWidth = false;
  group->spacing = 10;
  auto* fixed = Rect("fixed", {10, 10}, bar->GetGameObject());
  fixed->GetGameObject()->AddComponent<LayoutElement>()->preferredWidth = 100;
  auto* one = Rect("one", {10, 10}, bar->GetGameObject());
  one->GetGameObject()->AddComponent<LayoutElement>()->flexibleWidth = 1;
  auto* two = Rect("two", {10, 10}, bar->GetGameObject());
  two->GetGameObject()->AddComponent<LayoutElement>()->flexibleWidth = 2;
  LayoutRebuilder::ForceRebuildLayoutImmediate(bar);
  // 600 - 100 - 2 x 10 = 480 shared 1 : 2.
  EXPECT_FLOAT_EQ(fixed->Size().x, 100);
  EXPECT_FLOAT_EQ(one->Size().x, 160);
  EXPECT_FLOAT_EQ(two->Size().x, 320);
  // Starts after 100 + 10 + 160 + 10. Across the bar the child is stretched to the full height of
  // 100.
  ExpectNear(TopLeftIn(two, bar), {280, 0});
  EXPECT_FLOAT_EQ(two->Size().y, 100);
}

TEST_F(WidgetLayout, GridFillsRowsByColumnConstraint) {
  auto* panel = Rect("grid", {500, 500});
  auto* grid = panel->GetGameObject()->AddComponent<GridLayoutGroup>();
  grid->cellSize = {100, 50};
  grid->spacing = {10, 5};
  // Left 7 and top 3. With cell size and spacing added, a column repeats every 110 units and a row
  // every 55.
  grid->padding = {7, 0, 3, 0};
  grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  grid->constraintCount = 2;
  std::vector<RectTransform*> cells;
  for (int i = 0; i < 5; ++i) cells.push_back(Rect("cell", {1, 1}, panel->GetGameObject()));
  // Five cells in two columns make three rows, the last with one cell. Starting at the right
  // mirrors the columns and starting at the bottom mirrors the rows, so from the lower left the
  // fifth cell ends up in the top row.
  const struct {
    GridLayoutGroup::Corner corner;
    GridLayoutGroup::Axis axis;
    Vector2 cell4;  // where the fifth cell goes
    Vector2 cell1;
  } cases[] = {
      {GridLayoutGroup::Corner::UpperLeft, GridLayoutGroup::Axis::Horizontal, {7, 3 + 110}, {7 + 110, 3}},
      {GridLayoutGroup::Corner::UpperRight, GridLayoutGroup::Axis::Horizontal, {7 + 110, 3 + 110}, {7, 3}},
      {GridLayoutGroup::Corner::LowerLeft, GridLayoutGroup::Axis::Horizontal, {7, 3}, {7 + 110, 3 + 110}},
  };
  for (const auto& c : cases) {
    grid->startCorner = c.corner;
    grid->startAxis = c.axis;
    LayoutRebuilder::ForceRebuildLayoutImmediate(panel);
    ExpectNear(TopLeftIn(cells[4], panel), c.cell4);
    ExpectNear(TopLeftIn(cells[1], panel), c.cell1);
    ExpectNear(cells[3]->Size(), {100, 50});
  }
  EXPECT_FLOAT_EQ(grid->PreferredWidth(), 7 + 210);
  // Three rows of 55 include a gap after the last one, which is taken off again.
  EXPECT_FLOAT_EQ(grid->PreferredHeight(), 3 + 3 * 55 - 5);
}

TEST_F(WidgetLayout, ContentSizeFitterFollowsTheContent) {
  auto* list = Rect("list", {300, 10});
  auto* group = list->GetGameObject()->AddComponent<VerticalLayoutGroup>();
  // Here the padding is 10 above and 10 below. The fitter takes the list's height from the group's
  // preferred height, while the width has no fit mode set and stays 300.
  group->padding = {0, 0, 10, 10};
  group->spacing = 4;
  auto* fitter = list->GetGameObject()->AddComponent<ContentSizeFitter>();
  fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  for (int i = 0; i < 3; ++i) Rect("row", {10, 10}, list->GetGameObject())->GetGameObject()->AddComponent<LayoutElement>()->preferredHeight = 40;
  LayoutRebuilder::ForceRebuildLayoutImmediate(list);
  EXPECT_FLOAT_EQ(list->Size().y, 10 + 3 * 40 + 2 * 4 + 10);
  EXPECT_FLOAT_EQ(list->Size().x, 300);  // unconstrained

  // A wrapped label grows to its measured height, from the width the group gave it.
  auto* label = Rect("label", {10, 10}, list->GetGameObject());
  auto* text = label->GetGameObject()->AddComponent<Text>();
  text->fontSize = 20;
  text->text = std::string(60, 'x');  // 11 px each: 27 fit a 300 px line, so three lines
  // The label's width has to be settled before its height can be measured: at 300 wide the 60
  // characters break into 27 + 27 + 6, three lines of 24. The list grows by those 72 and by one
  // more gap.
  LayoutRebuilder::ForceRebuildLayoutImmediate(list);
  EXPECT_FLOAT_EQ(label->Size().y, 72);
  EXPECT_FLOAT_EQ(list->Size().y, 10 + 3 * 40 + 72 + 3 * 4 + 10);

  auto* badge = Rect("badge", {10, 10});
  auto* badgeFitter = badge->GetGameObject()->AddComponent<ContentSizeFitter>();
  badgeFitter->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
  // A text asks for no minimum height, so the badge collapses to 0 in height while its width
  // becomes 5 * 11 = 55.
  badgeFitter->verticalFit = ContentSizeFitter::FitMode::MinSize;
  auto* badgeText = badge->GetGameObject()->AddComponent<Text>();
  badgeText->text = "12345";
  badgeText->fontSize = 20;
  LayoutRebuilder::ForceRebuildLayoutImmediate(badge);
  ExpectNear(badge->Size(), {55, 0});
}

TEST_F(WidgetLayout, AspectRatioFitterModes) {
  auto* parent = Rect("parent", {400, 200});
  auto* child = Rect("child", {300, 50}, parent->GetGameObject());
  auto* fitter = child->GetGameObject()->AddComponent<AspectRatioFitter>();
  // The cases build on each other: the child keeps the size the previous case gave it.
  // HeightControlsWidth gets 0.5 * 150 = 75 from the height of 150 just set, not from the 50 it
  // was created with, so the order of the first two matters.
  const struct {
    AspectRatioFitter::AspectMode mode;
    float ratio;
    Vector2 size;
  } cases[] = {
      {AspectRatioFitter::AspectMode::WidthControlsHeight, 2, {300, 150}},
      {AspectRatioFitter::AspectMode::HeightControlsWidth, 0.5f, {75, 150}},
      {AspectRatioFitter::AspectMode::FitInParent, 1, {200, 200}},
      {AspectRatioFitter::AspectMode::EnvelopeParent, 1, {400, 400}},
      {AspectRatioFitter::AspectMode::FitInParent, 4, {400, 100}},
      {AspectRatioFitter::AspectMode::EnvelopeParent, 4, {800, 200}},
  };
  // Fitting takes the largest rect of the given ratio inside the 400 x 200 parent, enveloping the
  // smallest one that covers it: for ratio 4 that is 400 x 100 against 800 x 200.
  for (const auto& c : cases) {
    fitter->aspectMode = c.mode;
    fitter->aspectRatio = c.ratio;
    LayoutRebuilder::ForceRebuildLayoutImmediate(parent);
    ExpectNear(child->Size(), c.size);
    if (c.mode == AspectRatioFitter::AspectMode::FitInParent || c.mode == AspectRatioFitter::AspectMode::EnvelopeParent)
      ExpectNear(child->Position().XY(), parent->Position().XY());  // centred on the parent
  }
}

// The rebuilder is not called here: stepping a frame is enough to place the children, and a
// changed preferred height needs no notification.
TEST_F(WidgetLayout, RebuildsEveryFrameBeforeDrawing) {
  auto* panel = Rect("panel", {300, 500});
  panel->GetGameObject()->AddComponent<VerticalLayoutGroup>()->childForceExpandHeight = false;
  auto* first = Rect("first", {10, 10}, panel->GetGameObject());
  auto* element = first->GetGameObject()->AddComponent<LayoutElement>();
  element->preferredHeight = 50;
  auto* second = Rect("second", {10, 10}, panel->GetGameObject());
  engine.Step(0.016f);
  ExpectNear(TopLeftIn(second, panel), {0, 50});
  element->preferredHeight = 80;  // a plain field change, picked up by the next frame
  engine.Step(0.016f);
  ExpectNear(TopLeftIn(second, panel), {0, 80});
  // With the group off nothing moves the second child any more, so it stays at 80 although the
  // first now asks for a height of 10.
  panel->GetGameObject()->GetComponent<VerticalLayoutGroup>()->SetEnabled(false);
  element->preferredHeight = 10;
  engine.Step(0.016f);
  ExpectNear(TopLeftIn(second, panel), {0, 80});
}

// ---------------------------------------------------------------------------------------------
// Masks

TEST_F(WidgetMask, ClipRectIsTheIntersectionOfTheMasksAbove) {
  auto* outer = Rect("outer", {400, 400});
  // This padding goes left, bottom, right, top, unlike that of the layout groups. The 400 square
  // around (540, 960) covers x 340..740 and y 760..1160, which the padding shrinks to 350..710 and
  // 780..1120.
  outer->GetGameObject()->AddComponent<RectMask2D>()->padding = {10, 20, 30, 40};
  auto* inner = Rect("inner", {200, 200}, outer->GetGameObject(), {150, 0});
  inner->GetGameObject()->AddComponent<Image>();
  auto* mask = inner->GetGameObject()->AddComponent<Mask>();
  auto* item = Rect("item", {50, 50}, inner->GetGameObject());

  // Outer area: screen x 350..710, y 780..1120; inner: x 590..790, y 860..1060.
  auto clip = MaskUtility::ClipRectOf(item->GetGameObject());
  ASSERT_TRUE(clip.has_value());
  EXPECT_EQ(*clip, (engine::Rect::MinMax(590, 860, 710, 1060)));
  auto innerClip = MaskUtility::ClipRectOf(inner->GetGameObject());  // its own mask does not clip it
  ASSERT_TRUE(innerClip.has_value());
  EXPECT_EQ(*innerClip, (engine::Rect::MinMax(350, 780, 710, 1120)));
  // Nothing above the outer object masks it and its own mask does not apply to itself, so there is
  // no clip at all, which is not the same as an empty one.
  EXPECT_FALSE(MaskUtility::ClipRectOf(outer->GetGameObject()).has_value());

  // Pointer hits below the masks count only inside them.
  EXPECT_TRUE(MaskUtility::PassesMasks(item->GetGameObject(), {650, 960}));
  EXPECT_FALSE(MaskUtility::PassesMasks(item->GetGameObject(), {750, 960}));  // outside the outer area
  // The mask judges by its own rect alone, x 590..790, and 560 lies to the left of that.
  EXPECT_FALSE(mask->IsRaycastLocationValid({560, 960}));
  EXPECT_TRUE(mask->IsRaycastLocationValid({650, 960}));

  // A mask switched off, or without a graphic to give it a shape, clips nothing.
  mask->SetEnabled(false);
  EXPECT_EQ(*MaskUtility::ClipRectOf(item->GetGameObject()), (engine::Rect::MinMax(350, 780, 710, 1120)));
  EXPECT_TRUE(mask->IsRaycastLocationValid({560, 960}));
  auto* bare = Rect("bare", {10, 10}, item->GetGameObject())->GetGameObject()->AddComponent<Mask>();
  EXPECT_FALSE(bare->MaskEnabled());
}

// ---------------------------------------------------------------------------------------------
// Animator and particle system stand-ins

TEST_F(WidgetAnimator, PlaysStatesOnTheFrameClock) {
  auto* object = GameObject::Create("badge", canvas);
  auto* animator = object->AddComponent<Animator>();
  // Without states there is no clip, so the length is 0. The first state added afterwards acts as
  // the default.
  EXPECT_FLOAT_EQ(animator->FirstClipLength(), 0);
  animator->AddState("Show", 0.5f);
  animator->AddState("Idle", 1.0f, true);
  std::vector<std::string> finished;
  animator->onStateFinished.AddListener([&](const std::string& s) { finished.push_back(s); });
  int ticks = 0;
  animator->AddStateEvent("Idle", 0.25f, [&] { ++ticks; });
  EXPECT_FLOAT_EQ(animator->FirstClipLength(), 0.5f);

  engine.RunFrames(2, 0.2f);  // the default state starts by itself
  EXPECT_EQ(animator->CurrentStateName(), "Show");
  EXPECT_NEAR(animator->NormalizedTime(), 0.8f, 1e-5f);
  EXPECT_TRUE(finished.empty());
  // 0.6 s passes the end of the 0.5 s clip: the state reports that it has finished and its time
  // stays at 1. The three further frames must not report it again.
  engine.Step(0.2f);
  EXPECT_EQ(finished, (std::vector<std::string>{"Show"}));
  EXPECT_FLOAT_EQ(animator->NormalizedTime(), 1);
  engine.RunFrames(3, 0.2f);
  EXPECT_EQ(finished.size(), 1u);

  animator->Play("Idle");
  engine.RunFrames(25, 0.1f);  // 2.5 s of a looping 1 s clip
  // The event is due at 0.25, 1.25 and 2.25. Normalised time goes on counting loops, hence 2.5,
  // and a looping state does not report finishing.
  EXPECT_EQ(ticks, 3);
  EXPECT_NEAR(animator->NormalizedTime(), 2.5f, 1e-4f);
  EXPECT_EQ(finished.size(), 1u);

  LogCapture log;
  // An unknown name is logged and leaves the current state as it was.
  animator->Play("Missing");
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "no state 'Missing'"));
  EXPECT_EQ(animator->CurrentStateName(), "Idle");

  animator->SetEnabled(false);
  engine.Step(0.5f);
  EXPECT_NEAR(animator->NormalizedTime(), 2.5f, 1e-4f);
  animator->SetEnabled(true);  // switching on starts the default state again
  EXPECT_EQ(animator->CurrentStateName(), "Show");
  EXPECT_FLOAT_EQ(animator->NormalizedTime(), 0);
  // The second argument is a normalised start. Half of the 0.5 s clip remains, so a 0.3 s step is
  // enough to finish it a second time.
  animator->Play("Show", 0.5f);
  engine.Step(0.3f);
  EXPECT_EQ(finished.size(), 2u);
}

TEST_F(WidgetParticleSystem, RunsItsDurationAndStopsWhenHidden) {
  auto* object = GameObject::Create("fx", canvas);
  // Keeps the default settings, which loop, so it outlasts its parent.
  auto* child = GameObject::Create("sparks", object)->AddComponent<ParticleSystem>();
  auto* fx = object->AddComponent<ParticleSystem>();
  fx->loop = false;
  fx->duration = 1;
  int stopped = 0;
  fx->onStopped.AddListener([&] { ++stopped; });
  EXPECT_TRUE(fx->IsPlaying());  // plays on awake
  // 0.8 s is short of the duration of 1 and the 1.2 s after the next step is past it, which stops
  // the system and calls onStopped once. The child plays on when its parent merely runs out.
  engine.RunFrames(2, 0.4f);
  EXPECT_TRUE(fx->IsPlaying());
  engine.Step(0.4f);
  EXPECT_FALSE(fx->IsPlaying());
  EXPECT_EQ(stopped, 1);
  EXPECT_TRUE(child->IsPlaying());  // looping

  // Reaches the child although the parent has already stopped by itself; Play then starts both.
  fx->Stop();  // with its children
  EXPECT_FALSE(child->IsPlaying());
  fx->Play();
  EXPECT_TRUE(child->IsPlaying());
  engine.Step(0.3f);
  // Paused at 0.3 s, so the next step must not add to its time.
  fx->Pause(false);
  engine.Step(0.3f);
  EXPECT_NEAR(fx->Time(), 0.3f, 1e-5f);
  EXPECT_TRUE(fx->IsPaused());

  // Hiding the object stops the system and sets its time back to 0. Showing it again starts it
  // playing, so the earlier pause does not last.
  object->SetActive(false);
  EXPECT_TRUE(fx->IsStopped());
  EXPECT_FLOAT_EQ(fx->Time(), 0);
  object->SetActive(true);
  EXPECT_TRUE(fx->IsPlaying());
}
