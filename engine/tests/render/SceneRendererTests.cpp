/*
 * Builds small scenes from canvases, images, text and masks, lets SceneRenderer draw them and
 * checks the resulting pixels. The fixture holds an engine, a renderer, the scene renderer on top
 * of it and one canvas; Place puts a widget at a given screen rectangle, and Screenshot draws a
 * frame before reading it back. Some tests change a widget, canvas or material between two
 * screenshots to see that the next frame follows. Others let Engine::Step do the drawing after
 * Attach, or check which text measurer the widgets use while the scene renderer exists.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/device/DeviceInfo.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/TextEngine.h"
#include "engine/scene/GameObject.h"
#include "engine/tests/render/RenderFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextMeasurer.h"

namespace engine {
namespace {

using namespace engine::render_test;

// Prepares a screen of kW by kH with a single canvas, to which Place adds widgets unless it is
// given another parent.
class RenderSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseHeadlessDrivers();
    DeviceInfo::Instance().Reset();
    // The size has to be set before the renderer is created: Create gets no size here, and the
    // width check below expects the one set on DeviceInfo.
    DeviceInfo::Instance().SetScreenSize(kW, kH);
    renderer = Renderer::Create();
    ASSERT_NE(renderer, nullptr);
    ASSERT_EQ(renderer->Width(), kW);
    scene = std::make_unique<SceneRenderer>(*renderer);
    canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
  }
  void TearDown() override {
    // The scene renderer goes first, while the renderer it draws with still exists. DeviceInfo is
    // shared by the whole process, so it is reset to keep this screen size out of other tests. A
    // test may already have released the scene; resetting it again does nothing.
    scene.reset();
    DeviceInfo::Instance().Reset();
  }

  // A child of `parent` anchored at the canvas's bottom left, covering `screen`.
  RectTransform* Place(const char* name, Rect screen, GameObject* parent = nullptr) {
    GameObject* object = GameObject::Create(name, parent ? parent : canvas->GetGameObject());
    RectTransform* rt = RectTransform::Of(object);
    RectTransform* parentRect = RectTransform::Of(parent ? parent : canvas->GetGameObject());
    // Takes the wanted lower left corner from screen space into the parent's own space. The size
    // below is not converted, so the parent must not be scaled or turned.
    Vector2 origin = parentRect->WorldMatrix().Inverse().Apply({screen.x, screen.y});
    Rect pr = parentRect->GetRect();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0, 0};
    // With both anchors at one point, sizeDelta is the full size of the rectangle.
    rt->sizeDelta = screen.Size();
    // Anchor and pivot are both lower left, so the position counts from the parent's lower left
    // corner. A child at (120, 90) in a parent at (150, 100) gets (-30, -10).
    rt->anchoredPosition = origin - pr.Min();
    return rt;
  }

  std::shared_ptr<Texture> Screenshot() {
    // Draws a new frame on each call, so changes made since the last one are visible.
    scene->DrawFrame();
    return renderer->Screenshot();
  }

  // Members are destroyed in reverse order, so the scene renderer goes before the renderer it
  // refers to, and the engine goes last.
  Engine engine;
  std::unique_ptr<Renderer> renderer;
  std::unique_ptr<SceneRenderer> scene;
  Canvas* canvas = nullptr;
};

TEST_F(RenderSceneTest, ImageLandsUprightWhereItsRectIs) {
  // Top half red, bottom half blue: a flip on either side of the walk shows.
  auto tex = std::make_shared<Texture>(4, 4);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) tex->SetPixel(x, y, y < 2 ? kRed : kBlue);
  auto* image = Place("Image", {20, 30, 40, 60})->GetGameObject()->AddComponent<Image>();
  image->sprite = Sprite::Create(tex);
  // A raw image showing only the texture's upper half (uv counted from the bottom).
  auto* raw = Place("Raw", {100, 30, 40, 60})->GetGameObject()->AddComponent<RawImage>();
  raw->texture = tex;
  raw->uvRect = {0, 0.5f, 1, 0.5f};
  auto shot = Screenshot();
  EXPECT_TRUE(Near(At(*shot, 40, 80), kRed));
  EXPECT_TRUE(Near(At(*shot, 40, 40), kBlue));
  // The image covers columns 20 to 59 and rows 30 to 89, so this probe is just above it and the
  // next just to its right.
  EXPECT_TRUE(Near(At(*shot, 40, 95), kBlack));
  EXPECT_TRUE(Near(At(*shot, 65, 60), kBlack));
  // The upper half of the texture is stretched over the whole rectangle, so it is red near the
  // bottom as well as near the top.
  EXPECT_TRUE(Near(At(*shot, 120, 35), kRed));
  EXPECT_TRUE(Near(At(*shot, 120, 85), kRed));
  // Counts the two graphics only; the canvas itself adds nothing.
  EXPECT_EQ(scene->GraphicsDrawnLastFrame(), 2);
}

TEST_F(RenderSceneTest, GroupsFadeMasksClipAndLaterSiblingsDrawOnTop) {
  auto* back = Place("Back", {0, 0, 100, 100})->GetGameObject()->AddComponent<Image>();
  back->color = kBlue;
  auto* front = Place("Front", {50, 0, 100, 100})->GetGameObject()->AddComponent<Image>();
  front->color = kRed;
  // The group halves the red image's alpha: over the blue one this gives (0.5, 0, 0.5), and past x
  // = 100, over the black background, (0.5, 0, 0).
  front->GetGameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
  // A clipped child: only the part inside its parent's rect mask shows.
  auto* frame = Place("Frame", {150, 100, 40, 40});
  frame->GetGameObject()->AddComponent<RectMask2D>();
  auto* inner = Place("Inner", {120, 90, 80, 80}, frame->GetGameObject())->GetGameObject()->AddComponent<Image>();
  inner->color = Color{0, 1, 0, 1};
  // A mask that hides its own graphic still clips its children.
  auto* hiddenFrame = Place("HiddenFrame", {10, 120, 30, 30});
  hiddenFrame->GetGameObject()->AddComponent<Image>()->color = kWhite;
  hiddenFrame->GetGameObject()->AddComponent<Mask>()->showMaskGraphic = false;
  Place("Clipped", {20, 110, 60, 60}, hiddenFrame->GetGameObject())->GetGameObject()->AddComponent<Image>()->color =
      kRed;
  auto shot = Screenshot();
  // The frame covers columns 10 to 39 and rows 120 to 149, and its child starts at column 20. So
  // (30, 135) is in both, (15, 135) in the frame alone, and the next two in the child but outside
  // the frame.
  EXPECT_TRUE(Near(At(*shot, 30, 135), kRed));
  EXPECT_TRUE(Near(At(*shot, 15, 135), kBlack));  // the mask's own white graphic is not drawn
  EXPECT_TRUE(Near(At(*shot, 45, 135), kBlack));
  EXPECT_TRUE(Near(At(*shot, 30, 155), kBlack));
  EXPECT_TRUE(Near(At(*shot, 25, 50), kBlue));
  EXPECT_TRUE(Near(At(*shot, 75, 50), Color{0.5f, 0, 0.5f, 1}, 2.5f / 255));
  EXPECT_TRUE(Near(At(*shot, 125, 50), Color{0.5f, 0, 0, 1}, 2.5f / 255));
  // The child reaches from (120, 90) to (199, 169) but shows only within columns 150 to 189 and
  // rows 100 to 139. The following probes lie in the child, to the left of the frame and above it.
  EXPECT_TRUE(Near(At(*shot, 170, 120), Color{0, 1, 0, 1}));
  EXPECT_TRUE(Near(At(*shot, 130, 120), kBlack));
  EXPECT_TRUE(Near(At(*shot, 170, 150), kBlack));
}

TEST_F(RenderSceneTest, HigherSortingOrderCanvasDrawsOverLowerOne) {
  auto* top = GameObject::Create("Top")->AddComponent<Canvas>();
  top->sortingOrder = 5;
  Place("OnTop", {0, 0, 50, 50}, top->GetGameObject())->GetGameObject()->AddComponent<Image>()->color = kRed;
  Place("Below", {0, 0, 50, 50})->GetGameObject()->AddComponent<Image>()->color = kBlue;
  EXPECT_TRUE(Near(At(*Screenshot(), 25, 25), kRed));
  // Only the number changes, so the order must be worked out again for each frame. The fixture's
  // canvas keeps its default, which lies between -1 and 5.
  top->sortingOrder = -1;
  EXPECT_TRUE(Near(At(*Screenshot(), 25, 25), kBlue));
}

TEST_F(RenderSceneTest, SpotlightMaterialDarkensAroundTheHole) {
  auto* mask = Place("Mask", {0, 0, kW, kH})->GetGameObject()->AddComponent<Image>();
  mask->color = Color{0, 0, 0, 0.5f};
  // This material makes the image draw as a spotlight. _Center is the hole's centre, here equal to
  // screen coordinates as the image starts at the origin, and _Slider is its radius.
  mask->material = std::make_shared<Material>("UI/CircleMask");
  mask->material->SetVector("_Center", {60, 50, 0, 0});
  mask->material->SetFloat("_Slider", 25);
  // Darkening would not show on black; on white, black at alpha 0.5 leaves 0.5.
  scene->clearColor = kWhite;
  auto shot = Screenshot();
  EXPECT_TRUE(Near(At(*shot, 60, 50), kWhite));
  EXPECT_TRUE(Near(At(*shot, 60 + 20, 50), kWhite));
  EXPECT_TRUE(Near(At(*shot, 60 + 30, 50), Color{0.5f, 0.5f, 0.5f, 1}, 2.5f / 255));
  EXPECT_TRUE(Near(At(*shot, 180, 140), Color{0.5f, 0.5f, 0.5f, 1}, 2.5f / 255));
  // A radius of 0 means no hole, so the former centre is now as dark as the rest.
  mask->material->SetFloat("_Slider", 0);
  EXPECT_TRUE(Near(At(*Screenshot(), 60, 50), Color{0.5f, 0.5f, 0.5f, 1}, 2.5f / 255));
}

TEST_F(RenderSceneTest, TextWidgetDrawsInkInsideItsRectInItsColour) {
  auto* label = Place("Label", {20, 40, 160, 60})->GetGameObject()->AddComponent<Text>();
  label->text = "Hello";
  label->fontSize = 30;
  label->color = Color{1, 1, 0, 1};
  label->alignment = TextAnchor::MiddleCenter;
  auto shot = Screenshot();
  int inside = 0, outside = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      Color c = At(*shot, x, y);
      // The background is black, so low red means empty space or the faint rim of a letter, which
      // is not counted as ink.
      if (c.r < 0.5f) continue;
      EXPECT_GT(c.g, 0.5f * c.r);  // yellow, not white or red
      EXPECT_LT(c.b, 0.1f);
      (x >= 20 && x < 180 && y >= 40 && y < 100 ? inside : outside)++;
    }
  // A low bound, so the test does not depend on the exact shapes of the letters.
  EXPECT_GT(inside, 50);
  EXPECT_EQ(outside, 0);
}

TEST_F(RenderSceneTest, ColourTagsKeepTheirColourInATintedLabel) {
  auto* label = Place("Label", {10, 40, 180, 80})->GetGameObject()->AddComponent<Text>();
  label->text = "<color=#ff0000>MM</color>MM";
  label->fontSize = 40;
  // The tag must replace this blue for the first two letters. Multiplying red by blue would make
  // them black, and the red count would be 0.
  label->color = kBlue;
  auto shot = Screenshot();
  int red = 0, blue = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      Color c = At(*shot, x, y);
      // Each comparison adds 0 or 1. The strict limits leave out blended rims and count only
      // letters in full colour.
      red += c.r > 0.9f && c.b < 0.1f;
      blue += c.b > 0.9f && c.r < 0.1f;
    }
  EXPECT_GT(red, 30);
  EXPECT_GT(blue, 30);
}

TEST_F(RenderSceneTest, AttachedRendererDrawsEachStepAndTheSameSceneIsByteIdentical) {
  auto* image = Place("Image", {10, 10, 80, 60})->GetGameObject()->AddComponent<Image>();
  image->color = Color{0.3f, 0.7f, 0.2f, 0.8f};
  auto* label = Place("Label", {10, 80, 180, 60})->GetGameObject()->AddComponent<Text>();
  label->text = "Same \u0645\u0631\u062D\u0628\u0627 \u4F60\u597D";
  label->fontSize = 24;
  // From here on Step draws the frame, so the test no longer calls Screenshot, which would draw
  // another one itself.
  scene->Attach(engine);
  engine.Step(1 / 60.0f);
  EXPECT_EQ(scene->GraphicsDrawnLastFrame(), 2);
  auto first = renderer->Screenshot();
  engine.Step(1 / 60.0f);
  auto second = renderer->Screenshot();
  EXPECT_EQ(first->Pixels(), second->Pixels());

  // A fresh renderer and text engine draw the same bytes.
  auto other = Renderer::Create({RenderTarget::Offscreen, kW, kH});
  TextEngine freshText;
  // A second scene renderer walks the same objects without being attached, so it is told to draw
  // directly.
  SceneRenderer again(*other, freshText);
  again.DrawFrame();
  EXPECT_EQ(other->Screenshot()->Pixels(), first->Pixels());

  // After detaching, the renderer is cleared to white by hand. If the step still drew, pixel (1,
  // 1), which no widget covers, would turn black again.
  scene->Detach();
  renderer->BeginFrame(kWhite);
  renderer->EndFrame();
  engine.Step(1 / 60.0f);
  EXPECT_TRUE(Near(At(*renderer->Screenshot(), 1, 1), kWhite));  // no longer drawn by the step
}

TEST_F(RenderSceneTest, WidgetsMeasureWithTheTextEngineWhileTheSceneRendererLives) {
  auto* label = Place("Label", {0, 0, 120, 100})->GetGameObject()->AddComponent<Text>();
  label->text = "Measured text";
  label->fontSize = 20;
  TextSettings s;
  s.fontSize = 20;
  EXPECT_FLOAT_EQ(label->PreferredWidth(), TextEngine::Default().PreferredWidth("Measured text", s));
  // The height depends on where lines wrap, so the label's width of 120 is passed as well.
  EXPECT_FLOAT_EQ(label->PreferredHeight(), TextEngine::Default().PreferredHeight("Measured text", s, 120));
  // Best fit through the widget agrees with what the text engine draws.
  label->text = "A longer text that has to shrink to fit the label";
  label->resizeTextForBestFit = true;
  s.bestFit = true;
  EXPECT_EQ(label->DrawnFontSize(), TextEngine::Default().Layout(label->text, s, {120, 100}).fontSize);

  // Destroying the scene renderer must put the estimating measurer back, or widgets would go on
  // measuring with the text engine.
  scene.reset();
  TextMeasureRequest request;
  request.text = "Measured text";
  request.fontSize = 20;
  EXPECT_FLOAT_EQ(TextMeasurer::Current().Measure(request).x,
                  EstimatingTextMeasurer().Measure(request).x);  // the estimate is back
}

// A fading group of several graphics is faded once, as one layer: where its children do not
// overlap it looks as if each were faded on its own (to within the layer's rounding); where they
// overlap, the one on top hides the one below instead of letting it show through.
TEST_F(RenderSceneTest, FadingGroupLooksLikeItsChildrenFadedOnceAndHidesWhatItCovers) {
  // The background differs from pixel to pixel, so a blending error cannot hide behind an even
  // colour.
  auto gradient = std::make_shared<Texture>(kW, kH);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) gradient->SetPixel(x, y, Color{x / float(kW), y / float(kH), 0.4f, 1});
  auto soft = std::make_shared<Texture>(40, 30);  // alpha falling off to the edge, as text's ink does
  // Alpha climbs from 0 to 1 over 20 columns, twice across the picture.
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) soft->SetPixel(x, y, Color{0.9f, 0.3f, 0.7f, (x % 20) / 19.0f});
  Place("Back", {0, 0, kW, kH})->GetGameObject()->AddComponent<Image>()->sprite = Sprite::Create(gradient);
  GameObject* group = Place("Group", {0, 0, kW, kH})->GetGameObject();
  auto* fade = group->AddComponent<CanvasGroup>();
  // The children that do not overlap; they get a fade of their own for the second screenshot.
  std::vector<GameObject*> apart;
  auto* softImage = Place("Soft", {10, 10, 40, 30}, group)->GetGameObject()->AddComponent<Image>();
  softImage->sprite = Sprite::Create(soft);
  apart.push_back(softImage->GetGameObject());
  auto* tinted = Place("Tinted", {60, 10, 30, 50}, group)->GetGameObject()->AddComponent<Image>();
  tinted->color = Color{0.2f, 0.8f, 0.5f, 0.7f};
  apart.push_back(tinted->GetGameObject());
  auto* label = Place("Label", {10, 70, 120, 40}, group)->GetGameObject()->AddComponent<Text>();
  label->text = "Fade";
  label->fontSize = 28;
  label->color = Color{1, 1, 0.6f, 1};
  apart.push_back(label->GetGameObject());
  // This pair overlaps in columns 150 to 179 and rows 20 to 49, where the last check probes.
  Place("Below", {140, 10, 40, 40}, group)->GetGameObject()->AddComponent<Image>()->color = kBlue;
  Place("Above", {150, 20, 40, 40}, group)->GetGameObject()->AddComponent<Image>()->color = kRed;

  fade->alpha = 0.6f;
  const auto layered = Screenshot();
  // The group's own fade has to be off now, or the two would multiply to 0.6 * 0.6 = 0.36.
  fade->alpha = 1;
  for (GameObject* child : apart) child->AddComponent<CanvasGroup>()->alpha = 0.6f;
  const auto each = Screenshot();
  // The largest difference in a colour byte between both pictures. Columns stop at 135 because the
  // overlapping pair, which starts at 140, has no fade of its own in the second one.
  int worst = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < 135; ++x)
      for (int c = 0; c < 3; ++c) {
        const std::size_t i = (static_cast<std::size_t>(y) * kW + x) * 4 + c;
        worst = std::max(worst, std::abs(layered->Pixels()[i] - each->Pixels()[i]));
      }
  EXPECT_LE(worst, 2) << "children apart look as if each were faded";
  // Where red covers blue: red faded over the background, no blue through it.
  const Color gradientThere = gradient->GetPixel(165, kH - 1 - 35);
  // Red at 0.6 over the gradient. Had both images been faded separately, blue would be 0.4 * (0.6
  // + 0.4 * 0.4) = 0.3 here instead of 0.4 * 0.4 = 0.16.
  const Color expected{0.6f + 0.4f * gradientThere.r, 0.4f * gradientThere.g, 0.4f * gradientThere.b, 1};
  EXPECT_TRUE(Near(At(*layered, 165, 35), expected, 3.0f / 255));
}

}  // namespace
}  // namespace engine
