// [SafeArea] safe-area panels; [Spotlight] the tutorial spotlight; [UiBehaviours] one-touch input,
// screen-width scaling, the slider image, the motion behaviours and the reading-side mirror.
#include <gtest/gtest.h>

#include "engine/device/DeviceInfo.h"
#include "engine/input/EventSystem.h"
#include "engine/input/InputInjector.h"
#include "engine/media/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/foundation/CheckBannerSafeArea.h"
#include "game/foundation/CheckSafeArea.h"
#include "game/progression/UserInfoManager.h"
#include "game/foundation/CircleShaderController.h"
#include "game/foundation/CircleShrinkExpand.h"
#include "game/foundation/CoroutineTools.h"
#include "game/foundation/EventMgr.h"
#include "game/foundation/HandleOneTouchInputModule.h"
#include "game/foundation/ILTranslate.h"
#include "game/foundation/ReadingSideMirror.h"
#include "game/foundation/RotateSelf.h"
#include "game/foundation/ScaleSelf.h"
#include "game/foundation/ScaleWithScreenWidth.h"
#include "game/foundation/SharedTextSize.h"
#include "game/foundation/SliderImage.h"
#include "game/play/PictureDiff.h"
#include "game/tests/FoundationFixture.h"

namespace game {
namespace {

using engine::DeviceInfo;
using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

// Common scene for the UI tests: a canvas made anew for each test, with screen values faked
// through DeviceInfo. The scene objects are held as plain pointers that the fixture never deletes
// itself.
class UiTest : public testing::FoundationTest {
 protected:
  // The base set-up comes first because GameObject::Create and AddComponent need the engine it
  // prepares. DeviceInfo is reset before the canvas is made, so the canvas never starts from
  // another test's screen.
  void SetUp() override {
    FoundationTest::SetUp();
    DeviceInfo::Instance().Reset();
    canvas = GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
  }
  // DeviceInfo and the two banner heights are shared by the whole process and outlive a test. A
  // height left at 200.5, for instance, would still be there when the next test starts, so both go
  // back to zero.
  void TearDown() override {
    DeviceInfo::Instance().Reset();
    CheckBannerSafeArea::BannerHeight = 0;
    CheckBannerSafeArea::LastBannerHeight = 0;
    FoundationTest::TearDown();
  }
  // A null parent means the canvas. The new object is stretched over its parent, so a test that
  // needs a definite size must set anchors and sizeDelta afterwards, or call Place.
  GameObject* Child(const char* name, GameObject* parent = nullptr) {
    GameObject* object = GameObject::Create(name, parent ? parent : canvas);
    RectTransform::Of(object)->Stretch();
    return object;
  }
  // Puts an object on an exact rectangle. With both anchors on one point sizeDelta is the size
  // itself, and with the pivot at (0, 0) the position is the bottom-left corner. The position is
  // set last because changing anchors or pivot afterwards would alter what it refers to.
  static void Place(GameObject* object, engine::Rect screen) {
    RectTransform* rect = RectTransform::Of(object);
    rect->anchorMin = rect->anchorMax = rect->pivot = {0, 0};
    rect->sizeDelta = screen.Size();
    rect->SetPosition({screen.x, screen.y, 0});
  }
  GameObject* canvas = nullptr;
};

// 1080 x 2400 at 440 dpi with a 63-pixel bottom inset and a 63-pixel top inset.
class SafeAreaTest : public UiTest {
 protected:
  // UiTest::SetUp resets DeviceInfo, so these values must follow it. The safe area is x, y, width,
  // height with y counted from the bottom: it runs from 63 to 63 + 2274 = 2337, which leaves 2400
  // - 2337 = 63 at the top.
  void SetUp() override {
    UiTest::SetUp();
    DeviceInfo::Instance().SetScreenSize(1080, 2400);
    DeviceInfo::Instance().SetDpi(440);
    DeviceInfo::Instance().SetSafeArea({0, 63, 1080, 2274});
  }
};

TEST_F(SafeAreaTest, BannerPanelKeepsTheBannerHeightFreeAboveTheInset) {
  auto* banner = Child("Banner")->AddComponent<CheckBannerSafeArea>();
  auto* plain = Child("Plain")->AddComponent<CheckSafeArea>();
  // 440 dpi is a density of 440 / 160 = 2.75, and 50 * 2.75 + 63 = 200.5, so the banner height
  // already contains the bottom inset. The height is known as soon as the component is added, with
  // no frame run.
  EXPECT_FLOAT_EQ(CheckBannerSafeArea::BannerHeight, 200.5f);
  RectTransform* b = banner->Panel.Get();
  EXPECT_FLOAT_EQ(b->anchorMin.x, 0);
  // The panel starts above both the inset and the banner height: 63 + 200.5 = 263.5 pixels, as a
  // fraction of the 2400-pixel screen. The top edge is the same 2337 as for the plain panel.
  EXPECT_FLOAT_EQ(b->anchorMin.y, 263.5f / 2400);
  EXPECT_FLOAT_EQ(b->anchorMax.x, 1);
  EXPECT_FLOAT_EQ(b->anchorMax.y, 2337.0f / 2400);
  RectTransform* p = plain->Panel.Get();
  EXPECT_FLOAT_EQ(p->anchorMin.y, 63.0f / 2400);
  EXPECT_FLOAT_EQ(p->anchorMax.y, 2337.0f / 2400);
  // The tablet flag is set after both panels were placed, so only the direct call sees it: 90
  // instead of 50 units, 90 * 2.75 + 63 = 310.5 pixels.
  DeviceInfo::Instance().SetTablet(true);
  EXPECT_FLOAT_EQ(CheckBannerSafeArea::GetBannerHeightPx(), 90 * 2.75f + 63);
}

TEST_F(SafeAreaTest, APlayerWithoutAdsGetsNoBannerRoom) {
  // The flag has to be set before the component is added, since adding it is what works out
  // BannerHeight. It is cleared again at the end because the player data belongs to a shared
  // instance.
  game::UserInfoManager::Instance().Data().SetPlayerNoAD(true, false);
  Child("Banner")->AddComponent<CheckBannerSafeArea>();
  EXPECT_FLOAT_EQ(CheckBannerSafeArea::BannerHeight, 0);
  game::UserInfoManager::Instance().Data().SetPlayerNoAD(false, false);
}

TEST_F(SafeAreaTest, ChangesApplyOnTheNextFrameAndTheBottomCanStayAtTheCorner) {
  auto* plain = Child("Plain")->AddComponent<CheckSafeArea>();
  plain->IsAdapterBottom = false;
  DeviceInfo::Instance().SetSafeArea({40, 63, 1000, 2274});
  engine.Step(0.016f);
  // The new area begins at x = 40, yet the lower anchor is (0, 0): with IsAdapterBottom off the
  // left inset is dropped together with the bottom one. The upper anchor still follows the area,
  // 40 + 1000 = 1040 of 1080.
  EXPECT_EQ(plain->Panel->anchorMin, Vector2(0, 0));
  EXPECT_FLOAT_EQ(plain->Panel->anchorMax.x, 1040.0f / 1080);
  // An unchanged area is not applied again.
  plain->Panel->anchorMax = {0.5f, 0.5f};
  // The anchor was just overwritten by hand with a value no safe area here gives. If the panel
  // applied its area every frame, this step would wipe the mark out.
  engine.Step(0.016f);
  EXPECT_EQ(plain->Panel->anchorMax, Vector2(0.5f, 0.5f));
}

TEST_F(SafeAreaTest, NoBannerRoomMeansAPlainSafeAreaAndAnInactivePanelStillHearsTheRefresh) {
  auto* banner = Child("Banner")->AddComponent<CheckBannerSafeArea>();
  engine.Step(0.016f);  // started: listening
  // The frame before this is needed: an object switched off before it has started would not be
  // listening yet.
  banner->GetGameObject()->SetActive(false);
  CheckBannerSafeArea::BannerHeight = 0;  // ads switched off while running
  engine.Step(0.016f);
  // An inactive panel gets no frame updates, so the changed height has not reached it and the old
  // 263.5 stands. Only the event raised next moves it, down to the bare inset of 63.
  EXPECT_FLOAT_EQ(banner->Panel->anchorMin.y, 263.5f / 2400);
  EventMgr::Instance().Raise(EventOnBannerRefresh());
  EXPECT_FLOAT_EQ(banner->Panel->anchorMin.y, 63.0f / 2400);
  engine::Destroy(banner->GetGameObject());
  // Destruction takes effect with the frame, so one is run before the event is raised again. A
  // listener still registered then would be called on a panel that is gone.
  engine.Step(0.016f);
  EventMgr::Instance().Raise(EventOnBannerRefresh());  // no listener left behind
}

// Builds the tutorial scene by hand: Half holds the mask, the picture and a later sibling, and the
// mask holds the marker with its finger. The frame covers 300 to 420 across and 700 to 790 up, so
// its centre is (360, 745).
class SpotlightTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    DeviceInfo::Instance().SetScreenSize(1080, 1920);
    half = Child("Half");
    mask = Child("Mask", half);
    maskImage = mask->AddComponent<engine::Image>();
    maskImage->color = {0, 0, 0, 0.7f};
    centre = GameObject::Create("TipCenter", mask);
    finger = GameObject::Create("Finger", centre)->AddComponent<engine::Image>();
    finger->GetGameObject()->AddComponent<engine::Animator>();
    diff = GameObject::Create("Diff", half)->AddComponent<PictureDiff>();
    GameObject* frame = GameObject::Create("Frame", diff->GetGameObject());
    Place(frame, {300, 700, 120, 90});
    diff->ImgLocalFrame = frame->AddComponent<engine::Image>();
    controller = mask->AddComponent<CircleShaderController>();
    controller->ImgTipFinger = finger;
    // Awake is called by hand once ImgTipFinger is assigned, so that it runs with the finger in
    // place.
    controller->Awake();
    // Made last so that the mask is not already the topmost child of Half. Without it the check
    // that ShowTip brings the mask to the front would prove less.
    sibling = Child("Later", half);
  }
  // Read from the material, so the tests see the radius the shader is given and not a value the
  // controller merely remembers.
  float Radius() const { return controller->_material->GetFloat("_Slider"); }
  void Run(float seconds) {
    // Runs whole steps of 0.02 s, rounding up: 0.2 s takes 10 steps, 0.25 s takes 13. The small
    // margin stops a sum that lands just under the target through float rounding from adding one
    // step more.
    for (float t = 0; t < seconds - 1e-4f; t += 0.02f) engine.Step(0.02f);
  }
  GameObject* half = nullptr;
  GameObject* mask = nullptr;
  GameObject* centre = nullptr;
  GameObject* sibling = nullptr;
  engine::Image* maskImage = nullptr;
  engine::Image* finger = nullptr;
  PictureDiff* diff = nullptr;
  CircleShaderController* controller = nullptr;
};

TEST_F(SpotlightTest, HoleClosesInOnTheFrameThenPulsesBetweenItsRadiusAndTwentyMore) {
  controller->ShowTip(RectTransform::Of(mask), diff->ImgFrame(), true, true);
  EXPECT_TRUE(controller->IsEnableTipShader());
  EXPECT_TRUE(maskImage->Enabled());
  EXPECT_EQ(mask->GetSiblingIndex(), half->ChildCount() - 1);
  EXPECT_FLOAT_EQ(Radius(), 1000);
  engine::Vector4 c = controller->_material->GetVector("_Center");
  // The hole is centred on the middle of the frame, 300 + 120 / 2 and 700 + 90 / 2, although the
  // frame's pivot is its corner. The marker checked at the end goes to the pivot position instead.
  Vector2 expected = controller->WorldToCanvasPos({360, 745, 0});
  EXPECT_NEAR(c.x, expected.x, 1e-3);
  EXPECT_NEAR(c.y, expected.y, 1e-3);
  Run(0.25f);
  EXPECT_GT(Radius(), 85);
  EXPECT_LT(Radius(), 1000);
  Run(0.27f);
  // The two runs so far make 13 + 14 steps, 0.54 s, by which time the closing-in must be over: any
  // radius left above 105 would show up in high. The 150 samples cover 3 s, enough to meet both
  // ends of the pulse.
  float low = 1e9f, high = -1e9f;
  for (int i = 0; i < 150; ++i) {
    engine.Step(0.02f);
    low = std::min(low, Radius());
    high = std::max(high, Radius());
  }
  EXPECT_NEAR(low, 85, 0.5);
  EXPECT_NEAR(high, 105, 0.5);
  EXPECT_TRUE(centre->ActiveSelf());
  EXPECT_TRUE(finger->GetGameObject()->ActiveSelf());
  // On the frame's own position (its pivot is its bottom-left corner here).
  EXPECT_NEAR(RectTransform::Of(centre)->Position().x, 300, 1e-3);
  EXPECT_NEAR(RectTransform::Of(centre)->Position().y, 700, 1e-3);
}

TEST_F(SpotlightTest, WithoutTheMaskTheHoleIsSetAtOnceAndAHiddenFingerStillMovesTheMarker) {
  // Switched off first, so that finding it active afterwards shows ShowTip itself turned it on,
  // even with the finger hidden.
  centre->SetActive(false);
  controller->ShowTip(RectTransform::Of(mask), diff->ImgFrame(), false, false);
  EXPECT_FALSE(maskImage->Enabled());
  // No frame has run since ShowTip, so the final radius of 85 was written directly and not reached
  // by an animation from 1000.
  EXPECT_FLOAT_EQ(Radius(), 85);
  EXPECT_TRUE(centre->ActiveSelf());
  EXPECT_FALSE(finger->GetGameObject()->ActiveSelf());
  EXPECT_FALSE(finger->GetGameObject()->GetComponent<engine::Animator>()->Enabled());
}

TEST_F(SpotlightTest, ClosingDuringTheClosingInStopsItForGood) {
  controller->ShowTip(RectTransform::Of(mask), diff->ImgFrame(), true, true);
  Run(0.2f);
  controller->CloseTip();
  controller->CloseTip();  // harmless twice
  EXPECT_FALSE(maskImage->Enabled());
  EXPECT_FALSE(centre->ActiveSelf());
  // The tip was closed 0.2 s in, while the hole was still shrinking. An animation or delayed step
  // left alive would change the radius or show the marker again within this second.
  Run(1.0f);
  EXPECT_FLOAT_EQ(Radius(), 0);
  EXPECT_FALSE(centre->ActiveSelf());
  EXPECT_FALSE(controller->IsEnableTipShader());
}

TEST_F(SpotlightTest, MaskRectIsHalfItsParentPlusMargin) {
  RectTransform::Of(half)->Stretch();
  auto* rect = RectTransform::Of(mask);
  rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
  rect->sizeDelta = {700, 100};
  controller->InitMaskRect();
  EXPECT_FLOAT_EQ(rect->Size().x, 700);
  // Half fills the 1920-pixel canvas, so the mask becomes 960 + 200 = 1160 high. The 100 set above
  // is replaced, while the width of 700 is left alone.
  EXPECT_FLOAT_EQ(rect->Size().y, 1920 / 2.0f + 200);
}

// Counts presses. Deriving from Graphic gives the event system something to hit without needing an
// image.
struct DownRecorder : engine::Behaviour<DownRecorder, engine::Graphic>, engine::IPointerDownHandler {
  int downs = 0;
  void OnPointerDown(engine::PointerEventData&) override { ++downs; }
};

TEST_F(UiTest, OnlyTheFirstDirectFingerPressesAButton) {
  GameObject::Create("Events")->AddComponent<HandleOneTouchInputModule>();
  auto* a = Child("A")->AddComponent<DownRecorder>();
  Place(a->GetGameObject(), {0, 0, 200, 200});
  auto* b = Child("B")->AddComponent<DownRecorder>();
  Place(b->GetGameObject(), {500, 500, 200, 200});
  // An indirect touch does not take the place of the first finger, so the direct one on B presses.
  // A stylus does take it, and B then gets nothing.
  struct Case {
    const char* name;
    engine::TouchType firstType;  // finger 0 on A; finger 1, direct, on B
    int downsA, downsB;
  };
  const Case cases[] = {
      {"two fingers", engine::TouchType::Direct, 1, 0},
      {"an indirect touch first", engine::TouchType::Indirect, 0, 1},
      {"a stylus first", engine::TouchType::Stylus, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The two recorders serve all the cases, so their counts start from zero each time.
    a->downs = b->downs = 0;
    engine::InputInjector::Press(0, {100, 100}, engine::InputInjector::kNextFrame, c.firstType);
    engine::InputInjector::Press(1, {600, 600});
    engine.Step(0.016f);
    engine.Step(0.016f);
    EXPECT_EQ(a->downs, c.downsA);
    EXPECT_EQ(b->downs, c.downsB);
    engine::InputInjector::Release(0, {100, 100});
    engine.Step(0.016f);
    engine.Step(0.016f);
    EXPECT_EQ(b->downs, c.downsB) << "the second finger, still down, does not press when the first lifts";
    // Finger 1 must be lifted too, and frames run, or it would still be held down when the next
    // case begins.
    engine::InputInjector::Release(1, {600, 600});
    engine.Step(0.016f);
    engine.Step(0.016f);
  }
}

TEST_F(UiTest, ScalesDownOnNarrowScreensOnly) {
  // The scale is width / 1080 with a ceiling of 1: 720 gives 0.667, while 1440 would give 1.33 and
  // stays at 1. The exact width of 1080 is the boundary.
  for (auto [width, scale] : {std::pair{720, 720 / 1080.0f}, std::pair{1440, 1.0f}, std::pair{1080, 1.0f}}) {
    DeviceInfo::Instance().SetScreenSize(width, 1920);
    GameObject* object = Child("Scaled");
    // The component is added while the object is inactive, so its activation happens with the
    // component already in place and the new screen width set.
    object->SetActive(false);
    object->AddComponent<ScaleWithScreenWidth>();
    object->SetActive(true);
    EXPECT_NEAR(RectTransform::Of(object)->localScale.x, scale, 1e-5) << width;
    EXPECT_NEAR(RectTransform::Of(object)->localScale.z, scale, 1e-5) << width;
  }
}

TEST_F(UiTest, SliderImageCutsTheCapsOfANarrowFill) {
  // The sprite is 60 pixels wide with 20-pixel caps on the left and right. Both caps together need
  // 40, more than the 30 the fill is given.
  auto texture = std::make_shared<engine::Texture>(60, 10);
  auto sprite = std::make_shared<engine::Sprite>(texture, engine::Rect{0, 0, 60, 10}, Vector2{0.5f, 0.5f},
                                                 engine::Vector4{20, 0, 20, 0}, 100.0f);
  GameObject* object = Child("Fill");
  auto* rect = RectTransform::Of(object);
  rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
  rect->sizeDelta = {30, 10};
  auto* slider = object->AddComponent<SliderImage>();
  slider->sprite = sprite;
  slider->type = engine::Image::Type::Sliced;
  engine::UIMesh mesh;
  slider->PopulateMesh(mesh);
  // Left cap whole (0..20), centre of no width, right cap 20..30 showing half its texture.
  const engine::Rect bounds = mesh.Bounds();
  EXPECT_FLOAT_EQ(bounds.x, -15);
  EXPECT_FLOAT_EQ(bounds.width, 30);
  // Centred, the fill spans -15 to 15. The left cap ends at -15 + 20 = 5, and the 10 units left
  // over show texture pixels 40 to 50 of the right cap. Starting from -1 makes the test fail if no
  // vertex lies on an edge.
  float leftCapU = -1, rightCapU = -1;
  for (const auto& v : mesh.vertices) {
    if (v.position.x == 5) leftCapU = std::max(leftCapU, v.uv.x);
    if (v.position.x == 15) rightCapU = std::max(rightCapU, v.uv.x);
  }
  EXPECT_NEAR(leftCapU, 40 / 60.0f, 1e-5);   // the inner edge of the right cap: the centre has no width
  EXPECT_NEAR(rightCapU, 50 / 60.0f, 1e-5);  // half of the right cap's 20 pixels
  // The full 30 by 10 is covered exactly once; overlapping caps would give a larger area.
  EXPECT_NEAR(mesh.Area(), 30 * 10, 1e-3);

  // Wider than both caps: the standard sliced image.
  rect->sizeDelta = {100, 10};
  engine::UIMesh wide, standard;
  slider->PopulateMesh(wide);
  // The qualified call goes past the SliderImage override to the base class, which gives the
  // reference mesh for the same rectangle.
  slider->engine::Image::PopulateMesh(standard);
  ASSERT_EQ(wide.vertices.size(), standard.vertices.size());
  for (std::size_t i = 0; i < wide.vertices.size(); ++i) EXPECT_EQ(wide.vertices[i].position, standard.vertices[i].position);
}

TEST_F(UiTest, MotionBehaviours) {
  GameObject::Create("Tools")->AddComponent<CoroutineTools>();
  auto* spinner = Child("Spin")->AddComponent<RotateSelf>();
  auto* pulse = Child("Pulse")->AddComponent<ScaleSelf>();
  auto* breath = Child("Breath")->AddComponent<CircleShrinkExpand>();
  breath->IsEnable = true;
  for (int i = 0; i < 10; ++i) engine.Step(0.1f);
  // One second at 120 degrees per second. A frame is worth 12 degrees, so the tolerance of 12.1
  // allows for exactly the one lost to registration: 9 * 12 = 108.
  EXPECT_NEAR(RectTransform::Of(spinner->GetGameObject())->localEulerZ, 120, 12.1);  // the first frame registers it
  EXPECT_NEAR(RectTransform::Of(pulse->GetGameObject())->localScale.x, 1.5f, 0.16f);
  EXPECT_NE(RectTransform::Of(breath->GetGameObject())->localScale.x, 1);
  spinner->setIsRotate(false);
  EXPECT_FALSE(spinner->GetGameObject()->ActiveSelf());
  breath->IsEnable = false;
  engine.Step(0.1f);
  // Switching the behaviour off does not freeze the scale where it was: the next frame puts it
  // back to 1.
  EXPECT_EQ(RectTransform::Of(breath->GetGameObject())->localScale, engine::Vector3(1, 1, 1));
  for (int i = 0; i < 10; ++i) engine.Step(0.1f);
  // By now 21 frames, 2.1 s, have run: the pulse was near 1.5 after the first second and has come
  // back to about 1.
  EXPECT_NEAR(RectTransform::Of(pulse->GetGameObject())->localScale.x, 1, 0.16f);
}

TEST_F(UiTest, AMirroredControlTakesTheOtherSideInARightToLeftLanguageAndComesBack) {
  struct Placement {
    float anchorMin, anchorMax, pivot, x;
  };
  // Mirroring swaps the anchors and takes each from 1, takes the pivot from 1 and negates x. For
  // the last row: 1 - 0.4 = 0.6, 1 - 0.1 = 0.9, the pivot stays 0.5 and 10 becomes -10.
  const struct {
    Placement ltr, rtl;
  } cases[] = {
      {{1, 1, 0.5f, -62}, {0, 0, 0.5f, 62}},         // a close button in the top right corner
      {{0, 0, 0, 40}, {1, 1, 1, -40}},               // pivoted at its left edge
      {{0.1f, 0.4f, 0.5f, 10}, {0.6f, 0.9f, 0.5f, -10}},  // stretched over part of the width
  };
  for (const auto& c : cases) {
    ILTranslate::ChangeLanguage(ILLanguage::English);
    GameObject* object = GameObject::Create("Close", canvas);
    RectTransform* rect = RectTransform::Of(object);
    rect->anchorMin = {c.ltr.anchorMin, 1};
    rect->anchorMax = {c.ltr.anchorMax, 1};
    rect->pivot = {c.ltr.pivot, 0.5f};
    rect->anchoredPosition = {c.ltr.x, -62};
    // Added after the placement is set and while the language is left to right, so the mirror
    // starts from the layout's own values.
    object->AddComponent<ReadingSideMirror>();
    const auto expect = [&](const Placement& p, const char* when) {
      EXPECT_FLOAT_EQ(rect->anchorMin.x, p.anchorMin) << when;
      EXPECT_FLOAT_EQ(rect->anchorMax.x, p.anchorMax) << when;
      EXPECT_FLOAT_EQ(rect->pivot.x, p.pivot) << when;
      EXPECT_FLOAT_EQ(rect->anchoredPosition.x, p.x) << when;
      EXPECT_FLOAT_EQ(rect->anchoredPosition.y, -62) << when << ": only the horizontal placement changes";
    };
    expect(c.ltr, "left to right");
    ILTranslate::ChangeLanguage(ILLanguage::Arabic);
    expect(c.rtl, "right to left");
    // Mirroring twice would give the left-to-right placement back, so a repeated change must not
    // flip the control again.
    ILTranslate::ChangeLanguage(ILLanguage::Arabic);
    expect(c.rtl, "the same language again");
    // A list row made from a mirrored template mirrors from the layout's placement, not again.
    GameObject* copy = engine::Instantiate(object, canvas);
    RectTransform* copied = RectTransform::Of(copy);
    EXPECT_FLOAT_EQ(copied->anchoredPosition.x, c.rtl.x) << "a copy made in right to left";
    // The step back uses a different left-to-right language from the first, so it is the reading
    // direction that counts. The copy was made while mirrored, and returns to the layout's x only
    // if it does not take its starting position for the original.
    ILTranslate::ChangeLanguage(ILLanguage::Japanese);
    expect(c.ltr, "back to left to right");
    EXPECT_FLOAT_EQ(copied->anchoredPosition.x, c.ltr.x) << "the copy back to left to right";
  }
  // The last case ends in Japanese, and the language is shared state, so it is set back.
  ILTranslate::ChangeLanguage(ILLanguage::English);
}

// A row of labels shares one size: the smallest any of them needs at the layout's largest, again
// when a label changes; each still shrinks to fit within it.
TEST_F(UiTest, LabelsOfARowShareTheSizeTheLongestNeeds) {
  GameObject* row = GameObject::Create("Entries", canvas);
  row->AddComponent<SharedTextSize>();
  std::vector<engine::Text*> labels;
  for (const char* caption : {"Awards", "Achievements", "Tasks"}) {
    GameObject* label = GameObject::Create(caption, row);
    RectTransform::Of(label)->sizeDelta = {140, 50};
    auto* text = label->AddComponent<engine::Text>();
    text->text = caption;
    text->fontSize = 28;
    text->resizeTextForBestFit = true;
    text->resizeTextMinSize = 14;
    text->resizeTextMaxSize = 28;
    text->horizontalOverflow = engine::Text::HorizontalWrapMode::Overflow;
    labels.push_back(text);
  }
  engine.Step(1.0f / 60);
  // Only an upper bound is checked, since the exact size depends on the font's metrics. The
  // equality that follows carries the real rule: "Tasks" would fit at 28 by itself but is drawn at
  // the size of "Achievements".
  const int shared = labels[1]->DrawnFontSize();
  EXPECT_LT(shared, 28) << "the long caption needs less than the largest size";
  for (engine::Text* text : labels) EXPECT_EQ(text->DrawnFontSize(), shared) << text->text;
  labels[1]->text = "Cups";
  engine.Step(1.0f / 60);
  for (engine::Text* text : labels) EXPECT_EQ(text->DrawnFontSize(), 28) << text->text << ": every caption fits again";
  // A label that joins the row at rest counts; one that leaves it no longer does.
  GameObject* late = GameObject::Create("Late", row);
  RectTransform::Of(late)->sizeDelta = {140, 50};
  auto* lateText = late->AddComponent<engine::Text>();
  lateText->text = "Achievements";
  lateText->fontSize = 28;
  lateText->resizeTextForBestFit = true;
  lateText->resizeTextMinSize = 14;
  lateText->resizeTextMaxSize = 28;
  lateText->horizontalOverflow = engine::Text::HorizontalWrapMode::Overflow;
  // No existing label changed since the last frame, so the row has to notice the new child by
  // itself. It has the same caption and width as the earlier long label, hence the same shared
  // size.
  engine.Step(1.0f / 60);
  for (engine::Text* text : labels) EXPECT_EQ(text->DrawnFontSize(), shared) << text->text << ": a long caption joined";
  // Removed at once, so the row is already without it when the next frame works out the size.
  engine::DestroyImmediate(late);
  engine.Step(1.0f / 60);
  for (engine::Text* text : labels) EXPECT_EQ(text->DrawnFontSize(), 28) << text->text << ": the long caption left";
}

}  // namespace
}  // namespace game
